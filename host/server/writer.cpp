// writer.cpp - the threads that write the callers' output to their sockets, off the game's thread.
#include "host/server/writer.h"

#include "host/server/core.h"
#include "host/server/threads.h"

#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace zvhost {

namespace {

std::mutex mu;
std::condition_variable work;
std::deque<Outbound *> list;      // connections with bytes to write, in the order they came
std::vector<Outbound *> newsList; // connections with news for the game thread
std::atomic<bool> stopping{false}; // set under the lock, read without it by a writer looking for work
bool running = false;
bool wakePending = false;         // the eventfd was written since the game thread took the news
int wakeFd = -1;
// On loopback or a busy machine one write can cost as much as a caller's whole command on the
// game thread, so a few writers share the sockets; a connection is written by one at a time.
// They run below the game thread's priority (kWriterNice): every caller waits on the game
// thread, so a writer must never hold a core that it wants. More writers than the host is likely
// to have cores to spare keep every core that the game thread leaves free writing, at the end of
// a burst in particular, when the game thread is done and the answers still wait to go out.
constexpr int kWriters = 5;
constexpr int kWriterNice = 5;
std::vector<std::thread> threads;
// Writers asleep on `work`. Waking a sleeping thread is a system call that can cost the waker
// more than a write, so the game thread wakes one writer only when none is awake, and a writer
// that leaves work on the list wakes the next: the game thread pays for one wake at most.
int asleep = 0;
// In a burst of commands the game thread hands over every few dozen microseconds, and on a
// virtual machine each wake of a sleeping writer costs it about ten: so while hand-overs come
// less than kBurstGap apart, a writer that runs out of work looks again every kLookAgain instead
// of sleeping until woken, for as long as the next hand-over of the burst may take (kBurstGap
// after the last). Counted as awake meanwhile, it needs no wake. Hand-overs further apart (a
// waiting or idle host) leave the writers asleep: they then use no CPU at all.
using SteadyClock = std::chrono::steady_clock;
constexpr auto kBurstGap = std::chrono::microseconds(300);
constexpr auto kLookAgain = std::chrono::microseconds(50);
std::atomic<size_t> listed{0};       // the list's length, for a look without the lock
std::atomic<bool> newsWaiting{false}; // newsList is not empty, likewise
// When the last hand-over that listed anything came (0: none yet), written under the lock; and
// the time from the one before it to it (under the lock).
std::atomic<SteadyClock::rep> lastHanded{0};
SteadyClock::duration lastGap = SteadyClock::duration::max();

// The next hand-over of a burst may still come.
bool burstGoesOn() {
    constexpr auto gap = std::chrono::duration_cast<SteadyClock::duration>(kBurstGap).count();
    return SteadyClock::now().time_since_epoch().count() - lastHanded.load(std::memory_order_relaxed) < gap;
}

// Under the lock: hand-overs come in a burst, and its next may still come.
bool inBurst() { return lastGap < kBurstGap && burstGoesOn(); }

// Outside the lock: nothing is listed yet, no stop came, and the burst's next hand-over may.
bool nothingYetInBurst() {
    return !listed.load(std::memory_order_acquire) && !stopping.load(std::memory_order_relaxed) && burstGoesOn();
}

// Under the lock. A writer that is awake takes the list before it sleeps again, so while one
// is, what is listed needs no wake.
bool noneAwake() { return asleep == static_cast<int>(threads.size()); }

// Under the lock.
void post(Outbound *o, unsigned what) {
    if (!o->news) newsList.push_back(o);
    o->news |= what;
    newsWaiting.store(true, std::memory_order_release);
    if (wakePending || wakeFd < 0) return;
    wakePending = true;
    ringWake(wakeFd);
}

bool hasBytes(const Outbound *o) { return o->off < o->writing.size() || !o->handed.empty(); }

void listIfDue(Outbound *o) {
    if (o->listed || o->busy || o->full || o->failed || o->freeWanted || !hasBytes(o)) return;
    o->listed = true;
    list.push_back(o);
    listed.store(list.size(), std::memory_order_release);
}

// Under the lock: the news asked for that holds now.
void checkWants(Outbound *o) {
    size_t unsent = o->unsent.load(std::memory_order_relaxed);
    if (o->roomMark && unsent < o->roomMark) {
        o->roomMark = 0;
        post(o, kNewsRoom);
    }
    if (o->drainWanted && unsent == 0) {
        o->drainWanted = false;
        post(o, kNewsDrained);
    }
}

enum class Wrote { All, Full, Failed };

// Outside the lock: only the writer touches `writing` and `off` while busy.
Wrote writeOut(Outbound *o) {
    while (o->off < o->writing.size()) {
        ssize_t n = write(o->fd, o->writing.data() + o->off, o->writing.size() - o->off);
        if (n > 0) {
            o->off += static_cast<size_t>(n);
            o->unsent.fetch_sub(static_cast<size_t>(n), std::memory_order_relaxed);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Wrote::Full;
        return Wrote::Failed;
    }
    o->writing.clear();
    o->off = 0;
    shrinkIdle(o->writing);
    return Wrote::All;
}

void writerMain() {
    // A look again is a timed sleep: the kernel's default slack (50 us) would double it.
    prctl(PR_SET_TIMERSLACK, 1000UL);
    // Niceness is the thread's own on Linux. Lowering it needs no right, and should it fail the
    // writer runs as it is.
    [[maybe_unused]] int niceness = nice(kWriterNice);
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
        while (!stopping && list.empty()) {
            if (inBurst()) {
                // Away from the lock, so that neither side waits on the other meanwhile.
                lock.unlock();
                do
                    std::this_thread::sleep_for(kLookAgain);
                while (nothingYetInBurst());
                lock.lock();
                continue;
            }
            ++asleep;
            work.wait(lock);
            --asleep;
        }
        if (stopping) return;
        Outbound *o = list.front();
        list.pop_front();
        listed.store(list.size(), std::memory_order_relaxed);
        o->listed = false;
        bool wakeNext = !list.empty() && asleep > 0; // the rest need not wait for this write
        o->busy = true;
        if (o->off == o->writing.size()) {
            o->writing.clear();
            o->off = 0;
            o->writing.swap(o->handed);
        }
        lock.unlock();
        if (wakeNext) work.notify_one(); // after the unlock: the one woken need not wait for it
        Wrote r = writeOut(o);
        lock.lock();
        o->busy = false;
        if (r == Wrote::Full) {
            o->full = true;
            post(o, kNewsFull);
        } else if (r == Wrote::Failed) {
            o->failed = true;
            std::string().swap(o->handed);
            std::string().swap(o->writing);
            o->off = 0;
            o->unsent.store(0, std::memory_order_relaxed);
            post(o, kNewsGone);
        }
        if (o->freeWanted) {
            post(o, kNewsFree);
            continue;
        }
        checkWants(o);
        listIfDue(o);
    }
}

} // namespace

