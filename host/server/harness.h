// harness.h - the in-process test harness: the host's core with scripted terminals and a virtual clock.
//
// A test makes one Harness (one per process: the host's variables are global), starts the module
// from its init function (tests link the module's objects, zvcore and zvonline, and pass
// _init__qrnzv) or loads a built module by path, logs callers on and types at their terminals:
//
//     #include "host/server/harness.h"
//     extern "C" void _init__qrnzv(void);
//
//     TEST(FrontMenu, EntersWithConcatenatedCommand) {
//         zvh::Harness h({.channels = 4, .dir = worldDir});
//         h.start(_init__qrnzv);          // static constructors ran already; this runs _init__
//         int ch = h.logon("alice");      // creates the account, waits out the module's first second
//         h.clear(ch);
//         h.type(ch, "Z T");              // the host menu's Z with T waiting; runs until idle
//         EXPECT_NE(h.text(ch).find("Welcome"), std::string::npos);
//         h.keys(ch, "Q");                // a raw key (character mode); runs until idle
//         h.advance(60);                  // one virtual minute: timers, charges, midnight
//         h.hangup(ch);                   // carrier loss: the module's hang-up routine runs
//     }
//
// What the host does (the choices of this stand-in):
// - Every call into the module sets `status` afresh (3 for a line and for the logon call, the code
//   for a status call, 0 otherwise), makes the channel current (usrnum, usrptr, usaptr, vdaptr =
//   vdaoff(usrnum)) and checks prfbuf for an overrun before and after. Text left in prfbuf from an
//   earlier call belongs to nobody: it is dropped before the next call and counted (strayOutputs).
// - Timers run between channel calls, in order of time, first armed first at equal times, with
//   usrnum -1 and null user pointers; "no channel" is restored after each. No user event (logon,
//   line, status, injected message) reaches the module before the timers of its first second ran.
// - Injected statuses are queued per channel and delivered one per channel per cycle, channels in
//   ascending order, never inside the call that injected them. A user no longer in the module has
//   his statuses dropped; while the host's editor has the channel they wait.
// - A cycle: due timers, then one typed line per channel, then one status per channel, then every
//   output queue drains (at its drain rate). run() repeats cycles until one did nothing, or only
//   status calls that changed nothing (a key wait that cleared actdet, or a coroutine watching the
//   clock or its output room).
// - A key wait that re-injects its 240 with actdet cleared is parked: the host calls it again only
//   when a byte, another status for the channel (a notice, a timer's) or its wake time arrives.
//   btudly(ch, ticks) parks a coroutine's next cycle until hrtval has moved on by ticks;
//   btuwrm(ch, n) until the output queue has n bytes free (drained at the end of a cycle, the
//   waiter is called in the next); btuwev(ch, e) until btusig(e) (typed bytes do not wake it).
// - Flags 0x2 and 0x8000 of the user record are cleared after the next typed line (one typed after
//   they were set) has been handled.
// - outprf empties prfbuf; outprf without a valid channel drops the text (droppedOutprf). Output
//   queues hold outbsz (4096) bytes; more is kept and counted (overflow). "]" strips ANSI sequences
//   from what reaches the terminal; the raw log keeps what the module queued.
// - btu calls return 0 on success and -1 for a channel without a caller; btuibw counts raw bytes
//   in character mode and the bytes of typed lines in line mode. btutrg(n > 0) turns lines typed
//   ahead back into raw bytes. Status 242 is queued when the raw count reaches a non-zero trigger.
// - Lines: CR (or a lone LF) ends a line; BS and DEL rub out; ^U and ^X cancel; other control bytes
//   are dropped; a line keeps at most btumil-1 characters (default 127, so 126) and never more
//   than 255.
// - Passwords are hashed and checked by a stand-in of the host's workers: it answers after
//   hashDelayMs of the virtual clock, while the other channels go on. After a failed logon the
//   channel's lines wait a growing delay (1 s, doubling per failure from the address or on the
//   account); advance() waits it out.
// - Accounts: the default keys (ZVPLAY) go to every new account; credits are refilled to the
//   allowance once a day and charged at the user's charge rate for every full minute in the module.
// - Pages ("/page bob hi", or P at the host menu) reach a user in the module through its
//   injected-message routine as "\rPage from alice: hi\r", anyone else at once.
// - bgnedt: a line editor; /S saves (done(0)), /A aborts (done(1)). The text is "\r" followed by
//   each line and a "\r". After done() the module's input routine gets an empty line.
// - simpsnd stores the mail for M at the host menu (mail() here); unknown recipients are refused.
#ifndef HOST_SERVER_HARNESS_H
#define HOST_SERVER_HARNESS_H

#include "host/hostapi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvh {

// Exit status of a fatal stop (catastro): EXPECT_EXIT(..., testing::ExitedWithCode(zvh::kFatalExit), "TEXT").
constexpr int kFatalExit = 70;
// User states: the host menu is 0; the host's editor and the stand-in "other module" have these.
constexpr int kEditorState = 2;
constexpr int kOtherModuleState = 3;

