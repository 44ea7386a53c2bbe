// definitions_test.cpp - the sysop's custom definition files in the maintenance program: a
// custom ship table names the ships in the day's notices as the game does, and a damaged file is
// refused on the console, left as it is, and the built-in table used.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

constexpr size_t ShipRow = 148, ShipNameAt = 0, ShipNameSize = 80, CombatOddsAt = 108;

// The shipped ship table of the world (the built-in one) with type `type` renamed.
std::string ShipsWithName(const std::string &dir, int type, const std::string &name)
{
    std::string ships = Slurp(dir + "/SDEFS.DEF");
    EXPECT_EQ(ships.size(), 20 * ShipRow);
    char *field = ships.data() + type * ShipRow + ShipNameAt;
    std::memset(field, 0, ShipNameSize);
    std::memcpy(field, name.data(), name.size());
    return ships;
}

// Type 1's name in the world's shipped table, colours taken out.
std::string BuiltinName(const std::string &dir, int type)
{
    std::string ships = Slurp(dir + "/SDEFS.DEF");
    const char *field = ships.data() + type * ShipRow + ShipNameAt;
    return Plain(std::string(field, strnlen(field, ShipNameSize)));
}

TEST(MaintDefinitions, ARepossessionNamesTheShipByTheSysopsCustomTable)
{
    std::string dir = MaintWorld();
    WriteBytes(dir + "/SDEFS.ZVP", ShipsWithName(dir, 1, "\x1b[1;36mOre Barge Mk II"));
    uint16_t dock = Cfg(dir).StarDockSector;
    PutTrader(dir, 2, "Owner", QuietSectors(dir)[0]);
    PutShip(dir, 10, 2, dock);   // type 1, left unflown at the StarDock
    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> notes = MessagesTo(dir, 2);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0], "We repossessed your unmanned Ore Barge Mk II that was in sector " + std::to_string(dock) + ".");
    EXPECT_FALSE(Has(r.out, "REFUSED")) << r.out;
}

// Two planets where one may be collide on the draw 8; the trader landed on one loses his ship,
// named as the custom table names it.
TEST(MaintDefinitions, ACollisionNamesTheLostShipByTheSysopsCustomTable)
{
    std::string dir = MaintWorld();
    WriteBytes(dir + "/SDEFS.ZVP", ShipsWithName(dir, 1, "Ore Barge Mk II"));
    uint16_t s = QuietSectors(dir)[0];
    EditCfg(dir, [](Config &c) { c.MaxPlanetSect = 1; });
    PutPlanet(dir, 2, "Castor", s, 0);
    PutPlanet(dir, 3, "Pollux", s, 0);
    PutTrader(dir, 1, "Lander", s);
    EditPlayer(dir, 1, [](PlayerRecord &p) { p.PlanetID = 2; });
    std::vector<int> draws(static_cast<size_t>(s - 1), 99);
    for (int d : {8, 0, 0, 1}) draws.push_back(d);
    for (int k = 0; k < 300; ++k) draws.push_back(99);
    MaintRun r = RunMaintScripted(dir, draws);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(Planet(dir, 2).Location, 0);
    std::vector<std::string> notes = MessagesTo(dir, 1);
    bool named = false;
    for (const std::string &n : notes) named = named || n == "The collision destroyed your Ore Barge Mk II!!!";
    EXPECT_TRUE(named) << testing::PrintToString(notes);
}

struct BadFile {
    const char *name;
    std::function<std::string(const std::string &dir)> bytes;
    const char *why;
};
void PrintTo(const BadFile &b, std::ostream *os) { *os << b.name; }

class MaintBadDefinitions : public testing::TestWithParam<BadFile> {};

TEST_P(MaintBadDefinitions, AreRefusedOnTheConsoleKeptAsTheyAreAndTheBuiltInTableUsed)
{
    std::string dir = MaintWorld();
    std::string bytes = GetParam().bytes(dir);
    WriteBytes(dir + "/SDEFS.ZVP", bytes);
    uint16_t dock = Cfg(dir).StarDockSector;
    PutTrader(dir, 2, "Owner", QuietSectors(dir)[0]);
    PutShip(dir, 10, 2, dock);
    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "ZV: REFUSED SDEFS.ZVP: ")) << r.out;
    EXPECT_TRUE(Has(r.out, GetParam().why)) << r.out;
    EXPECT_TRUE(Has(r.out, "; the built-in table stays.\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "All Done!")) << r.out;
    EXPECT_EQ(Slurp(dir + "/SDEFS.ZVP"), bytes) << "the sysop's file is left as it was";
    std::vector<std::string> notes = MessagesTo(dir, 2);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0], "We repossessed your unmanned " + BuiltinName(dir, 1) + " that was in sector " +
                            std::to_string(dock) + ".");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MaintBadDefinitions,
    testing::Values(
        BadFile{"Short", [](const std::string &dir) { return ShipsWithName(dir, 1, "Short Barge").substr(0, 1000); },
                "holds 1000 bytes, not 2960"},
        BadFile{"Long", [](const std::string &dir) { return ShipsWithName(dir, 1, "Long Barge") + "extra"; },
                "holds 2961 or more bytes, not 2960"},
        BadFile{"Empty", [](const std::string &) { return std::string(); }, "holds 0 bytes, not 2960"},
        BadFile{"OutOfRange",
                [](const std::string &dir) {
                    std::string ships = ShipsWithName(dir, 1, "Odd Barge");
                    ships[2 * ShipRow + CombatOddsAt] = 0;   // odds 0: a divisor in combat
                    return ships;
                },
                "row 2: CombatOdds is 0, outside 1..255"}),
    [](const testing::TestParamInfo<BadFile> &p) { return std::string(p.param.name); });

} // namespace
