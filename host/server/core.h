// core.h - the stand-in host's core: channels, sessions, the module boundary and the event cycle.
//
// One Host object (zvhost::H) holds every channel. Terminals (a telnet connection, or a scripted
// terminal of the test harness) feed typed bytes in with feedInput() and take the channel's output
// through its Sink. runCycle() does one round of the event loop; the network loop and the harness
// call it until it reports that nothing is left to do.
#ifndef HOST_SERVER_CORE_H
#define HOST_SERVER_CORE_H

#include "host/common/hcommon.h"
#include "host/hostapi.h"
#include "host/server/statusqueue.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zvhost {

constexpr int kMaxChannels = 341;      // per-channel module allocations are 16-bit
constexpr int kDefaultOutbsz = 4096;   // bytes of a channel's output queue
constexpr int kRawInputMax = 8192;     // raw bytes a channel holds before it drops more
constexpr size_t kMaxUnsent = 262144;  // output a channel may hold unsent (queue and wire); past it the caller is cut off
constexpr size_t kShrinkAbove = 16384; // a buffer that grew past this gives its memory back once nearly empty
constexpr int kMaxQueuedLines = 32;    // typed-ahead lines a channel holds before it drops more
constexpr int kDefaultMaxLine = 127;   // btumil default: lines keep at most 126 characters
constexpr int kVdaTmpSize = 24576;     // vdatmp: at least 672 + PRFBUF_SIZE
constexpr int kPrfGuard = 4096;        // guard bytes after prfbuf, checked by entryCheck
constexpr int kEditorState = 2;        // user state while the host's line editor has the channel
constexpr int kOtherModuleState = 3;   // user state in the stand-in "other module"
constexpr int kFirstModuleState = 17;  // register_module hands out numbers from here
constexpr int kCatastroExit = 70;      // exit status of a fatal stop
constexpr int64_t kChargeUs = 60LL * 1000000; // credits are charged per full minute in the module
constexpr int kMaxUserIdLen = 29;
constexpr int kMinPasswordLen = 6;
constexpr int kMaxPasswordLen = 64;

// Where a channel is in its session with the host.
enum class Phase {
    Free,        // no caller
    UserId,      // "User-ID (or NEW): "
    Password,    // logon password
    NewUserId,   // sign-up: choose a user-id
    NewPassword, // sign-up: password
    NewPassword2,// sign-up: password again
    NewAnsi,     // sign-up: ANSI yes/no
    Held,        // logged on; the module is not ready for user events yet
    Menu,        // the host's main menu
    PageWho,     // P: whom to page
    PageText,    // P: the message
    MailRead,    // M: reading mail
    Module,      // inside the game module
    Editor,      // the host's line editor, started by the module (bgnedt)
    OtherModule, // the stand-in "other module" (a test hook)
};

// Where a channel's output goes. write() takes what room() allowed; close() ends the connection
// once everything written has left.
struct Sink {
    void (*write)(int ch, const char *data, size_t n, void *ctx) = nullptr;
    size_t (*room)(int ch, void *ctx, size_t want) = nullptr; // how many of `want` bytes fit now; null: all
    bool (*over)(int ch, void *ctx, size_t limit) = nullptr;  // more than `limit` bytes written and not yet sent; null: none
    void (*close)(int ch, void *ctx) = nullptr;
    void *ctx = nullptr;
};

// The recorded channel settings that have no effect in this host.
struct Recorded {
    std::string lastCommand;  // the last btucmd text
    int width = 0;            // btutsw
    int xon = -1, xoff = -1;  // btuxnf
    int pbc = -1;             // btupbc
    int oes = -1;             // btuoes
};

