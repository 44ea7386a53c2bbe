// underground_test.cpp - the underground: the door by alignment and password (none set lets
// nobody in), the guard's punishments up to death, a new password stored whole, new identities
// and their prices, hits with their cost in alignment and the largest contract, the contract list
// and collecting on one.
#include <cstdio>
#include <functional>
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "places/stardock/town.h"
#include "tests/support/records.h"
#include "tests/town/towntest.h"

namespace {

// Inside checks for this text after the password offer is declined, and KeysUntil uses it as the
// mark where the contract list has ended, so it must match the game's prompt to the last space.
const char *const UndergroundPrompt = "<Underground> So, what do you want, scum? (?) ";

// Shared ground for the underground tests: three traders, of whom only alice is docked. The tests
// count on the order of the list in Begin, because alice is record 1 in the player file, bob 2 and
// carl 3, and those numbers are passed to StoredPlayer and Edit. Adding a trader in front would
// shift them all.
class Underground : public TownTest {
protected:
    // The password goes into Cfg after StartWith and before alice is docked, so it is in force by
    // the time she reaches the door. An empty string stands for no password set; snprintf cuts
    // anything too long for the field and still terminates it.
    void Begin(const TraderSpec &alice, const char *password = "SESAME") {
        StartWith({alice, {.userid = "bob", .credits = 5000}, {.userid = "carl"}});
        std::snprintf(Cfg.UGPassword, sizeof Cfg.UGPassword, "%s", password);
        a_ = Docked("alice");
    }
    // At the door, the password answered; what the screen showed.
    std::string Door(const std::string &reply) {
        // A trader refused on alignment gets no question and stays at the dock. Returning early
        // then keeps the reply from being typed as dock commands.
        std::string t = Keys(a_, "U");
        if (!Has(t, "Your reply : ")) return t;
        return t + Keys(a_, reply + "\r");
    }
    // Inside, having declined to change the password.
    void Inside() {
        // Works only with the default password of Begin, since the reply is fixed. Lower case is
        // enough because the door ignores case.
        std::string t = Door("sesame");
        EXPECT_TRUE(Has(t, "The magnetic shielding goes down and the door opens.")) << t;
        // The offer of a new password must be answered before the menu appears; otherwise the
        // first menu key of a test would be taken as the answer.
        t = Keys(a_, "N");
        EXPECT_TRUE(Has(t, UndergroundPrompt)) << t;
    }
    // Changes the record on file: read whole, altered by the callback and written back under the
    // same number. The tests use it for bob and carl, who are not docked. For alice, change
    // Live(a_) instead, because her session works on that record.
    void Edit(uint16_t n, const std::function<void(PlayerRecord &)> &edit) {
        PlayerRecord p = FileRecord<PlayerRecord>(PlayerFile, n);
        edit(p);
        PutRecord(PlayerFile, p, n);
    }
    // Channel of alice's session, the index for Keys, Live and InGame; -1 until Begin has docked
    // her.
    int a_ = -1;
};

TEST_F(Underground, TradersOfTwoHundredAndMoreAreTurnedAway) {
    // 200 is the lowest alignment turned away; the next test shows that 199 still gets the
    // question.
    Begin({.userid = "alice", .alignment = 200});
    std::string t = Keys(a_, "U");
    EXPECT_TRUE(Has(t, "A very tough looking Corelian bars your way through this door.")) << t;
    EXPECT_TRUE(Has(t, "\"We don't want your kind in here\", he sneers.")) << t;
    EXPECT_FALSE(Has(t, "Your reply : "));
    EXPECT_TRUE(Has(t, DockPrompt));
}

TEST_F(Underground, TheRightPasswordInAnyCaseOpensTheDoorAt199) {
    Begin({.userid = "alice", .alignment = 199});
    std::string t = Door("SeSaMe");
    EXPECT_TRUE(Has(t, "\"What's the password eh?\"")) << t;
    EXPECT_TRUE(Has(t, "The magnetic shielding goes down and the door opens.")) << t;
    EXPECT_TRUE(Has(t, "\"Can you give me a new password?\" ")) << t;
    t = Keys(a_, "N");
    EXPECT_TRUE(Has(t, UndergroundPrompt)) << t;
    t = Keys(a_, "?");
    EXPECT_TRUE(Has(t, "Put a price on a trader's head")) << t;
    // No help topic here: "!" is any other key.
    t = Keys(a_, "!");
    // An unknown key gets a remark and leaves the trader inside, so the Q that follows is still
    // read by the underground's menu.
    EXPECT_TRUE(Has(t, "Kal Durak stares at you strangely.")) << t;
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, "You exit this dank hole.")) << t;
    EXPECT_TRUE(Has(t, DockPrompt));
}

