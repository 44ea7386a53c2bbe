// writer_test.cpp - the socket writer threads over socket pairs: every batch reaches every peer,
// whether the writers were asleep or busy when it was handed, and a full socket resumes.
#include <gtest/gtest.h>

#include "host/server/writer.h"
#include "tests/support/sockpair.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

using zvhost::Outbound;
using zvhost::WriterBatch;
using zvhost::WriterNews;

class Writer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(zvhost::writerStart(&err)) << err;
    }
    void TearDown() override {
        zvhost::writerStop();
        for (Pair &p : pairs_) {
            EXPECT_TRUE(zvhost::writerRelease(&p.out));
            close(p.host);
            close(p.peer);
        }
    }
    struct Pair {
        int host = -1, peer = -1;
        Outbound out;
        std::string seen; // what the peer has read
    };
    Pair &Connect() {
        pairs_.emplace_back();
        Pair &p = pairs_.back();
        EXPECT_TRUE(zvtest::SocketPair(&p.host, &p.peer));
        p.out.fd = p.host;
        p.out.owner = &p;
        return p;
    }
    // Reads every peer until each has read what `expect` gives it, or 5 s pass.
    void ReadUntil(const std::vector<std::string> &expect) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (bool done = false; !done && std::chrono::steady_clock::now() < until;) {
            done = true;
            for (size_t i = 0; i < pairs_.size(); ++i) {
                Pair &p = pairs_[i];
                char buf[4096];
                ssize_t n;
                while ((n = read(p.peer, buf, sizeof buf)) > 0) p.seen.append(buf, static_cast<size_t>(n));
                if (p.seen.size() < expect[i].size()) done = false;
            }
            if (!done) usleep(500);
        }
    }
    std::deque<Pair> pairs_; // a deque: the writers hold pointers into it
};

std::string Text(size_t who, int batch) { return "batch " + std::to_string(batch) + " for " + std::to_string(who) + "\r\n"; }

// Batches come with the writers asleep (after a pause), while they are still writing the one
// before (back to back), and a little apart, as in a burst of commands (the writers have run out
// of work and look again on their own, unwoken); each peer gets its own bytes, whole and in
// order, every time.
TEST_F(Writer, EveryBatchReachesEveryPeerWhetherTheWritersSleptOrWereBusy) {
    constexpr size_t kPeers = 48;
    for (size_t i = 0; i < kPeers; ++i) Connect();
    std::vector<std::string> expect(kPeers);
    int batch = 0;
    auto handAll = [&] {
        WriterBatch b;
        for (size_t i = 0; i < kPeers; ++i) {
            std::string bytes = Text(i, batch);
            expect[i] += bytes;
            b.hand(&pairs_[i].out, bytes);
            EXPECT_TRUE(bytes.empty());
        }
        ++batch;
    };
    using std::chrono::microseconds;
    const struct {
        const char *what;
        int batches;
        microseconds pause; // before each batch: 20 ms lets the writers fall asleep
    } cases[] = {{"asleep", 5, microseconds(20000)},
                 {"busy", 40, microseconds(0)},
                 {"in a burst", 40, microseconds(120)},
                 {"asleep again", 3, microseconds(20000)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < c.batches; ++k) {
            if (c.pause.count()) std::this_thread::sleep_for(c.pause);
            handAll();
        }
        ReadUntil(expect);
        for (size_t i = 0; i < kPeers; ++i) {
            EXPECT_EQ(pairs_[i].seen, expect[i]) << "peer " << i;
            EXPECT_EQ(pairs_[i].out.unsent.load(), 0u) << "peer " << i;
        }
    }
}

// The writers look for work on their own only while hand-overs come in a burst: once it is over
// they sleep, and a host with nothing to write uses no CPU.
TEST_F(Writer, AfterABurstOfHandOversTheWritersSleep) {
    Pair &p = Connect();
    std::string expect;
    for (int k = 0; k < 50; ++k) {
        std::string bytes = Text(0, k);
        expect += bytes;
        {
            WriterBatch b;
            b.hand(&p.out, bytes);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ReadUntil({expect});
    EXPECT_EQ(p.seen, expect);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the burst's end
    auto cpu = [] {
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    };
    double before = cpu();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(cpu() - before, 5.0) << "ms of CPU while nothing was handed";
}

// A socket that takes no more is news for the game thread; once resumed, the rest goes out.
TEST_F(Writer, AFullSocketIsToldAndItsRestGoesOutOnceResumed) {
    Pair &p = Connect();
    Pair &other = Connect();
    std::string big(4 << 20, 'x');
    const size_t total = big.size();
    {
        WriterBatch b;
        b.hand(&p.out, big);
    }
    std::vector<WriterNews> news;
    for (int waits = 0; news.empty() && waits < 50; ++waits) {
        pollfd pf{zvhost::writerWakeFd(), POLLIN, 0};
        if (poll(&pf, 1, 100) == 0) continue;
        zvhost::writerWoken();
        zvhost::writerTakeNews(&news);
    }
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].out, &p.out);
    EXPECT_EQ(news[0].what, zvhost::kNewsFull);
    // Another connection is written meanwhile: the full one holds up no one.
    std::string hello = "hello\r\n";
    {
        WriterBatch b;
        b.hand(&other.out, hello);
    }
    for (int waits = 0; other.seen.size() < 7 && waits < 5000; ++waits) {
        char buf[64];
        ssize_t n = read(other.peer, buf, sizeof buf);
        if (n > 0) other.seen.append(buf, static_cast<size_t>(n));
        else usleep(200);
    }
    EXPECT_EQ(other.seen, "hello\r\n");
    // The peer reads; each time the socket is full again the game thread resumes it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (p.seen.size() < total && std::chrono::steady_clock::now() < until) {
        char buf[65536];
        ssize_t n;
        while ((n = read(p.peer, buf, sizeof buf)) > 0) p.seen.append(buf, static_cast<size_t>(n));
        zvhost::writerWoken();
        news.clear();
        zvhost::writerTakeNews(&news);
        zvhost::writerResume(&p.out);
        usleep(200);
    }
    EXPECT_EQ(p.seen.size(), total);
    EXPECT_EQ(p.seen.find_first_not_of('x'), std::string::npos);
}

} // namespace