// A cycle touches each of a few hundred channels once, and each cache line of a channel it reads
// is then a miss: what every command, status and output looks at comes first, in a few lines.
struct alignas(64) Channel {
    bool connected = false;
    bool loggedOn = false;    // the account is loaded into the channel's account record
    bool hashing = false;     // a password is with the workers: the channel's lines wait
    bool echo = true;
    bool lastWasCR = false;
    bool ansi = true;         // "[" passes ANSI sequences, "]" strips them
    bool flooded = false;     // more than kMaxUnsent waited unsent: cut off at the next safe point
    // A parked waiter: its queued cycle status (240) is held, costing nothing, until what it
    // waits for arrives: a status from elsewhere (a notice, a timer's) always; a byte, except for
    // an event wait; its wake time (a timed wait), its output room (btuwrm) or its event (btusig).
    bool parked = false;
    Phase phase = Phase::Free;
    int trigger = 0;          // 0 line mode; > 0 character mode
    int wakeRoom = 0;         // a wait for output room: the free bytes wanted; 0 none
    int wakeEvent = 0;        // a wait for the module's event (btuwev); 0 none
    zv_ansi_stripper stripper{0};
    unsigned droppedInput = 0;
    int64_t wakeAtUs = 0;     // a timed wait's end; 0 none
    int64_t holdUntilUs = 0;  // after a failed logon: lines wait until then
    int64_t lastActivityUs = 0;
    int64_t moduleEnteredUs = 0; // when the current module visit began (0 = not in the module)
    int64_t moduleCarryUs = 0;   // time in the module not yet charged
    uint64_t overflowBytes = 0; // bytes queued beyond outbsz (kept, up to kMaxUnsent with the wire)
    size_t drainRate = 0;     // bytes drained per cycle; 0 = unlimited
    std::string *rawTap = nullptr; // the harness's copy of every byte queued, before stripping
    Sink sink;
    std::string outq;         // queued bytes not yet drained to the sink
    std::string raw;          // bytes waiting in character mode
    StatusQueue statuses;     // statuses waiting for delivery, oldest first
    std::vector<std::string> keys;

    uint64_t serial = 0;      // which connection this is (answers for an earlier one are dropped)
    std::string peer;         // the caller's address ("" when not known)
    int64_t connectedUs = 0;
    std::string termType;     // from the telnet terminal-type option
    int nawsWidth = 0;        // from the telnet window-size option

    // Session with the host.
    bool moduleLogon = false; // the module's logon routine ran: the session ends with a hang-up call
    int tries = 0;
    std::string pendingId;    // user-id typed at the logon or sign-up prompt
    std::string pendingPw;    // sign-up: the first password, wiped once compared
    std::string triedId;      // the user-id typed for the logon being checked
    std::string menuRest;     // the rest of a line handed back to the host menu (rstrxf)
    std::string pageTarget;
    int refillDay = -1;          // day number of the account's last daily refill
    bool closing = false;

    // Input.
    std::string partial;      // the line being typed in line mode
    std::deque<std::string> lines; // completed lines not yet handled
    int maxLine = kDefaultMaxLine;
    bool inputError = false;  // btuibw reports a host error (a test hook)

    // The channel settings that are only recorded.
    Recorded rec;

    // Line editor (bgnedt).
    char *edBuf = nullptr;
    int edMax = 0;
    int (*edDone)(int) = nullptr;
    std::string edText;
    bool edIntroShown = false;

    // Mail reading.
    std::vector<int64_t> mailIds;
    size_t mailPos = 0;
};

// The cache lines at the front of a Channel that the commands of a cycle read: its fields up to
// the key list's capacity, which only a new key looks at.
constexpr size_t kChannelHotLines = 5;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof" // offsetof of a class with strings: fine on GCC and Clang
static_assert(offsetof(Channel, keys) + 2 * sizeof(void *) <= 64 * kChannelHotLines,
              "a hot field of Channel lies beyond kChannelHotLines");
#pragma GCC diagnostic pop

