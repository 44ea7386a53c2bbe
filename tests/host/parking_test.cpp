// parking_test.cpp - a caller parked in a key wait, a timed wait, a wait for output room or a wait
// for an event costs no module calls until what he waits for arrives: a byte, a status from
// elsewhere (a notice, a timer's), the end of his wait, the room, the event.
#include "host/server/harness.h"
#include "tests/host/testmod/testmod.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The output queue fills past what the wait wants free, then drains a little every cycle: the
// waiter is called once, in the cycle after the one that made the room, and never before.
TEST_F(Parking, ARoomWaitWakesWhenTheRoomIsThereAndNotBefore) {
    h.setDrainRate(ch, 100);
    btuxmn(ch, std::string(4000, 'x').c_str());
    btuwrm(ch, 2000);
    uint64_t before = h.statusCalls();
    int cycles = 0;
    while (h.parked(ch) && cycles < 1000) {
        h.cycle();
        ++cycles;
        if (h.parked(ch)) {
            EXPECT_LT(4096 - h.outputQueued(ch), 2000) << "cycle " << cycles;
            EXPECT_EQ(h.statusCalls(), before) << "cycle " << cycles;
        }
    }
    EXPECT_GE(4096 - h.outputQueued(ch), 2000);
    EXPECT_GT(cycles, 15); // 2000 bytes drained at 100 a cycle, less what was free
    EXPECT_EQ(h.statusCalls(), before);
    h.cycle();
    EXPECT_EQ(h.statusCalls(), before + 1);
    EXPECT_TRUE(h.parked(ch)); // the key wait again
}

// While the queue drains slowly, another caller's line and an event's signal do not wake it.
TEST_F(Parking, ARoomWaitIsNotWokenByOthers) {
    h.setDrainRate(ch, 1); // a terminal that has all but stopped reading
    btuxmn(ch, std::string(40000, 'x').c_str());
    btuwrm(ch, 2000);
    uint64_t before = h.statusCalls();
    h.send(other, "T\r");
    EXPECT_EQ(btusig(1), 0);
    for (int i = 0; i < 100; ++i) h.cycle();
    EXPECT_TRUE(has(h.text(other), "TL="));
    EXPECT_EQ(h.statusCalls(), before);
    EXPECT_TRUE(h.parked(ch));
}

// A key typed during a long listing may be its abort: it wakes the wait for room.
TEST_F(Parking, AKeyWakesARoomWait) {
    h.setDrainRate(ch, 1);
    btuxmn(ch, std::string(4000, 'x').c_str());
    btuwrm(ch, 2000);
    EXPECT_EQ(callsDuring([](Parking &p) { p.h.keys(p.ch, "a"); }), 2u);
    EXPECT_TRUE(has(h.text(ch), "key a\r"));
}

// A wait for an event (a lock coming free) wakes for its own signal only: not for time, other
// callers, keys or other events. The key typed meanwhile is read once it is woken.
TEST_F(Parking, AnEventWaitWakesForItsSignalAndNothingElse) {
    btuwev(ch, 7);
    EXPECT_EQ(callsDuring([](Parking &p) {
                  p.h.advance(30);
                  p.h.type(p.other, "T");
                  p.h.keys(p.ch, "a");
                  EXPECT_EQ(btusig(8), 0);
                  p.h.run();
              }),
              0u);
    EXPECT_TRUE(h.parked(ch));
    EXPECT_EQ(h.text(ch), "");
    EXPECT_EQ(btusig(7), 1);
    h.run();
    EXPECT_EQ(h.text(ch), "key a\r");
    EXPECT_TRUE(h.parked(ch));
    EXPECT_EQ(btusig(7), 0); // the key wait does not answer to it
}

// A notice must reach its listener whatever he waits for.
TEST_F(Parking, ANoticeWakesAnEventWait) {
    btuwev(ch, 7);
    btuinj(ch, ST_NOTICE);
    EXPECT_FALSE(h.parked(ch));
    h.run();
    EXPECT_TRUE(has(testmod_log(ch), "243"));
}

} // namespace
