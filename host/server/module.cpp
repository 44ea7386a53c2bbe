// module.cpp - the module boundary: loading, registration, and every call from the host into it.
#include "host/server/core.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zvhost {

// Every call into the module from the host's own stack: the buffer is checked, text left in it
// by an earlier call is counted and dropped (it belongs to no channel), the channel is made
// current with its per-channel area, and afterwards no channel is current again.
void beginCall(int ch) {
    entryCheck();
    if (H.callDepth == 0) {
        if (prfptr != prfbuf) ++H.strayOutputs;
        prfptr = prfbuf;
        *prfptr = 0;
    }
    curusr(ch);
    actdet = 1;
    ++H.callDepth;
}

void endCall() {
    --H.callDepth;
    entryCheck();
    if (H.callDepth == 0) curusr(-1);
}

// The line as the module gets it: whole in input, split into words, the scan at its start.
void fillInput(const std::string &line) {
    size_t n = line.size() < INPSIZ - 1 ? line.size() : INPSIZ - 1;
    std::memcpy(input, line.data(), n);
    input[n] = 0;
    inplen = static_cast<int>(n);
    parsin();
    nxtcmd = input;
}

bool loadModule(const std::string &path, std::string *err) {
    void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        if (err) *err = dlerror();
        return false;
    }
    auto init = reinterpret_cast<module_init_fn>(dlsym(dl, MODULE_INIT_SYMBOL));
    if (!init) {
        if (err) *err = std::string("no ") + MODULE_INIT_SYMBOL + " in " + path;
        dlclose(dl);
        return false;
    }
    H.dl = dl;
    startModule(init);
    return true;
}

void startModule(module_init_fn init) {
    int64_t t0 = monoUs();
    beginCall(-1);
    status = 0;
    init();
    endCall();
    double ms = static_cast<double>(monoUs() - t0) / 1000.0;
    if (!H.mod) catastro("THE MODULE DID NOT REGISTER ITSELF");
    H.started = true;
    H.wantDeletions = true; // deletions made while the host was down
    armReadyMark();
    auditf("module \"%s\" started in %.1f ms, state %d", H.mod->name, ms, static_cast<int>(H.modState));
}

int callInput(int ch, const std::string &line, int (*fn)(void)) {
    if (!fn) return 0;
    beginCall(ch);
    fillInput(line);
    status = 3;
    int r = fn();
    endCall();
    return r;
}

void callHangup(int ch) {
    if (!H.mod || !H.mod->hangup || H.shutDown) return;
    beginCall(ch);
    status = 0;
    H.mod->hangup();
    endCall();
}

void callMidnight() {
    if (!H.mod || !H.mod->midnight || H.shutDown) return;
    beginCall(-1);
    status = 0;
    H.mod->midnight();
    endCall();
}

void callDeleteAccount(const std::string &userid) {
    if (!H.mod || !H.mod->delacct || H.shutDown) return;
    char id[sizeof(acctrec::userid)];
    stzcpy(id, userid.c_str(), sizeof id);
    beginCall(-1);
    status = 0;
    H.mod->delacct(id);
    endCall();
}

void callShutdown() {
    if (H.shutDown) return;
    if (H.mod && H.mod->shutdown) {
        beginCall(-1);
        status = 0;
        H.mod->shutdown();
        endCall();
    }
    H.shutDown = true;
    H.timers.clear();
}

// A message from the host side (a page, a test's injection) for a user. In the module it goes to
// the module's injected-message routine with the text in prfbuf; elsewhere it is shown at once.
int injectFromHost(int target, const std::string &text) {
    if (!validChannel(target) || !H.ch[target].loggedOn) return 0;
    if (!inModule(H.ch[target]) || !H.mod || !H.mod->injmsg || !H.ready) {
        queueText(target, text);
        return 1;
    }
    std::string saved;
    bool nested = H.callDepth > 0;
    if (nested) saved.assign(prfbuf, static_cast<size_t>(prfptr - prfbuf));
    else beginCall(-1);
    int savedUsr = usrnum;
    size_t n = text.size() < PRFBUF_SIZE - 1 ? text.size() : PRFBUF_SIZE - 1;
    std::memcpy(prfbuf, text.data(), n);
    prfptr = prfbuf + n;
    *prfptr = 0;
    othusn = target;
    othusp = &H.users[target];
    othuap = &H.accts[target];
    int r;
    if (nested) {
        ++H.callDepth;
        r = H.mod->injmsg();
        --H.callDepth;
        entryCheck();
        curusr(savedUsr);
        std::memcpy(prfbuf, saved.data(), saved.size());
        prfptr = prfbuf + saved.size();
        *prfptr = 0;
    } else {
        status = 0;
        r = H.mod->injmsg();
        clrprf();
        endCall();
    }
    return r;
}

void wakeChannel(Channel &c) {
    c.parked = false;
    c.wakeAtUs = 0;
    c.wakeRoom = 0;
    c.wakeEvent = 0;
    H.withStatuses.add(channelOf(c));
}

namespace {

bool laterWake(const TimedWake &a, const TimedWake &b) { return a.dueUs > b.dueUs; }

bool liveWake(const TimedWake &w) {
    const Channel &c = H.ch[w.ch];
    return c.parked && c.wakeAtUs == w.dueUs;
}

} // namespace

void armTimedWake(int ch) {
    std::vector<TimedWake> &q = H.timedWakes;
    // Waits woken early leave their entries behind; past a bound the heap is rebuilt without them.
    if (q.size() >= 4 * static_cast<size_t>(H.nch) + 16) {
        std::erase_if(q, [](const TimedWake &w) { return !liveWake(w); });
        std::make_heap(q.begin(), q.end(), laterWake);
    }
    q.push_back(TimedWake{H.ch[ch].wakeAtUs, ch});
    std::push_heap(q.begin(), q.end(), laterWake);
}

