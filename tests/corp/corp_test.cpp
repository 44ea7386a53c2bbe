// corp_test.cpp - a corporation's life: formed, joined with its password (and a wrong one),
// credits and fighters handed between members, a member leaving, the CEO's rules and disbanding.
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/outgoing.h"
#include "engine/records.h"
#include "tests/planet/planettest.h"

namespace {

using CorpTest = PlanetTest;

// Traders are played through the corporate menu by keystrokes, and each step is checked on the
// screen, in the live records and often in the stored ones. Form has to run first in every test:
// it puts three traders on file, starts the game, brings alice and bob into one sector and lets
// alice found the corporation. It leaves alice in the corporate menu while bob is still outside,
// so bob's channel must send T before Join or any other corporate key.
bool CorpOnFile(uint16_t id) {
    CorpRecord rec;
    return CorpFile.AcqEQ(&rec, &id, CorKeyCorpID) != 0;
}

class CorpLife : public CorpTest {
protected:
    // Alice forms corporation 1 with the password SECRET; bob is a free trader beside her.
    void Form() {
        PutTrader(1, {.userid = "alice", .credits = 1000});
        PutTrader(2, {.userid = "bob", .credits = 500});
        PutTrader(3, {.userid = "carol", .credits = 500});
        Start();
        sector_ = EmptySector();
        a_ = PlayerAt("alice", sector_);
        b_ = PlayerAt("bob", sector_);
        std::string t = Keys(a_, "T");
        ASSERT_TRUE(Has(t, "Corp Menu")) << t;
        ASSERT_TRUE(Has(t, "Corporate command [TL=")) << t;
        Keys(a_, "M");
        // The name and the password are each followed by a Y to confirm them.
        Keys(a_, "Star Traders\r");
        Keys(a_, "Y");
        Keys(a_, "secret\r");
        Keys(a_, "Y");
        // The first corporation is stored as 64001, although players type its number as 1.
        ASSERT_EQ(Live(a_).MemberOfCorp, 64001);
        ASSERT_TRUE(CorpOnFile(64001));
        ASSERT_EQ(StoredPlayer(1).MemberOfCorp, 64001);
    }
    // Expects the channel to be in the corporate menu already. The screens of all three steps are
    // returned together, so a test can look for text from any of them.
    std::string Join(int ch, const std::string &password) {
        std::string t = Keys(ch, "J");
        t += Keys(ch, "1\r");
        t += Keys(ch, password + "\r");
        return t;
    }
    uint16_t sector_ = 0;
    int a_ = -1, b_ = -1;
};

TEST_F(CorpLife, JoiningNeedsThePasswordAndAWrongOneIsRecorded) {
    Form();
    Keys(b_, "T");
    std::string t = Join(b_, "wrong");
    EXPECT_TRUE(Has(t, "Nice try, that has been recorded by Federal Intelligence!")) << t;
    EXPECT_TRUE(Has(t, "For trying to break into this Corp")) << t;
    EXPECT_EQ(Live(b_).Alignment, -1);
    EXPECT_EQ(Live(b_).MemberOfCorp, 0);
    // A second try the same day costs no more alignment.
    Join(b_, "worse");
    EXPECT_EQ(Live(b_).Alignment, -1);
    // Two wrong tries do not yet bar him, so the right password still works; the next test shows
    // that a third does.
    t = Join(b_, "secret");
    EXPECT_TRUE(Has(t, "Welcome aboard!  You're in!")) << t;
    EXPECT_EQ(Live(b_).MemberOfCorp, 64001);
    EXPECT_EQ(StoredPlayer(2).MemberOfCorp, 64001);
}

TEST_F(CorpLife, ThreeWrongPasswordsLockTheTraderOutForTheSession) {
    Form();
    Keys(b_, "T");
    for (const char *p : {"one", "two", "three"}) Join(b_, p);
    // Sends no password this time, because the refusal must come before the password is asked for.
    std::string t = Keys(b_, "J");
    t += Keys(b_, "1\r");
    EXPECT_TRUE(Has(t, "locked you out")) << t;
    EXPECT_FALSE(Has(t, "Enter the Password to join")) << t;
    EXPECT_EQ(Live(b_).MemberOfCorp, 0);
}

TEST_F(CorpLife, MembersInOneSectorTransferCreditsAndFighters) {
    Form();
    Keys(b_, "T");
    Join(b_, "secret");
    std::string t = Keys(b_, "C");
    EXPECT_TRUE(Has(t, "Exchange with alice (Y/N) [N]? ")) << t;
    t = Keys(b_, "Y");
    t += Keys(b_, "T");
    EXPECT_TRUE(Has(t, "You have 500 credits, and alice has 1000.")) << t;
    // T gives to the partner: 500 - 200 = 300 for bob and 1000 + 200 = 1200 for alice.
    t = Keys(b_, "200\r");
    EXPECT_TRUE(Has(t, "You have 300 credits and alice has 1200.")) << t;
    EXPECT_EQ(Live(a_).Credits, 1200);
    // Both sides must be on file too, or the credits could be lost or doubled when the records are
    // next loaded.
    EXPECT_EQ(StoredPlayer(1).Credits, 1200);
    EXPECT_EQ(StoredPlayer(2).Credits, 300);

    // F takes from the partner instead. Alice holds 1200, so asking for 2000 is refused and
    // nothing moves.
    t = Keys(b_, "CYF");
    t += Keys(b_, "2000\r");
    EXPECT_TRUE(Has(t, "alice doesn't have that many credits!")) << t;
    EXPECT_EQ(Live(a_).Credits, 1200);

    // The first F picks fighters and the last one takes them from alice. Ten change hands, leaving
    // bob with 40 and alice with 20.
    t = Keys(b_, "FYF");
    t += Keys(b_, "10\r");
    EXPECT_EQ(LiveShip(b_).Fighters, 40);
    EXPECT_EQ(LiveShip(a_).Fighters, 20);
}

TEST_F(CorpLife, OnlyTheCeoRunsTheCorporationAndHisQuittingDisbandsIt) {
    Form();
    Keys(b_, "T");
    Join(b_, "secret");
    std::string t = Keys(b_, "P");
    EXPECT_TRUE(Has(t, "You're not the C.E.O. of your corp!")) << t;
    t = Keys(b_, "R");
    EXPECT_TRUE(Has(t, "You're not the C.E.O. of your corp!")) << t;

    // A member who quits leaves the corporation standing.
    t = Keys(b_, "XY");
    EXPECT_TRUE(Has(t, "Ok!  You're off the Corp...")) << t;
    EXPECT_EQ(Live(b_).MemberOfCorp, 0);
    // The ship goes back to bob's own player number, so it does not stay with the corporation he
    // left.
    EXPECT_EQ(LiveShip(b_).OwnerID, 2);
    EXPECT_TRUE(CorpOnFile(64001));

    // The CEO's quitting disbands it.
    t = Keys(a_, "XY");
    // The disbanding text arrives over time, so the clock is moved a second at a time until the
    // prompt is back. The limit of 20 keeps a missing prompt from hanging the test.
    for (int i = 0; i < 20 && !Has(t, "Corporate command"); ++i) {
        Host().advance(1);
        t += Host().take(a_);
    }
    EXPECT_TRUE(Has(t, "Star Traders is now extinct!")) << t;
    EXPECT_TRUE(Has(t, "Corporate command")) << t;
    EXPECT_EQ(Live(a_).MemberOfCorp, 0);
    // Unlike a member's quitting, this removes the record itself.
    EXPECT_FALSE(CorpOnFile(64001));
    t = Keys(a_, "P");
    EXPECT_TRUE(Has(t, "Sorry, you're not in a corporation.")) << t;
}

TEST_F(CorpLife, TheRegisterAndTheRankingListTheCorporation) {
    Form();
    std::string t = Keys(a_, "DL");
    EXPECT_TRUE(Has(t, "T h e   C o r p o r a t e   R e g i s t e r")) << t;
    EXPECT_TRUE(Has(t, "Star Traders")) << t;
    EXPECT_TRUE(Has(t, "Corp C.E.O  ->")) << t;
    t = Keys(a_, "DR");
    EXPECT_TRUE(Has(t, "R a n k e d     C o r p o r a t i o n s")) << t;
    EXPECT_TRUE(Has(t, "Star Traders")) << t;
    // The ranking must give up its lock when the list is done, leaving no channel as its holder.
    EXPECT_EQ(RankingLock, NoChannel);
    t = Keys(a_, "A");
    EXPECT_TRUE(Has(t, "Corp Member Name")) << t;
    EXPECT_TRUE(Has(t, "alice")) << t;
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, MainPromptFor(sector_))) << t;
}

}  // namespace
