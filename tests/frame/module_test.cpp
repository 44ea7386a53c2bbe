// module_test.cpp - start-up with and without the flag files, the blurb file, the logon notice,
// injected messages, the players' limit and the hang-up of a player in the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/channel.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hostapi.h"
#include "tests/frame/frametest.h"

namespace {

// Checks the module's life around the game: start-up files, logon, messages from other users, the
// players' limit, hang-up and shutdown. The start-up tests prepare the directory before they build
// the harness, since the flag files and the blurb are looked at when the module starts. Later
// tests use the Frame fixture or their own harness, and set InGame or ChannelStatus directly to
// stand for players who aren't really there.
void Touch(const std::string &path) { std::ofstream(path) << "x\n"; }

TEST(StartUp, WithoutFlagFilesEveryFlagIsClearAndTheBlurbIsCreated)
{
    std::string dir = GameDir();
    zvh::Harness h({.channels = 2, .dir = dir});
    StartFrame(h);
    EXPECT_EQ(Aggressive, 0);
    EXPECT_EQ(GlobalTrace, 0);
    EXPECT_EQ(GlobalMarkers, 0);
    EXPECT_EQ(GodFile, 0);
    EXPECT_NE(ModuleState, 0);
    EXPECT_EQ(ModuleState, h.moduleState());
    // The 41 bytes are 38 characters, two returns and the closing NUL. The string is built with a
    // length because the NUL belongs to the file.
    EXPECT_EQ(Slurp(dir + "/QRNZVBLB.D8A"), std::string("\rBeware the crafty Ferrengi sleazebags!\r", 41));
    ASSERT_NE(pBlurb, nullptr);
    char first[64] = {};
    rewind(pBlurb);
    EXPECT_EQ(fread(first, 1, sizeof first, pBlurb), 41u);
    // Skips the leading return; the NUL read from the file ends the text.
    EXPECT_STREQ(first + 1, "Beware the crafty Ferrengi sleazebags!\r");
}

TEST(StartUp, EachFlagFileAndGodFileSetTheirFlag)
{
    std::string dir = GameDir();
    for (const char *f : {"QRNZVMEM.FLG", "QRNZVDEB.FLG", "QRNZVDMA.FLG", "GOD__X"})
        Touch(dir + "/" + f);
    zvh::Harness h({.channels = 2, .dir = dir});
    StartFrame(h);
    EXPECT_EQ(Aggressive, 1);
    EXPECT_EQ(GlobalTrace, 1);
    EXPECT_EQ(GlobalMarkers, 1);
    EXPECT_EQ(GodFile, 1);
}

TEST(StartUp, AnExistingBlurbIsKept)
{
    std::string dir = GameDir();
    // 15 bytes: 12 characters, two returns and the NUL, in the same form as the blurb that the
    // module creates.
    std::ofstream(dir + "/QRNZVBLB.D8A", std::ios::binary) << std::string("\rOur own news\r", 15);
    zvh::Harness h({.channels = 2, .dir = dir});
    StartFrame(h);
    EXPECT_EQ(Slurp(dir + "/QRNZVBLB.D8A"), std::string("\rOur own news\r", 15));
}

TEST(StartUpDeathTest, ABlurbThatCanNeitherBeOpenedNorCreatedStopsTheHost)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string dir = GameDir();
    // The link points into a directory that doesn't exist, so both opening and creating fail,
    // whatever rights the test runs with.
    ASSERT_EQ(symlink("/nonexistent-dir/QRNZVBLB.D8A", (dir + "/QRNZVBLB.D8A").c_str()), 0);
    // The harness is built inside the statement, so the host that stops is the one in the child
    // process.
    EXPECT_EXIT(
        {
            zvh::Harness h({.channels = 2, .dir = dir});
            h.start(_init__qrnzv);
        },
        testing::ExitedWithCode(zvh::kFatalExit), "ZV: CAN'T CREATE FILE: QRNZVBLB.D8A");
}

TEST(StartUp, TheModuleNameComesFromTheDescriptionFile)
{
    std::string dir = GameDir();
    zvh::Harness h({.channels = 2, .dir = dir});
    StartFrame(h);
    std::string name = GameModule.name;
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 24u);
}

class Frame : public testing::Test {
protected:
    zvh::Harness h{{.channels = 4, .dir = GameDir()}};
    void SetUp() override { StartFrame(h); }
};