TEST_F(Underground, WithNoPasswordSetNobodyGetsIn) {
    Begin({.userid = "alice"}, "");
    // The reply is a lone return, equal to the empty password, so a plain comparison would open
    // the door. The guard must refuse it as he does a wrong answer.
    std::string t = Door("");
    EXPECT_FALSE(Has(t, "the door opens")) << t;
    EXPECT_TRUE(Has(t, "\"Get lost scum, or I'll murderize ya!\"")) << t;
}

TEST_F(Underground, ANewPasswordIsStoredWholeInTheConfiguration) {
    Begin({.userid = "alice"});
    Door("SESAME");
    std::string t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "\"Great, what is it?\" >")) << t;
    // Half typed, the old one still opens the door for others.
    Keys(a_, "open");
    EXPECT_STREQ(Cfg.UGPassword, "SESAME");
    t = Keys(a_, "\r");
    EXPECT_FALSE(Has(t, "\"Come on!  Its gotta be sumthin!\"")) << t;
    EXPECT_TRUE(Has(t, "\"Thanks!  We'll use that.\"")) << t;
    // The new password is kept in upper case: "open" typed becomes "OPEN". Both Cfg and the value
    // read back through ConfigValue must hold it, so a change to one alone fails here.
    EXPECT_STREQ(Cfg.UGPassword, "OPEN");
    Config saved = ConfigValue();
    EXPECT_STREQ(saved.UGPassword, "OPEN");
}

TEST_F(Underground, AnEmptyNewPasswordIsAskedAgainAndAHangUpLeavesTheOldOne) {
    Begin({.userid = "alice"});
    Door("SESAME");
    Keys(a_, "Y");
    // Three blanks count as no answer at all, so the question is put again and nothing is stored.
    std::string t = Keys(a_, "   \r");
    EXPECT_TRUE(Has(t, "\"Come on!  Its gotta be sumthin!\"")) << t;
    EXPECT_TRUE(Has(t, "\"Try again\" >")) << t;
    // Begin sets the password in Cfg alone, so the other copy is compared with its own earlier
    // value and not with "SESAME".
    const Config before = ConfigValue();
    Keys(a_, "half");
    // The line drops with "half" typed but no return sent; an unfinished entry must be dropped
    // with the session.
    Host().hangup(a_);
    EXPECT_STREQ(Cfg.UGPassword, "SESAME");
    EXPECT_STREQ(ConfigValue().UGPassword, before.UGPassword);
}

