// e2e_test.cpp - zvhost as a process with the test module, driven over real telnet on 127.0.0.1.
#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tests/support/telnet.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void signUp(TelnetCaller &c, const std::string &id, const std::string &pw) {
    ASSERT_TRUE(c.Expect("User-ID (or NEW): "));
    c.Type("NEW");
    ASSERT_TRUE(c.Expect("Choose a User-ID"));
    c.Type(id);
    ASSERT_TRUE(c.Expect("Choose a password"));
    c.Type(pw);
    ASSERT_TRUE(c.Expect("The password again: "));
    c.Type(pw);
    ASSERT_TRUE(c.Expect("ANSI colour (Y/N)? "));
    c.Type("Y");
    ASSERT_TRUE(c.Expect("Main menu ("));
}

void logOn(TelnetCaller &c, const std::string &id, const std::string &pw) {
    ASSERT_TRUE(c.Expect("User-ID (or NEW): "));
    c.Type(id);
    ASSERT_TRUE(c.Expect("Password: "));
    c.Type(pw);
    ASSERT_TRUE(c.Expect("Welcome, " + id + "."));
    ASSERT_TRUE(c.Expect("Main menu ("));
}

TEST(EndToEnd, SignUpLogOnEnterTheModulePageMailAndHangUp) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 3, ZV_TESTMOD_SO));

    TelnetCaller a;
    ASSERT_TRUE(a.Open(host.Port()));
    signUp(a, "alice", "secret99");
    a.Type("G");
    EXPECT_TRUE(a.Expect("Goodbye, alice."));
    EXPECT_TRUE(a.ExpectClosed());

    TelnetCaller a2, b;
    ASSERT_TRUE(a2.Open(host.Port()));
    logOn(a2, "alice", "secret99");
    ASSERT_TRUE(b.Open(host.Port()));
    signUp(b, "bob", "bobpass1");

    a2.Type("Z S");
    EXPECT_TRUE(a2.Expect("Welcome to the test module."));
    EXPECT_TRUE(a2.Expect("status=3"));
    a2.Type("M bob News of the day");
    EXPECT_TRUE(a2.Expect("Mail sent."));
    a2.Type("X");
    EXPECT_TRUE(a2.Expect("Main menu ("));

    a2.Type("P bob hello there");
    EXPECT_TRUE(a2.Expect("Page sent to bob."));
    EXPECT_TRUE(b.Expect("Page from alice: hello there"));

    b.Type("M");
    EXPECT_TRUE(b.Expect("From: Sysop"));
    EXPECT_TRUE(b.Expect("Topic: News of the day"));
    b.Type("Q");
    EXPECT_TRUE(b.Expect("Main menu ("));

    TelnetCaller c, d;
    ASSERT_TRUE(c.Open(host.Port()));
    EXPECT_TRUE(c.Expect("User-ID (or NEW): "));
    ASSERT_TRUE(d.Open(host.Port()));
    EXPECT_TRUE(d.Expect("All lines are busy."));
    EXPECT_TRUE(d.ExpectClosed());

    a2.Type("Z");
    EXPECT_TRUE(a2.Expect("TM> "));
    a2.HangUp();
    b.Type("W");
    EXPECT_TRUE(b.Expect("Users on line:"));
    EXPECT_TRUE(b.Expect("Main menu ("));

    EXPECT_EQ(host.Stop(), 0);
    EXPECT_TRUE(b.Expect("The system is shutting down."));
    std::string log = host.Log();
    EXPECT_NE(log.find("TESTMOD: hangup 0 state 17"), std::string::npos) << log;
    EXPECT_NE(log.find("logoff alice on channel 0 (carrier lost)"), std::string::npos) << log;
    EXPECT_NE(log.find("TESTMOD: shutdown"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret99"), std::string::npos);
    EXPECT_EQ(log.find("bobpass1"), std::string::npos);
}

TEST(EndToEnd, TheSysopsSubCommands) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 4, ZV_TESTMOD_SO));
    std::string out;
    EXPECT_EQ(host.Tool({"adduser", "carol", "--key", "SYSOP"}, "carolpw1\n", &out), 0);
    EXPECT_NE(out.find("added carol with keys ZVPLAY SYSOP"), std::string::npos) << out;
    EXPECT_NE(host.Tool({"adduser", "carol"}, "whatever1\n"), 0);
    EXPECT_EQ(host.Tool({"keys", "carol", "-SYSOP", "extra"}, "", &out), 0);
    EXPECT_NE(out.find("carol holds: ZVPLAY EXTRA"), std::string::npos) << out;
    EXPECT_EQ(host.Tool({"passwd", "carol"}, "newpass22\n"), 0);
    EXPECT_NE(host.Tool({"passwd", "carol"}, "short\n"), 0);

    TelnetCaller c;
    ASSERT_TRUE(c.Open(host.Port()));
    logOn(c, "carol", "newpass22");
    EXPECT_EQ(host.Tool({"kick", "carol"}, ""), 0);
    EXPECT_TRUE(c.Expect("The Sysop has disconnected you."));
    EXPECT_TRUE(c.ExpectClosed());
    TelnetCaller c2;
    ASSERT_TRUE(c2.Open(host.Port()));
    logOn(c2, "carol", "newpass22");

    // Deleting a caller who is on line logs him off and tells the module.
    EXPECT_EQ(host.Tool({"deluser", "carol"}, ""), 0);
    EXPECT_TRUE(c2.Expect("removed by the Sysop"));
    EXPECT_TRUE(c2.ExpectClosed());
    EXPECT_NE(host.Tool({"deluser", "carol"}, ""), 0);

    TelnetCaller again;
    ASSERT_TRUE(again.Open(host.Port()));
    EXPECT_TRUE(again.Expect("User-ID (or NEW): "));
    again.Type("carol");
    again.Type("newpass22");
    EXPECT_TRUE(again.Expect("Wrong User-ID or password."));
    EXPECT_EQ(host.Stop(), 0);
    std::string log = host.Log();
    EXPECT_NE(log.find("TESTMOD: delete carol"), std::string::npos) << log;
    EXPECT_NE(log.find("logoff carol on channel 0 (disconnected by the Sysop)"), std::string::npos) << log;
    int hangups = 0;
    for (size_t at = log.find("TESTMOD: hangup"); at != std::string::npos; at = log.find("TESTMOD: hangup", at + 1)) ++hangups;
    EXPECT_EQ(hangups, 2); // the disconnect and the deletion each ended a session with a hang-up
}

