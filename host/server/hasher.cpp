// hasher.cpp - the password workers: a job queue, the threads and their helper processes that hash, and the answers' return.
#include "host/server/hasher.h"

#include "host/server/core.h"
#include "host/server/store.h"
#include "host/server/threads.h"

#include <sodium.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zvhost {

namespace {

std::mutex mu;
std::condition_variable work;
std::deque<HashJob> todo, answers; // answers: the stand-in keeps them in order of dueUs
std::vector<std::thread> workers;
bool stopping = false;
int wakeFd = -1;
int64_t standInDelayUs = 0;
int outstanding = 0;

void computeHere(HashJob &j) {
    if (j.kind == HashJob::Hash) {
        j.hash = hashPassword(j.pw, j.cost);
        j.ok = !j.hash.empty();
    } else {
        j.ok = checkPassword(j.hash, j.pw);
    }
}

// Each worker hands its jobs to a helper process of its own. Argon2 maps, fills and unmaps 64
// MiB per hash; done in the host's own address space, every unmap stalls the host's thread for
// the page tables and its memory lock, a few milliseconds at every logon. A helper has an
// address space of its own. Requests and answers are one packet each:
//   request: kind (1 byte), cost (1 byte), password length (1 byte), the password, the hash;
//   answer:  ok (1 byte), the hash made (Hash only).
constexpr size_t kPacketMax = 1024;

struct Helper {
    int fd = -1;     // the worker's end of the socket pair
    pid_t pid = -1;
};
std::vector<Helper> helpers;

void wipeBytes(char *p, size_t n) { sodium_memzero(p, n); }

[[noreturn]] void helperMain(int fd) {
    char in[kPacketMax], out[kPacketMax];
    for (;;) {
        ssize_t n = recv(fd, in, sizeof in, 0);
        if (n <= 0) _exit(0);
        HashJob j;
        size_t len = static_cast<size_t>(n);
        size_t pwLen = len >= 3 ? static_cast<unsigned char>(in[2]) : 0;
        if (len < 3 || 3 + pwLen > len) {
            out[0] = 0;
            n = send(fd, out, 1, 0);
            continue;
        }
        j.kind = in[0] == 'H' ? HashJob::Hash : HashJob::Verify;
        j.cost = static_cast<unsigned char>(in[1]);
        j.pw.assign(in + 3, pwLen);
        j.hash.assign(in + 3 + pwLen, len - 3 - pwLen);
        wipeBytes(in, len);
        computeHere(j);
        wipe(j.pw);
        size_t m = 1;
        out[0] = j.ok ? 1 : 0;
        if (j.kind == HashJob::Hash && j.ok && j.hash.size() < sizeof out - 1) {
            std::memcpy(out + 1, j.hash.data(), j.hash.size());
            m += j.hash.size();
        }
        wipe(j.hash);
        n = send(fd, out, m, 0);
        wipeBytes(out, m);
    }
}

// A helper on a socket pair; false when none could be made (the worker then hashes itself).
bool startHelper(Helper *h) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(sv[0]);
        close(sv[1]);
        return false;
    }
    if (pid == 0) {
        // Nothing of the host's but the socket: its listener, database and pid file stay its own.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // On a busy machine the host's thread goes first; a logon waits a little longer instead.
        setpriority(PRIO_PROCESS, 0, 10);
        if (dup2(sv[1], 3) < 0) _exit(1);
        close_range(4, ~0U, 0);
        helperMain(3);
    }
    close(sv[1]);
    h->fd = sv[0];
    h->pid = pid;
    return true;
}

// The job through the helper; false when the helper is gone or the job does not fit a packet.
bool computeThere(const Helper &h, HashJob &j) {
    if (h.fd < 0 || j.pw.size() > 255 || j.cost < 0 || j.cost > 255 || 3 + j.pw.size() + j.hash.size() > kPacketMax)
        return false;
    char buf[kPacketMax];
    buf[0] = j.kind == HashJob::Hash ? 'H' : 'V';
    buf[1] = static_cast<char>(j.cost);
    buf[2] = static_cast<char>(j.pw.size());
    std::memcpy(buf + 3, j.pw.data(), j.pw.size());
    size_t len = 3 + j.pw.size();
    if (j.kind == HashJob::Verify) {
        std::memcpy(buf + len, j.hash.data(), j.hash.size());
        len += j.hash.size();
    }
    ssize_t sent = send(h.fd, buf, len, MSG_NOSIGNAL);
    wipeBytes(buf, len);
    if (sent != static_cast<ssize_t>(len)) return false;
    ssize_t n = recv(h.fd, buf, sizeof buf, 0);
    if (n < 1) return false;
    j.ok = buf[0] == 1;
    if (j.kind == HashJob::Hash) j.hash.assign(j.ok ? buf + 1 : buf, j.ok ? static_cast<size_t>(n) - 1 : 0);
    j.ok = j.ok && (j.kind == HashJob::Verify || !j.hash.empty());
    wipeBytes(buf, static_cast<size_t>(n));
    return true;
}

std::atomic<bool> quitting{false}; // the host is stopping the workers: a lost helper is no fault

void compute(HashJob &j, const Helper *h) {
    if (!h || (!computeThere(*h, j) && !quitting)) computeHere(j);
    wipe(j.pw);
}