// The guard keeps count of wrong answers from one visit to the next, so each Door call moves one
// step up: three warnings, then the loss of all credits, then a beating that also costs
// experience, then death on the sixth.
TEST_F(Underground, WrongAnswersAreAnsweredHarderUpToDeath) {
    Begin({.userid = "alice", .credits = 5000, .experience = 7});
    std::string t = Door("nope");
    EXPECT_TRUE(Has(t, "\"Get lost scum, or I'll murderize ya!\"")) << t;
    t = Door("nope");
    EXPECT_TRUE(Has(t, "\"You again?  Ain't ya got no sense?  GET LOST!\"")) << t;
    t = Door("nope");
    EXPECT_TRUE(Has(t, "\"You've about pushed me too far!  Beat it scum!\"")) << t;
    EXPECT_EQ(Live(a_).Credits, 5000);
    t = Door("nope");
    EXPECT_TRUE(Has(t, "\"ARGH !$#@$#!$#@$#!$#@\", the guard screams!")) << t;
    EXPECT_TRUE(Has(t, "You awake sometime later, without a credit on you.")) << t;
    EXPECT_EQ(Live(a_).Credits, 0);
    // The fourth answer left alice with nothing, so she gets 100 credits to make the robbery of
    // the fifth visible.
    Live(a_).Credits = 100;
    t = Door("nope");
    EXPECT_TRUE(Has(t, "A gang of thugs beat the tar out of you and rob you!")) << t;
    EXPECT_TRUE(Has(t, "For being stupid you LOSE 3 experience point(s).")) << t;
    EXPECT_EQ(Live(a_).Credits, 0);
    // 7 points less the 3 announced leaves 4.
    EXPECT_EQ(Live(a_).Experience, 4);
    t = Door("nope");
    EXPECT_TRUE(Has(t, "\"I can't believe you came back! You are a fool\"")) << t;
    EXPECT_TRUE(Has(t, "You Have Died...")) << t;
    // Death ends the session instead of returning to the dock: no dock prompt follows, and InGame
    // for the channel is cleared.
    EXPECT_FALSE(Has(t, DockPrompt));
    EXPECT_EQ(InGame[a_], 0);
    EXPECT_EQ(StoredPlayer(1).PlanetID, 0);
}

TEST_F(Underground, TheFifthBeatingLeavesSmallExperienceAlone) {
    Begin({.userid = "alice", .experience = 2});
    // Four wrong answers bring the count to the step just before the beating.
    for (int i = 0; i < 4; ++i) Door("nope");
    std::string t = Door("nope");
    EXPECT_FALSE(Has(t, "For being stupid")) << t;
    EXPECT_EQ(Live(a_).Experience, 2);
}

// One row of the price table. The price is text, with its commas, because it is looked for in what
// the screen shows.
struct Identity {
    int32_t experience;
    const char *price;
    const char *remark;
};

class Identities : public Underground, public testing::WithParamInterface<Identity> {};

TEST_P(Identities, ThePriceOfANewIdentityGrowsWithFame) {
    const Identity &c = GetParam();
    Begin({.userid = "alice", .experience = c.experience});
    // Set on the live record and large enough for the dearest row, 6,000,400. A round sum also
    // makes it plain at the end that declining the deal costs nothing.
    Live(a_).Credits = 10000000;   // after the entry's tax
    Cfg.AllowAliases = 1;
    Inside();
    std::string t = Keys(a_, "N");
    EXPECT_TRUE(Has(t, std::string("\"") + c.remark + "\"")) << t;
    EXPECT_TRUE(Has(t, std::string("\"We can give you a new identity for ") + c.price + " credits.\"")) << t;
    EXPECT_TRUE(Has(t, "\"Well, is it a deal?\" ")) << t;
    Keys(a_, "N");
    EXPECT_EQ(Live(a_).Credits, 10000000);
}

// Past zero, the prices fit 100 plus a rate for each point of experience: 10 at 100 points (1,000
// + 100 = 1,100), 50 at 999 and 1000 (49,950 + 100 = 50,050), and 300 at 20001 (6,000,300 + 100 =
// 6,000,400). Test names are built from the experience, so two rows may not share a value.
INSTANTIATE_TEST_SUITE_P(
    Underground, Identities,
    testing::Values(Identity{0, "100", "Seems you're a total unknown, this'll be cheap."},
                    Identity{100, "1,100", "Hardly anyone has ever heard of you."},
                    Identity{999, "50,050", "This may be hard, too many people have heard of you."},
                    Identity{1000, "50,100", "This may be hard, too many people have heard of you."},
                    Identity{20001, "6,000,400", "You must be insane!  Trying to hide who you are is nuts!"}),
    [](const testing::TestParamInfo<Identity> &i) { return "Experience" + std::to_string(i.param.experience); });

