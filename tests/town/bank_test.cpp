// bank_test.cpp - the Galactic Bank (deposits, withdrawals and transfers with the balances shown,
// the 500,000-credit limit, the singular of one credit) and the CinePlex's films.
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "tests/support/records.h"
#include "tests/town/towntest.h"

namespace {

// Seeing this prompt again shows that the bank has finished a command and the trader is still
// inside.
const char *const BankPrompt = "<Galactic Bank> So, how can I help you Citizen? (?) ? ";

class Bank : public TownTest {
protected:
    // Leaves alice, player 1, at the bank's menu, with bob as player 2 on file but not in the
    // game. The balance goes into her live record before the G key, so the bank opens with it.
    void Begin(double credits, double balance) {
        StartWith({{.userid = "alice", .credits = credits}, {.userid = "bob"}});
        a_ = Docked("alice");
        Live(a_).BankBalance = balance;
        std::string t = Keys(a_, "G");
        EXPECT_TRUE(Has(t, "An automated TellBorg turns towards you.")) << t;
        EXPECT_TRUE(Has(t, BankPrompt)) << t;
    }
    // Alice's channel, which means nothing until Begin has run; a test must call Begin before it
    // sends keys.
    int a_ = -1;
};

TEST_F(Bank, DepositWithdrawAndBalanceShowTheAccount) {
    Begin(10000, 0);
    std::string t = Keys(a_, "D");
    EXPECT_TRUE(Has(t, "You have 0 credits in your account.")) << t;
    // The number in brackets is what could be deposited at most from her hand, here all 10,000
    // credits. A transfer shows the bank balance in the same place.
    EXPECT_TRUE(Has(t, "How many credits do you want to deposit? (10,000) ")) << t;
    // A typed comma is accepted and does not end the number.
    t = Keys(a_, "2,500\r");
    EXPECT_TRUE(Has(t, "2,500 credits have been deposited in your account.")) << t;
    // Credits only move between hand and account: 7,500 + 2,500 is still the 10,000 she began
    // with.
    EXPECT_EQ(Live(a_).Credits, 7500);
    EXPECT_EQ(Live(a_).BankBalance, 2500);
    // Saved through: the account is on file at once.
    EXPECT_EQ(StoredPlayer(1).BankBalance, 2500);

    t = Keys(a_, "E");
    EXPECT_TRUE(Has(t, "You have 2,500 credits in your account.")) << t;
    t = Keys(a_, "W");
    EXPECT_TRUE(Has(t, "How many credits do you want to withdraw? ")) << t;
    t = Keys(a_, "1\r");
    EXPECT_TRUE(Has(t, "1 credit has been withdrawn from your account.")) << t;
    EXPECT_EQ(Live(a_).BankBalance, 2499);
    EXPECT_EQ(Live(a_).Credits, 7501);
    EXPECT_EQ(StoredPlayer(1).Credits, 7501);
    // The command and its amount arrive in one string. 2,500 is one more than the 2,499 left, so
    // this is the smallest amount that must be refused.
    t = Keys(a_, "W2500\r");
    EXPECT_TRUE(Has(t, "You do not have that many credits in your account!")) << t;
    EXPECT_EQ(Live(a_).BankBalance, 2499);
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, "You leave the Galactic Bank.")) << t;
    EXPECT_TRUE(Has(t, DockPrompt));
}

// One row of the deposit table. typed holds the keys after D with the closing return, and an empty
// told means that no answer is expected before the menu comes back.
struct Deposit {
    const char *name;
    double credits, balance;
    const char *typed;
    const char *told;
    double balanceAfter;
};

// Takes Begin and the channel from Bank and adds the table row, so the fixture's own tests are not
// repeated for each row.
class Deposits : public Bank, public testing::WithParamInterface<Deposit> {};

