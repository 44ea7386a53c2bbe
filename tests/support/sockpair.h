// sockpair.h - a connected pair of non-blocking local stream sockets, for tests of the host's
// socket threads: the host's end and the caller's.
#pragma once

#include <sys/socket.h>

namespace zvtest {

inline bool SocketPair(int *host, int *peer) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
    *host = fds[0];
    *peer = fds[1];
    return true;
}

} // namespace zvtest
