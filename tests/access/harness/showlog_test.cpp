// showlog_test.cpp - the daily-log viewer on a real channel of the in-process host.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/logs.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

// The module's entry for these tests: "show PATTERN" runs the viewer in character mode, as game
// entry and the ship's computer do, then prints "done".
void ViewerMenu()
{
    TextOut.Printf("menu\r");
    for (;;) {
        HSWaitLine();
        char line[INPSIZ];
        std::snprintf(line, sizeof line, "%s", input);
        if (std::strncmp(line, "show", 4) != 0) continue;
        HSBeginChar();
        ShowGameLog(line[4] ? line + 5 : "");
        HSEndChar();
        TextOut.Printf("done\r");
    }
}

class Viewer : public testing::Test {
protected:
    void SetUp() override
    {
        StartModule(h, ViewerMenu);
        ch = EnterModule(h, "alice");
    }

    zvh::Harness h{{.channels = 2, .dir = GameDir()}};
    int ch = -1;
};

TEST_F(Viewer, ShowsTheWholeLogOrFromTheFirstLineWithThePattern)
{
    UserLog("Kirk docks at 12/01/37");
    UserLog("Spock finds a planet on 12/02/37");
    UserLog("McCoy sells organics");
    h.type(ch, "show");
    EXPECT_EQ(h.take(ch), "show\rKirk docks at 12/01/37\rSpock finds a planet on 12/02/37\rMcCoy sells organics\rdone\r");
    h.type(ch, "show 12/02/37");
    EXPECT_EQ(h.take(ch), "show 12/02/37\rSpock finds a planet on 12/02/37\rMcCoy sells organics\rdone\r");
    h.type(ch, "show 12/09/37");
    EXPECT_EQ(h.take(ch), "show 12/09/37\rdone\r");
    // The line wrapping is off while it shows and back to the user's width afterwards.
    EXPECT_EQ(h.settings(ch).width, 80);
}

TEST_F(Viewer, ReadsOnFromItsOwnPlaceWhileOthersAppend)
{
    for (int i = 0; i < 20; i++) UserLog("entry %02d", i);
    h.setDrainRate(ch, 64);
    h.send(ch, "show\r");
    // The viewer has sent two groups of eight lines and waits for its next cycle.
    for (int n = 0; n < 1000 && h.raw(ch).find("entry 09") == std::string::npos; n++) h.cycle();
    UserLog("entry 20");   // the position moves to the end of the file
    h.run();
    std::string expect;
    for (int i = 0; i <= 20; i++) expect += "entry " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r";
    EXPECT_EQ(h.take(ch), "show\r" + expect + "done\r");
}

TEST_F(Viewer, EnterStopsTheListing)
{
    for (int i = 0; i < 40; i++) UserLog("entry %02d", i);
    h.setDrainRate(ch, 64);
    h.send(ch, "show\r");
    for (int n = 0; n < 1000 && h.raw(ch).find("entry 03") == std::string::npos; n++) h.cycle();
    h.send(ch, "\r");
    h.run();
    std::string shown = h.take(ch);
    EXPECT_NE(shown.find("Display aborted!\rdone\r"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("entry 39"), std::string::npos) << shown;
}

TEST_F(Viewer, NothingWithoutTheDailyLog)
{
    LogClose(pUserLog);
    pUserLog = nullptr;
    h.type(ch, "show");
    EXPECT_EQ(h.take(ch), "show\rdone\r");
}

} // namespace