TEST_P(Deposits, TheLimitAndTheWordsOfADeposit) {
    const Deposit &c = GetParam();
    Begin(c.credits, c.balance);
    std::string t = Keys(a_, std::string("D") + c.typed);
    if (c.told[0]) {
        EXPECT_TRUE(Has(t, c.told)) << t;
    } else {
        // Nothing more is printed before the prompt.
        std::string after = t.substr(t.find("deposit? (") + 10);
        // The text was cut just after the ten characters of "deposit? (", so the word "credits" in
        // the balance line and in the question cannot spoil this check.
        EXPECT_FALSE(Has(after, "credit")) << t;
        EXPECT_TRUE(Has(after, BankPrompt)) << t;
    }
    EXPECT_EQ(Live(a_).BankBalance, c.balanceAfter);
    // What the account gained must have left her hand: 100 - (500,000 - 499,999) = 99. After a
    // refusal the difference is 0 and her credits stay as they were.
    EXPECT_EQ(Live(a_).Credits, c.credits - (c.balanceAfter - c.balance));
}

// The limit itself may be reached: 499,999 + 1 is accepted and 499,999 + 2 is refused whole, not
// cut down to fit. CaseName turns the row's words into a test name, which googletest does not
// allow to hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Bank, Deposits,
    testing::Values(
        Deposit{"one below the limit takes one", 100, 499999, "1\r", "1 credit has been deposited in your account.", 500000},
        Deposit{"two is refused", 100, 499999, "2\r",
                "Sorry, you may not have more than 500,000 credits in your account.", 499999},
        Deposit{"two credits are plural", 100, 0, "2\r", "2 credits have been deposited in your account.", 2},
        Deposit{"more than on hand", 100, 0, "101\r", "You do not have that many credits!", 0},
        Deposit{"nothing typed", 100, 0, "\r", "", 0},
        Deposit{"a word typed", 100, 0, "lots\r", "", 0}),
    [](const testing::TestParamInfo<Deposit> &i) { return CaseName(i.param.name); });

TEST_F(Bank, ATransferReachesTheOtherTradersLiveAccountAndTellsHim) {
    Begin(0, 10000);
    // Bob is in the game this time, so the money must show up in his live record as well as on
    // file; otherwise the two would disagree.
    int b = TraderAt("bob", 1);
    Live(b).BankBalance = 100;
    std::string t = Keys(a_, "T");
    EXPECT_TRUE(Has(t, "Who do you want to transfer money to?")) << t;
    // The name is followed by Y to confirm the trader found.
    t = Keys(a_, "bob\rY");
    EXPECT_TRUE(Has(t, "How many credits do you want to transfer? (10,000) ")) << t;
    // Drops what bob has been shown so far, so the message found below must come from the
    // transfer.
    Host().clear(b);
    t = Keys(a_, "4000\r");
    EXPECT_TRUE(Has(t, "4,000 credits have been transferred from your account.")) << t;
    EXPECT_EQ(Live(a_).BankBalance, 6000);
    EXPECT_EQ(Live(b).BankBalance, 4100);
    EXPECT_EQ(StoredPlayer(2).BankBalance, 4100);
    EXPECT_EQ(StoredPlayer(1).BankBalance, 6000);
    EXPECT_TRUE(Has(Host().text(b), "I transferred 4,000 credits to your Galactic bank account.")) << Host().text(b);
}

TEST_F(Bank, ATransferAboveTheRecipientsLimitIsRefusedEvenWithTheMoney) {
    Begin(0, 100000);
    // Bob is not in the game here, so his balance has to be changed in the player file.
    PlayerRecord bob = FileRecord<PlayerRecord>(PlayerFile, 2);
    bob.BankBalance = 450000;
    PutRecord(PlayerFile, bob, 2);
    Keys(a_, "Tbob\rY");
    // 450,000 + 50,001 is one over the limit, while alice's 100,000 would cover the amount. The
    // refusal can therefore come only from bob's side.
    std::string t = Keys(a_, "50001\r");
    EXPECT_TRUE(Has(t, "Sorry, no one may have more than 500,000 credits on deposit.")) << t;
    EXPECT_EQ(Live(a_).BankBalance, 100000);
    EXPECT_EQ(StoredPlayer(2).BankBalance, 450000);
    // One credit to a trader who is not in the game: his file record, in the singular.
    Keys(a_, "Tbob\rY");
    // 450,000 + 50,000 lands exactly on the limit, which is allowed, and leaves alice with 50,000.
    t = Keys(a_, "50000\r");
    EXPECT_TRUE(Has(t, "50,000 credits have been transferred from your account.")) << t;
    EXPECT_EQ(StoredPlayer(2).BankBalance, 500000);
    // More than the balance, and nobody named.
    Keys(a_, "Tbob\rY");
    // Now both rules are broken: alice holds 50,000 and bob is at the limit. The answer names her
    // balance, so that test has to come before the recipient's limit.
    t = Keys(a_, "50001\r");
    EXPECT_TRUE(Has(t, "You do not have that many credits in your account.")) << t;
    t = Keys(a_, "Tnobody\r");
    EXPECT_TRUE(Has(t, "Transfer voided")) << t;
}

