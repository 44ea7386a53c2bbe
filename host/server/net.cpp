// net.cpp - the network side of zvhost: one epoll loop over the listener, the callers and the clock.
//
// The callers' input comes in through the reader thread (reader.h), which reads the sockets and
// wakes the loop with what it read; their output leaves through the writer threads (writer.h):
// at the end of each cycle the loop hands every connection's new bytes over and goes on. A
// connection is freed, and its descriptor closed, only once the reader and the writer have let
// go of it.
#include "host/server/net.h"

#include "host/server/core.h"
#include "host/server/hasher.h"
#include "host/server/reader.h"
#include "host/server/store.h"
#include "host/server/telnet.h"
#include "host/server/writer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zvhost {

namespace {

constexpr uint64_t kListenTag = 1ULL << 40;
constexpr uint64_t kSignalTag = 2ULL << 40;
constexpr uint64_t kHasherTag = 3ULL << 40;
constexpr uint64_t kWriterTag = 4ULL << 40;
constexpr uint64_t kReaderTag = 5ULL << 40;
constexpr int kMaxEvents = 64;              // epoll events taken per wait
// The connections whose input one cycle takes at most: the cycle's output is handed over at its
// end, so a longer cycle would keep the first callers' answers back for the last ones', and the
// writers idle meanwhile. A few commands' worth (tens of microseconds) keeps both going.
constexpr size_t kInputsPerCycle = 8;
constexpr int64_t kPollTickUs = 10000;      // how long a cycle of mere polling waits at most
constexpr int64_t kCloseGraceUs = 2000000;  // how long a closing connection may take to drain

struct Conn {
    int fd = -1;
    TelnetConn *tc = nullptr;
    Inbound in;             // the reader's side: what it read from the socket
    Outbound out;           // the writer's side: what it holds for the socket
    bool wantOut = false;   // the loop watches the socket for room (the reader does the rest)
    bool closing = false;   // the host ended the session: close once the wire is empty
    int64_t closeBy = 0;
    bool freeing = false;   // waits for the reader and the writer to let go (kNewsFree)
    bool held = false;      // its wire was kept back at the end of the last cycle
    int64_t keysHeldSince = 0; // its wire waits for the answer to his keys since then (0: it does not)
    bool marked = false;    // the last hand-over asked the writer for news of room
};

int ep = -1;
std::vector<Conn *> byChannel;
std::vector<Conn *> closingConns;
// The channels whose connection the next hand-over must look at, besides those with output
// queued: a wire that took bytes or broke (the telnet side adds those), a wire held back, a
// room mark to be taken back. Any other connection has nothing to hand and no want to change.
ChannelSet flushDue;
bool checkLoop = false; // ZVHOST_CHECK_LOOP: every hand-over first checks the set (the tests' hosts)

// False when the kernel refused: the connection can no longer be watched and must go.
bool setWantOut(Conn *c, bool want) {
    if (c->wantOut == want || c->fd < 0) return true;
    epoll_event ev{};
    ev.events = EPOLLOUT;
    ev.data.u64 = reinterpret_cast<uintptr_t>(c);
    if (epoll_ctl(ep, want ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, c->fd, &ev) != 0) {
        auditf("cannot watch the connection of channel %d: epoll_ctl: %s", c->tc->ch, std::strerror(errno));
        return false;
    }
    c->wantOut = want;
    return true;
}

void destroy(Conn *c) {
    if (c->fd >= 0) {
        if (c->wantOut) epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, nullptr);
        close(c->fd);
    }
    telnetFree(c->tc);
    delete c;
}

// The connection on a channel; null when there is none.
Conn *connOn(int ch) { return ch >= 0 && ch < static_cast<int>(byChannel.size()) ? byChannel[ch] : nullptr; }

// The host ended the session: the connection leaves its channel and closes once drained.
void onHostClose(int ch, void *ctx) {
    TelnetConn *tc = static_cast<TelnetConn *>(ctx);
    Conn *c = static_cast<Conn *>(tc->owner);
    if (connOn(ch) == c) byChannel[ch] = nullptr;
    c->closing = true;
    c->closeBy = monoUs() + kCloseGraceUs;
    tc->ch = -1;
    closingConns.push_back(c);
}

