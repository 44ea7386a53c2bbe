// frontmenu_test.cpp - the front menu: intro screens, the blurb and its editor, the commands.
#include <string>

#include "engine/online/frontmenu.h"
#include "engine/online/module.h"
#include "tests/session/sessiontest.h"

namespace {

// Drives the front menu as callers at a terminal would and checks the text they see, the phase the
// host has them in and the blurb file on disk. Start brings the module up, and after it a caller
// either logs on and picks Z himself or is taken to the menu by FrontMenuCaller. Host().type sends
// a whole line, while Host().keys sends just the characters given, as the pauses need. Clearing
// the screen before a step limits the next check to new output. The options here give a caller the
// SYSOP key, which adds the B and ! commands.
const zvh::LogonOptions Sysop{.keys = {"SYSOP"}};

using FrontMenu = GameTest;

TEST_F(FrontMenu, ANewCallerSeesAnIntroScreenTheBlurbAndTheMenu) {
    Start();
    int ch = Host().logon("alice");
    Host().clear(ch);
    Host().type(ch, "Z");
    std::string intro = Host().text(ch);
    EXPECT_TRUE(Has(intro, "ANSI intro")) << intro;
    EXPECT_TRUE(Has(intro, "[Pause]"));
    // The blurb stays behind the pause until the caller presses a key.
    EXPECT_FALSE(Has(intro, "Beware the crafty Ferrengi sleazebags!"));
    Host().clear(ch);
    Host().keys(ch, "\r");
    std::string blurb = Host().text(ch);
    EXPECT_TRUE(Has(blurb, "A word from the Sysop")) << blurb;
    EXPECT_TRUE(Has(blurb, "Beware the crafty Ferrengi sleazebags!"));
    Host().clear(ch);
    Host().keys(ch, "\r");
    std::string menu = Host().text(ch);
    EXPECT_TRUE(Has(menu, "Take the helm")) << menu;
    EXPECT_TRUE(Has(menu, "Zorvane 3000 (T,I,H,X,?): "));
    EXPECT_FALSE(Has(menu, "Sysop editor"));
    EXPECT_TRUE(Host().inModule(ch));
}

TEST_F(FrontMenu, ACallerWithoutAnsiGetsThePlainIntroAndFrame) {
    Start();
    int ch = Host().logon("alice", {.ansi = false});
    Host().clear(ch);
    Host().type(ch, "Z");
    EXPECT_TRUE(Has(Host().text(ch), "Zorvane 3000 plain intro")) << Host().text(ch);
    Host().keys(ch, "\r");
    EXPECT_TRUE(Has(Host().text(ch), "+--- A word from the Sysop")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), "| Beware the crafty Ferrengi sleazebags!"));
}

TEST_F(FrontMenu, ACommandTypedWithTheSelectionSkipsTheIntroAndTheBlurb) {
    Start();
    int ch = Host().logon("alice");
    Host().clear(ch);
    // What follows Z on the line becomes the first front menu command, so X leaves at once and the
    // host's own menu is back.
    Host().type(ch, "Z X");
    std::string t = Host().text(ch);
    EXPECT_FALSE(Has(t, "intro")) << t;
    EXPECT_FALSE(Has(t, "Beware the crafty"));
    EXPECT_TRUE(Has(t, "Safe travels, trader."));
    EXPECT_FALSE(Host().inModule(ch));
    EXPECT_EQ(Host().phase(ch), "menu");
}

TEST_F(FrontMenu, XLeavesTheModuleAndTheRestOfTheLineGoesToTheHostMenu) {
    Start();
    int ch = FrontMenuCaller("alice");
    // The front menu takes X and leaves W to the host, which answers it with the list of users.
    Host().type(ch, "X W");
    EXPECT_TRUE(Has(Host().text(ch), "Safe travels, trader."));
    EXPECT_TRUE(Has(Host().text(ch), "Users on line:"));
    EXPECT_FALSE(Host().inModule(ch));
    // The flag is set while a caller is in the front menu and has to be gone once he leaves.
    EXPECT_EQ(Host().user(ch)->flags & UFL_FRONT, 0u);
}

