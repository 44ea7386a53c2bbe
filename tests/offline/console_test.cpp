// console_test.cpp - console output prints every CR as LF, keeps or strips colours, reads keys.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "host/hmodule.h"
#include "host/hoffline.h"
#include "host/offline/offline.h"

namespace {

// Checks the console by capturing what a piece of code prints and comparing it with the expected
// text, and by feeding the key reader from a pipe. Printed sets the colour mode before it
// captures, and nothing here resets it afterwards, so each caller passes the mode it wants.
// KeyFromPipe swaps standard input for a single read and then puts it back.
std::string Printed(void (*write)(), bool ansi) {
    OfflineConsoleAnsi(ansi);
    testing::internal::CaptureStdout();
    write();
    // Text still held in stdio's buffer would be missing from this capture.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(OfflineConsole, EveryCarriageReturnPrintsAsLineFeed) {
    EXPECT_EQ(Printed([] { con_printf("%s has %d turns\r", "Kal", 250); }, false), "Kal has 250 turns\n");
    EXPECT_EQ(Printed([] { con_write("one\rtwo\r\rthree"); }, false), "one\ntwo\n\nthree");
    EXPECT_EQ(Printed([] { con_putchar('\r'); con_putchar('x'); }, false), "\nx");
}

TEST(OfflineConsole, ColoursPassToATerminalAndAreStrippedElsewhere) {
    auto write = [] { con_write("\x1b[1;33mYellow\x1b[0m plain\r"); };
    EXPECT_EQ(Printed(write, true), "\x1b[1;33mYellow\x1b[0m plain\n");
    EXPECT_EQ(Printed(write, false), "Yellow plain\n");
    // A sequence split across two writes is still stripped whole.
    EXPECT_EQ(Printed([] { con_write("a\x1b[1;"); con_write("36mb"); }, false), "ab");
    EXPECT_EQ(Printed([] { con_clear(); }, false), "");
    EXPECT_EQ(Printed([] { con_clear(); }, true), "\x1b[2J\x1b[H");
}

TEST(OfflineConsole, TextLongerThanTheMessageBufferIsPrintedWhole) {
    std::string out = Printed([] {
        std::string big(OFFLINE_MSGBUF * 2, 'z');
        con_printf("<%s>\r", big.c_str());
    }, false);
    // The 3 are the two angle brackets and the line feed that the CR became.
    EXPECT_EQ(out.size(), OFFLINE_MSGBUF * 2 + 3u);
    EXPECT_EQ(out.back(), '\n');
}

TEST(OfflineConsole, AlertsGoToTheConsole) {
    EXPECT_EQ(Printed([] { shocst("ZV: PURGE", "player %d of %s\r", 12, "Kal"); }, false),
              "*** ZV: PURGE: player 12 of Kal\n\n");
}

// Runs `body` with stdin reading from a pipe that holds `typed`.
int KeyFromPipe(const char *typed, int wait) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], typed, strlen(typed)), static_cast<ssize_t>(strlen(typed)));
    int saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    // The pipe's write end is still open during the read, so an empty pipe means no key yet and
    // not the end of input.
    int k = con_getkey(wait);
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(fds[0]);
    close(fds[1]);
    return k;
}

TEST(OfflineConsole, KeyReadGivesAWaitingKeyOrZero) {
    EXPECT_EQ(KeyFromPipe("q", 0), 'q');
    EXPECT_EQ(KeyFromPipe("", 0), 0);
    EXPECT_EQ(KeyFromPipe("\n", 1), '\r');  // Enter
}

TEST(OfflineFatal, StopPrintsTheTextAndExitsNonZero) {
    // catastro ends the process, so the death test runs it in a child process and matches the
    // child's standard error.
    EXPECT_EXIT(catastro("ZV: UNABLE TO ACQUIRE SHIP #%u\r", 42u), testing::ExitedWithCode(1),
                "ZV: UNABLE TO ACQUIRE SHIP #42\n");
}

}  // namespace
