// hsswitch_test.cpp - the stack switch: start, switch back and forth, leave, drop, guard page, and
// the signal mask, which a switch leaves alone.
#include "engine/online/hsswitch.h"

#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

HSFiber Host;
HSFiber Fibers[3];
std::string Trace;
int Current = -1;

void Yield() { HSFiberSwitch(Fibers[Current], Host); }

void Counter()
{
    int me = Current;
    for (int i = 0; i < 3; i++) {
        Trace += static_cast<char>('a' + me);
        Trace += static_cast<char>('0' + i);
        Yield();
    }
    HSFiberLeave(Host);
}

void Resume(int f)
{
    Current = f;
    HSFiberSwitch(Host, Fibers[f]);
}

TEST(StackSwitch, CoroutinesInterleaveAndKeepTheirOwnLocals)
{
    Trace.clear();
    for (int f = 0; f < 3; f++) {
        ASSERT_TRUE(HSMapStack(Fibers[f]));
        Current = f;
        HSFiberStart(Host, Fibers[f], Counter);
    }
    EXPECT_EQ(Trace, "a0b0c0");
    for (int round = 0; round < 3; round++)
        for (int f = 2; f >= 0; f--)
            Resume(f);
    // The fourth resumption of each runs it to its end, which leaves for good.
    EXPECT_EQ(Trace, "a0b0c0c1b1a1c2b2a2");
    for (int f = 0; f < 3; f++)
        HSUnmapStack(Fibers[f]);
}

void DeepUser()
{
    // Nearly the whole stack in one frame: a small stack would have overflowed.
    volatile char big[200 * 1024];
    memset(const_cast<char *>(big), 0x5A, sizeof big);
    Trace = big[sizeof big - 1] == 0x5A ? "deep" : "bad";
    Yield();
    HSFiberLeave(Host);
}

TEST(StackSwitch, AStackHoldsTwoHundredKilobytesOfFrames)
{
    ASSERT_TRUE(HSMapStack(Fibers[0]));
    Current = 0;
    HSFiberStart(Host, Fibers[0], DeepUser);
    EXPECT_EQ(Trace, "deep");
    Resume(0);
    HSUnmapStack(Fibers[0]);
    EXPECT_EQ(Fibers[0].Mapping, nullptr);
}

void Parked()
{
    char frame[512];
    memset(frame, 1, sizeof frame);
    Trace = "parked";
    Yield();
    Trace = "never";
}

TEST(StackSwitch, AParkedCoroutineCanBeDroppedAndItsStackReused)
{
    for (int round = 0; round < 50; round++) {
        ASSERT_TRUE(HSMapStack(Fibers[1]));
        Current = 1;
        HSFiberStart(Host, Fibers[1], Parked);
        EXPECT_EQ(Trace, "parked");
        HSUnmapStack(Fibers[1]);
    }
    EXPECT_EQ(Trace, "parked");
}

bool Blocked(int sig)
{
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, sig) == 1;
}

void MaskChanger()
{
    // The mask is the thread's: what one side blocks stays blocked across the switch.
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGUSR2);
    sigprocmask(SIG_BLOCK, &one, nullptr);
    Yield();
    Trace = Blocked(SIGUSR2) ? "still blocked" : "unblocked by the host";
    HSFiberLeave(Host);
}

TEST(StackSwitch, ASwitchLeavesTheSignalMaskAsItIs)
{
    ASSERT_FALSE(Blocked(SIGUSR2));
    ASSERT_TRUE(HSMapStack(Fibers[0]));
    Current = 0;
    HSFiberStart(Host, Fibers[0], MaskChanger);
    EXPECT_TRUE(Blocked(SIGUSR2));
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGUSR2);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    Resume(0);
    EXPECT_EQ(Trace, "unblocked by the host");
    HSUnmapStack(Fibers[0]);
}

int Recurse(int depth)
{
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    return depth > 1000000 ? pad[0] : Recurse(depth + 1) + pad[0];
}

void Overflow()
{
    Recurse(0);
    HSFiberLeave(Host);
}

TEST(StackSwitchDeathTest, AnOverflowStopsAtTheGuardPage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HSMapStack(Fibers[2]);
            Current = 2;
            HSFiberStart(Host, Fibers[2], Overflow);
        },
        "");
}

}  // namespace
