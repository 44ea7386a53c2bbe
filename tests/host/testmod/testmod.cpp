// testmod.cpp - a tiny game module that exercises the host boundary (built as TESTMOD.so and as objects).
//
// Line commands once inside (Z at the host menu enters, the rest of that line is taken too):
//   X leave (the rest of the line goes back to the host menu)   K keys: character mode (q ends it)
//   E edit a text with the host's editor   M <user> <topic> mail   I <chan> <text> inject to chan
//   F set flag 0x2 on oneself   R <n> charge rate   T time left   S show status and input
//   O <n> print n bytes   Q <code>... queue statuses to oneself   G <global> global command
//   Y <text> profanity level   V vdaptr check   P overrun prfbuf   C fatal stop
//   N <a> <b> the numbered lines a to b ("%06ld\r" each)
//   B <n> the numbered lines 1 to n, streamed as the output queue has room (then "Stream done.")
//   W <chan> <text> inject to chan, then queue 254 twice to oneself
// Statuses 250 to 253 print "Status N."; 254 does too after holding the host up for 0.5 s (not in
// safe mode, the fuzzer's, which also keeps B's stream as short as N's longest). In character
// mode the key ~ makes the channel's next cycle call hold the host up 0.5 s first (not in safe
// mode either).
#include "tests/host/testmod/testmod.h"

#include "host/hostapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Chan {
    bool inside = false;
    bool charMode = false;
    bool editing = false;
    int logonClass = 0;
    long streamNext = 0, streamLast = 0; // B: the lines still to send
    bool slowCycle = false;              // ~ in character mode: the next cycle call is slow
    std::string log;
};

std::vector<Chan> chans;
GameModule rec;
int32_t state = 0;
bool bound = false;
bool inInput = false;
bool safe = false;
int ticks = 0;

void note(const std::string &what) {
    if (usrnum >= 0 && usrnum < static_cast<int>(chans.size())) {
        std::string &l = chans[usrnum].log;
        if (!l.empty()) l += ',';
        l += what;
    }
}

void checkBound(const char *what) {
    if (!bound) shocst("TESTMOD", "%s BEFORE THE BINDING TIMER", what);
}

void send() { outprf(usrnum); }

void bindTimer() { bound = true; }

void tick() {
    if (usrnum != -1 || usrptr || usaptr) shocst("TESTMOD", "TIMER RAN WITH A CHANNEL %d", usrnum);
    ++ticks;
    rtkick(5, tick);
}

// Like a boarding countdown: it makes channel 0 current and leaves it so.
void switcher() {
    curusr(0);
    rtkick(3, switcher);
}

int editDone(int code) {
    usrptr->state = state;
    prf("Edit %s: [%s]\r", code == 0 ? "saved" : "aborted", vdaptr ? vdaptr : "(no area)");
    send();
    return 1;
}

void enterCharMode() {
    chans[usrnum].charMode = true;
    btucli(usrnum);
    btutrg(usrnum, outbsz);
    btuech(usrnum, 0);
    prf("Keys now; q ends.\r");
    send();
    btuinj(usrnum, ST_CYCLE);
}

void mail(const char *rest) {
    char to[64] = {0}, topic[100] = {0};
    std::sscanf(rest, "%63s %99[^\n]", to, topic);
    std::memset(vdatmp, 0, vdasiz);
    mailhdr *h = reinterpret_cast<mailhdr *>(vdatmp);
    stzcpy(h->from, "Sysop", sizeof h->from);
    stzcpy(h->to, to, sizeof h->to);
    stzcpy(h->topic, topic, sizeof h->topic);
    char *body = vdatmp + MAILBODY_OFFSET;
    std::snprintf(body, 200, "A mail for %s.\rSecond line.\r", to);
    int r = simpsnd(h, body, 0);
    prf("Mail %s.\r", r ? "sent" : "refused");
}

void injectTo(const char *rest) {
    int target = std::atoi(rest);
    const char *text = std::strchr(rest, ' ');
    othusn = target;
    othusp = usroff(target);
    othuap = uacoff(target);
    send();
    prf("%s\r", text ? text + 1 : "");
    int r = injoth();
    clrprf();
    prf("Injection %s.\r", r ? "taken" : "refused");
}

