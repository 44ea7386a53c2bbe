// telnet.cpp - one telnet conversation over libtelnet: options, line ends and escaping, both ways.
#include "host/server/telnet.h"

#include <cstring>

#include <libtelnet.h>

namespace zvhost {

namespace {

const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

void toChannel(TelnetConn *tc, const char *data, size_t n) {
    char out[512];
    size_t w = 0;
    auto flush = [&] {
        if (w) feedInput(tc->ch, out, w);
        w = 0;
    };
    for (size_t i = 0; i < n; ++i) {
        char b = data[i];
        bool afterCR = tc->inCR;
        tc->inCR = b == '\r';
        if ((b == '\n' || b == 0) && afterCR) continue; // CR LF and CR NUL are one CR
        if (b == '\n') b = '\r';
        out[w++] = b;
        if (w == sizeof out) flush();
    }
    flush();
}

// The owner looks at this conversation's wire at its next hand-over.
void touch(TelnetConn *tc) {
    if (tc->touched && tc->ch >= 0) tc->touched->add(tc->ch);
}

// n more bytes for the peer keep what he leaves unread within the bound.
bool mayTake(TelnetConn *tc, size_t n) { return n <= kMaxUnsent && !telnetUnsentOver(tc, kMaxUnsent - n); }

// Bytes for the socket, already in the protocol's form.
void toWire(TelnetConn *tc, const char *data, size_t n) {
    touch(tc);
    if (!mayTake(tc, n)) tc->broken = true; // a peer that never reads
    else tc->wire.append(data, n);
}

// Text for the peer: libtelnet doubles its IACs; text without one is already in the protocol's
// form (the conversation never compresses) and goes to the wire as it is.
void sendText(TelnetConn *tc, const char *data, size_t n) {
    if (std::memchr(data, '\xff', n)) telnet_send(tc->t, data, n);
    else toWire(tc, data, n);
}

void setWidth(int ch, int width) {
    if (!validChannel(ch) || width <= 0) return;
    if (width > 255) width = 255;
    H.ch[ch].nawsWidth = width;
    if (H.ch[ch].loggedOn) H.accts[ch].scnwid = static_cast<uint8_t>(width);
}

void onEvent(telnet_t *t, telnet_event_t *ev, void *user) {
    TelnetConn *tc = static_cast<TelnetConn *>(user);
    switch (ev->type) {
    case TELNET_EV_DATA:
        toChannel(tc, ev->data.buffer, ev->data.size);
        break;
    case TELNET_EV_SEND:
        toWire(tc, ev->data.buffer, ev->data.size);
        break;
    case TELNET_EV_WILL:
        if (ev->neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(t);
        break;
    case TELNET_EV_TTYPE:
        if (ev->ttype.cmd == TELNET_TTYPE_IS && ev->ttype.name && validChannel(tc->ch))
            H.ch[tc->ch].termType = std::string(ev->ttype.name).substr(0, 40);
        break;
    case TELNET_EV_SUBNEGOTIATION:
        if (ev->sub.telopt == TELNET_TELOPT_NAWS && ev->sub.size >= 4) {
            const unsigned char *b = reinterpret_cast<const unsigned char *>(ev->sub.buffer);
            setWidth(tc->ch, (b[0] << 8) | b[1]);
        }
        break;
    case TELNET_EV_ERROR: {
        // libtelnet may report codes outside its own enumeration; read the raw value so that an
        // unknown code is merely ignored instead of being loaded as an invalid enumerator.
        int code;
        static_assert(sizeof(code) == sizeof(ev->error.errcode));
        std::memcpy(&code, &ev->error.errcode, sizeof code);
        if (code == static_cast<int>(TELNET_EPROTOCOL) || code == static_cast<int>(TELNET_ENOMEM)) {
            touch(tc);
            tc->broken = true;
            if (tc->error.empty()) tc->error = ev->error.msg ? std::string(ev->error.msg).substr(0, 200) : "unknown";
        }
        break;
    }
    default:
        break;
    }
}

void sinkWrite(int ch, const char *data, size_t n, void *ctx) { telnetToPeer(static_cast<TelnetConn *>(ctx), data, n); }

size_t sinkRoom(int, void *ctx, size_t want) {
    TelnetConn *tc = static_cast<TelnetConn *>(ctx);
    size_t unsent = telnetUnsentAtMost(tc);
    if (unsent + want > kWireCap) unsent = telnetUnsent(tc); // all of it may not fit: look
    size_t room = unsent < kWireCap ? kWireCap - unsent : 0;
    return want < room ? want : room;
}

bool sinkOver(int, void *ctx, size_t limit) { return telnetUnsentOver(static_cast<TelnetConn *>(ctx), limit); }

} // namespace

TelnetConn *telnetOpen(int ch) {
    TelnetConn *tc = new TelnetConn();
    tc->ch = ch;
    tc->t = telnet_init(kOptions, onEvent, 0, tc);
    telnet_negotiate(tc->t, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(tc->t, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(tc->t, TELNET_DO, TELNET_TELOPT_NAWS);
    telnet_negotiate(tc->t, TELNET_DO, TELNET_TELOPT_TTYPE);
    return tc;
}

void telnetFree(TelnetConn *tc) {
    if (!tc) return;
    if (tc->t) telnet_free(tc->t);
    delete tc;
}

void telnetFromPeer(TelnetConn *tc, const char *data, size_t n) {
    if (tc->broken || n == 0) return;
    telnet_recv(tc->t, data, n);
}

void telnetToPeer(TelnetConn *tc, const char *data, size_t n) {
    if (n == 0) return;
    // The text goes to the wire run by run (memchr finds the line ends); text that holds an IAC
    // to double is gathered instead and goes through libtelnet a kilobyte at a time. A CR LF is
    // already the wire's line end and stays in its run; a bare CR or LF becomes CR LF; an LF right
    // after a CR that ended the last call is the second half of that line end. At most 2n bytes
    // come of the text: when they fit under the bound on what a peer may leave unread, no run
    // needs to look at it.
    const bool escape = std::memchr(data, '\xff', n) != nullptr;
    const bool fits = !escape && mayTake(tc, 2 * n);
    if (fits) touch(tc);
    char out[1024];
    size_t w = 0;
    auto put = [&](const char *b, size_t len) {
        if (!escape) {
            if (fits) tc->wire.append(b, len);
            else toWire(tc, b, len);
            return;
        }
        if (w + len > sizeof out) {
            if (w) sendText(tc, out, w);
            w = 0;
            if (len > sizeof out) {
                sendText(tc, b, len);
                return;
            }
        }
        std::memcpy(out + w, b, len);
        w += len;
    };
    const char *end = data + n;
    const char *p = data;
    if (tc->outCR && *p == '\n') ++p;
    const char *run = p;
    const char *cr = nullptr; // the first CR at or after p, once looked for; end when there is none
    while (p < end) {
        if (!cr || cr < p) {
            cr = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
            if (!cr) cr = end;
        }
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(cr - p)));
        const char *e = lf ? lf : cr;
        if (e == end) break;
        if (*e == '\r' && e + 1 < end && e[1] == '\n') {
            p = e + 2;
            continue;
        }
        put(run, static_cast<size_t>(e - run));
        put("\r\n", 2);
        run = p = e + 1;
    }
    put(run, static_cast<size_t>(end - run));
    if (w) sendText(tc, out, w);
    tc->outCR = end[-1] == '\r';
}

void telnetHangUp(TelnetConn *tc) {
    int ch = tc->ch;
    if (!validChannel(ch)) return;
    if (tc->error.empty()) {
        endSession(ch, "carrier lost", nullptr, false);
        return;
    }
    std::string why = "telnet protocol error: " + tc->error;
    const std::string &peer = H.ch[ch].peer;
    auditf("channel %d from %s: %s", ch, peer.empty() ? "an unknown address" : peer.c_str(), why.c_str());
    endSession(ch, why.c_str(), nullptr, false);
}

Sink telnetSink(TelnetConn *tc, void (*close)(int ch, void *ctx)) {
    Sink s;
    s.write = sinkWrite;
    s.room = sinkRoom;
    s.over = sinkOver;
    s.close = close;
    s.ctx = tc;
    return s;
}

} // namespace zvhost