TEST_F(FrontMenu, UnknownKeysAndTheSysopKeyFromOthersAreRefused) {
    Start();
    int ch = FrontMenuCaller("alice");
    for (const char *line : {"Q", "!", "B"}) {
        Host().clear(ch);
        Host().type(ch, line);
        std::string t = Host().text(ch);
        // Without the SYSOP key, ! is refused like an unknown letter, but B only brings the prompt
        // back.
        if (std::string(line) == "B")
            EXPECT_FALSE(Has(t, "That is not a command here.")) << line;   // B does nothing
        else
            EXPECT_TRUE(Has(t, "That is not a command here.")) << line << ": " << t;
        EXPECT_TRUE(Has(t, "Zorvane 3000 (T,I,H,X,?): ")) << line;
        EXPECT_EQ(Host().phase(ch), "module");
    }
    Host().clear(ch);
    Host().type(ch, "?");
    EXPECT_TRUE(Has(Host().text(ch), "Take the helm"));
    Host().clear(ch);
    // An empty line shows the menu again, just as ? does.
    Host().type(ch, "");
    EXPECT_TRUE(Has(Host().text(ch), "Take the helm"));
    EXPECT_TRUE(Host().user(ch)->flags & UFL_FRONT);
}

TEST_F(FrontMenu, TheSysopSeesHisOwnLinesAndPrompt) {
    Start();
    int ch = FrontMenuCaller("sysop", Sysop);
    Host().type(ch, "?");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "Edit the blurb"));
    EXPECT_TRUE(Has(t, "Sysop editor"));
    EXPECT_TRUE(Has(t, "Zorvane 3000 (T,I,H,B,!,X,?): "));
}

TEST_F(FrontMenu, InstructionsWaitForALineThenShowTheManualPaged) {
    Start();
    int ch = FrontMenuCaller("alice");
    Host().type(ch, "I");
    EXPECT_TRUE(Has(Host().text(ch), "to begin: ")) << Host().text(ch);
    EXPECT_FALSE(Has(Host().text(ch), "Welcome to the trader's manual."));
    Host().clear(ch);
    Host().type(ch, "");
    std::string page = Host().text(ch);
    EXPECT_TRUE(Has(page, "Welcome to the trader's manual.")) << page;
    EXPECT_TRUE(Has(page, "[Pause]"));
    // 23 lines, then the pause: the manual's 3 lines of introduction, the heading and 19 more.
    EXPECT_TRUE(Has(page, "Section 1 line 19."));
    EXPECT_FALSE(Has(page, "Section 1 line 20."));
    Host().clear(ch);
    // N at the pause turns pausing off, so the rest of the manual and the menu prompt arrive in
    // one go.
    Host().keys(ch, "N");   // no more pauses
    std::string rest = Host().text(ch);
    EXPECT_TRUE(Has(rest, "Section 12 line 3.")) << rest;
    EXPECT_TRUE(Has(rest, "Zorvane 3000 (T,I,H,X,?): "));
}

TEST_F(FrontMenu, RankingsEndWithAWaitForALine) {
    Start();
    int ch = FrontMenuCaller("alice");
    Host().type(ch, "H");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "Press Enter to return to the front menu.")) << t;
    // The menu must hold back here; the empty line below brings it.
    EXPECT_FALSE(Has(t, "Take the helm"));
    Host().clear(ch);
    Host().type(ch, "");
    EXPECT_TRUE(Has(Host().text(ch), "Take the helm"));
}