void carrierLost(int ch) {
    Conn *c = connOn(ch);
    if (!c) return;
    telnetHangUp(c->tc); // calls onHostClose
}

std::string peerOf(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    char text[INET_ADDRSTRLEN] = "";
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0 || sa.sin_family != AF_INET) return std::string();
    if (!inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text)) return std::string();
    return text;
}

void turnAway(int fd, const char *text) {
    ssize_t w = write(fd, text, std::strlen(text));
    (void)w;
    close(fd);
}

void acceptAll(int lfd) {
    for (;;) {
        int fd = accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) auditf("accept: %s", std::strerror(errno));
            return;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string peer = peerOf(fd);
        int ch = freeChannel();
        if (ch < 0) {
            turnAway(fd, "\r\nAll lines are busy. Please call again later.\r\n");
            continue;
        }
        if (!connectionAllowed(peer)) {
            auditf("a connection from %s turned away: too many from that address", peer.c_str());
            turnAway(fd, "\r\nToo many connections from your address. Please call again later.\r\n");
            continue;
        }
        Conn *c = new Conn();
        c->fd = fd;
        c->in.fd = fd;
        c->in.owner = c;
        c->out.fd = fd;
        c->out.owner = c;
        if (!readerWatch(&c->in)) {
            // Refused whole: no channel was given to a connection the reader could not watch.
            auditf("a connection from %s refused: epoll_ctl: %s", peer.c_str(), std::strerror(errno));
            close(fd);
            delete c;
            continue;
        }
        c->tc = telnetOpen(ch);
        c->tc->owner = c;
        c->tc->handed = &c->out.unsent;
        c->tc->touched = &flushDue;
        flushDue.add(ch); // the negotiation it opens with
        byChannel[ch] = c;
        connectChannel(ch, telnetSink(c->tc, onHostClose), peer);
    }
}

std::vector<ReaderNews> inputs;
bool inputLeft = false; // the reader holds more news than the last cycle took

// A command reads its caller's telnet state and the front of his channel, which a burst of
// commands from hundreds of callers has long let go from the cache: asked for at once for the
// whole cycle, their misses overlap instead of coming one after another.
void warm(const Conn *c) {
    const TelnetConn *tc = c->tc;
    __builtin_prefetch(tc->t);
    if (tc->ch < 0) return;
    const char *front = reinterpret_cast<const char *>(&H.ch[static_cast<size_t>(tc->ch)]);
    for (size_t line = 0; line < kChannelHotLines; ++line) __builtin_prefetch(front + 64 * line);
}

// What the reader read: each connection's bytes go to its telnet conversation (a closing
// connection's are thrown away); the end of the peer's side is a lost carrier (a closing
// connection's is done draining). A connection is never freed here.
void takeInput() {
    inputLeft = readerTake(&inputs, kInputsPerCycle);
    for (const ReaderNews &n : inputs) warm(static_cast<const Conn *>(n.in->owner));
    for (ReaderNews &n : inputs) {
        Conn *c = static_cast<Conn *>(n.in->owner);
        if (!n.bytes.empty() && !c->closing) {
            telnetFromPeer(c->tc, n.bytes.data(), n.bytes.size());
            if (c->tc->broken) carrierLost(c->tc->ch); // it is closing now
        }
        if (!n.ended) continue;
        if (c->closing) c->closeBy = 0;
        else carrierLost(c->tc->ch);
    }
    inputs.clear(); // a connection may be freed before the next take
}

std::vector<WriterNews> news;
bool anyHeld = false; // a wire kept back for one cycle: the next cycle comes at once

// The channel gets a status call in the next cycle that brings it news: what it sends then (a
// listener's prompt redrawn after a notice) had better leave with what it was sent in this one.
// Its own cycle status alone is a key wait about to be parked or a routine going on a cycle
// later: what it was sent goes now, for a caller's answer must not wait out the next cycle.
bool statusNext(const Channel &c) { return c.connected && inModule(c) && !c.parked && newsQueued(c); }

