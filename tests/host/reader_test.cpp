// reader_test.cpp - the socket reader thread over socket pairs: order, the end, the read-ahead cap, letting go.
#include <gtest/gtest.h>

#include "host/server/reader.h"
#include "tests/support/sockpair.h"

#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using zvhost::Inbound;
using zvhost::ReaderNews;

class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(zvhost::readerStart(&err)) << err;
    }
    void TearDown() override {
        for (Pair &p : pairs_) {
            while (!zvhost::readerRelease(&p.in)) usleep(1000);
            close(p.host);
            if (p.peer >= 0) close(p.peer);
        }
        zvhost::readerStop();
    }
    struct Pair {
        int host = -1, peer = -1;
        Inbound in;
    };
    // A connection the reader watches; `peer` is the caller's end.
    Pair &Connect() {
        pairs_.emplace_back();
        Pair &p = pairs_.back();
        EXPECT_TRUE(zvtest::SocketPair(&p.host, &p.peer));
        p.in.fd = p.host;
        p.in.owner = &p;
        EXPECT_TRUE(zvhost::readerWatch(&p.in));
        return p;
    }
    // Waits (at most 5 s) until the reader has news, and takes up to `most` of it. A wake-up
    // may find nothing (news dropped with a connection let go): it waits on.
    std::vector<ReaderNews> Take(size_t most = 64, bool *more = nullptr) {
        std::vector<ReaderNews> got;
        for (int waits = 0; got.empty() && waits < 50; ++waits) {
            pollfd pf{zvhost::readerWakeFd(), POLLIN, 0};
            if (!leftOver_ && poll(&pf, 1, 100) == 0) continue;
            zvhost::readerWoken();
            leftOver_ = zvhost::readerTake(&got, most);
        }
        if (more) *more = leftOver_;
        return got;
    }
    std::vector<Pair> pairs_; // room for 64 made first: the reader holds pointers into it
    bool leftOver_ = false;

public:
    Reader() { pairs_.reserve(64); }
};

void put(int fd, const std::string &s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = write(fd, s.data() + off, s.size() - off);
        if (n > 0) off += static_cast<size_t>(n);
        else {
            pollfd pf{fd, POLLOUT, 0};
            poll(&pf, 1, 1000);
        }
    }
}

TEST_F(Reader, BytesComeInTheOrderSentAndTheEndIsToldOnceAfterThem) {
    Pair &p = Connect();
    put(p.peer, "abc");
    auto news = Take();
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].in, &p.in);
    EXPECT_EQ(news[0].bytes, "abc");
    EXPECT_FALSE(news[0].ended);

    put(p.peer, "def");
    close(p.peer);
    p.peer = -1;
    std::string rest;
    bool ended = false;
    while (!ended) {
        news = Take();
        ASSERT_FALSE(news.empty()) << "no news of the end";
        for (const ReaderNews &n : news) {
            EXPECT_FALSE(ended) << "news after the end";
            rest += n.bytes;
            ended = n.ended;
        }
    }
    EXPECT_EQ(rest, "def");
    pollfd pf{zvhost::readerWakeFd(), POLLIN, 0};
    EXPECT_EQ(poll(&pf, 1, 200), 0) << "the end was told again";
}

// A read that comes back short is the last of its wake: bytes sent after it wake the reader
// again, each time, and an end that comes after them is still told.
TEST_F(Reader, BytesSentAfterAShortReadWakeTheReaderAgain) {
    Pair &p = Connect();
    for (int i = 0; i < 300; ++i) {
        const std::string sent = std::to_string(i);
        put(p.peer, sent);
        auto news = Take();
        ASSERT_EQ(news.size(), 1u) << "no news of bytes sent after round " << i;
        ASSERT_EQ(news[0].bytes, sent);
        ASSERT_FALSE(news[0].ended);
    }
    close(p.peer);
    p.peer = -1;
    auto news = Take();
    ASSERT_EQ(news.size(), 1u) << "no news of the end";
    EXPECT_TRUE(news[0].bytes.empty());
    EXPECT_TRUE(news[0].ended);
}

// A peer who sends far more than the read-ahead holds gets it all across, in order, a capful at
// most per take: the reader goes on with his socket once the game thread has taken the inbox.
TEST_F(Reader, AnInboxStopsAtItsCapAndReadsOnOnceTaken) {
    Pair &p = Connect();
    std::string sent;
    for (int i = 0; sent.size() < 16 * zvhost::kInboxCap + 123; ++i) sent += std::to_string(i) + ",";
    std::thread writer([&] { put(p.peer, sent); });
    std::string got;
    size_t takes = 0;
    while (got.size() < sent.size()) {
        auto news = Take();
        ASSERT_FALSE(news.empty()) << "stuck after " << got.size() << " bytes";
        for (const ReaderNews &n : news) {
            EXPECT_LE(n.bytes.size(), zvhost::kInboxCap);
            got += n.bytes;
        }
        ++takes;
    }
    writer.join();
    EXPECT_TRUE(got == sent) << "the bytes differ from the " << got.size() << "th on";
    EXPECT_GE(takes, 16u);
}

// A take is bounded; what it leaves waits for the next one without another wake-up.
TEST_F(Reader, ATakeHasAtMostItsShareAndSaysWhatIsLeft) {
    constexpr int kConns = 20;
    for (int i = 0; i < kConns; ++i) Connect();
    for (int i = 0; i < kConns; ++i) put(pairs_[static_cast<size_t>(i)].peer, "k" + std::to_string(i));
    usleep(200000); // every byte read
    std::vector<std::string> seen(kConns);
    bool more = true;
    int takes = 0;
    while (more) {
        auto news = Take(6, &more);
        ASSERT_LE(news.size(), 6u);
        ASSERT_FALSE(news.empty());
        for (const ReaderNews &n : news) seen[static_cast<size_t>(static_cast<Pair *>(n.in->owner) - &pairs_[0])] += n.bytes;
        ++takes;
    }
    EXPECT_EQ(takes, 4);
    for (int i = 0; i < kConns; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], "k" + std::to_string(i));
}

// Letting go of a connection drops what it had read and not yet handed over; its peer may go on
// sending, and nothing of it comes.
TEST_F(Reader, ALetGoConnectionsNewsIsDroppedAndNothingMoreOfItIsRead) {
    Pair &gone = Connect();
    Pair &stays = Connect();
    put(gone.peer, "lost");
    usleep(100000);
    while (!zvhost::readerRelease(&gone.in)) usleep(1000);
    put(gone.peer, "more");
    put(stays.peer, "kept");
    auto news = Take();
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].in, &stays.in);
    EXPECT_EQ(news[0].bytes, "kept");
    pollfd pf{zvhost::readerWakeFd(), POLLIN, 0};
    EXPECT_EQ(poll(&pf, 1, 200), 0);
}

} // namespace
