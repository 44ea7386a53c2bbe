// universe_test.cpp - the steps over sectors, ports and planets: the Ferrengi home base, port
// construction, colliding planets, the decay of debris and hazard, ports forgetting robbers.
#include <gtest/gtest.h>

#include "host/htime.h"
#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

TEST(MaintFerrengi, TheHomeBaseGrowsByItsRateAndStopsAtTheLargestCount)
{
    struct Case { int32_t before; uint16_t owner; int32_t after; };
    for (Case c : {Case{1000, 65002, 1100}, Case{2000000000, 65002, 2147483647}, Case{1000, 3, 1000}}) {
        SCOPED_TRACE(c.before);
        std::string dir = MaintWorld();
        EditCfg(dir, [](Config &cfg) { cfg.FerrRegenRate = 10; });
        uint16_t home = Cfg(dir).FerrHomeBase;
        EditSector(dir, home, [&](SectorRecord &s) { s.Fighters = c.before; s.FightOwnerID = c.owner; });
        ASSERT_EQ(RunMaint(dir).code, 0);
        EXPECT_EQ(Sector(dir, home).Fighters, c.after);
    }
}

// A port of class 8 under construction needs 20 of each product from its sector's planets.
TEST(MaintConstruction, GoodsAreTakenFromThePlanetsAndThePortAdvancesOnlyWhenAllAreMet)
{
    struct Case { int32_t ore, org, equ; int16_t days; uint8_t cls; int16_t daysAfter; int32_t oreLeft, orgLeft, equLeft; };
    const Case cases[] = {
        {15, 30, 30, 2, 8, 2, 0, 10, 10},     // short of Fuel Ore: taken all the same, no advance
        {40, 40, 40, 2, 8, 1, 20, 20, 20},    // advances one day
        {40, 40, 40, -2, 8, -1, 20, 20, 20},  // counts up toward 0 from below
        {40, 40, 40, 1, 3, 0, 30, 20, 20},    // class 3 needs 10/20/20 and opens
        {40, 40, 40, 2, 9, 2, 40, 40, 40},    // the StarDock's class is never built
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.cls) + "/" + std::to_string(c.days) + "/" + std::to_string(c.ore));
        std::string dir = MaintWorld();
        uint16_t s = QuietSectors(dir)[0];
        EditPort(dir, 8, [&](PortRecord &p) {
            std::snprintf(p.PortName, sizeof p.PortName, "Newport");
            p.Location = s;
            p.Class = c.cls;
            p.DaysTilComplete = c.days;
        });
        PutPlanet(dir, 6, "Quarry", s, 0);
        EditPlanet(dir, 6, [&](PlanetRecord &p) { p.OreInv = c.ore; p.OrgInv = c.org; p.EquInv = c.equ; });
        ASSERT_EQ(RunMaint(dir).code, 0);
        PortRecord port = Port(dir, 8);
        EXPECT_EQ(port.DaysTilComplete, c.daysAfter);
        PlanetRecord quarry = Planet(dir, 6);
        EXPECT_EQ(quarry.OreInv, c.oreLeft);
        EXPECT_EQ(quarry.OrgInv, c.orgLeft);
        EXPECT_EQ(quarry.EquInv, c.equLeft);
        std::string daily = Plain(Slurp(dir + "/QRNZVUSR.LOG"));
        bool advanced = c.daysAfter != c.days;
        EXPECT_EQ(Has(daily, "Newport construction advanced."), advanced) << daily;
        EXPECT_EQ(Has(daily, "Port Newport construction did not advance."), !advanced) << daily;
        EXPECT_EQ(Has(daily, "Port Newport opened for business today."), c.daysAfter == 0) << daily;
        if (c.daysAfter == 0) {
            EXPECT_EQ(port.LastDayProd, today());
        }
    }
}

TEST(MaintConstruction, APortWithoutAPlanetInItsSectorNeverAdvances)
{
    std::string dir = MaintWorld();
    uint16_t s = QuietSectors(dir)[0];
    EditPort(dir, 8, [&](PortRecord &p) { p.Location = s; p.Class = 1; p.DaysTilComplete = 1; });
    ASSERT_EQ(RunMaint(dir).code, 0);
    EXPECT_EQ(Port(dir, 8).DaysTilComplete, 1);
}

