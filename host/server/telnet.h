// telnet.h - one telnet conversation over libtelnet: options, line ends and escaping, both ways.
#ifndef HOST_SERVER_TELNET_H
#define HOST_SERVER_TELNET_H

#include "host/server/core.h"

#include <atomic>
#include <string>

struct telnet_t;

namespace zvhost {

constexpr size_t kWireCap = 16384;          // bytes waiting for the socket before the queue holds back

struct TelnetConn {
    int ch = -1;
    telnet_t *t = nullptr;
    std::string wire;        // bytes for the peer, not yet handed to the socket's writer
    const std::atomic<size_t> *handed = nullptr; // bytes the network's writer holds unsent (none in the harness)
    size_t handedAtMost = 0; // no fewer than *handed: its value when last read, plus what was handed since
    bool inCR = false;       // the last data byte from the peer was CR
    bool outCR = false;      // the last byte sent was CR
    bool broken = false;     // a fatal protocol error or a peer that never reads
    std::string error;       // the protocol error's own message
    void *owner = nullptr;   // the network side's or the harness's own record
    ChannelSet *touched = nullptr; // the owner's: channels whose wire took bytes or broke (null: none kept)
};

// Bytes for the peer not yet on the socket: the wire and what the writer holds. The writer's count
// changes with each write, on the writer's core: a look at it costs a trip to that core's cache.
inline size_t telnetUnsent(TelnetConn *tc) {
    if (tc->handed) tc->handedAtMost = tc->handed->load(std::memory_order_relaxed);
    return tc->wire.size() + tc->handedAtMost;
}

// No fewer than telnetUnsent, without a look at the writer's count.
inline size_t telnetUnsentAtMost(const TelnetConn *tc) { return tc->wire.size() + tc->handedAtMost; }

// More than `limit` bytes are unsent; the writer's count is looked at only when they may be.
inline bool telnetUnsentOver(TelnetConn *tc, size_t limit) {
    return telnetUnsentAtMost(tc) > limit && telnetUnsent(tc) > limit;
}

// Bytes of the wire go to the writer (the owner's hand-over): counted as the writer's from now.
inline void telnetHanded(TelnetConn *tc) { tc->handedAtMost += tc->wire.size(); }

// WILL ECHO, WILL SGA, DO NAWS and DO TTYPE go out at once (into wire).
TelnetConn *telnetOpen(int ch);
void telnetFree(TelnetConn *tc);
// Bytes from the peer: options are answered, data goes to the channel with CR LF and CR NUL
// (and a bare LF) turned into CR.
void telnetFromPeer(TelnetConn *tc, const char *data, size_t n);
// Bytes for the peer: CR becomes CR LF, IAC is doubled.
void telnetToPeer(TelnetConn *tc, const char *data, size_t n);
// The sink that sends a channel's output through the conversation; close (called with the
// TelnetConn as ctx) is the owner's.
Sink telnetSink(TelnetConn *tc, void (*close)(int ch, void *ctx));
// The connection is gone or broken: the session ends as at a lost carrier, and a protocol
// error's own message goes to the audit log with the hang-up.
void telnetHangUp(TelnetConn *tc);

} // namespace zvhost

#endif
