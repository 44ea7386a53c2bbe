// net.h - the network side of zvhost: a listening socket, telnet connections and the event loop.
#ifndef HOST_SERVER_NET_H
#define HOST_SERVER_NET_H

#include <functional>
#include <string>

namespace zvhost {

// Bind the listening socket (port 0: any free port). Returns the socket, or -1 with err set.
int netListen(const std::string &addr, int port, int *boundPort, std::string *err);
// Run the host on the socket until SIGINT or SIGTERM; then every session ends and the module
// shuts down. SIGUSR1 makes the host take up the sysop's pending deletions and key changes.
// `ready` runs once, when the loop takes those signals and callers: whoever it tells that the
// host is up may stop it with SIGTERM at once.
int netServe(int listenFd, const std::function<void()> &ready);

} // namespace zvhost

#endif
