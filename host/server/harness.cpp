// harness.cpp - the in-process test harness over the host's core (see harness.h).
#include "host/server/harness.h"

#include "host/server/core.h"
#include "host/server/store.h"
#include "host/server/telnet.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zvh {

using namespace zvhost;

namespace {

// A live telnet channel keeps its received bytes in tc->wire and leaves out empty; out serves
// plain terminals, and telnet ones once they are closed. raw is filled through the channel's
// rawTap pointer.
struct Terminal {
    std::string out, raw;
    TelnetConn *tc = nullptr;
    bool closedByHost = false;
};

std::vector<Terminal> terms;
// Set by the constructor and cleared at the end of the destructor, so harnesses may follow one
// another in a process but never overlap.
bool alive = false;

void termWrite(int ch, const char *data, size_t n, void *) { terms[ch].out.append(data, n); }

void termClose(int ch, void *) {
    terms[ch].closedByHost = true;
    // The host has reset the channel: keep the telnet conversation's bytes, forget the decoder.
    if (terms[ch].tc) {
        // The copy must come before the free, and tc must end up null: output() reads out as soon
        // as tc is null, so a test still sees the last bytes after the connection has closed.
        terms[ch].out += terms[ch].tc->wire;
        telnetFree(terms[ch].tc);
        terms[ch].tc = nullptr;
    }
}

void telnetClose(int ch, void *ctx) { termClose(ch, ctx); }

// The stripper starts afresh on every call, so an escape sequence cut in two by clear() or take()
// is not recognised as one. The buffer starts at the input's size, since stripping only shortens
// text, and is then cut to the count returned.
std::string stripped(const std::string &s) {
    zv_ansi_stripper st{0};
    std::string out(s.size(), 0);
    out.resize(zv_strip_ansi(&st, s.data(), s.size(), out.data()));
    return out;
}

// This tests the range alone, not whether a caller is there, so the output of a channel can still
// be read after its session has ended. It also bounds the index into terms.
bool checkCh(int ch) { return ch >= 0 && ch < H.nch; }

} // namespace

Harness::Harness(const HarnessOptions &opt) {
    if (alive) {
        std::fprintf(stderr, "zvh::Harness: only one harness per process\n");
        std::abort();
    }
    alive = true;
    // This has to come before hostInit: the host is given "." as its directory, which then means
    // opt.dir. The process stays there after the harness is gone.
    if (!opt.dir.empty() && chdir(opt.dir.c_str()) != 0) {
        std::fprintf(stderr, "zvh::Harness: cannot change into %s\n", opt.dir.c_str());
        std::abort();
    }
    Settings s;
    s.dir.assign(1, '.');
    s.title = opt.title;
    s.defaultKeys = opt.defaultKeys;
    s.allowance = opt.allowance;
    s.idleTimeoutSec = opt.idleTimeoutSec;
    s.profanity = opt.profanity;
    s.pwhashCost = 2; // test accounts: the cheapest Argon2id
    s.hashThreads = 0; // the stand-in: answers after hashDelayMs of the virtual clock
    // Milliseconds become microseconds, so 250 gives 250000. The cast comes first to keep the
    // product out of int range limits.
    s.hashDelayUs = static_cast<int64_t>(opt.hashDelayMs) * 1000;
    s.logonDeadlineSec = opt.logonDeadlineSec;
    s.maxPerAddress = opt.maxPerAddress;
    s.signupsPerHour = opt.signupsPerHour;
    H.keepAlerts = true;
    hostInit(s, opt.channels, true, ":memory:");
    setVirtualLocal(opt.year, opt.month, opt.day, opt.hour, opt.minute, opt.second);
    // Sized from H.nch rather than opt.channels, so that the limit checkCh tests is also the size
    // of terms.
    terms.assign(H.nch, Terminal{});
}

// Each tc is nulled once freed, so that termClose, should the host still call it during
// hostFinish, finds nothing to free a second time.
Harness::~Harness() {
    for (int ch = 0; ch < H.nch; ++ch) {
        telnetFree(terms[ch].tc);
        terms[ch].tc = nullptr;
    }
    hostFinish();
    alive = false;
}

void Harness::start(module_init_fn init) {
    startModule(init);
    run();
}

bool Harness::load(const std::string &path, std::string *err) {
    if (!loadModule(path, err)) return false;
    run();
    return true;
}

bool Harness::ready() const { return H.ready; }

