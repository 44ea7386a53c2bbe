// parking_test.cpp - a caller parked in a key wait or a timed wait costs no module calls until a
// byte, a status from elsewhere (a notice, a timer's) or the end of his wait arrives.
#include "host/server/harness.h"
#include "tests/host/testmod/testmod.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

int timerTarget = -1;
void noticeFromTimer() { btuinj(timerTarget, ST_NOTICE); }

struct Parking : ::testing::Test {
    zvh::Harness h;
    int ch = -1, other = -1;
    void SetUp() override {
        h.start(_init__qrnzv);
        ch = h.logon("alice");
        h.type(ch, "Z K"); // the test module's key mode: a key wait like the game's
        other = h.logon("bob");
        h.type(other, "Z");
        h.clear(ch);
    }
    uint64_t callsDuring(void (*what)(Parking &)) {
        uint64_t before = h.statusCalls();
        what(*this);
        return h.statusCalls() - before;
    }
};

TEST_F(Parking, AKeyWaitIsParkedAndNothingElseWakesIt) {
    EXPECT_TRUE(h.parked(ch));
    // Time passing, the host's cycles and another caller's work cost the parked waiter nothing.
    EXPECT_EQ(callsDuring([](Parking &p) {
                  p.h.advance(30);
                  for (int i = 0; i < 5; ++i) p.h.type(p.other, "T");
                  p.h.run();
              }),
              0u);
    EXPECT_TRUE(h.parked(ch));
}

TEST_F(Parking, AByteWakesAParkedKeyWait) {
    // One call takes the key, one more finds nothing and parks.
    EXPECT_EQ(callsDuring([](Parking &p) { p.h.keys(p.ch, "a"); }), 2u);
    EXPECT_EQ(h.text(ch), "key a\r");
    EXPECT_TRUE(h.parked(ch));
}

TEST_F(Parking, ANoticeWakesIt) {
    btuinj(ch, ST_NOTICE);
    EXPECT_FALSE(h.parked(ch));
    h.run();
    EXPECT_TRUE(has(testmod_log(ch), "243"));
    h.advanceMs(10); // the network loop's next tick after a polling cycle
    EXPECT_TRUE(h.parked(ch)); // and it parks again
}

TEST_F(Parking, ATimersStatusWakesIt) {
    timerTarget = ch;
    rtkick(5, noticeFromTimer);
    h.advance(4);
    EXPECT_FALSE(has(testmod_log(ch), "243"));
    h.advance(1);
    EXPECT_TRUE(has(testmod_log(ch), "243"));
}

TEST_F(Parking, ATimedWaitWakesAtItsEndAndNotBefore) {
    btudly(ch, 65536 * 2); // two seconds
    EXPECT_EQ(callsDuring([](Parking &p) { p.h.advanceMs(1990); }), 0u);
    EXPECT_EQ(callsDuring([](Parking &p) { p.h.advanceMs(20); }), 1u);
    EXPECT_TRUE(h.parked(ch)); // the key wait again
}

TEST_F(Parking, LeavingKeyModeUnparks) {
    h.keys(ch, "q");
    EXPECT_TRUE(has(h.text(ch), "Line mode again."));
    EXPECT_FALSE(h.parked(ch));
    h.type(ch, "T");
    EXPECT_TRUE(has(h.text(ch), "TL="));
}

} // namespace
