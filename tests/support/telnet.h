// telnet.h - the built game module in zvhost on 127.0.0.1, and callers on plain sockets who sign up
// with the host and make a trader, as the telnet tests drive them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// zvhost as a process serving a directory on 127.0.0.1 (any free port), with cheap password
// hashes; it is stopped at the end. The one launcher of the host for every test.
class GameHost {
public:
    // With the built game module.
    bool Start(const std::string &dir, int channels);
    // With the module at this path (the host's own tests run their test module).
    bool Start(const std::string &dir, int channels, const std::string &module);
    int Stop();   // zvhost's exit status
    ~GameHost() { Stop(); }
    int Port() const { return port_; }
    const std::string &Dir() const { return dir_; }
    // The host's audit log zvhost.log.
    std::string Log() const;
    // A sysop sub-command on the host's directory (zvhost ARGS --dir DIR --pwhash min) with `in`
    // on its standard input: its exit status, and its standard output in *out.
    int Tool(const std::vector<std::string> &args, const std::string &in, std::string *out = nullptr) const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};

// A caller with a real telnet client (libtelnet): it answers DO NAWS with a 100x30 window and
// TTYPE with "ANSI", and sends lines ending CR LF.
class TelnetCaller {
public:
    bool Open(int port);
    ~TelnetCaller();
    void Type(const std::string &line);
    void HangUp();
    // Reads until the text has arrived (true) or 5 s passed or the host closed (false); what came
    // before it is dropped.
    bool Expect(const std::string &text);
    // True when the host closes the connection within 5 s.
    bool ExpectClosed();
    bool Closed() const { return closed_; }

private:
    static void OnEvent(struct telnet_t *t, union telnet_event_t *ev, void *user);
    int fd_ = -1;
    struct telnet_t *t_ = nullptr;
    std::string seen_;
    bool closed_ = false;
};

// A caller on a plain socket. The host's option negotiations (IAC sequences) are read past and
// left unanswered, as a dumb terminal does; escape sequences are dropped from what is kept.
class Terminal {
public:
    bool Open(int port);
    // With the socket's receive buffer made this small first: a caller who is slow to read.
    bool Open(int port, int receiveBuffer);
    ~Terminal();
    void Send(const std::string &bytes);
    void Line(const std::string &text) { Send(text + "\r"); }
    void HangUp();
    // Reads until the text has arrived or 10 s passed; what came before it is dropped, or handed
    // over in `before`.
    bool Expect(const std::string &text, std::string *before = nullptr);
    // The same for the first of several texts to arrive: its index, -1 after 10 s.
    int ExpectAny(const std::vector<std::string> &texts, std::string *before = nullptr);

private:
    void Take(const char *data, size_t n);
    int fd_ = -1;
    std::string seen_;
    int iac_ = 0;
    bool sub_ = false;
    bool esc_ = false;
};

// A new account of the host with the password "secret99", up to the host's menu.
void SignUp(Terminal &t, const std::string &id);
// The account logs on again, up to the host's menu.
void LogOn(Terminal &t, const std::string &id);
// From the host's menu through the intro and the blurb to the front menu's prompt.
void ToFrontMenu(Terminal &t);
// T at the front menu and a new trader of the account's name with a ship of this name, up to the
// main prompt in sector 1.
void NewTrader(Terminal &t, const std::string &ship);
// A caller connected to the host who signs up as `id` and makes a trader with a ship of this
// name, up to the main prompt in sector 1 (SignUp, NewTrader).
void NewCallerInTheGame(Terminal &t, const GameHost &host, const std::string &id, const std::string &ship);
// From the main prompt to the sector: a warp when it is next door, else the autopilot, express;
// up to the main prompt there.
void FlyTo(Terminal &t, unsigned sector);
// In the StarDock's sector: docked at its port and landed, on past the pauses, up to the
// StarDock's prompt (StarDockPrompt).
extern const char *const StarDockPrompt;
void LandAtTheStarDock(Terminal &t);
// Q at the main prompt, X at the front menu and G at the host's menu: the caller is logged off.
void QuitAndLogOff(Terminal &t);