TEST_F(Underground, ANewIdentityIsCheckedPaidForAndOnFileAtOnce) {
    Begin({.userid = "alice", .credits = 1000, .experience = 10});
    Cfg.AllowAliases = 1;
    Inside();
    // N asks for a new identity and Y takes the deal; the name is asked for after that.
    Keys(a_, "NY");
    std::string t = Keys(a_, "\r");
    EXPECT_TRUE(Has(t, "Come on!  Give me something for a name!")) << t;
    // A name in use is refused by the name check.
    t = Keys(a_, "bob\r");
    EXPECT_TRUE(Has(t, "Sorry, you cannot use the name BOB, it's already in use.")) << t;
    EXPECT_FALSE(Has(t, "is what you want?")) << t;
    t = Keys(a_, "Shadow\r");
    EXPECT_TRUE(Has(t, "Shadow is what you want? (Y/N) ")) << t;
    Keys(a_, "Y");
    EXPECT_STREQ(Live(a_).GameName, "Shadow");
    // With 10 points of experience the price is 10 * 10 + 100 = 200. The empty name and the
    // refused one before it cost nothing.
    EXPECT_EQ(Live(a_).Credits, 1000 - 200);
    EXPECT_STREQ(StoredPlayer(1).GameName, "Shadow");
}

TEST_F(Underground, AliasesTurnedOffAndTooFewCredits) {
    Begin({.userid = "alice", .credits = 100, .experience = 10});
    Cfg.AllowAliases = 0;
    Inside();
    std::string t = Keys(a_, "N");
    EXPECT_TRUE(Has(t, "Sorry, The Sysop has turned off Aliases.")) << t;
    // Switched on while alice is still inside, so the setting has to be read at each request and
    // not once on entry. Her 100 credits then fall short of the price of 200.
    Cfg.AllowAliases = 1;
    t = Keys(a_, "NY");
    EXPECT_TRUE(Has(t, "\"You ain't got the creds, you bum!\"")) << t;
    EXPECT_STREQ(Live(a_).GameName, "alice");
}

// The loss is given as a positive number and negated in the check; the typed text serves as the
// input, the expected amount and part of the test name.
struct Hit {
    const char *typed;
    int32_t alignmentLoss;
};

class Hits : public Underground, public testing::WithParamInterface<Hit> {};

// Only full 250s count: 249 costs nothing, 250 one point and 1000 four. The offer is taken from
// alice both live and on file, while bob's stored record gains the bounty and a count of one.
TEST_P(Hits, AHitCostsAPointOfAlignmentForEvery250) {
    Begin({.userid = "alice", .credits = 5000});
    Inside();
    std::string t = Keys(a_, "P");
    EXPECT_TRUE(Has(t, "C u r r e n t     C o n t r a c t s")) << t;
    EXPECT_TRUE(Has(t, "So who is it you want to buy a hit on?")) << t;
    t = Keys(a_, "bob\rY");
    EXPECT_TRUE(Has(t, "How much do you want to offer? (You have 5,000) ")) << t;
    t = Keys(a_, std::string(GetParam().typed) + "\r");
    const double amount = std::stod(GetParam().typed);
    EXPECT_EQ(StoredPlayer(2).BadBounty, amount);
    EXPECT_EQ(StoredPlayer(2).BadCount, 1);
    EXPECT_EQ(Live(a_).Credits, 5000 - amount);
    EXPECT_EQ(StoredPlayer(1).Credits, 5000 - amount);
    EXPECT_EQ(Live(a_).Alignment, -GetParam().alignmentLoss);
    // The remark about the malevolent act must appear exactly when alignment was lost, so it is
    // absent for 249.
    EXPECT_EQ(Has(t, "For this malevolent act"), GetParam().alignmentLoss > 0) << t;
}

