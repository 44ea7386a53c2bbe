// attack_test.cpp - the Attack command between traders: a duel with scripted draws, Federation
// space's protection, the wave question, deployed fighters attacked, the victor's insult and the
// Corbomite trap of a destroyed ship.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "host/hostapi.h"
#include "places/combat/combat.h"
#include "tests/combat/combattest.h"

namespace {

// Traders are written to the world's files, brought on line with Play, and then made to run a
// piece of game code on their channel through Act. Keys typed with h.keys or Finish answer its
// questions, and h.take gives the text a channel was shown. ScriptRandom fixes the random draws in
// the order the code asks for them, so a test that uses it must list them in exactly that order
// and clear them before the next script. Results are checked in the shown text as well as in the
// saved records.
constexpr uint16_t Deep = 50;   // a sector outside Federation space

// SetUp moves the roaming ships away and empties the two sectors most tests fight in, so a trader
// is offered nothing but what the test itself put there. Tests that use other sectors set up what
// they need themselves.
class Attack : public CombatTest {
protected:
    // Trader n of userid in a sector, uncloaked, with the given fighters and shields and no
    // Corbomite on board; his ship of type 1 (odds 10, 75 holds, waves of up to 750).
    PlayerRecord Trader(uint16_t n, const std::string &userid, uint16_t sector, int32_t fighters, int32_t shields)
    {
        // The trader's record goes in first, then his ship is read back and changed. The returned
        // copy lets a test alter a field and store the record again, as is done with Bob's
        // experience in the Federation space test.
        PlayerRecord p = MakeTrader(n, userid, sector, 1);
        p.AnsiOK2 = 0;
        p.GoodCount = p.BadCount = 0;
        p.MemberOfCorp = 0;
        PutPlayer(p);
        ShipRecord s = FileShip(n);
        s.Fighters = fighters;
        s.Shields = shields;
        s.Cloaked = 0;
        s.Corbomite = 0;
        s.ColInv = 0;
        PutShip(s);
        // The cloak is held outside the ship record too, so both places must be told that the ship
        // is visible.
        SetShipCloaked(n, false);
        return p;
    }
    void SetUp() override
    {
        // Sector 2 is neither Deep nor sector 5, so no Federation ship starts where a fight takes
        // place.
        for (int ship = 0; ship < FedShipCount; ship++) FedShipSector(ship) = 2;
        for (int s = 0; s < FerrengiSlots; s++) FerrengiLocation[s] = 0;
        for (int s = 0; s < AlienSlots; s++) AlienLocation[s] = 0;
        FerrengiMother.Sector = -1;
        for (uint16_t s : {Deep, uint16_t{5}}) {
            SectorRecord sec = GetSector(s);
            sec.Beacon[0] = '\0';
            sec.Fighters = 0;
            sec.FightOwnerID = 0;
            WriteSector(&sec, 0);
        }
    }
    std::string Oath() const { return MakePath("OATHTEXT.DAT"); }
};

TEST_F(Attack, ADuelDestroysTheLoserWhoseGameEndsAndBothSidesAreSaved)
{
    Trader(1, "alice", Deep, 100, 0);
    ShipRecord mine = FileShip(1);
    // With all 75 holds in place no salvage draws are made, which keeps the script below at eight
    // numbers: five shots, then three for the insult, its line and the credits.
    mine.Holds = 75;   // full: nothing can be salvaged
    mine.OreInv = mine.OrgInv = mine.EquInv = 0;
    PutShip(mine);
    Trader(2, "bob", Deep, 5, 0);
    Trader(3, "carol", Deep, 10, 0);
    // All three are on line before the attack, so the shots can be seen from the attacker's, the
    // victim's and a bystander's side.
    int a = Play("alice", 1);
    int b = Play("bob", 2);
    int c = Play("carol", 3);

    // Five draws that cost Bob a fighter each; an insult (k = 0); his credits found.
    ScriptRandom({19, 19, 19, 19, 19, 1, 0, 1});
    Act(a, [] { AttackMenu(); });
    // The figures in brackets are the attacker's fighters and then the defender's, here 100
    // against 5.
    std::string offer = h.take(a);
    EXPECT_TRUE(Has(offer, "Attack Bob's Merchant Cruiser (100-5) (Y/N) [N]? ")) << offer;
    h.keys(a, "Y");
    EXPECT_TRUE(Has(h.take(a), "How many fighters do you wish to use (0 to 100) [0]? "));
    Finish(a, "100\r");
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "You destroyed 5 enemy fighters, 0 remain.")) << seen;
    EXPECT_TRUE(Has(seen, "For defeating your enemy ")) << seen;
    EXPECT_TRUE(Has(seen, "You find Bob's credits worth 1,000!")) << seen;
    EXPECT_TRUE(Has(seen, "...In fact, TOO excellent!  You can't salvage anything from it!")) << seen;
    EXPECT_TRUE(Has(seen, "\"Tell your friends at the StarDock what became of you, Bob!\" shouts Alice.")) << seen;
    // Nothing left over shows that the fight took all eight draws; a shot more or less would have
    // shifted the insult and the credits.
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    ClearScriptedRandom();

    // The shots as the others saw them; the loser's game ended by the winner's code.
    std::string bystander = h.take(c);
    EXPECT_TRUE(Has(bystander, "Alice is powering up weapons systems!")) << bystander;
    EXPECT_TRUE(Has(bystander, "Alice launches a wave of fighters at Ship of Bob.")) << bystander;
    EXPECT_TRUE(Has(bystander, "Bob's Merchant Cruiser just exploded into a brilliant fireball!")) << bystander;
    std::string loser = h.take(b);
    EXPECT_TRUE(Has(loser, "Alice is powering up weapons systems!")) << loser;
    // The victim gets the warning but not the line about the wave, which is worded for onlookers.
    EXPECT_FALSE(Has(loser, "launches a wave of fighters at Ship of Bob")) << loser;
    // Channel b typed nothing after entering, so it was the attack on channel a that took Bob out
    // of the game.
    EXPECT_EQ(InGame[b], 0) << loser;

    PlayerRecord winner = FilePlayer(1);
    // Alice's own 1,000 and the 1,000 found on Bob.
    EXPECT_EQ(winner.Credits, 2000);
    EXPECT_EQ(winner.Experience, 1100);
    EXPECT_EQ(winner.Alignment, 50);
    EXPECT_EQ(FileShip(1).Kills, 1);
    // Every scripted shot went against Bob, so none of the 100 fighters sent was lost.
    EXPECT_EQ(FileShip(1).Fighters, 100);
    EXPECT_EQ(FileShip(2).ShipType, EscapePodType);   // he got away in his pod
}