TEST(EndToEnd, ADeletionWhileTheHostIsDownReachesTheModuleAtTheNextStart) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    EXPECT_EQ(host.Tool({"adduser", "dave"}, "davepass\n"), 0);
    EXPECT_EQ(host.Stop(), 0);
    EXPECT_EQ(host.Tool({"deluser", "dave"}, ""), 0);
    std::string dir = host.Dir();
    // Start a second host on the same directory: it takes up the pending deletion.
    GameHost again;
    ASSERT_TRUE(again.Start(dir, 2, ZV_TESTMOD_SO));
    auto until = Clock::now() + std::chrono::seconds(5);
    while (again.Log().find("TESTMOD: delete dave") == std::string::npos && Clock::now() < until) usleep(20000);
    EXPECT_NE(again.Log().find("TESTMOD: delete dave"), std::string::npos) << again.Log();
    EXPECT_EQ(again.Stop(), 0);
}

// A fatal stop tells every caller in one line before the connections close, and the audit log
// says why.
TEST(EndToEnd, AFatalStopTellsEveryCallerBeforeItEnds) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 3, ZV_TESTMOD_SO));
    TelnetCaller a, b;
    ASSERT_TRUE(a.Open(host.Port()));
    signUp(a, "alice", "secret99");
    ASSERT_TRUE(b.Open(host.Port()));
    signUp(b, "bob", "bobpass1");
    a.Type("Z");
    ASSERT_TRUE(a.Expect("TM> "));
    a.Type("C");
    EXPECT_TRUE(a.Expect("The system is going down after a fault. Please call again later."));
    EXPECT_TRUE(b.Expect("The system is going down after a fault. Please call again later."));
    EXPECT_TRUE(b.ExpectClosed());
    EXPECT_EQ(host.Stop(), 70);
    EXPECT_NE(host.Log().find("FATAL: TEST MODULE STOP 7"), std::string::npos) << host.Log();
}

