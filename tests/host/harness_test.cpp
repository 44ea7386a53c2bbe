// harness_test.cpp - the module boundary as the module sees it, driven through the harness.
#include "host/server/harness.h"
#include "tests/host/testmod/testmod.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Drives the host and a small test module together and checks what crosses between them: which
// module routine runs, with what status, state, channel and flags, and what the caller then sees.
// A test logs callers on, types lines or keys, lets cycles or seconds pass, then reads the
// terminal text, the module's log and the alerts. The current channel, the prf buffer and the
// input line are globals shared with the host, so a test that sets a channel by hand puts it back
// to -1. Input given with send waits until cycle or run handles it, which lets a test look at the
// state in between.
bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

// Counts strings that contain the part, not occurrences: an alert that holds it twice still adds
// one.
int countOf(const std::vector<std::string> &v, const std::string &part) {
    int n = 0;
    for (const std::string &s : v) n += has(s, part) ? 1 : 0;
    return n;
}

// Each test gets its own fixture object, and so a newly started harness with the test module in it
// and nobody logged on.
struct Boundary : ::testing::Test {
    zvh::Harness h;
    void SetUp() override { h.start(_init__qrnzv); }
    // A user inside the test module, his terminal cleared.
    int inside(const char *name, const std::string &selection = "Z") {
        // The selection is typed at the host menu, so "Z" enters the module and "Z K" enters it
        // with K as the rest of the line. Terminal and module log are cleared last, so later
        // checks cannot match logon or entry text.
        int ch = h.logon(name);
        h.type(ch, selection);
        h.clear(ch);
        testmod_clear_log(ch);
        return ch;
    }
    // The module reports broken calling rules itself, as alerts. This sees only the alerts raised
    // so far, so it belongs after the actions under test.
    void noModuleComplaints() {
        EXPECT_EQ(countOf(h.alerts(), "BEFORE THE BINDING"), 0);
        EXPECT_EQ(countOf(h.alerts(), "INSIDE THE CALL"), 0);
        EXPECT_EQ(countOf(h.alerts(), "TIMER RAN WITH A CHANNEL"), 0);
    }
};

// The class is looked at in two moments: the module's record of it from inside its logon routine,
// and the host's value once logon is over.
TEST_F(Boundary, LogonRunsAsClassFourThenTheUserIsClassSix) {
    int ch = h.logon("alice");
    EXPECT_EQ(testmod_logon_class(ch), UCLS_LOGON);
    EXPECT_EQ(h.user(ch)->cls, UCLS_ONLINE);
    EXPECT_TRUE(has(h.text(ch), "Test module greets alice at logon."));
    EXPECT_TRUE(has(h.text(ch), "Z  Enter TESTMOD"));
    noModuleComplaints();
}

// A correct password only brings the caller to "held". The empty log shows that the module has not
// been told of him; one second later it has its logon call and he has the menu.
TEST_F(Boundary, NoUserEventReachesTheModuleBeforeItsFirstSecond) {
    h.createAccount("alice", {.password = "secret77"});
    int ch = h.connect();
    h.type(ch, "alice");
    h.type(ch, "secret77");
    EXPECT_EQ(h.phase(ch), "held");
    EXPECT_STREQ(testmod_log(ch), "");
    h.advance(1);
    EXPECT_EQ(h.phase(ch), "menu");
    EXPECT_STREQ(testmod_log(ch), "logon");
    noModuleComplaints();
}

// The module gets "Z S", menu letter included, not just the "S" after it. Its state number must
// not be 0, because 0 is the state of a caller at the host menu.
TEST_F(Boundary, TheSelectionLineArrivesWholeWithStatusThree) {
    int ch = h.logon("alice");
    h.type(ch, "Z S");
    EXPECT_TRUE(has(testmod_log(ch), "in:3:Z S"));
    EXPECT_TRUE(has(h.text(ch), "Welcome to the test module."));
    EXPECT_TRUE(has(h.text(ch), "status=3"));
    EXPECT_TRUE(h.inModule(ch));
    EXPECT_EQ(h.state(ch), h.moduleState());
    EXPECT_NE(h.moduleState(), 0);
}

