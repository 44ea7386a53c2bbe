// police_test.cpp - the police station: who may enter, the Ten Most Wanted in order of bounty
// with the good trader's bounty cleared, rewards posted (the alignment they earn, the trader fixed
// at the rank prompt, the largest bounty) and claimed, and the once-only commission.
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/random.h"
#include "places/stardock/town.h"
#include "tests/support/records.h"
#include "tests/town/towntest.h"

namespace {

// Plays the police station by keystrokes on simulated callers, checking the screen text, the live
// copy of a trader and his record on file. Begin must come first: it stores the players, starts
// the module and docks alice. The bounties are then written straight into the player file by
// Wanted and Edit, and Enter walks alice in from the StarDock. What the later keys print is
// compared with what they leave behind, so a message without its bookkeeping fails as well.
const char *const PolicePrompt = "<FedPolice> So, how can I help you Citizen? (?) ? ";

class Police : public TownTest {
protected:
    // Alice (player 1) and wanted traders 2.. stored, the module started; alice docked.
    void Begin(const TraderSpec &alice, int others = 4) {
        // StartWith numbers players from 1 in list order, so alice is player 1 and each crook's
        // name carries his own player number. With the default of four others the file holds
        // crook2 to crook5.
        std::vector<TraderSpec> all = {alice};
        for (int n = 2; n <= others + 1; ++n) all.push_back({.userid = "crook" + std::to_string(n)});
        StartWith(all);
        a_ = Docked("alice");
    }
    // A stored player changed past the live copies.
    void Edit(uint16_t n, const std::function<void(PlayerRecord &)> &edit) {
        // The whole record is read, changed and put back, so fields the edit leaves alone keep
        // their values. A live copy of the same trader is not touched.
        PlayerRecord p = FileRecord<PlayerRecord>(PlayerFile, n);
        edit(p);
        PutRecord(PlayerFile, p, n);
    }
    // GoodClaimant is left as it was. A test that needs a claimed bounty sets it with a second
    // Edit and passes a count of 0 here.
    void Wanted(uint16_t n, int32_t bounty, int32_t alignment = -100, uint16_t count = 1) {
        Edit(n, [&](PlayerRecord &p) {
            p.GoodBounty = bounty;
            p.Alignment = alignment;
            p.GoodCount = count;
        });
    }
    // Works only from the StarDock's prompt: once inside the station, P means posting a reward
    // instead.
    std::string Enter() { return Keys(a_, "P"); }
    int a_ = -1;
};

struct Entry {
    int32_t alignment;
    bool enters;
};

class PoliceDoor : public Police, public testing::WithParamInterface<Entry> {};

// The limit itself still gets in: -50 enters and -51 does not. Exactly one of the two texts must
// show.
TEST_P(PoliceDoor, TradersBelowMinusFiftyDoNotDareGoIn) {
    Begin({.userid = "alice", .alignment = GetParam().alignment});
    std::string t = Enter();
    EXPECT_EQ(Has(t, PolicePrompt), GetParam().enters) << t;
    EXPECT_EQ(Has(t, "You think twice about entering the police station."), !GetParam().enters) << t;
}

INSTANTIATE_TEST_SUITE_P(Police, PoliceDoor, testing::Values(Entry{-50, true}, Entry{-51, false}, Entry{0, true}),
                         [](const testing::TestParamInfo<Entry> &i) {
                             // Test names may not hold a minus sign, so -50 becomes
                             // AlignmentMinus50, with the sign spelled out and the digits taken
                             // from the absolute value.
                             return "Alignment" + std::string(i.param.alignment < 0 ? "Minus" : "") +
                                    std::to_string(std::abs(i.param.alignment));
                         });

// The bounties 9,000, 5,000, 300 and 100 belong to crook3, crook2, crook5 and crook4, so the
// expected order follows neither player numbers nor alignment.
TEST_F(Police, TheTenMostWantedAreListedByBountyAndAClaimedOneShowsWhoseItIs) {
    Begin({.userid = "alice"});
    Wanted(2, 5000);
    Wanted(3, 9000, -20, 2);
    Wanted(4, 100, -5, 0);
    // Player 1 is alice, the reader, so this bounty shows as hers to claim. Claimant 2 below is
    // crook2, which shows her the other as already claimed.
    Edit(4, [](PlayerRecord &p) { p.GoodClaimant = 1; });
    Wanted(5, 300, -5, 0);
    Edit(5, [](PlayerRecord &p) { p.GoodClaimant = 2; });
    Enter();
    std::string t = Keys(a_, "E");
    EXPECT_TRUE(Has(t, "The Ten Most Wanted List")) << t;
    size_t first = t.find("crook3"), second = t.find("crook2"), third = t.find("crook5"), fourth = t.find("crook4");
    ASSERT_NE(first, std::string::npos) << t;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, fourth);
    EXPECT_TRUE(Has(t, "1   Rude        ** crook3" + std::string(25, ' ') + "     2 9,000")) << t;
    EXPECT_TRUE(Has(t, "crook5" + std::string(25, ' ') + "     0    Already Claimed")) << t;
    EXPECT_TRUE(Has(t, "crook4" + std::string(25, ' ') + "     0     Yours to Claim")) << t;
    EXPECT_TRUE(Has(t, PolicePrompt));
}