// The host reads a socket in pieces of 16384 bytes: input that fills a read exactly, or ends just
// short of it or just past it, is taken whole, and the line that follows it in the same write is
// answered without the caller sending anything more.
TEST(EndToEnd, InputFillingTheReadBufferExactlyOrNearlyIsTakenWithTheLineAfterIt) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 5, ZV_TESTMOD_SO));
    for (size_t size : {16382u, 16384u, 16386u, 32768u}) {
        Terminal t;
        ASSERT_TRUE(t.Open(host.Port()));
        ASSERT_TRUE(t.Expect("User-ID (or NEW): "));
        std::string nops;
        for (size_t i = 0; i < size / 2; ++i) nops += "\xff\xf1"; // IAC NOP: nothing for the session
        t.Send(nops + "NEW\r");
        EXPECT_TRUE(t.Expect("Choose a User-ID")) << size;
    }
}

// Input far beyond what the host reads ahead of the game arrives whole and in order: 4 MB of
// telnet no-operations (nothing for the session, but a byte lost or doubled anywhere would turn
// the rest into text), then a line the session answers.
TEST(EndToEnd, InputFarBeyondTheReadAheadArrivesWholeAndInOrder) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 3, ZV_TESTMOD_SO));
    Terminal t;
    ASSERT_TRUE(t.Open(host.Port()));
    ASSERT_TRUE(t.Expect("User-ID (or NEW): "));
    std::string nops;
    for (size_t i = 0; i < (4u << 20) / 2; ++i) nops += "\xff\xf1";
    std::thread pour([&] { t.Send(nops + "NEW\r"); });
    TelnetCaller b;
    ASSERT_TRUE(b.Open(host.Port()));
    signUp(b, "bob", "bobpass1");
    pour.join();
    EXPECT_TRUE(t.Expect("Choose a User-ID"));
    EXPECT_EQ(host.Stop(), 0);
}

// The test module's numbered lines a to b as a caller sees them (escape sequences dropped).
std::string numberedLines(long from, long to) {
    std::string all;
    char line[32];
    for (long i = from; i <= to; ++i) {
        std::snprintf(line, sizeof line, "%06ld\r\n", i);
        all += line;
    }
    return all;
}

pid_t hostPid(const GameHost &host) {
    std::ifstream f(host.Dir() + "/zvhost.pid");
    pid_t pid = 0;
    f >> pid;
    return pid;
}

// The serving host's environment entry `name=...`, or "" when it has none.
std::string hostEnv(pid_t pid, const std::string &name) {
    std::string all = Slurp("/proc/" + std::to_string(pid) + "/environ");
    for (size_t at = 0; at < all.size();) {
        size_t end = std::min(all.find('\0', at), all.size());
        if (all.compare(at, name.size() + 1, name + "=") == 0) return all.substr(at, end - at);
        at = end + 1;
    }
    return "";
}

int openDescriptors(pid_t pid) {
    int n = 0;
    if (DIR *d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// One of the host's counters in /proc's io: "wchar:" bytes written, "syscw:" write calls.
long long hostIo(pid_t pid, const std::string &counter) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long v = 0;
    while (f >> name >> v)
        if (name == counter) return v;
    return -1;
}

// Waits until the host has written megabytes and then nothing for a while: a slow reader's
// socket is full and the host waits for room.
bool waitUntilTheSocketIsFull(pid_t pid) {
    long long start = hostIo(pid, "wchar:"), last = start;
    auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
        usleep(250000);
        long long now = hostIo(pid, "wchar:");
        if (now == last && now - start > 2000000) return true;
        last = now;
    }
    return false;
}

bool waitForLog(const GameHost &host, const std::string &text) {
    auto until = Clock::now() + std::chrono::seconds(5);
    while (host.Log().find(text) == std::string::npos && Clock::now() < until) usleep(20000);
    return host.Log().find(text) != std::string::npos;
}

// Once the host says it is listening, a SIGTERM is its clean shutdown (exit status 0), however
// soon it comes: the line is printed only when the loop takes the signal.
TEST(EndToEnd, AStopAsSoonAsTheHostListensIsACleanShutdown) {
    for (int i = 0; i < 10; ++i) {
        GameHost host;
        ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
        EXPECT_EQ(host.Stop(), 0) << "start " << i;
    }
}

