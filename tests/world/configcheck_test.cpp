// configcheck_test.cpp - the configuration limits that both programs check at start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/configcheck.h"

namespace {

// Starts from one configuration that CheckConfigLimits accepts and changes copies of it to probe
// the limits. The untouched copy, and a second one moved to edge values, must give nullptr. Each
// table entry then breaks a fresh copy, and the returned text must begin with the expected name.
// The last test breaks three settings at once and compares the list from ListConfigFaults with the
// single text from CheckConfigLimits.
Config SaneConfig() {
    Config c{};
    c.Sectors = 1000;
    c.MaxCourseLength = 45;
    c.Users = 200;
    c.Ships = 600;
    c.Ports = 500;
    c.Planets = 400;
    c.Nebulae = 20;
    c.FerrengiMoveChance = 20;
    c.MaxPlanetSect = 5;
    c.DaysToFill = 15;
    c.DailyLogLimit = 500;
    c.StarDockSector = 200;
    c.FerrHomeBase = 85;
    c.CIntrepidLocation = 3;
    c.CValiantLocation = 6;
    c.CLexingtonLocation = 9;
    c.PortZero[0] = 120;
    c.PortZero[1] = 340;
    std::strcpy(c.UGPassword, "MOONDOG");
    return c;
}

// The field is the start of the expected message, not always the member's name: PortZero[0] is
// reported as PortZeroLocation1.
struct Case {
    const char *field;
    std::function<void(Config &)> breakIt;
};

TEST(ConfigLimits, ASaneConfigPasses) {
    Config c = SaneConfig();
    EXPECT_EQ(CheckConfigLimits(c), nullptr);
    c.Sectors = 31;
    // With 31 sectors, the sane dock at 200 and ports at 120 and 340 would lie outside the world,
    // so they move down as well.
    c.StarDockSector = 20;
    c.FerrHomeBase = 31;
    c.PortZero[0] = 12;
    c.PortZero[1] = 2;
    // Course length, users and ships sit one below the values that the next test expects to be
    // refused: 54, 32767 and 10922.
    c.MaxCourseLength = 53;
    c.Users = 32766;
    c.Ships = 10921;
    c.Planets = 32766;
    c.CIntrepidLocation = 31;
    EXPECT_EQ(CheckConfigLimits(c), nullptr) << CheckConfigLimits(c);
}

TEST(ConfigLimits, EachBrokenFieldIsNamed) {
    const std::vector<Case> cases = {
        {"Sectors", [](Config &c) { c.Sectors = 30; }},
        {"Sectors", [](Config &c) { c.Sectors = 5001; }},
        {"MaxCourseLength", [](Config &c) { c.MaxCourseLength = 54; }},
        {"MaxCourseLength", [](Config &c) { c.MaxCourseLength = 0; }},
        {"Users", [](Config &c) { c.Users = 32767; }},
        {"Users", [](Config &c) { c.Users = 0; }},
        {"Ships", [](Config &c) { c.Ships = 10922; }},
        {"Planets", [](Config &c) { c.Planets = 40000; }},
        {"Ports", [](Config &c) { c.Ports = 0; }},
        {"Nebulae", [](Config &c) { c.Nebulae = 61; }},
        {"FerrengiMoveChance", [](Config &c) { c.FerrengiMoveChance = 0; }},
        {"MaxPlanetSect", [](Config &c) { c.MaxPlanetSect = 0; }},
        {"DaysToFill", [](Config &c) { c.DaysToFill = 0; }},
        {"DaysToFill", [](Config &c) { c.DaysToFill = -4; }},
        {"DailyLogLimit", [](Config &c) { c.DailyLogLimit = 1; }},
        {"StarDockSector", [](Config &c) { c.StarDockSector = 0; }},
        {"StarDockSector", [](Config &c) { c.StarDockSector = 10; }},
        {"StarDockSector", [](Config &c) { c.StarDockSector = 1001; }},
        {"FerrHomeBase", [](Config &c) { c.FerrHomeBase = 0; }},
        {"FerrHomeBase", [](Config &c) { c.FerrHomeBase = 5; }},
        {"FerrHomeBase", [](Config &c) { c.FerrHomeBase = 200; }},
        {"CIntrepidLocation", [](Config &c) { c.CIntrepidLocation = 0; }},
        {"CValiantLocation", [](Config &c) { c.CValiantLocation = 1001; }},
        {"CLexingtonLocation", [](Config &c) { c.CLexingtonLocation = 65535; }},
        {"PortZeroLocation1", [](Config &c) { c.PortZero[0] = 1; }},
        {"PortZeroLocation1", [](Config &c) { c.PortZero[0] = 200; }},
        {"PortZeroLocation2", [](Config &c) { c.PortZero[1] = 0; }},
        {"PortZeroLocation2", [](Config &c) { c.PortZero[1] = 120; }},
        {"UGPassword", [](Config &c) { c.UGPassword[0] = 0; }},
        {"UGPassword", [](Config &c) { std::memset(c.UGPassword, 'A', sizeof c.UGPassword); }},
    };
    for (const Case &k : cases) {
        // A fresh copy for each case keeps an earlier broken field from being reported in place of
        // this one.
        Config c = SaneConfig();
        k.breakIt(c);
        const char *text = CheckConfigLimits(c);
        // This must stop the test, since building a std::string from a null pointer below is
        // undefined.
        ASSERT_NE(text, nullptr) << k.field;
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // text begins with the name.
        EXPECT_EQ(std::string(text).rfind(k.field, 0), 0u) << k.field << ": " << text;
    }
}

TEST(ConfigLimits, EveryFaultIsListed) {
    Config c = SaneConfig();
    c.Sectors = 6000;
    c.FerrengiMoveChance = 0;
    c.UGPassword[0] = 0;
    std::vector<std::string> seen;
    // The lambda captures nothing, so it can act as a plain callback; the vector reaches it
    // through the context pointer.
    int n = ListConfigFaults(
        c, [](const char *t, void *ctx) { static_cast<std::vector<std::string> *>(ctx)->push_back(t); }, &seen);
    ASSERT_EQ(n, 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Sectors is 6000; it must be 31 to 5000");
    EXPECT_EQ(seen[1].rfind("FerrengiMoveChance", 0), 0u);
    EXPECT_EQ(seen[2].rfind("UGPassword", 0), 0u);
    // With several faults present, the single-text check gives the first one in the list.
    EXPECT_STREQ(CheckConfigLimits(c), "Sectors is 6000; it must be 31 to 5000");
}

}  // namespace
