// hsswitch_test.cpp - the stack switch: start, switch back and forth, leave, drop, frames kept while
// others run, the blocks' size, and the signal mask, which a switch leaves alone.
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

// Each fills a frame of its own size with its own letter, parks, and checks it when continued.
const char *FrameAt[2] = {nullptr, nullptr};
bool FrameKept[2] = {false, false};

template <int Me, std::size_t Bytes> void Filler()
{
    volatile char frame[Bytes];
    for (std::size_t i = 0; i < Bytes; i++)
        frame[i] = static_cast<char>('A' + Me);
    FrameAt[Me] = const_cast<const char *>(&frame[0]);
    Yield();
    bool kept = FrameAt[Me] == const_cast<const char *>(&frame[0]);
    for (std::size_t i = 0; i < Bytes; i++)
        kept = kept && frame[i] == static_cast<char>('A' + Me);
    FrameKept[Me] = kept;
    HSFiberLeave(Host);
}

TEST(StackSwitch, AParkedCoroutinesFramesComeBackAsTheyWereAfterAnotherRanOverTheirPlace)
{
    // The second one's frame is far bigger, so it covers the place where the first one's lies.
    ASSERT_TRUE(HSMapStack(Fibers[0]));
    ASSERT_TRUE(HSMapStack(Fibers[1]));
    Current = 0;
    HSFiberStart(Host, Fibers[0], Filler<0, 1000>);
    Current = 1;
    HSFiberStart(Host, Fibers[1], Filler<1, 20000>);
    Resume(0);
    Resume(1);
    EXPECT_TRUE(FrameKept[0]);
    EXPECT_TRUE(FrameKept[1]);
    HSUnmapStack(Fibers[0]);
    HSUnmapStack(Fibers[1]);
}

void ParkDeep()
{
    volatile char frame[100 * 1024];
    frame[0] = 1;
    Yield();
    (void)frame[0];
}

void DeepOnceThenShallow()
{
    ParkDeep();
    Yield();
    HSFiberLeave(Host);
}

void Shallow()
{
    for (;;)
        Yield();
}

TEST(StackSwitch, AParkedCoroutineHoldsAboutItsLiveFramesAndGivesBackWhatItNoLongerUses)
{
    // Its block is saved when another coroutine takes the run stack.
    ASSERT_TRUE(HSMapStack(Fibers[0]));
    ASSERT_TRUE(HSMapStack(Fibers[1]));
    Current = 0;
    HSFiberStart(Host, Fibers[0], DeepOnceThenShallow);
    Current = 1;
    HSFiberStart(Host, Fibers[1], Shallow);
    EXPECT_GE(Fibers[0].MappedSize, 100u * 1024);
    EXPECT_LE(Fibers[1].MappedSize, 8u * 1024);
    Resume(0); // back from the deep frame, parked shallow
    Resume(1);
    EXPECT_LE(Fibers[0].MappedSize, 16u * 1024);
    Resume(0);
    HSUnmapStack(Fibers[0]);
    HSUnmapStack(Fibers[1]);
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

void SwitchStraightToTheParkedOne() { HSFiberSwitch(Fibers[2], Fibers[1]); }
void StartAnotherFromHere() { HSFiberStart(Fibers[2], Fibers[0], Counter); }

// Coroutines share the run stack, so a coroutine may only switch back to the host's side.
TEST(StackSwitchDeathTest, ACoroutineThatSwitchesOrStartsAnotherStraightAwayIsStopped)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HSMapStack(Fibers[1]);
            HSMapStack(Fibers[2]);
            Current = 1;
            HSFiberStart(Host, Fibers[1], Parked);
            Current = 2;
            HSFiberStart(Host, Fibers[2], SwitchStraightToTheParkedOne);
        },
        "straight to another is not supported");
    EXPECT_DEATH(
        {
            HSMapStack(Fibers[0]);
            HSMapStack(Fibers[2]);
            Current = 2;
            HSFiberStart(Host, Fibers[2], StartAnotherFromHere);
        },
        "started from another coroutine is not supported");
}

}  // namespace
