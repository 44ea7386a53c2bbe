// hasher.h - password hashing and checking off the host's thread, on a small pool of workers.
//
// Argon2id costs about 100 ms and 64 MiB at the shipped cost; run on the host's thread it would
// freeze every other caller for that long. A session hands its password to hashSubmit() and
// waits for the answer as it waits for a line: the host's cycle delivers finished answers with
// hashAnswers(), each to the continuation named in the job, on the host's thread. An answer for a
// caller who hung up meanwhile is dropped. The password is wiped as soon as the worker is done.
// Each worker thread hands its jobs to a helper process of its own (forked at hasherStart, before
// any worker runs, holding only its socket), so that Argon2's memory is never mapped and unmapped
// in the host's own address space; a worker whose helper is gone hashes on its own thread.
//
// The harness has no workers: its stand-in computes at once (at the tests' minimal cost) and
// answers after a set stretch of the virtual clock, so that tests see a slow hasher without
// waiting for one.
#ifndef HOST_SERVER_HASHER_H
#define HOST_SERVER_HASHER_H

#include <cstdint>
#include <string>

namespace zvhost {

struct HashJob {
    enum Kind { Hash, Verify } kind = Verify;
    int ch = -1;
    uint64_t serial = 0;        // the connection it answers (Channel::serial)
    std::string pw;             // wiped once used
    std::string hash;           // Verify: the stored hash; Hash: the answer
    int cost = 0;               // Hash: the cost setting
    bool ok = false;            // Verify: the password matched; Hash: a hash was made
    void (*done)(HashJob &job) = nullptr; // runs on the host's thread with the answer
    int64_t dueUs = 0;          // stand-in: when the answer may be delivered
};

// threads > 0: a pool of that many workers; 0: the harness's stand-in answering after delayUs.
void hasherStart(int threads, int64_t delayUs);
void hasherStop();                  // joins the workers; jobs not yet answered are dropped
void hashSubmit(HashJob job);
int hashAnswers();                  // answers delivered now
int hasherWakeFd();                 // readable while answers wait (workers only; -1 otherwise)
// The loop saw hasherWakeFd() readable: its count is taken, and the answers it stands for wait
// for the next hashAnswers(). Only then is the descriptor read, not every cycle.
void hasherWoken();
int64_t hasherNextDueUs();          // stand-in: the earliest answer's time, INT64_MAX when none
bool hashesOutstanding();

// A hash to check unknown user-ids against, made with the cost of a stored hash (so that an
// unknown user-id takes as long to refuse as a wrong password), or with `cost` when none is stored.
std::string dummyHashLike(const std::string &stored, int cost);

} // namespace zvhost

#endif