// The server runs with its heap on huge pages, under its own name; a sysop's own setting of the
// tunable stands.
TEST(EndToEnd, TheServerRunsWithItsHeapOnHugePagesUnlessTheSysopSaidOtherwise) {
    {
        GameHost host;
        ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
        pid_t pid = hostPid(host);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(hostEnv(pid, "GLIBC_TUNABLES"), "GLIBC_TUNABLES=glibc.malloc.hugetlb=1");
        EXPECT_EQ(Slurp("/proc/" + std::to_string(pid) + "/comm"), "zvhost\n");
        EXPECT_EQ(host.Stop(), 0);
    }
    const char *had = std::getenv("GLIBC_TUNABLES");
    std::string before = had ? had : "";
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0", 1);
    GameHost host;
    bool started = host.Start(ScratchDir(), 2, ZV_TESTMOD_SO);
    if (had) setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else unsetenv("GLIBC_TUNABLES");
    ASSERT_TRUE(started);
    EXPECT_EQ(hostEnv(hostPid(host), "GLIBC_TUNABLES"), "GLIBC_TUNABLES=glibc.malloc.hugetlb=0");
    EXPECT_EQ(host.Stop(), 0);
}

// The test module's stream: 8 MB on the wire, more than the sockets of the loopback hold, so
// the host's side fills and has to wait for room.
constexpr long kLines = 1000000;

// A caller slow to read (a small receive buffer) signs up, enters the test module and asks for
// the stream; he reads nothing yet.
void startStream(Terminal &slow, const GameHost &host, const std::string &id) {
    ASSERT_TRUE(slow.Open(host.Port(), 4096));
    SignUp(slow, id);
    slow.Line("Z B " + std::to_string(kLines));
}

// A caller who does not read while the game streams him 8 MB holds up nobody: another caller is
// answered meanwhile, and once he reads, every byte arrives, in order.
TEST(EndToEnd, ALargeOutputToASlowReaderArrivesWholeAndInOrderWhileOthersAreServed) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 3, ZV_TESTMOD_SO));
    Terminal slow;
    startStream(slow, host, "slowpoke");
    ASSERT_TRUE(waitUntilTheSocketIsFull(hostPid(host)));

    TelnetCaller b;
    ASSERT_TRUE(b.Open(host.Port()));
    signUp(b, "bob", "bobpass1");
    for (int i = 0; i < 5; ++i) {
        b.Type("W");
        EXPECT_TRUE(b.Expect("Users on line:")) << i;
        EXPECT_TRUE(b.Expect("Main menu (")) << i;
    }
    b.Type("Z S");
    EXPECT_TRUE(b.Expect("status=3"));

    std::string got;
    ASSERT_TRUE(slow.Expect("TM> "));
    ASSERT_TRUE(slow.Expect("Stream done.", &got));
    EXPECT_EQ(got.size(), numberedLines(1, kLines).size());
    EXPECT_TRUE(got == numberedLines(1, kLines)) << got.substr(0, 200);
    slow.Line("S");
    EXPECT_TRUE(slow.Expect("status=3"));
    EXPECT_EQ(host.Stop(), 0);
}

// A caller who hangs up while his output waits for room is logged off as a lost carrier; his
// connection is closed, and the next caller, who may get the same descriptor, sees only his own
// text.
TEST(EndToEnd, ACallerWhoHangsUpMidOutputIsLoggedOffAndTheNextCallerSeesOnlyHisOwnText) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    {
        TelnetCaller warmUp; // the host's own descriptors are all open once it has served a caller
        ASSERT_TRUE(warmUp.Open(host.Port()));
        signUp(warmUp, "early", "secret99");
        warmUp.Type("G");
        ASSERT_TRUE(warmUp.ExpectClosed()); // and his is closed again
    }
    pid_t pid = hostPid(host);
    ASSERT_GT(pid, 0);
    int before = openDescriptors(pid);
    for (int round = 0; round < 3; ++round) {
        Terminal slow;
        std::string id = "leaver" + std::to_string(round);
        startStream(slow, host, id);
        ASSERT_TRUE(slow.Expect("000100"));
        ASSERT_TRUE(waitUntilTheSocketIsFull(pid));
        slow.HangUp(); // with the rest unread: the peer resets the connection
        // His channel is whichever was free when he called (the last round's caller may not
        // have left his yet).
        EXPECT_TRUE(waitForLog(host, "logoff " + id + " on channel ")) << host.Log();
        std::string log = host.Log();
        size_t at = log.find("logoff " + id + " on channel ");
        EXPECT_NE(log.find(" (carrier lost)\n", at), std::string::npos) << log;
        EXPECT_EQ(log.find(" (carrier lost)\n", at), log.find('\n', at) - std::strlen(" (carrier lost)")) << log;

        Terminal next;
        ASSERT_TRUE(next.Open(host.Port()));
        std::string first;
        ASSERT_TRUE(next.Expect("User-ID (or NEW): ", &first));
        EXPECT_EQ(first.find("00"), std::string::npos) << first.substr(0, 200);
        next.Line("NEW");
        EXPECT_TRUE(next.Expect("Choose a User-ID", &first));
        EXPECT_EQ(first.find("00"), std::string::npos) << first.substr(0, 200);
    }
    auto until = Clock::now() + std::chrono::seconds(5);
    while (openDescriptors(pid) != before && Clock::now() < until) usleep(20000);
    EXPECT_EQ(openDescriptors(pid), before);
    EXPECT_EQ(host.Stop(), 0);
}

