// textindex_test.cpp - the display-text index: built at start-up, rebuilt when a file changes,
// the positions of each file, and the manual's section offsets.
#include <utime.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/textindex.h"
#include "tests/session/sessiontest.h"

namespace {

using TextIndex = GameTest;

// The text of an indexed file as QRNZVDAT.IDX holds it.
std::string IndexedText(const std::string &index, const char *name) {
    int32_t start = 0, end = 0;
    FindTextFile(name, &start, &end);
    if (end < start || static_cast<size_t>(end) > index.size()) return "<bad positions>";
    return index.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void SetModified(const std::string &path, time_t when) {
    struct utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

TEST_F(TextIndex, StartUpJoinsEveryFileAndNotesTheMissingOnes) {
    WriteFile("SHIP1.ANS", "ship one\n");
    WriteFile("SHIP2.ANS", "ship two, no newline");
    std::remove(Path("QRNZVSTS.D8A").c_str());
    Start();
    std::string index = ReadFile(TextIndexName);
    EXPECT_EQ(ReadFile(TextPositionsName).size(), 672u);
    EXPECT_EQ(IndexedText(index, "ZVHELLO.MSG"), "Zorvane 3000 plain intro\n\xEC\n");
    EXPECT_EQ(IndexedText(index, "zvhello.msg"), "Zorvane 3000 plain intro\n\xEC\n");   // any case
    EXPECT_EQ(IndexedText(index, "SHIP2.ANS"), "ship two, no newline\xEC\n");
    EXPECT_EQ(IndexedText(index, "QRNZVSTS.D8A"),
              "(Can't index file QRNZVSTS.D8A!  Please inform Sysop!)\n");
    int32_t start = -1, end = -1;
    FindTextFile("NOSUCH.ANS", &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(TextIndex, ANameTwiceInTheTableFindsItsFirstPlace) {
    WriteFile("SHIP1.ANS", "ship one\n");
    Start();
    int32_t start = 0, end = 0;
    FindTextFile("SHIP1.ANS", &start, &end);
    std::string index = ReadFile(TextIndexName);
    int first = -1;
    for (int i = 0; i < TextFileCount; ++i)
        if (std::strcmp(TextFileNames[i], "SHIP1.ANS") == 0) {
            first = i;
            break;
        }
    ASSERT_GE(first, 0);
    EXPECT_EQ(start, TextIndexStart[first]);
    EXPECT_EQ(CountOf(index, "ship one\n"), 2);   // joined at both places
}

TEST_F(TextIndex, AFileChangedAfterThePositionsIsIndexedAgainAtTheNextStart) {
    // Every file of the table exists (the world has them all), so only a change calls for a
    // rebuild.
    Start();
    EXPECT_FALSE(Has(ReadFile(TextIndexName), "Can't index file"));
    time_t now = time(nullptr);
    SetModified(Path(TextPositionsName), now - 100);
    for (int i = 0; i < TextFileCount; ++i) SetModified(Path(TextFileNames[i]), now - 200);
    WriteFile("ZVHELLO.MSG", "A new plain intro\n");
    SetModified(Path("ZVHELLO.MSG"), now - 200);

    OpenTextIndex();   // the next start-up: everything older than the positions, no rebuild
    EXPECT_EQ(IndexedText(ReadFile(TextIndexName), "ZVHELLO.MSG"), "Zorvane 3000 plain intro\n\xEC\n");

    SetModified(Path("ZVHELLO.MSG"), now - 50);
    OpenTextIndex();   // one file newer: both index files rebuilt
    EXPECT_EQ(IndexedText(ReadFile(TextIndexName), "ZVHELLO.MSG"), "A new plain intro\n\xEC\n");
}

TEST_F(TextIndex, APositionsFileOfTheWrongSizeIsRebuilt) {
    Start();
    WriteFile(TextPositionsName, "short");
    WriteFile("ZVHELLO.MSG", "Another intro\n");
    OpenTextIndex();
    EXPECT_EQ(ReadFile(TextPositionsName).size(), 672u);
    EXPECT_EQ(IndexedText(ReadFile(TextIndexName), "ZVHELLO.MSG"), "Another intro\n\xEC\n");
}

TEST_F(TextIndex, TheManualsSectionsAreFoundInOrder) {
    Start();
    std::string manual = ManualFixture();
    EXPECT_EQ(FindDocSection("MAIN MENU"), static_cast<int32_t>(manual.find("MAIN MENU")));
    EXPECT_EQ(FindDocSection("autopilot menu"), static_cast<int32_t>(manual.find("AUTOPILOT MENU")));
    EXPECT_EQ(FindDocSection("BANK MENU"), static_cast<int32_t>(manual.find("BANK MENU")));
    EXPECT_EQ(FindDocSection("NO SUCH MENU"), 0);
}

TEST_F(TextIndex, ASectionThatNeverAppearsLeavesItAndTheLaterOnesAtZero) {
    WriteFile("QRNZVUSR.DOC", "Intro\nMAIN MENU\nmain text\nPLANET MENU\nCOMPUTER MENU\nx\n");
    Start();
    EXPECT_EQ(FindDocSection("MAIN MENU"), 6);
    // AUTOPILOT MENU is looked for first and never found: nothing after it is indexed.
    EXPECT_EQ(FindDocSection("AUTOPILOT MENU"), 0);
    EXPECT_EQ(FindDocSection("COMPUTER MENU"), 0);
}

TEST_F(TextIndex, AStartWithoutTheManualStopsTheHost) {
    std::remove(Path("QRNZVUSR.DOC").c_str());
    EXPECT_EXIT(Start(), ::testing::ExitedWithCode(zvh::kFatalExit), "ZV: CAN'T OPEN QRNZVUSR.DOC!");
}

}  // namespace
