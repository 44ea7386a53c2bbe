// config_test.cpp - QRNZV.CFG read and rewritten, the start-up defaults, options, paths and the
// global-command filter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "host/htime.h"
#include "tests/access/world.h"

namespace {

// Checks how the configuration record is read, defaulted and rewritten, how options are loaded,
// how paths are built and which global commands pass. Tests that need files create a TestWorld and
// write their input first. Cfg, Options and OptionFile are shared by the tests, so each test sets
// the parts it relies on. Records are compared as raw bytes through ConfigBytes, which also covers
// reserved bytes.
std::string ConfigBytes(const Config &c) { return std::string(reinterpret_cast<const char *>(&c), sizeof c); }

TEST(ReadConfig, AMissingFileStopsWithTheOpenText)
{
    TestWorld world(false);
    // The call must end the process, so it runs in a child: the exit status and the text on the
    // error stream are checked there, and the test itself goes on.
    EXPECT_EXIT(ReadConfig(), testing::ExitedWithCode(kFatalStubStatus),
                "ZV: UNABLE TO OPEN QRNZV.CFG!  Please check your manual on creating the universe!");
}

TEST(ReadConfig, AShortFileStopsWithTheReadText)
{
    TestWorld world(false);
    // The file exists but is too short to fill the record, so the open succeeds and the failure
    // comes from the read, with its own text.
    WriteBytes("QRNZV.CFG", ConfigBytes(TestWorld::MakeConfig()).substr(0, 175));
    EXPECT_EXIT(ReadConfig(), testing::ExitedWithCode(kFatalStubStatus),
                "ZV: UNABLE TO READ QRNZV.CFG!  Please check your manual on creating the universe!");
}

TEST(ReadConfig, TheRecordIsReadWholeAndDaysToFillZeroBecomesFifteen)
{
    TestWorld world(false);
    Config c = TestWorld::MakeConfig();
    c.DaysToFill = 0;
    c.Spare[3] = 0x5A;   // reserved bytes come back as they were
    world.WriteConfigFile(c);
    ReadConfig();
    // ReadConfig makes this replacement by itself: ApplyConfigDefaults has not been called here.
    EXPECT_EQ(Cfg.DaysToFill, 15);
    EXPECT_EQ(Cfg.Sectors, TestWorld::Sectors);
    EXPECT_EQ(Cfg.Spare[3], 0x5A);
    EXPECT_STREQ(Cfg.UGPassword, "SECRETWORD");
}

// Covers two kinds of correction: a zero that stands for a default, and a value above its ceiling,
// such as a DeathDelay of 1500 cut to 1000 and a TMaxKills of 2000 cut to 254.
TEST(ConfigDefaults, ZerosTakeTheirDefaultsAndTheNextRewriteStoresThem)
{
    TestWorld world(false);
    Config c = TestWorld::MakeConfig();
    c.DaysToFill = 0;
    c.StarDockSector = 0;
    c.FerrHomeBase = 0;
    c.AliensMoveChance = 0;
    c.FerrengiMoveChance = 0;
    c.DeathDelay = 1500;
    c.TMaxKills = 2000;
    world.WriteConfigFile(c);
    ReadConfig();
    ApplyConfigDefaults();
    EXPECT_EQ(Cfg.DaysToFill, 15);
    EXPECT_EQ(Cfg.StarDockSector, 200);
    EXPECT_EQ(Cfg.FerrHomeBase, 85);
    EXPECT_EQ(Cfg.AliensMoveChance, 20);
    EXPECT_EQ(Cfg.FerrengiMoveChance, 0);   // no default: the configuration check refuses it
    EXPECT_EQ(Cfg.DeathDelay, 1000);
    EXPECT_EQ(Cfg.TMaxKills, 254);
    WriteConfig();
    // Read back from disk rather than from Cfg, to prove that the corrected values reached the
    // file.
    Config stored;
    std::memcpy(&stored, Slurp("QRNZV.CFG").data(), sizeof stored);
    EXPECT_EQ(ConfigBytes(stored), ConfigBytes(Cfg));
}

TEST(ConfigDefaults, SetValuesStayAsTheyAre)
{
    Cfg = TestWorld::MakeConfig();
    // Both fields sit exactly on their ceilings, so a comparison that cut the limit itself would
    // show up here.
    Cfg.DeathDelay = 1000;
    Cfg.TMaxKills = 254;
    Config before = Cfg;
    ApplyConfigDefaults();
    EXPECT_EQ(ConfigBytes(Cfg), ConfigBytes(before));
}

TEST(GameAge, DaysFromTheCreationDateToToday)
{
    Cfg = TestWorld::MakeConfig();
    Cfg.Creation = static_cast<int16_t>(today());
    EXPECT_EQ(ComputeGameAge(), 0);
    // The date is turned into a day count before subtracting and then back, because a packed date
    // cannot be reduced by 45 directly across months.
    Cfg.Creation = static_cast<int16_t>(datofc(cofdat(today()) - 45));
    EXPECT_EQ(ComputeGameAge(), 45);
    // A creation date three days ahead would give -3, and the age must come out as 0 instead.
    Cfg.Creation = static_cast<int16_t>(datofc(cofdat(today()) + 3));   // a clock set back
    EXPECT_EQ(ComputeGameAge(), 0);
}

TEST(WriteConfig, TheFileIsReplacedWholeAndNoTemporaryStays)
{
    TestWorld world(false);
    world.WriteConfigFile(TestWorld::MakeConfig());
    // An unusual mode is set so that the last check can tell whether the replacement took over the
    // old file's permissions or got fresh ones.
    chmod("QRNZV.CFG", 0640);
    ReadConfig();
    Cfg.TriCronJackpot = 1234.5f;
    WriteConfig();
    EXPECT_EQ(Slurp("QRNZV.CFG"), ConfigBytes(Cfg));
    struct stat st;
    // A failing stat is the expected result: the temporary name must be gone after the rewrite.
    EXPECT_NE(stat("QRNZV.CFG.tmp", &st), 0);
    ASSERT_EQ(stat("QRNZV.CFG", &st), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteConfig, AFailedRewriteStopsAndLeavesTheOldFileIntact)
{
    TestWorld world(false);
    Config old = TestWorld::MakeConfig();
    world.WriteConfigFile(old);
    ReadConfig();
    Cfg.TriCronHiscore = 99;
    // The temporary file cannot be made: a directory holds its name.
    ASSERT_EQ(mkdir("QRNZV.CFG.tmp", 0700), 0);
    // The child has its own memory but shares the directory, so the next line sees whatever the
    // failed rewrite did to the file.
    EXPECT_EXIT(WriteConfig(), testing::ExitedWithCode(kFatalStubStatus), "ZV: UNABLE TO OPEN QRNZV.CFG!");
    EXPECT_EQ(Slurp("QRNZV.CFG"), ConfigBytes(old));
}

TEST(Options, TheShippedOptionFileIsReadInFull)
{
    TestWorld world(false);
    world.WriteOptionFile(TestWorld::ShippedOptionSource());
    ASSERT_NE(OptionFile.Open("QRNZV.MCV"), 0u);
    Options = GameOptions{};
    // A marker value: it survives ReadOptions(false), which skips option 11, and becomes 0 once
    // ReadOptions(true) reads it.
    Options.MaxInGame = -1;
    ReadOptions(false);
    EXPECT_EQ(Options.MaxInGame, -1);   // option 11 is left out
    EXPECT_EQ(Options.ChargeRate, 60);
    EXPECT_STREQ(Options.PlayKey, "ZVPLAY");
    EXPECT_STREQ(Options.NoticeKey, "ZVPLAY");
    EXPECT_TRUE(Options.GameLogOn);
    EXPECT_STREQ(Options.DataDir, "");
    EXPECT_TRUE(Options.CountTurns);
    EXPECT_EQ(Options.RouteLevels, 10);
    EXPECT_EQ(Options.MoveDelay, MoveDelayNormal);
    EXPECT_TRUE(Options.AllGlobals);
    ReadOptions(true);
    EXPECT_EQ(Options.MaxInGame, 0);
    OptionFile.Close();
}

// Replaces the value of one option line of the shipped source.
std::string WithOption(std::string source, const std::string &head, const std::string &value)
{
    // The line feed in front ties the match to the start of a line, so the same words inside a
    // comment or text are not taken. An option on the very first line would not be found.
    size_t at = source.find("\n" + head);
    EXPECT_NE(at, std::string::npos) << head;
    size_t eq = source.find('=', at);
    size_t end = source.find('\n', eq);
    // Replaces what stands between the equals sign and the line end, and keeps both. The source
    // came by value, so the caller's text is unchanged until it assigns the result.
    return source.replace(eq + 1, end - eq - 1, " " + value);
}

TEST(Options, OnlyTheAllowedGlobalsPassWhenOptionFourteenIsNo)
{
    TestWorld world(false);
    std::string src = TestWorld::ShippedOptionSource();
    src = WithOption(src, "option 14 yesno", "NO");
    src = WithOption(src, "option 15 text", "\"/WHO\"");
    // Four backslashes here put two into the option source, and reading the option makes one of
    // them, as the expected path below shows.
    src = WithOption(src, "option 9 text", "\"GAMEDATA\\\\\"");
    src = WithOption(src, "option 13 token", "NONE");
    world.WriteOptionFile(src);
    ASSERT_NE(OptionFile.Open("QRNZV.MCV"), 0u);
    ReadOptions(true);
    EXPECT_EQ(Options.MoveDelay, MoveDelayNone);
    EXPECT_STREQ(MakePath("QRNZV.LOG"), "GAMEDATA\\QRNZV.LOG");
    // The entry is "/WHO", so this also shows that case is ignored.
    EXPECT_EQ(IsGlobalAllowedText("/who"), 1);
    EXPECT_EQ(IsGlobalAllowedText("/page sysop"), 0);
    OptionFile.Close();
}

TEST(Paths, AnEmptyDataDirectoryMeansTheWorkingDirectory)
{
    // Options outlives each test, so it is reset to clear a directory left by an earlier one.
    Options = GameOptions{};
    EXPECT_STREQ(MakePath("QRNZV.LOG"), "QRNZV.LOG");
    // MakePath joins the directory and the name as they are, so the directory has to bring its own
    // separator.
    char dir[] = "zvdata/";
    Options.DataDir = dir;
    EXPECT_STREQ(MakePath("QRNZVUSR.LOG"), "zvdata/QRNZVUSR.LOG");
}

// An entry is compared as a prefix of the line's first word: "/P" refuses "/page sysop". Blanks,
// tabs and "~" before the word are skipped, so "~ ~/p" is judged as "/p", and blanks before an
// entry do not count either. "/go" is refused under both settings, even when it is listed as
// allowed.
TEST(GlobalFilter, TheFirstWordDecidesIgnoringCaseAndBlanks)
{
    char refusedP[] = "/P", allowedWho[] = "/WHO", allowedGo[] = "/go", padded[] = "  /X";
    struct Case {
        bool allGlobals;
        const char *line;
        int allowed;
    };
    const Case cases[] = {
        // Option 14 yes, option 25 = "/P", option 26 = "  /X".
        {true, "/page sysop", 0},
        {true, "/PAGE sysop", 0},
        {true, "/who", 1},
        {true, "  /page sysop", 0},
        {true, "~/page sysop", 0},
        {true, "~ ~/p", 0},
        {true, "/x", 0},
        {true, "/go", 0},
        {true, "/GO TW", 0},
        {true, " /GO x", 0},
        {true, "~/go", 0},
        {true, "\t/Go", 0},
        {true, "", 1},
        // Option 14 no, option 15 = "/WHO", option 16 = "/go" (never passes all the same).
        {false, "/who", 1},
        {false, "  /WHO", 1},
        {false, "~/who", 1},
        {false, "/page sysop", 0},
        {false, "/go", 0},
        {false, "~/GO", 0},
        {false, "", 0},
    };
    // Both lists are filled for each case, so the result also shows that the list belonging to the
    // other setting is not consulted.
    for (const Case &c : cases) {
        Options = GameOptions{};
        Options.AllGlobals = c.allGlobals;
        Options.RefusedGlobals[0] = refusedP;
        Options.RefusedGlobals[1] = padded;
        Options.AllowedGlobals[0] = allowedWho;
        Options.AllowedGlobals[1] = allowedGo;
        EXPECT_EQ(IsGlobalAllowedText(c.line), c.allowed) << (c.allGlobals ? "14 yes: " : "14 no: ") << c.line;
    }
}

// An empty text is a prefix of every line. Taken as an entry, it would refuse "/who" in the first
// half and allow it in the second, so both halves are needed.
TEST(GlobalFilter, EmptyPrefixesAreNoEntries)
{
    char empty[] = "", blank[] = "   ";
    Options = GameOptions{};
    Options.AllGlobals = true;
    Options.RefusedGlobals[0] = empty;
    Options.RefusedGlobals[1] = blank;
    EXPECT_EQ(IsGlobalAllowedText("/who"), 1);
    Options.AllGlobals = false;
    Options.AllowedGlobals[0] = empty;
    Options.AllowedGlobals[1] = blank;
    EXPECT_EQ(IsGlobalAllowedText("/who"), 0);
}

} // namespace
