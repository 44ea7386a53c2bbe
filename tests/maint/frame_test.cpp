// frame_test.cpp - the maintenance program's start and end: its banner and report headers, the
// start failures with their texts (and nothing touched), the refusal beside a running host, the
// trace DEBUG.LOG.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

// Runs the maintenance program as a child process over a throwaway world and judges it by what it
// leaves behind: exit status, console output, log text and the bytes of the data files. Each test
// takes its own world from MaintWorld, prepares or disturbs it, calls RunMaint and reads the files
// back, so the tests share no state. The start failures go through one parameterized body that
// gets its sabotage and expected text from a table. The refusal tests hold a file lock in the test
// process while the child tries to start.
TEST(MaintFrame, ARunPrintsItsBannerAndStepsAndReportsInBothLogs)
{
    std::string dir = MaintWorld();
    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Zorvane 3000 Version 2.02 (beta6) Daily Maintenance program\n")) << r.out;
    // Each text is looked for on its own, so this proves that a step was announced but not the
    // order of the steps.
    for (const char *step : {"Checking for cloak and limpet mine failures... ", "Looking for dead corporations... ",
                             "The Federation Starships patrol the space lanes...", "Checking for heavily armed players",
                             "The Ferrengi Assault Traders are on the move... ", "Advance Starport construction... ",
                             "The Feds check out shady Corporations... ", "Scanning for unstable planetary masses... ",
                             "NavHaz debris disperses... ", "Repossessing abandoned ships in FedSpace... ",
                             "Building game statistics... ", "All Done!\n"})
        EXPECT_TRUE(Has(r.out, step)) << step;
    // The colour sequences come out first, so that one in the middle of a phrase cannot break the
    // match.
    std::string game = Plain(Slurp(dir + "/QRNZV.LOG"));
    EXPECT_TRUE(Has(game, "Zorvane 3000 ver 2.02 (beta6)")) << game;
    EXPECT_TRUE(Has(game, "ZV Maintenance program ran")) << game;
    std::string daily = Plain(Slurp(dir + "/QRNZVUSR.LOG"));
    EXPECT_TRUE(Has(daily, "Daily Journal S.D. ")) << daily;
    EXPECT_TRUE(Has(daily, "The Ferrengi moved at ")) << daily;
    EXPECT_FALSE(Has(r.out + r.err, "Unkn plyr"));
    EXPECT_TRUE(Slurp(dir + "/ZVCRASH.TXT").empty());
}

// One way to spoil a fresh world and the text that must then appear somewhere in standard error.
// The name becomes the last part of the test's name, so it has to be unique and made of letters
// and digits.
struct StartFailure {
    const char *name;
    std::function<void(const std::string &)> spoil;
    const char *text;
};

class MaintStart : public testing::TestWithParam<StartFailure> {};

TEST_P(MaintStart, StopsWithItsTextAndTouchesNothing)
{
    std::string dir = MaintWorld();
    GetParam().spoil(dir);
    // Taken after the spoiling and before the run, so the later comparison measures the program's
    // writes and not the sabotage.
    std::string sectors = Slurp(dir + "/QRNZVSEC.D8A");
    MaintRun r = RunMaint(dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, GetParam().text)) << r.err;
    EXPECT_FALSE(Has(r.out, "All Done!"));
    EXPECT_EQ(Slurp(dir + "/QRNZVSEC.D8A"), sectors);
    EXPECT_TRUE(Slurp(dir + "/QRNZV.LOG").empty());
    EXPECT_TRUE(Slurp(dir + "/ZVCRASH.TXT").empty());
}