TEST_F(Police, NobodyWantedIsSaidSo) {
    Begin({.userid = "alice"});
    Enter();
    std::string t = Keys(a_, "E");
    EXPECT_TRUE(Has(t, "There are no outstanding Federal Bounties.")) << t;
    // With an empty list, posting must not go on to ask for a choice either.
    t = Keys(a_, "P");
    EXPECT_FALSE(Has(t, "Which scumbag")) << t;
}

TEST_F(Police, AWantedTraderWhoTurnedGoodLosesHisBountyAndTheListGoesOn) {
    Begin({.userid = "alice"});
    Wanted(2, 5000);
    // Having the largest bounty, crook3 is met first. Dropping him must not end the search before
    // crook2 is reached.
    Wanted(3, 9000, 10, 3);   // good now, with the largest bounty
    Wanted(4, 7000);
    // Being in the game gives crook4 a live copy. His stored alignment stays at -100, so only the
    // live value says that he turned good.
    int c = TraderAt("crook4", 1);
    Live(c).Alignment = 20;   // turned good in the game: his live copy is cleared too
    Enter();
    // Clearing bounties can yield without printing, which the harness would take for the end of
    // the output; hence the wait for the prompt.
    std::string t = KeysUntil(a_, "E", PolicePrompt);
    EXPECT_FALSE(Has(t, "crook3")) << t;
    EXPECT_FALSE(Has(t, "crook4")) << t;
    EXPECT_TRUE(Has(t, "crook2")) << t;
    EXPECT_EQ(StoredPlayer(3).GoodBounty, 0);
    EXPECT_EQ(StoredPlayer(3).GoodCount, 0);
    // Both copies have to be cleared, or saving the live one later would bring the bounty back.
    EXPECT_EQ(Live(c).GoodBounty, 0);
    EXPECT_EQ(StoredPlayer(4).GoodBounty, 0);
}

TEST_F(Police, TheEleventhIsAnotherBountyAndCannotBeChosen) {
    Begin({.userid = "alice"}, 11);
    // Players 2 to 12 get 2,000 to 12,000 credits. That makes crook2 the smallest of eleven, just
    // past the ten that can be chosen, and crook3 the tenth.
    for (uint16_t n = 2; n <= 12; ++n) Wanted(n, 1000 * n);
    Enter();
    std::string t = Keys(a_, "P");
    size_t other = t.find("Other Bounties:");
    ASSERT_NE(other, std::string::npos) << t;
    // Position in the text shows the split: crook3 stands before the heading of the other
    // bounties, crook2 after it.
    EXPECT_LT(t.find("crook3"), t.find("crook2")) << t;
    EXPECT_GT(t.find("crook2"), other);
    EXPECT_LT(t.find("crook3"), other);
    // A number past the tenth is treated like a change of mind, and the bounty stays as it was.
    t = Keys(a_, "11\r");
    EXPECT_TRUE(Has(t, "\"Changed your mind, eh?  Too bad.\"")) << t;
    EXPECT_EQ(StoredPlayer(2).GoodBounty, 2000);
}

// The amount is kept as text because it serves three times: as the keys typed, as the number
// parsed for the checks, and as part of the test's name.
struct Posting {
    const char *typed;
    int32_t alignmentGain;
};

class Postings : public Police, public testing::WithParamInterface<Posting> {};