// One line does three things: Z enters, X leaves, and W is then run by the host menu. Both texts
// are checked before their order, since a missing "Users on line:" would give npos and satisfy the
// comparison by itself.
TEST_F(Boundary, LeavingHandsTheRestOfTheLineBackToTheHostMenu) {
    int ch = h.logon("alice");
    h.clear(ch);
    h.type(ch, "Z X W");
    EXPECT_FALSE(h.inModule(ch));
    EXPECT_EQ(h.state(ch), 0);
    std::string t = h.text(ch);
    EXPECT_TRUE(has(t, "Leaving the test module."));
    EXPECT_TRUE(has(t, "Users on line:"));
    EXPECT_LT(t.find("Leaving"), t.find("Users on line:"));
}

// The line is sent, not typed, so that each cycle can be watched alone. The checks look for ",251"
// with its comma because the logged command already contains " 251" after a space; only a
// delivered status follows a comma.
TEST_F(Boundary, StatusesComeOnePerCycleInOrderAndNeverInTheInjectingCall) {
    int ch = inside("alice");
    h.send(ch, "Q 250 251 252\r");
    h.cycle(); // the line, and the first status
    EXPECT_TRUE(has(testmod_log(ch), "in:3:Q 250 251 252,250"));
    EXPECT_FALSE(has(testmod_log(ch), ",251"));
    h.cycle();
    EXPECT_TRUE(has(testmod_log(ch), ",250,251"));
    EXPECT_FALSE(has(testmod_log(ch), ",252"));
    h.run();
    EXPECT_TRUE(has(testmod_log(ch), ",250,251,252"));
    noModuleComplaints();
}

// The 250 is queued and the user leaves within the same line, so it is still waiting when he is
// back at the menu. It must vanish from the queue, not stay there for his next visit.
TEST_F(Boundary, StatusesForAUserWhoLeftTheModuleAreDropped) {
    int ch = inside("alice");
    h.type(ch, "Q 250 X");
    EXPECT_FALSE(h.inModule(ch));
    EXPECT_FALSE(has(testmod_log(ch), ",250"));
    EXPECT_EQ(h.queuedStatuses(ch), 0);
}

// In 16 seconds the tick falls due at 5, 10 and 15. Bob's V afterwards shows that output still
// goes to the right terminal after timers have switched channels.
TEST_F(Boundary, TimersRunWithNoChannelAndNoChannelIsRestoredAfterEach) {
    int a = inside("alice");
    int b = inside("bob");
    h.advance(16); // the 5-second tick three times, the channel switcher (3 s) five times
    EXPECT_EQ(testmod_ticks(), 3);
    noModuleComplaints();
    EXPECT_EQ(usrnum, -1);
    h.type(b, "V");
    EXPECT_TRUE(has(h.text(b), "vda ok"));
    EXPECT_FALSE(has(h.text(a), "vda"));
}

// Two hangups are expected although bob never entered the module: its hangup routine runs for
// callers at the host menu too. The tick count is taken before the shutdown, and 30 seconds would
// add six ticks if the timer still ran.
TEST_F(Boundary, ShutdownHangsEveryoneUpThenCallsNothingMore) {
    int a = inside("alice");
    h.logon("bob");
    int ticks = testmod_ticks();
    h.shutdown();
    std::vector<std::string> al = h.alerts();
    EXPECT_EQ(countOf(al, "TESTMOD: hangup"), 2);
    EXPECT_EQ(countOf(al, "TESTMOD: shutdown"), 1);
    EXPECT_FALSE(h.connected(a));
    h.advance(30); // the timer armed by the shutdown routine and the module's own never run
    EXPECT_EQ(testmod_ticks(), ticks);
}

// The buffer must be empty at once, with the pointer at its start and a zero there, even when
// channel -1 means the text goes nowhere. The terminal is read only after run has let the output
// drain.
TEST_F(Boundary, OutprfEmptiesTheBufferAndDropsTextWithoutAChannel) {
    int ch = h.logon("alice");
    h.clear(ch);
    prf("for alice %d", 1);
    outprf(ch);
    EXPECT_EQ(prfptr, prfbuf);
    EXPECT_EQ(prfbuf[0], 0);
    prf("for nobody");
    outprf(-1);
    EXPECT_EQ(prfptr, prfbuf);
    EXPECT_EQ(h.droppedOutprf(), 1u);
    h.run();
    EXPECT_EQ(h.text(ch), "for alice 1");
}

