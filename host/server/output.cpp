// output.cpp - the shared output buffer, the channels' output queues and their drain to the terminal.
#include "host/server/core.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zvhost {

namespace {

[[noreturn]] void overrun() {
    long used = prfptr && prfbuf ? static_cast<long>(prfptr - prfbuf) : -1;
    // Mend the buffer first so that the stop itself cannot trip over it.
    prfptr = prfbuf;
    prfbuf[0] = 0;
    catastro("OUTPUT BUFFER OVERRUN: prfbuf holds %d bytes, the write position stood at %ld",
             PRFBUF_SIZE, used);
}

// A queue that empties gives its buffer to the spares, and a queue that starts takes the one last
// given (its own, if any, is freed): a channel's own buffer was last written a whole round of
// callers ago, the spare most likely moments ago, and the cache still holds it. A few are kept.
constexpr size_t kSpareQueues = 64;

void giveQueue(std::string &q) {
    if (q.capacity() > kShrinkAbove || H.spareQueues.size() >= kSpareQueues) {
        shrinkIdle(q);
        return;
    }
    H.spareQueues.emplace_back();
    H.spareQueues.back().swap(q);
}

void takeQueue(std::string &q) {
    if (H.spareQueues.empty()) return;
    q.swap(H.spareQueues.back());
    H.spareQueues.pop_back();
}

} // namespace

// The write position within the buffer, and the first 32 guard bytes after it untouched.
void entryCheck() {
    if (!prfbuf) return;
    if (prfptr < prfbuf || prfptr >= prfbuf + PRFBUF_SIZE) overrun();
    constexpr uint64_t kGuard = 0xA5A5A5A5A5A5A5A5ULL;
    const char *g = prfbuf + PRFBUF_SIZE;
    auto spoilt = [g](int i) {
        uint64_t w;
        std::memcpy(&w, g + 8 * i, sizeof w);
        return w ^ kGuard;
    };
    if (spoilt(0) | spoilt(1) | spoilt(2) | spoilt(3)) overrun();
}

bool unsentOver(const Channel &c, size_t limit) {
    size_t n = c.outq.size();
    if (n > limit) return true;
    return c.sink.over && c.sink.over(channelOf(c), c.sink.ctx, limit - n);
}

// Moving the old channel out frees its buffers; assigning a fresh one over it would keep them.
void resetChannel(Channel &c) {
    { Channel old = std::move(c); }
    c = Channel{};
}

// A caller whose output piles up unsent (a peer that never reads) is cut off as a lost carrier:
// the game hears its hang-up. Never inside a module call, which may be writing to him.
void cutOffFlooded() {
    if (H.callDepth > 0 || !H.anyFlooded) return;
    H.anyFlooded = false;
    for (int ch = 0; ch < H.nch; ++ch) {
        Channel &c = H.ch[ch];
        if (!c.connected || !c.flooded) continue;
        auditf("channel %d cut off: more than %zu bytes of output unread", ch, kMaxUnsent);
        endSession(ch, "output not read", nullptr, false);
    }
}

// Every byte for a terminal passes here: stripped of ANSI sequences when the channel's "]" is in
// force, kept in the queue until it drains. The queue may grow beyond outbsz; the excess is kept
// and counted, up to one bound on what a channel holds unsent: past it the queue is dropped and
// the caller is cut off.
void queueOutput(int ch, const char *s, size_t n) {
    if (!validChannel(ch) || n == 0) return;
    Channel &c = H.ch[ch];
    if (c.flooded) return;
    if (c.rawTap) c.rawTap->append(s, n);
    if (c.outq.empty()) takeQueue(c.outq);
    size_t before = c.outq.size();
    if (c.ansi) {
        c.outq.append(s, n);
    } else {
        c.outq.resize(before + n);
        size_t w = zv_strip_ansi(&c.stripper, s, n, &c.outq[before]);
        c.outq.resize(before + w);
    }
    size_t cap = static_cast<size_t>(outbsz);
    if (c.outq.size() > cap) c.overflowBytes += c.outq.size() - (before > cap ? before : cap);
    ++H.effects;
    if (unsentOver(c, kMaxUnsent)) {
        c.flooded = true;
        H.anyFlooded = true;
        std::string().swap(c.outq);
        return;
    }
    H.withOutput.add(ch);
}

void queueText(int ch, const std::string &s) { queueOutput(ch, s.data(), s.size()); }