TEST_F(Attack, FederationSpaceProtectsAHarmlessTraderAndTheIntrepidComes)
{
    Trader(1, "alice", 5, 100, 0);
    PlayerRecord bob = Trader(2, "bob", 5, 20, 0);
    // Trader has already stored Bob, so the lower experience that earns him protection takes a
    // second PutPlayer.
    bob.Experience = 500;
    PutPlayer(bob);
    Trader(3, "carol", 7, 10, 0);
    // The Intrepid starts beside Carol, so her channel can show it leaving for sector 5.
    FedShipSector(0) = 7;
    int a = Play("alice", 1);
    int c = Play("carol", 3);
    Act(a, [] { AttackMenu(); });
    h.keys(a, "Y");
    Finish(a, "10\r");
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "\"Stand down, trader!\" hails Captain Zyrain")) << seen;
    EXPECT_FALSE(Has(seen, "You destroyed")) << seen;
    EXPECT_EQ(Cfg.CIntrepidLocation, 5);
    EXPECT_TRUE(Has(h.take(c), "Commander Zyrain warps out of the sector."));
    // The wave was stopped before the first shot, which is also why this test scripts no draws.
    EXPECT_EQ(FileShip(2).Fighters, 20);
}

TEST_F(Attack, TheWaveQuestionRefusesWhatItCannotControlAndQuitsOnNothing)
{
    Trader(1, "alice", Deep, 100, 0);
    Trader(2, "bob", Deep, 5, 0);
    int a = Play("alice", 1);
    // Cut to 16 bits, 70000 would become 4464 and 65536 would become 0, which would quit silently.
    // 751 is the first number over the limit. Alice has just 100 fighters, so the limit of 750 is
    // reported ahead of any complaint about how many she owns.
    struct Case {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"70000\r", "Your computer can only control 750 at once in an attack."},   // not 4464
        {"65536\r", "Your computer can only control 750 at once in an attack."},   // not 0
        {"751\r", "Your computer can only control 750 at once in an attack."},
    };
    for (const Case &k : cases) {
        Act(a, [] { AttackMenu(); });
        h.keys(a, "Y");
        // The first asking is thrown away here, so finding the question in the text below proves
        // that it was put again.
        h.clear(a);
        h.keys(a, k.typed);
        std::string seen = h.take(a);
        EXPECT_TRUE(Has(seen, k.shown)) << k.typed << seen;
        EXPECT_TRUE(Has(seen, "How many fighters do you wish to use")) << k.typed << seen;   // asked again
        // The empty answer also ends the command, which has to be over before the next round
        // starts another on the same channel.
        h.keys(a, "\r");   // nothing: no attack
        EXPECT_TRUE(Has(h.take(a), "done")) << k.typed;
    }
    EXPECT_EQ(FileShip(2).Fighters, 5);
}

