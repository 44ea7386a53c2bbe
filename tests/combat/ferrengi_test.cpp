// ferrengi_test.cpp - the universe tick and its movers: Ferrengi made from the home base's
// fighters, moving with their chance through mines and deployed fighters, the mothership's jump,
// the hail and the boarding, and a beaten Ferrengi's Corbomite trap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/online/universe.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "host/hostapi.h"
#include "places/combat/combat.h"
#include "tests/combat/combattest.h"

namespace {

constexpr uint16_t Here = 50, There = 51;

class Ferrengi : public CombatTest {
protected:
    Config saved = Cfg;
    void SetUp() override
    {
        for (int ship = 0; ship < FedShipCount; ship++) FedShipSector(ship) = 2;
        for (int s = 0; s < FerrengiSlots; s++) {
            FerrengiLocation[s] = 0;
            uint16_t key = static_cast<uint16_t>(s);
            FerrengiRecord old;
            if (FerrengiFile.AcqEQ(&old, &key, FerKeySlot)) FerrengiFile.Delete();
        }
        for (int s = 0; s < AlienSlots; s++) AlienLocation[s] = 0;
        FerrengiMother.Sector = -1;
        SetWarps(Here, {There});
        SetWarps(There, {Here});
        for (uint16_t s : {Here, There}) {
            SectorRecord sec = GetSector(s);
            sec.Beacon[0] = '\0';
            WriteSector(&sec, 0);
        }
    }
    void TearDown() override { Cfg = saved; }

