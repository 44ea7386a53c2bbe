// blocks_test.cpp - the binding of the channels' game blocks and the debug library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/channel.h"
#include "engine/debughooks.h"
#include "engine/startup.h"
#include "host/huser.h"
#include "tests/access/world.h"
#include "tests/support/host.h"

namespace {

TEST(UserBlocks, EachChannelIsBoundToItsHostArea)
{
    TestWorld world;
    TestChannels channels(4, TestChannels::OutOfTheGame);
    InitCommon(0);
    SetupUserPointers();
    // Outside aggressive mode a channel's game block is the host's own area, not a copy of it. A
    // fresh area reads as zero, so no channel starts with a player number.
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(reinterpret_cast<char *>(pUsers[ch]), vdaoff(ch)) << ch;
        EXPECT_EQ(pUsers[ch]->Player.GameID, 0);
    }
    // The area is declared whole, tail padding included.
    channels.ReuseArea(3);
    EXPECT_EQ(reinterpret_cast<unsigned char *>(pUsers[3])[sizeof(UserGameBlock) - 1], 0xEE);
}

TEST(UserBlocks, AggressiveModeGivesEveryChannelABlockOfItsOwn)
{
    TestWorld world;
    TestChannels channels(2, TestChannels::OutOfTheGame);
    // The mode is set before the set-up calls, because they decide where each block lives.
    Aggressive = 1;
    InitCommon(0);
    SetupUserPointers();
    pUsers[1]->Player.GameID = 9;
    // The host's area is overwritten after 9 was stored in the block. The number is still there,
    // so the block does not lie in that area.
    channels.ReuseArea(1);
    EXPECT_NE(reinterpret_cast<char *>(pUsers[1]), vdaoff(1));
    EXPECT_EQ(pUsers[1]->Player.GameID, 9);
    EXPECT_EQ(pUsers[0]->Ship.ShipID, 0);
}

// The probe library records each call of its three exports in HOOKS.TXT.
void InstallProbe(const std::string &dir)
{
    // The copy gets the file name under which the hooks look for the library.
    std::filesystem::copy_file(ZV_DEBUG_PROBE, dir + "/QRNDEBUG.so");
}

TEST(DebugHooks, WithoutTheLibraryNoHookDoesAnything)
{
    TestWorld world(false);
    DebugLog("first %d", 1);
    DebugSetOutput(1);
    DebugLog("second");
    DebugForceReset();
    struct stat st;
    EXPECT_NE(stat("HOOKS.TXT", &st), 0);
}

TEST(DebugHooks, TheLibraryOfTheWorkingDirectoryIsBoundByTheFirstCall)
{
    TestWorld world(false);
    // The library has to be in place before the first hook call, since that call does the binding.
    InstallProbe(world.dir());
    DebugLog("dropped %d", 1);    // binds; its arguments are dropped
    DebugLog("- step %d", 2);
    DebugSetOutput(1);
    DebugForceReset();
    EXPECT_EQ(Slurp("HOOKS.TXT"), "log - step 2\nset 1\nreset\n");
}

TEST(DebugHooks, ALibraryElsewhereIsNotLoaded)
{
    TestWorld world(false);
    ASSERT_EQ(mkdir("lib", 0700), 0);
    InstallProbe(world.Path("lib"));
    ASSERT_EQ(setenv("LD_LIBRARY_PATH", world.Path("lib").c_str(), 1), 0);
    DebugSetOutput(1);
    DebugLog("nothing");
    struct stat st;
    // The probe opens HOOKS.TXT relative to the working directory, so a loaded library would leave
    // its trace there. The library's own directory is checked as well.
    EXPECT_NE(stat("HOOKS.TXT", &st), 0);
    EXPECT_NE(stat("lib/HOOKS.TXT", &st), 0);
}

} // namespace
