// input.cpp - typed bytes: line assembly with echo and editing, character mode and the btu input calls.
#include "host/server/core.h"

#include <cstring>

namespace zvhost {

namespace {

void echoText(int ch, const char *s) {
    if (H.ch[ch].echo) queueOutput(ch, s, std::strlen(s));
}

size_t lineLimit(const Channel &c) {
    size_t lim = c.maxLine > 1 ? static_cast<size_t>(c.maxLine - 1) : 0;
    return lim < INPSIZ - 1 ? lim : INPSIZ - 1;
}

// One byte in line mode. CR ends the line; a LF ends it too unless it follows a CR. Backspace and
// DEL rub out, ^U and ^X cancel the line, other control bytes are dropped, and characters past
// the limit are dropped.
void assemble(int ch, unsigned char b) {
    Channel &c = H.ch[ch];
    bool afterCR = c.lastWasCR;
    c.lastWasCR = false;
    if (b == '\r' || b == '\n') {
        if (b == '\n' && afterCR) return;
        c.lastWasCR = b == '\r';
        if (c.lines.size() >= kMaxQueuedLines) {
            ++c.droppedInput;
            c.partial.clear();
            return;
        }
        c.lines.push_back(c.partial);
        c.partial.clear();
        H.withLines.add(ch);
        echoText(ch, "\r");
        return;
    }
    if (b == 8 || b == 127) {
        if (!c.partial.empty()) {
            c.partial.pop_back();
            echoText(ch, "\b \b");
        }
        return;
    }
    if (b == 21 || b == 24) {
        while (!c.partial.empty()) {
            c.partial.pop_back();
            echoText(ch, "\b \b");
        }
        return;
    }
    // A new password keeps its control bytes, so that the sign-up can refuse them rather than
    // store a password other than the one typed.
    bool newPassword = c.phase == Phase::NewPassword || c.phase == Phase::NewPassword2;
    if (b < 32 && !newPassword) return;
    if (c.partial.size() >= lineLimit(c)) {
        ++c.droppedInput;
        return;
    }
    c.partial += static_cast<char>(b);
    if (b < 32) return;
    char e[2] = {static_cast<char>(b), 0};
    echoText(ch, e);
}

} // namespace

size_t waitingInputBytes(const Channel &c) {
    if (c.trigger > 0) return c.raw.size();
    size_t n = c.partial.size();
    for (const std::string &l : c.lines) n += l.size() + 1;
    return n;
}

void resetInput(Channel &c) {
    c.raw.clear();
    c.partial.clear();
    c.lines.clear();
    c.lastWasCR = false;
    c.trigger = 0;
    c.maxLine = kDefaultMaxLine;
    c.inputError = false;
}

void feedInput(int ch, const char *data, size_t n) {
    if (!validChannel(ch) || n == 0) return;
    Channel &c = H.ch[ch];
    c.lastActivityUs = monoUs();
    ++H.effects;
    if (!c.wakeEvent) wakeChannel(c);
    if (c.trigger <= 0) {
        for (size_t i = 0; i < n; ++i) assemble(ch, static_cast<unsigned char>(data[i]));
        return;
    }
    size_t before = c.raw.size();
    size_t room = kRawInputMax > before ? kRawInputMax - before : 0;
    size_t take = n < room ? n : room;
    c.raw.append(data, take);
    c.droppedInput += static_cast<unsigned>(n - take);
    if (c.echo) {
        for (size_t i = 0; i < take; ++i) {
            unsigned char b = static_cast<unsigned char>(data[i]);
            if (b >= 32 && b != 127) queueOutput(ch, data + i, 1);
        }
    }
    // Status 242 when the waiting count reaches the trigger.
    size_t trig = static_cast<size_t>(c.trigger);
    if (before < trig && c.raw.size() >= trig) {
        c.statuses.push_back(ST_TRIGGER);
        H.withStatuses.add(ch);
    }
}

} // namespace zvhost

using namespace zvhost;

// A channel's own cycle status from within its own call keeps it parked (a key wait re-injecting
// its 240, a coroutine yielding in a timed wait); anything else wakes it.
extern "C" int btuinj(int chan, int code) {
    if (!validChannel(chan)) return -1;
    Channel &c = H.ch[chan];
    // A parked waiter's held cycle status stands for "look again", due whenever it is next
    // called: a status from elsewhere goes before it, so that the waiter acts on a notice in the
    // coming walk, not one walk later (and the notice and what the waiter writes for it leave
    // together).
    if (c.parked && code != ST_CYCLE && c.statuses.size() == 1 && c.statuses.front() == ST_CYCLE)
        c.statuses.push_front(code);
    else
        c.statuses.push_back(code);
    H.withStatuses.add(chan);
    bool ownCycle = code == ST_CYCLE && chan == usrnum && H.callDepth > 0;
    if (!ownCycle) wakeChannel(c);
    if (!(code == ST_CYCLE && chan == usrnum)) ++H.effects;
    return 0;
}

// A channel parked afresh: whatever it waited for before is forgotten; the caller says what it
// waits for now.
namespace {
Channel &parkAnew(int chan) {
    Channel &c = H.ch[chan];
    wakeChannel(c);
    c.parked = true;
    return c;
}
} // namespace