void global(const char *rest) {
    std::string line = rest;
    send();
    stzcpy(input, line.c_str(), INPSIZ);
    inplen = static_cast<int>(std::strlen(input));
    numcat = 0;
    vdaptr = nullptr;
    parsin();
    for (int i = 0; i < nglobs; ++i) {
        int r = globs[i]();
        if (r == -2) send();
        if (r != 0) break;
    }
    clrprf();
}

constexpr long kMaxOutputTest = 1L << 20;

int command(char c) {
    switch (c) {
    case 'X':
        prf("Leaving the test module.\r");
        send();
        rstrxf();
        chans[usrnum].inside = false;
        return 0;
    case 'K': enterCharMode(); break;
    case 'E':
        chans[usrnum].editing = true;
        std::strcpy(vdaptr, "\rold text\r");
        bgnedt(64, vdaptr, 0, nullptr, editDone, 0);
        prf("Editing.\r");
        break;
    case 'M': mail(cncall()); break;
    case 'I': injectTo(cncall()); break;
    case 'W':
        // A notice for another caller, then slow work in each of the next two cycles.
        injectTo(cncall());
        btuinj(usrnum, 254);
        btuinj(usrnum, 254);
        break;
    case 'F':
        usrptr->flags |= UFL_XMITTED;
        prf("Flag set.\r");
        break;
    case 'R':
        usrptr->chgrate = static_cast<int16_t>(cncint());
        prf("Rate %d.\r", usrptr->chgrate);
        break;
    case 'T': prf("TL=%s\r", spr("%ld", static_cast<long>(usaptr->creds))); break;
    case 'S': prf("status=%d flags=%u\r", status, usrptr->flags); break;
    case 'O': {
        long n = cncint();
        if (n > kMaxOutputTest) n = kMaxOutputTest; // typed input (and the fuzzer) can ask for anything
        for (long i = 0; i < n; ++i) prf("%c", 'a' + static_cast<int>(i % 26));
        send();
        break;
    }
    case 'N': {
        long from = cncint(), to = cncint();
        if (to - from >= kMaxOutputTest / 8) to = from + kMaxOutputTest / 8 - 1;
        for (long i = from; i <= to; ++i) {
            prf("%06ld\r", i);
            if ((i - from) % 1000 == 999) send();
        }
        send();
        break;
    }
    case 'B':
        chans[usrnum].streamNext = 1;
        chans[usrnum].streamLast = cncint();
        // The fuzzer may ask for any length: in safe mode a stream is as long as N's at most.
        if (safe && chans[usrnum].streamLast > kMaxOutputTest / 8) chans[usrnum].streamLast = kMaxOutputTest / 8;
        btuinj(usrnum, ST_CYCLE);
        break;
    case 'Q':
        while (!endcnc()) {
            long code = cncint();
            if (!code) break;
            btuinj(usrnum, static_cast<int>(code));
        }
        prf("Queued.\r");
        break;
    case 'G': global(cncall()); break;
    case 'Y': {
        std::string t = cncall();
        stzcpy(input, t.c_str(), INPSIZ);
        paccit();
        prf("Level %d.\r", pfnlvl);
        break;
    }
    case 'V': prf("%s\r", vdaptr == vdaoff(usrnum) && vdaptr ? "vda ok" : "vda wrong"); break;
    case 'P':
        if (safe) break;
        std::memset(prfptr, 'x', PRFBUF_SIZE + 16);
        prfptr += PRFBUF_SIZE + 16;
        break;
    case 'C':
        if (safe) break;
        catastro("TEST MODULE STOP %d", 7);
    default: prf("Unknown command %c.\r", c); break;
    }
    return 1;
}

int onLogon() {
    checkBound("LOGON");
    chans[usrnum].logonClass = usrptr->cls;
    note("logon");
    prf("Test module greets %s at logon.\r", usaptr->userid);
    send();
    return 1;
}

int onInput() {
    checkBound("INPUT");
    Chan &c = chans[usrnum];
    rstrin();
    note(std::string("in:") + std::to_string(status) + ":" + input);
    inInput = true;
    int result = 1;
    bgncnc();
    if (!c.inside) {
        c.inside = true;
        cncchr(); // the selection character
        prf("Welcome to the test module.\r");
    } else if (c.editing && !input[0]) {
        c.editing = false;
        prf("Back from the editor.\r");
    }
    while (result && !endcnc()) result = command(cncchr());
    if (result) {
        prf("TM> ");
        send();
    }
    inInput = false;
    return result;
}