// The text is written outside any module call. The next call must not send it to whoever happens
// to be current, so the host discards it and counts one stray output.
TEST_F(Boundary, TextLeftInTheBufferBetweenCallsIsDroppedAndCounted) {
    int ch = inside("alice");
    prf("left over");
    h.type(ch, "S");
    EXPECT_FALSE(has(h.text(ch), "left over"));
    EXPECT_EQ(h.strayOutputs(), 1u);
}

// The flag lives for one whole further line: F sets it, S still sees it, and it goes when S is
// done. Clearing it before the line ran would hide it from the module.
TEST_F(Boundary, FlagTwoClearsAfterTheNextLineHasBeenHandled) {
    int ch = inside("alice");
    h.type(ch, "F");
    EXPECT_EQ(h.user(ch)->flags & UFL_XMITTED, UFL_XMITTED); // set during this line: kept
    h.type(ch, "S");
    EXPECT_TRUE(has(h.text(ch), "flags=2"));                 // still set while that line runs
    EXPECT_EQ(h.user(ch)->flags & UFL_XMITTED, 0u);
}

// Here the flag is set between lines, so the very next line sees it and then clears it. 32768 is
// the flag's bit as the module prints it in decimal.
TEST_F(Boundary, TheAbortFlagClearsAfterTheNextLine) {
    int ch = inside("alice");
    h.setFlags(ch, UFL_ABORT);
    h.type(ch, "S");
    EXPECT_TRUE(has(h.text(ch), "flags=32768"));
    EXPECT_EQ(h.user(ch)->flags & UFL_ABORT, 0u);
}

// The first message sets the flag, which makes the second fail with 0. Only a line from the user
// himself clears it, so the third is taken after his S.
TEST_F(Boundary, AnInjectedMessageIsRefusedWhileFlagTwoIsSet) {
    int ch = inside("alice");
    EXPECT_EQ(h.inject(ch, "first"), 1);
    EXPECT_EQ(h.inject(ch, "second"), 0);
    h.type(ch, "S");
    EXPECT_EQ(h.inject(ch, "third"), 1);
    std::string t = h.text(ch);
    EXPECT_TRUE(has(t, "first"));
    EXPECT_FALSE(has(t, "second"));
    EXPECT_TRUE(has(t, "third"));
    EXPECT_EQ(h.settings(ch).oes, 1);
}

// Bob is at the host menu and gets the text directly. Carol is inside, so the module's routine
// takes it and sets her flag, and that is why the second message to her is refused. The last case
// relies on channel 3 having nobody on it.
TEST_F(Boundary, InjothReachesTheModuleForUsersInsideAndTheTerminalForOthers) {
    int a = inside("alice");
    int b = h.logon("bob");
    int c = inside("carol");
    h.clear(b);
    h.type(a, "I " + std::to_string(b) + " hello bob");
    EXPECT_TRUE(has(h.text(b), "hello bob"));
    EXPECT_TRUE(has(h.text(a), "Injection taken."));
    h.type(a, "I " + std::to_string(c) + " hello carol");
    EXPECT_TRUE(has(h.text(c), "hello carol"));
    EXPECT_EQ(h.user(c)->flags & UFL_XMITTED, UFL_XMITTED); // the module's routine took it
    h.clear(a);
    h.type(a, "I " + std::to_string(c) + " again");
    EXPECT_TRUE(has(h.text(a), "Injection refused."));
    h.type(a, "I 3 nobody there");
    EXPECT_TRUE(has(h.text(a), "Injection refused."));
}

// A trigger of outbsz with echo off marks character mode; leaving it with q puts back a trigger of
// 0 and echo.
TEST_F(Boundary, KeysInCharacterModeComeOnePerCycleAndAnIdleWaitCostsNothing) {
    int ch = inside("alice", "Z K");
    zvh::ChannelSettings s = h.settings(ch);
    EXPECT_EQ(s.trigger, outbsz);
    EXPECT_FALSE(s.echo);
    h.clear(ch);
    h.keys(ch, "abc");
    EXPECT_EQ(h.text(ch), "key a\rkey b\rkey c\r");
    // A waiting key read re-injects its 240 with actdet cleared: the very next cycle is idle.
    EXPECT_EQ(h.queuedStatuses(ch), 1);
    EXPECT_EQ(h.run(), 1);
    h.keys(ch, "q");
    EXPECT_TRUE(has(h.text(ch), "Line mode again."));
    EXPECT_EQ(h.settings(ch).trigger, 0);
    EXPECT_TRUE(h.settings(ch).echo);
}

