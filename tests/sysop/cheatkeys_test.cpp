// cheatkeys_test.cpp - the sysop's keys at the main prompt: only with the sysop key and GOD__X;
// God mode, credits, the ship delay, the reference check, and the stop that saves everyone first.
#include "engine/channel.h"
#include "engine/online/session.h"
#include "tests/support/records.h"
#include "tests/sysop/sysoptest.h"

namespace {

using CheatKeys = SysopTest;

// Presses the sysop's keys as a caller inside the game and checks both the reply on the screen and
// the game's own state. Stored players and GOD__X are put in place before Start, and the channel
// from InGameCaller then indexes SCRATCH and pUsers. The caller holds the SYSOP key in every test,
// so GOD__X is what differs.
const zvh::LogonOptions SysopKey{.keys = {"SYSOP"}};

TEST_F(CheatKeys, GodModeCreditsAndTheShipDelayToggle) {
    PutTrader(1, "sysop");
    // An empty file is enough: its presence counts, not its contents.
    WriteBytes(Path("GOD__X"), "");
    Start();
    int ch = InGameCaller(Host(), "sysop", SysopKey);
    Host().keys(ch, "#");
    EXPECT_TRUE(Has(Host().take(ch), "Sysop God Mode: On"));
    EXPECT_TRUE(SCRATCH[ch].FlagsC & GodMode);
    Host().keys(ch, "#");
    EXPECT_TRUE(Has(Host().take(ch), "Sysop God Mode: Off"));
    double credits = pUsers[ch]->Player.Credits;
    Host().keys(ch, "$");
    EXPECT_TRUE(Has(Host().take(ch), "<The love of money is the root of all evil>"));
    EXPECT_EQ(pUsers[ch]->Player.Credits, credits + 150000);
    Host().keys(ch, "\\");
    EXPECT_TRUE(Has(Host().take(ch), "<Ship delay is off>"));
    EXPECT_TRUE(NoShipDelay);
    Host().keys(ch, "\\");
    EXPECT_TRUE(Has(Host().take(ch), "<Ship delay is on>"));
    EXPECT_FALSE(NoShipDelay);
    Host().keys(ch, "^");
    EXPECT_EQ(pUsers[ch]->Player.TurnsLeft, 150);
}

TEST_F(CheatKeys, WithoutGodXTheKeysDoNothing) {
    PutTrader(1, "sysop");
    Start();
    int ch = InGameCaller(Host(), "sysop", SysopKey);
    double credits = pUsers[ch]->Player.Credits;
    Host().keys(ch, "$");
    EXPECT_FALSE(Has(Host().take(ch), "love of money"));
    EXPECT_EQ(pUsers[ch]->Player.Credits, credits);
}

TEST_F(CheatKeys, TheReferenceCheckReportsAShipOutsideTheTablesInsteadOfStopping) {
    PutTrader(1, "sysop");
    PutTrader(2, "bob");
    // Changed in the stored record before Start, so the bad ship number comes in from the file.
    EditStored<PlayerRecord>(Path("QRNZVPLY.DAT"), 2, [](PlayerRecord &p) { p.ShipID = 999; });
    WriteBytes(Path("GOD__X"), "");
    Start();
    int ch = InGameCaller(Host(), "sysop", SysopKey);
    Host().keys(ch, "=");
    Host().keys(ch, "bob\r");
    Host().keys(ch, "Y");
    std::string t = Host().take(ch);
    EXPECT_TRUE(Has(t, "pTemp->ShipID: 999")) << t;
    EXPECT_TRUE(Has(t, "is outside the ships")) << t;
    // A second check, on a sound player, shows that the session goes on after the bad reference.
    Host().keys(ch, "=");
    Host().keys(ch, "sysop\r");
    Host().keys(ch, "Y");
    EXPECT_TRUE(Has(Host().take(ch), "References ok.")) << Host().text(ch);
}

TEST_F(CheatKeys, StoppingTheHostSavesEveryPlayerInTheGameFirst) {
    PutTrader(1, "sysop");
    WriteBytes(Path("GOD__X"), "");
    // The block runs in a child process, so this process never sees its players in memory and can
    // judge the save only by the file.
    EXPECT_EXIT(
        {
            Start();
            int ch = InGameCaller(Host(), "sysop", SysopKey);
            Host().keys(ch, "$");
            Host().keys(ch, "%");
            Host().keys(ch, "Y");
        },
        testing::ExitedWithCode(zvh::kFatalExit), "UNABLE TO READ PLAYER #0");
    // The trader's 1000 and the 150000 from "$" make 151000, which reaches the file only if the
    // save came before the exit.
    EXPECT_EQ(ReadStored<PlayerRecord>(Path("QRNZVPLY.DAT"), 1).Credits, 1000 + 150000);
}

}  // namespace