INSTANTIATE_TEST_SUITE_P(Underground, Hits, testing::Values(Hit{"249", 0}, Hit{"250", 1}, Hit{"1000", 4}),
                         [](const testing::TestParamInfo<Hit> &i) { return std::string("Credits") + i.param.typed; });

TEST_F(Underground, AHitStopsAtTheLargestContractAndMoreThanOnHandIsRefused) {
    Begin({.userid = "alice", .credits = 5000});
    // Leaves room for 100 credits, so an offer of 300 is cut to 100 and alice pays 100, not 300:
    // 5000 - 100 = 4900.
    Edit(2, [](PlayerRecord &p) { p.BadBounty = MaxBounty - 100; });
    Inside();
    Keys(a_, "Pbob\rY");
    std::string t = Keys(a_, "300\r");
    EXPECT_TRUE(Has(t, "only 100 credits were taken")) << t;
    EXPECT_EQ(StoredPlayer(2).BadBounty, MaxBounty);
    EXPECT_EQ(Live(a_).Credits, 4900);
    Keys(a_, "Pbob\rY");
    // The contract is full by now, yet the answer is about missing money, so the check against
    // credits on hand comes first.
    t = Keys(a_, "9000\r");
    EXPECT_TRUE(Has(t, "\"Hey you num!  Ya ain't got the dough!\"")) << t;
    EXPECT_EQ(Live(a_).Credits, 4900);
}

TEST_F(Underground, TheContractsAreListedByRewardAndCollectedByTheirClaimant) {
    Begin({.userid = "alice", .credits = 100});
    Edit(2, [](PlayerRecord &p) {
        p.BadBounty = 3000;
        p.BadCount = 2;
    });
    // Carl's contract is won already: the claimant holds alice's player number, 1, which lets her
    // collect and changes how the row is shown.
    Edit(3, [](PlayerRecord &p) {
        p.BadBounty = 7000;
        p.BadCount = 0;
        p.BadClaimant = 1;
    });
    Inside();
    std::string t = KeysUntil(a_, "H", UndergroundPrompt);
    size_t carl = t.find("carl"), bob = t.find("bob");
    ASSERT_NE(carl, std::string::npos) << t;
    // The larger reward comes first, 7,000 before 3,000, although bob has the lower player number.
    EXPECT_LT(carl, bob);
    EXPECT_TRUE(Has(t, "2     3,000")) << t;
    // For a claimant's own contract the list shows these words in place of the amount.
    EXPECT_TRUE(Has(t, "0     Yours to claim")) << t;

    t = Keys(a_, "Cbob\rY");
    EXPECT_TRUE(Has(t, "We don't show any record of you destroying that Trader!")) << t;
    t = Keys(a_, "Ccarl\rY");
    EXPECT_TRUE(Has(t, "Well, I guess you're right!  Here's your reward of 7,000 credits!")) << t;
    // 100 on hand plus the reward of 7,000. Bounty and claimant are both cleared below, so the
    // same contract cannot be collected twice.
    EXPECT_EQ(Live(a_).Credits, 7100);
    PlayerRecord c = StoredPlayer(3);
    EXPECT_EQ(c.BadBounty, 0);
    EXPECT_EQ(c.BadClaimant, 0);
}

// A claim may outlive its reward. Collecting then pays 0, but must still clear the claimant, or
// the claim would stay open.
TEST_F(Underground, AContractWithNothingLeftPaysNothingAndIsCleared) {
    Begin({.userid = "alice", .credits = 100});
    Edit(3, [](PlayerRecord &p) {
        p.BadBounty = 0;
        p.BadCount = 0;
        p.BadClaimant = 1;
    });
    Inside();
    std::string t = Keys(a_, "Ccarl\rY");
    EXPECT_TRUE(Has(t, "Here's your reward of 0 credits!")) << t;
    EXPECT_EQ(Live(a_).Credits, 100);
    EXPECT_EQ(StoredPlayer(3).BadClaimant, 0);
}

}  // namespace