// Settings of the host (the command line of zvhost, or the harness's options).
struct Settings {
    std::string dir = ".";                 // host files live here
    std::string title = "Zorvane BBS";     // bbsttl
    std::vector<std::string> defaultKeys = {"ZVPLAY"};
    int allowance = 7200;                  // credits an account is refilled to each day (2 h at 60 a minute)
    int idleTimeoutSec = 900;              // 0 = never
    std::vector<std::string> profanity;    // empty: read the word file, else the built-in list
    int pwhashCost = 0;                    // 0 interactive, 1 moderate, 2 minimal (tests only)
    int hashThreads = 2;                   // password workers; 0: the harness's stand-in
    int64_t hashDelayUs = 0;               // the stand-in's time to answer
    int logonDeadlineSec = 60;             // from connect to logged on; 0 never
    int maxPerAddress = 8;                 // connections at once from one address; 0 no cap
    int signupsPerHour = 3;                // new accounts an address may make in an hour; 0 no cap
};

// A set of channel numbers, walked in ascending order. A member added while a walk is under way
// is met by that walk when its number lies ahead, as a loop over every channel would meet it.
struct ChannelSet {
    static constexpr int kWords = (kMaxChannels + 63) / 64;
    uint64_t bits[kWords] = {};
    void add(int ch) { bits[ch >> 6] |= 1ULL << (ch & 63); }
    void remove(int ch) { bits[ch >> 6] &= ~(1ULL << (ch & 63)); }
    bool has(int ch) const { return (bits[ch >> 6] >> (ch & 63)) & 1; }
    void addAll(const ChannelSet &o) {
        for (int w = 0; w < kWords; ++w) bits[w] |= o.bits[w];
    }
    // The first member at or after `from`, or -1.
    int next(int from) const {
        for (int w = from >> 6; w < kWords; ++w) {
            uint64_t b = bits[w];
            if (w == from >> 6) b &= ~0ULL << (from & 63);
            if (b) return w * 64 + std::countr_zero(b);
        }
        return -1;
    }
};

// A parked channel's wake time (btudly). Entries whose channel has been woken or parked anew since
// are dropped when met.
struct TimedWake {
    int64_t dueUs;
    int ch;
};

struct Timer {
    int64_t dueUs;
    uint64_t seq;
    void (*fn)(void); // null: the host's own "module ready" mark
};

struct Host {
    Settings settings;
    int nch = 0;
    std::vector<Channel> ch;
    usrrec *users = nullptr;
    acctrec *accts = nullptr;
    char *vda = nullptr;
    int vdaSize = 0;
    char *prfArea = nullptr;        // prfbuf plus its guard

    // The module.
    GameModule *mod = nullptr;
    int32_t modState = 0;
    void *dl = nullptr;
    bool started = false;           // _init__ has run
    bool ready = false;             // user events may reach the module
    bool shutDown = false;          // the shutdown routine ran: nothing more is called

    // Clock: virtual (tests) or real.
    bool virtualClock = false;
    int64_t virtMonoUs = 0;
    int64_t virtLocalBaseUs = 0;    // local wall time at virtual 0, microseconds since 1970
    int64_t realMonoBaseUs = 0;
    int64_t lastLocalDay = 0;

    std::vector<Timer> timers;      // kept as a heap, earliest first
    uint64_t timerSeq = 0;

    // Which channels may have work, so that a cycle visits only those. A channel with the work is
    // always a member; a member found with none when visited is dropped.
    ChannelSet withLines;           // typed lines waiting
    ChannelSet withStatuses;        // statuses queued and not parked
    ChannelSet withOutput;          // output queued
    std::vector<std::string> spareQueues; // emptied queues' buffers, the last emptied on top (output.cpp)
    ChannelSet roomWaiters;         // parked until their output queue has room (btuwrm)
    ChannelSet eventWaiters;        // parked until their event (btuwev)
    std::vector<TimedWake> timedWakes; // the timed waits' ends, kept as a heap, earliest first
    bool anyFlooded = false;        // some channel is to be cut off for output not read
    // No channel's idle time-out, logon deadline, failed-logon hold or charge falls due before
    // chanDueUs; chanWakeUs leaves out the charges at a rate of 0 (nothing to wake the host for).
    int64_t chanDueUs = 0;
    int64_t chanWakeUs = 0;