TEST_P(Postings, EveryThousandPostedEarnsAPointOfAlignment) {
    Begin({.userid = "alice", .credits = 10000, .alignment = 5});
    Wanted(2, 5000);
    Enter();
    // One scripted draw, so that the remark expected after the choice is not left to chance.
    ScriptRandom({6});
    std::string t = Keys(a_, "P");
    EXPECT_TRUE(Has(t, "Which scumbag do you want to post")) << t;
    t = Keys(a_, "1\r");
    EXPECT_TRUE(Has(t, "\"Good choice, crook2 is worse than the Ferrengi!")) << t;
    EXPECT_TRUE(Has(t, "How much reward do you want to offer? (You have 10,000) ")) << t;
    t = Keys(a_, std::string(GetParam().typed) + "\r");
    const double amount = std::stod(GetParam().typed);
    // For 2500 typed, the bounty goes from 5,000 to 7,500, the count from 1 to 2, alice's credits
    // from 10,000 to 7,500, and her alignment from 5 to 7.
    EXPECT_EQ(StoredPlayer(2).GoodBounty, 5000 + amount);
    EXPECT_EQ(StoredPlayer(2).GoodCount, 2);
    EXPECT_EQ(Live(a_).Credits, 10000 - amount);
    EXPECT_EQ(StoredPlayer(1).Credits, 10000 - amount);
    EXPECT_EQ(Live(a_).Alignment, 5 + GetParam().alignmentGain);
    EXPECT_EQ(Has(t, "For this noble act"), GetParam().alignmentGain > 0) << t;
}

// Part of a thousand earns nothing: 999 gives no point, 1000 gives one, and 2500 gives two, not
// three.
INSTANTIATE_TEST_SUITE_P(Police, Postings, testing::Values(Posting{"999", 0}, Posting{"1000", 1}, Posting{"2500", 2}),
                         [](const testing::TestParamInfo<Posting> &i) { return std::string("Credits") + i.param.typed; });

TEST_F(Police, ARewardGoesToTheTraderThePosterSawThoughAnotherListedMeanwhile) {
    Begin({.userid = "alice", .credits = 10000});
    Wanted(2, 5000);
    Wanted(3, 4000);
    Enter();
    // At this moment crook2 leads with 5,000 against 4,000, so number 1 on alice's screen is
    // crook2.
    Keys(a_, "P");
    // While alice thinks, crook3's bounty grows past crook2's and bob reads the list.
    Wanted(3, 8000);
    // Number 6 is the first free one after alice and crook2 to crook5.
    PutTrader(6, {.userid = "bob"});
    int b = Docked("bob");
    Keys(b, "P");
    std::string seen = Keys(b, "E");
    EXPECT_LT(seen.find("crook3"), seen.find("crook2")) << seen;
    // Her 1 must still mean crook2, although bob's list now starts with crook3. If the number were
    // looked up afresh, the 500 would go to crook3.
    Keys(a_, "1\r");
    Keys(a_, "500\r");
    EXPECT_EQ(StoredPlayer(2).GoodBounty, 5500);
    EXPECT_EQ(StoredPlayer(3).GoodBounty, 8000);
}

TEST_F(Police, ABountyStopsAtTheLargestItCanHoldAndOnlyThatMuchIsTaken) {
    Begin({.userid = "alice", .credits = 10000});
    // Leaves room for 600 credits. Of the 1,000 offered only those are taken, so alice goes from
    // 10,000 to 9,400.
    Wanted(2, MaxBounty - 600);
    Enter();
    Keys(a_, "P1\r");
    std::string t = Keys(a_, "1000\r");
    EXPECT_TRUE(Has(t, "only 600 credits were taken")) << t;
    EXPECT_EQ(StoredPlayer(2).GoodBounty, MaxBounty);
    EXPECT_EQ(Live(a_).Credits, 9400);
    Keys(a_, "P1\r");
    t = Keys(a_, "1000\r");
    EXPECT_TRUE(Has(t, "can't get any bigger")) << t;
    EXPECT_EQ(Live(a_).Credits, 9400);
    // The count rose from 1 to 2 with the first reward. The refused second one neither costs
    // anything nor counts.
    EXPECT_EQ(StoredPlayer(2).GoodCount, 2);
}

TEST_F(Police, MoreThanOnHandIsRefused) {
    Begin({.userid = "alice", .credits = 100});
    Wanted(2, 5000);
    Enter();
    Keys(a_, "P1\r");
    // One credit more than she has, the smallest amount that must be refused.
    std::string t = Keys(a_, "101\r");
    EXPECT_TRUE(Has(t, "\"Sorry Citizen, you do not have that many credits.\"")) << t;
    EXPECT_EQ(StoredPlayer(2).GoodBounty, 5000);
}

