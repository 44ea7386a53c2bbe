// hasher.cpp - the password workers: a job queue, the threads that hash, and the answers' return.
#include "host/server/hasher.h"

#include "host/server/core.h"
#include "host/server/store.h"

#include <sodium.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

void compute(HashJob &j) {
    if (j.kind == HashJob::Hash) {
        j.hash = hashPassword(j.pw, j.cost);
        j.ok = !j.hash.empty();
    } else {
        j.ok = checkPassword(j.hash, j.pw);
    }
    wipe(j.pw);
}

void workerMain() {
    for (;;) {
        HashJob j;
        {
            std::unique_lock<std::mutex> lock(mu);
            work.wait(lock, [] { return stopping || !todo.empty(); });
            if (stopping) return;
            j = std::move(todo.front());
            todo.pop_front();
        }
        compute(j);
        std::lock_guard<std::mutex> lock(mu);
        if (stopping) {
            wipe(j.hash);
            return;
        }
        answers.push_back(std::move(j));
        uint64_t one = 1;
        ssize_t w = write(wakeFd, &one, sizeof one);
        (void)w;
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
    standInDelayUs = delayUs;
    if (threads <= 0) return;
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) catastro("CAN'T MAKE THE PASSWORD WORKERS' EVENTFD: %s", std::strerror(errno));
    // The workers take no signals: the host's thread reads them from its signalfd.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    for (int i = 0; i < threads; ++i) workers.emplace_back(workerMain);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void hasherStop() {
    {
        std::lock_guard<std::mutex> lock(mu);
        stopping = true;
    }
    work.notify_all();
    for (std::thread &t : workers) t.join();
    workers.clear();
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
        compute(job);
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
    std::deque<HashJob> ready;
    if (workers.empty()) {
        int64_t t = monoUs();
        while (!answers.empty() && answers.front().dueUs <= t) {
            ready.push_back(std::move(answers.front()));
            answers.pop_front();
        }
    } else {
        uint64_t n;
        ssize_t r = read(wakeFd, &n, sizeof n);
        (void)r;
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
