// cycle_test.cpp - the host's cycle visits only channels with work, and still meets each in the
// order a pass over every channel would: statuses one per channel per cycle in ascending order,
// timed waits at their end, idle time-outs and logon deadlines at their time. And an overrun of the
// output buffer followed only by calls that leave the buffer alone still stops the host when the
// module's call returns.
#include "host/server/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A small module of its own: every status call is written down with the channel and the time.
//   status 1000 + mask: queues a notice (243) for each channel whose bit is set in mask
//   line "D <ms>": a timed wait of ms for the channel's next cycle status
//   line "E <ms>": a timed wait with no cycle status queued for it
//   line "W": a key wait (each 240 finding no key re-injects itself with actdet cleared)
//   line "P <n>": writes n bytes past the end of prfbuf, then makes calls that leave it alone
zvh::Harness *harness = nullptr;
std::vector<std::string> calls;
std::vector<bool> keyWait, cyclePending;
GameModule relay;

void noteCall() { calls.push_back(std::to_string(usrnum) + ":" + std::to_string(status) + "@" + std::to_string(harness->elapsedMs())); }

int relayInput() {
    rstrin();
    if (input[0] == 'D') {
        long ms = std::strtol(input + 1, nullptr, 10);
        if (!cyclePending[usrnum]) btuinj(usrnum, ST_CYCLE);
        cyclePending[usrnum] = true;
        btudly(usrnum, static_cast<uint32_t>(ms * 65536 / 1000));
    } else if (input[0] == 'E') {
        btudly(usrnum, static_cast<uint32_t>(std::strtol(input + 1, nullptr, 10) * 65536 / 1000));
    } else if (input[0] == 'P') {
        long n = std::strtol(input + 1, nullptr, 10);
        std::memset(prfbuf + PRFBUF_SIZE - 1, 'x', static_cast<size_t>(n) + 1);
        btuibw(usrnum);
        btuinj(usrnum, ST_NOTICE);
        btutrg(usrnum, 0);
    } else if (input[0] == 'W') {
        keyWait[usrnum] = true;
        cyclePending[usrnum] = true;
        btuinj(usrnum, ST_CYCLE);
    }
    return 1;
}

int relayStatus() {
    if (status == ST_CYCLE && keyWait[usrnum]) {
        if (btuibw(usrnum) == 0) { // nothing typed: wait on, costing nothing
            actdet = 0;
            btuinj(usrnum, ST_CYCLE);
            return 0;
        }
    }
    noteCall();
    if (status == ST_CYCLE) cyclePending[usrnum] = false;
    if (status >= 1000) {
        for (int t = 0; t < nterms; ++t)
            if ((status - 1000) >> t & 1) btuinj(t, ST_NOTICE);
    }
    return 0;
}

void relayHangup() {
    keyWait[usrnum] = false;
    cyclePending[usrnum] = false;
}

extern "C" void relayInit(void) {
    keyWait.assign(nterms, false);
    cyclePending.assign(nterms, false);
    std::memset(&relay, 0, sizeof relay);
    std::strcpy(relay.name, "Relay");
    relay.input = relayInput;
    relay.status = relayStatus;
    relay.hangup = relayHangup;
    register_module(&relay);
}

bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

std::string joined() {
    std::string s;
    for (const std::string &c : calls) {
        if (!s.empty()) s += ',';
        s += c;
    }
    return s;
}

// Only the channel and code of each call since the last look.
std::string took() {
    std::string s;
    for (const std::string &c : calls) s += (s.empty() ? "" : ",") + c.substr(0, c.find('@'));
    calls.clear();
    return s;
}

struct Cycle : ::testing::Test {
    zvh::Harness h{{.channels = 4, .idleTimeoutSec = 60, .logonDeadlineSec = 30}};
    std::vector<int> ch;
    void SetUp() override {
        harness = &h;
        calls.clear();
        h.start(relayInit);
        for (const char *who : {"ann", "bob", "cyd", "dee"}) {
            ch.push_back(h.logon(who));
            h.type(ch.back(), "Z");
        }
    }
    void TearDown() override { harness = nullptr; }
};

TEST_F(Cycle, AStatusQueuedByAnotherChannelsCallComesInTheOrderOfAPassOverEveryChannel) {
    // The channel at 1 queues notices for 0, 2 and 3; the ones after it come in the same cycle, the
    // one before it in the next, and no channel has two status calls in one cycle.
    h.queueStatus(ch[0], 250);
    h.queueStatus(ch[1], 1000 + 0b1101);
    h.cycle();
    EXPECT_EQ(took(), "0:250,1:1013,2:243,3:243");
    h.cycle();
    EXPECT_EQ(took(), "0:243");
    h.run();
    EXPECT_EQ(took(), "");
    // From the last channel, every notice waits for the next cycle.
    h.queueStatus(ch[3], 1000 + 0b0111);
    h.cycle();
    EXPECT_EQ(took(), "3:1007");
    h.cycle();
    EXPECT_EQ(took(), "0:243,1:243,2:243");
}