    // Counters that tests and the audit look at.
    uint64_t effects = 0;           // observable changes made by host calls
    uint64_t droppedOutprf = 0;     // outprf with no valid channel
    uint64_t strayOutputs = 0;      // calls that found text left in prfbuf from an earlier call
    uint64_t refusedMail = 0;
    int callDepth = 0;              // module calls in progress
    int delivering = -1;            // the channel whose status call is in progress
    uint64_t statusCalls = 0;       // status calls made into the module

    bool wantDeletions = false;     // the sysop asked for pending deletions to be done
    std::vector<std::string> alerts;// shocst and host events, kept for the harness
    bool keepAlerts = false;
    FILE *audit = nullptr;
    class Store *store = nullptr;
    std::string dummyHash;          // unknown user-ids are checked against it
    uint64_t connSerial = 0;
    void (*flushWires)() = nullptr; // the network's last push of every caller's output (a fatal stop)
};

extern Host H;

// ---- set-up (hostinit.cpp) ----
void hostInit(const Settings &s, int channels, bool virtualClock, const std::string &dbPath);
void hostFinish();

// ---- the output buffer's check (output.cpp) ----
// Stops the host when prfbuf was overrun. It runs at both ends of every call into the module and
// in the routines that read, write or send the buffer's text (prf, clrprf, outprf, pmlt, btuxmn,
// injoth, simpsnd), so that no overrun text reaches a caller or a file; other host routines leave
// the buffer alone and do not look.
void entryCheck();

// ---- clock (clock.cpp) ----
int64_t monoUs();
int64_t localUs();                      // local wall time, microseconds since 1970
void setVirtualLocal(int year, int month, int day, int hour, int minute, int second);

// ---- timers (timers.cpp) ----
void armReadyMark();
int fireDueTimers();                    // returns how many ran
int64_t nextTimerUs();

// ---- output (output.cpp) ----
void queueOutput(int ch, const char *s, size_t n);
void queueText(int ch, const std::string &s);
size_t drainChannel(int ch, bool all);  // returns the bytes moved to the sink
inline bool validChannel(int ch) { return ch >= 0 && ch < H.nch && H.ch[ch].connected; }
inline int channelOf(const Channel &c) { return static_cast<int>(&c - H.ch.data()); }
bool unsentOver(const Channel &c, size_t limit); // the queue and what the sink holds unsent come to more
void cutOffFlooded();                   // ends the sessions of callers who never read (outside module calls)
// Gives a burst's memory back once the buffer is nearly empty.
inline void shrinkIdle(std::string &buf) {
    if (buf.capacity() > kShrinkAbove && buf.size() < kShrinkAbove / 4) std::string(buf).swap(buf);
}
void resetChannel(Channel &c);          // a fresh channel; the old buffers' memory is freed

// ---- input (input.cpp) ----
void feedInput(int ch, const char *data, size_t n);
size_t waitingInputBytes(const Channel &c);
void resetInput(Channel &c);

