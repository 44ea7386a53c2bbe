// arrival_test.cpp - arriving in a sector: the sectors told, limpet and Armid mines, the hostile
// fighters' menu and the retreat, and the tow.
#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "tests/move/movetest.h"

namespace {

// Each test puts traders into the game with Play, lays out the sector to be entered, scripts the
// random draws where chance matters, and types the move through Keys. It then checks the screen
// text against the records and tables, since an arrival has to change both. Play's second argument
// is the player number, which is also the number of his ship, so an owner of 1 means alice.
class Arrival : public testing::Test, public MoveTest {
protected:
    // Mines or fighters of player 2, who is not in the game, in a sector.
    static void Mines(uint16_t n, uint8_t armid, uint8_t limpet, uint16_t owner = 2)
    {
        // The whole record is read, changed and written back, so the sector's warps and its other
        // contents survive. All three mine fields are set on each call, which lets a call with two
        // zeros clear the sector again.
        SectorRecord rec = Sector(n);
        rec.MinesArmid = armid;
        rec.MinesLimpet = limpet;
        rec.MineOwnerID = owner;
        Put(rec);
    }
    static void Fighters(uint16_t n, int32_t count, uint8_t mode, uint16_t owner = 2)
    {
        SectorRecord rec = Sector(n);
        rec.Fighters = count;
        rec.FighterMode = mode;
        rec.FightOwnerID = owner;
        Put(rec);
    }
    // The log is read from disk at each call, so call it after the event it should show.
    std::string DailyLog() const { return Slurp(dir + "/QRNZVUSR.LOG"); }
};

TEST_F(Arrival, ThePlayersInTheSectorEnteredAndTheSectorLeftAreTold)
{
    int a = Play("alice", 1, 30);
    int b = Play("bob", 2, 31);
    int c = Play("carol", 3, 30);
    std::string alice = Keys(a, "31\r");
    // Bob waits in the sector entered and carol in the one left, so each may see just one half of
    // the warp; the trip back below swaps their parts.
    std::string bob = host().take(b), carol = host().take(c);
    EXPECT_TRUE(Has(bob, "alice warps into the sector.")) << bob;
    EXPECT_FALSE(Has(bob, "warps out"));
    EXPECT_TRUE(Has(carol, "alice warps out of the sector.")) << carol;
    EXPECT_FALSE(Has(carol, "warps into"));
    EXPECT_FALSE(Has(alice, "alice warps"));
    // Alice sees Bob in the sector she entered.
    EXPECT_TRUE(Has(alice, "Traders : "));
    EXPECT_TRUE(Has(alice, "bob, w/ 100 ftrs,"));
    EXPECT_TRUE(Has(alice, "in bob's ship"));

    Keys(a, "30\r");
    bob = host().take(b);
    carol = host().take(c);
    EXPECT_TRUE(Has(bob, "alice warps out of the sector.")) << bob;
    EXPECT_TRUE(Has(carol, "alice warps into the sector.")) << carol;
}

TEST_F(Arrival, EnteringTheGameAnnouncesNothing)
{
    int a = Play("alice", 1, 30);
    int b = Play("bob", 2, 30);
    std::string alice = Keys(a, "E");
    EXPECT_TRUE(Has(alice, "Sector  : 30"));
    // The comparison is with an empty string, not with one missing message: nothing at all may
    // reach bob, although he stands in the sector where alice appears.
    EXPECT_EQ(host().take(b), "");
}

TEST_F(Arrival, ArmidMinesDetonateByTheDrawAndDamageShieldsThenFighters)
{
    // The first draw decides whether the mines go off, and a scripted 0 is the "draw 1" of the
    // names. Half the mines then detonate, rounded down but at least one: 3 give 1, 4 give 2, 10
    // give 5. Each does 10 points plus its own draw, so {0, 0, 5} with four mines makes 10 + 15 =
    // 25. Shields pay first and fighters the rest; the last row spends both exactly and the ship
    // survives.
    struct Case {
        const char *name;
        uint8_t mines;
        std::vector<int> draws;
        int32_t shields, fighters;
        int detonated, damage;
        uint8_t left;
        int32_t shieldsAfter, fightersAfter;
        const char *text;
    } cases[] = {
        {"three mines, draw 1", 3, {0, 5}, 50, 100, 1, 15, 2, 35, 100, "shields absorb the brunt"},
        {"one mine, draw 2", 1, {1}, 50, 100, 0, 0, 1, 50, 100, nullptr},
        {"one mine, draw 1", 1, {0, 0}, 50, 100, 1, 10, 0, 40, 100, "shields absorb the brunt"},
        {"ten mines always", 10, {9, 0, 0, 0, 0, 0}, 50, 100, 5, 50, 5, 0, 100, "shields absorb the brunt"},
        {"25 against 20 and 5", 4, {0, 0, 5}, 20, 5, 2, 25, 2, 0, 0, "5 K3-A Fighters destroyed by the blast!"},
    };
    int a = Play("alice", 1, 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mines(31, c.mines, 0);
        // Shields and fighters are set anew for each row, because the row before has worn them
        // down.
        Ship(a).Shields = c.shields;
        Ship(a).Fighters = c.fighters;
        // Cleared so that the StopAutopilot bit found below can only come from this arrival.
        Scratch(a).FlagsA = 0;
        ScriptRandom(c.draws);
        std::string screen = Keys(a, "31\r");
        ASSERT_EQ(Player(a).Location, 31);
        // No scripted draw may be left over. The arrival's other checks draw as well, so it is the
        // damage and the mines left that show which draws the mines took.
        EXPECT_EQ(ScriptedDrawsLeft(), 0u);
        EXPECT_NE(Scratch(a).FlagsA & StopAutopilot, 0);   // mines stop the autopilot, set off or not
        EXPECT_EQ(Sector(31).MinesArmid, c.left);
        EXPECT_EQ(Ship(a).Shields, c.shieldsAfter);
        EXPECT_EQ(Ship(a).Fighters, c.fightersAfter);
        if (c.detonated) {
            EXPECT_TRUE(Has(screen, std::to_string(c.detonated) + " space mine(s) detonate near you!")) << screen;
            EXPECT_TRUE(Has(screen, "The console reports damages of " + std::to_string(c.damage) + " battle points!"));
            // The text is null in the row where nothing detonates, so it may be read only on this
            // side of the branch.
            EXPECT_TRUE(Has(screen, c.text));
        } else {
            EXPECT_FALSE(Has(screen, "detonate"));
        }
        // The mines go before the ship returns for the next row. Where some were left, the arrival
        // ended at the offer to avoid the sector, and N has to answer it before 30 can be typed as
        // a move. A round trip costs 6 of the 100 turns, which limits how many rows the table can
        // hold.
        Mines(31, 0, 0);
        Keys(a, "N");   // not avoided
        Keys(a, "30\r");
    }
}

TEST_F(Arrival, MinesThatOutweighShieldsAndFightersDestroyTheShip)
{
    int a = Play("alice", 1, 30);
    // Four mines set off two, for 10 + 15 = 25 points against 20 shields and 3 fighters. That is
    // two more than the ship can absorb; with 5 fighters, as in the table above, it survives.
    Mines(31, 4, 0);
    Ship(a).Shields = 20;
    Ship(a).Fighters = 3;
    ScriptRandom({0, 0, 5});
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "2 space mine(s) detonate near you!"));
    EXPECT_TRUE(Has(screen, "Life Support knocked out!  Energy generation shut down!"));
    EXPECT_FALSE(Has(screen, "Warps to Sector(s)"));   // nothing of the arrival follows
    std::string log = DailyLog();
    EXPECT_TRUE(Has(log, "alice's")) << log;
    EXPECT_TRUE(Has(log, "by some mines at"));
}