struct HarnessOptions {
    int channels = 4;                      // nterms, at most 341
    std::string dir{};                     // when set, the process changes into it first
    std::vector<std::string> defaultKeys = {"ZVPLAY"};
    int allowance = 7200;                  // credits each account is refilled to daily
    int idleTimeoutSec = 0;                // 0: no idle logoff
    std::vector<std::string> profanity{};  // empty: the host's built-in word list
    std::string title = "Zorvane BBS";     // bbsttl
    int hashDelayMs = 0;                   // how long the stand-in password hasher takes (virtual)
    int logonDeadlineSec = 0;              // 0: no deadline from connect to logon
    int maxPerAddress = 0;                 // connections at once from one address; 0 no cap
    int signupsPerHour = 0;                // sign-ups an address may make in an hour; 0 no cap
    // The virtual clock's start (local time).
    int year = 2025, month = 6, day = 2, hour = 10, minute = 0, second = 0;
};

struct LogonOptions {
    bool ansi = true;
    int width = 80;
    std::vector<std::string> keys{};       // held besides the default keys
    int credits = -1;                      // -1: the allowance
    std::string password{};                // for logons over the prompts; empty: none
};

// What the module last told the host about a channel.
struct ChannelSettings {
    bool ansi = true;                      // "[" (true) or "]" (false) in force
    int trigger = 0;                       // btutrg
    bool echo = true;                      // btuech / echonu
    int maxLine = 127;                     // btumil
    std::string lastCommand;               // the last btucmd text
    int width = 0;                         // btutsw
    int xon = -1, xoff = -1;               // btuxnf
    int pbc = -1;                          // btupbc
    int oes = -1;                          // btuoes
};

struct MailItem {
    std::string from, to, topic, body;
    bool read = false;
};

class Harness {
public:
    explicit Harness(const HarnessOptions &opt = {});
    ~Harness();
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    // The module.
    void start(module_init_fn init);       // run the module's start-up (_init__)
    bool load(const std::string &path, std::string *err = nullptr); // dlopen a built module
    bool ready() const;                    // the module's first second has run
    void waitReady();                      // advance the clock until it has
    void shutdown();                       // every session ends, then the module's shutdown routine

    // Callers.
    int connect(const std::string &peer = std::string()); // a caller at the User-ID prompt; -1 when all lines
                                           // are busy or too many are on from his address
    int connectTelnet();                   // the same through the telnet layer (see telnet())
    void createAccount(const std::string &userid, const LogonOptions &o = {});
    int logon(const std::string &userid, const LogonOptions &o = {}); // connect, create if need be, log on
    void hangup(int ch);                   // carrier loss
    void disconnect(int ch);               // the sysop's disconnect (zvhost kick)
    void deleteAccount(const std::string &userid); // as the sysop's deluser does
    void setKeys(const std::string &userid, const std::vector<std::string> &keys);
    void enterOtherModule(int ch);         // the user goes to the stand-in "other module" (X returns)

    // Typing. type() and keys() run the host until idle afterwards; send() does not.
    void type(int ch, const std::string &line); // the line and a CR
    void keys(int ch, const std::string &bytes);
    void send(int ch, const std::string &bytes);
    void telnet(int ch, const std::string &wireBytes); // bytes as a telnet peer sends them, then run

    // The terminal. output: the bytes that reached it; raw: what was queued for it before ANSI
    // stripping; text: output without ANSI sequences. All since the last clear().
    std::string output(int ch) const;
    std::string raw(int ch) const;
    std::string text(int ch) const;
    std::string take(int ch);              // text(), then clear()
    void clear(int ch);
    std::string wire(int ch) const;        // telnet channels: the bytes sent to the peer
    bool closedByHost(int ch) const;       // the host ended the connection since it was made

    // Host-side events.
    int inject(int ch, const std::string &text); // an injected message from the host; 1 taken
    void queueStatus(int ch, int code);    // a status as if injected
    void raise242(int ch);                 // the char-mode trigger status
    void setInputError(int ch, bool on);   // btuibw reports a host error
    void setDrainRate(int ch, size_t bytesPerCycle); // 0: unlimited
    void setFlags(int ch, uint32_t bits);  // e.g. UFL_ABORT (0x8000)
    void clearFlags(int ch, uint32_t bits);
    void registerGlobal(int (*handler)(void));

    // The clock.
    void advance(double seconds);
    void advanceMs(int64_t ms);
    void setDateTime(int year, int month, int day, int hour, int minute, int second);

    // Running.
    int run(int maxCycles = 200000);       // cycles until idle; -1 when it never got idle
    bool cycle();                          // exactly one cycle; true when it did something

    // Looking.
    usrrec *user(int ch) const;
    acctrec *account(int ch) const;
    int state(int ch) const;               // the user record's state word
    int moduleState() const;               // register_module's number
    bool inModule(int ch) const;
    bool connected(int ch) const;
    bool loggedOn(int ch) const;
    std::string phase(int ch) const;       // "menu", "module", "editor", "login", ...
    ChannelSettings settings(int ch) const;
    int queuedStatuses(int ch) const;
    int waitingInput(int ch) const;        // as btuibw
    int outputQueued(int ch) const;        // bytes not yet drained
    uint64_t overflow(int ch) const;
    size_t heldBytes(int ch) const;        // memory the channel's output queue (and telnet wire) holds
    std::vector<MailItem> mail(const std::string &userid) const;
    std::vector<std::string> alerts() const; // "ALERT: title: detail", "HOST: ...", in order
    void clearAlerts();
    uint64_t strayOutputs() const;
    uint64_t statusCalls() const;          // status calls made into the module so far
    bool parked(int ch) const;             // the channel waits parked (its cycle status held)
    uint64_t droppedOutprf() const;
    uint64_t refusedMail() const;
    int64_t elapsedMs() const;             // virtual time since the harness began

private:
    void attach(int ch, bool telnet, const std::string &peer);
};

} // namespace zvh

#endif
