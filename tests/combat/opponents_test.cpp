// opponents_test.cpp - the Attack command against the Federation, the Ferrengi and their
// mothership, a captured Ferrengi ship, and the aliens' birth and ambush.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/online/hyperspace.h"
#include "engine/online/universe.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "host/hostapi.h"
#include "places/combat/combat.h"
#include "tests/combat/combattest.h"

namespace {

// The traders and their opponents are put in this sector, except in the starship test, which uses
// sector 3.
constexpr uint16_t Here = 50;

// Fixture that starts each test with no Ferrengi, alien or mothership placed, so a fight or ambush
// can only involve what the test itself puts in a sector. The helpers write the file records and
// the in-memory tables together, because the game code under test uses both.
class Opponents : public CombatTest {
protected:
    // Copied when the fixture is constructed, before SetUp changes GameAge, so TearDown can give
    // later tests the untouched settings.
    Config saved = Cfg;
    void SetUp() override
    {
        // Parked in sector 2, away from both test sectors, so no starship turns up in the Attack
        // menu unless a test moves one.
        for (int ship = 0; ship < FedShipCount; ship++) FedShipSector(ship) = 2;
        // Only the location table is cleared. Old records may stay in the file, which is why
        // PlaceFerrengi and PlaceAlien delete their slot before inserting.
        for (int s = 0; s < FerrengiSlots; s++) FerrengiLocation[s] = 0;
        for (int s = 0; s < AlienSlots; s++) AlienLocation[s] = 0;
        // Sector -1 means she is nowhere in the universe.
        FerrengiMother = {-1, MothershipFighters};
        Cfg.GameAge = 0;   // no experience or bounty for fighting the Ferrengi
        for (uint16_t s : {Here, uint16_t{3}}) {
            SectorRecord sec = GetSector(s);
            sec.Beacon[0] = '\0';
            sec.Fighters = 0;
            sec.FightOwnerID = 0;
            sec.Asteroids = 0;
            WriteSector(&sec, 0);
        }
    }
    void TearDown() override { Cfg = saved; }
    // Puts trader n in the game in ship n and returns his channel. The records are changed before
    // Play, so he enters with no Corbomite or photons to alter a fight.
    int Trader(uint16_t n, const std::string &userid, uint16_t sector, uint8_t type)
    {
        PlayerRecord p = MakeTrader(n, userid, sector, type);
        p.AnsiOK2 = 0;
        PutPlayer(p);
        ShipRecord s = FileShip(n);
        s.Cloaked = 0;
        s.Corbomite = 0;
        s.Photons = 0;
        PutShip(s);
        // The cloak is held outside the ship record too, so both places must be cleared.
        SetShipCloaked(n, false);
        return Play(userid, n);
    }
    static FerrengiRecord PlaceFerrengi(uint16_t slot, int32_t fighters)
    {
        uint16_t key = slot;
        FerrengiRecord f{};
        // Delete works on the record that AcqEQ has just found. The read also fills f with the old
        // data, hence the reset on the next line.
        if (FerrengiFile.AcqEQ(&f, &key, FerKeySlot)) FerrengiFile.Delete();
        f = FerrengiRecord{};
        f.Slot = slot;
        std::snprintf(f.Commander, sizeof f.Commander, "Grask");
        std::snprintf(f.FerrengiShipName, sizeof f.FerrengiShipName, "Profit Margin");
        f.Location = static_cast<int16_t>(Here);
        f.Fighters = fighters;
        FerrengiFile.Insert(&f);
        FerrengiLocation[slot] = static_cast<int16_t>(Here);
        return f;
    }
    // The sign of alignment decides whom this alien will ambush: against a trader at 100, -50 is
    // the other side and 50 his own.
    static AlienRecord PlaceAlien(uint16_t slot, int32_t fighters, int32_t alignment)
    {
        uint16_t key = slot;
        AlienRecord a{};
        if (AlienFile.AcqEQ(&a, &key, AliKeySlot)) AlienFile.Delete();
        a = AlienRecord{};
        a.Slot = slot;
        std::snprintf(a.AlienName, sizeof a.AlienName, "Zharn");
        std::snprintf(a.AlienShipName, sizeof a.AlienShipName, "Far Seeker");
        a.Location = static_cast<int16_t>(Here);
        a.ShipType = 1;
        a.Fighters = fighters;
        a.Alignment = alignment;
        a.Experience = 50;
        AlienFile.Insert(&a);
        AlienLocation[slot] = static_cast<int16_t>(Here);
        return a;
    }
};

TEST_F(Opponents, AnAttackOnAFederationStarshipIsForfeitAfterTheQuestion)
{
    int a = Trader(1, "alice", 3, 1);
    // Two starships share the sector, so declining the first shows that the menu goes on to the
    // second.
    FedShipSector(0) = 3;
    FedShipSector(1) = 3;
    Act(a, [] { AttackMenu(); });
    EXPECT_TRUE(Has(h.take(a), "Attack Captain Zyrain (100-75,000) (Y/N) [N]? "));
    h.keys(a, "Y");
    EXPECT_TRUE(Has(h.take(a), "Are you POSITIVE you want to attack this Federation StarShip? "));
    h.keys(a, "N");   // backed off: the next starship is offered
    EXPECT_TRUE(Has(h.take(a), "Attack Admiral Brannoc (100-65,000) (Y/N) [N]? "));
    h.keys(a, "Y");
    Finish(a, "Y");
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "remarks Admiral Brannoc, \"Your ship is forfeit\"")) << seen;
    EXPECT_TRUE(Has(seen, "For this futile attempt ")) << seen;
    EXPECT_EQ(InGame[a], 0);
    // The trader started at 100, so the attempt cost him 10.
    EXPECT_EQ(FilePlayer(1).Alignment, 90);
}

