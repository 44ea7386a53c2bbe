// battle_test.cpp - fighter battles with scripted draws, the fillers and the loss report.
#include <gtest/gtest.h>

#include <string>

#include "engine/access.h"
#include "engine/online/battle.h"
#include "engine/channel.h"
#include "engine/msgfile.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "host/hostapi.h"
#include "tests/combat/combattest.h"

namespace {

// Checks how fighter battles are settled and how their records are filled. The battle tests build
// a BattleRecord by hand, script the random draws and compare ResolveBattle's result, the losses
// it writes back and the number of draws left over. The filler tests load one side at a time from
// a count, port, alien, Ferrengi or player and read back fighters, shields and odds. The last
// tests need a live player, so they run their calls inside his channel through Act.
class Battle : public CombatTest {
protected:
    // The losses start at -1, a value no scripted case expects, so a loss field that ResolveBattle
    // leaves unwritten shows up as a mismatch.
    static BattleRecord Record(int32_t attackers, uint8_t aOdds, int32_t defenders, uint16_t shields, uint8_t dOdds)
    {
        BattleRecord b{};
        b.AttackerFighters = attackers;
        b.AttackerOdds = aOdds;
        b.DefenderFighters = defenders;
        b.DefenderShields = shields;
        b.DefenderOdds = dOdds;
        b.AttackerLosses = b.DefenderFighterLosses = b.DefenderShieldLosses = -1;   // stale values
        return b;
    }
    // Copies what lies between prfbuf and prfptr without emptying the buffer, so a test calls
    // clrprf first to see its own output alone.
    static std::string Printed() { return std::string(prfbuf, static_cast<size_t>(prfptr - prfbuf)); }
};

TEST_F(Battle, ScriptedBattlesTakeOneDrawPerLossInOrder)
{
    // The result is 0 with no attackers, 1 when the attackers are used up and 2 when nothing is
    // left to defend. With 2 attackers at 10:10, draws 0 and 3 each cost one, the battle ends with
    // result 1, and the 9 stays unused.
    struct Case {
        const char *what;
        BattleRecord battle;
        std::vector<int> draws;
        int result;
        int32_t attackerLosses, fighterLosses, shieldLosses;
        size_t drawsLeft;
    } cases[] = {
        {"no attackers: no draw", Record(0, 10, 5, 5, 10), {3}, 0, 0, 0, 0, 1},
        {"nothing defends: no draw", Record(5, 10, 0, 0, 10), {3}, 2, 0, 0, 0, 1},
        // r at most the defender's odds costs the attacker a fighter: 10 of 0..19 does, 11 does not.
        {"odds 10:10 at the boundary", Record(3, 10, 2, 0, 10), {10, 11, 19}, 2, 1, 2, 0, 0},
        {"the attacker used up first", Record(2, 10, 5, 0, 10), {0, 3, 9}, 1, 2, 0, 0, 1},
        // Shields go before the first fighter.
        {"shields before fighters", Record(6, 10, 3, 5, 10), {19, 19, 19, 19, 19, 0, 0, 0, 0, 0, 0}, 1, 6, 0, 5, 0},
        {"shields and fighters all gone", Record(9, 10, 3, 5, 10), {19, 19, 19, 19, 19, 19, 19, 19}, 2, 0, 3, 5, 0},
        // A special port's odds: only draws of 100..108 (of 0..108) hurt it.
        {"odds 10:99", Record(2, 10, 1, 0, 99), {99, 100}, 2, 1, 1, 0, 0},
        // Odds adding up to 0 fight at even chances: one draw mod 2, 0 costs the attacker.
        {"odds 0:0 at even chances", Record(2, 0, 2, 0, 0), {1, 0, 3}, 2, 1, 2, 0, 0},
        {"odds 0:0 the attacker loses", Record(2, 0, 4, 0, 0), {0, 2, 1}, 1, 2, 0, 0, 1},
    };
    // The loop variable is a plain reference because ResolveBattle writes the losses into the
    // case's own record.
    for (Case &c : cases) {
        // Some cases leave draws unused on purpose; without clearing them they could reach the
        // next battle.
        ClearScriptedRandom();
        ScriptRandom(c.draws);
        EXPECT_EQ(ResolveBattle(&c.battle, 0), c.result) << c.what;
        EXPECT_EQ(c.battle.AttackerLosses, c.attackerLosses) << c.what;
        EXPECT_EQ(c.battle.DefenderFighterLosses, c.fighterLosses) << c.what;
        EXPECT_EQ(c.battle.DefenderShieldLosses, c.shieldLosses) << c.what;
        // The count left over pins the number of draws: one too many or too few would shift the
        // outcome of whatever draws next.
        EXPECT_EQ(ScriptedDrawsLeft(), c.drawsLeft) << c.what;
    }
}

TEST_F(Battle, ZeroOddsOnBothSidesEndWithoutDividingByZero)
{
    // Unscripted: the battle runs to its end and neither side loses more than it had.
    BattleRecord b = Record(500, 0, 300, 200, 0);
    int result = ResolveBattle(&b, 0);
    EXPECT_TRUE(result == 1 || result == 2);
    EXPECT_LE(b.AttackerLosses, 500);
    EXPECT_LE(b.DefenderFighterLosses, 300);
    EXPECT_LE(b.DefenderShieldLosses, 200);
    // A battle stops only when one side is gone, so either all 500 attackers are lost or the
    // result is 2.
    EXPECT_TRUE(b.AttackerLosses == 500 || result == 2);
}

TEST_F(Battle, OnlyAnAnnouncedBattleAgainstShieldsTellsOfTheForceShield)
{
    const std::string shield = "Your fighters encounter a powerful force-shield around the enemy ship!";
    struct Case {
        int announce;
        uint16_t shields;
        bool told;
    } cases[] = {{1, 5, true}, {0, 5, false}, {1, 0, false}};
    for (const Case &c : cases) {
        clrprf();
        BattleRecord b = Record(1, 10, 1, c.shields, 10);
        // One attacker and one draw of 0, which is within the defender's odds of 10, end the
        // battle at once, so the cases differ in the notice alone.
        ScriptRandom({0});
        ResolveBattle(&b, c.announce);
        EXPECT_EQ(Printed().find(shield) != std::string::npos, c.told) << c.announce << " " << c.shields;
        ClearScriptedRandom();
    }
    clrprf();
    // An attack with no fighters ends before the notice.
    BattleRecord none = Record(0, 10, 0, 5, 10);
    EXPECT_EQ(ResolveBattle(&none, 1), 0);
    EXPECT_EQ(Printed(), "");
    clrprf();
}

TEST_F(Battle, FillersSetTheirSideFromWhatFights)
{
    BattleRecord b{};
    SetAttackerCount(&b, 40);
    SetDefenderCount(&b, 30);
    EXPECT_EQ(b.AttackerFighters, 40);
    EXPECT_EQ(b.AttackerOdds, 10);
    EXPECT_EQ(b.DefenderFighters, 30);
    EXPECT_EQ(b.DefenderShields, 0);
    EXPECT_EQ(b.DefenderOdds, 10);

    // The same record b is filled again and again, so each filler has to overwrite what the one
    // before it left there.
    PortRecord port{};
    struct Case {
        uint8_t cls, odds;
    } ports[] = {{PortClassSpecial, 99}, {PortClassStarDock, 99}, {1, 20}, {8, 20}};
    for (const Case &c : ports) {
        port.Class = c.cls;
        // A leftover 9 shows that the port filler sets the shields to 0 itself and does not rely
        // on an empty record.
        b.DefenderShields = 9;
        SetDefenderFromPort(&b, port, 700);
        EXPECT_EQ(b.DefenderFighters, 700);
        EXPECT_EQ(b.DefenderShields, 0);
        // The class is widened to int because a uint8_t would be streamed as a character.
        EXPECT_EQ(b.DefenderOdds, c.odds) << int{c.cls};
    }

    AlienRecord alien{};
    alien.Fighters = 1234;
    alien.ShipType = 3;
    SetAttackerFromAlien(&b, alien);
    EXPECT_EQ(b.AttackerFighters, 1234);
    EXPECT_EQ(b.AttackerOdds, ShipType[3].CombatOdds);

    FerrengiRecord ferrengi{};
    ferrengi.Fighters = 800;
    // This is 65613, one more than 16 bits can hold plus 76, so the narrower shield field of the
    // record keeps 77.
    ferrengi.Shields = 0x10000 + 77;
    // The slots sit on both edges of each band: 0 to 19 fight at 10, 20 to 29 at 12 and 30 to 39
    // at 14.
    struct Slot {
        uint16_t slot;
        uint8_t odds;
    } slots[] = {{0, 10}, {19, 10}, {20, 12}, {29, 12}, {30, 14}, {39, 14}};
    for (const Slot &s : slots) {
        ferrengi.Slot = s.slot;
        SetAttackerFromFerrengi(&b, ferrengi);
        EXPECT_EQ(b.AttackerOdds, s.odds) << s.slot;
        SetDefenderFromFerrengi(&b, ferrengi);
        EXPECT_EQ(b.DefenderOdds, s.odds) << s.slot;
    }
    EXPECT_EQ(b.AttackerFighters, 800);
    EXPECT_EQ(b.DefenderFighters, 800);
    EXPECT_EQ(b.DefenderShields, 77);   // the low 16 bits
}

TEST_F(Battle, APlayersSideIsHisLiveShipOrTheShipOnFile)
{
    MakeTrader(1, "alice", 40, 3);
    PlayerRecord bob = MakeTrader(2, "bob", 40, 5);
    ShipRecord bobShip = FileShip(2);
    bobShip.Fighters = 321;
    bobShip.Shields = 0x20000 + 15;   // a ship's shields above 65535 fight with their low 16 bits
    PutShip(bobShip);
    int a = Play("alice", 1);
    BattleRecord b{};
    Act(a, [&] {
        pUsers[usrnum]->Ship.Fighters = 999;   // the live ship, not yet saved
        SetAttackerFromPlayer(&b, pUsers[usrnum]->Player);
        // Nobody plays bob, so his ship comes from the file with 321 fighters, while alice's 999
        // exist only in her live copy.
        SetDefenderFromPlayer(&b, bob);
    });
    EXPECT_EQ(b.AttackerFighters, 999);
    EXPECT_EQ(b.AttackerOdds, ShipType[3].CombatOdds);
    EXPECT_EQ(b.DefenderFighters, 321);
    EXPECT_EQ(b.DefenderShields, 15);
    EXPECT_EQ(b.DefenderOdds, ShipType[5].CombatOdds);
}

TEST_F(Battle, TheLossReportUsesThousandsCommas)
{
    MakeTrader(1, "alice", 40, 3);
    int a = Play("alice", 1);
    Act(a, [] {
        pUsers[usrnum]->Ship.Fighters = 1234;
        BattleRecord b{};
        b.AttackerLosses = 15000;
        ShowFighterLosses(&b);
    });
    // The report reads the remaining fighters from the live ship; "done" and the prompt follow
    // because the action returned normally.
    EXPECT_EQ(h.take(a), "You lost 15,000 fighter(s), 1,234 remain.\rdone\rprompt>");
}

}  // namespace
