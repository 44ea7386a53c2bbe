// threads.h - what the host's helper threads share: the signal mask they start with, and an
// eventfd as a doorbell between threads, rung by one and emptied by another.
#ifndef HOST_SERVER_THREADS_H
#define HOST_SERVER_THREADS_H

#include <signal.h>
#include <unistd.h>

#include <cstdint>

namespace zvhost {

// While it stands every signal is blocked in this thread, so that a thread started meanwhile
// takes none: the host's thread reads them from its signalfd.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    sigset_t old_;
};

// The fd turns readable (a full counter is readable already, so a failed write loses nothing).
inline void ringWake(int fd) {
    uint64_t one = 1;
    ssize_t w = write(fd, &one, sizeof one);
    (void)w;
}

// The fd is no longer readable until rung again (EAGAIN: it was empty already).
inline void emptyWake(int fd) {
    uint64_t n;
    ssize_t r = read(fd, &n, sizeof n);
    (void)r;
}

} // namespace zvhost

#endif