TEST_F(Opponents, AFerrengiBeatenWithFewerThanThreeOfTheWaveLeftIsCaptured)
{
    int a = Trader(1, "alice", Here, 1);
    // Read before the fight, to show at the end that a capture leaves the count alone.
    const uint16_t kills = FileShip(1).Kills;
    PlaceFerrengi(25, 1);
    // Finds the lowest free ship number, where a location of 0 marks a free one; the prize is
    // expected there. With no free ship, next ends at Cfg.Ships + 1 and the assertion stops the
    // test.
    uint16_t next = 1;
    while (next <= Cfg.Ships && ShipInfo[next].ShipLocation != 0) next++;
    ASSERT_LE(next, Cfg.Ships);
    // The two odds add up to the range of a combat draw. A draw of 0 costs the attacker a fighter
    // and sum - 1 costs the defender one, so of three sent, two are left: few enough for a
    // capture.
    const int sum = ShipTypeAt(1).CombatOdds + FerrengiOdds(25);
    // One of the three lost, then his fighter; the bounty; a cargo of 10 Organics.
    ScriptRandom({0, sum - 1, 0, 1, 10});
    Act(a, [] { AttackMenu(); });
    h.keys(a, "Y");
    Finish(a, "3\r");
    std::string seen = h.take(a);
    ClearScriptedRandom();
    EXPECT_TRUE(Has(seen, "The craven Ferrengi turns tail and runs in his escape pod!")) << seen;
    EXPECT_TRUE(Has(seen, "The ship is abandoned!  It's all yours!")) << seen;
    EXPECT_FALSE(Has(seen, "Excellent, you have destroyed")) << seen;
    EXPECT_EQ(FerrengiLocation[25], 0);
    ShipRecord prize = FileShip(next);
    EXPECT_EQ(prize.ShipType, 18);
    EXPECT_EQ(prize.Holds, 75);
    EXPECT_EQ(prize.SubType, FerrengiMaker);
    EXPECT_EQ(prize.OrgInv, 10);
    EXPECT_EQ(prize.OwnerID, 1);
    EXPECT_EQ(std::string(prize.ShipName), "Profit Margin");
    EXPECT_EQ(ShipInfo[next].ShipLocation, Here);
    // The prize belongs to the trader but has no pilot, as he is still in his own ship.
    EXPECT_EQ(ShipInfo[next].ShipPilot, 0);
    EXPECT_EQ(FileShip(1).Kills, kills);   // no kill for a capture
}

TEST_F(Opponents, OnlyACapturedFerrengiShipCanEngageTheMothership)
{
    int a = Trader(1, "alice", Here, 1);
    FerrengiMother = {Here, 1};
    Act(a, [] { AttackMenu(); });
    EXPECT_TRUE(Has(h.take(a), "Attack Overlord Kvir Rylach's Ferrengi Scorpion (100-1) (Y/N) [N]? "));
    h.keys(a, "Y");
    EXPECT_TRUE(Has(h.take(a), "Unable to lock weapons!"));
    EXPECT_EQ(FerrengiMother.Sector, Here);

    ShipRecord mine = FileShip(1);
    // He leaves the game before the file record changes, and "play 1" brings him back in the new
    // ship type.
    h.keys(a, "q");
    mine.ShipType = 17;
    PutShip(mine);
    h.type(a, "play 1");
    h.clear(a);
    // Her side of the odds is 25. Each draw of sum - 1 goes against her, so ten fighters are
    // enough: none is lost.
    const int sum = ShipTypeAt(17).CombatOdds + 25;
    std::vector<int> draws(101, sum - 1);   // her 100 shields and her one fighter
    ScriptRandom(draws);
    // Taken before the fight because her destruction adds 50 to the sector's hazard, capped at
    // 100: 30 becomes 80, while 70 becomes 100.
    const int hazard = Hazard(Here);
    Act(a, [] { AttackMenu(); });
    h.keys(a, "Y");
    Finish(a, "10\r");
    std::string seen = h.take(a);
    ClearScriptedRandom();
    EXPECT_TRUE(Has(seen, "Ferrengi Scorpion destroyed!")) << seen;
    EXPECT_EQ(FerrengiMother.Sector, -1);
    // Her fighters are back at full strength although she is off the map, ready for a next
    // appearance.
    EXPECT_EQ(FerrengiMother.Fighters, MothershipFighters);
    ShipRecord after = FileShip(1);
    EXPECT_EQ(after.TranswarpDrive, 1);
    EXPECT_EQ(after.LongScanner, 2);
    EXPECT_EQ(after.InterdictorOn, 1);
    EXPECT_EQ(Hazard(Here), hazard + 50 > 100 ? 100 : hazard + 50);
}