// A caller whose own keys are at the reader is answered within the cycles it takes the game to
// reach them: what he was sent meanwhile (another trader's arrival or departure) leaves with his
// answer, in one write, unless it has waited kKeysHoldUs. The hold ends once the game has taken
// his keys, whatever they start.
constexpr int64_t kKeysHoldUs = 10000;
bool keysNext(Conn *c, const Channel &ch, int64_t now) {
    if (!ch.connected || !readerHasNews(&c->in)) return false;
    return c->keysHeldSince == 0 || now - c->keysHeldSince < kKeysHoldUs;
}

// What the writer reported: a full socket is watched for room, a peer that is gone is a lost
// carrier (a closing connection's is freed at once), a connection the writer let go may be freed.
void takeNews() {
    news.clear();
    writerTakeNews(&news);
    for (const WriterNews &n : news) {
        Conn *c = static_cast<Conn *>(n.out->owner);
        if ((n.what & kNewsFull) && !setWantOut(c, true) && !c->closing) carrierLost(c->tc->ch);
        if (n.what & kNewsGone) {
            if (!c->closing) carrierLost(c->tc->ch);
            c->closeBy = 0;
        }
    }
}

// A closing connection goes once its output has left, its peer is gone or its time is up, and
// the reader and the writer have let go of it.
bool closeDone(Conn *c, int64_t t) {
    bool done = c->freeing || t >= c->closeBy || telnetUnsent(c->tc) == 0;
    if (!done) return false;
    c->freeing = true;
    if (!readerRelease(&c->in)) return false;  // the reader's eventfd wakes the loop for it
    if (!writerRelease(&c->out)) return false; // kNewsFree wakes the loop for it
    destroy(c);
    return true;
}

// The connection's wire goes to its writer, and the telnet side counts it as the writer's.
void handWire(WriterBatch &batch, Conn *c) {
    telnetHanded(c->tc);
    batch.hand(&c->out, c->tc->wire);
}

// A connection the hand-over would skip has nothing to hand and no want to change; the first
// that has is named.
void checkFlushDue(const ChannelSet &visit) {
    for (size_t ch = 0; ch < byChannel.size(); ++ch) {
        const Conn *c = byChannel[ch];
        if (!c || visit.has(static_cast<int>(ch))) continue;
        const Channel &chan = H.ch[ch];
        if (c->tc->broken || !c->tc->wire.empty() || c->held || c->marked || (chan.connected && !chan.outq.empty()))
            catastro("THE HAND-OVER WOULD SKIP CHANNEL %d", static_cast<int>(ch));
    }
}

// The end of a cycle: every connection's new bytes go to the writer, except that a channel with
// news due in the next cycle's status call (statusNext) keeps them one cycle (never two in a
// row), so that a notice and the prompt redrawn after it leave in one write, and a caller whose
// keys wait at the reader keeps them until the game has taken his keys (keysNext). A queue held back
// for room asks for news when room appears, a closing connection for news when it has drained.
// Only the connections in flushDue or with output queued are looked at.
void flushAll() {
    takeNews();
    anyHeld = false;
    ChannelSet visit = flushDue;
    visit.addAll(H.withOutput);
    flushDue = ChannelSet{};
    if (checkLoop) checkFlushDue(visit);
    const int64_t now = monoUs();
    std::vector<int> lost;
    {
        WriterBatch batch;
        for (int chan = visit.next(0); chan >= 0; chan = visit.next(chan + 1)) {
            Conn *c = connOn(chan);
            if (!c) continue;
            if (c->tc->broken) {
                lost.push_back(c->tc->ch);
                continue;
            }
            const Channel &ch = H.ch[c->tc->ch];
            bool hasWire = !c->tc->wire.empty();
            bool forStatus = hasWire && !c->held && statusNext(ch);
            bool forKeys = hasWire && !forStatus && keysNext(c, ch, now);
            c->held = forStatus;
            if (forStatus) anyHeld = true;
            if (!forKeys) c->keysHeldSince = 0;
            else if (c->keysHeldSince == 0) c->keysHeldSince = now;
            if (hasWire && !forStatus && !forKeys) handWire(batch, c);
            size_t mark = c->tc->wire.size() < kWireCap ? kWireCap - c->tc->wire.size() : 0;
            if (!ch.connected || ch.outq.empty()) mark = 0;
            if (mark || c->marked) batch.want(&c->out, mark, false); // else there is none to take back
            c->marked = mark != 0;
            if (c->held || c->keysHeldSince || c->marked) flushDue.add(chan);
        }
        for (Conn *c : closingConns) {
            if (c->freeing) continue;
            handWire(batch, c);
            batch.want(&c->out, 0, true);
        }
    }
    for (int ch : lost) carrierLost(ch);
    for (size_t i = 0; i < closingConns.size();) {
        if (closeDone(closingConns[i], now)) {
            closingConns[i] = closingConns.back();
            closingConns.pop_back();
            continue;
        }
        ++i;
    }
}

