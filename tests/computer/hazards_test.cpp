// hazards_test.cpp - what a sector does to a ship entering it, the limpet search, the scanners.
#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/online/scanners.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/route.h"
#include "tests/computer/shiptest.h"

namespace {

// Puts a hazard into the small test map, lets a trader run into it or scan it, and checks the
// screen together with the live records. Sectors are stored before the keys that meet them are
// typed, since the move or scan works on what is stored by then. Where a collision hangs on
// chance, ScriptRandom fixes the draw beforehand. Damage is reckoned against the 100 fighters and
// 50 shields that Play hands out.
class Hazards : public testing::Test, public ShipTest {
protected:
    static void Asteroids(uint16_t s, uint8_t h)
    {
        SectorRecord sec = Sector(s);
        sec.Asteroids = h;
        Put(sec);
    }
};

// A draw below the hazard collides, and 9 is below 10. The damage is ten points per point of
// hazard, here 100: the 50 shields go first, and the remaining 50 points cost 50 of the 100
// fighters.
TEST_F(Hazards, AsteroidsCollideByTheDrawAndTheShieldsTakeTheDamageFirst)
{
    int a = Play("alice", 1, 40);
    Asteroids(41, 10);
    ScriptRandom({9});
    std::string screen = Keys(a, "41\r");
    EXPECT_TRUE(Has(screen, "Collision Damage!  Asteroids/Debris!")) << screen;
    EXPECT_TRUE(Has(screen, "The console reports damages of 100 points!"));
    EXPECT_TRUE(Has(screen, "50 K3-A Fighters destroyed by the impact!")) << screen;
    EXPECT_EQ(Ship(a).Shields, 0);
    EXPECT_EQ(Ship(a).Fighters, 50);
}

TEST_F(Hazards, AsteroidsMissedByTheDrawAreNarrowlyAvoided)
{
    int a = Play("alice", 1, 40);
    Asteroids(41, 30);
    // A draw equal to the hazard already misses, so 30 against 30 tests the exact edge.
    ScriptRandom({30});
    std::string screen = Keys(a, "41\r");
    EXPECT_TRUE(Has(screen, "Space Debris/Asteroids narrowly avoided!")) << screen;
    EXPECT_EQ(Ship(a).Shields, 50);
}

TEST_F(Hazards, ACollisionTheShieldsHoldEndsWithAPause)
{
    int a = Play("alice", 1, 40);
    Asteroids(41, 3);
    // The lowest draw collides even with a hazard of 3. The 30 points of damage stay within the 50
    // shields and leave 20.
    ScriptRandom({0});
    std::string screen = Keys(a, "41\r");
    EXPECT_TRUE(Has(screen, "Your ship's shields absorb the brunt of the impact!")) << screen;
    EXPECT_EQ(Ship(a).Shields, 20);
    EXPECT_TRUE(Has(screen, "Pause")) << screen;
}

TEST_F(Hazards, TheDensityScanReadsEveryWarpWithoutATurn)
{
    int a = Play("alice", 1, 40);
    Ship(a).LongScanner = 1;
    BitSet(Player(a).Explored, 40);   // sector 41
    Asteroids(48, 12);
    // Reading sector 48 back keeps the 12 asteroids just stored. The limpet is the trader's own,
    // yet the scan still reports an anomaly.
    SectorRecord sec = Sector(48);
    sec.MinesLimpet = 1, sec.MineOwnerID = 1;
    Put(sec);
    std::string screen = Keys(a, "S");
    EXPECT_TRUE(Has(screen, "Relative Density Scan")) << screen;
    // Sector 41 is printed plain because its explored bit is set; 48 stands in brackets because it
    // is not.
    EXPECT_TRUE(Has(screen, "Sector  41    ==> 0           Warps : 2    NavHaz :    0%     Anom : No")) << screen;
    EXPECT_TRUE(Has(screen, "Sector (48  ) ==> 254         Warps : 2    NavHaz :   12%     Anom : Yes")) << screen;
    EXPECT_EQ(Player(a).TurnsLeft, 100);
}

TEST_F(Hazards, TheHoloScanWithoutTurnsShowsNothing)
{
    int a = Play("alice", 1, 40);
    Ship(a).LongScanner = 2;
    Player(a).TurnsLeft = 0;
    std::string screen = Keys(a, "SH");
    EXPECT_TRUE(Has(screen, "You don't have any turns left!")) << screen;
    Player(a).TurnsLeft = 10;
    screen = Keys(a, "SH");
    EXPECT_TRUE(Has(screen, "One turn deducted, 9 turns left.")) << screen;
    EXPECT_TRUE(Has(screen, "Sector  : 41")) << screen;
    EXPECT_TRUE(Has(screen, "Sector  : 48")) << screen;
}

TEST_F(Hazards, AnEtherProbeStopsAtTheFirstHostileFighters)
{
    int a = Play("alice", 1, 40);
    Ship(a).EtherProbe = 2;
    // The course to 46 runs through 41, 42 and 43. The probe is reported entering 43 and dies
    // there, so 44 never appears, while 42 (bit 41) has become explored on the way.
    SectorRecord sec = Sector(43);
    sec.Fighters = 10, sec.FightOwnerID = 2;
    Put(sec);
    std::string screen = Keys(a, "E46\r");
    EXPECT_TRUE(Has(screen, "Probe entering sector : 41")) << screen;
    EXPECT_TRUE(Has(screen, "Probe entering sector : 43")) << screen;
    EXPECT_TRUE(Has(screen, "Probe Destroyed!")) << screen;
    EXPECT_FALSE(Has(screen, "Probe entering sector : 44"));
    EXPECT_EQ(Ship(a).EtherProbe, 1);
    EXPECT_TRUE(BitTest(Player(a).Explored, 41));
    screen = Keys(a, "E40\r");
    EXPECT_TRUE(Has(screen, "You are already in that sector!")) << screen;
    // A refused target costs no probe: the one left over is still aboard.
    EXPECT_EQ(Ship(a).EtherProbe, 1);
}

TEST_F(Hazards, OffensiveFightersAttackAShipWithNothingAndDestroyIt)
{
    int a = Play("alice", 1, 40);
    Ship(a).Fighters = 0;
    Ship(a).Shields = 0;
    SectorRecord sec = Sector(41);
    sec.Fighters = 20, sec.FightOwnerID = 2, sec.FighterMode = FighterOffensive;
    Put(sec);
    std::string screen = Keys(a, "41\r");
    EXPECT_TRUE(Has(screen, "Fighter Attack!")) << screen;
    EXPECT_TRUE(Has(screen, "Life Support knocked out!")) << screen;
}

}  // namespace