TEST_F(Attack, NothingToAttackAndNoFighters)
{
    Trader(1, "alice", Deep, 100, 0);
    int a = Play("alice", 1);
    Act(a, [] { AttackMenu(); });
    EXPECT_TRUE(Has(h.take(a), "There is nothing here to attack."));
    // The live ship is changed inside Act, where CurrentShip means Alice's. The sector is still
    // empty, so getting just the message about fighters shows that they are checked before targets
    // are looked for.
    Act(a, [] { CurrentShip().Fighters = 0; AttackMenu(); });
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "You don't have any fighters.")) << seen;
    EXPECT_FALSE(Has(seen, "nothing here to attack")) << seen;
}

TEST_F(Attack, FerrengiFightersInATollSectorPayBountyAndTheirTolls)
{
    Trader(1, "alice", 60, 100, 0);
    SectorRecord sec = GetSector(60);
    sec.Fighters = 3;
    sec.FightOwnerID = IdFerrengi;
    sec.FighterMode = FighterToll;
    sec.TollCollected = 500;
    WriteSector(&sec, 0);
    int a = Play("alice", 1);
    // The last draw of 9 gives a bounty of 10 for each fighter, so three of them pay 30.
    ScriptRandom({19, 19, 19, 9});   // three Ferrengi fighters down, a bounty of 10 a fighter
    Act(a, [] {
        SectorRecord s = GetSector(60);
        AttackSectorFighters(s);
    });
    // Fifty are sent but three shots settle it; the fight stops when the defenders run out, not
    // when the wave does.
    Finish(a, "50\r");
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "You just received 30 Bounty credits for that!")) << seen;
    EXPECT_TRUE(Has(seen, "You get the 500 credits these fighters had!")) << seen;
    EXPECT_TRUE(Has(seen, "You destroyed all the fighters.")) << seen;
    ClearScriptedRandom();
    // The sector is read again because the earlier copy predates the fight; with the last fighter
    // gone, owner and tolls must be cleared too.
    sec = GetSector(60);
    EXPECT_EQ(sec.Fighters, 0);
    EXPECT_EQ(sec.FightOwnerID, 0);
    EXPECT_EQ(sec.TollCollected, 0);
    // 1,000 to begin with, 30 of bounty and 500 of tolls.
    EXPECT_EQ(FilePlayer(1).Credits, 1530);
}

TEST_F(Attack, FightersThatBecameHisOwnDuringTheQuestionAreLeftAlone)
{
    Trader(1, "alice", 61, 100, 0);
    Guard(61, 10, 2, 0, 0);
    int a = Play("alice", 1);
    Act(a, [] {
        // This copy is taken before the question and goes on naming trader 2 as the owner. The
        // attack can notice the change made while it waits for an answer only by reading the
        // sector again.
        SectorRecord s = GetSector(61);
        AttackSectorFighters(s);
    });
    Guard(61, 10, 1, 0, 0);   // meanwhile they were handed to him
    Finish(a, "5\r");
    EXPECT_TRUE(Has(h.take(a), "The fighters are no longer here!  Aborting..."));
    // All ten are still there: the attack was dropped before a shot was fired.
    EXPECT_EQ(GetSector(61).Fighters, 10);
}