// Four bytes stay below the trigger of 5; six pass it but raise a single status. The read takes
// the trigger's worth, "abcde", and leaves the "f" behind.
TEST_F(Boundary, TheTriggerStatusComesWhenTheWaitingCountReachesTheTrigger) {
    int ch = inside("alice");
    btutrg(ch, 5);
    h.send(ch, "abcd");
    EXPECT_EQ(h.queuedStatuses(ch), 0);
    h.send(ch, "ef");
    EXPECT_EQ(h.queuedStatuses(ch), 1);
    h.run();
    EXPECT_TRUE(has(testmod_log(ch), "242"));
    char buf[8] = {0};
    EXPECT_EQ(btuict(ch, buf), 5);
    EXPECT_STREQ(buf, "abcde");
    h.raise242(ch);
    h.run();
    EXPECT_TRUE(has(testmod_log(ch), "242,242"));
}

TEST_F(Boundary, AHostErrorShowsAsANegativeInputCount) {
    int ch = inside("alice");
    h.send(ch, "x");
    EXPECT_EQ(btuibw(ch), 1);
    h.setInputError(ch, true);
    EXPECT_LT(btuibw(ch), 0);
    h.setInputError(ch, false);
    EXPECT_EQ(btuibw(ch), 1);
}

// The count of 6 includes the carriage return: 3 + 1 + 2. With a trigger of 10 the read returns
// the 6 bytes there are and does not wait for more.
TEST_F(Boundary, LinesTypedAheadBecomeRawBytesInCharacterMode) {
    int ch = inside("alice");
    h.send(ch, "abc\rde");
    EXPECT_EQ(btuibw(ch), 6);
    btutrg(ch, 10);
    char buf[16] = {0};
    EXPECT_EQ(btuict(ch, buf), 6);
    EXPECT_STREQ(buf, "abc\rde");
    h.send(ch, "xy");
    btutrg(ch, 0); // back to lines: the raw bytes are assembled as if typed now
    EXPECT_EQ(btuibw(ch), 2);
    btucli(ch);
    EXPECT_EQ(btuibw(ch), 0);
}

// At 100 bytes a cycle the answer outgrows the output buffer, so free space is 0 and the rest is
// held as overflow. Nothing may be lost: the final size is 5000 plus 7 bytes of echoed command and
// 4 of prompt.
TEST_F(Boundary, OutputDrainsAtItsRateAndAnOverflowIsKept) {
    int ch = inside("alice");
    h.setDrainRate(ch, 100);
    h.send(ch, "O 5000\r");
    h.cycle();
    EXPECT_EQ(h.output(ch).size(), 100u);
    EXPECT_EQ(btuoba(ch), 0);
    EXPECT_GT(h.overflow(ch), 900u);
    h.run();
    EXPECT_EQ(h.outputQueued(ch), 0);
    EXPECT_EQ(btuoba(ch), outbsz);
    EXPECT_TRUE(has(h.text(ch), "xyzabc"));
    EXPECT_EQ(h.text(ch).size(), 5000u + std::strlen("O 5000\rTM> "));
}

// Raw keeps all that was written, output only what reaches the terminal. The first text loses its
// escapes, the one after "[" keeps them. stansi acts on the current user, hence the curusr calls
// around it, and brings back the account's setting.
TEST_F(Boundary, ClosingBracketStripsAnsiFromWhatReachesTheTerminal) {
    int ch = h.logon("alice", {.ansi = false});
    h.clear(ch);
    EXPECT_FALSE(h.settings(ch).ansi); // the account has no ANSI
    btuxmn(ch, "\x1b[1;33mYellow\x1b[0m");
    btucmd(ch, "[");
    btuxmn(ch, "\x1b[1mbold");
    h.run();
    EXPECT_EQ(h.output(ch), "Yellow\x1b[1mbold");
    EXPECT_EQ(h.raw(ch), "\x1b[1;33mYellow\x1b[0m\x1b[1mbold");
    EXPECT_EQ(h.settings(ch).lastCommand, "[");
    curusr(ch);
    stansi();
    curusr(-1);
    EXPECT_FALSE(h.settings(ch).ansi);
}