TEST_F(FrontMenu, TheEditedBlurbIsSavedWithALeadingReturnAndShownWhole) {
    Start();
    int ch = FrontMenuCaller("sysop", Sysop);
    Host().type(ch, "B");
    EXPECT_EQ(Host().phase(ch), "editor");
    Host().type(ch, "Welcome aboard, traders!");
    Host().type(ch, "Mind the Ferrengi.");
    Host().clear(ch);
    Host().type(ch, "/S");
    EXPECT_TRUE(Has(Host().text(ch), "The new blurb is saved.")) << Host().text(ch);
    EXPECT_EQ(Host().phase(ch), "module");
    EXPECT_TRUE(Has(Host().text(ch), "(T,I,H,B,!,X,?): "));
    std::string file = ReadFile("QRNZVBLB.D8A");
    // The saved text starts with a return, ends each line with one and closes with a zero byte.
    // That byte is added by itself because building a string from a literal stops at the first
    // zero.
    EXPECT_EQ(file, std::string("\rWelcome aboard, traders!\rMind the Ferrengi.\r") + '\0');

    // A caller who logs on later gets the new text without a restart of the module.
    int other = Host().logon("alice");
    Host().type(other, "Z");
    Host().clear(other);
    Host().keys(other, "\r");
    std::string shown = Host().text(other);
    EXPECT_TRUE(Has(shown, "Welcome aboard, traders!")) << shown;
    EXPECT_TRUE(Has(shown, "Mind the Ferrengi."));
}

TEST_F(FrontMenu, AnAbortedEditLeavesTheBlurbAsItWas) {
    Start();
    int ch = FrontMenuCaller("sysop", Sysop);
    // Read before the edit begins, so the comparison covers the whole file, byte for byte.
    std::string before = ReadFile("QRNZVBLB.D8A");
    Host().type(ch, "B");
    Host().type(ch, "Nothing to see here.");
    Host().clear(ch);
    Host().type(ch, "/A");
    EXPECT_TRUE(Has(Host().text(ch), "Edit abandoned.")) << Host().text(ch);
    EXPECT_EQ(ReadFile("QRNZVBLB.D8A"), before);
    EXPECT_EQ(Host().phase(ch), "module");
}

TEST_F(FrontMenu, ABlurbWithoutALeadingReturnGetsOneAndAnEmptyOneShowsNoFrame) {
    Start();
    SaveBlurb("First\rSecond");
    // The missing leading return is added, but none is added after the last line.
    EXPECT_EQ(ReadFile("QRNZVBLB.D8A"), std::string("\rFirst\rSecond") + '\0');
    int ch = Host().logon("alice");
    Host().type(ch, "Z");
    Host().clear(ch);
    Host().keys(ch, "\r");
    EXPECT_TRUE(Has(Host().text(ch), "First")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), "Second"));

    SaveBlurb("");
    // Empty text gets no leading return: the file holds just the zero byte, and the intro's pause
    // leads straight to the menu.
    EXPECT_EQ(ReadFile("QRNZVBLB.D8A"), std::string(1, '\0'));
    int other = Host().logon("bob");
    Host().type(other, "Z");
    // The screen is not cleared first, so the check for the missing frame also covers what came
    // before this key.
    Host().keys(other, "\r");
    EXPECT_FALSE(Has(Host().text(other), "A word from the Sysop")) << Host().text(other);
    EXPECT_TRUE(Has(Host().text(other), "Take the helm"));
}

TEST_F(FrontMenu, AFullGameTurnsTheCallerAwayAndHeStaysInTheFrontMenu) {
    // The option is changed before the module starts. At 1, a single player fills the game, so
    // Alice has to be in it before Bob tries.
    SetOption("option 11 number 0..255 = 0", "option 11 number 0..255 = 1");
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob"});
    Start();
    InGameCaller("alice");
    int bob = FrontMenuCaller("bob");
    Host().type(bob, "T");
    std::string t = Host().text(bob);
    EXPECT_TRUE(Has(t, "Every docking bay is full!")) << t;
    EXPECT_FALSE(Has(t, "(?=Help)? : "));
    EXPECT_TRUE(Has(t, "Zorvane 3000 (T,I,H,X,?): "));
    EXPECT_EQ(Host().phase(bob), "module");
}

}  // namespace