void takeDueWakes(int64_t t) {
    std::vector<TimedWake> &q = H.timedWakes;
    while (!q.empty() && q.front().dueUs <= t) {
        if (liveWake(q.front())) H.withStatuses.add(q.front().ch);
        std::pop_heap(q.begin(), q.end(), laterWake);
        q.pop_back();
    }
}

int64_t nextTimedWakeUs() {
    std::vector<TimedWake> &q = H.timedWakes;
    while (!q.empty() && !liveWake(q.front())) {
        std::pop_heap(q.begin(), q.end(), laterWake);
        q.pop_back();
    }
    return q.empty() ? INT64_MAX : q.front().dueUs;
}

int wakeRoomWaiters() {
    int woken = 0;
    ChannelSet &waiters = H.roomWaiters;
    for (int ch = waiters.next(0); ch >= 0; ch = waiters.next(ch + 1)) {
        Channel &c = H.ch[ch];
        if (!c.parked || !c.wakeRoom) {
            waiters.remove(ch);
            continue;
        }
        if (btuoba(ch) < c.wakeRoom) continue;
        wakeChannel(c);
        waiters.remove(ch);
        ++woken;
    }
    return woken;
}

// One queued status per channel, channels in ascending order. Statuses for a user who has left
// the module are dropped; while the host's editor has the channel they wait. A key wait that
// re-injected its 240 with actdet cleared is parked: it is not called again until something
// arrives for it. So are a timed wait (btudly) until its time, a wait for output room (btuwrm)
// until the room is there and a wait for an event (btuwev) until it is signalled (btusig).
int deliverStatuses(int *idleCalls, int *pollCalls) {
    int busy = 0;
    int64_t t = monoUs();
    takeDueWakes(t);
    ChannelSet &queued = H.withStatuses;
    for (int ch = queued.next(0); ch >= 0 && !H.shutDown; ch = queued.next(ch + 1)) {
        Channel &c = H.ch[ch];
        if (c.statuses.empty()) {
            queued.remove(ch);
            continue;
        }
        if (!c.connected) {
            c.statuses.clear();
            queued.remove(ch);
            continue;
        }
        if (c.phase == Phase::Editor) continue;
        if (!inModule(c) || !H.mod || !H.mod->status) {
            c.statuses.clear();
            wakeChannel(c);
            queued.remove(ch);
            continue;
        }
        if (c.parked) {
            if (!c.wakeAtUs || t < c.wakeAtUs) {
                queued.remove(ch); // what it waits for brings it back
                continue;
            }
            wakeChannel(c);
        }
        int code = c.statuses.front();
        c.statuses.pop_front();
        uint64_t before = H.effects;
        beginCall(ch);
        status = code;
        H.delivering = ch;
        ++H.statusCalls;
        H.mod->status();
        H.delivering = -1;
        bool idled = actdet == 0;
        endCall();
        // Parked only when its own re-injected cycle is all it has: a notice queued behind must come.
        bool waitsAgain = c.statuses.size() == 1 && c.statuses.front() == ST_CYCLE;
        if (code == ST_CYCLE && idled && waitsAgain && c.connected) c.parked = true;
        if (c.parked && !waitsAgain) wakeChannel(c); // a timed wait that did not yield for a cycle
        if (c.parked || c.statuses.empty()) queued.remove(ch);
        noteChargeDue(ch);
        if (code == ST_CYCLE && idled) ++*idleCalls;
        else if (H.effects != before) ++busy;
        else ++*pollCalls;
    }
    return busy;
}

} // namespace zvhost

using namespace zvhost;

extern "C" int32_t register_module(struct GameModule *mod) {
    if (!mod) catastro("REGISTER_MODULE WITH NO RECORD");
    if (H.mod) catastro("A SECOND MODULE TRIED TO REGISTER (\"%.24s\")", mod->name);
    H.mod = mod;
    H.modState = kFirstModuleState;
    ++H.effects;
    return H.modState;
}

// Our description file: a line "Name=..." gives the module's name; without one the file's own
// name (without its extension) stands in.
extern "C" char *gmdnam(const char *mdfname) {
    static char name[64];
    name[0] = 0;
    const char *file = mdfname ? mdfname : "";
    if (FILE *f = std::fopen(file, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (!sameto("Name=", line)) continue;
            char *v = line + 5;
            size_t n = std::strlen(v);
            while (n && (v[n - 1] == '\n' || v[n - 1] == '\r' || v[n - 1] == ' ')) v[--n] = 0;
            stzcpy(name, v, sizeof name);
            break;
        }
        std::fclose(f);
    }
    if (!name[0]) {
        const char *base = std::strrchr(file, '/');
        base = base ? base + 1 : file;
        size_t i = 0;
        for (; base[i] && base[i] != '.' && i < sizeof name - 1; ++i)
            name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[i])));
        name[i] = 0;
    }
    return name;
}

// The stand-in has no statuses of its own to handle.
extern "C" int dfsthn(void) {
    return 0;
}

// Synchronous: a target in this module gets the module's injected-message routine (its 0/1 is the
// answer); a target elsewhere on the system sees the text at once.
extern "C" int injoth(void) {
    entryCheck();
    int t = othusn;
    if (!validChannel(t) || !H.ch[t].loggedOn) return 0;
    ++H.effects;
    if (inModule(H.ch[t]) && H.mod && H.mod->injmsg) {
        if (H.callDepth > 8) return 0; // a message bouncing between routines
        ++H.callDepth;
        int r = H.mod->injmsg();
        --H.callDepth;
        entryCheck();
        return r;
    }
    queueOutput(t, prfbuf, static_cast<size_t>(prfptr - prfbuf));
    return 1;
}