bool writerStart(std::string *err) {
    writerStop();
    std::unique_lock<std::mutex> lock(mu);
    list.clear();
    listed.store(0, std::memory_order_relaxed);
    newsList.clear();
    newsWaiting.store(false, std::memory_order_relaxed);
    stopping = false;
    wakePending = false;
    lastHanded = 0;
    lastGap = SteadyClock::duration::max();
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        *err = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    SignalsBlocked quiet; // in the writers
    try {
        for (int i = 0; i < kWriters; ++i) threads.emplace_back(writerMain);
    } catch (const std::system_error &e) {
        *err = std::string("the writer threads: ") + e.what();
        stopping = true; // the writers already started end at once
        lock.unlock();
        work.notify_all();
        for (std::thread &t : threads) t.join();
        lock.lock();
        threads.clear();
        close(wakeFd);
        wakeFd = -1;
        return false;
    }
    running = true;
    return true;
}

void writerStop() {
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!running) return;
        stopping = true;
    }
    work.notify_all();
    for (std::thread &t : threads) t.join();
    threads.clear();
    std::lock_guard<std::mutex> lock(mu);
    running = false;
    for (Outbound *o : list) o->listed = false;
    list.clear();
    listed.store(0, std::memory_order_relaxed);
    for (Outbound *o : newsList) o->news = 0;
    newsList.clear();
    newsWaiting.store(false, std::memory_order_relaxed);
    if (wakeFd >= 0) close(wakeFd);
    wakeFd = -1;
}

int writerWakeFd() { return wakeFd; }

void writerWoken() { emptyWake(wakeFd); }

