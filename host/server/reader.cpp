// reader.cpp - the thread that reads the callers' sockets, off the game's thread.
#include "host/server/reader.h"

#include "host/server/threads.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace zvhost {

namespace {

constexpr uint64_t kControlTag = 0; // slot 0 is no connection's

std::mutex mu;
std::vector<Inbound *> slots;      // by slot; slot 0 unused
std::vector<uint32_t> freeSlots;
std::deque<Inbound *> newsList;    // connections with news for the game thread, oldest first
std::vector<Inbound *> retries;    // full inboxes taken since: read them again
bool stopping = false;
bool running = false;
bool wakePending = false;          // the eventfd was written since the game thread took the news
int wakeFd = -1;                   // the reader tells the game thread
int controlFd = -1;                // the game thread tells the reader (retries, the stop)
int rep = -1;                      // the reader's epoll set over the sockets
std::thread thread;

// Under the lock; readerHasNews looks without it.
void setListed(Inbound *in, bool listed) { std::atomic_ref<bool>(in->listed).store(listed, std::memory_order_relaxed); }

// Under the lock.
void post(Inbound *in) {
    if (!readerHasNews(in)) {
        setListed(in, true);
        newsList.push_back(in);
    }
    if (wakePending || wakeFd < 0) return;
    wakePending = true;
    ringWake(wakeFd);
}

// The thread's descriptors closed (those that were made).
void closeAll() {
    for (int *fd : {&wakeFd, &controlFd, &rep})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

enum class Read { Empty, Full, Ended };

// Outside the lock: only the reader reads the socket while busy. The sockets are watched
// edge-triggered, so a read goes on until the socket is empty (or the inbox full). A read that
// came back short emptied the socket: bytes that arrive after it are a new edge, so it is the
// last, unless the peer's end was seen (`ending`), which must itself be read to be known.
Read readSocket(int fd, std::string &got, size_t room, bool ending) {
    char buf[16384];
    while (got.size() < room) {
        const size_t want = std::min(sizeof buf, room - got.size());
        ssize_t n = read(fd, buf, want);
        if (n > 0) {
            got.append(buf, static_cast<size_t>(n));
            if (static_cast<size_t>(n) < want && !ending) return Read::Empty;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::Empty;
        return Read::Ended; // the peer closed, or the connection failed
    }
    return Read::Full;
}

// Under the lock, which it lets go while it reads. `ending`: the wake that brought it here told
// of the peer's end, or cannot tell (a read again of a full inbox); it then reads until the
// socket says it is empty.
void readInto(Inbound *in, std::unique_lock<std::mutex> &lock, std::string &got, bool ending) {
    if (in->busy || in->ended || in->full || in->freeWanted) return;
    in->busy = true;
    size_t room = kInboxCap - std::min(in->bytes.size(), kInboxCap);
    lock.unlock();
    Read r = readSocket(in->fd, got, room, ending);
    lock.lock();
    in->busy = false;
    if (in->freeWanted) { // the game thread is waiting to free it: what was read is not wanted
        got.clear();
        post(in);
        return;
    }
    bool news = !got.empty() || r == Read::Ended;
    if (in->bytes.empty()) in->bytes.swap(got);
    else in->bytes.append(got);
    got.clear();
    if (r == Read::Full) in->full = true;
    if (r == Read::Ended) in->ended = true;
    if (news) post(in);
}

void readerMain() {
    epoll_event events[64];
    std::string got;
    for (;;) {
        int n = epoll_wait(rep, events, 64, -1);
        if (n < 0 && errno != EINTR) n = 0; // nothing the reader can mend: it waits again
        std::unique_lock<std::mutex> lock(mu);
        for (int i = 0; i < n; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kControlTag) {
                emptyWake(controlFd);
                if (stopping) return;
                // One at a time off the shared list: the game thread may let any of them go
                // while a read has the lock let go.
                while (!retries.empty()) {
                    Inbound *in = retries.back();
                    retries.pop_back();
                    if (in->slot) readInto(in, lock, got, true);
                }
                continue;
            }
            // A slot given back since the wait, or given to another connection, is read as it
            // stands now: at worst a read that finds nothing.
            Inbound *in = tag < slots.size() ? slots[tag] : nullptr;
            if (in) readInto(in, lock, got, (events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
            if (stopping) return;
        }
    }
}

} // namespace

bool readerStart(std::string *err) {
    readerStop();
    std::lock_guard<std::mutex> lock(mu);
    slots.assign(1, nullptr);
    freeSlots.clear();
    newsList.clear();
    retries.clear();
    stopping = false;
    wakePending = false;
    auto fail = [err](const char *what) {
        *err = std::string(what) + ": " + std::strerror(errno);
        closeAll();
        return false;
    };
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) return fail("eventfd");
    controlFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (controlFd < 0) return fail("eventfd");
    rep = epoll_create1(EPOLL_CLOEXEC);
    if (rep < 0) return fail("epoll_create1");
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kControlTag;
    if (epoll_ctl(rep, EPOLL_CTL_ADD, controlFd, &ev) != 0) return fail("epoll_ctl");
    try {
        SignalsBlocked quiet; // in the reader
        thread = std::thread(readerMain);
    } catch (const std::system_error &e) {
        errno = e.code().value();
        return fail("the reader thread");
    }
    running = true;
    return true;
}

void readerStop() {
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!running) return;
        stopping = true;
    }
    ringWake(controlFd);
    thread.join();
    std::lock_guard<std::mutex> lock(mu);
    running = false;
    for (Inbound *in : newsList) setListed(in, false);
    newsList.clear();
    retries.clear();
    closeAll();
}

int readerWakeFd() { return wakeFd; }

void readerWoken() { emptyWake(wakeFd); }

bool readerTake(std::vector<ReaderNews> *into, size_t most) {
    into->clear();
    bool retry = false;
    std::lock_guard<std::mutex> lock(mu);
    while (into->size() < most && !newsList.empty()) {
        Inbound *in = newsList.front();
        newsList.pop_front();
        setListed(in, false);
        into->push_back({in, std::move(in->bytes), in->ended && !in->endTold});
        in->bytes.clear();
        if (in->ended) in->endTold = true;
        if (in->full) {
            in->full = false;
            retries.push_back(in);
            retry = true;
        }
    }
    bool more = !newsList.empty();
    wakePending = more; // the game thread comes back for the rest without the eventfd
    if (retry) ringWake(controlFd);
    return more;
}

bool readerWatch(Inbound *in) {
    std::lock_guard<std::mutex> lock(mu);
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back(nullptr);
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = slot;
    if (!running || epoll_ctl(rep, EPOLL_CTL_ADD, in->fd, &ev) != 0) {
        int saved = running ? errno : EBADF;
        freeSlots.push_back(slot);
        errno = saved;
        return false;
    }
    slots[slot] = in;
    in->slot = slot;
    return true;
}

bool readerRelease(Inbound *in) {
    std::lock_guard<std::mutex> lock(mu);
    if (in->slot) {
        if (rep >= 0) epoll_ctl(rep, EPOLL_CTL_DEL, in->fd, nullptr);
        slots[in->slot] = nullptr;
        freeSlots.push_back(in->slot);
        in->slot = 0;
    }
    if (in->busy) {
        in->freeWanted = true;
        return false;
    }
    if (readerHasNews(in)) newsList.erase(std::find(newsList.begin(), newsList.end(), in));
    setListed(in, false);
    retries.erase(std::remove(retries.begin(), retries.end(), in), retries.end());
    return true;
}

} // namespace zvhost