TEST_F(Arrival, MinesInSectorTenDetonateAndInSectorNineDoNot)
{
    int a = Play("alice", 1, 9);
    Mines(10, 3, 0);
    ScriptRandom({0, 5});
    std::string screen = Keys(a, "10\r");
    ASSERT_EQ(Player(a).Location, 10);
    EXPECT_TRUE(Has(screen, "1 space mine(s) detonate near you!"));
    EXPECT_EQ(Sector(10).MinesArmid, 2);
    Keys(a, "N");   // not avoided

    Mines(9, 3, 0);
    // The same mines and the same draws as in sector 10, so only the sector number can explain the
    // different result.
    ScriptRandom({0, 5});
    screen = Keys(a, "9\r");
    ASSERT_EQ(Player(a).Location, 9);
    EXPECT_FALSE(Has(screen, "detonate"));
    EXPECT_EQ(Sector(9).MinesArmid, 3);
    // (No count of the draws left: the arrival's alien and Ferrengi checks draw, and so does the
    // universe tick while the move delay runs the clock on; the mines' effects show they drew none.)
    ClearScriptedRandom();
}

TEST_F(Arrival, OwnMinesLeaveTheShipAlone)
{
    int a = Play("alice", 1, 30);
    // Owner 1 is alice herself. Draws of 0 would set off another owner's Armid mines, so the
    // silence comes from the ownership and not from luck.
    Mines(31, 5, 5, 1);
    ScriptRandom({0, 0, 0});
    std::string screen = Keys(a, "31\r");
    EXPECT_FALSE(Has(screen, "detonate"));
    // (No count of the draws left: the arrival's alien and Ferrengi checks draw, and so does the
    // universe tick while the move delay runs the clock on; the mines' effects show they drew none.)
    EXPECT_EQ(Ship(a).LimpetOwner, 0);
    EXPECT_TRUE(Has(screen, "(Type I Armid)  (yours)"));
    EXPECT_TRUE(Has(screen, "(Type II Limpet)  (yours)"));
    // The unused draws are dropped so that nothing later takes a scripted number for a random one.
    ClearScriptedRandom();
}