void Harness::waitReady() {
    // Each round jumps the clock to the next timer instead of creeping towards it. The loop ends
    // when the module is ready, when no timer is armed (INT64_MAX) or after 1000 rounds; a timer
    // already due leaves the clock where it is, so time does not run backwards.
    for (int i = 0; i < 1000 && H.started && !H.ready; ++i) {
        int64_t next = nextTimerUs();
        if (next == INT64_MAX) break;
        if (next > H.virtMonoUs) H.virtMonoUs = next;
        run();
    }
}

void Harness::shutdown() {
    hostShutdown();
    run();
}

// Whatever the channel's previous caller left in its terminal is discarded here, so a test must
// read that output before the line is taken again.
void Harness::attach(int ch, bool telnet, const std::string &peer) {
    Terminal &t = terms[ch];
    telnetFree(t.tc);
    t = Terminal{};
    if (telnet) {
        t.tc = telnetOpen(ch);
        connectChannel(ch, telnetSink(t.tc, telnetClose), peer);
    } else {
        Sink s;
        s.write = termWrite;
        s.close = termClose;
        connectChannel(ch, s, peer);
    }
    // The host now holds a pointer into terms, so the vector must not be resized while channels
    // are in use; only the constructor sizes it.
    H.ch[ch].rawTap = &t.raw;
}

int Harness::connect(const std::string &peer) {
    int ch = freeChannel();
    if (ch < 0 || !connectionAllowed(peer)) return -1;
    attach(ch, false, peer);
    run();
    return ch;
}

// The caller has no address here, so the per-address cap is not consulted.
int Harness::connectTelnet() {
    int ch = freeChannel();
    if (ch < 0) return -1;
    attach(ch, true, std::string());
    run();
    return ch;
}

void Harness::createAccount(const std::string &userid, const LogonOptions &o) {
    // An account that exists is left exactly as it is: password, keys, width and credits in o have
    // no effect on it.
    if (H.store->find(userid, nullptr)) return;
    Account a;
    a.userid = userid;
    a.pwhash = o.password.empty() ? std::string() : hashPassword(o.password, H.settings.pwhashCost);
    a.ansi = o.ansi ? 1 : 0;
    a.width = o.width;
    a.keys = H.settings.defaultKeys;
    // The option's keys are added to the defaults, not put in their place; the joined list then
    // takes the same join and split as in setKeys.
    for (const std::string &k : splitKeys(joinKeys(o.keys))) a.keys.push_back(k);
    a.keys = splitKeys(joinKeys(a.keys));
    // Zero is a real balance; only a negative value selects the allowance.
    a.credits = o.credits >= 0 ? o.credits : H.settings.allowance;
    a.created = today();
    a.refillDay = cofdat(today());
    H.store->create(a);
}

// The prompts are bypassed: the account is loaded straight into the channel and no password is
// checked. To exercise the logon dialogue, use connect() and type the answers.
int Harness::logon(const std::string &userid, const LogonOptions &o) {
    int ch = freeChannel();
    if (ch < 0) return -1;
    createAccount(userid, o);
    // The clock jumps happen before the caller is attached, so they do not count as his time on
    // line.
    if (H.started && !H.ready) waitReady();
    attach(ch, false, std::string());
    if (!loadAccount(ch, userid)) return -1;
    // Needed for an account that already existed, since createAccount ignores the options then. It
    // changes the session's record.
    if (o.credits >= 0) H.accts[ch].creds = o.credits;
    completeLogon(ch);
    run();
    return ch;
}

void Harness::hangup(int ch) {
    if (!checkCh(ch)) return;
    endSession(ch, "carrier lost", nullptr, false);
    run();
}

void Harness::disconnect(int ch) {
    if (!checkCh(ch) || !H.ch[ch].loggedOn) return;
    disconnectUser(H.accts[ch].userid);
    run();
}

void Harness::deleteAccount(const std::string &userid) {
    deleteAccountNow(userid);
    run();
}

void Harness::setKeys(const std::string &userid, const std::vector<std::string> &keys) {
    std::vector<std::string> k = splitKeys(joinKeys(keys));
    H.store->setKeys(userid, k);
    // A user who is on line has his own copy of the keys in the channel, so both places are
    // updated and the change holds without a new logon.
    int ch = findUser(userid);
    if (ch >= 0) H.ch[ch].keys = k;
}

void Harness::enterOtherModule(int ch) {
    // The qualifier is needed: the bare name would find this member and call it without end.
    if (validChannel(ch)) zvhost::enterOtherModule(ch);
    run();
}

void Harness::type(int ch, const std::string &line) { keys(ch, line + "\r"); }

