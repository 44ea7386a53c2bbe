// reader.h - the thread that reads the callers' sockets, off the game's thread.
//
// The reader waits on every connection's socket and reads what arrives into the connection's
// inbox, up to kInboxCap bytes; past that it reads no more of that socket until the game thread
// has taken the inbox (the peer then waits on his own socket, not the game). Its eventfd turns
// readable when an inbox has news for the game thread: bytes, or the end of the peer's side (his
// close, or a read that failed; what was read before it comes first). The game thread takes the
// news with readerTake, oldest first, a bounded number at a time. The reader takes no signals.
#ifndef HOST_SERVER_READER_H
#define HOST_SERVER_READER_H

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zvhost {

constexpr size_t kInboxCap = 65536; // bytes read ahead of the game thread per connection

// One connection's input on its way in. The game thread owns it and its descriptor; the reader
// uses both from readerWatch until readerRelease says it has let go. Only `fd` and `owner` are
// the game thread's; the rest is the reader's (under its lock), which the game thread may only
// look at through readerHasNews.
struct Inbound {
    int fd = -1;
    void *owner = nullptr;   // the game thread's own record of the connection

    std::string bytes;       // read, not yet taken
    uint32_t slot = 0;       // its place in the reader's table; 0 not watched
    bool listed = false;     // has news waiting for the game thread (only as an atomic_ref)
    bool ended = false;      // the peer's side ended (after `bytes`); nothing more is read
    bool busy = false;       // the reader is reading it now, outside its lock
    bool full = false;       // the inbox reached kInboxCap: read again once taken
    bool endTold = false;    // the end was in news taken already
    bool freeWanted = false; // readerRelease came while busy
};

struct ReaderNews {
    Inbound *in;
    std::string bytes;       // in the order read
    bool ended;              // the peer's side ended after these bytes (told once)
};

// Starts the thread (all signals blocked in it) with its epoll set and eventfds; false, with the
// reason. readerStop ends it; nothing is read afterwards. Calling it again does nothing.
bool readerStart(std::string *err);
void readerStop();
int readerWakeFd();                   // readable while news waits; -1 when not started
void readerWoken();                   // empties the eventfd (the news is taken with readerTake)
// The news of at most `most` connections, oldest first, into `into` (cleared first). True when
// more news waits: take it again without waiting for the eventfd.
bool readerTake(std::vector<ReaderNews> *into, size_t most);
// The connection has news the game thread has not taken yet: a look without the reader's lock,
// which may be a moment behind.
inline bool readerHasNews(Inbound *in) { return std::atomic_ref<bool>(in->listed).load(std::memory_order_relaxed); }
// The reader starts reading the connection's socket; false, with errno set, when the kernel
// refused to watch it (the reader then knows nothing of it).
bool readerWatch(Inbound *in);
// True: the reader no longer touches it, and it (and its fd) may go; any news of it not taken
// is dropped. False: the reader is in the middle of a read of it; the eventfd turns readable
// once it has let go, and then this answers true.
bool readerRelease(Inbound *in);

} // namespace zvhost

#endif