// A shutdown while a slow reader's stream waits for room: what the host held for him, then the
// farewell, reaches him before the connection closes.
TEST(EndToEnd, AShutdownSendsTheRestOfALargeOutputAndThenTheFarewell) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    Terminal slow;
    startStream(slow, host, "lastone");
    ASSERT_TRUE(slow.Expect("TM> "));
    ASSERT_TRUE(slow.Expect("000001\r\n"));
    ASSERT_TRUE(waitUntilTheSocketIsFull(hostPid(host)));
    std::string got;
    bool ended = false;
    std::thread reader([&] { ended = slow.Expect("The system is shutting down. Goodbye.", &got); });
    EXPECT_EQ(host.Stop(), 0);
    reader.join();
    ASSERT_TRUE(ended);
    // The stream was cut where the session ended: lines 2 to some k, whole, then the farewell.
    ASSERT_GE(got.size(), 10u);
    long last = std::atol(got.substr(got.size() - 10, 6).c_str());
    EXPECT_GT(last, 1000);
    EXPECT_TRUE(got == numberedLines(2, last) + "\r\n") << got.substr(got.size() - 100);
}

// A caller's output waits one cycle when a status call comes for him in the next, so that what
// it sends leaves with it, but never two cycles in a row. "Q 250 254 254": the line and 250 in
// one cycle; 254 (which holds the host 0.5 s) in each of the next two. What 250 sent leaves with
// the first 254's text, not before it and not with the second's.
TEST(EndToEnd, OutputWaitsOneCycleForTheStatusCallDueInTheNextAndNoLonger) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    TelnetCaller a;
    ASSERT_TRUE(a.Open(host.Port()));
    signUp(a, "alice", "secret99");
    a.Type("Z");
    ASSERT_TRUE(a.Expect("TM> "));
    auto t0 = Clock::now();
    a.Type("Q 250 254 254");
    ASSERT_TRUE(a.Expect("Status 250.\r\n"));
    auto first = Clock::now() - t0;
    ASSERT_TRUE(a.Expect("Status 254.\r\n"));
    auto second = Clock::now() - t0;
    ASSERT_TRUE(a.Expect("Status 254.\r\n"));
    EXPECT_GE(first, std::chrono::milliseconds(500));
    EXPECT_LT(second, std::chrono::milliseconds(1000));
    EXPECT_EQ(host.Stop(), 0);
}

// A new caller signs up and enters the test module, up to its prompt.
void enterTestModule(Terminal &t, const GameHost &host, const std::string &id) {
    ASSERT_TRUE(t.Open(host.Port()));
    SignUp(t, id);
    t.Line("Z");
    ASSERT_TRUE(t.Expect("TM> "));
}

// A caller's output with nothing due for him next but his own cycle (a key wait going back to
// wait) leaves at the end of its cycle: the next cycle holding the host up does not keep it back.
// In character mode the test module answers ~ at once and holds the host 0.5 s in the next cycle.
TEST(EndToEnd, OutputWithOnlyItsOwnCycleDueNextLeavesAtTheEndOfItsCycle) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    Terminal a;
    enterTestModule(a, host, "alice");
    a.Line("K");
    ASSERT_TRUE(a.Expect("Keys now; q ends."));
    auto t0 = Clock::now();
    a.Send("~");
    ASSERT_TRUE(a.Expect("key ~"));
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(450));
    a.Send("q");
    ASSERT_TRUE(a.Expect("Line mode again."));
    EXPECT_EQ(host.Stop(), 0);
}