    // A Ferrengi of a slot in a sector.
    static FerrengiRecord Place(uint16_t slot, uint16_t sector, int32_t fighters, int32_t shields)
    {
        FerrengiRecord f{};
        f.Slot = slot;
        std::snprintf(f.Commander, sizeof f.Commander, "Grask");
        std::snprintf(f.FerrengiShipName, sizeof f.FerrengiShipName, "Profit Margin");
        f.Location = static_cast<int16_t>(sector);
        f.Fighters = fighters;
        f.Shields = shields;
        FerrengiFile.Insert(&f);
        FerrengiLocation[slot] = static_cast<int16_t>(sector);
        return f;
    }
    static FerrengiRecord Stored(uint16_t slot)
    {
        FerrengiRecord f{};
        EXPECT_TRUE(LoadFerrengi(slot, &f)) << slot;
        return f;
    }
    // Trader n, uncloaked, out of harm's way of the alien ambush draws (alignment 0).
    int Trader(uint16_t n, const std::string &userid, uint16_t sector)
    {
        PlayerRecord p = MakeTrader(n, userid, sector, 1);
        p.AnsiOK2 = 0;
        PutPlayer(p);
        ShipRecord s = FileShip(n);
        s.Cloaked = 0;
        s.Corbomite = 0;
        PutShip(s);
        SetShipCloaked(n, false);
        return Play(userid, n);
    }
};

TEST_F(Ferrengi, ANewFerrengiTakesTheHomeBasesSpareFighters)
{
    Cfg.GameAge = 10;
    SetFerrengiSizes(10);   // small 600, medium 1200
    Cfg.FerrHomeBase = 85;
    struct Case {
        int32_t base;
        uint16_t owner;
        bool made;
        int32_t fighters, shields, left;
    } cases[] = {
        {1500, IdFerrengi, true, 300, 20, 1200},
        {1499, IdFerrengi, false, 0, 0, 1499},
        {1500, 7, false, 0, 0, 1500},   // a trader's fighters are no Ferrengi reserve
        {99999, IdFerrengi, true, 600, 40, 99399},   // slot 5 takes at most the small size
    };
    for (const Case &k : cases) {
        FerrengiLocation[5] = 0;
        Guard(85, k.base, k.owner, 0, 0);
        SpawnFerrengi(5);
        EXPECT_EQ(FerrengiLocation[5] == 85, k.made) << k.base;
        EXPECT_EQ(GetSector(85).Fighters, k.left) << k.base;
        if (!k.made) continue;
        FerrengiRecord f = Stored(5);
        EXPECT_EQ(f.Fighters, k.fighters);
        EXPECT_EQ(f.Shields, k.shields);
        EXPECT_EQ(f.Location, 85);
    }
}

TEST_F(Ferrengi, AMoveIsToldOnlyWhenItHappens)
{
    int a = Trader(1, "alice", Here);
    int b = Trader(2, "bob", There);
    Place(0, Here, 1000, 20);
    ScriptRandom({0});   // warp 1: sector 51
    MoveFerrengi(0, 0);
    h.run();
    EXPECT_EQ(FerrengiLocation[0], There);
    EXPECT_EQ(Stored(0).Location, There);
    EXPECT_TRUE(Has(h.take(a), "Commander Grask warps out of the sector."));
    EXPECT_TRUE(Has(h.take(b), "Commander Grask warps into the sector."));

    // Fighters that hold him: he stays, and nobody hears of a move.
    Guard(Here, 600, 2, 0, 0);
    ScriptRandom({0});
    MoveFerrengi(0, 0);
    h.run();
    EXPECT_EQ(FerrengiLocation[0], There);
    EXPECT_EQ(Stored(0).LastBlocked, Here);
    EXPECT_FALSE(Has(h.take(a), "warps"));
    EXPECT_FALSE(Has(h.take(b), "warps"));
    ClearScriptedRandom();
}

TEST_F(Ferrengi, DeployedFightersStopHimOrAreTakenOver)
{
    struct Case {
        int32_t deployed;
        bool through;
        int32_t kept, left;
    } cases[] = {{600, false, 1000, 600}, {500, true, 450, 50}};
    for (const Case &k : cases) {
        SetUp();
        Place(0, Here, 1000, 0);
        Guard(There, k.deployed, 2, 0, 0);
        SectorRecord sec = GetSector(There);
        sec.TollCollected = 300;
        sec.FighterMode = FighterToll;
        WriteSector(&sec, 0);
        ScriptRandom({0, 1});
        MoveFerrengi(0, 0);
        ClearScriptedRandom();
        EXPECT_EQ(FerrengiLocation[0], k.through ? There : Here) << k.deployed;
        EXPECT_EQ(Stored(0).Fighters, k.kept) << k.deployed;
        sec = GetSector(There);
        EXPECT_EQ(sec.Fighters, k.left) << k.deployed;
        EXPECT_EQ(sec.FightOwnerID, k.through ? IdFerrengi : 2) << k.deployed;
        // Tolls another owner collected are nobody's to claim from the Ferrengi's fighters.
        EXPECT_EQ(sec.TollCollected, k.through ? 0 : 300) << k.deployed;
    }
}

TEST_F(Ferrengi, MinesDamageOrDestroyHim)
{
    // Ten mines always hit: five explode for 10 points each, 20 off the shields, 30 off the fighters.
    Place(0, Here, 1000, 20);
    Guard(There, 0, 0, 10, 2);
    ScriptRandom({0, 99, 0, 0, 0, 0, 0});
    MoveFerrengi(0, 0);
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_EQ(FerrengiLocation[0], There);
    FerrengiRecord f = Stored(0);
    EXPECT_EQ(f.Shields, 0);
    EXPECT_EQ(f.Fighters, 970);
    EXPECT_EQ(GetSector(There).MinesArmid, 5);

    // One mine: a hit on a draw below 10, and a weak Ferrengi is blown up.
    SetUp();
    Place(0, Here, 10, 0);
    Guard(There, 0, 0, 1, 2);
    ScriptRandom({0, 9, 0});
    MoveFerrengi(0, 0);
    EXPECT_EQ(FerrengiLocation[0], 0);
    FerrengiRecord gone;
    EXPECT_FALSE(LoadFerrengi(0, &gone));
    ClearScriptedRandom();
}

TEST_F(Ferrengi, HeNeverEntersFederationSpaceTheStarDockOrAFederationShipsSector)
{
    for (uint16_t target : {uint16_t{10}, Cfg.StarDockSector, There}) {
        SetUp();
        FedShipSector(1) = There;
        Place(0, Here, 1000, 0);
        MoveFerrengi(0, target);
        EXPECT_EQ(FerrengiLocation[0], Here) << target;
    }
}

TEST_F(Ferrengi, TheTickUnderTheClockMovesTheFerrengiWithTheirChance)
{
    Cfg.GameAge = 3;   // one Ferrengi slot and three alien slots
    Cfg.FerrengiMoveChance = 1;
    Place(0, Here, 1000, 0);
    // The Ferrengi's move draw and its warp; no alien is made or moved; no Federation ship moves.
    ScriptRandom({0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    h.advance(30);   // the first tick comes 27 seconds after start
    EXPECT_EQ(FerrengiLocation[0], There);
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);

    // A move chance of 0 means he never moves: the draw is still taken.
    Cfg.FerrengiMoveChance = 0;
    ScriptRandom({0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    h.advance(60);
    EXPECT_EQ(FerrengiLocation[0], There);
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    ClearScriptedRandom();
}

TEST_F(Ferrengi, TheSlotsInUseGrowWithTheGamesAge)
{
    struct Case {
        uint16_t age;
        int ferrengi, aliens;
    } cases[] = {{0, 0, 0}, {2, 0, 2}, {9, 3, 9}, {200, 40, 50}};
    for (const Case &k : cases) {
        EXPECT_EQ(FerrengiSlotsInUse(k.age), k.ferrengi) << k.age;
        EXPECT_EQ(AlienSlotsInUse(k.age), k.aliens) << k.age;
    }
}

TEST_F(Ferrengi, TheMothershipJumpsOnlyWhereSheMayAndTakesOverWhatSheFinds)
{
    const uint16_t dock = Cfg.StarDockSector;
    ASSERT_GT(dock, 11);
    ASSERT_LT(dock, Cfg.Sectors);
    const int eligible = Cfg.Sectors - 1 - 10 - 1;
    struct Case {
        int draw;
        uint16_t sector;
    } cases[] = {{0, 11}, {dock - 12, static_cast<uint16_t>(dock - 1)}, {dock - 11, static_cast<uint16_t>(dock + 1)},
                 {eligible - 1, static_cast<uint16_t>(Cfg.Sectors - 1)}};
    for (const Case &k : cases) {
        FerrengiMother.Sector = Here;
        ScriptRandom({k.draw, 1});   // the sector, then no taunt
        JumpFerrengiMother();
        EXPECT_EQ(FerrengiMother.Sector, k.sector) << k.draw;
        EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    }
    Guard(11, 40, 2, 3, 2);
    FerrengiMother.Sector = Here;
    ScriptRandom({0, 1});
    JumpFerrengiMother();
    SectorRecord sec = GetSector(11);
    EXPECT_EQ(sec.FightOwnerID, IdFerrengi);
    EXPECT_EQ(sec.MineOwnerID, IdFerrengi);
    bool told = false;
    for (const StoredMessage &m : StoredMessages(2)) told = told || Has(m.text, "Fighters disrupted from unknown source!");
    EXPECT_TRUE(told);
    ClearScriptedRandom();
}

TEST_F(Ferrengi, AHailedTraderIsBoardedOnTheSecondTick)
{
    int a = Trader(1, "alice", Here);   // 100 fighters, 50 shields, 20 holds, 5 of them Fuel Ore
    Place(2, Here, 10000, 0);
    ScriptRandom({0});
    Act(a, [] { FerrengiHail(); });
    ClearScriptedRandom();
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, "Greetings HooMan!  This is Daimohn Grask commanding the")) << seen;
    EXPECT_EQ(HailSlot[a], 2);
    h.advance(20);   // the timer's first run is 13 seconds after start, then every 5
    seen = h.take(a);
    EXPECT_TRUE(Has(seen, "We are being boarded by the Ferrengi!")) << seen;
    EXPECT_TRUE(Has(seen, "The Ferrengi take all 5 hold(s) of Fuel Ore")) << seen;
    EXPECT_TRUE(Has(seen, "The Ferrengi take 2 of your holds!")) << seen;
    EXPECT_EQ(HailSlot[a], -1);
    EXPECT_EQ(FileShip(1).OreInv, 0);
    EXPECT_EQ(FileShip(1).Holds, 18);
    EXPECT_EQ(Stored(2).Loot, 2u);
}

TEST_F(Ferrengi, NoBoardingWhileLandedOrAtAPort)
{
    int a = Trader(1, "alice", Here);
    Place(2, Here, 10000, 0);
    ScriptRandom({0});
    Act(a, [] { FerrengiHail(); });
    ClearScriptedRandom();
    EXPECT_EQ(HailSlot[a], 2);
    pUsers[a]->Player.PlanetID = 1;
    h.advance(20);
    EXPECT_FALSE(Has(h.take(a), "We are being boarded"));
    EXPECT_EQ(HailSlot[a], -1);
    EXPECT_EQ(FileShip(1).OreInv, 5);
}

TEST_F(Ferrengi, AWeakShipIsNotHailed)
{
    int a = Trader(1, "alice", Here);   // strength (100 + 50) x 5 = 750
    Place(2, Here, 187, 0);             // 187 x 4 = 748
    ScriptRandom({0});
    Act(a, [] { FerrengiHail(); });
    EXPECT_EQ(HailSlot[a], -1);
    ClearScriptedRandom();
}

TEST_F(Ferrengi, ABeatenFerrengisTrapKillsTheVictorAfterTheDeleteAndTheLogs)
{
    Cfg.GameAge = 0;   // no experience and no bounty to draw or grant
    int a = Trader(1, "alice", Here);
    FerrengiRecord f = Place(12, Here, 1, 0);
    f.Loot = 100;   // 2000 points of Corbomite: more than 50 shields and 100 fighters
    SaveFerrengi(&f);
    const int sum = FerrengiOdds(12) + ShipTypeAt(1).CombatOdds;
    ScriptRandom({sum - 1, 0});   // the Ferrengi's one fighter lost; the bounty draw
    Act(a, [] { AttackMenu(); });
    EXPECT_TRUE(Has(h.take(a), "Attack Grask's"));
    h.keys(a, "Y");
    Finish(a, "10\r");
    std::string seen = h.take(a);
    ClearScriptedRandom();
    EXPECT_TRUE(Has(seen, "The other ship was booby trapped with Corbomite devices!")) << seen;
    EXPECT_TRUE(Has(seen, "The console reports damages of 2000 battle points!")) << seen;
    EXPECT_TRUE(Has(seen, "Life Support knocked out!")) << seen;
    EXPECT_EQ(FerrengiLocation[12], 0);
    FerrengiRecord gone;
    EXPECT_FALSE(LoadFerrengi(12, &gone));
    EXPECT_EQ(InGame[a], 0);
}

TEST_F(Ferrengi, AFerrengiReplacedDuringTheQuestionIsNotFought)
{
    int a = Trader(1, "alice", Here);
    Place(3, Here, 500, 0);
    Act(a, [] { AttackMenu(); });
    h.keys(a, "Y");
    FerrengiRecord other = Stored(3);
    std::snprintf(other.Commander, sizeof other.Commander, "Vorn");
    SaveFerrengi(&other);
    Finish(a, "10\r");
    EXPECT_TRUE(Has(h.take(a), "The Ferrengi is no longer here!  Aborting..."));
    EXPECT_EQ(Stored(3).Fighters, 500);
}

}  // namespace