void Harness::keys(int ch, const std::string &bytes) {
    send(ch, bytes);
    run();
}

void Harness::send(int ch, const std::string &bytes) { feedInput(ch, bytes.data(), bytes.size()); }

void Harness::telnet(int ch, const std::string &wireBytes) {
    if (!checkCh(ch) || !terms[ch].tc) return;
    telnetFromPeer(terms[ch].tc, wireBytes.data(), wireBytes.size());
    // tc is tested again because the bytes just handled may have ended the session, in which case
    // termClose has freed it and set it to null.
    if (terms[ch].tc && terms[ch].tc->broken) telnetHangUp(terms[ch].tc);
    run();
}

std::string Harness::output(int ch) const {
    if (!checkCh(ch)) return std::string();
    return terms[ch].tc ? terms[ch].tc->wire : terms[ch].out;
}
std::string Harness::raw(int ch) const { return checkCh(ch) ? terms[ch].raw : std::string(); }
std::string Harness::text(int ch) const { return stripped(output(ch)); }

std::string Harness::take(int ch) {
    std::string t = text(ch);
    clear(ch);
    return t;
}

void Harness::clear(int ch) {
    if (!checkCh(ch)) return;
    terms[ch].out.clear();
    terms[ch].raw.clear();
    if (terms[ch].tc) terms[ch].tc->wire.clear();
}

std::string Harness::wire(int ch) const { return output(ch); }

bool Harness::closedByHost(int ch) const { return checkCh(ch) && terms[ch].closedByHost; }

int Harness::inject(int ch, const std::string &text) {
    int r = injectFromHost(ch, text);
    run();
    return r;
}

// Nothing is delivered here; the status waits until the test runs the host or a cycle.
void Harness::queueStatus(int ch, int code) {
    if (!validChannel(ch)) return;
    H.ch[ch].statuses.push_back(code);
    wakeChannel(H.ch[ch]);
}

void Harness::raise242(int ch) { queueStatus(ch, ST_TRIGGER); }

void Harness::setInputError(int ch, bool on) {
    if (validChannel(ch)) H.ch[ch].inputError = on;
}

void Harness::setDrainRate(int ch, size_t bytesPerCycle) {
    if (validChannel(ch)) H.ch[ch].drainRate = bytesPerCycle;
}

void Harness::setFlags(int ch, uint32_t bits) {
    if (checkCh(ch)) H.users[ch].flags |= bits;
}

void Harness::clearFlags(int ch, uint32_t bits) {
    if (checkCh(ch)) H.users[ch].flags &= ~bits;
}

void Harness::registerGlobal(int (*handler)(void)) {
    // Handlers already in the table see a line first, and runGlobals stops at the first non-zero
    // answer. With MAXGLOBS entries taken, the new handler is dropped silently.
    if (nglobs < MAXGLOBS) globs[nglobs++] = handler;
}

// The cast truncates, so half a millisecond is added first to round to the nearest: 1.0006 s
// becomes 1001.1 and then 1001 ms.
void Harness::advance(double seconds) { advanceMs(static_cast<int64_t>(seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5))); }

// Time moves to each deadline in turn (a timer, an idle logoff, a charge, midnight), and the host
// runs until idle at each, then at the end.
void Harness::advanceMs(int64_t ms) {
    if (ms < 0) ms = 0;
    int64_t target = H.virtMonoUs + ms * 1000;
    // Work already waiting is handled at the present time, before the clock moves.
    run();
    for (int guard = 0; guard < 1000000; ++guard) {
        int64_t next = nextDeadlineUs();
        if (next > target) break;
        // A deadline at or before the present still moves the clock by 1 us, so the loop cannot
        // stand still: at 5000000 with a deadline of 4999000, the clock goes to 5000001.
        H.virtMonoUs = next > H.virtMonoUs ? next : H.virtMonoUs + 1;
        run();
    }
    H.virtMonoUs = target;
    run();
}

void Harness::setDateTime(int year, int month, int day, int hour, int minute, int second) {
    setVirtualLocal(year, month, day, hour, minute, second);
}

namespace {

// A cycle, then a check that the host still knows where its work is.
CycleResult checkedCycle() {
    CycleResult r = runCycle();
    std::string fault = checkBookkeeping();
    // Stopping straight after the cycle shows which one upset the bookkeeping, before later cycles
    // blur the trail.
    if (!fault.empty()) {
        std::fprintf(stderr, "zvh::Harness: the host lost track of work: %s\n", fault.c_str());
        std::abort();
    }
    return r;
}

} // namespace