TEST_F(Bank, TheMenuHelpAndAStrangeKey) {
    Begin(0, 0);
    std::string t = Keys(a_, "?");
    EXPECT_TRUE(Has(t, "Transfer credits to another trader's account")) << t;
    // The exclamation mark is tested apart from the question mark because it leads to the help
    // text headed BANK MENU.
    t = Keys(a_, "!");
    EXPECT_TRUE(Has(t, "BANK MENU")) << t;
    t = Keys(a_, "Z");
    EXPECT_TRUE(Has(t, "The TellBorg stares at you strangely.")) << t;
}

// The CinePlex.
class CinePlex : public TownTest {
protected:
    // Leaves alice at the dock, not yet in the cinema, because the viewer check happens on the way
    // in. AnsiOK must be set before a test sends C.
    void Begin(double credits, bool ansi = true) {
        StartWith({{.userid = "alice", .credits = credits}});
        a_ = Docked("alice");
        Live(a_).AnsiOK = ansi ? 1 : 0;
        Host().clear(a_);
    }
    int a_ = -1;
};

TEST_F(CinePlex, OnlyAnsiViewersMayEnter) {
    Begin(1000, false);
    std::string t = Keys(a_, "C");
    EXPECT_TRUE(Has(t, "Sorry, only Traders with ANSI viewers may enter the CinePlex.")) << t;
    EXPECT_TRUE(Has(t, DockPrompt));
}

TEST_F(CinePlex, SoldOutFilmsKeepTheMenuOpenAndAPaidFilmIsShown) {
    Begin(1000);
    Keys(a_, "C");
    std::string t = Keys(a_, "2");
    EXPECT_TRUE(Has(t, "\"Ferrengi Nights\" is sold out,")) << t;
    EXPECT_TRUE(Has(t, "Sorry"));
    t = Keys(a_, "4");
    EXPECT_TRUE(Has(t, "No, \"Lil' Neutron\" is sold out,")) << t;
    EXPECT_TRUE(Has(t, "Choose Again"));
    // No dock prompt may appear yet: a sold-out film asks for another choice, whereas paying,
    // refusing or lacking the money ends the visit.
    EXPECT_FALSE(Has(t, DockPrompt));
    t = Keys(a_, "5");
    EXPECT_TRUE(Has(t, "You'll LOVE \"Zorine\", everyone does")) << t;
    EXPECT_TRUE(Has(t, "200 Credits Please (Pay it? Y/N)"));
    t = Keys(a_, "Y");
    // The price is taken once, on the Y: 1,000 - 200 = 800.
    EXPECT_EQ(Live(a_).Credits, 800);
    EXPECT_TRUE(Has(t, DockPrompt)) << t;
}

TEST_F(CinePlex, AFilmWithoutTheCreditsEndsTheVisitWithAScolding) {
    // One credit short of the 100 asked for the first film. The price is still offered, and the
    // shortage comes out only when she agrees to pay.
    Begin(99);
    Keys(a_, "C");
    std::string t = Keys(a_, "1");
    EXPECT_TRUE(Has(t, "You'll LOVE \"Vulcan Thunder\" hehheh")) << t;
    EXPECT_TRUE(Has(t, "100 Credits Please (Pay it? Y/N)"));
    t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "Tryin to scam a free viewing eh?")) << t;
    EXPECT_TRUE(Has(t, "Get lost you bum"));
    EXPECT_TRUE(Has(t, DockPrompt));
    EXPECT_EQ(Live(a_).Credits, 99);
    // No leaves too, and Q.
    Keys(a_, "C");
    // A refusal at the price question ends the visit too, without a second choice of film.
    Keys(a_, "3");
    t = Keys(a_, "N");
    EXPECT_TRUE(Has(t, DockPrompt)) << t;
    Keys(a_, "C");
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, DockPrompt)) << t;
}

}  // namespace
