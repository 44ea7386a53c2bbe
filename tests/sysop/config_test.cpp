// config_test.cpp - the configuration editor: a copy edited, the save question, only the fields
// the sysop changed put into the live configuration and QRNZV.CFG; and the sysop's tools.
#include <cstring>

#include "engine/config.h"
#include "host/htime.h"
#include "tests/sysop/sysoptest.h"

namespace {

using Configuration = SysopTest;

// Drives the configuration editor and the sysop's tools by typed lines, then compares the replies
// with the live Cfg and with QRNZV.CFG on disk. Edits gather in a working copy, and the answer to
// the save question decides whether they reach the other two. The tools are reached from the same
// sysop menu and look up players and sectors.
TEST_F(Configuration, GameAgeMovesTheCreationDateAndNoLeavesTheConfigurationAsItWas) {
    Start();
    std::string before = ReadWholeFile(Path("QRNZV.CFG"));
    Config live = Cfg;
    int sysop = LockedEditor();
    std::string page = Say(sysop, "C");
    EXPECT_TRUE(Has(page, "<Game configuration>")) << page;
    EXPECT_TRUE(Has(page, "N next page")) << page;
    EXPECT_TRUE(Has(Say(sysop, "49"), "GameAge (0 to 32766"));
    uint16_t age = static_cast<uint16_t>(live.GameAge + 20);
    Say(sysop, std::to_string(age));
    Config edited;
    // The edit is looked for in the working copy, as Cfg must not show it before the save.
    std::memcpy(&edited, ProWorkCopy(), sizeof edited);
    // The age becomes a date by counting back from today in days: an age of 30 gives the date 30
    // days ago.
    EXPECT_EQ(edited.Creation, static_cast<int16_t>(datofc(cofdat(today()) - age)));
    EXPECT_TRUE(Has(Say(sysop, "X"), "Save the changes to QRNZV.CFG? (Y/N)"));
    // Neither yes nor no, so the question has to stay open for the N that follows.
    Say(sysop, "maybe");
    Say(sysop, "N");
    EXPECT_EQ(std::memcmp(&Cfg, &live, sizeof live), 0);
    EXPECT_EQ(ReadWholeFile(Path("QRNZV.CFG")), before);
}

TEST_F(Configuration, YesAppliesOnlyTheChangedFieldsOntoWhatTheGameChangedMeanwhile) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "C");
    Say(sysop, "9");
    EXPECT_TRUE(Has(Say(sysop, "333"), "TurnBase is now 333."));
    // A trader still playing wins the Tri-Cron's jackpot while the sysop edits.
    Cfg.TriCronJackpot = 777.0f;
    Say(sysop, "X");
    Say(sysop, "Y");
    EXPECT_EQ(Cfg.TurnBase, 333);
    // Writing the whole working copy back would have undone the jackpot, which changed after the
    // copy was taken.
    EXPECT_EQ(Cfg.TriCronJackpot, 777.0f);
    Config file = ReadConfigFile(dir_);
    EXPECT_EQ(file.TurnBase, 333);
    EXPECT_EQ(file.TriCronJackpot, 777.0f);
    bool audited = false;
    // Both pieces must stand in the same alert, so the line names the sysop who made the edit.
    for (const std::string &a : Host().alerts()) audited |= Has(a, "RI ZIV: EDITED GAME CONFIG (QRNZV.CFG)") && Has(a, "sysop");
    EXPECT_TRUE(audited);
}

TEST_F(Configuration, LeavingWithoutAChangeAsksNothingAndSpecialValuesCanBeSet) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "C");
    EXPECT_FALSE(Has(Say(sysop, "X"), "Save the changes"));
    Say(sysop, "C");
    Say(sysop, "38");   // DeathDelay: the start-up allows no more than 1000
    EXPECT_TRUE(Has(Say(sysop, "1001"), "Must be from 0 to 1000."));
    // Leaves the field's prompt after the refused value, so that 24 is read as a field number.
    Say(sysop, "X");
    Say(sysop, "24");   // TriCronChampID: 0 is no champion
    EXPECT_TRUE(Has(Say(sysop, "0"), "TriCronChampID is now 0."));
    std::string page2 = Say(sysop, "N");
    EXPECT_TRUE(Has(page2, "UGPassword")) << page2;
    // An empty password would be found in any text, so the page is searched in earnest only when
    // one is set.
    EXPECT_FALSE(Has(page2, std::string(Cfg.UGPassword)) && Cfg.UGPassword[0]) << page2;
}

using Tools = SysopTest;

TEST_F(Tools, PlayersAreFoundByNumberUserIdAndTraderNameAndWarpsAreChecked) {
    PutTrader(3, "alice");
    Start();
    int sysop = SysopCaller();
    Say(sysop, "!");
    Say(sysop, "T");
    Say(sysop, "N");
    EXPECT_TRUE(Has(Say(sysop, "3"), "User-ID alice plays alice, player number 3."));
    Say(sysop, "U");
    // Stored as "alice": the search ignores case.
    EXPECT_TRUE(Has(Say(sysop, "ALICE"), "player number 3"));
    Say(sysop, "T");
    EXPECT_TRUE(Has(Say(sysop, "nobody"), "Player not found."));
    Say(sysop, "N");
    EXPECT_TRUE(Has(Say(sysop, "999"), "Invalid entry."));
    Say(sysop, "S");
    std::string warps = Say(sysop, "1");
    EXPECT_TRUE(Has(warps, "Warps into and out of sector 1:")) << warps;
    // Either form will do, since the warps of sector 1 depend on the world that was built.
    EXPECT_TRUE(Has(warps, "<-> 1  both ways") || Has(warps, "one-way")) << warps;
    EXPECT_TRUE(Has(Say(sysop, "abc"), "Invalid entry."));
    Say(sysop, "X");
    std::string shown = Say(sysop, "P 1");
    EXPECT_TRUE(Has(shown, "Sector")) << shown;
}

TEST_F(Tools, TheSysopManualIsShownAndAMissingOneIsNamed) {
    Start();
    int sysop = SysopCaller();
    Say(sysop, "!");
    std::string manual = Say(sysop, "!");
    EXPECT_TRUE(Has(manual, "THE SYSOP'S MANUAL")) << manual.substr(0, 400);
    EXPECT_TRUE(Has(manual, "THE COMPUTER'S TERSE MODE"));
    // Removed while the host runs, so the second "!" shows that the manual is opened anew for each
    // showing.
    std::remove(Path("QRNZVPRO.DOC").c_str());
    EXPECT_TRUE(Has(Say(sysop, "!"), "Can't open: QRNZVPRO.DOC!  Please inform Sysop!"));
}

}  // namespace