TEST_F(Police, TheTraderWhoDestroyedAWantedOneClaimsHisReward) {
    Begin({.userid = "alice", .credits = 100});
    // Three cases: crook2 has a bounty and alice as claimant, crook3 has a bounty but another
    // claimant, and crook4 has alice as claimant but nothing left to pay.
    Wanted(2, 5000, -100, 0);
    Edit(2, [](PlayerRecord &p) { p.GoodClaimant = 1; });
    Wanted(3, 4000, -100, 0);
    Edit(3, [](PlayerRecord &p) { p.GoodClaimant = 4; });
    Wanted(4, 0, -100, 0);
    Edit(4, [](PlayerRecord &p) { p.GoodClaimant = 1; });
    Enter();
    std::string t = Keys(a_, "Ccrook3\rY");
    EXPECT_TRUE(Has(t, "We don't show any record of you destroying that Trader!")) << t;
    t = Keys(a_, "Ccrook4\rY");
    EXPECT_TRUE(Has(t, "Sorry, there's no bounty remaining on that trader.")) << t;
    t = Keys(a_, "Ccrook2\rY");
    EXPECT_TRUE(Has(t, "Well, I guess you're right!  Here's your reward of 5,000 credits!")) << t;
    EXPECT_EQ(Live(a_).Credits, 5100);
    EXPECT_EQ(StoredPlayer(1).Credits, 5100);
    PlayerRecord crook = StoredPlayer(2);
    EXPECT_EQ(crook.GoodBounty, 0);
    EXPECT_EQ(crook.GoodClaimant, 0);
    // Payment cleared the claimant along with the bounty. A repeated claim therefore gets the
    // answer about the missing record, not the one about an empty bounty, which shows that the
    // claimant is checked first.
    t = Keys(a_, "Ccrook2\rY");
    EXPECT_TRUE(Has(t, "We don't show any record")) << t;
}

TEST_F(Police, AnEvilTraderThinksTwiceAboutClaiming) {
    // An alignment of -1 still opens the door, which closes only below -50, but it already bars
    // claiming.
    Begin({.userid = "alice", .alignment = -1});
    Enter();
    std::string t = Keys(a_, "C");
    EXPECT_TRUE(Has(t, "You think twice about that, they might recognize you!")) << t;
}

struct Application {
    int32_t alignment;
    bool commissionedBefore;
    const char *told;
    int32_t after;
};

class Commission : public Police, public testing::WithParamInterface<Application> {};

TEST_P(Commission, GrantedOnceToTradersFromFiveHundred) {
    const Application &c = GetParam();
    Begin({.userid = "alice", .alignment = c.alignment});
    // Set after Begin because the live copy exists only once alice is in the game, and before A is
    // pressed, which reads it.
    if (c.commissionedBefore) Live(a_).Flags |= PlayerFlagCommissioned;
    Enter();
    std::string t = Keys(a_, "A");
    EXPECT_TRUE(Has(t, "<Apply for Federal Commission>")) << t;
    EXPECT_TRUE(Has(t, c.told)) << t;
    EXPECT_EQ(Live(a_).Alignment, c.after);
    // Picks out the row where the commission is granted now. The row that starts at 1000 also ends
    // there, but its flag was set beforehand.
    if (c.after == 1000 && !c.commissionedBefore) {
        EXPECT_TRUE(Live(a_).Flags & PlayerFlagCommissioned);
        EXPECT_TRUE(Has(t, "Imperial StarShip"));
        EXPECT_EQ(StoredPlayer(1).Alignment, 1000);
    }
}

// The rows sit at edges where the answer changes, such as 99 and 100, or 499 and 500. At 999 the
// earlier commission blocks a second one although the alignment would be enough. The alignments
// must differ, since they alone name the tests.
INSTANTIATE_TEST_SUITE_P(
    Police, Commission,
    testing::Values(Application{99, false, "\"Try not to break any laws and defeat more villians!\"", 99},
                    Application{100, false, "\"You're going to have to work harder if you want to be commissioned!\"", 100},
                    Application{250, false, "\"You're definitely improving now!\"", 250},
                    Application{399, false, "\"You still have a ways to go!\"", 399},
                    Application{499, false, "\"You're getting very close, though, keep up the good work!\"", 499},
                    Application{500, false, "commissioned Federal officer", 1000},
                    Application{999, true, "You've already been commissioned once!  Better get your act together...", 999},
                    Application{1000, true, "You already are commissioned!", 1000}),
    [](const testing::TestParamInfo<Application> &i) { return "Alignment" + std::to_string(i.param.alignment); });

TEST_F(Police, TheMenuAndItsHelp) {
    Begin({.userid = "alice"});
    Enter();
    std::string t = Keys(a_, "?");
    EXPECT_TRUE(Has(t, "The Ten Most Wanted")) << t;
    t = Keys(a_, "!");
    EXPECT_TRUE(Has(t, "FEDPOLICE HEADQUARTERS MENU")) << t;
    // Guards against the help key showing another town place's menu.
    EXPECT_FALSE(Has(t, "BANK MENU"));
    t = Keys(a_, "X");
    EXPECT_TRUE(Has(t, "The Sergeant stares at you strangely.")) << t;
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, DockPrompt)) << t;
}

}  // namespace