// A fatal stop: the reader and the writers stop, then what each caller was sent goes out as far
// as his socket takes it now.
void flushForFatal() {
    readerStop();
    writerStop();
    auto push = [](Conn *c) {
        if (!c || c->fd < 0) return;
        std::string w = writerUnwritten(&c->out) + c->tc->wire;
        size_t off = 0;
        for (int tries = 0; off < w.size() && tries < 8; ++tries) {
            ssize_t n = write(c->fd, w.data() + off, w.size() - off);
            if (n > 0) off += static_cast<size_t>(n);
            else if (n < 0 && errno != EINTR) break;
        }
        shutdown(c->fd, SHUT_WR);
    };
    for (Conn *c : byChannel) push(c);
    for (Conn *c : closingConns) push(c);
}

// The sysop's sub-commands tell a running host with SIGUSR1: deletions, and keys changed.
void sysopSignal() {
    H.wantDeletions = true;
    for (int ch = 0; ch < H.nch; ++ch) {
        if (!H.ch[ch].loggedOn) continue;
        Account a;
        if (H.store->find(H.accts[ch].userid, &a)) H.ch[ch].keys = a.keys;
    }
}

// A queue held back by a full wire while its socket has taken the wire since: the next cycle
// moves it on (nothing else would wake the loop for it, and a wait for its room hangs on it).
bool drainable() {
    const ChannelSet &queued = H.withOutput; // every channel with output queued is in it
    for (int ch = queued.next(0); ch >= 0; ch = queued.next(ch + 1)) {
        Conn *c = connOn(ch);
        if (!c || c->tc->ch < 0 || telnetUnsentOver(c->tc, kWireCap - 1)) continue;
        if (H.ch[ch].connected && !H.ch[ch].outq.empty()) return true;
    }
    return false;
}

int timeoutMs(CycleResult r) {
    if (r == CycleResult::Busy || anyHeld || inputLeft || drainable()) return 0;
    int64_t dl = nextDeadlineUs();
    int64_t wait = dl == INT64_MAX ? -1 : dl - monoUs();
    if (wait < 0 && dl != INT64_MAX) wait = 0;
    if (r == CycleResult::Polling && (wait < 0 || wait > kPollTickUs)) wait = kPollTickUs;
    if (!closingConns.empty() && (wait < 0 || wait > 100000)) wait = 100000;
    if (wait < 0) return -1;
    int64_t ms = (wait + 999) / 1000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

} // namespace

int netListen(const std::string &addr, int port, int *boundPort, std::string *err) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *err = std::strerror(errno);
        return -1;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, addr.c_str(), &sa.sin_addr) != 1) {
        *err = "not an IPv4 address: " + addr;
        close(fd);
        return -1;
    }
    if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || listen(fd, 128) != 0) {
        *err = std::strerror(errno);
        close(fd);
        return -1;
    }
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    if (boundPort) *boundPort = ntohs(sa.sin_port);
    return fd;
}

namespace {

bool watch(int fd, uint64_t tag, const char *what, std::string *err) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag;
    if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) == 0) return true;
    *err = std::string("epoll_ctl (") + what + "): " + std::strerror(errno);
    return false;
}