TEST_F(Boundary, VdaptrIsResetAtEveryCall) {
    int ch = inside("alice");
    h.type(ch, "G /nothing");
    h.type(ch, "V");
    EXPECT_TRUE(has(h.text(ch), "vda ok"));
    EXPECT_NE(vdaoff(0), vdaoff(1));
    EXPECT_EQ(vdaoff(99), nullptr);
}

// The alert is written by the module's routine, so it shows the state as the module saw it; the
// class is 0 only once the hangup is over.
TEST_F(Boundary, HangupCallsTheRoutineWithTheStateUnchanged) {
    int ch = inside("alice");
    h.hangup(ch);
    EXPECT_EQ(countOf(h.alerts(), "hangup " + std::to_string(ch) + " state " + std::to_string(h.moduleState())), 1);
    EXPECT_FALSE(h.connected(ch));
    EXPECT_EQ(h.user(ch)->cls, 0);
}

TEST_F(Boundary, LogoffDeletionAndTheSysopsDisconnectAllEndWithAHangup) {
    int a = h.logon("alice");
    h.type(a, "G");
    EXPECT_TRUE(h.closedByHost(a));
    EXPECT_TRUE(has(h.text(a), "Goodbye, alice."));
    int b = inside("bob");
    h.deleteAccount("bob");
    EXPECT_FALSE(h.connected(b));
    EXPECT_TRUE(has(h.text(b), "removed by the Sysop"));
    int c = inside("carol");
    h.disconnect(c);
    EXPECT_FALSE(h.connected(c));
    EXPECT_TRUE(has(h.text(c), "The Sysop has disconnected you."));
    std::vector<std::string> al = h.alerts();
    EXPECT_EQ(countOf(al, "TESTMOD: hangup"), 3);
    EXPECT_EQ(countOf(al, "TESTMOD: delete bob"), 1);
}

// The first step ends just short of midnight and the second crosses it. The routine must see
// usrnum -1 even though alice is on line.
TEST_F(Boundary, MidnightRunsWithNoChannel) {
    h.setDateTime(2025, 6, 2, 23, 59, 50);
    h.logon("alice");
    h.advance(5);
    EXPECT_EQ(countOf(h.alerts(), "midnight"), 0);
    h.advance(10);
    EXPECT_EQ(countOf(h.alerts(), "TESTMOD: midnight with usrnum -1"), 1);
    EXPECT_EQ(today(), dos_pack_date(2025, 6, 3));
}

// The commands work in either case. A saved edit replaces the old text and an aborted one gives it
// back, so "thrown away" must not appear between the brackets.
TEST_F(Boundary, TheEditorSavesOrAbortsAndTheModuleGetsAnEmptyLine) {
    int ch = inside("alice");
    h.type(ch, "E");
    EXPECT_EQ(h.phase(ch), "editor");
    EXPECT_EQ(h.state(ch), zvh::kEditorState);
    EXPECT_TRUE(has(h.text(ch), "old text"));
    h.type(ch, "first line");
    h.type(ch, "second");
    h.clear(ch);
    h.type(ch, "/s");
    EXPECT_TRUE(has(h.text(ch), "Edit saved: [\rfirst line\rsecond\r]"));
    EXPECT_TRUE(has(h.text(ch), "Back from the editor."));
    EXPECT_TRUE(has(testmod_log(ch), "in:3:"));
    EXPECT_EQ(h.phase(ch), "module");
    h.type(ch, "E");
    h.type(ch, "thrown away");
    h.clear(ch);
    h.type(ch, "/A");
    EXPECT_TRUE(has(h.text(ch), "Edit aborted: [\rold text\r]"));
}

// A user in the editor has not left the module, so his status is kept and delivered after the
// save, not dropped. The second line is refused whole: 42 bytes are held and 41 more make 83, past
// 63.
TEST_F(Boundary, TheEditorKeepsItsLimitAndStatusesWaitForIt) {
    int ch = inside("alice");
    h.type(ch, "Q 250 E");
    EXPECT_EQ(h.queuedStatuses(ch), 1);
    EXPECT_FALSE(has(testmod_log(ch), ",250"));
    h.type(ch, std::string(40, 'a'));
    h.clear(ch);
    h.type(ch, std::string(40, 'b')); // 1 + 41 + 41 bytes would pass 63
    EXPECT_TRUE(has(h.text(ch), "The text is full"));
    h.type(ch, "/S");
    EXPECT_TRUE(has(testmod_log(ch), ",250"));
    EXPECT_TRUE(has(h.text(ch), "Edit saved: [\r" + std::string(40, 'a') + "\r]"));
}