void workerMain(const Helper *h) {
    for (;;) {
        HashJob j;
        {
            std::unique_lock<std::mutex> lock(mu);
            work.wait(lock, [] { return stopping || !todo.empty(); });
            if (stopping) return;
            j = std::move(todo.front());
            todo.pop_front();
        }
        compute(j, h);
        std::lock_guard<std::mutex> lock(mu);
        if (stopping) {
            wipe(j.hash);
            return;
        }
        answers.push_back(std::move(j));
        ringWake(wakeFd);
    }
}

// The cost of a libsodium Argon2 text: "$argon2id$v=19$m=65536,t=2,p=1$salt$hash".
bool costOf(const std::string &h, unsigned long long *ops, size_t *mem, int *alg) {
    unsigned long m = 0, t = 0, p = 0;
    int v = 0;
    if (std::sscanf(h.c_str(), "$argon2id$v=%d$m=%lu,t=%lu,p=%lu$", &v, &m, &t, &p) == 4) *alg = crypto_pwhash_ALG_ARGON2ID13;
    else if (std::sscanf(h.c_str(), "$argon2i$v=%d$m=%lu,t=%lu,p=%lu$", &v, &m, &t, &p) == 4) *alg = crypto_pwhash_ALG_ARGON2I13;
    else return false;
    if (m == 0 || t == 0 || m > (1UL << 22)) return false; // at most 4 GiB
    *ops = t;
    *mem = static_cast<size_t>(m) * 1024;
    return *ops >= crypto_pwhash_OPSLIMIT_MIN && *mem >= crypto_pwhash_MEMLIMIT_MIN;
}

} // namespace

void hasherStart(int threads, int64_t delayUs) {
    hasherStop();
    stopping = false;
    quitting = false;
    standInDelayUs = delayUs;
    if (threads <= 0) return;
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) catastro("CAN'T MAKE THE PASSWORD WORKERS' EVENTFD: %s", std::strerror(errno));
    SignalsBlocked quiet; // in the workers
    // The helpers are made before any worker runs: the host is one thread while it forks.
    helpers.assign(static_cast<size_t>(threads), Helper{});
    for (Helper &h : helpers) startHelper(&h);
    for (int i = 0; i < threads; ++i) workers.emplace_back(workerMain, &helpers[static_cast<size_t>(i)]);
}

void hasherStop() {
    {
        std::lock_guard<std::mutex> lock(mu);
        stopping = true;
    }
    work.notify_all();
    // A worker waiting on its helper is let go by the helper's end.
    quitting = true;
    for (Helper &h : helpers)
        if (h.fd >= 0) shutdown(h.fd, SHUT_RDWR);
    for (std::thread &t : workers) t.join();
    workers.clear();
    for (Helper &h : helpers) {
        if (h.fd >= 0) close(h.fd);
        if (h.pid > 0) waitpid(h.pid, nullptr, 0);
    }
    helpers.clear();
    for (HashJob &j : todo) wipe(j.pw);
    for (HashJob &j : answers) wipe(j.hash);
    todo.clear();
    answers.clear();
    outstanding = 0;
    if (wakeFd >= 0) close(wakeFd);
    wakeFd = -1;
}

void hashSubmit(HashJob job) {
    ++outstanding;
    if (workers.empty()) {
        compute(job, nullptr);
        job.dueUs = monoUs() + standInDelayUs;
        auto at = answers.end();
        while (at != answers.begin() && (at - 1)->dueUs > job.dueUs) --at;
        answers.insert(at, std::move(job));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu);
        todo.push_back(std::move(job));
    }
    work.notify_one();
}

int hashAnswers() {
    if (outstanding == 0) return 0; // no job out, so no answer waits (and no queue is made for none)
    std::deque<HashJob> ready;
    if (workers.empty()) {
        int64_t t = monoUs();
        while (!answers.empty() && answers.front().dueUs <= t) {
            ready.push_back(std::move(answers.front()));
            answers.pop_front();
        }
    } else {
        std::lock_guard<std::mutex> lock(mu);
        ready.swap(answers);
    }
    int delivered = 0;
    for (HashJob &j : ready) {
        --outstanding;
        const Channel *c = j.ch >= 0 && j.ch < H.nch ? &H.ch[j.ch] : nullptr;
        if (c && c->connected && c->serial == j.serial && j.done) {
            j.done(j);
            ++delivered;
        }
        wipe(j.hash);
    }
    return delivered;
}

int hasherWakeFd() { return wakeFd; }

void hasherWoken() {
    if (wakeFd >= 0) emptyWake(wakeFd);
}

int64_t hasherNextDueUs() { return workers.empty() && !answers.empty() ? answers.front().dueUs : INT64_MAX; }

bool hashesOutstanding() { return outstanding > 0; }

std::string dummyHashLike(const std::string &stored, int cost) {
    unsigned long long ops;
    size_t mem;
    int alg;
    unsigned char noise[24];
    randombytes_buf(noise, sizeof noise);
    std::string pw(reinterpret_cast<char *>(noise), sizeof noise);
    std::string out;
    if (costOf(stored, &ops, &mem, &alg)) {
        char buf[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str_alg(buf, pw.data(), pw.size(), ops, mem, alg) == 0) out = buf;
    }
    if (out.empty()) out = hashPassword(pw, cost);
    wipe(pw);
    return out;
}

} // namespace zvhost