TEST_F(Opponents, AnAlienOfTheOtherSideAmbushesAnArrival)
{
    int a = Trader(1, "alice", Here, 1);   // alignment 100, 100 fighters and 50 shields
    int b = Trader(2, "bob", Here, 1);
    PlaceAlien(4, 700, -50);
    // Both ships are of type 1, so the odds are counted twice.
    const int sum = ShipTypeAt(1).CombatOdds * 2;
    // One arrival in ten; a wave of 125 (strong: he has 1000 experience) that takes his 50 shield
    // points and 25 fighters, then loses every one of its own.
    std::vector<int> draws{0};
    // The alien attacks here, so high draws cost the trader: 50 shield points go first, then 25 of
    // his 100 fighters. The 125 zeros that follow use up the wave.
    for (int i = 0; i < 75; i++) draws.push_back(sum - 1);
    for (int i = 0; i < 125; i++) draws.push_back(0);
    ScriptRandom(draws);
    // Starting at -1 makes the checks fail if the action never runs. The values are read inside
    // it, where CurrentShip() is the ship of this trader.
    int32_t shields = -1, fighters = -1;
    Act(a, [&] {
        AlienAmbush();
        shields = CurrentShip().Shields;
        fighters = CurrentShip().Fighters;
    });
    ClearScriptedRandom();
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "Zharn launches a wave of fighters at your ship!")) << seen;
    EXPECT_TRUE(Has(seen, "25 K3-A Fighters destroyed by the attack!")) << seen;
    EXPECT_EQ(shields, 0);
    EXPECT_EQ(fighters, 75);
    AlienRecord after;
    ASSERT_TRUE(LoadAlien(4, &after));
    EXPECT_EQ(after.Fighters, 700 - 125);
    // Bob is in the same sector and sees the attack as a bystander.
    EXPECT_TRUE(Has(h.take(b), "Zharn launches a wave of fighters at Alice.")) << seen;

    // An alien of his own side leaves him alone.
    PlaceAlien(4, 700, 50);
    // The same draw of 0 let the ambush happen before, so only the alignment can hold it back now.
    ScriptRandom({0});
    Act(a, [] { AlienAmbush(); });
    EXPECT_FALSE(Has(h.take(a), "launches a wave"));
    ClearScriptedRandom();
}

TEST_F(Opponents, AliensAreBornInTheirSixSectorsInShipsTheyMayFly)
{
    Cfg.GameAge = 10;
    const uint16_t places[6] = {Cfg.PortZero[0], Cfg.PortZero[1], Cfg.StarDockSector, 10, 8, 6};
    // No draws are scripted, so the checks are on limits that must hold for whatever comes up,
    // over thirty births.
    for (uint16_t slot = 0; slot < 30; slot++) {
        SpawnAlien(slot);
        AlienRecord a;
        ASSERT_TRUE(LoadAlien(slot, &a)) << slot;
        EXPECT_EQ(AlienLocation[slot], a.Location);
        bool known = false;
        for (uint16_t p : places) known = known || a.Location == static_cast<int16_t>(p);
        EXPECT_TRUE(known) << a.Location;
        // Type 5 is ruled out separately, since being buyable is not enough for an alien to fly
        // it.
        EXPECT_NE(a.ShipType, 5);
        EXPECT_TRUE(ShipTypeAt(a.ShipType).Buyable);
        EXPECT_GE(a.Alignment, -349);
        EXPECT_LE(a.Alignment, 250);
        EXPECT_GE(a.Fighters, 30);
        EXPECT_LE(a.Fighters, ShipTypeAt(a.ShipType).FightMax);
    }
}

}  // namespace
