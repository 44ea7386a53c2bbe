// output_test.cpp - printf-style, plain and numbered output, the 4096-byte flush, the abort key, yields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "host/hostapi.h"
#include "tests/frame/frametest.h"

namespace {

class Output : public testing::Test {
protected:
    zvh::Harness h{{.channels = 2, .dir = GameDir()}};
    int ch = -1;
    void SetUp() override
    {
        StartFrame(h);
        ch = EnterModule(h, "alice");
        h.clear(ch);
    }
};

TEST_F(Output, PrintfSendsOnlyWhenMoreThan4096BytesWait)
{
    struct Case {
        int bytes;
        int waiting;   // in the buffer right after the Printf
    } cases[] = {{4096, 4096}, {4097, 0}, {10000, 0}, {100, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string line = "printf " + std::to_string(c.bytes);
        h.type(ch, line);
        EXPECT_EQ(LastWaiting, c.waiting);
        EXPECT_EQ(h.take(ch), line + "\r" + std::string(static_cast<size_t>(c.bytes), 'x'));
    }
}

// A printf-style text that does not fit beside what waits sends that first and is formatted again
// into the emptied buffer, cut there if it still does not fit.
TEST_F(Output, PrintfThatDoesNotFitSendsWhatWaitsFirst)
{
    struct Case {
        int waiting, bytes;
        int left;   // in the buffer right after the Printf
    } cases[] = {{15000, 2000, 2010}, {100, 2000, 2110}, {15000, 20000, 0}, {16000, 374, 0}, {16000, 375, 384}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.waiting) + "+" + std::to_string(c.bytes));
        std::string line = "overflow " + std::to_string(c.waiting) + " " + std::to_string(c.bytes);
        h.type(ch, line);
        EXPECT_EQ(LastWaiting, c.left);
        std::string text = std::string(static_cast<size_t>(c.bytes), 'x') + "|" + std::to_string(c.bytes) + "|ab |";
        // Whole beside what waits or in the emptied buffer; cut only where even that is too small.
        EXPECT_EQ(h.take(ch), line + "\r" + std::string(static_cast<size_t>(c.waiting), 'w') + text.substr(0, PRFBUF_SIZE - 1));
    }
}

TEST_F(Output, PrfNeverSendsAndTheNextYieldSendsAll)
{
    std::string text = OptionFile.GetMsgBlk(59);
    int count = 4096 / static_cast<int>(text.size()) + 20;   // well past the Printf limit
    h.type(ch, "prf " + std::to_string(count));
    EXPECT_EQ(LastWaiting, count * static_cast<int>(text.size()));
    std::string out = h.raw(ch);
    EXPECT_EQ(CountOf(out, text), count);
}

TEST_F(Output, OutputBeyondTheBufferIsCutNotOverrun)
{
    int count = PRFBUF_SIZE / static_cast<int>(strlen(OptionFile.GetMsgBlk(59))) + 10;
    h.type(ch, "prf " + std::to_string(count));
    EXPECT_EQ(LastWaiting, PRFBUF_SIZE - 1);
    h.type(ch, "echo still here");
    EXPECT_NE(h.text(ch).find("got:still here"), std::string::npos);
}

TEST_F(Output, PrintfWithNoChannelCurrentNeverSends)
{
    // As timer code: no channel is current, so nothing may go to one.
    clrprf();
    std::string big(5000, 'y');
    TextOut.Printf("%s", big.c_str());
    EXPECT_EQ(prfptr - prfbuf, 5000);
    EXPECT_EQ(h.droppedOutprf(), 0u);
    clrprf();
}