TEST_F(Cycle, ANoticeFromAnotherChannelsCallWakesAParkedKeyWait) {
    h.type(ch[0], "W");
    h.type(ch[2], "W");
    EXPECT_TRUE(h.parked(ch[0]));
    EXPECT_TRUE(h.parked(ch[2]));
    uint64_t before = h.statusCalls();
    h.queueStatus(ch[1], 1000 + 0b0101);
    // A notice goes before the cycle status a parked waiter holds: the waiter after the sender
    // takes it in the same walk, the one before it in the next; neither is first called for a
    // cycle that finds no key.
    h.cycle();
    EXPECT_EQ(took(), "1:1005,2:243");
    h.cycle();
    EXPECT_EQ(took(), "0:243");
    h.run();
    EXPECT_EQ(took(), "");
    // The sender's call, and for each waiter the notice and then the held cycle, which parks it.
    EXPECT_EQ(h.statusCalls() - before, 5u);
    h.advanceMs(10); // the network loop's next tick after a polling cycle
    EXPECT_TRUE(h.parked(ch[0]));
    EXPECT_TRUE(h.parked(ch[2]));
}

TEST_F(Cycle, ATimedWaitEndsExactlyAtItsTimeInTheOrderOfTheTimes) {
    int64_t t0 = h.elapsedMs();
    h.type(ch[0], "D 3000");
    h.type(ch[1], "D 1000");
    h.type(ch[2], "D 1500");
    EXPECT_TRUE(h.parked(ch[0]));
    h.advance(1.4);
    EXPECT_EQ(joined(), "1:240@" + std::to_string(t0 + 1000));
    calls.clear();
    // A wait woken early and parked anew ends at its new time, not at its old one.
    h.type(ch[2], "D 1000");
    h.advance(10);
    EXPECT_EQ(joined(), "2:240@" + std::to_string(t0 + 2400) + ",0:240@" + std::to_string(t0 + 3000));
}

TEST_F(Cycle, ATimedWaitWithNothingQueuedEndsQuietlyAndANoticeStillComes) {
    h.type(ch[0], "E 500");
    uint64_t before = h.statusCalls();
    h.advance(2);
    EXPECT_EQ(h.statusCalls(), before);
    EXPECT_EQ(h.run(), 1);
    h.queueStatus(ch[1], 1000 + 0b0001);
    h.run();
    EXPECT_EQ(took(), "1:1001,0:243");
}

TEST_F(Cycle, ALogonDeadlineAndAnIdleTimeOutEndSessionsAtTheirTime) {
    int caller = -1;
    h.hangup(ch[3]);
    caller = h.connect();
    ASSERT_EQ(caller, ch[3]);
    h.advanceMs(29999);
    EXPECT_TRUE(h.connected(caller));
    h.advanceMs(1);
    EXPECT_FALSE(h.connected(caller));
    EXPECT_TRUE(has(h.text(caller), "No logon in time."));
    // The others typed last 30 s ago; one types again and keeps his session a minute from then.
    h.type(ch[1], "x");
    h.advanceMs(29999);
    EXPECT_TRUE(h.connected(ch[0]));
    h.advanceMs(1);
    EXPECT_FALSE(h.connected(ch[0]));
    EXPECT_FALSE(h.connected(ch[2]));
    EXPECT_TRUE(has(h.text(ch[0]), "idle too long"));
    h.advanceMs(29999);
    EXPECT_TRUE(h.connected(ch[1]));
    h.advanceMs(1);
    EXPECT_FALSE(h.connected(ch[1]));
}

TEST_F(Cycle, AChannelHungUpWithAStatusQueuedIsNotCalledAndItsSuccessorStartsClean) {
    h.queueStatus(ch[2], 250);
    h.hangup(ch[2]);
    EXPECT_EQ(took(), "");
    int again = h.logon("eve");
    ASSERT_EQ(again, ch[2]);
    h.type(again, "Z");
    h.run();
    EXPECT_EQ(took(), "");
    h.queueStatus(again, 251);
    h.run();
    EXPECT_EQ(took(), "2:251");
}

TEST_F(Cycle, AnOverrunOfTheOutputBufferStopsTheHostWhenTheCallReturns) {
    EXPECT_EXIT(h.type(ch[0], "P 1"), ::testing::ExitedWithCode(zvh::kFatalExit), "OUTPUT BUFFER OVERRUN");
    EXPECT_EXIT(h.type(ch[0], "P 200"), ::testing::ExitedWithCode(zvh::kFatalExit), "OUTPUT BUFFER OVERRUN");
}

} // namespace
