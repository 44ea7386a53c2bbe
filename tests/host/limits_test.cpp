// limits_test.cpp - what one caller may hold of the host: unsent output, and memory after a burst.
#include "host/server/harness.h"
#include "tests/host/testmod/testmod.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

struct Limits : ::testing::Test {
    zvh::Harness h;
    void SetUp() override { h.start(_init__qrnzv); }
    int inside(const char *name) {
        int ch = h.logon(name);
        h.type(ch, "Z");
        h.clear(ch);
        return ch;
    }
};

// A peer that takes one byte a cycle while the game writes four kilobytes a cycle.
TEST_F(Limits, ACallerWhoNeverReadsIsCutOffAtTheBoundWithTheGamesHangup) {
    int ch = inside("alice");
    int other = inside("bob");
    h.clearAlerts();
    h.setDrainRate(ch, 1);
    int lines = 0;
    while (h.connected(ch) && lines < 200) {
        h.send(ch, "O 4000\r");
        h.cycle();
        ++lines;
        ASSERT_LE(h.outputQueued(ch), 262144);
    }
    EXPECT_FALSE(h.connected(ch));
    EXPECT_TRUE(h.closedByHost(ch));
    EXPECT_GT(lines, 50); // not before the bound: 64 answers of 4 KB
    bool hungUp = false, audited = false;
    for (const std::string &a : h.alerts()) {
        hungUp = hungUp || has(a, "hangup " + std::to_string(ch));
        audited = audited || has(a, "output not read");
    }
    EXPECT_TRUE(hungUp);
    EXPECT_TRUE(audited);
    // The channel's memory is back, and the next caller on it starts small.
    EXPECT_LT(h.heldBytes(ch), 1024u);
    int again = h.logon("carol");
    EXPECT_EQ(again, ch);
    EXPECT_LT(h.heldBytes(again), 16384u);
    // The other caller was never held up.
    h.type(other, "T");
    EXPECT_TRUE(has(h.text(other), "TL="));
}

TEST_F(Limits, OutputBuffersGiveTheirMemoryBackAfterABurst) {
    int ch = inside("alice");
    h.setDrainRate(ch, 1000);
    for (int i = 0; i < 20; ++i) h.send(ch, "O 4000\r");
    for (int i = 0; i < 20; ++i) h.cycle();
    EXPECT_GT(h.heldBytes(ch), 32768u);
    h.run();
    EXPECT_EQ(h.outputQueued(ch), 0);
    EXPECT_LT(h.heldBytes(ch), 16384u);
}

} // namespace