TEST_F(Attack, TheVictorsInsultComesFromTheOathFile)
{
    Trader(1, "alice", Deep, 100, 0);
    int a = Play("alice", 1);
    // The file starts with a count, and the draw k picks a line after it, counted from 0. With k =
    // 1 the second of three lines is used, each @ becoming the winner and # the loser. If the file
    // ends before line k, the last line read serves. The cut is made after the names are in:
    // "Alice " is 6 characters, and 113 more make 119.
    struct Case {
        const char *what;
        std::string file;   // empty: no file
        int k;
        std::string expected;
    } cases[] = {
        {"missing", "", 0, "(Missing OATHTEXT.DAT file!)"},
        {"count 0", "0\nnever shown\n", 0, "(Invalid count in OATHTEXT.DAT file!)"},
        {"no number", "many\nnever shown\n", 0, "(Invalid count in OATHTEXT.DAT file!)"},
        {"a count and no lines", "2\n", 0, "(Invalid count in OATHTEXT.DAT file!)"},
        {"the names put in", "3\nfirst\r\n@ beat # and @ laughs\r\nthird\r\n", 1, "Alice beat Bob and Alice laughs"},
        {"the file ends early", "5\nonly one\n", 3, "only one"},
        {"cut at 119", "1\n@ " + std::string(300, 'x') + "\n", 0, "Alice " + std::string(113, 'x')},
    };
    for (const Case &k : cases) {
        // The previous round's file must go first, or the case without a file would read it.
        std::remove(Oath().c_str());
        if (!k.file.empty()) {
            FILE *f = std::fopen(Oath().c_str(), "w");
            std::fputs(k.file.c_str(), f);
            std::fclose(f);
        }
        ScriptRandom({k.k});
        std::string got;
        Act(a, [&] { got = ReadOathLine("Alice", "Bob"); });
        EXPECT_EQ(got, k.expected) << k.what;
        // A case that stops before drawing would otherwise hand its number to the next one.
        ClearScriptedRandom();
    }
}

TEST_F(Attack, ADestroyedShipsCorbomiteHurtsTheVictor)
{
    Trader(1, "alice", Deep, 100, 0);
    Trader(2, "bob", Deep, 0, 0);
    int a = Play("alice", 1);
    // The blast is worth 20 points, taken from the shields first and then from the fighters.
    // Shields of 20 absorb it all. With shields of 5, 15 points remain: 30 fighters drop to 15,
    // while 10 fighters cannot cover them and the victor's ship is lost.
    struct Case {
        int32_t shields, fighters;
        int16_t lost;
        int32_t shieldsAfter, fightersAfter;
        const char *shown;
    } cases[] = {
        {20, 100, 0, 0, 100, "Your ship's shields absorb the brunt of the explosion!"},
        {5, 30, 0, 0, 15, "15 K3-A Fighters destroyed by the blast!"},
        {5, 10, 1, 0, 0, "Life Support knocked out!  Energy generation shut down!"},
    };
    for (const Case &k : cases) {
        // The wreck is a local copy handed straight to the code under test, so Bob's stored ship
        // need not be changed for each round.
        ShipRecord wreck = FileShip(2);
        wreck.Corbomite = 1;
        wreck.Holds = 30;   // salvage there would be, but a trap leaves none
        ScriptRandom({0, 0});   // no insult, no credits found
        // Starting at -1, which no case expects, shows that the values really were set inside Act.
        int16_t lost = -1;
        int32_t shields = -1, fighters = -1;
        Act(a, [&] {
            CurrentShip().Shields = k.shields;
            CurrentShip().Fighters = k.fighters;
            // The call is made directly instead of through a fight, so shields and fighters are
            // exactly those of the case when the blast comes.
            lost = ShipDestroyedOrCaptured("Bob", 2, wreck, nullptr, 0, 0);
            shields = CurrentShip().Shields;
            fighters = CurrentShip().Fighters;
        });
        std::string seen = h.take(a);
        EXPECT_EQ(lost, k.lost) << k.shown;
        EXPECT_EQ(shields, k.shieldsAfter) << k.shown;
        EXPECT_EQ(fighters, k.fightersAfter) << k.shown;
        EXPECT_TRUE(Has(seen, "The console reports damages of 20 battle points!")) << seen;
        EXPECT_TRUE(Has(seen, k.shown)) << seen;
        EXPECT_FALSE(Has(seen, "salvaged")) << seen;
        ClearScriptedRandom();
    }
    // The victim of the last case had his revenge: a quarter of the victor's experience.
    EXPECT_EQ(FilePlayer(2).Experience, 1000 + FilePlayer(1).Experience / 4);
}