void writerTakeNews(std::vector<WriterNews> *into) {
    // Most hand-overs find none: the writers' lock is left to them then. News posted just after
    // this look rings the eventfd, and the next cycle takes it.
    if (!newsWaiting.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(mu);
    for (Outbound *o : newsList) {
        into->push_back({o, o->news});
        o->news = 0;
    }
    newsList.clear();
    newsWaiting.store(false, std::memory_order_relaxed);
    wakePending = false;
}

namespace {

// A batch's hand-overs and wants, in the order given, kept until its end (the game thread's
// alone). A hand-over's buffer comes back as the spare that the next batch's hand-over at the same
// place swaps into the connection's wire, so wires and the writers' buffers keep trading theirs.
struct BatchStep {
    Outbound *o = nullptr;
    std::string bytes;
    bool isWant = false;
    size_t roomBelow = 0;
    bool drained = false;
};
std::vector<BatchStep> steps;
size_t stepsUsed = 0;

BatchStep &nextStep(Outbound *o, bool isWant) {
    if (stepsUsed == steps.size()) steps.emplace_back();
    BatchStep &s = steps[stepsUsed++];
    s.o = o;
    s.isWant = isWant;
    return s;
}

// Under the lock.
bool takeStep(BatchStep &s) {
    Outbound *o = s.o;
    if (s.isWant) {
        o->roomMark = s.roomBelow;
        o->drainWanted = s.drained;
        if (!o->busy && !o->freeWanted) checkWants(o);
        return false;
    }
    if (o->failed) { // the peer is gone: its bytes are thrown away
        s.bytes.clear();
        return false;
    }
    o->unsent.fetch_add(s.bytes.size(), std::memory_order_relaxed);
    if (o->handed.empty()) {
        o->handed.swap(s.bytes);
    } else {
        o->handed.append(s.bytes);
    }
    s.bytes.clear();
    listIfDue(o);
    return true;
}

} // namespace

WriterBatch::WriterBatch() { stepsUsed = 0; }

WriterBatch::~WriterBatch() {
    if (stepsUsed == 0) return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mu);
        bool handed = false;
        for (size_t i = 0; i < stepsUsed; ++i) handed = takeStep(steps[i]) || handed;
        if (handed) {
            const SteadyClock::rep now = SteadyClock::now().time_since_epoch().count(), before = lastHanded;
            lastGap = before ? SteadyClock::duration(now - before) : SteadyClock::duration::max();
            lastHanded = now;
        }
        wake = handed && running && !list.empty() && noneAwake();
    }
    if (wake) work.notify_one();
    for (size_t i = 0; i < stepsUsed; ++i) shrinkIdle(steps[i].bytes);
    stepsUsed = 0;
}

void WriterBatch::hand(Outbound *o, std::string &bytes) {
    if (bytes.empty() || !running) return;
    BatchStep &s = nextStep(o, false);
    s.bytes.swap(bytes); // the wire gets the spare an earlier batch left here (empty)
    shrinkIdle(bytes);
}

void WriterBatch::want(Outbound *o, size_t roomBelow, bool drained) {
    if (!running) { // no writer to tell
        o->roomMark = roomBelow;
        o->drainWanted = drained;
        return;
    }
    BatchStep &s = nextStep(o, true);
    s.roomBelow = roomBelow;
    s.drained = drained;
}

void writerResume(Outbound *o) {
    {
        std::lock_guard<std::mutex> lock(mu);
        o->full = false;
        listIfDue(o);
        if (!o->listed || !noneAwake()) return;
    }
    work.notify_one();
}

bool writerRelease(Outbound *o) {
    std::lock_guard<std::mutex> lock(mu);
    if (o->busy) {
        o->freeWanted = true;
        return false;
    }
    if (o->listed) list.erase(std::find(list.begin(), list.end(), o));
    listed.store(list.size(), std::memory_order_relaxed);
    o->listed = false;
    if (o->news) newsList.erase(std::find(newsList.begin(), newsList.end(), o));
    newsWaiting.store(!newsList.empty(), std::memory_order_relaxed);
    o->news = 0;
    return true;
}

std::string writerUnwritten(const Outbound *o) {
    std::lock_guard<std::mutex> lock(mu);
    return o->writing.substr(std::min(o->off, o->writing.size())) + o->handed;
}

} // namespace zvhost