// The loop's own descriptors; false, with the reason, when any could not be made.
bool setUp(int listenFd, int *sfd, std::string *err) {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGUSR1);
    if (sigprocmask(SIG_BLOCK, &mask, nullptr) != 0) {
        *err = std::string("sigprocmask: ") + std::strerror(errno);
        return false;
    }
    *sfd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    if (*sfd < 0) {
        *err = std::string("signalfd: ") + std::strerror(errno);
        return false;
    }
    ep = epoll_create1(EPOLL_CLOEXEC);
    if (ep < 0) {
        *err = std::string("epoll_create1: ") + std::strerror(errno);
        return false;
    }
    if (!watch(listenFd, kListenTag, "listener", err) || !watch(*sfd, kSignalTag, "signals", err)) return false;
    if (hasherWakeFd() >= 0 && !watch(hasherWakeFd(), kHasherTag, "password workers", err)) return false;
    return true;
}

// Everything a wait returned. What the reader has comes first: a caller who hung up before
// another called in has then most likely left his channel already. A connection is never freed
// here (flushAll does that), so every event's connection is still there.
void dispatch(const epoll_event *events, int n, int listenFd, int sfd, bool *stop) {
    bool input = inputLeft;
    for (int i = 0; i < n; ++i)
        if (events[i].data.u64 == kReaderTag) {
            readerWoken();
            input = true;
        }
    if (input) takeInput();
    for (int i = 0; i < n; ++i) {
        uint64_t tag = events[i].data.u64;
        if (tag == kListenTag) {
            acceptAll(listenFd);
        } else if (tag == kHasherTag) {
            hasherWoken(); // the answers are taken by the next cycle
        } else if (tag == kWriterTag) {
            writerWoken(); // the news is taken by the next flushAll
        } else if (tag == kSignalTag) {
            signalfd_siginfo si;
            while (read(sfd, &si, sizeof si) == sizeof si) {
                if (si.ssi_signo == SIGUSR1) sysopSignal();
                else *stop = true;
            }
        } else if (tag != kReaderTag) {
            // Room, or the socket failed: either way the writer goes on (and finds out).
            Conn *c = reinterpret_cast<Conn *>(static_cast<uintptr_t>(tag));
            if (c->wantOut) {
                setWantOut(c, false);
                writerResume(&c->out);
            }
        }
    }
}

} // namespace

int netServe(int listenFd, const std::function<void()> &ready) {
    signal(SIGPIPE, SIG_IGN);
    int sfd = -1;
    std::string err;
    bool ok = setUp(listenFd, &sfd, &err);
    if (ok && !writerStart(&err)) ok = false;
    if (ok && !watch(writerWakeFd(), kWriterTag, "the socket writer", &err)) ok = false;
    if (ok && !readerStart(&err)) ok = false;
    if (ok && !watch(readerWakeFd(), kReaderTag, "the socket reader", &err)) ok = false;
    if (!ok) {
        std::fprintf(stderr, "zvhost: cannot start the event loop: %s\n", err.c_str());
        auditf("cannot start the event loop: %s", err.c_str());
        readerStop();
        writerStop();
        if (sfd >= 0) close(sfd);
        if (ep >= 0) close(ep);
        ep = -1;
        close(listenFd);
        hostShutdown();
        return 1;
    }
    byChannel.assign(H.nch, nullptr);
    H.flushWires = flushForFatal;
    const char *check = std::getenv("ZVHOST_CHECK_LOOP");
    checkLoop = check && *check && std::strcmp(check, "0") != 0;
    ready();

    bool stop = false;
    CycleResult r = CycleResult::Busy;
    epoll_event events[kMaxEvents];
    while (!stop) {
        r = runCycle();
        flushAll();
        int n = epoll_wait(ep, events, kMaxEvents, timeoutMs(r));
        dispatch(events, n, listenFd, sfd, &stop);
    }

    // Shut down: every session ends with its farewell, the module shuts down, the wires drain
    // (the writer's news wakes the wait); then the writer stops and the rest is let go.
    close(listenFd);
    listenFd = -1;
    hostShutdown();
    int64_t until = monoUs() + kCloseGraceUs;
    while (!closingConns.empty() && monoUs() < until) {
        flushAll();
        if (closingConns.empty()) break;
        int n = epoll_wait(ep, events, kMaxEvents, 50);
        dispatch(events, n, listenFd, sfd, &stop);
    }
    readerStop();
    writerStop();
    for (Conn *c : closingConns) destroy(c);
    closingConns.clear();
    close(sfd);
    close(ep);
    return 0;
}

} // namespace zvhost
