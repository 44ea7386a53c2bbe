// channels_test.cpp - prompts and course plotting on real channels of the in-process host: a line
// read interrupted by another player's text, and two channels asking for courses at once.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "engine/config.h"
#include "engine/prompts.h"
#include "engine/route.h"
#include "host/hostapi.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

std::vector<std::string> Events;  // what the channels did, in the order they did it

[[gnu::format(printf, 1, 2)]] void Note(const char *fmt, ...) {
    char text[80];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Events.push_back(text);
}

// Plays as player `player` (the channel number + 1) for one command.
void EnterAs() {
    InGame[usrnum] = 1;
    pUsers[usrnum]->Player.GameID = static_cast<uint16_t>(usrnum + 1);
    HSBeginChar();
}

void Leave() {
    InGame[usrnum] = 0;
    HSEndChar();
}

// The menu the tests drive, a line a command:
//   line N        a line of at most N-1 characters at an interruptible prompt: "[result|text]"
//   number        InputLong at an interruptible prompt: "[ok value]"
//   plot A B      CalcRoute from A to B, verbose: "course:" and the hops
void Menu() {
    TextOut.Printf("menu\r");
    for (;;) {
        HSWaitLine();
        char line[INPSIZ];
        std::snprintf(line, sizeof line, "%s", input);
        int a = 0, b = 0;
        if (std::sscanf(line, "line %d", &a) == 1) {
            EnterAs();
            char buf[128];
            SetAtPrompt(1);
            int r = InputLine(buf, a, 0);
            TextOut.Printf("[%d|%s]", r, buf);
            Leave();
        } else if (std::strcmp(line, "number") == 0) {
            EnterAs();
            int32_t v = -1;
            SetAtPrompt(1);
            int ok = InputLong(&v);
            TextOut.Printf("[%d %d]", ok, v);
            Leave();
        } else if (std::sscanf(line, "plot %d %d", &a, &b) == 2) {
            EnterAs();
            Note("%d asks, lock %d", usrnum, NavLock);
            int hops = CalcRoute(static_cast<uint16_t>(a), static_cast<uint16_t>(b), 1, nullptr);
            Note("%d done, %d hops", usrnum, hops);
            TextOut.Printf("course:");
            for (int k = 1; k <= SCRATCH[usrnum].CourseHops; ++k) TextOut.Printf(" %d", SCRATCH[usrnum].Course[k]);
            TextOut.Printf("\r");
            Leave();
        }
    }
}

class Channels : public testing::Test {
protected:
    zvh::Harness h{{.channels = 4, .dir = GameDir()}};
    void SetUp() override {
        StartModule(h, Menu);
        Events.clear();
        Cfg.Sectors = 100;
        Cfg.MaxCourseLength = 60;
        std::memset(SectorMap, 0, sizeof SectorMap);
        for (uint16_t s = 1; s <= 100; ++s) {  // a chain 1 - 2 - ... - 100
            SectorRecord rec{};
            rec.Number = s;
            int k = 0;
            if (s > 1) rec.Warp[k++] = static_cast<uint16_t>(s - 1);
            if (s < 100) rec.Warp[k++] = static_cast<uint16_t>(s + 1);
            SetSectorWarps(rec);
        }
    }
    int Enter(const std::string &userid) { return EnterModule(h, userid); }
    // Timer code hands a text to a player.
    static void Deliver(uint16_t player, const std::string &text) {
        clrprf();
        AppendOutput(text.c_str());
        DeliverToPlayer(player);
    }
};

TEST_F(Channels, ALineReadInterruptedByAnotherPlayersTextEndsEmpty) {
    int a = Enter("alice");
    h.type(a, "line 20");
    h.clear(a);
    h.keys(a, "ab");
    EXPECT_EQ(h.take(a), "ab");
    // Once a key was typed the prompt waits on: the text is queued and the line goes on.
    Deliver(static_cast<uint16_t>(a + 1), "queued\r");
    h.run();
    EXPECT_EQ(h.take(a), "");
    h.keys(a, "c\r");
    EXPECT_EQ(h.take(a), "c\r[0|abc]");
    // At a fresh prompt the text shows at once and the read ends with an empty line.
    h.type(a, "line 20");
    EXPECT_EQ(h.take(a), "line 20\rqueued\r");  // the queued text shows at the prompt
    Deliver(static_cast<uint16_t>(a + 1), "hailed\r");
    h.run();
    EXPECT_EQ(h.take(a), "hailed\r[235|]");
}

