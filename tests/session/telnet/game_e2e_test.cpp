// game_e2e_test.cpp - the built game module in zvhost, played over real telnet connections on
// 127.0.0.1: a first caller makes a trader and quits, another sees him come and go.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// zvhost serving a new world with the built module; it stops and the world goes at the end.
class GameHost {
public:
    bool Start(int channels) {
        char tmpl[] = "/tmp/zvgame_e2e.XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir_ = tmpl;
        std::string make = std::string(ZV_QRNZVNEW) + " --dir " + dir_ + " --force --sectors 100 --seed 3 --users 20 --ships 40 --mcv " +
                           ZV_MCV_FILE + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return false;
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::string n = std::to_string(channels);
            execl(ZV_HOST_BIN, ZV_HOST_BIN, "--dir", dir_.c_str(), "--listen", "127.0.0.1:0", "--module", ZV_MODULE_SO,
                  "--channels", n.c_str(), "--pwhash", "min", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string first;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
        close(out[0]);
        size_t at = first.find("127.0.0.1:");
        if (at == std::string::npos) return false;
        port_ = std::atoi(first.c_str() + at + 10);
        return port_ > 0;
    }
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    ~GameHost() {
        Stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    int Port() const { return port_; }

private:
    std::string dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A caller on a plain socket. The host's option negotiations (IAC sequences) are read past and
// left unanswered, as a dumb terminal does.
class Terminal {
public:
    bool Open(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
        return connect(fd_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
    }
    ~Terminal() {
        if (fd_ >= 0) close(fd_);
    }
    void Send(const std::string &bytes) { EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void Line(const std::string &text) { Send(text + "\r"); }
    void HangUp() {
        close(fd_);
        fd_ = -1;
    }
    // Read until the text has arrived (what came before it is dropped) or 10 s passed.
    bool Expect(const std::string &text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            size_t at = seen_.find(text);
            if (at != std::string::npos) {
                seen_.erase(0, at + text.size());
                return true;
            }
            if (std::chrono::steady_clock::now() > until) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            Take(buf, static_cast<size_t>(n));
        }
    }
    const std::string &Seen() const { return seen_; }

private:
    // Keeps the text: telnet commands are skipped, escape sequences dropped.
    void Take(const char *data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = static_cast<unsigned char>(data[i]);
            if (iac_ > 0) {
                if (iac_ == 1 && c == 250) sub_ = true;           // SB ... IAC SE
                if (iac_ == 1 && c == 240) sub_ = false;
                iac_ = (iac_ == 1 && c >= 251 && c <= 254) ? 2 : 0; // WILL/WONT/DO/DONT take an option
                continue;
            }
            if (c == 255) {
                iac_ = 1;
                continue;
            }
            if (sub_) continue;
            if (esc_) {
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) esc_ = false;
                continue;
            }
            if (c == 27) {
                esc_ = true;
                continue;
            }
            seen_ += static_cast<char>(c);
        }
    }
    int fd_ = -1;
    std::string seen_;
    int iac_ = 0;
    bool sub_ = false;
    bool esc_ = false;
};

void SignUp(Terminal &t, const std::string &id) {
    ASSERT_TRUE(t.Expect("User-ID (or NEW): "));
    t.Line("NEW");
    ASSERT_TRUE(t.Expect("Choose a User-ID"));
    t.Line(id);
    ASSERT_TRUE(t.Expect("Choose a password"));
    t.Line("secret99");
    ASSERT_TRUE(t.Expect("The password again: "));
    t.Line("secret99");
    ASSERT_TRUE(t.Expect("ANSI colour (Y/N)? "));
    t.Line("Y");
    ASSERT_TRUE(t.Expect("Main menu ("));
}

// From the host's menu through the intro and the blurb to the front menu, then T and a new
// trader of that name with a ship, up to the main prompt.
void NewTrader(Terminal &t, const std::string &ship) {
    t.Line("Z");
    ASSERT_TRUE(t.Expect("[Pause]"));
    t.Send("\r");
    ASSERT_TRUE(t.Expect("A word from the Sysop"));
    t.Send("\r");
    ASSERT_TRUE(t.Expect("(T,I,H,X,?): "));
    t.Line("T");
    ASSERT_TRUE(t.Expect("Show today's log?"));
    t.Send("N");
    ASSERT_TRUE(t.Expect("start a new character"));
    t.Send("Y");
    ASSERT_TRUE(t.Expect("BS Name [B]"));
    t.Send("B");
    ASSERT_TRUE(t.Expect("What do you want to name your ship?"));
    t.Send(ship + "\r");
    ASSERT_TRUE(t.Expect("is what you want?"));
    t.Send("Y");
    ASSERT_TRUE(t.Expect("]:[1] (?=Help)? : "));
}

TEST(GameOverTelnet, AFirstCallerMakesATraderOthersSeeHimComeAndGo) {
    GameHost host;
    ASSERT_TRUE(host.Start(3));
    Terminal alice, bob;
    ASSERT_TRUE(alice.Open(host.Port()));
    SignUp(alice, "alice");
    NewTrader(alice, "Voyager");

    ASSERT_TRUE(bob.Open(host.Port()));
    SignUp(bob, "bob");
    NewTrader(bob, "Dauntless");
    EXPECT_TRUE(alice.Expect("bob enters the game."));

    alice.Send("?");
    EXPECT_TRUE(alice.Expect("<Help>"));
    EXPECT_TRUE(alice.Expect("A Attack another ship"));
    alice.Send("Q");
    EXPECT_TRUE(alice.Expect("Confirmed? (Y/N)? "));
    alice.Send("Y");
    EXPECT_TRUE(alice.Expect("Returning to"));
    EXPECT_TRUE(alice.Expect("(T,I,H,X,?): "));
    EXPECT_TRUE(bob.Expect("alice exits the game."));

    // Back in the game, his trader is found; a hang-up is told to the sector as an exit.
    alice.Line("T");
    ASSERT_TRUE(alice.Expect("Show today's log?"));
    alice.Send("N\r\r");   // no daily log; on past the pauses of a returning trader
    EXPECT_TRUE(alice.Expect("(?=Help)? : "));
    EXPECT_TRUE(bob.Expect("alice enters the game."));
    alice.HangUp();
    EXPECT_TRUE(bob.Expect("alice exits the game."));

    bob.Send("Q");
    bob.Send("Y");
    EXPECT_TRUE(bob.Expect("(T,I,H,X,?): "));
    bob.Line("X");
    EXPECT_TRUE(bob.Expect("Safe travels, trader."));
    EXPECT_TRUE(bob.Expect("Main menu ("));
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