// ---- module boundary (module.cpp) ----
void beginCall(int ch);                 // around every call into the module from the host
void endCall();
bool loadModule(const std::string &path, std::string *err);
void startModule(module_init_fn init);
int callInput(int ch, const std::string &line, int (*fn)(void));
void callHangup(int ch);
void callMidnight();
void callDeleteAccount(const std::string &userid);
void callShutdown();
int injectFromHost(int target, const std::string &text);  // host-side injected message
int deliverStatuses(int *idleCalls, int *pollCalls);      // one status per channel
void wakeChannel(Channel &c);           // a parked waiter has something to do
void armTimedWake(int ch);              // the channel's wakeAtUs is set: it is due then
void takeDueWakes(int64_t t);           // channels whose timed wait ends by t are visited
int64_t nextTimedWakeUs();              // the earliest live timed wait, INT64_MAX when none
int wakeRoomWaiters();                  // wakes the waits for output room that have it; returns how many
inline bool inModule(const Channel &c) { return c.phase == Phase::Module; }
// A status other than a cycle waits for the channel: news for its next status call (a notice, a
// trigger), where its cycle alone is a wait going on or about to be parked.
inline bool newsQueued(const Channel &c) {
    for (int code : c.statuses)
        if (code != ST_CYCLE) return true;
    return false;
}
void fillInput(const std::string &line);

// ---- sessions (session.cpp) ----
void connectChannel(int ch, const Sink &sink, const std::string &peer = std::string());
int freeChannel();                      // a channel with no caller, or -1
void handleLine(int ch, const std::string &line);
void endSession(int ch, const char *reason, const char *farewell, bool flush);
void completeLogon(int ch);             // the account is loaded: on to the module's logon
void releaseHeldLogons();
void showMenu(int ch);
void leaveModule(int ch);
void afterModuleInput(int ch, int result);
void menuPrompt(int ch);
void accountModuleTime(Channel &c);
void enterOtherModule(int ch);
bool loadAccount(int ch, const std::string &userid);
void saveAccount(int ch);
int findUser(const std::string &userid); // the channel of a logged-on user, or -1
const char *phaseName(const Channel &c);

void releaseHold(int ch);               // a failed logon's delay is over: the User-ID prompt again

// ---- closed doors (guard.cpp) ----
int64_t logonFailed(const std::string &peer, const std::string &userid); // the delay to hold the caller
void logonSucceeded(const std::string &userid);
bool connectionAllowed(const std::string &peer);
bool signupAllowed(const std::string &peer);
void signupMade(const std::string &peer);
void guardReset();

// ---- pages and global commands (globals.cpp) ----
void installHostGlobals();
bool runGlobals(int ch, const std::string &line); // from the host menu; false: nobody took it
std::string pageUser(int from, const std::string &target, const std::string &text);
std::string printableText(const std::string &text, bool keepLineEnds);
std::string whoList();

// ---- editor (editor.cpp) ----
void editorLine(int ch, const std::string &line);

// ---- mail (mail.cpp) ----
void startMailReading(int ch);
void mailLine(int ch, const std::string &line);
int unreadMail(const std::string &userid);

// ---- profanity (profanity.cpp) ----
void loadProfanity();

// ---- the cycle (loop.cpp) ----
enum class CycleResult { Busy, Polling, Idle };
CycleResult runCycle();
int64_t nextDeadlineUs();               // the next time something is due, INT64_MAX when none
void noteChannelDue(int ch);            // the channel's times may have moved earlier (a connect, a hold)
// After a call into the module for the channel: entering the game or a new charge rate may bring
// its next charge forward (nothing else of its times moves earlier there).
inline void noteChargeDue(int ch) {
    const Channel &c = H.ch[ch];
    if (!c.moduleEnteredUs) return;
    int64_t t = c.moduleEnteredUs + kChargeUs - c.moduleCarryUs;
    if (t < H.chanDueUs) H.chanDueUs = t;
    if (t < H.chanWakeUs && H.users[ch].chgrate != 0) H.chanWakeUs = t;
}
std::string checkBookkeeping();         // for tests: a channel with work the cycle would not visit, or ""
void processDeletions();
void deleteAccountNow(const std::string &userid);
void disconnectUser(const std::string &userid);
void hostShutdown();
void fatalFarewell();                   // a fatal stop: every caller told in one line, accounts saved

// ---- audit (audit.cpp) ----
void auditf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void openAudit(const std::string &path);

} // namespace zvhost

#endif