TEST_F(Arrival, AHostileMinefieldIsOfferedForAvoiding)
{
    int a = Play("alice", 1, 30);
    Mines(31, 1, 0);
    // With a single mine a draw of 5 sets nothing off, so the mine is still there to be displayed
    // and offered for avoiding.
    ScriptRandom({5});
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "(Type I Armid)  (NOT yours!)"));
    EXPECT_TRUE(Has(screen, "Mined Sector: Do you wish to Avoid this sector in the future? (Y/N) "));
    Keys(a, "Y");
    // Avoided holds one bit per sector, counted from sector 1: sector 31 is bit 30, which is bit 6
    // of byte 3.
    EXPECT_NE(Player(a).Avoided[(31 - 1) / 8] & (1 << ((31 - 1) % 8)), 0);
    // Once avoided, the offer is not made again.
    screen = Keys(a, "D");
    EXPECT_FALSE(Has(screen, "Mined Sector"));
}

TEST_F(Arrival, AHostileLimpetAttachesOnceAndClicksOnHighDraws)
{
    int a = Play("alice", 1, 30);
    Mines(31, 0, 2);
    // The test shows that 81 makes the click audible; it does not show where the limit lies.
    ScriptRandom({81});
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "You hear a faint, metallic click on your hull."));
    // The ship takes over the mine owner's number, and the limpet it now carries is missing from
    // the sector's count, 2 becoming 1.
    EXPECT_EQ(Ship(a).LimpetOwner, 2);
    EXPECT_EQ(Sector(31).MinesLimpet, 1);
    EXPECT_FALSE(Has(screen, "Limpet)"));   // another owner's limpets are never shown
    Keys(a, "30\r");
    // Scripted only after the trip home, because that arrival draws too and could use the number
    // up.
    ScriptRandom({90});
    Keys(a, "31\r");
    EXPECT_EQ(Sector(31).MinesLimpet, 1);   // a ship carries one limpet at most
    // (No count of the draws left: the arrival's alien and Ferrengi checks draw, and so does the
    // universe tick while the move delay runs the clock on; the mines' effects show they drew none.)
    ClearScriptedRandom();
}

