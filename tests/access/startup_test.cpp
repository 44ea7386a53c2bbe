// startup_test.cpp - the shared start-up and shutdown on a small world, and their fatal stops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/startup.h"
#include "host/htime.h"
#include "host/huser.h"
#include "tests/access/world.h"
#include "tests/support/host.h"

namespace {

// Start-up runs on real files in a scratch directory: a full start and shutdown, the maintenance
// program's start, and six starts that must stop with a fatal text. The world comes first because
// it makes its directory the working directory; then its files are rewritten or spoilt where a
// test needs it. The two starts that succeed set up their channels before InitCommon.
TEST(InitCommon, OpensTheWorldAndSetsUpEveryChannel)
{
    TestWorld world;
    Config c = TestWorld::MakeConfig();
    // A game created twelve days ago must come out with a GameAge of 12, whatever day the test
    // runs.
    c.Creation = static_cast<int16_t>(datofc(cofdat(today()) - 12));
    c.DaysToFill = 0;
    world.WriteConfigFile(c);
    TestChannels channels(3, TestChannels::OutOfTheGame);
    InitCommon(0);

    EXPECT_EQ(Cfg.GameAge, 12);
    // The file holds 0 for this field, so 15 is what start-up puts in its place.
    EXPECT_EQ(Cfg.DaysToFill, 15);
    EXPECT_EQ(Options.ChargeRate, 60);
    EXPECT_NE(OptionFile.Handle, 0u);
    for (int ch = 0; ch < 3; ++ch) {
        ASSERT_NE(pUsers[ch], nullptr);
        EXPECT_EQ(pUsers[ch]->Player.GameID, 0);
        EXPECT_EQ(InGame[ch], 0);
        EXPECT_EQ(HailSlot[ch], -1);
        EXPECT_EQ(HailCountdown[ch], 0);
        EXPECT_EQ(AtPrompt[ch], 0);
        EXPECT_EQ(PortLock[ch], 0);
        EXPECT_EQ(ContextActive[ch], 0);
        EXPECT_EQ(CommandTrack[ch].Last, 0);
        EXPECT_EQ(SCRATCH[ch].CourseHops, 0);
        EXPECT_EQ(ChannelStatus[ch].GameID, 0);
    }
    EXPECT_NE(pUserLog, nullptr);
    // Records and sectors are at hand.
    EXPECT_STREQ(GetShip(4).ShipName, "Ship 4");
    EXPECT_EQ(GetSector(TestWorld::Sectors).Number, TestWorld::Sectors);
    EXPECT_STREQ(OwnerName(5), "Trader 5");
    UserLog("started");

    ShutdownCommon();
    EXPECT_EQ(OptionFile.Handle, 0u);
    EXPECT_EQ(SectorFile, nullptr);
    EXPECT_EQ(pUserLog, nullptr);
    // UserLog was passed no line end, so the CR LF is added on the way to the file.
    EXPECT_EQ(Slurp("QRNZVUSR.LOG"), "started\r\n");
    // The files are free again for the next program.
    PlayerFile.Open("QRNZVPLY.DAT", PlayerRecLen);
    PlayerFile.Close();
}

TEST(InitCommon, TheMaintenanceProgramLeavesOptionElevenOut)
{
    TestWorld world;
    TestChannels channel(1, TestChannels::OutOfTheGame);   // the maintenance program's one channel
    Options = GameOptions{};
    // A value set beforehand and still there afterwards shows that InitCommon(1) did not write
    // this option.
    Options.MaxInGame = 7;
    InitCommon(1);
    EXPECT_EQ(Options.MaxInGame, 7);
    EXPECT_EQ(Options.RouteLevels, 10);
    // One channel, with a zero-filled block: no live copy is ever found.
    EXPECT_EQ(nterms, 1);
    // The channel's block holds GameID 0, which is not trader 1, so LoadPlayer has to take the
    // record from QRNZVPLY.DAT.
    EXPECT_EQ(LivePlayer(1), nullptr);
    PlayerRecord p;
    LoadPlayer(1, &p);
    EXPECT_STREQ(p.UserID, "User1");
}

TEST(InitCommon, TheStartStopsOnAWorldItCannotUse)
{
    struct Case {
        const char *name;
        void (*spoil)(TestWorld &);
        const char *text;
    };
    const Case cases[] = {
        {"no sector file", [](TestWorld &) { unlink("QRNZVSEC.D8A"); }, "UNABLE TO OPEN SECTOR DATA FILE!"},
        {"no configuration", [](TestWorld &) { unlink("QRNZV.CFG"); },
         "ZV: UNABLE TO OPEN QRNZV.CFG!  Please check your manual"},
        {"a daily log that cannot be opened", [](TestWorld &) { mkdir("QRNZVUSR.LOG", 0700); },
         "ZV: COULD NOT OPEN QRNZVUSR.LOG"},
        {"a StarDock beyond the last sector",
         [](TestWorld &w) {
             Config c = TestWorld::MakeConfig();
             c.StarDockSector = 0;   // 200 in a world of 40 sectors
             w.WriteConfigFile(c);
         },
         "ZV: QRNZV.CFG: StarDockSector is 200; it must be 11 to 40"},
        {"no Ferrengi movement",
         [](TestWorld &w) {
             // A StarDockSector of 0 is replaced by 200, but a 0 here is kept and refused.
             Config c = TestWorld::MakeConfig();
             c.FerrengiMoveChance = 0;
             w.WriteConfigFile(c);
         },
         "ZV: QRNZV.CFG: FerrengiMoveChance is 0"},
        {"a missing data file", [](TestWorld &) { unlink("QRNZVFER.DAT"); }, "QRNZVFER.DAT"},
    };
    for (const Case &c : cases) {
        // EXPECT_EXIT runs InitCommon in a child process, so a stop leaves this one's globals
        // alone, and a new world each round keeps one case's damage from the next.
        TestWorld world;
        c.spoil(world);
        EXPECT_EXIT(InitCommon(0), testing::ExitedWithCode(kFatalStubStatus), c.text) << c.name;
    }
}

} // namespace
