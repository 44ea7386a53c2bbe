// messages_channels_test.cpp - messages between players: stored, shown, delivered at once, sent
// to a corporation's members, dropped for those who cannot read them, and deleted.
#include <gtest/gtest.h>

#include <string>

#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "host/hostapi.h"
#include "tests/rules/rulestest.h"

namespace {

// Checks the life of a message from one player to another. StoreMessage files it; SendMessage
// files it and also hands it to a recipient who is in the game, either at his prompt or as text
// kept in Pending. ShowMessages reads the stored ones back, and DeleteMessages or leaving the game
// removes them. The helpers look straight into the messages file by the recipient key, so the
// tests can tell what was stored from what was shown. A second fixture runs the same rules through
// the real front menu.
int StoredFor(uint16_t player) {
    MessageRecord m;
    int n = 0;
    bool found = MessagesFile.AcqEQ(&m, &player, MesKeyRecipient);
    // The key keeps one recipient's messages together, so the walk can stop at the first record
    // for somebody else.
    while (found && m.Recipient == player) {
        ++n;
        found = MessagesFile.QueryNext() && MessagesFile.GetCurrent(&m, MesKeyRecipient);
    }
    return n;
}

MessageRecord FirstFor(uint16_t player) {
    // Zeroed because a failed EXPECT does not leave the function; a miss then returns a blank
    // record, not random memory. ASSERT cannot be used in a function that returns a value.
    MessageRecord m{};
    EXPECT_TRUE(MessagesFile.AcqEQ(&m, &player, MesKeyRecipient));
    return m;
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class Messages : public testing::Test, public RulesTest {
protected:
    // Both traders exist only as records here; each test decides who enters the game and in what
    // order.
    void SetUp() override {
        MakeTrader(3, "Alice");
        MakeTrader(4, "Bob");
    }
};

TEST_F(Messages, AStoredMessageIsShownWithItsSenderTimeAndStardate) {
    StoreMessage(3, 4, "Meet me at %s in %d turns", "the StarDock", 5);
    // ASSERT, because the checks below mean nothing without a stored record.
    ASSERT_EQ(StoredFor(3), 1);
    MessageRecord m = FirstFor(3);
    // The arguments are worked into the text when it is stored, not when it is shown.
    EXPECT_STREQ(m.Text, "Meet me at the StarDock in 5 turns");
    EXPECT_EQ(m.Sender, 4);
    int a = Play("alice", 3);
    // The harness's clock starts on 2 June 2025 at 10:00; the stardate is twelve years on.
    std::string seen = RunOn(a, [] { ShowMessages(); });
    EXPECT_TRUE(Has(seen, "Received from Bob at 10:00:")) << seen;
    EXPECT_TRUE(Has(seen, " AM S.D 06/02/37:\rMeet me at the StarDock in 5 turns\r<done>")) << seen;
    EXPECT_EQ(StoredFor(3), 1);   // showing does not delete
}

TEST_F(Messages, ALongMessageKeepsItsFirst159Characters) {
    std::string longText(300, 'x');
    // Every tenth character becomes a capital, A at 0, B at 10 and so on, so a piece lost or moved
    // in the middle would show.
    for (size_t i = 0; i < longText.size(); i += 10) longText[i] = 'A' + static_cast<char>(i / 10 % 26);
    StoreMessage(3, 4, "%s", longText.c_str());
    EXPECT_EQ(std::string(FirstFor(3).Text), longText.substr(0, 159));
    int a = Play("alice", 3);
    std::string seen = RunOn(a, [] { ShowMessages(); });
    EXPECT_TRUE(Has(seen, ":\r" + longText.substr(0, 159) + "\r<done>")) << seen;
}

TEST_F(Messages, OnlyPlayersAndExistingCorporationsReceiveMessages) {
    PlayerRecord stale = MakeTrader(6, "Stale", 11, 64009);   // a membership of no corporation
    (void)stale;
    // 64009 has a member on record but no corporation, so finding members is not enough: the
    // corporation itself must exist. Cfg.Users + 1 is the first number past the last player.
    uint16_t dropped[] = {0, 64000, 64009, static_cast<uint16_t>(Cfg.Users + 1), 65000, 65001, 65002,
                          65004, 65007, 65535};
    // Counting the whole file catches a record stored under whatever recipient.
    int32_t before = MessagesFile.CountRec();
    for (uint16_t to : dropped) {
        StoreMessage(to, 3, "nobody reads this");
        SendMessage(to, 3, "nobody sees this");
    }
    EXPECT_EQ(MessagesFile.CountRec(), before);
    StoreMessage(Cfg.Users, 3, "the last player number reads it");
    EXPECT_EQ(StoredFor(Cfg.Users), 1);
}

TEST_F(Messages, AMessageWithoutASenderLineShowsBare) {
    StoreMessage(3, IdNoSender, "The Federation thanks you.");
    int a = Play("alice", 3);
    EXPECT_EQ(RunOn(a, [] { ShowMessages(); }), "The Federation thanks you.\r<done>");
    int b = Play("bob", 4);
    RunOn(a, [] { SendMessage(4, IdNoSender, "Sector 12 is mined."); });
    // Bob is in the game but not at a prompt, so the text waits in Pending, with the > mark but no
    // line about a sender.
    EXPECT_STREQ(pUsers[b]->Pending, "\r\x1b[1;37;44m>\x1b[0m Sector 12 is mined.\r");
}

TEST_F(Messages, ARecipientAtAPromptSeesTheMessageAtOnceAndTheSenderKeepsHisOwnText) {
    int a = Play("alice", 3);
    int b = Play("bob", 4);
    // Bob's code is left waiting inside GetKey, marked as being at a prompt, which is what lets a
    // message reach his screen at once.
    StartOn(b, [] {
        SetAtPrompt(1);
        TextOut.Printf("[%d]", GetKey(1));
        SetAtPrompt(0);
    });
    // Drops what Bob has seen so far, so that the later take holds only what the message caused.
    h.clear(b);
    std::string seen = RunOn(a, [] {
        TextOut.Printf("Alice's own screen. ");
        SendMessage(4, 3, "Watch your back");
    });
    // The comparison is exact: what Alice printed before sending still goes to her own screen, and
    // nothing of the message joins it.
    EXPECT_EQ(seen, "Alice's own screen. <done>");
    h.run();
    std::string bob = h.take(b);
    EXPECT_TRUE(Has(bob, "\rReceived from Alice at 10:00:")) << bob;
    // Nobody typed a key: the delivery ends Bob's wait, and GetKey returns 235. Code waiting for a
    // key must be ready for that value.
    EXPECT_TRUE(Has(bob, ":\r> Watch your back\r[235]<done>")) << bob;
    EXPECT_FALSE(Has(bob, "own screen"));
    // Showing it at once does not replace storing it; the message can still be read later.
    EXPECT_EQ(StoredFor(4), 1);
}

TEST_F(Messages, ARecipientBusyElsewhereFindsItAtHisNextPrompt) {
    int b = Play("bob", 4);
    int a = Play("alice", 3);
    RunOn(a, [] { SendMessage(4, 3, "Later"); });
    EXPECT_TRUE(Has(pUsers[b]->Pending, ">\x1b[0m Later\r")) << pUsers[b]->Pending;
    // Nothing reaches the screen while Bob is not at a prompt; the text stays in Pending.
    EXPECT_EQ(h.text(b), "");
}

TEST_F(Messages, TimerCodeSendsWithNoChannelOfItsOwn) {
    int b = Play("bob", 4);
    uint64_t dropped = h.droppedOutprf();
    // The universe tick runs outside every channel: there is no output of its own to send first.
    SendMessage(4, IdShipComputer, "An alien warps in");
    // An unchanged count shows that no output was sent off without a channel to receive it.
    EXPECT_EQ(h.droppedOutprf(), dropped);
    // The shared output buffer must be empty again, or the leftover text would mix with the next
    // output.
    EXPECT_EQ(prfptr, prfbuf);
    EXPECT_TRUE(Has(pUsers[b]->Pending, "Shipboard Computer")) << pUsers[b]->Pending;
    EXPECT_TRUE(Has(pUsers[b]->Pending, "An alien warps in")) << pUsers[b]->Pending;
    EXPECT_EQ(StoredFor(4), 1);
}

TEST_F(Messages, ACorporationMessageReachesEveryMemberButThePlayingSender) {
    PutCorp(5, "Red Star", 5);
    MakeTrader(5, "Ann", 11, 64005);
    MakeTrader(6, "Ben", 11, 64005);
    MakeTrader(7, "Cid", 11, 64005);
    MakeTrader(8, "Dee", 11, 64004);
    int ann = Play("ann", 5);
    RunOn(ann, [] { SendMessage(64005, 5, "Rally at sector %d", 20); });
    // Ann is both the current player and a member, so she gets no copy of her own message. Cid
    // gets one although he is not in the game.
    EXPECT_EQ(StoredFor(5), 0);
    EXPECT_EQ(StoredFor(6), 1);
    EXPECT_EQ(StoredFor(7), 1);
    EXPECT_EQ(StoredFor(8), 0);
    EXPECT_STREQ(FirstFor(6).Text, "Rally at sector 20");
    EXPECT_EQ(FirstFor(7).Sender, 5);
    RunOn(ann, [] { StoreMessage(64005, 5, "memo"); });
    EXPECT_EQ(StoredFor(5), 0);
    // One from SendMessage and one from StoreMessage: both accept a corporation id as recipient.
    EXPECT_EQ(StoredFor(6), 2);
    // A sender outside the corporation (or none at all) leaves nobody out.
    int a = Play("alice", 3);
    RunOn(a, [] { SendCorpMessage(64005, 3, "Truce?"); });
    StoreCorpMessage(5, IdFederation, "Taxes are due");
    // Ann was left out twice and now gets both of the new messages; Ben and Cid go from 2 to 4.
    EXPECT_EQ(StoredFor(5), 2);
    EXPECT_EQ(StoredFor(6), 4);
    EXPECT_EQ(StoredFor(7), 4);
}

TEST_F(Messages, NoMessagesAndTheEntryHeading) {
    int a = Play("alice", 3);
    EXPECT_EQ(RunOn(a, [] { ShowNewMessages(); }),
              "Searching for messages received since your last time on:\rNo messages received.\r<done>");
}

TEST_F(Messages, EnterStopsALongListAfterTheCurrentMessage) {
    for (int i = 1; i <= 30; ++i) StoreMessage(3, 4, "message %d", i);
    int a = Play("alice", 3);
    StartOn(a, [] {
        GetKey(1);              // the key typed with the Enter that follows it
        ShowMessages();
    });
    h.clear(a);
    // The x ends the GetKey above, and the Enter is still unread when the list begins. It
    // therefore stops the list after the first message, not before it.
    h.keys(a, "x\r");
    std::string seen = h.take(a);
    EXPECT_TRUE(Has(seen, ":\rmessage 1\rMessage display aborted!\r<done>")) << seen;
    EXPECT_FALSE(Has(seen, "message 2"));
}

TEST_F(Messages, AListShowsEveryMessageOfThePlayerOnly) {
    for (int i = 1; i <= 12; ++i) StoreMessage(3, 4, "to alice %d", i);
    // Recipient 4 comes right after 3 in the key, so a list that runs past its player would show
    // this one.
    StoreMessage(4, 3, "to bob");
    int a = Play("alice", 3);
    std::string seen = RunOn(a, [] { ShowMessages(); });
    EXPECT_EQ(CountOf(seen, "Received from Bob"), 12);
    EXPECT_TRUE(Has(seen, "to alice 1\r")) << seen;
    EXPECT_TRUE(Has(seen, "to alice 12\r<done>")) << seen;
    EXPECT_FALSE(Has(seen, "to bob"));
}

TEST_F(Messages, DeletingTakesOnlyThatPlayersMessages) {
    for (int i = 0; i < 5; ++i) StoreMessage(3, 4, "old news %d", i);
    StoreMessage(4, 3, "keep");
    int a = Play("alice", 3);
    // Run on a channel because the deletion yields between messages.
    RunOn(a, [] { DeleteMessages(3); });
    EXPECT_EQ(StoredFor(3), 0);
    EXPECT_EQ(StoredFor(4), 1);
}

TEST_F(Messages, AFighterAttackIsReportedByTheShipboardComputer) {
    ReportFighterAttack(3, 4, 120, 40);
    // No shield points were lost, so the text leaves that part out; the first report names 40
    // shield points before its 120 fighters. The attacker may also be a special id, and 65002 is
    // named The Ferrengi.
    ReportFighterAttack(3, 65002, 7, 0);
    MessageRecord m;
    uint16_t me = 3;
    ASSERT_TRUE(MessagesFile.AcqEQ(&m, &me, MesKeyRecipient));
    EXPECT_EQ(m.Sender, IdShipComputer);
    EXPECT_STREQ(m.Text, "\x1b[1;36mBob\x1b[0;32m is attacking!  \x1b[1;33m40\x1b[0;32m shield points and "
                         "\x1b[1;33m120\x1b[0;32m fighters destroyed.");
    // QueryNext moves to the next record and GetCurrent reads it; the test relies on one
    // recipient's messages coming back in the order they were stored.
    ASSERT_TRUE(MessagesFile.QueryNext() && MessagesFile.GetCurrent(&m, MesKeyRecipient));
    EXPECT_STREQ(m.Text, "\x1b[1;36mThe Ferrengi\x1b[0;32m is attacking!  \x1b[1;33m7\x1b[0;32m fighters destroyed.");
}

TEST_F(Messages, ASessionEndedByAnotherPlayerTakesHisMessagesWithIt) {
    StoreMessage(4, 3, "you will not read this");
    int b = Play("bob", 4);
    int a = Play("alice", 3);
    (void)b;
    // Alice's channel ends Bob's game, so the clean-up has to go by the player number passed in
    // and not by the current player.
    RunOn(a, [] {
        FlagPlayerExit(4);
        EndPlayerGame(4);
    });
    EXPECT_EQ(StoredFor(4), 0);
}

// With the game's own front menu and session.
class MessagesInSession : public testing::Test, public RulesTest {
protected:
    MessagesInSession() : RulesTest(true) {}
    void SetUp() override { MakeTrader(3, "Alice"); }
};

TEST_F(MessagesInSession, LeavingTheGameDeletesHisMessagesAndAHangUpKeepsThem) {
    StoreMessage(3, IdFederation, "first");
    StoreMessage(3, IdFederation, "second");
    int a = EnterGame(3);
    ASSERT_EQ(InGame[a], 1) << h.raw(a);
    h.hangup(a);
    // A lost connection is no proper exit, so both messages wait for his next visit.
    EXPECT_EQ(StoredFor(3), 2);
    a = EnterGame(3);
    ASSERT_EQ(InGame[a], 1) << h.text(a);
    h.keys(a, "Q");
    h.keys(a, "Y");
    // The deletion yields between messages, which looks idle to the harness: go on until he is out.
    for (int i = 0; i < 1000 && InGame[a]; ++i) h.cycle();
    EXPECT_EQ(InGame[a], 0) << h.text(a);
    EXPECT_EQ(StoredFor(3), 0);
}

} // namespace