TEST_F(Channels, ANumberPromptInterruptedReadsAsNoNumber) {
    int a = Enter("alice");
    h.type(a, "number");
    h.clear(a);
    Deliver(static_cast<uint16_t>(a + 1), "ping\r");
    h.run();
    EXPECT_EQ(h.take(a), "ping\r[0 0]");
    h.type(a, "number");
    h.clear(a);
    h.keys(a, "99999999999\r");
    EXPECT_EQ(h.take(a), "99999999999\r[1 2147483647]");
}

TEST_F(Channels, ASecondCourseWaitsForTheSearchInProgress) {
    RouteLevelsPerYield = 1;
    int a = Enter("alice");
    int b = Enter("bob");
    h.clear(a);
    h.clear(b);
    h.send(a, "plot 1 50\r");
    h.send(b, "plot 100 52\r");
    // A search that yields prints nothing meanwhile: the host's cycles go on until both are done.
    for (int i = 0; i < 1000 && Events.size() < 4; ++i) h.cycle();
    h.run();
    std::string ta = h.take(a), tb = h.take(b);
    EXPECT_NE(ta.find("course: 2 3 4"), std::string::npos) << ta;
    EXPECT_NE(ta.find(" 49 50\r"), std::string::npos) << ta;
    EXPECT_NE(tb.find("course: 99 98 97"), std::string::npos) << tb;
    EXPECT_NE(tb.find(" 53 52\r"), std::string::npos) << tb;
    ASSERT_EQ(Events.size(), 4u);
    EXPECT_EQ(Events[0], std::to_string(a) + " asks, lock 5000");
    EXPECT_EQ(Events[1], std::to_string(b) + " asks, lock " + std::to_string(a));  // a's search is parked
    EXPECT_EQ(Events[2], std::to_string(a) + " done, 49 hops");
    EXPECT_EQ(Events[3], std::to_string(b) + " done, 48 hops");
    // b waited at the lock: its texts were told before, the transmission only after a was done.
    EXPECT_LT(tb.find("Sector transit information being downloaded."), tb.find("Transmission complete"));
    EXPECT_EQ(NavLock, NoChannel);
    EXPECT_EQ(SCRATCH[a].CourseHops, 49);
    EXPECT_EQ(SCRATCH[a].Course[49], 50);
}

// A course asked for while another channel holds the search tables waits parked: it costs no
// calls however long the lock is held, and goes on as soon as the holder frees it.
TEST_F(Channels, ACourseWaitingForTheLockCostsNothingUntilItIsFreed) {
    int a = Enter("alice");
    int b = Enter("bob");
    NavLock = static_cast<uint16_t>(a);
    h.send(b, "plot 100 52\r");
    h.run();
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_TRUE(h.parked(b));
    uint64_t calls = h.statusCalls();
    h.advance(30);
    h.run();
    EXPECT_EQ(h.statusCalls(), calls);
    EXPECT_EQ(Events.size(), 1u);
    ReleaseNavLock(a);
    EXPECT_FALSE(h.parked(b));
    for (int i = 0; i < 1000 && Events.size() < 2; ++i) h.cycle();  // the search yields as it goes
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[1], std::to_string(b) + " done, 48 hops");
    EXPECT_EQ(NavLock, NoChannel);
}

// The holder hangs up in the middle of its search: the waiting course goes on.
TEST_F(Channels, ACourseWaitingForTheLockGoesOnWhenTheHolderHangsUp) {
    RouteLevelsPerYield = 1;
    int a = Enter("alice");
    int b = Enter("bob");
    h.send(a, "plot 1 50\r");
    h.cycle();
    h.send(b, "plot 100 52\r");
    for (int i = 0; i < 5; ++i) h.cycle();
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[1], std::to_string(b) + " asks, lock " + std::to_string(a));
    EXPECT_TRUE(h.parked(b));
    h.hangup(a);
    for (int i = 0; i < 1000 && Events.size() < 3; ++i) h.cycle();
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[2], std::to_string(b) + " done, 48 hops");
    EXPECT_EQ(NavLock, NoChannel);
}

}  // namespace