// Bob has an account but is not on line. The name matches whatever its case, and the item carries
// the account's spelling while the body keeps the "BOB" that was typed.
TEST_F(Boundary, MailGoesToTheStoreAndUnknownRecipientsAreRefused) {
    h.createAccount("bob");
    int ch = inside("alice");
    h.type(ch, "M BOB Greetings from the game");
    EXPECT_TRUE(has(h.text(ch), "Mail sent."));
    std::vector<zvh::MailItem> m = h.mail("bob");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].from, "Sysop");
    EXPECT_EQ(m[0].to, "bob");
    EXPECT_EQ(m[0].topic, "Greetings from the game");
    EXPECT_EQ(m[0].body, "A mail for BOB.\rSecond line.\r");
    h.type(ch, "M nobody Lost");
    EXPECT_TRUE(has(h.text(ch), "Mail refused."));
    EXPECT_EQ(h.refusedMail(), 1u);
    EXPECT_EQ(countOf(h.alerts(), "MAIL REFUSED"), 1);
}

TEST_F(Boundary, GlobalCommandsFromInsideTheModule) {
    int b = h.logon("bob");
    int a = inside("alice");
    h.clear(b);
    h.type(a, "G /who");
    EXPECT_TRUE(has(h.text(a), "alice"));
    EXPECT_TRUE(has(h.text(a), "TESTMOD"));
    EXPECT_TRUE(has(h.text(a), "host menu"));
    h.type(a, "G /page bob are you there");
    EXPECT_TRUE(has(h.text(a), "Page sent to bob."));
    EXPECT_TRUE(has(h.text(b), "\rPage from alice: are you there\r"));
    // What a module hands on from its own line reader reaches the other terminal clean.
    h.clear(b);
    // Does by hand what a module does with a line of its own: make the channel current, fill
    // input, split it with parsin, then offer it to the global handlers.
    curusr(a);
    std::strcpy(input, "/page bob \x1b[5mblink\a");
    parsin();
    // Handlers are tried in order until one returns non-zero, which means it took the command.
    for (int i = 0; i < nglobs && globs[i]() == 0; ++i) {
    }
    // Throws away any reply left in the shared buffer, so that it does not count as stray output
    // at the next call.
    clrprf();
    curusr(-1);
    h.run();
    EXPECT_TRUE(has(h.text(b), "Page from alice: blink\r"));
    h.clear(a);
    h.type(a, "G /page zed hi");
    EXPECT_TRUE(has(h.text(a), "zed is not on line."));
    EXPECT_EQ(h.state(a), h.moduleState());
}

// Alice pages from the host menu, yet bob's flag is set, which shows that the module's routine
// took the page. The same flag then blocks her second page until bob has entered a line.
TEST_F(Boundary, APageToAUserInTheModuleGoesThroughItsInjectedMessageRoutine) {
    int b = inside("bob");
    int a = h.logon("alice");
    h.clear(a);
    h.type(a, "P bob ready when you are");
    EXPECT_TRUE(has(h.text(a), "Page sent to bob."));
    EXPECT_TRUE(has(h.text(b), "Page from alice: ready when you are"));
    EXPECT_EQ(h.user(b)->flags & UFL_XMITTED, UFL_XMITTED);
    h.type(a, "P bob again");
    EXPECT_TRUE(has(h.text(a), "bob cannot be paged just now."));
    h.type(b, "S"); // his next line clears the flag
    h.clear(a);
    h.type(a, "/page bob by the global command");
    EXPECT_TRUE(has(h.text(a), "Page sent to bob."));
    EXPECT_TRUE(has(h.text(b), "Page from alice: by the global command"));
}