TEST_F(Frame, ALogonWithThePlayKeyAndNoTraderGetsTheInvitation)
{
    std::string invitation = OptionFile.GetMsgBlk(36);
    int ch = h.logon("alice");
    EXPECT_NE(h.raw(ch).find(invitation), std::string::npos);
    EXPECT_EQ(ChannelStatus[ch].GameID, 0);
    EXPECT_FALSE(HSHasCoroutine(ch));
    h.createAccount("bob");
    // Without any keys bob lacks the play key, so the same logon must not show him the invitation.
    h.setKeys("bob", {});
    int b = h.logon("bob");
    EXPECT_EQ(h.raw(b).find(invitation), std::string::npos);
}

TEST_F(Frame, AMessageForAUserInTheFrontMenuGoesOutOnceUntilHeTypesALine)
{
    int b = EnterModule(h, "bob");
    h.clear(b);
    // Inject gives 1 when the message went out and 0 when it was held back. The first one sets
    // UFL_XMITTED, which blocks the second until a typed line clears it.
    EXPECT_EQ(h.inject(b, "first\r"), 1);
    EXPECT_EQ(h.raw(b), "first\r");
    EXPECT_NE(h.user(b)->flags & UFL_XMITTED, 0u);
    EXPECT_EQ(h.inject(b, "second\r"), 0);
    h.type(b, "echo x");
    EXPECT_EQ(h.user(b)->flags & UFL_XMITTED, 0u);
    h.clear(b);
    EXPECT_EQ(h.inject(b, "third\r"), 1);
    EXPECT_EQ(h.raw(b), "third\r");
}

TEST_F(Frame, WithNoLimitAnyNumberMayEnterTheGame)
{
    // Option 11 is 0 in the unedited message source, which means no limit, so these marked
    // channels must not keep alice out.
    for (int ch = 1; ch < nterms; ch++)
        InGame[ch] = 1;
    int a = EnterModule(h, "alice");
    h.type(a, "mue");
    h.keys(a, "NN");   // game entry: no daily log, no new trader
    std::string seen = h.take(a);
    EXPECT_EQ(seen.substr(0, 4), "mue\r");
    EXPECT_EQ(seen.substr(seen.size() - 5), "back\r") << seen;
}

TEST(Limit, AFullGameRefusesEntryWithItsText)
{
    // Sets the limit to 3. Five channels leave room for three players, alice and a spare.
    zvh::Harness h({.channels = 5, .dir = GameDir({{"option 11 number 0..255 = 0", "option 11 number 0..255 = 3"}})});
    StartFrame(h);
    int a = EnterModule(h, "alice");
    for (int ch = 0; ch < 4; ch++)
        InGame[ch] = ch != a && ch < 4;
    int playing = 0;
    for (int ch = 0; ch < nterms; ch++)
        playing += InGame[ch];
    ASSERT_EQ(playing, 3);
    h.clear(a);
    h.type(a, "mue");
    std::string full = OptionFile.GetMsgBlk(55);
    EXPECT_EQ(h.raw(a), "mue\r" + full + "back\r");
    // The refusal comes in line mode; the channel must not be left waiting for keys.
    EXPECT_EQ(h.settings(a).trigger, 0);
    // Frees one of the marked channels, wrapping round within the first four: 0 gives 1, 3 gives
    // 0. Two players remain, which is below the limit.
    InGame[(a + 1) % 4] = 0;
    h.clear(a);
    h.type(a, "mue");
    h.keys(a, "NN");   // game entry: no daily log, no new trader
    std::string seen = h.raw(a);
    EXPECT_EQ(seen.find(full), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.size() - 5), "back\r") << seen;
}

TEST_F(Frame, AHangUpOfAPlayerInTheGameRunsTheGamesHangUpWhereverTheHostSaysHeIs)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "play 1");
    ASSERT_EQ(InGame[ch], 1);
    // The host now has the user in another module, so the clean-up can't depend on the host's
    // state for the channel.
    h.enterOtherModule(ch);
    ASSERT_NE(h.state(ch), h.moduleState());
    h.hangup(ch);
    EXPECT_EQ(InGame[ch], 0);
    EXPECT_EQ(ChannelStatus[ch].GameID, 0);
    EXPECT_FALSE(HSHasCoroutine(ch));
}

TEST_F(Frame, AHangUpOutsideTheGameOnlyClearsTheChannel)
{
    int ch = h.logon("alice");
    // An entry left set without InGame: the hang-up must still clear both its fields.
    ChannelStatus[ch] = ChannelStatusEntry{5, StatusPageOnMessages};
    h.enterOtherModule(ch);
    h.hangup(ch);
    EXPECT_EQ(ChannelStatus[ch].GameID, 0);
    EXPECT_EQ(ChannelStatus[ch].Switches, 0);
}

TEST_F(Frame, ShutdownClosesTheBlurb)
{
    h.shutdown();
    EXPECT_EQ(pBlurb, nullptr);
}

}  // namespace
