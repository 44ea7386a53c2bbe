// stats_test.cpp - the statistics file QRNZVSTS.D8A and the trimming of the daily log.
#include <gtest/gtest.h>

#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

// The fixture world with two traders (one good), three planets of which one has a citadel, two
// ports whose profits count and one whose sector names another port.
TEST(MaintStats, TheStatisticsCountWhatIsInTheUniverse)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    PutTrader(dir, 1, "Good", quiet[0]);
    PutTrader(dir, 2, "Bad", quiet[1]);
    EditPlayer(dir, 2, [](PlayerRecord &p) { p.Alignment = -5; });
    EditShip(dir, 1, [](ShipRecord &s) { s.Fighters = 100; s.MinesArmid = 3; });
    EditShip(dir, 2, [](ShipRecord &s) { s.Fighters = 200; });
    PutPlanet(dir, 2, "Keep", quiet[2], 1);
    EditPlanet(dir, 2, [](PlanetRecord &p) { p.DefenseLvl = 2; p.Fighters = 50; });
    PutPlanet(dir, 3, "Plain", quiet[3], 1);
    // Sum what the world holds already, then read what the run wrote.
    std::string before = CopyOfWorld(dir);
    ASSERT_EQ(RunMaint(before).code, 0);
    std::string base = Plain(Slurp(before + "/QRNZVSTS.D8A"));

    EditPort(dir, 8, [&](PortRecord &p) { p.Location = quiet[4]; p.Profit = 2500.75; });
    EditSector(dir, quiet[4], [](SectorRecord &s) { s.PortID = 7; });   // names another port
    ASSERT_EQ(RunMaint(dir).code, 0);
    std::string stats = Plain(Slurp(dir + "/QRNZVSTS.D8A"));
    std::vector<std::string> lines = Lines(stats);
    ASSERT_GE(lines.size(), 6u) << stats;
    EXPECT_TRUE(Has(lines[1], "-=-=-=-  Current Stats for ")) << stats;
    EXPECT_TRUE(Has(stats, " planets exist in the universe, 33% have Citadels.\n")) << stats;
    EXPECT_FALSE(Has(stats, "Traders (")) << "no aliens, no traders line";
    EXPECT_TRUE(Has(stats, " Corporations are in business.\n")) << stats;
    EXPECT_TRUE(Has(stats, "Armid Mines are in use throughout the Universe.\n")) << stats;
    // The worth is that of the ports whose sectors name them: port 8 adds nothing.
    auto worthOf = [](const std::string &text) {
        size_t at = text.find("net worth of ");
        return at == std::string::npos ? std::string() : text.substr(at + 13, text.find('.', at + 13) - at - 13);
    };
    EXPECT_EQ(worthOf(stats), worthOf(base)) << stats;
}

TEST(MaintChopLog, TheDailyLogKeepsItsLastLimitMinusOneLinesOnceItReachesTheLimit)
{
    // How many lines one run adds to the daily log of this world.
    std::string probe = MaintWorld();
    ASSERT_EQ(RunMaint(probe).code, 0);
    const long added = static_cast<long>(Lines(Slurp(probe + "/QRNZVUSR.LOG")).size());

    for (long total : {99L, 100L, 130L}) {
        SCOPED_TRACE(total);
        std::string dir = MaintWorld();
        EditCfg(dir, [](Config &c) { c.DailyLogLimit = 100; });
        std::string log;
        for (long k = 1; k <= total - added; ++k) log += "old line " + std::to_string(k) + "\r\n";
        WriteBytes(dir + "/QRNZVUSR.LOG", log);
        ASSERT_EQ(RunMaint(dir).code, 0);
        std::vector<std::string> lines = Lines(Slurp(dir + "/QRNZVUSR.LOG"));
        long expect = total < 100 ? total : 99;
        EXPECT_EQ(static_cast<long>(lines.size()), expect);
        EXPECT_TRUE(Has(Plain(lines.back()), "The Ferrengi moved at ")) << "the newest lines stay";
        if (total >= 100) {
            EXPECT_EQ(lines.front(), "old line " + std::to_string(total - 98));
        }
        EXPECT_TRUE(Slurp(dir + "/TEMP.$$$").empty()) << "no work file is left";
    }
}

TEST(MaintChopLog, AStaleWorkFileIsReplacedAndTheLogKept)
{
    std::string dir = MaintWorld();
    WriteBytes(dir + "/QRNZVUSR.LOG", "kept line\r\n");
    WriteBytes(dir + "/TEMP.$$$", "half a copy\r\n");
    ASSERT_EQ(RunMaint(dir).code, 0);
    EXPECT_EQ(Lines(Slurp(dir + "/QRNZVUSR.LOG")).front(), "kept line");
    EXPECT_TRUE(Slurp(dir + "/TEMP.$$$").empty());
}

} // namespace