// The channel's next cycle status waits until hrtval has moved on by `ticks` (65536 a second),
// or until a byte or another status arrives for it: a timed wait costs nothing meanwhile.
extern "C" int btudly(int chan, uint32_t ticks) {
    if (!validChannel(chan)) return -1;
    int64_t us = (static_cast<int64_t>(ticks) * 1000000 + 65535) / 65536;
    Channel &c = parkAnew(chan);
    c.wakeAtUs = monoUs() + (us > 0 ? us : 1);
    armTimedWake(chan);
    return 0;
}

// The channel's next cycle status waits until its output queue has `bytes` free (at most the
// whole queue), or until a byte or another status arrives for it.
extern "C" int btuwrm(int chan, int bytes) {
    if (!validChannel(chan)) return -1;
    Channel &c = parkAnew(chan);
    c.wakeRoom = bytes < 1 ? 1 : (bytes > outbsz ? outbsz : bytes);
    H.roomWaiters.add(chan);
    return 0;
}

// The channel's next cycle status waits until btusig(event), or until another status arrives
// for it; typed bytes do not wake it (they wait for the code that reads them).
extern "C" int btuwev(int chan, int event) {
    if (!validChannel(chan) || event == 0) return -1;
    Channel &c = parkAnew(chan);
    c.wakeEvent = event;
    H.eventWaiters.add(chan);
    return 0;
}

extern "C" int btusig(int event) {
    int woken = 0;
    ChannelSet &waiters = H.eventWaiters;
    for (int ch = waiters.next(0); event != 0 && ch >= 0; ch = waiters.next(ch + 1)) {
        Channel &c = H.ch[ch];
        if (!c.parked || !c.wakeEvent) {
            waiters.remove(ch);
            continue;
        }
        if (c.wakeEvent != event) continue;
        wakeChannel(c);
        waiters.remove(ch);
        ++woken;
    }
    if (woken) ++H.effects;
    return woken;
}

extern "C" int btuibw(int chan) {
    if (!validChannel(chan)) return -1;
    const Channel &c = H.ch[chan];
    if (c.inputError) return -1;
    return static_cast<int>(waitingInputBytes(c));
}

extern "C" int btuict(int chan, char *buf) {
    if (!validChannel(chan) || !buf) return 0;
    Channel &c = H.ch[chan];
    if (c.trigger <= 0 || c.raw.empty()) return 0;
    size_t n = c.raw.size() < static_cast<size_t>(c.trigger) ? c.raw.size() : static_cast<size_t>(c.trigger);
    std::memcpy(buf, c.raw.data(), n);
    c.raw.erase(0, n);
    ++H.effects;
    return static_cast<int>(n);
}

extern "C" int btucli(int chan) {
    if (!validChannel(chan)) return -1;
    Channel &c = H.ch[chan];
    if (!c.raw.empty() || !c.partial.empty() || !c.lines.empty()) ++H.effects;
    c.raw.clear();
    c.partial.clear();
    c.lines.clear();
    return 0;
}

namespace {

// Into character mode, lines typed ahead become raw bytes again; back into line mode, raw bytes
// are assembled as if typed now.
void switchInputMode(int chan, bool toCharacters) {
    Channel &c = H.ch[chan];
    if (toCharacters) {
        std::string back;
        for (const std::string &l : c.lines) back += l + "\r";
        back += c.partial;
        c.lines.clear();
        c.partial.clear();
        c.raw = back + c.raw;
    } else {
        std::string pending;
        pending.swap(c.raw);
        for (char b : pending) assemble(chan, static_cast<unsigned char>(b));
    }
    ++H.effects;
}

} // namespace

// The mode changes only between 0 (lines) and a trigger count (characters); a new count in
// character mode is just kept.
extern "C" int btutrg(int chan, int n) {
    if (!validChannel(chan)) return -1;
    Channel &c = H.ch[chan];
    if (n < 0) n = 0;
    bool wasCharacters = c.trigger > 0;
    c.trigger = n;
    if (wasCharacters != (n > 0)) switchInputMode(chan, n > 0);
    return 0;
}

extern "C" int btuech(int chan, int on) {
    if (!validChannel(chan)) return -1;
    H.ch[chan].echo = on != 0;
    return 0;
}

extern "C" void echonu(int chan) {
    if (!validChannel(chan)) return;
    H.ch[chan].echo = H.accts[chan].echo != 0;
}

extern "C" int btumil(int chan, int n) {
    if (!validChannel(chan)) return -1;
    H.ch[chan].maxLine = n <= 0 ? kDefaultMaxLine : (n > INPSIZ ? INPSIZ : n);
    return 0;
}

// Recorded only: this host neither wraps nor applies flow control.
extern "C" int btuxnf(int chan, int xon, int xoff) {
    if (!validChannel(chan)) return -1;
    H.ch[chan].rec.xon = xon;
    H.ch[chan].rec.xoff = xoff;
    return 0;
}

extern "C" int btupbc(int chan, int c) {
    if (!validChannel(chan)) return -1;
    H.ch[chan].rec.pbc = c;
    return 0;
}

extern "C" int btuoes(int chan, int on) {
    if (!validChannel(chan)) return -1;
    H.ch[chan].rec.oes = on;
    return 0;
}

extern "C" int btutsw(int chan, int width) {
    if (!validChannel(chan)) return -1;
    H.ch[chan].rec.width = width;
    return 0;
}
