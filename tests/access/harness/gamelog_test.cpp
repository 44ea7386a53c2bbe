// gamelog_test.cpp - the game log's time stamp from the host's clock, and the sysop key.
#include <gtest/gtest.h>

#include "engine/config.h"
#include "engine/logs.h"
#include "engine/online/module.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

TEST(GameLogClock, AnEventIsStampedWithTheHostsTime)
{
    zvh::Harness h({.channels = 1, .dir = GameDir(), .hour = 13, .minute = 5, .second = 8});
    h.start(_init__qrnzv);
    ASSERT_TRUE(Options.GameLogOn);   // option 8 of the shipped option file
    GameLog("%s hit a mine in sector %d", "Sulu", 77);
    h.advance(3);
    GameLog("second event");
    EXPECT_EQ(Slurp("QRNZV.LOG"), "13:05:08 Sulu hit a mine in sector 77\n13:05:10 second event\n");
}

TEST(SysopKey, OnlyTheHolderOfTheKeyOfOptionThreeIsTheSysop)
{
    zvh::Harness h({.channels = 2, .dir = GameDir()});
    StartModule(h);
    int sysop = h.logon("sysop", {.keys = {"SYSOP"}});
    int user = h.logon("alice");
    curusr(sysop);
    EXPECT_EQ(HasSysopKey(), 1);
    curusr(user);
    EXPECT_EQ(HasSysopKey(), 0);
    curusr(-1);
}

} // namespace