int Harness::run(int maxCycles) {
    for (int i = 0; i < maxCycles; ++i) {
        // The final idle cycle is counted too: two busy cycles and an idle one return 3, and a
        // host with nothing to do returns 1.
        if (checkedCycle() != CycleResult::Busy) return i + 1;
    }
    std::fprintf(stderr, "zvh::Harness: the host did not become idle in %d cycles\n", maxCycles);
    return -1;
}

bool Harness::cycle() { return checkedCycle() == CycleResult::Busy; }

// The pointer leads into the host's own array, not to a copy: it shows later changes, and after a
// new logon on the channel it shows the new user.
usrrec *Harness::user(int ch) const { return checkCh(ch) ? &H.users[ch] : nullptr; }
acctrec *Harness::account(int ch) const { return checkCh(ch) ? &H.accts[ch] : nullptr; }
// A channel out of range gives 0, the same as a user at the host menu; check the channel first
// where the difference matters.
int Harness::state(int ch) const { return checkCh(ch) ? H.users[ch].state : 0; }
int Harness::moduleState() const { return H.modState; }
bool Harness::inModule(int ch) const { return checkCh(ch) && zvhost::inModule(H.ch[ch]); }
bool Harness::connected(int ch) const { return checkCh(ch) && H.ch[ch].connected; }
bool Harness::loggedOn(int ch) const { return checkCh(ch) && H.ch[ch].loggedOn; }

std::string Harness::phase(int ch) const {
    if (!checkCh(ch)) return "none";
    switch (H.ch[ch].phase) {
    case Phase::Free: return "free";
    case Phase::Held: return "held";
    case Phase::Menu: return "menu";
    case Phase::PageWho:
    case Phase::PageText: return "page";
    case Phase::MailRead: return "mail";
    case Phase::Module: return "module";
    case Phase::Editor: return "editor";
    case Phase::OtherModule: return "other";
    // Every phase not named above counts as "login", so a phase added to the host reads as that
    // until it gets a case here.
    default: return "login";
    }
}

ChannelSettings Harness::settings(int ch) const {
    ChannelSettings s;
    // A channel out of range yields the defaults of ChannelSettings (echo on, trigger 0, maxLine
    // 127), not an error.
    if (!checkCh(ch)) return s;
    const Channel &c = H.ch[ch];
    s.ansi = c.ansi;
    s.trigger = c.trigger;
    s.echo = c.echo;
    s.maxLine = c.maxLine;
    s.lastCommand = c.rec.lastCommand;
    s.width = c.rec.width;
    s.xon = c.rec.xon;
    s.xoff = c.rec.xoff;
    s.pbc = c.rec.pbc;
    s.oes = c.rec.oes;
    return s;
}

int Harness::queuedStatuses(int ch) const { return checkCh(ch) ? static_cast<int>(H.ch[ch].statuses.size()) : 0; }
int Harness::waitingInput(int ch) const { return checkCh(ch) ? static_cast<int>(waitingInputBytes(H.ch[ch])) : 0; }
int Harness::outputQueued(int ch) const { return checkCh(ch) ? static_cast<int>(H.ch[ch].outq.size()) : 0; }
uint64_t Harness::overflow(int ch) const { return checkCh(ch) ? H.ch[ch].overflowBytes : 0; }
size_t Harness::heldBytes(int ch) const {
    if (!checkCh(ch)) return 0;
    // Capacity is summed, not size, so memory a queue keeps after draining is still counted.
    return H.ch[ch].outq.capacity() + (terms[ch].tc ? terms[ch].tc->wire.capacity() : 0);
}

std::vector<MailItem> Harness::mail(const std::string &userid) const {
    std::vector<MailItem> out;
    for (const Mail &m : H.store->mailFor(userid)) out.push_back(MailItem{m.from, m.to, m.topic, m.body, m.read});
    return out;
}

std::vector<std::string> Harness::alerts() const { return H.alerts; }
void Harness::clearAlerts() { H.alerts.clear(); }
uint64_t Harness::strayOutputs() const { return H.strayOutputs; }
uint64_t Harness::statusCalls() const { return H.statusCalls; }
bool Harness::parked(int ch) const { return checkCh(ch) && H.ch[ch].parked; }
uint64_t Harness::droppedOutprf() const { return H.droppedOutprf; }
uint64_t Harness::refusedMail() const { return H.refusedMail; }
int64_t Harness::elapsedMs() const { return H.virtMonoUs / 1000; }

} // namespace zvh