// A missing configuration and a five-byte one are separate cases because they give different
// texts: unable to open, and unable to read.
INSTANTIATE_TEST_SUITE_P(
    Failures, MaintStart,
    testing::Values(
        StartFailure{"NoConfiguration", [](const std::string &d) { std::remove((d + "/QRNZV.CFG").c_str()); },
                     "ZV: UNABLE TO OPEN QRNZV.CFG!"},
        StartFailure{"ShortConfiguration", [](const std::string &d) { WriteBytes(d + "/QRNZV.CFG", "short"); },
                     "ZV: UNABLE TO READ QRNZV.CFG!"},
        StartFailure{"TooFewSectors", [](const std::string &d) { EditCfg(d, [](Config &c) { c.Sectors = 30; }); },
                     "ZV: QRNZV.CFG: Sectors"},
        StartFailure{"NoOptionFile", [](const std::string &d) { std::remove((d + "/QRNZV.MCV").c_str()); }, "QRNZV.MCV"},
        StartFailure{"NoCorporationFile", [](const std::string &d) { std::remove((d + "/QRNZVCOR.DAT").c_str()); },
                     "DFA: CANNOT OPEN QRNZVCOR.DAT"},
        StartFailure{"NoSectorFile", [](const std::string &d) { std::remove((d + "/QRNZVSEC.D8A").c_str()); },
                     "UNABLE TO OPEN SECTOR DATA FILE!"}),
    [](const testing::TestParamInfo<StartFailure> &p) { return std::string(p.param.name); });

// zvhost holds zvhost.pid locked while it runs in the directory.
TEST(MaintFrame, RefusesWhileAHostRunsInTheDirectory)
{
    std::string dir = MaintWorld();
    int fd = open((dir + "/zvhost.pid").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open of the file, so the child's own open conflicts with it
    // although the test started the child. LOCK_NB makes a lock held elsewhere fail the test at
    // once instead of hanging it.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    std::string players = Slurp(dir + "/QRNZVPLY.DAT");
    MaintRun r = RunMaint(dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "ZV: THE HOST IS RUNNING IN THIS DIRECTORY; STOP IT BEFORE THE MAINTENANCE")) << r.err;
    EXPECT_TRUE(Slurp(dir + "/QRNZV.LOG").empty());
    EXPECT_EQ(Slurp(dir + "/QRNZVPLY.DAT"), players);
    // The child has exited by now, so closing this last descriptor drops the lock while the file
    // stays on disk for the second run.
    close(fd);

    // The pid file a host left behind when it stopped holds nothing back.
    r = RunMaint(dir);
    EXPECT_EQ(r.code, 0) << r.err;
}

// Another program with a data file open (the host's record store locks each file it opens).
TEST(MaintFrame, RefusesADataFileAnotherProgramHolds)
{
    std::string dir = MaintWorld();
    // Reading access is enough, since flock does not depend on the mode a file was opened with.
    int fd = open((dir + "/QRNZVSHP.DAT").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    MaintRun r = RunMaint(dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "QRNZVSHP.DAT IS IN USE BY ANOTHER PROGRAM")) << r.err;
    close(fd);
}

TEST(MaintFrame, TracesIntoDebugLogOnlyWithTheFlagFileAndAppends)
{
    std::string dir = MaintWorld();
    ASSERT_EQ(RunMaint(dir).code, 0);
    EXPECT_NE(access((dir + "/DEBUG.LOG").c_str(), F_OK), 0) << "no flag, no trace";

    // The flag file is written empty: its presence is what switches the trace on.
    WriteBytes(dir + "/QRNZVDEB.FLG", "");
    ASSERT_EQ(RunMaint(dir).code, 0);
    // Two flagged runs make appending visible: a marker written once a run must be counted 2,
    // where a log started afresh would show 1. The first run, without the flag, adds nothing to
    // the counts.
    ASSERT_EQ(RunMaint(dir).code, 0);
    std::string trace = Slurp(dir + "/DEBUG.LOG");
    EXPECT_EQ(CountOf(trace, "1122334455 -> pUserLog->Handle: "), 2) << trace;
    // The line breaks on both sides make this match a whole line, so the same word inside a longer
    // line is not counted.
    EXPECT_EQ(CountOf(trace, "\nCheckCloaksAndLimpets\n"), 2);
    EXPECT_EQ(CountOf(trace, "\nChopLog\n"), 2);
    EXPECT_EQ(CountOf(trace, "MOpen "), 4) << "opened at start and again after the trim, each run";
    EXPECT_EQ(CountOf(trace, "17 -> pUserLog->Handle: "), 2);
    EXPECT_EQ(CountOf(trace, "1003 -> pUserLog->Handle: -1"), 2) << "closed at shutdown";
}

} // namespace