TEST_F(Arrival, HostileFightersHoldTheShipUntilItRetreats)
{
    int a = Play("alice", 1, 30);
    Fighters(31, 50, FighterDefensive);
    std::string screen = Keys(a, "31\r");
    // The ship is already in the sector while the menu is up. It is the fighters' menu in place of
    // the command prompt that holds it there.
    ASSERT_EQ(Player(a).Location, 31);
    EXPECT_TRUE(Has(screen, "Fighters: 50 "));
    EXPECT_TRUE(Has(screen, "[Defensive]"));
    EXPECT_TRUE(Has(screen, "You have to destroy the fighters to remain in this sector."));
    EXPECT_TRUE(Has(screen, "Your fighters: 100 vs. theirs: 50"));
    EXPECT_TRUE(Has(screen, "Option? (A,D,I,R,S,?):? "));
    EXPECT_FALSE(Has(screen, "Command? "));

    screen = Keys(a, "?");
    EXPECT_TRUE(Has(screen, "Retreat to the sector you came from"));
    // Surrender is refused while the ship has fighters; the test further down takes them away to
    // get past this.
    screen = Keys(a, "S");
    EXPECT_TRUE(Has(screen, "You still have some fighters left!"));

    screen = Keys(a, "R");
    EXPECT_TRUE(Has(screen, "<Retreat>"));
    EXPECT_TRUE(Has(screen, "Your fighters make a valiant attempt to stall the incoming horde."));
    EXPECT_TRUE(Has(screen, "You have 99 fighter(s) left."));
    EXPECT_EQ(Player(a).Location, 30);
    // Retreating with fighters aboard costs one of them, 100 becoming 99, and needs neither
    // shields nor luck.
    EXPECT_EQ(Ship(a).Fighters, 99);
    EXPECT_EQ(Player(a).TurnsLeft, 100 - 3 - 3);   // the retreat is a warp of its own
    EXPECT_TRUE(Has(screen, "Sector  : 30"));
    EXPECT_TRUE(Has(screen, "Command? "));
}

TEST_F(Arrival, TollFightersOfferTheirToll)
{
    int a = Play("alice", 1, 30);
    Fighters(31, 3, FighterToll);
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "You have to destroy the fighters or pay their toll to remain in this sector."));
    // Toll mode adds P to the options that defensive fighters offer.
    EXPECT_TRUE(Has(screen, "Option? (A,D,I,R,S,P,?):? "));
    screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "<Display>"));
    EXPECT_TRUE(Has(screen, "[Toll]"));
}

TEST_F(Arrival, WithoutFightersTheRetreatCostsShieldsAndThenOnlyLuckSaves)
{
    // Without fighters a retreat costs 5 shields. With exactly 5 it succeeds without a scripted
    // draw and leaves 0; with 4 the shields stay untouched and one draw decides, 0 for escape and
    // 1 for loss.
    struct Case {
        int32_t shields;
        std::vector<int> draws;
        bool escaped;
        const char *text;
    } cases[] = {
        {5, {}, true, "your ship armor held..."},
        {4, {0}, true, "What incredible luck!  You escaped!"},
        {4, {1}, false, "A fitting fate for you, coward: you didn't escape!"},   // last: the ship is lost
    };
    int a = Play("alice", 1, 30);
    Fighters(31, 50, FighterDefensive);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // With even one fighter aboard the retreat would spend that instead and never come to the
        // shields.
        Ship(a).Fighters = 0;
        Ship(a).Shields = c.shields;
        Keys(a, "31\r");
        ASSERT_EQ(Player(a).Location, 31);
        // Scripted after the arrival, so that the draw goes to the retreat and not to the checks
        // made on entering.
        ScriptRandom(c.draws);
        std::string screen = Keys(a, "R");
        EXPECT_TRUE(Has(screen, c.text)) << screen;
        EXPECT_EQ(ScriptedDrawsLeft(), 0u);
        if (c.escaped) {
            EXPECT_EQ(Player(a).Location, 30);
            EXPECT_EQ(Ship(a).Shields, c.shields == 5 ? 0 : c.shields);
        } else {
            EXPECT_TRUE(Has(DailyLog(), "by deployed fighters at"));
        }
    }
}

