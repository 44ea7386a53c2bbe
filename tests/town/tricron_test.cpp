// tricron_test.cpp - Tri-Cron with scripted draws: the fresh game's champion, jackpot and ante, a
// lost match feeding the jackpot, a won match that ties the best score and one that beats it, a
// draw of equal hands, a position pressed twice, and the ante a player cannot pay.
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/random.h"
#include "tests/town/towntest.h"

namespace {

// The draws of one round with the keys 1, 2, 3 pressed in that order and the house taking its
// positions 1, 2, 3 in turn: per pick the player's digit, the house's position, its digit.
std::vector<int> Round(int a, int b, int c, int x, int y, int z) { return {a, 0, x, b, 1, y, c, 2, z}; }
const std::vector<int> PlayerWins = Round(9, 9, 9, 1, 1, 1);    // 999 against 111
const std::vector<int> HouseWins = Round(1, 1, 1, 9, 9, 9);     // 111 against 999

std::vector<int> Match(const std::vector<int> &round) {
    std::vector<int> draws;
    for (int i = 0; i < 10; ++i) draws.insert(draws.end(), round.begin(), round.end());
    return draws;
}
std::string MatchKeys() {
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "123";
    return keys;
}

class TriCron : public TownTest {
protected:
    void Begin(double credits, uint16_t hiscore = 0, float jackpot = 0) {
        StartWith({{.userid = "alice", .credits = credits}});
        Cfg.TriCronHiscore = hiscore;
        Cfg.TriCronJackpot = jackpot;
        Cfg.TriCronChampID = 0;
        a_ = Docked("alice");
        Keys(a_, "T");
    }
    // G, no instructions: the opening up to the first match's question.
    std::string Open() { return Keys(a_, "GN"); }
    // One match played in line mode with the draws.
    std::string PlayMatch(const std::vector<int> &draws, bool first = true) {
        ScriptRandom(draws);
        std::string t = Keys(a_, first ? "YN" : "Y");
        t += Keys(a_, MatchKeys());
        EXPECT_EQ(ScriptedDrawsLeft(), 0u);
        return t;
    }
    int a_ = -1;
};

TEST_F(TriCron, AFreshGameHasKalDurakAsChampionAndAnAnteOfAHundred) {
    Begin(1000);
    std::string t = Open();
    EXPECT_TRUE(Has(t, "The current Tri-Cron Champion is Kal Durak with a score of 5000")) << t;
    EXPECT_TRUE(Has(t, "The jackpot now stands at 5,000 credits."));
    EXPECT_TRUE(Has(t, "The current ante is 100 credits per match."));
    EXPECT_TRUE(Has(t, "Do you want to play a match? (Y/N) "));
    t = Keys(a_, "N");
    EXPECT_TRUE(Has(t, "Well then shove off!  No spectators allowed.")) << t;
    EXPECT_TRUE(Has(t, TavernPrompt));
}

TEST_F(TriCron, TheInstructions) {
    Begin(1000);
    std::string t = Keys(a_, "GY");
    EXPECT_TRUE(Has(t, "How to play Tri-Cron")) << t;
    EXPECT_TRUE(Has(t, "The ante is 2% of the jackpot")) << t;
}

TEST_F(TriCron, ALostMatchFeedsTheJackpotAndTheNextAnteIsLarger) {
    Begin(1000);
    Open();
    std::string t = PlayMatch(Match(HouseWins));
    EXPECT_TRUE(Has(t, "Round 1\r")) << t;
    EXPECT_TRUE(Has(t, "Cron #1, Your hand *** (123) ? 1")) << t;
    EXPECT_TRUE(Has(t, "Dealer hand = 999   House wins.")) << t;
    EXPECT_TRUE(Has(t, "Your total =    0 House total = 9990")) << t;
    EXPECT_TRUE(Has(t, "You lose, the jackpot grows.")) << t;
    EXPECT_TRUE(Has(t, "The current ante is 102 credits per match.")) << t;
    EXPECT_TRUE(Has(t, "Play again? ")) << t;
    EXPECT_EQ(Live(a_).Credits, 900);
    EXPECT_EQ(Cfg.TriCronJackpot, 5100);
    // The match is on file: the player and the configuration.
    EXPECT_EQ(StoredPlayer(1).Credits, 900);
    EXPECT_EQ(ConfigValue().TriCronJackpot, 5100);
    EXPECT_EQ(ConfigValue().TriCronHiscore, 5000);
    Keys(a_, "N");
}

TEST_F(TriCron, AWinThatTiesTheBestScorePaysTheAnteTwiceAndEndsTheGame) {
    Begin(1000, 9990, 5000);
    Open();
    std::string t = PlayMatch(Match(PlayerWins));
    EXPECT_TRUE(Has(t, "Dealer hand = 111   You win!")) << t;
    EXPECT_TRUE(Has(t, "You win 100 credits!")) << t;
    EXPECT_TRUE(Has(t, "Amazing!  You tied the Champ's score!  Too bad you have to BEAT it!")) << t;
    EXPECT_TRUE(Has(t, TavernPrompt));
    EXPECT_EQ(Live(a_).Credits, 1100);
    EXPECT_EQ(Cfg.TriCronChampID, 0);
}

TEST_F(TriCron, AWinAboveTheBestScoreMakesTheChampionAndWinsTheJackpot) {
    Begin(1000, 9989, 7000);
    Open();
    std::string t = PlayMatch(Match(PlayerWins));
    EXPECT_TRUE(Has(t, "You win 140 credits!")) << t;
    EXPECT_TRUE(Has(t, "C o n g r a t u l a t i o n s ! ! ! !")) << t;
    EXPECT_TRUE(Has(t, "You are the New TRI-CRON CHAMPION!")) << t;
    EXPECT_TRUE(Has(t, "And you also won the jackpot of 7,000 credits!")) << t;
    EXPECT_TRUE(Has(t, TavernPrompt));
    EXPECT_EQ(Live(a_).Credits, 1000 + 140 + 7000);
    const Config saved = ConfigValue();
    EXPECT_EQ(saved.TriCronChampID, 1);
    EXPECT_EQ(saved.TriCronHiscore, 9990);
    EXPECT_EQ(saved.TriCronJackpot, 5000);
    // The next visit names him.
    t = Open();
    EXPECT_TRUE(Has(t, "The current Tri-Cron Champion is alice with a score of 9990")) << t;
}

TEST_F(TriCron, ALostMatchNeverMakesAChampionWhateverTheTotal) {
    Begin(1000, 100, 5000);
    Open();
    // Four rounds to the player, six to the house.
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.insert(draws.end(), PlayerWins.begin(), PlayerWins.end());
    for (int i = 0; i < 6; ++i) draws.insert(draws.end(), HouseWins.begin(), HouseWins.end());
    std::string t = PlayMatch(draws);
    EXPECT_TRUE(Has(t, "Your total = 3996 House total = 5994")) << t;
    EXPECT_TRUE(Has(t, "You lose, the jackpot grows.")) << t;
    EXPECT_EQ(Cfg.TriCronChampID, 0);
    EXPECT_EQ(Cfg.TriCronHiscore, 100);
}

TEST_F(TriCron, EqualHandsScoreNothingAndEqualTotalsAreAPush) {
    Begin(1000);
    Open();
    // 507 against 507: the house's 0 draws a 7 mod check (not 3), so it stays 0.
    const std::vector<int> even = {5, 0, 5, 0, 1, 0, 0, 7, 2, 7};
    std::string t = PlayMatch(Match(even));
    EXPECT_TRUE(Has(t, "Dealer hand = 507   Draw")) << t;
    EXPECT_TRUE(Has(t, "Your total =    0 House total =    0")) << t;
    EXPECT_TRUE(Has(t, "A total draw, this is a push.")) << t;
    EXPECT_EQ(Live(a_).Credits, 1000);
    EXPECT_EQ(Cfg.TriCronJackpot, 5000);
}

TEST_F(TriCron, AHouseZeroIsDrawnAgainOneTimeInSeven) {
    Begin(1000);
    Open();
    // The house's first digit: 0, then 3 mod 7, then 8.
    ScriptRandom({1, 0, 0, 3, 8, 1, 1, 1, 1, 2, 1});
    Keys(a_, "YN");
    std::string t = Keys(a_, "123");
    EXPECT_TRUE(Has(t, "Dealer hand = 811   House wins.")) << t;
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
}

TEST_F(TriCron, APositionPressedTwiceIsTakenOnce) {
    Begin(1000);
    Open();
    // Keys 2, 2 (waited out), 1, 3; the house's second position draw hits its taken first.
    ScriptRandom({4, 0, 1, 5, 0, 1, 2, 6, 2, 3});
    Keys(a_, "YN");
    std::string t = Keys(a_, "22");
    EXPECT_EQ(t.substr(0, 1), "2") << t;
    EXPECT_TRUE(Has(t, "Cron #1, Your hand *4* (123) ? ")) << t;
    // The second 2 is not taken: nothing after the prompt.
    EXPECT_EQ(t.substr(t.size() - 8), "(123) ? ") << t;
    EXPECT_EQ(ScriptedDrawsLeft(), 7u);
    t = Keys(a_, "13");
    EXPECT_TRUE(Has(t, "Dealer hand = 123")) << t;
    // After the third pick the line goes back over the prompt and shows the hand.
    EXPECT_TRUE(Has(Host().raw(a_), std::string(13, '\b') + "\x1b[1;31m546")) << Host().raw(a_);
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
}

TEST_F(TriCron, AnAnteThePlayerCannotPayEndsTheGame) {
    Begin(99);
    Open();
    std::string t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "You ain't got the creds, ya rube!  Shove off!")) << t;
    EXPECT_TRUE(Has(t, TavernPrompt));
    EXPECT_EQ(Live(a_).Credits, 99);
}

TEST_F(TriCron, TheFullScreenBoardPausesAfterEveryRound) {
    Begin(1000);
    Open();
    ScriptRandom(Match(HouseWins));
    std::string t = Keys(a_, "YY");
    EXPECT_TRUE(Has(Host().raw(a_), "Choose Position")) << t;
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "123\r";
    t = Keys(a_, keys);
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_TRUE(Has(t, "House wins.")) << t;
    EXPECT_TRUE(Has(t, "You lose, the jackpot grows.")) << t;
    // The board's cursor placements, not the line mode's text.
    EXPECT_FALSE(Has(t, "Dealer hand =")) << t;
    EXPECT_EQ(Cfg.TriCronJackpot, 5100);
}

}  // namespace
