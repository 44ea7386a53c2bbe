// e2e_test.cpp - zvhost as a process with the test module, driven over real telnet on 127.0.0.1.
#include <gtest/gtest.h>

#include <libtelnet.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string makeDir() {
    std::string tmpl = ::testing::TempDir() + "/zvhost_e2e_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    return mkdtemp(buf.data());
}

// Run a program, feeding it `in` on standard input; its standard output comes back.
std::string runTool(const std::vector<std::string> &args, const std::string &in, int *rc) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char *> argv;
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    ssize_t w = write(toChild[1], in.data(), in.size());
    (void)w;
    close(toChild[1]);
    std::string out;
    char b[4096];
    ssize_t n;
    while ((n = read(fromChild[0], b, sizeof b)) > 0) out.append(b, static_cast<size_t>(n));
    close(fromChild[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

struct HostProcess {
    std::string dir;
    pid_t pid = -1;
    int port = 0;
    int outFd = -1;

    bool start(int channels) {
        dir = makeDir();
        int p[2];
        if (pipe(p) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            close(p[0]);
            std::string ch = std::to_string(channels);
            execl(ZV_HOST_BIN, ZV_HOST_BIN, "--dir", dir.c_str(), "--listen", "127.0.0.1:0", "--module", ZV_TESTMOD_SO,
                  "--channels", ch.c_str(), "--pwhash", "min", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(p[1]);
        outFd = p[0];
        std::string line;
        char c;
        while (read(outFd, &c, 1) == 1 && c != '\n') line += c;
        size_t at = line.find("127.0.0.1:");
        if (at == std::string::npos) return false;
        port = std::atoi(line.c_str() + at + 10);
        return port > 0;
    }
    int stop() {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int st = 0;
        waitpid(pid, &st, 0);
        pid = -1;
        close(outFd);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    ~HostProcess() {
        if (pid > 0) stop();
    }
    std::string log() const {
        std::ifstream f(dir + "/zvhost.log");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    int tool(const std::vector<std::string> &args, const std::string &in, std::string *out = nullptr) {
        std::vector<std::string> full = {ZV_HOST_BIN};
        full.insert(full.end(), args.begin(), args.end());
        full.push_back("--dir");
        full.push_back(dir);
        full.push_back("--pwhash");
        full.push_back("min");
        int rc = 0;
        std::string o = runTool(full, in, &rc);
        if (out) *out = o;
        return rc;
    }
};

// A telnet caller: it answers DO NAWS with its size and TTYPE with "ANSI".
struct Caller {
    int fd = -1;
    telnet_t *t = nullptr;
    std::string seen;     // text received since the last expect
    bool closed = false;

    static void onEvent(telnet_t *t, telnet_event_t *ev, void *user) {
        Caller *c = static_cast<Caller *>(user);
        switch (ev->type) {
        case TELNET_EV_DATA: c->seen.append(ev->data.buffer, ev->data.size); break;
        case TELNET_EV_SEND: {
            ssize_t w = write(c->fd, ev->data.buffer, ev->data.size);
            (void)w;
            break;
        }
        case TELNET_EV_DO:
            if (ev->neg.telopt == TELNET_TELOPT_NAWS) {
                unsigned char size[4] = {0, 100, 0, 30};
                telnet_subnegotiation(t, TELNET_TELOPT_NAWS, reinterpret_cast<char *>(size), 4);
            }
            break;
        case TELNET_EV_TTYPE:
            if (ev->ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(t, "ANSI");
            break;
        default: break;
        }
    }

    bool open(int port) {
        static const telnet_telopt_t opts[] = {
            {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
            {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
            {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
            {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
            {-1, 0, 0},
        };
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
        if (connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) return false;
        t = telnet_init(opts, onEvent, 0, this);
        return true;
    }
    ~Caller() {
        if (t) telnet_free(t);
        if (fd >= 0) close(fd);
    }
    void hangUp() {
        close(fd);
        fd = -1;
    }
    void type(const std::string &line) { telnet_send(t, (line + "\r\n").data(), line.size() + 2); }
    // Read until the text has arrived (true) or 5 s passed or the host closed (false).
    bool expect(const std::string &text) {
        auto until = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            size_t at = seen.find(text);
            if (at != std::string::npos) {
                seen.erase(0, at + text.size());
                return true;
            }
            if (closed || Clock::now() > until) return false;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) closed = true;
            else telnet_recv(t, buf, static_cast<size_t>(n));
        }
    }
    bool expectClosed() {
        expect("\x01never\x01");
        return closed;
    }
};

void signUp(Caller &c, const std::string &id, const std::string &pw) {
    ASSERT_TRUE(c.expect("User-ID (or NEW): "));
    c.type("NEW");
    ASSERT_TRUE(c.expect("Choose a User-ID"));
    c.type(id);
    ASSERT_TRUE(c.expect("Choose a password"));
    c.type(pw);
    ASSERT_TRUE(c.expect("The password again: "));
    c.type(pw);
    ASSERT_TRUE(c.expect("ANSI colour (Y/N)? "));
    c.type("Y");
    ASSERT_TRUE(c.expect("Main menu ("));
}

void logOn(Caller &c, const std::string &id, const std::string &pw) {
    ASSERT_TRUE(c.expect("User-ID (or NEW): "));
    c.type(id);
    ASSERT_TRUE(c.expect("Password: "));
    c.type(pw);
    ASSERT_TRUE(c.expect("Welcome, " + id + "."));
    ASSERT_TRUE(c.expect("Main menu ("));
}

TEST(EndToEnd, SignUpLogOnEnterTheModulePageMailAndHangUp) {
    HostProcess host;
    ASSERT_TRUE(host.start(3));

    Caller a;
    ASSERT_TRUE(a.open(host.port));
    signUp(a, "alice", "secret99");
    a.type("G");
    EXPECT_TRUE(a.expect("Goodbye, alice."));
    EXPECT_TRUE(a.expectClosed());

    Caller a2, b;
    ASSERT_TRUE(a2.open(host.port));
    logOn(a2, "alice", "secret99");
    ASSERT_TRUE(b.open(host.port));
    signUp(b, "bob", "bobpass1");

    a2.type("Z S");
    EXPECT_TRUE(a2.expect("Welcome to the test module."));
    EXPECT_TRUE(a2.expect("status=3"));
    a2.type("M bob News of the day");
    EXPECT_TRUE(a2.expect("Mail sent."));
    a2.type("X");
    EXPECT_TRUE(a2.expect("Main menu ("));

    a2.type("P bob hello there");
    EXPECT_TRUE(a2.expect("Page sent to bob."));
    EXPECT_TRUE(b.expect("Page from alice: hello there"));

    b.type("M");
    EXPECT_TRUE(b.expect("From: Sysop"));
    EXPECT_TRUE(b.expect("Topic: News of the day"));
    b.type("Q");
    EXPECT_TRUE(b.expect("Main menu ("));

    Caller c, d;
    ASSERT_TRUE(c.open(host.port));
    EXPECT_TRUE(c.expect("User-ID (or NEW): "));
    ASSERT_TRUE(d.open(host.port));
    EXPECT_TRUE(d.expect("All lines are busy."));
    EXPECT_TRUE(d.expectClosed());

    a2.type("Z");
    EXPECT_TRUE(a2.expect("TM> "));
    a2.hangUp();
    b.type("W");
    EXPECT_TRUE(b.expect("Users on line:"));
    EXPECT_TRUE(b.expect("Main menu ("));

    EXPECT_EQ(host.stop(), 0);
    EXPECT_TRUE(b.expect("The system is shutting down."));
    std::string log = host.log();
    EXPECT_NE(log.find("TESTMOD: hangup 0 state 17"), std::string::npos) << log;
    EXPECT_NE(log.find("logoff alice on channel 0 (carrier lost)"), std::string::npos) << log;
    EXPECT_NE(log.find("TESTMOD: shutdown"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret99"), std::string::npos);
    EXPECT_EQ(log.find("bobpass1"), std::string::npos);
}

TEST(EndToEnd, TheSysopsSubCommands) {
    HostProcess host;
    ASSERT_TRUE(host.start(4));
    std::string out;
    EXPECT_EQ(host.tool({"adduser", "carol", "--key", "SYSOP"}, "carolpw1\n", &out), 0);
    EXPECT_NE(out.find("added carol with keys ZVPLAY SYSOP"), std::string::npos) << out;
    EXPECT_NE(host.tool({"adduser", "carol"}, "whatever1\n"), 0);
    EXPECT_EQ(host.tool({"keys", "carol", "-SYSOP", "extra"}, "", &out), 0);
    EXPECT_NE(out.find("carol holds: ZVPLAY EXTRA"), std::string::npos) << out;
    EXPECT_EQ(host.tool({"passwd", "carol"}, "newpass22\n"), 0);
    EXPECT_NE(host.tool({"passwd", "carol"}, "short\n"), 0);

    Caller c;
    ASSERT_TRUE(c.open(host.port));
    logOn(c, "carol", "newpass22");
    EXPECT_EQ(host.tool({"kick", "carol"}, ""), 0);
    EXPECT_TRUE(c.expect("The Sysop has disconnected you."));
    EXPECT_TRUE(c.expectClosed());
    Caller c2;
    ASSERT_TRUE(c2.open(host.port));
    logOn(c2, "carol", "newpass22");

    // Deleting a caller who is on line logs him off and tells the module.
    EXPECT_EQ(host.tool({"deluser", "carol"}, ""), 0);
    EXPECT_TRUE(c2.expect("removed by the Sysop"));
    EXPECT_TRUE(c2.expectClosed());
    EXPECT_NE(host.tool({"deluser", "carol"}, ""), 0);

    Caller again;
    ASSERT_TRUE(again.open(host.port));
    EXPECT_TRUE(again.expect("User-ID (or NEW): "));
    again.type("carol");
    again.type("newpass22");
    EXPECT_TRUE(again.expect("Wrong User-ID or password."));
    EXPECT_EQ(host.stop(), 0);
    std::string log = host.log();
    EXPECT_NE(log.find("TESTMOD: delete carol"), std::string::npos) << log;
    EXPECT_NE(log.find("logoff carol on channel 0 (disconnected by the Sysop)"), std::string::npos) << log;
    int hangups = 0;
    for (size_t at = log.find("TESTMOD: hangup"); at != std::string::npos; at = log.find("TESTMOD: hangup", at + 1)) ++hangups;
    EXPECT_EQ(hangups, 2); // the disconnect and the deletion each ended a session with a hang-up
}

TEST(EndToEnd, ADeletionWhileTheHostIsDownReachesTheModuleAtTheNextStart) {
    HostProcess host;
    ASSERT_TRUE(host.start(2));
    EXPECT_EQ(host.tool({"adduser", "dave"}, "davepass\n"), 0);
    EXPECT_EQ(host.stop(), 0);
    EXPECT_EQ(host.tool({"deluser", "dave"}, ""), 0);
    std::string dir = host.dir;
    HostProcess again;
    again.dir = dir;
    // Start a second host on the same directory: it takes up the pending deletion.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    again.pid = fork();
    if (again.pid == 0) {
        dup2(p[1], 1);
        execl(ZV_HOST_BIN, ZV_HOST_BIN, "--dir", dir.c_str(), "--listen", "127.0.0.1:0", "--module", ZV_TESTMOD_SO,
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(p[1]);
    again.outFd = p[0];
    char ch;
    while (read(again.outFd, &ch, 1) == 1 && ch != '\n') {
    }
    auto until = Clock::now() + std::chrono::seconds(5);
    while (again.log().find("TESTMOD: delete dave") == std::string::npos && Clock::now() < until) usleep(20000);
    EXPECT_NE(again.log().find("TESTMOD: delete dave"), std::string::npos) << again.log();
    EXPECT_EQ(again.stop(), 0);
}

} // namespace
