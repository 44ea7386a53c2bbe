// golden_test.cpp - one day and the next over a small fixture world with scripted draws: the
// records, the stored notices, the logs and the statistics after the first run; the second run
// changes only what a second day would.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

// Follows one small world through two runs of the scripted maintenance build, with values chosen
// so that each day's result can be worked out by hand. The first part places a trader, an idle
// trader, fighters, asteroids, an unfinished port and a planet; the first run must change them in
// known ways. The second run starts from the files the first one left, so its expected values
// build on the earlier ones and the order of the two halves matters. Counting the unused draws
// also pins how many random decisions a day takes.
TEST(MaintGolden, OneDayThenTheNext)
{
    std::string dir = MaintWorld();
    // Has to come before the edits below: it runs the maintenance over a copy of the world as it
    // stands, to learn which sectors are patrolled.
    std::vector<uint16_t> quiet = QuietSectors(dir);
    const uint16_t home = Cfg(dir).FerrHomeBase;
    const uint16_t today = GameDayToday();
    // The rates give round steps: 10 percent takes the home base from 1000 fighters to 1100 and
    // then 1210, and a decay of 5 takes 12 asteroids to 7 and then 2.
    EditCfg(dir, [](Config &c) { c.CloakFailPercent = 50; c.FerrRegenRate = 10; c.AsteroidDecay = 5; });
    PutTrader(dir, 1, "Arden", quiet[0]);
    EditShip(dir, 1, [](ShipRecord &s) { s.Cloaked = 1; s.CloakingDevice = 1; });
    PutTrader(dir, 2, "Idler", quiet[1]);
    EditPlayer(dir, 2, [&](PlayerRecord &p) { p.LastDayOn = static_cast<uint16_t>(today - 200); });
    EditSector(dir, home, [](SectorRecord &s) { s.Fighters = 1000; s.FightOwnerID = 65002; });
    EditSector(dir, 1, [](SectorRecord &s) { s.Fighters = 12; s.FightOwnerID = 1; });
    EditSector(dir, quiet[2], [](SectorRecord &s) { s.Asteroids = 12; });
    EditPort(dir, 8, [&](PortRecord &p) {
        std::snprintf(p.PortName, sizeof p.PortName, "Hammerfall");
        p.Location = quiet[3];
        p.Class = 8;
        // Two days to go, so the first run reports an advance (1 left) and the second the
        // completion (0 left).
        p.DaysTilComplete = 2;
    });
    PutPlanet(dir, 4, "Forge", quiet[3], 1);
    EditPlanet(dir, 4, [](PlanetRecord &p) { p.OreInv = p.OrgInv = p.EquInv = 100; });

    // Day one: Arden's cloak draws 10 (below 50: it fails); every later draw is 0.
    std::vector<int> draws = {10};
    std::vector<int> rest = Zeros(400);
    // 401 draws in all. The first run uses 41 of them and must report 360 left; more than enough
    // remain, so the generator's own numbers never come in.
    draws.insert(draws.end(), rest.begin(), rest.end());
    MaintRun one = RunMaintScripted(dir, draws);
    ASSERT_EQ(one.code, 0) << one.err;

    EXPECT_EQ(Ship(dir, 1).Cloaked, 0);
    EXPECT_EQ(Player(dir, 2).UserID[0], '\0');
    EXPECT_EQ(Sector(dir, home).Fighters, 1100);
    EXPECT_EQ(Sector(dir, 1).Fighters, 0);
    EXPECT_EQ(Sector(dir, quiet[2]).Asteroids, 7);
    EXPECT_EQ(Port(dir, 8).DaysTilComplete, 1);
    EXPECT_EQ(Planet(dir, 4).OreInv, 80);
    std::vector<std::string> arden = MessagesTo(dir, 1);
    ASSERT_EQ(arden.size(), 3u);
    // A search from the end limited to position 0 is a test for the beginning of the text; what
    // follows it is not compared.
    EXPECT_EQ(arden[0].rfind("Your Cloaking device failed on ", 0), 0u) << arden[0];
    EXPECT_EQ(arden[1], "We destroyed your 12 fighters in sector 1.");
    EXPECT_EQ(arden[2], "DO NOT deploy fighters on the major Space Lanes!");
    std::string game1 = Plain(Slurp(dir + "/QRNZV.LOG"));
    EXPECT_TRUE(Has(game1, "  - Idler deleted from game"));
    EXPECT_TRUE(Has(game1, "  - Port Hammerfall construction advanced."));
    std::string daily1 = Plain(Slurp(dir + "/QRNZVUSR.LOG"));
    EXPECT_EQ(CountOf(daily1, "Daily Journal S.D. "), 1);
    EXPECT_TRUE(Has(daily1, "Hammerfall construction advanced.\r\n"));
    std::string stats1 = Plain(Slurp(dir + "/QRNZVSTS.D8A"));
    EXPECT_TRUE(Has(stats1, " 2 planets exist in the universe, 0% have Citadels.\n")) << stats1;
    EXPECT_TRUE(Has(stats1, " 0 Corporations are in business.\n")) << stats1;
    EXPECT_EQ(one.err, "draws left: 360\n") << "one draw for the cloak and one for each of the 40 sectors";
    // Arden's record as the first run left it, kept for the byte comparison after the second.
    PlayerRecord ardenBefore = Player(dir, 1);

    // Day two: no cloak left to fail, nobody left to purge, nothing on the lanes.
    MaintRun two = RunMaintScripted(dir, Zeros(400));
    ASSERT_EQ(two.code, 0) << two.err;
    EXPECT_EQ(Sector(dir, home).Fighters, 1210);
    EXPECT_EQ(Sector(dir, quiet[2]).Asteroids, 2);
    EXPECT_EQ(Port(dir, 8).DaysTilComplete, 0);
    EXPECT_EQ(Planet(dir, 4).OreInv, 60);
    EXPECT_EQ(MessagesTo(dir, 1).size(), 3u) << "no notice twice";
    PlayerRecord ardenAfter = Player(dir, 1);
    EXPECT_EQ(std::memcmp(&ardenBefore, &ardenAfter, sizeof ardenAfter), 0);
    // The log grows at its end, so cutting off the first day's length leaves the second day's
    // text. Both texts have their colours removed, which keeps the lengths comparable.
    std::string game2 = Plain(Slurp(dir + "/QRNZV.LOG")).substr(game1.size());
    EXPECT_FALSE(Has(game2, "deleted from game"));
    EXPECT_TRUE(Has(game2, "  - Hammerfall completed construction."));
    std::string daily2 = Plain(Slurp(dir + "/QRNZVUSR.LOG"));
    EXPECT_EQ(CountOf(daily2, "Daily Journal S.D. "), 2);
    EXPECT_TRUE(Has(daily2, "Port Hammerfall opened for business today."));
    std::string stats2 = Plain(Slurp(dir + "/QRNZVSTS.D8A"));
    // An equal number of lines shows that the statistics were written anew and not added to the
    // old ones.
    EXPECT_EQ(Lines(stats2).size(), Lines(stats1).size());
    EXPECT_EQ(two.err, "draws left: 360\n");
}

} // namespace
