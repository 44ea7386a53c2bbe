// delivery_test.cpp - text for other players at a prompt or queued, broadcasts, ending a game,
// the key history and the time left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "host/hostapi.h"
#include "tests/frame/frametest.h"

namespace {

// Drives message delivery and game endings through a four-channel harness whose front menu is the
// test menu, so that a typed line such as "play 2" or "kill 2" puts a channel into the state a
// case needs. Player() enters a channel, makes it a numbered trader in sector 1 and drops the
// output so far. Deliver() then fills the shared output buffer and hands it to a player number.
// The cases deliver first, let the host run, and compare what take() or raw() returns with the
// text expected on that one channel.
class Delivery : public testing::Test {
protected:
    zvh::Harness h{{.channels = 4, .dir = GameDir()}};
    void SetUp() override { StartFrame(h); }
    // Timer code hands the output buffer to a player.
    static void Deliver(uint16_t player, const std::string &text)
    {
        // The output buffer is shared by all channels, so text left in it would go out with this
        // one.
        clrprf();
        AppendOutput(text.c_str());
        DeliverToPlayer(player);
    }
    int Player(const std::string &userid, int number)
    {
        // The result is a channel, while `number` is the player number. Harness calls and pUsers
        // take the first, Deliver and EndPlayerGame the second.
        int ch = EnterModule(h, userid);
        h.type(ch, "play " + std::to_string(number));
        // Drops the echoed command and the first prompt, so a case sees only what comes later.
        h.clear(ch);
        return ch;
    }
};

// Both texts arrive before the host runs, so they share one interruption: <235> and the redrawn
// prompt show once, after the second text.
TEST_F(Delivery, TwoTextsAtAPromptShowAtOnceAndInterruptTheReadOnce)
{
    int b = Player("bob", 2);
    Deliver(2, "first deed\r");
    Deliver(2, "second deed\r");
    // Delivery leaves the output buffer empty, ready for the next text.
    EXPECT_EQ(prfptr, prfbuf);
    h.run();
    EXPECT_EQ(h.take(b), "first deed\rsecond deed\r<235>prompt>");
    // The prompt was redrawn and waits again.
    h.keys(b, "k");
    EXPECT_EQ(h.take(b), "[k]prompt>");
}

TEST_F(Delivery, APlayerBusyElsewhereSeesQueuedTextsAtHisNextPromptInOrder)
{
    int b = Player("bob", 2);
    // The key h opens a second read inside the prompt's handler. Until that read gets its key the
    // trader is not at the prompt, and texts for him wait in Pending.
    h.keys(b, "h");
    EXPECT_EQ(h.take(b), "haggle?");
    Deliver(2, "one\r");
    Deliver(2, "two\r");
    h.run();
    EXPECT_EQ(h.take(b), "");
    EXPECT_STREQ(pUsers[b]->Pending, "one\rtwo\r");
    h.keys(b, "5");
    // The key 5 ends the haggle and is printed first. The held texts follow in order of arrival,
    // ahead of the prompt and without a <235>, since no read was interrupted.
    EXPECT_EQ(h.take(b), "[5]one\rtwo\rprompt>");
    EXPECT_STREQ(pUsers[b]->Pending, "");
}

// Held and added text stay together up to 2046 bytes, as in 1946 + 100. Above that the added text
// replaces the held one if it is itself at most 2046 bytes long, otherwise the held text stays as
// it was.
TEST_F(Delivery, PendingTextIsBoundTo2048Bytes)
{
    struct Case {
        size_t held, added;
        const char *result;   // "both", "new" or "old"
    } cases[] = {
        {2000, 100, "new"},   // would overflow: the newest replaces the rest
        {1900, 100, "both"},
        {1947, 100, "new"},   // 1947 + 100 + 1 = 2048 leaves no room for the zero
        {1946, 100, "both"},
        {10, 2047, "old"},    // a text of 2047 bytes never fits with its zero
        {10, 2046, "new"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + "+" + std::to_string(c.added));
        char pending[PendingTextSize];
        // Different letters show which of the two texts survived.
        std::string held(c.held, 'o'), added(c.added, 'n');
        strcpy(pending, held.c_str());
        AppendBounded(pending, added.c_str(), PendingTextSize);
        std::string want = std::string(c.result) == "both" ? held + added
                         : std::string(c.result) == "new"  ? added
                                                           : held;
        EXPECT_EQ(std::string(pending), want);
    }
}

TEST_F(Delivery, TellSectorSkipsTheLandedAndTheNamedChannels)
{
    int a = Player("alice", 1);
    int b = Player("bob", 2);
    int c = Player("carol", 3);
    int d = Player("dave", 4);
    pUsers[c]->Player.PlanetID = 7;   // landed in sector 1
    pUsers[d]->Player.Location = 2;
    // A trader's sector stands in his live record and in the position table, so a move has to
    // change both.
    SetPlayerLocation(pUsers[d]->Player.GameID, 2);
    clrprf();
    AppendOutput("boom\r");
    TellSector(1, a, NoChannel);
    EXPECT_EQ(prfptr, prfbuf);
    h.run();
    // Three channels stay silent, each for its own reason: alice is the named channel, carol has
    // landed, dave is in sector 2.
    EXPECT_EQ(h.take(a), "");
    EXPECT_EQ(h.take(b), "boom\r<235>prompt>");
    EXPECT_EQ(h.take(c), "");
    EXPECT_EQ(h.take(d), "");
}

// Eight channels around sector 1: who hears of a deed there, at once, queued or not at all.
TEST(DeliveryToASector, TheTradersInSpaceThereHearItAtOnceOrAtTheirNextPrompt)
{
    zvh::Harness h{{.channels = 8, .dir = GameDir()}};
    StartFrame(h);
    std::vector<int> ch;
    for (int n = 1; n <= 8; ++n) {
        ch.push_back(EnterModule(h, "user" + std::to_string(n)));
        h.type(ch.back(), "play " + std::to_string(n));
        h.clear(ch.back());
    }
    // The names index `ch`: trader n is entry n - 1, so Landed, with value 2, is player 3. The
    // order must match the loop above.
    enum { Sender, AtPrompt, Landed, Docked, Elsewhere, Busy, Skipped, Left };
    pUsers[ch[Landed]]->Player.PlanetID = 7;
    // One past the last planet number marks a docked trader. It is not zero, so he does not count
    // as being in space.
    pUsers[ch[Docked]]->Player.PlanetID = static_cast<uint16_t>(Cfg.Planets + 1);
    pUsers[ch[Elsewhere]]->Player.Location = 2;
    SetPlayerLocation(pUsers[ch[Elsewhere]]->Player.GameID, 2);
    h.keys(ch[Busy], "h");
    EXPECT_EQ(h.take(ch[Busy]), "haggle?");
    InGame[ch[Left]] = 0;   // out of the game; his block still says sector 1

    // Two deeds before the host runs show that texts join in order, both at the prompt and in
    // Pending.
    for (const char *deed : {"boom\r", "bang\r"}) {
        clrprf();
        AppendOutput(deed);
        TellSector(1, ch[Sender], ch[Skipped]);
        EXPECT_EQ(prfptr, prfbuf);
    }
    h.run();
    EXPECT_EQ(h.take(ch[AtPrompt]), "boom\rbang\r<235>prompt>");
    for (int quiet : {Sender, Landed, Docked, Elsewhere, Busy, Skipped, Left}) EXPECT_EQ(h.take(ch[quiet]), "") << quiet;
    EXPECT_STREQ(pUsers[ch[Busy]]->Pending, "boom\rbang\r");
    for (int unaware : {Sender, Landed, Docked, Elsewhere, Skipped}) EXPECT_STREQ(pUsers[ch[unaware]]->Pending, "") << unaware;
    // Ends the haggle, which brings Busy back to his prompt. The next broadcast therefore reaches
    // him at once.
    h.keys(ch[Busy], "5");
    EXPECT_EQ(h.take(ch[Busy]), "[5]boom\rbang\rprompt>");

    // NoChannel skips nobody: the sender hears it too.
    clrprf();
    AppendOutput("hum\r");
    TellSector(1, NoChannel, NoChannel);
    h.run();
    for (int told : {Sender, AtPrompt, Skipped, Busy}) EXPECT_EQ(h.take(ch[told]), "hum\r<235>prompt>") << told;
    for (int quiet : {Landed, Docked, Elsewhere, Left}) EXPECT_EQ(h.take(ch[quiet]), "") << quiet;
}

// However many stand in the sector, every one of them hears it once, and nobody elsewhere.
TEST(DeliveryToASector, ACrowdedSectorHearsItWhole)
{
    constexpr int Channels = 40;
    zvh::Harness h{{.channels = Channels, .dir = GameDir()}};
    StartFrame(h);
    // Every channel plays a player number of its own, up to 40, so the world needs at least that
    // many player slots.
    ASSERT_GE(Cfg.Users, Channels);
    std::vector<int> ch;
    for (int n = 1; n <= Channels; ++n) {
        ch.push_back(EnterModule(h, "user" + std::to_string(n)));
        h.type(ch.back(), "play " + std::to_string(n));
        h.clear(ch.back());
    }
    // The sizes must fall, because traders only move out of sector 1 and none come back. Without
    // the sender, 39, 32, 31 and 1 traders are left to hear the text.
    for (int crowd : {40, 33, 32, 2}) {
        SCOPED_TRACE(crowd);
        for (int i = crowd; i < Channels; ++i) {   // the rest move on to sector 2
            pUsers[ch[i]]->Player.Location = 2;
            SetPlayerLocation(pUsers[ch[i]]->Player.GameID, 2);
        }
        clrprf();
        AppendOutput("crowd\r");
        TellSector(1, ch[0], NoChannel);
        h.run();
        EXPECT_EQ(h.take(ch[0]), "");
        // take() also empties each channel's output, so the next round starts from nothing.
        for (int i = 1; i < Channels; ++i) EXPECT_EQ(h.take(ch[i]), i < crowd ? "crowd\r<235>prompt>" : "") << i;
    }
}

// The four traders cover one case each: alice is tuned but sends, bob is tuned on his second
// radio, carol is on another frequency, and dave hears through GodMode without being tuned here.
TEST_F(Delivery, RadioReachesTheTunedAndGodModeButNotTheSender)
{
    int a = Player("alice", 1);
    int b = Player("bob", 2);
    int c = Player("carol", 3);
    int d = Player("dave", 4);
    pUsers[a]->Player.Radio1 = 7;
    pUsers[b]->Player.Radio2 = 7;
    pUsers[c]->Player.Radio1 = 8;
    SCRATCH[d].FlagsC |= GodMode;
    usrnum = a;   // the sender
    clrprf();
    AppendOutput("static\r");
    RadioBroadcast(7);
    // No channel is current outside a call made for one, so this is reset before the host runs.
    usrnum = -1;
    h.run();
    EXPECT_EQ(h.take(a), "");
    EXPECT_EQ(CountOf(h.take(b), "static"), 1);
    EXPECT_EQ(h.take(c), "");
    EXPECT_EQ(CountOf(h.take(d), "static"), 1);
}

TEST_F(Delivery, APlayerOutsideTheGameIsPagedOnlyWithHisSwitchOn)
{
    int b = h.logon("bob");
    h.enterOtherModule(b);
    h.clear(b);
    // Bob never enters the game here. This entry alone ties his channel to player 2, and its
    // second field holds the paging switch.
    ChannelStatus[b] = ChannelStatusEntry{2, 0};
    Deliver(2, "quiet\r");
    h.run();
    EXPECT_EQ(h.take(b), "");
    ChannelStatus[b] = ChannelStatusEntry{2, StatusPageOnMessages};
    Deliver(2, "loud\r");
    h.run();
    // The whole output is compared, so it also shows that the earlier "quiet" text was dropped and
    // not held back for later. raw() keeps the bell and the colour codes.
    EXPECT_EQ(h.raw(b), "\a\x1b[0;1;36m***\r\x1b[0;32mIncoming Transmission from Federation HQ...\rloud\r\r");
}

TEST_F(Delivery, AHostMessageForAPlayerInTheGameCarriesTheHostsHeaderNotTheFederations)
{
    int b = Player("bob", 2);
    EXPECT_EQ(h.inject(b, "Page from alice: hi\r"), 1);
    h.run();
    std::string out = h.raw(b);
    EXPECT_NE(out.find(HostMessageHeader), std::string::npos);
    EXPECT_EQ(out.find("Federation HQ"), std::string::npos);
    EXPECT_NE(out.find("Page from alice: hi"), std::string::npos);
}

TEST_F(Delivery, EndingAnotherPlayersGameSavesHisScreenAndDropsHisCoroutine)
{
    int a = EnterModule(h, "alice");
    int b = Player("bob", 2);
    h.keys(b, "h");                      // busy in a haggle: texts queue
    Deliver(2, "you were hit\r");
    NavLock = static_cast<uint16_t>(b);  // he held the route finder when he was hit
    h.clear(b);
    h.type(a, "kill 2");
    // Alice's text from before the ending and her text from after it both reach her own screen,
    // although the closing text for bob is written in between.
    EXPECT_EQ(h.take(a), "kill 2\rkiller text\rkilled\r");
    std::string out = h.take(b);
    // Position 0 means the queued text comes out ahead of the closing text, so he still reads what
    // hit him.
    EXPECT_EQ(out.find("you were hit\r"), 0u);
    EXPECT_NE(out.find("front menu"), std::string::npos);
    EXPECT_EQ(InGame[b], 0);
    EXPECT_EQ(NavLock, NoChannel);
    EXPECT_FALSE(HSHasCoroutine(b));
    // The channel is back to line input with echo, as the front menu needs. Single-key reading had
    // changed these settings.
    EXPECT_EQ(h.settings(b).trigger, 0);
    EXPECT_TRUE(h.settings(b).echo);
    // Statuses still queued for him are eaten; his next line starts the menu afresh.
    EXPECT_EQ(EatStatus[b], 1);
    h.queueStatus(b, StCycle);
    h.run();
    EXPECT_EQ(h.take(b), "");
    // This line only starts a new coroutine. The menu prints its heading and does not run the line
    // as a command.
    h.type(b, "anything");
    EXPECT_EQ(h.take(b), "anything\rmenu\r");
}

TEST_F(Delivery, APlayerWhoEndsHisOwnGameRunsOnUntilHeLeavesTheCoroutine)
{
    int a = EnterModule(h, "alice");
    std::string closing = OptionFile.GetMsgBlk(59);
    h.type(a, "destroyed 5");
    h.keys(a, "x");
    // The closing text falls between the two lines the command prints, so code after EndPlayerGame
    // still runs. The coroutine ends only at LeaveGameThread.
    EXPECT_EQ(h.raw(a), "destroyed 5\rown text\r" + closing + "still running\r");
    EXPECT_EQ(InGame[a], 0);
    EXPECT_FALSE(HSHasCoroutine(a));
    EXPECT_EQ(HSStacksMapped(), 0);
    EXPECT_EQ(h.settings(a).trigger, 0);
    h.clear(a);
    h.type(a, "again");
    EXPECT_EQ(h.take(a), "again\rmenu\r");
}

TEST_F(Delivery, ATimerThatEndsAPlayersGameDropsHisParkedCoroutine)
{
    int b = Player("bob", 2);
    // The boarding timer makes the victim's channel current, ends his game and leaves.
    usrnum = b;
    FlagPlayerExit(2);
    EndPlayerGame(2);
    // Called outside bob's coroutine, this returns to its caller, which can then reset usrnum.
    LeaveGameThread();
    usrnum = -1;
    EXPECT_FALSE(HSHasCoroutine(b));
    EXPECT_EQ(HSStacksMapped(), 0);
    h.run();
    EXPECT_NE(h.raw(b).find(OptionFile.GetMsgBlk(59)), std::string::npos);
    h.clear(b);
    h.type(b, "again");
    EXPECT_EQ(h.take(b), "again\rmenu\r");
}

TEST_F(Delivery, TheKeyHistoryHoldsTheLast128KeysAndHidesPasswords)
{
    int ch = EnterModule(h, "alice");
    h.type(ch, "keys 130");
    std::string keys;
    for (int i = 0; i < 130; i++)
        keys += static_cast<char>('A' + i % 26);
    h.keys(ch, keys);
    const CommandTrackEntry &t = CommandTrack[ch];
    // Each key advances the position first: after 130 keys it is 2, and keys 2..129 are held.
    EXPECT_EQ(t.Last, 2);
    // The 130th key lands at 130 - 128 = 2, over the second key. The 128th wraps to 0, and the
    // third key, still at 3, is the oldest one left.
    EXPECT_EQ(t.Keys[2], static_cast<uint8_t>(keys[129]));
    EXPECT_EQ(t.Keys[1], static_cast<uint8_t>(keys[128]));
    EXPECT_EQ(t.Keys[0], static_cast<uint8_t>(keys[127]));
    EXPECT_EQ(t.Keys[3], static_cast<uint8_t>(keys[2]));
    h.type(ch, "secret 3");
    h.keys(ch, "pw!");
    EXPECT_EQ(t.Last, 5);
    // Secret keys advance the position like others, from 2 to 5, but are stored as asterisks.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(t.Keys + 3), 3), "***");
    h.type(ch, "keys 1");
    h.keys(ch, "v");
    EXPECT_EQ(t.Keys[6], 'v');
}

// Seconds left are credits x 60 / rate: 125 credits at 10 a minute give 750 seconds, 00:12:30. A
// rate of zero or less gives zero time, and hours grow past two digits when needed.
TEST_F(Delivery, TimeLeftCountsRealSeconds)
{
    int ch = h.logon("alice");
    struct Case {
        int rate, credits;
        const char *shown;
    } cases[] = {
        {10, 125, "00:12:30"}, {60, 3600 + 90, "01:01:30"}, {1, 59, "00:59:00"},
        {0, 100, "00:00:00"},  {-5, 100, "00:00:00"},          {10, 0, "00:00:00"},
        {90, 45, "00:00:30"},
        {1, 99 * 60 + 59, "99:59:00"}, {1, 100 * 60, "100:00:00"}, {3, 12345 * 180 + 7, "12345:02:20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        h.user(ch)->chgrate = static_cast<int16_t>(c.rate);
        h.account(ch)->creds = c.credits;
        // TimeLeftString takes no arguments and reads the current user and account from these
        // globals.
        usrptr = h.user(ch);
        usaptr = h.account(ch);
        EXPECT_STREQ(TimeLeftString(), c.shown);
        usrptr = nullptr;
        usaptr = nullptr;
    }
}

TEST_F(Delivery, UsingGameFindsAPlayersChannel)
{
    int b = Player("bob", 2);
    // An impossible channel first, so the match below proves that UsingGame set it.
    othusn = -1;
    EXPECT_EQ(UsingGame(2), 1);
    EXPECT_EQ(othusn, b);
    EXPECT_EQ(UsingGame(3), 0);
    EXPECT_EQ(IsPlayerInGame(2), 1);
    EXPECT_EQ(IsPlayerInGame(3), 0);
}

}  // namespace