// Fourteen planets where three may be: 11 too many always collide. The two drawn are destroyed.
TEST(MaintMassScan, AnOverfullSectorAlwaysCollidesAtElevenTooMany)
{
    std::string dir = MaintWorld();
    uint16_t s = QuietSectors(dir)[0];
    EditCfg(dir, [](Config &c) { c.MaxPlanetSect = 3; c.Planets = 12; });
    for (uint16_t k = 2; k <= 12; ++k) PutPlanet(dir, k, ("World " + std::to_string(k)).c_str(), s, 0);
    // 11 planets in the sector with MaxPlanetSect 3: 8 too many, a chance of 79 in 100. The draw
    // 0 collides; h = 1 picks World 3, g = 1 again is drawn anew, 4 picks World 6.
    std::vector<int> draws;
    Config c = Cfg(dir);
    for (uint16_t sec = 1; sec < s; ++sec) draws.push_back(99);
    std::vector<int> mine = {0, 1, 1, 4};
    draws.insert(draws.end(), mine.begin(), mine.end());
    for (int k = 0; k < 300; ++k) draws.push_back(99);
    MaintRun r = RunMaintScripted(dir, draws);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Planet(dir, 3).Location, 0);
    EXPECT_EQ(Planet(dir, 6).Location, 0);
    int left = 0;
    for (uint16_t k = 2; k <= 12; ++k) left += Planet(dir, k).Location == s;
    EXPECT_EQ(left, 9);
    std::string game = Plain(Slurp(dir + "/QRNZV.LOG"));
    EXPECT_TRUE(Has(game, "  - Unstable planetary mass in sector " + std::to_string(s))) << game;
    EXPECT_TRUE(Has(game, "  - World 3 and World 6 in sector " + std::to_string(s) + " collided!")) << game;
    EXPECT_TRUE(Has(Plain(Slurp(dir + "/QRNZVUSR.LOG")), "Planets World 3 and World 6 in sector " + std::to_string(s) + " collided!"));
    (void)c;
}

// One planet too many is a chance of 9 in 100: a draw of 8 (9 of 100) collides, 9 does not. The
// second planet is drawn again until it differs from the first.
TEST(MaintMassScan, OnePlanetTooManyCollidesNineTimesInAHundred)
{
    for (int draw : {8, 9}) {
        SCOPED_TRACE(draw);
        std::string dir = MaintWorld();
        uint16_t s = QuietSectors(dir)[0];
        EditCfg(dir, [](Config &c) { c.MaxPlanetSect = 1; });
        PutPlanet(dir, 2, "Castor", s, 0);
        PutPlanet(dir, 3, "Pollux", s, 0);
        std::vector<int> draws(static_cast<size_t>(s - 1), 99);
        std::vector<int> mine = {draw, 0, 0, 1};
        if (draw == 9) mine = {draw};
        draws.insert(draws.end(), mine.begin(), mine.end());
        for (int k = 0; k < 300; ++k) draws.push_back(99);
        MaintRun r = RunMaintScripted(dir, draws);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Planet(dir, 2).Location, draw == 8 ? 0 : s);
        EXPECT_EQ(Planet(dir, 3).Location, draw == 8 ? 0 : s);
        EXPECT_EQ(Has(r.out, "Planets Castor (#2) and Pollux (#3) collided in sector " + std::to_string(s)), draw == 8) << r.out;
    }
}

TEST(MaintDecay, PortDebrisClearsOnEveryFourteenthDayOfTheGame)
{
    for (int age : {0, 14, 15}) {
        SCOPED_TRACE(age);
        std::string dir = MaintWorld();
        uint16_t s = QuietSectors(dir)[0];
        EditCfg(dir, [&](Config &c) { c.Creation = static_cast<int16_t>(datofc(cofdat(today()) - age)); });
        EditSector(dir, s, [](SectorRecord &sec) { sec.PortID = -4; sec.Asteroids = 50; });
        ASSERT_EQ(RunMaint(dir).code, 0);
        SectorRecord sec = Sector(dir, s);
        EXPECT_EQ(sec.PortID, age % 14 == 0 ? 0 : -4);
        EXPECT_EQ(sec.Asteroids, age % 14 == 0 ? 0 : 50 - Cfg(dir).AsteroidDecay);
    }
}

TEST(MaintDecay, NavigationHazardFallsByTheDecayAndNeverBelowZero)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    EditCfg(dir, [](Config &c) { c.AsteroidDecay = 10; });
    const uint8_t before[] = {25, 10, 5}, after[] = {15, 0, 0};
    for (int k = 0; k < 3; ++k) EditSector(dir, quiet[k], [&](SectorRecord &s) { s.Asteroids = before[k]; });
    ASSERT_EQ(RunMaint(dir).code, 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Sector(dir, quiet[k]).Asteroids, after[k]) << int{before[k]};
}

TEST(MaintDecay, PortsForgetTheirLastRobber)
{
    std::string dir = MaintWorld();
    EditPort(dir, 2, [](PortRecord &p) { p.LastRobbedID = 5; });
    ASSERT_EQ(RunMaint(dir).code, 0);
    EXPECT_EQ(Port(dir, 2).LastRobbedID, 0);
}

} // namespace