size_t drainChannel(int ch, bool all) {
    Channel &c = H.ch[ch];
    if (!c.connected || c.outq.empty() || !c.sink.write) return 0;
    size_t n = c.outq.size();
    if (!all && c.drainRate && n > c.drainRate) n = c.drainRate;
    if (!all && c.sink.room) n = c.sink.room(ch, c.sink.ctx, n);
    if (n == 0) return 0;
    c.sink.write(ch, c.outq.data(), n, c.sink.ctx);
    c.outq.erase(0, n);
    if (c.outq.empty()) giveQueue(c.outq);
    else shrinkIdle(c.outq);
    return n;
}

} // namespace zvhost

using namespace zvhost;

extern "C" void prf(const char *fmt, ...) {
    entryCheck();
    size_t room = static_cast<size_t>(prfbuf + PRFBUF_SIZE - prfptr);
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(prfptr, room, fmt, ap);
    va_end(ap);
    if (n < 0) {
        *prfptr = 0;
        return;
    }
    // Text beyond the buffer is cut off: the buffer keeps its last byte for the zero.
    prfptr += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1;
}

extern "C" void clrprf(void) {
    entryCheck();
    prfptr = prfbuf;
    *prfptr = 0;
}

// Queue the buffer for the channel, then empty it. Without a valid channel the text is dropped
// and counted.
extern "C" void outprf(int chan) {
    entryCheck();
    size_t n = static_cast<size_t>(prfptr - prfbuf);
    if (n) {
        if (validChannel(chan)) queueOutput(chan, prfbuf, n);
        else ++H.droppedOutprf;
    }
    prfptr = prfbuf;
    *prfptr = 0;
}

extern "C" void pmlt(const char *fmt, const char *s) {
    entryCheck();
    char text[4096];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, fmt ? fmt : "%s", s ? s : "");
#pragma GCC diagnostic pop
    if (validChannel(usrnum)) queueOutput(usrnum, text, std::strlen(text));
}

extern "C" void clrmlt(void) {}

extern "C" char *spr(const char *fmt, ...) {
    static char ring[8][2048];
    static unsigned next;
    char *out = ring[next++ % 8];
    va_list ap, peek;
    va_start(ap, fmt);
    // A bare "%s" of a text, and a text without conversions, are copied as vsnprintf would put
    // them (cut to the slot); everything else is vsnprintf's.
    const char *plain = nullptr;
    if (fmt && fmt[0] == '%' && fmt[1] == 's' && fmt[2] == 0) {
        va_copy(peek, ap);
        plain = va_arg(peek, const char *); // null: vsnprintf's "(null)"
        va_end(peek);
    } else if (fmt && !std::strchr(fmt, '%')) {
        plain = fmt;
    }
    if (plain) {
        size_t n = strnlen(plain, sizeof ring[0] - 1);
        std::memmove(out, plain, n); // a text of an earlier spr may be this very slot
        out[n] = 0;
    } else {
        std::vsnprintf(out, sizeof ring[0], fmt, ap);
    }
    va_end(ap);
    return out;
}

extern "C" void stansi(void) {
    if (!validChannel(usrnum)) return;
    btucmd(usrnum, (H.accts[usrnum].ansi & 1) ? "[" : "]");
}

extern "C" int btuxmn(int chan, const char *s) {
    entryCheck();
    if (!validChannel(chan)) return -1;
    if (s) queueOutput(chan, s, std::strlen(s));
    return 0;
}

extern "C" int btuoba(int chan) {
    if (!validChannel(chan)) return 0;
    long room = static_cast<long>(outbsz) - static_cast<long>(H.ch[chan].outq.size());
    return room > 0 ? static_cast<int>(room) : 0;
}

extern "C" int btuclo(int chan) {
    if (!validChannel(chan)) return -1;
    if (!H.ch[chan].outq.empty()) ++H.effects;
    H.ch[chan].outq.clear();
    return 0;
}

// "[" lets ANSI sequences through, "]" strips them from what reaches the terminal.
extern "C" int btucmd(int chan, const char *cmd) {
    if (!validChannel(chan) || !cmd) return -1;
    Channel &c = H.ch[chan];
    c.rec.lastCommand = cmd;
    for (const char *p = cmd; *p; ++p) {
        if (*p == '[') c.ansi = true;
        else if (*p == ']') c.ansi = false;
    }
    c.stripper.state = 0;
    return 0;
}
