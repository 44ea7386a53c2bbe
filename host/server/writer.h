// writer.h - the threads that write the callers' output to their sockets, off the game's thread.
//
// The game thread hands each connection's bytes over once a cycle (a WriterBatch) and goes on;
// the writer (a few threads sharing the connections; one connection is written by one thread at
// a time) writes them in the order handed, as far as each socket takes them. What the game
// thread must act on comes back as news, and the writer's eventfd turns readable:
//   kNewsFull    the socket took no more: watch it for EPOLLOUT, then writerResume;
//   kNewsGone    a write failed: the peer is gone (the rest of its output is thrown away);
//   kNewsRoom    the unsent bytes fell under the mark asked for with want();
//   kNewsDrained every byte handed has been written (asked for with want());
//   kNewsFree    the writer has let go of a connection writerRelease could not free at once.
// The writers sleep on a condition while they have nothing to write (in a burst of hand-overs
// they look again every 50 us instead, until 300 us after the last) and take no signals.
#ifndef HOST_SERVER_WRITER_H
#define HOST_SERVER_WRITER_H

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace zvhost {

// One connection's output on its way out. The game thread owns it and its descriptor; the writer
// uses both from the first hand-over until writerRelease says it has let go. Only `fd`, `owner`
// and `unsent` are the game thread's to read; the rest is the writer's (under its lock).
struct Outbound {
    int fd = -1;
    void *owner = nullptr;         // the game thread's own record of the connection
    std::atomic<size_t> unsent{0}; // handed over and not yet written (or thrown away)

    std::string handed;            // handed over, not yet taken up by the writer
    std::string writing;           // being written; `off` bytes of it are out
    size_t off = 0;
    bool listed = false;           // waits on the writer's list
    bool busy = false;             // the writer is writing it now, outside its lock
    bool full = false;             // nothing more is written until writerResume
    bool failed = false;           // the peer is gone
    bool freeWanted = false;       // writerRelease came while busy
    size_t roomMark = 0;           // kNewsRoom once unsent < roomMark; 0 none
    bool drainWanted = false;      // kNewsDrained once unsent is 0
    unsigned news = 0;
};

enum : unsigned { kNewsFull = 1, kNewsGone = 2, kNewsRoom = 4, kNewsDrained = 8, kNewsFree = 16 };

struct WriterNews {
    Outbound *out;
    unsigned what;
};

// Starts the threads (all signals blocked in them) and makes the eventfd; false, with the reason.
bool writerStart(std::string *err);
// The threads finish the writes in progress and end; what it still held stays in each Outbound
// (writerUnwritten). Nothing is written afterwards; calling it again does nothing.
void writerStop();
int writerWakeFd();                    // readable while news waits; -1 when not started
void writerWoken();                    // empties the eventfd (the news is taken with writerTakeNews)
void writerTakeNews(std::vector<WriterNews> *into); // appends the news, oldest connection first

// The game thread's hand-over of one cycle. What is handed and wanted is kept in order until the
// batch ends; its destruction takes the writer's lock once, only to link it all in (the writers
// are not kept waiting while the game thread walks its connections), and wakes a writer if
// anything was handed. Call nothing else of the host inside it.
class WriterBatch {
public:
    WriterBatch();
    ~WriterBatch();
    WriterBatch(const WriterBatch &) = delete;
    WriterBatch &operator=(const WriterBatch &) = delete;
    // The bytes go after everything handed before; `bytes` is left empty (a peer that is gone
    // has them thrown away). They count as unsent from the batch's end.
    void hand(Outbound *o, std::string &bytes);
    // News once fewer than roomBelow bytes are unsent (0: none), and once all are written
    // (drained). Given at once when it is so already.
    void want(Outbound *o, size_t roomBelow, bool drained);
};

void writerResume(Outbound *o);        // its socket has room again (EPOLLOUT)
// True: the writer no longer touches it, and it (and its fd) may go. False: the writer is in
// the middle of a write to it; kNewsFree follows, and then this answers true.
bool writerRelease(Outbound *o);
// After writerStop: the bytes handed and not written, in order.
std::string writerUnwritten(const Outbound *o);

} // namespace zvhost

#endif