// Case does not matter, but only whole words count: "Damn" rates 2 while "damnation" rates 0.
TEST_F(Boundary, ProfanityIsRatedFromTheWordList) {
    int ch = inside("alice");
    h.type(ch, "Y what the Damn thing");
    EXPECT_TRUE(has(h.text(ch), "Level 2."));
    h.clear(ch);
    h.type(ch, "Y damnation is a fine word");
    EXPECT_TRUE(has(h.text(ch), "Level 0."));
}

// EXPECT_EXIT runs the line in a child process, so the exit does not end the test program; the
// text is matched against what the child writes to stderr.
TEST_F(Boundary, AnOverrunOfTheOutputBufferStopsTheHost) {
    int ch = inside("alice");
    EXPECT_EXIT(h.type(ch, "P"), ::testing::ExitedWithCode(zvh::kFatalExit), "OUTPUT BUFFER OVERRUN");
}

TEST_F(Boundary, AFatalStopEndsTheProcessWithItsText) {
    int ch = inside("alice");
    EXPECT_EXIT(h.type(ch, "C"), ::testing::ExitedWithCode(zvh::kFatalExit), "TEST MODULE STOP 7");
}

// At a rate of 2 the first charge comes at the full minute, not at 59 seconds, and takes 5 to 3.
// The 3 left do not last another 120 seconds inside.
TEST_F(Boundary, CreditsAreChargedPerMinuteInTheModuleUntilTheyRunOut) {
    int ch = h.logon("alice", {.credits = 5});
    h.type(ch, "Z R 2");
    h.advance(59);
    EXPECT_EQ(h.account(ch)->creds, 5);
    h.advance(1);
    EXPECT_EQ(h.account(ch)->creds, 3);
    h.type(ch, "X");
    h.advance(600); // no charge at the host menu
    EXPECT_EQ(h.account(ch)->creds, 3);
    h.type(ch, "Z");
    h.advance(120);
    EXPECT_FALSE(h.connected(ch));
    EXPECT_TRUE(has(h.text(ch), "Your time online for today is used up."));
    EXPECT_EQ(countOf(h.alerts(), "TESTMOD: hangup"), 1);
}

// The hour crosses midnight and lifts 7 to 7200. A charge of 7000 then leaves 200, so the 7200
// found at the next day's logon can only come from a new refill.
TEST_F(Boundary, TheAllowanceIsRefilledAtMidnightAndAtTheFirstLogonOfADay) {
    h.setDateTime(2025, 6, 2, 23, 0, 0);
    int ch = h.logon("alice", {.credits = 7});
    h.advance(3600);
    EXPECT_EQ(h.account(ch)->creds, 7200);
    h.type(ch, "Z R 7000");
    h.advance(60);
    EXPECT_EQ(h.account(ch)->creds, 200);
    h.type(ch, "X");
    h.type(ch, "G");
    h.advance(86400);
    ch = h.logon("alice");
    EXPECT_EQ(h.account(ch)->creds, 7200);
}

// Builds its own harness because the timeout is given to the constructor. The time counts from his
// last input: he is still on at 59 seconds and gone by 61.
TEST(HarnessIdle, ASilentCallerIsLoggedOffAfterTheIdleTimeout) {
    zvh::Harness h({.idleTimeoutSec = 60});
    h.start(_init__qrnzv);
    int ch = h.logon("alice");
    h.type(ch, "Z");
    h.advance(59);
    EXPECT_TRUE(h.connected(ch));
    h.advance(2);
    EXPECT_FALSE(h.connected(ch));
    EXPECT_TRUE(has(h.text(ch), "idle too long"));
    EXPECT_EQ(countOf(h.alerts(), "TESTMOD: hangup"), 1);
}

// No start call here: load brings the module in from a shared library. The second load is an
// ASSERT because the logon that follows is pointless without it.
TEST(HarnessLoad, AModuleLoadsByPathAndAMissingOneSaysWhy) {
    zvh::Harness h;
    std::string err;
    EXPECT_FALSE(h.load("/nonexistent/QRNZV.so", &err));
    EXPECT_FALSE(err.empty());
    ASSERT_TRUE(h.load(ZV_TESTMOD_SO, &err)) << err;
    int ch = h.logon("alice");
    h.type(ch, "Z S");
    EXPECT_TRUE(has(h.text(ch), "Welcome to the test module."));
    EXPECT_TRUE(has(h.text(ch), "status=3"));
}

} // namespace
