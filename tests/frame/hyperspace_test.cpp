// hyperspace_test.cpp - coroutines on real channels: key reads, idling, hang-up, stray statuses.
#include <gtest/gtest.h>

#include "engine/channel.h"
#include "engine/online/hyperspace.h"
#include "host/hostapi.h"
#include "tests/frame/frametest.h"

namespace {

// Drives the test menu's coroutines through a four-channel harness, with a fresh game directory
// and a started module for each test. A test logs users on, feeds lines, keys or raw statuses,
// lets the host run, and compares the screen text. Where text alone can't show the difference, it
// also checks the count of resumptions per channel and the number of stacks mapped.
class Coroutines : public testing::Test {
protected:
    zvh::Harness h{{.channels = 4, .dir = GameDir()}};
    void SetUp() override { StartFrame(h); }
};

TEST_F(Coroutines, AKeyTypedWhileTheGameWaitsIsReadAtTheNextCycle)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "keys 1");
    // Waiting for a key means character mode: the trigger is set and echo is off, so the k shows
    // only as the menu's own [k]. The trigger must be back at 0 when the command is done.
    EXPECT_EQ(h.settings(ch).trigger, outbsz);
    EXPECT_FALSE(h.settings(ch).echo);
    EXPECT_EQ(h.take(ch), "keys 1\r");
    h.keys(ch, "k");
    EXPECT_EQ(h.take(ch), "[k]\r");
    EXPECT_EQ(h.settings(ch).trigger, 0);
}

TEST_F(Coroutines, KeysTypedAheadComeOnePerReadInOrder)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "keys 4");
    h.clear(ch);
    // All four keys are queued before the host runs again, so each read must take one and leave
    // the rest.
    h.send(ch, "abcd");
    h.run();
    EXPECT_EQ(h.take(ch), "[a][b][c][d]\r");
}

TEST_F(Coroutines, AnIdleKeyWaitResumesNothingAndLetsTheHostSleep)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "keys 1");
    h.clear(ch);
    int before = Resumes[ch];
    for (int i = 0; i < 5; i++) {
        h.advance(1);
        EXPECT_GE(h.run(), 0) << "the host never got idle";
    }
    EXPECT_EQ(Resumes[ch], before);
    EXPECT_EQ(actdet, 0);
    h.keys(ch, "z");
    // One key costs exactly one resumption; the five idle seconds before it cost none.
    EXPECT_EQ(Resumes[ch], before + 1);
    EXPECT_EQ(h.take(ch), "[z]\r");
}

TEST_F(Coroutines, EachChannelKeepsItsOwnCoroutine)
{
    int a = EnterModule(h, "alice");
    int b = EnterModule(h, "bob");
    h.type(a, "keys 2");
    h.type(b, "keys 2");
    // The keys alternate between the channels, so any state the two coroutines shared would mix up
    // their texts.
    h.keys(b, "1");
    h.keys(a, "x");
    h.keys(b, "2");
    h.keys(a, "y");
    EXPECT_EQ(h.take(a), "keys 2\r[x][y]\r");
    EXPECT_EQ(h.take(b), "keys 2\r[1][2]\r");
    EXPECT_EQ(HSStacksMapped(), 2);
}

TEST_F(Coroutines, AHangUpInTheMiddleFreesTheStackAndTheNextEntryStartsAfresh)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "keys 3");
    h.keys(ch, "a");
    EXPECT_TRUE(HSHasCoroutine(ch));
    EXPECT_EQ(HSStacksMapped(), 1);
    h.hangup(ch);
    EXPECT_FALSE(HSHasCoroutine(ch));
    EXPECT_EQ(HSStacksMapped(), 0);
    // The hang-up struck inside "keys 3", in character mode; a mode left set would carry over to
    // the channel's next user.
    EXPECT_EQ(CharMode[ch], 0);
    int again = h.logon("alice");
    h.clear(again);
    h.type(again, "Z");
    EXPECT_EQ(h.take(again), "Z\rmenu\r");
    h.type(again, "echo fresh");
    EXPECT_EQ(h.take(again), "echo fresh\rgot:fresh\r");
}

TEST_F(Coroutines, AnEndedCoroutineFreesItsStackAndTheUserLeavesTheModule)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "exit");
    EXPECT_FALSE(HSHasCoroutine(ch));
    EXPECT_EQ(HSStacksMapped(), 0);
    EXPECT_FALSE(h.inModule(ch));
    h.clear(ch);
    h.type(ch, "Z");
    EXPECT_EQ(h.take(ch), "Z\rmenu\r");
}

TEST_F(Coroutines, ALineWaitIsNotResumedByACycleLeftOverFromAnEarlierYield)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "echo once");
    h.clear(ch);
    // A 240 of a yield that a typed line resumed arrives while the menu waits for a line: it
    // must not hand the menu the old line a second time.
    int before = Resumes[ch];
    h.queueStatus(ch, StCycle);
    h.run();
    // No text and no resumption: the stray cycle is swallowed, and the wait for a line goes on to
    // serve "echo two".
    EXPECT_EQ(h.take(ch), "");
    EXPECT_EQ(Resumes[ch], before);
    h.type(ch, "echo two");
    EXPECT_EQ(h.take(ch), "echo two\rgot:two\r");
}

TEST_F(Coroutines, InLineModeOnlyCyclesResumeAndOtherStatusesAreDropped)
{
    int ch = EnterModule(h, "alice");
    int before = Resumes[ch];
    h.queueStatus(ch, StTrigger);
    h.queueStatus(ch, StNotice);
    h.run();
    EXPECT_EQ(Resumes[ch], before);
    h.type(ch, "cycle");
    EXPECT_EQ(h.take(ch), "cycle\rcycled:cycle\r");
    EXPECT_EQ(Resumes[ch], before + 2);   // the line, then the cycle's 240
}

TEST_F(Coroutines, StatusesForAChannelWithoutACoroutineGoToTheHost)
{
    int ch = h.logon("alice");
    h.queueStatus(ch, StCycle);
    // A result of 0 or more means that the host came to rest, so the status was used up and not
    // passed round for ever.
    EXPECT_GE(h.run(), 0);
    EXPECT_FALSE(HSHasCoroutine(ch));
}

TEST_F(Coroutines, AHostErrorOnTheInputDoesNotFreezeTheHost)
{
    int ch = EnterModule(h, "alice");
    h.setInputError(ch, true);
    h.type(ch, "nowait");
    h.advance(1);
    h.run(50);
    // The read begun under the error must still be pending: the k typed now completes the same
    // "nowait".
    h.setInputError(ch, false);
    h.keys(ch, "k");
    EXPECT_EQ(h.take(ch), "nowait\r[k]\r");
}

TEST_F(Coroutines, TheHostAbortDropsPendingOutputAndEmptiesTheLine)
{
    int ch = EnterModule(h, "alice");
    h.setFlags(ch, UFL_ABORT);
    h.type(ch, "echo dropped");
    // Even the echo of the typed line is gone, and the command never ran. The next line works
    // without the test clearing the flag.
    EXPECT_EQ(h.take(ch), "");
    h.type(ch, "echo kept");
    EXPECT_EQ(h.take(ch), "echo kept\rgot:kept\r");
}

}  // namespace