// A plain text placed by Puts leaves the buffer and the screen as Printf("%s") leaves them: beside
// what waits, after sending what waits when it does not fit, cut at the buffer's end, sent once
// more than 4096 bytes wait, and never sent with no channel current.
TEST_F(Output, PutsPlacesAndSendsAsPrintfOfTheText)
{
    struct Case {
        int waiting, bytes;
    } cases[] = {{0, 0},     {0, 1},     {100, 3},     {4090, 6},     {4090, 7},    {15000, 2000},
                 {16000, 374}, {16000, 375}, {PRFBUF_SIZE - 1, 1}, {1, PRFBUF_SIZE - 1}, {15000, 20000}, {0, 20000}};
    const int before = usrnum;
    for (bool channel : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(channel) + ": " + std::to_string(c.waiting) + "+" + std::to_string(c.bytes));
            const std::string waiting(static_cast<size_t>(c.waiting), 'w'), text(static_cast<size_t>(c.bytes), 'x');
            std::string left[2], shown[2];
            for (int way = 0; way < 2; way++) {
                usrnum = channel ? ch : -1;
                clrprf();
                AppendOutput(waiting.c_str());
                if (way == 0)
                    TextOut.Printf("%s", text.c_str());
                else
                    TextOut.Puts(text.c_str());
                left[way] = std::string(prfbuf, static_cast<size_t>(prfptr - prfbuf));
                EXPECT_EQ(*prfptr, '\0');
                clrprf();
                usrnum = before;
                shown[way] = h.raw(ch);
                h.clear(ch);
            }
            // Sizes first: the texts run to thousands of bytes.
            EXPECT_EQ(left[1].size(), left[0].size());
            EXPECT_TRUE(left[1] == left[0]);
            EXPECT_EQ(shown[1].size(), shown[0].size());
            EXPECT_TRUE(shown[1] == shown[0]);
        }
    }
}

TEST_F(Output, CheckAbortWithManyKeysTypedAheadDiscardsThemAndGoesOn)
{
    h.type(ch, "abort");
    h.keys(ch, std::string(20, 'a'));
    EXPECT_EQ(LastAbort, 0);
    EXPECT_EQ(LastInputAfterAbort, 0);
}

TEST_F(Output, CheckAbortWithEnterTypedStopsAndDropsThePendingOutput)
{
    h.setDrainRate(ch, 1);
    h.send(ch, "abort\r");
    for (int i = 0; i < 5; i++)
        h.cycle();
    ASSERT_GT(h.outputQueued(ch), 1000);   // the listing is still on its way
    h.send(ch, "x\r");
    for (int i = 0; i < 3 && LastAbort < 0; i++)
        h.cycle();
    EXPECT_EQ(LastAbort, 1);
    EXPECT_EQ(LastInputAfterAbort, 0);
    EXPECT_EQ(h.outputQueued(ch), 0);
}

TEST_F(Output, CheckAbortWithoutEnterGoesOn)
{
    h.type(ch, "abort");
    h.keys(ch, "xy");
    EXPECT_EQ(LastAbort, 0);
    EXPECT_EQ(LastInputAfterAbort, 0);
}

TEST_F(Output, WaitForOutputYieldsUntilTheQueueHasRoom)
{
    struct Case {
        const char *flag;
        int atLeast;   // free room when the wait ends
    } cases[] = {{"0", 512}, {"1", 4095}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        h.setDrainRate(ch, 8);
        LastWaiting = -1;
        h.send(ch, std::string("waitout ") + c.flag + "\r");
        for (int i = 0; i < 20; i++)
            h.cycle();
        EXPECT_EQ(LastWaiting, -1);   // 3800 of 4096 bytes queued, 160 drained: still waiting
        h.setDrainRate(ch, 64);
        h.run();
        EXPECT_GE(LastWaiting, c.atLeast);
        h.clear(ch);
    }
}

TEST_F(Output, TheScreenWidthIsTheAccountsOrNone)
{
    h.account(ch)->scnwid = 132;
    h.type(ch, "width 1");
    EXPECT_EQ(h.settings(ch).width, 132);
    h.type(ch, "width 0");
    EXPECT_EQ(h.settings(ch).width, 0);
}

TEST_F(Output, GameYieldFromATimerDoesNothing)
{
    ASSERT_EQ(usrnum, -1);
    int before = Resumes[ch];
    GameYield();
    EXPECT_EQ(h.queuedStatuses(ch), 0);
    EXPECT_EQ(Resumes[ch], before);
}

TEST_F(Output, CursorAndScreenSequences)
{
    clrprf();
    GotoXY(10, 5);
    ClearScreen();
    EXPECT_STREQ(prfbuf, "\x1b[5;10H\x1b[2J");
    clrprf();
}

}  // namespace