// A notice for a caller whose own key waits at the reader leaves with his answer to it, in one
// write, not ahead of it. "W 1 ..." sends bob the notice; the next cycle holds the host 0.5 s (bob's
// key comes meanwhile and waits at the reader), and so does the one after, which takes bob's key
// and answers it. Without waiting for his key, the notice would leave 0.5 s ahead of the answer.
TEST(EndToEnd, ANoticeForACallerWhoseKeyWaitsAtTheReaderLeavesWithHisAnswer) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    Terminal a, b;
    enterTestModule(a, host, "alice");
    enterTestModule(b, host, "bob");
    b.Line("K");
    ASSERT_TRUE(b.Expect("Keys now; q ends."));
    a.Line("W 1 a trader warps in");
    usleep(200000);
    b.Send("x");
    ASSERT_TRUE(b.Expect("a trader warps in"));
    auto notice = Clock::now();
    ASSERT_TRUE(b.Expect("key x"));
    // Both came together: the notice did not go out 0.5 s ahead of the answer.
    EXPECT_LT(Clock::now() - notice, std::chrono::milliseconds(250));
    ASSERT_TRUE(a.Expect("Status 254."));
    ASSERT_TRUE(a.Expect("Status 254."));
    EXPECT_EQ(host.Stop(), 0);
}

// The account database (password hashes), its WAL, the audit log and the pid file are the
// owner's alone, whatever the umask.
TEST(EndToEnd, TheHostsOwnFilesAreReadableByTheirOwnerOnly) {
    mode_t old = umask(022);
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 2, ZV_TESTMOD_SO));
    TelnetCaller a;
    ASSERT_TRUE(a.Open(host.Port()));
    signUp(a, "alice", "secret99");
    for (const char *name : {"zvhost.db", "zvhost.db-wal", "zvhost.log", "zvhost.pid"}) {
        struct stat st {};
        ASSERT_EQ(stat((host.Dir() + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 077, 0u) << name;
    }
    umask(old);
}

// The password helpers' processes: their children, read from /proc.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> kids;
    std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t k; f >> k;) kids.push_back(k);
    return kids;
}

// Passwords are hashed in helper processes that hold nothing of the host's (the listener, the
// database, the pid file's lock would outlive a host that died); if a helper is gone, logons and
// sign-ups still work.
TEST(EndToEnd, PasswordHelpersHoldNothingOfTheHostsAndLogonsOutliveThem) {
    GameHost host;
    ASSERT_TRUE(host.Start(ScratchDir(), 3, ZV_TESTMOD_SO));
    TelnetCaller a;
    ASSERT_TRUE(a.Open(host.Port()));
    signUp(a, "alice", "secret99");
    std::ifstream pidFile(host.Dir() + "/zvhost.pid");
    pid_t pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    std::vector<pid_t> helpers = childrenOf(pid);
    ASSERT_EQ(helpers.size(), 2u);
    for (pid_t k : helpers) {
        std::string dir = "/proc/" + std::to_string(k) + "/fd/";
        std::vector<std::string> open;
        for (int fd = 0; fd < 64; ++fd) {
            char target[256];
            ssize_t n = readlink((dir + std::to_string(fd)).c_str(), target, sizeof target - 1);
            if (n > 0) open.push_back(std::to_string(fd) + " " + std::string(target, static_cast<size_t>(n)));
        }
        for (const std::string &o : open) {
            EXPECT_EQ(o.find("zvhost."), std::string::npos) << o;
            if (o.find("socket:") != std::string::npos) {
                EXPECT_EQ(o.rfind("3 ", 0), 0u) << o; // its own pair only
            }
        }
    }
    for (pid_t k : helpers) kill(k, SIGKILL);
    a.Type("G");
    EXPECT_TRUE(a.ExpectClosed());
    TelnetCaller b, c;
    ASSERT_TRUE(b.Open(host.Port()));
    logOn(b, "alice", "secret99");
    ASSERT_TRUE(c.Open(host.Port()));
    signUp(c, "bob", "bobpass1");
    EXPECT_EQ(host.Stop(), 0);
}

} // namespace