TEST_F(Arrival, ARetreatAlongAOneWayWarpHasNowhereToGo)
{
    int a = Play("alice", 1, 34);
    // Sector 35 can be entered from 34 but has no warp back, so knowing the last sector is not
    // enough for a retreat. The refusal comes before any fighter is spent, and the menu asks
    // again.
    Fighters(35, 50, FighterDefensive);
    Keys(a, "35\r");
    std::string screen = Keys(a, "R");
    EXPECT_TRUE(Has(screen, "You have nowhere to retreat to!"));
    EXPECT_EQ(Player(a).Location, 35);
    EXPECT_EQ(Ship(a).Fighters, 100);
    EXPECT_TRUE(Has(screen, "Option? "));
}

TEST_F(Arrival, ASurrenderWithoutFightersLosesTheShip)
{
    int a = Play("alice", 1, 30);
    Fighters(31, 50, FighterDefensive);
    Ship(a).Fighters = 0;
    Keys(a, "31\r");
    std::string screen = Keys(a, "S");
    EXPECT_TRUE(Has(screen, "Are you sure you want to surrender? "));
    screen = Keys(a, "Y");
    EXPECT_TRUE(Has(screen, "With no alternative, you shut down your ship's defense systems..."));
    EXPECT_TRUE(Has(DailyLog(), "by deployed fighters at"));
}

TEST_F(Arrival, OwnFightersLetTheShipIn)
{
    int a = Play("alice", 1, 30);
    // The last argument replaces the default owner with alice, which alone turns the holding menu
    // into a normal arrival.
    Fighters(31, 50, FighterDefensive, 1);
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "Fighters: 50 (yours) [Defensive]"));
    EXPECT_FALSE(Has(screen, "Option?"));
    EXPECT_TRUE(Has(screen, "Command? "));
}

TEST_F(Arrival, ATowedShipFollowsAndTheBeamBreaksWhenItIsGone)
{
    int a = Play("alice", 1, 30);
    ShipRecord towed = GetShip(5);
    snprintf(towed.ShipName, sizeof towed.ShipName, "Lugger");
    towed.ShipType = 2;   // a Scout Marauder: 2 turns a warp, twice while towed
    towed.Location = 30;
    towed.OwnerID = 1;
    SaveShip(&towed, 1);
    // The ship's sector is kept in its record and in the ShipInfo table. Both are set to 30 here,
    // and both must read 31 after the tow.
    SetShipInfo(5, ShipInfoEntry{30, 0, 0});
    Scratch(a).TowedShip = 5;
    // With the Towing flag set, the number 5 stands for an unmanned ship. The next test leaves the
    // flag alone and sets only the number, and there it is trader 2 who follows.
    Scratch(a).FlagsC |= Towing;

    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "Lugger (ship) enters the sector with you."));
    // The cruiser's own 3 turns plus twice the Scout's 2 make 7, leaving 93.
    EXPECT_EQ(Player(a).TurnsLeft, 100 - (3 + 2 * 2));
    EXPECT_EQ(ShipInfo[5].ShipLocation, 31);
    EXPECT_EQ(GetShip(5).Location, 31);

    SetShipLocation(5, 33);   // someone else took it away
    screen = Keys(a, "32\r");
    EXPECT_TRUE(Has(screen, "Lugger is no longer with you!  Tractor beam shutting down."));
    // The loss is noticed on the next warp, which still takes place, and the tow is then
    // forgotten.
    EXPECT_EQ(Scratch(a).TowedShip, 0);
}

TEST_F(Arrival, ATowedTraderAtHisCommandPromptFollows)
{
    int a = Play("alice", 1, 30);
    int b = Play("bob", 2, 30);
    host().take(b);
    Scratch(a).TowedShip = 2;
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "bob enters the sector with you."));
    // Bob's ship also takes 3 turns a warp, so the tow costs 3 + 6 = 9 and leaves 91.
    EXPECT_EQ(Player(a).TurnsLeft, 100 - (3 + 2 * 3));
    EXPECT_EQ(Player(b).Location, 31);
    // A trader's position is held in his player record, his ship's record and a table for each. A
    // tow that missed one would leave bob in two sectors at once.
    EXPECT_EQ(PlayerLocation[2], 31);
    EXPECT_EQ(Ship(b).Location, 31);
    EXPECT_EQ(ShipInfo[2].ShipLocation, 31);
}

}  // namespace