int onStatus() {
    checkBound("STATUS");
    if (inInput) shocst("TESTMOD", "STATUS INSIDE THE CALL THAT INJECTED IT");
    Chan &c = chans[usrnum];
    if (c.streamNext && status == ST_CYCLE) {
        // As many lines as the queue has room for, then a wait for more room.
        while (c.streamNext <= c.streamLast && btuoba(usrnum) >= 700) {
            for (int i = 0; i < 100 && c.streamNext <= c.streamLast; ++i) prf("%06ld\r", c.streamNext++);
            send();
        }
        if (c.streamNext <= c.streamLast) {
            btuwrm(usrnum, 2048);
            btuinj(usrnum, ST_CYCLE);
        } else {
            c.streamNext = 0;
            prf("Stream done.\r");
            send();
        }
        return 0;
    }
    if (c.charMode && status == ST_CYCLE) {
        if (c.slowCycle) {
            c.slowCycle = false;
            if (!safe) usleep(500000);
        }
        if (btuibw(usrnum) == 0) {
            actdet = 0;
            btuinj(usrnum, ST_CYCLE);
            return 0;
        }
        char k = 0;
        btutrg(usrnum, 1);
        btuict(usrnum, &k);
        btutrg(usrnum, outbsz);
        if (k == 'q') {
            c.charMode = false;
            btutrg(usrnum, 0);
            echonu(usrnum);
            prf("Line mode again.\rTM> ");
            send();
            return 0;
        }
        prf("key %c\r", k);
        send();
        c.slowCycle = k == '~';
        btuinj(usrnum, ST_CYCLE);
        return 0;
    }
    note(std::to_string(status));
    if (status >= 250 && status <= 254) {
        if (status == 254 && !safe) usleep(500000); // the fuzzer (safe mode) is not held up
        prf("Status %d.\r", status);
        send();
    }
    return 0;
}

int onInjected() {
    checkBound("INJECTION");
    if (othusp->flags & UFL_XMITTED) return 0;
    btuxmn(othusn, prfbuf);
    btuoes(othusn, 1);
    othusp->flags |= UFL_XMITTED;
    return 1;
}

void onHangup() {
    shocst("TESTMOD", "hangup %d state %d", usrnum, usrptr ? static_cast<int>(usrptr->state) : -1);
    chans[usrnum] = Chan{};
}

void onMidnight() { shocst("TESTMOD", "midnight with usrnum %d", usrnum); }
void onDelete(const char *userid) { shocst("TESTMOD", "delete %s", userid); }

void onShutdown() {
    shocst("TESTMOD", "shutdown");
    rtkick(1, tick); // must never run
}

} // namespace

extern "C" __attribute__((visibility("default"))) void _init__qrnzv(void) {
    chans.assign(nterms, Chan{});
    dclvda(64);
    std::snprintf(rec.name, sizeof rec.name, "%.24s", gmdnam("TESTMOD.MDF"));
    rec.logon = onLogon;
    rec.input = onInput;
    rec.status = onStatus;
    rec.injmsg = onInjected;
    rec.logoff = nullptr;
    rec.hangup = onHangup;
    rec.midnight = onMidnight;
    rec.delacct = onDelete;
    rec.shutdown = onShutdown;
    state = register_module(&rec);
    rtkick(1, bindTimer);
    rtkick(5, tick);
    rtkick(3, switcher);
    shocst("TESTMOD", "started as state %d", state);
}

extern "C" const char *testmod_log(int chan) {
    return chan >= 0 && chan < static_cast<int>(chans.size()) ? chans[chan].log.c_str() : "";
}

extern "C" void testmod_clear_log(int chan) {
    if (chan >= 0 && chan < static_cast<int>(chans.size())) chans[chan].log.clear();
}

extern "C" int testmod_ticks(void) { return ticks; }

extern "C" void testmod_set_safe(int on) { safe = on != 0; }

extern "C" int testmod_logon_class(int chan) {
    return chan >= 0 && chan < static_cast<int>(chans.size()) ? chans[chan].logonClass : -1;
}