TEST_F(Attack, AnUnmannedShipIsDestroyedWithSalvageOrCapturedWhenAlmostDefenceless)
{
    Trader(1, "alice", Deep, 200, 0);
    // Bob himself is in sector 70, so the ship left in Deep is the only thing of his that Alice
    // can be offered.
    Trader(2, "bob", 70, 0, 0);
    // The ship has to be entered twice, in its record and in the ShipInfo table, with the same
    // sector and no pilot. The second fight calls this again to bring back the ship destroyed in
    // the first.
    auto Unmanned = [](int32_t fighters) {
        ShipRecord s = FileShip(5);
        s.ShipID = 5;
        s.ShipType = 1;
        s.OwnerID = 2;
        s.Location = Deep;
        s.Fighters = fighters;
        s.Shields = 0;
        s.Holds = 20;
        s.OreInv = s.OrgInv = s.EquInv = s.ColInv = 0;
        s.Corbomite = 0;
        PutShip(s);
        SetShipInfo(5, ShipInfoEntry{Deep, 0, 0});
    };
    // Odds 10 against the unmanned ship's halved 5: a draw of 14 of 0..14 costs it a fighter.
    Unmanned(10);
    int a = Play("alice", 1);
    // Taken before the fight, because the check afterwards is for a rise of one and not for a
    // fixed level.
    const int hazard = Hazard(Deep);
    std::vector<int> draws(10, 14);
    draws.push_back(1);                      // no insult: nobody flies it
    draws.insert(draws.end(), 7, 3);         // seven empty holds salvaged
    ScriptRandom(draws);
    Act(a, [] { AttackMenu(); });
    EXPECT_TRUE(Has(h.take(a), "Attack Bob's unmanned Merchant Cruiser (200-10) (Y/N) [N]? "));
    h.keys(a, "Y");
    Finish(a, "20\r");
    std::string seen = h.take(a);
    ClearScriptedRandom();
    EXPECT_TRUE(Has(seen, "You destroyed the ship and salvaged these cargo holds:")) << seen;
    EXPECT_TRUE(Has(seen, "7 empty")) << seen;
    EXPECT_EQ(FileShip(1).Holds, 27);
    // A destroyed ship must vanish from both places, the table and the file, so each is checked
    // for location 0.
    EXPECT_EQ(ShipInfo[5].ShipLocation, 0);
    EXPECT_EQ(FileShip(5).Location, 0);
    EXPECT_EQ(Hazard(Deep), hazard + 1);
    bool told = false;
    // Bob is not on line, so the news reaches him as a stored message; the loop accepts it at any
    // position among his messages.
    for (const StoredMessage &m : StoredMessages(2)) told = told || Has(m.text, "destroyed your unmanned");
    EXPECT_TRUE(told);

    // 92 of 100 fighters down and the wave spent: 8 left, no more than 8 percent, and no shields.
    Unmanned(100);
    // The script holds 103 draws: 92 that each cost the ship a fighter, 10 that each cost Alice
    // one of the 10 she sent, and one for the insult. The wave must run out exactly at 8 left,
    // since one more hit or miss would change what the fight ends with.
    draws.assign(92, 14);
    draws.insert(draws.end(), 10, 0);
    draws.push_back(0);   // no insult
    ScriptRandom(draws);
    Act(a, [] { AttackMenu(); });
    h.keys(a, "Y");
    Finish(a, "10\r");
    seen = h.take(a);
    ClearScriptedRandom();
    EXPECT_TRUE(Has(seen, "The ship is abandoned!  It's all yours!")) << seen;
    ShipRecord prize = FileShip(5);
    // The prize changes owner and keeps its 8 fighters, but stays in Deep without a pilot: Alice
    // owns it and still flies her own ship.
    EXPECT_EQ(prize.OwnerID, 1);
    EXPECT_EQ(prize.Fighters, 8);
    EXPECT_EQ(ShipInfo[5].ShipLocation, Deep);
    EXPECT_EQ(ShipInfo[5].ShipPilot, 0);
}

}  // namespace
