// telnet.cpp - zvhost as a process with the built module, and the telnet tests' callers.
#include "tests/support/telnet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libtelnet.h>

#include "tests/support/support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

// Runs zvhost as a child process and plays callers against it over loopback TCP. GameHost::Start
// must return true before Port() is of use to a caller. Both kinds of caller gather what arrives
// in seen_, and a successful Expect drops everything up to the end of the match, so texts have to
// be awaited in the order they arrive. The free functions form a chain, each starting at the
// prompt where the one before it stopped. An ASSERT in them leaves that function only, so the
// calling test goes on after a failure.
bool GameHost::Start(const std::string &dir, int channels) { return Start(dir, channels, ZV_MODULE_SO); }

bool GameHost::Start(const std::string &dir, int channels, const std::string &module)
{
    dir_ = dir;
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        // The child's standard output becomes the pipe, because the parent learns the port from
        // the first line printed there.
        dup2(out[1], 1);
        close(out[0]);
        std::string n = std::to_string(channels);
        setenv("ZVHOST_CHECK_LOOP", "1", 1); // the loop checks its own bookkeeping at every hand-over
        // Port 0 lets the kernel pick a free port, so hosts of tests running side by side don't
        // collide.
        execl(ZV_HOST_BIN, ZV_HOST_BIN, "--dir", dir.c_str(), "--listen", "127.0.0.1:0", "--module", module.c_str(),
              "--channels", n.c_str(), "--pwhash", "min", "--per-address", "0", "--signups-per-hour", "0",
              static_cast<char *>(nullptr));
        // Reached only if the exec failed. _exit skips the exit handlers and stdio buffers copied
        // from the test program; the parent then reads an empty line and Start returns false.
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read loop would never see end of file
    // when the child dies before printing a line.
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

std::string GameHost::Log() const { return Slurp(dir_ + "/zvhost.log"); }

int GameHost::Tool(const std::vector<std::string> &args, const std::string &in, std::string *out) const
{
    std::vector<std::string> full = {ZV_HOST_BIN};
    full.insert(full.end(), args.begin(), args.end());
    for (const char *a : {"--dir", dir_.c_str(), "--pwhash", "min"}) full.emplace_back(a);
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // Without this the child would hold a write end of its own input and never see it end.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char *> argv;
        // The pointers lead into the strings of full, which must stay unchanged until execv.
        for (const std::string &a : full) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    ssize_t w = write(toChild[1], in.data(), in.size());
    (void)w;
    // Ends the tool's standard input, so a tool that reads to the end of file can finish.
    close(toChild[1]);
    std::string got;
    char b[4096];
    ssize_t n;
    while ((n = read(fromChild[0], b, sizeof b)) > 0) got.append(b, static_cast<size_t>(n));
    close(fromChild[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (out) *out = got;
    // An exit status is 0 to 255, so -1 stands apart: the tool was ended by a signal, or the pipes
    // could not be made.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

int GameHost::Stop()
{
    // Makes a second Stop harmless, such as the destructor's after an explicit one. It also
    // matters because kill with pid -1 would signal every process the user may signal.
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool Terminal::Open(int port) { return Open(port, 0); }

bool Terminal::Open(int port, int receiveBuffer)
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // Has to come before connect, since TCP settles its window scaling while connecting. 0 keeps
    // the system's default size.
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    return connect(fd_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
}

Terminal::~Terminal()
{
    if (fd_ >= 0) close(fd_);
}

void Terminal::Send(const std::string &bytes)
{
    EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void Terminal::HangUp()
{
    close(fd_);
    // Keeps the destructor from closing the same number again, which may by then belong to another
    // descriptor.
    fd_ = -1;
}

bool Terminal::Expect(const std::string &text, std::string *before) { return ExpectAny({text}, before) == 0; }

int Terminal::ExpectAny(const std::vector<std::string> &texts, std::string *before)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t longest = 0;
    for (const std::string &t : texts) longest = std::max(longest, t.size());
    size_t from = 0; // what was looked through already (less a text's length) is not again
    for (;;) {
        size_t first = std::string::npos;
        int which = -1;
        for (size_t k = 0; k < texts.size(); ++k) {
            size_t at = seen_.find(texts[k], from);
            // npos is the largest size_t, so a text not found never wins. The earliest match is
            // taken, and on a tie the one listed first.
            if (at < first) {
                first = at;
                which = static_cast<int>(k);
            }
        }
        if (which >= 0) {
            if (before) *before = seen_.substr(0, first);
            // Whatever follows the match stays in seen_ for the next call.
            seen_.erase(0, first + texts[static_cast<size_t>(which)].size());
            return which;
        }
        if (std::chrono::steady_clock::now() > until) return -1;
        // Steps back by the longest text so that one split between two reads is still found: with
        // 100 characters kept and a longest text of 10, the next search starts at 90.
        from = seen_.size() > longest ? seen_.size() - longest : 0;
        pollfd p{fd_, POLLIN, 0};
        // Waits of 100 ms at most bring the loop back to the deadline even when the host is
        // silent.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) return -1;
        Take(buf, static_cast<size_t>(n));
    }
}

// Keeps the text: telnet commands are skipped, escape sequences dropped.
void Terminal::Take(const char *data, size_t n)
{
    // The parser's state lives in members, because a telnet command or an escape sequence may be
    // cut in two by a read.
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (iac_ > 0) {
            if (iac_ == 1 && c == 250) sub_ = true;           // SB ... IAC SE
            if (iac_ == 1 && c == 240) sub_ = false;
            // For the bytes 255 253 31, iac_ goes 1, 2, 0 and none of them is kept.
            iac_ = (iac_ == 1 && c >= 251 && c <= 254) ? 2 : 0; // WILL/WONT/DO/DONT take an option
            continue;
        }
        // Tested before sub_, since the 255 240 that ends a subnegotiation would otherwise be
        // skipped with its contents.
        if (c == 255) {
            iac_ = 1;
            continue;
        }
        if (sub_) continue;
        if (esc_) {
            // The first letter ends the sequence: in ESC [ 1 ; 3 3 m all up to and including the m
            // is dropped.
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

void SignUp(Terminal &t, const std::string &id)
{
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

void LogOn(Terminal &t, const std::string &id)
{
    ASSERT_TRUE(t.Expect("User-ID (or NEW): "));
    t.Line(id);
    ASSERT_TRUE(t.Expect("Password: "));
    // The password SignUp gives, so this works for accounts made there.
    t.Line("secret99");
    ASSERT_TRUE(t.Expect("Main menu ("));
}

void ToFrontMenu(Terminal &t)
{
    t.Line("Z");
    ASSERT_TRUE(t.Expect("[Pause]"));
    t.Send("\r");
    ASSERT_TRUE(t.Expect("A word from the Sysop"));
    t.Send("\r");
    ASSERT_TRUE(t.Expect("(T,I,H,X,?): "));
}

void NewTrader(Terminal &t, const std::string &ship)
{
    ToFrontMenu(t);
    t.Line("T");
    ASSERT_TRUE(t.Expect("Show today's log?"));
    // Single-key answers go without a carriage return; the ship's name below needs one to end it.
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

void NewCallerInTheGame(Terminal &t, const GameHost &host, const std::string &id, const std::string &ship)
{
    ASSERT_TRUE(t.Open(host.Port()));
    SignUp(t, id);
    NewTrader(t, ship);
}

void FlyTo(Terminal &t, unsigned sector)
{
    // The brackets keep sector 7 from matching the prompt of sector 17.
    const std::string prompt = "]:[" + std::to_string(sector) + "] (?=Help)? : ";
    t.Line(std::to_string(sector));
    if (t.ExpectAny({"Engage the Autopilot? (Y/N/Single step/Express) [Y] ", prompt}) == 0) {
        t.Send("E");
        ASSERT_TRUE(t.Expect("Arriving sector: " + std::to_string(sector)));
        // "Arriving sector: 7" is also the start of "Arriving sector: 71"; only the prompt with
        // its closing bracket settles the arrival.
        ASSERT_TRUE(t.Expect(prompt));
    }
}

const char *const StarDockPrompt = "<StarDock> Where to? (?=Help) ";

void LandAtTheStarDock(Terminal &t)
{
    t.Send("P");
    ASSERT_TRUE(t.Expect("Enter your choice [T]? "));
    t.Send("S");
    // Index 0 is a pause, answered with a carriage return; the StarDock's prompt ends the loop. At
    // most three waits are made.
    for (int i = 0; i < 3 && t.ExpectAny({"[Pause]", StarDockPrompt}) == 0; ++i) t.Send("\r");
}

void QuitAndLogOff(Terminal &t)
{
    t.Send("Q");
    ASSERT_TRUE(t.Expect("Confirmed? (Y/N)? "));
    t.Send("Y");
    ASSERT_TRUE(t.Expect("(T,I,H,X,?): "));
    t.Line("X");
    ASSERT_TRUE(t.Expect("Main menu ("));
    t.Line("G");
    ASSERT_TRUE(t.Expect("Call again soon."));
}

// ---------------------------------------------------------------------------------------------
// The telnet client caller.

void TelnetCaller::OnEvent(telnet_t *t, telnet_event_t *ev, void *user)
{
    TelnetCaller *c = static_cast<TelnetCaller *>(user);
    switch (ev->type) {
    // libtelnet has taken the telnet commands out already, but escape sequences remain, unlike in
    // Terminal.
    case TELNET_EV_DATA: c->seen_.append(ev->data.buffer, ev->data.size); break;
    case TELNET_EV_SEND: {
        // libtelnet does no socket work itself: its negotiation replies and typed lines both come
        // here to be written.
        ssize_t w = write(c->fd_, ev->data.buffer, ev->data.size);
        (void)w;
        break;
    }
    case TELNET_EV_DO:
        if (ev->neg.telopt == TELNET_TELOPT_NAWS) {
            // Width, then height, each as two bytes with the high one first: 0,100 is 100 columns
            // and 0,30 is 30 rows.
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

bool TelnetCaller::Open(int port)
{
    // Static because libtelnet keeps the pointer to this table for as long as the session lives.
    static const telnet_telopt_t opts[] = {
        {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
        {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
        {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
        {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
        {-1, 0, 0},
    };
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) return false;
    t_ = telnet_init(opts, OnEvent, 0, this);
    return true;
}

TelnetCaller::~TelnetCaller()
{
    if (t_) telnet_free(t_);
    if (fd_ >= 0) close(fd_);
}

void TelnetCaller::HangUp()
{
    close(fd_);
    fd_ = -1;
}

// telnet_send doubles bytes of 255, so typed data can't be taken for a command. The 2 counts the
// CR LF.
void TelnetCaller::Type(const std::string &line) { telnet_send(t_, (line + "\r\n").data(), line.size() + 2); }

bool TelnetCaller::Expect(const std::string &text)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        size_t at = seen_.find(text);
        if (at != std::string::npos) {
            seen_.erase(0, at + text.size());
            return true;
        }
        // Checked after the search, so text that came just before the host closed is still found.
        if (closed_ || std::chrono::steady_clock::now() > until) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) closed_ = true;
        else telnet_recv(t_, buf, static_cast<size_t>(n));
    }
}

bool TelnetCaller::ExpectClosed()
{
    // A text that is not expected to arrive makes Expect run until the close or its 5 s limit, and
    // nothing gathered in seen_ is dropped.
    Expect("\x01never\x01");
    return closed_;
}
