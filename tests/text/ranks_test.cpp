// ranks_test.cpp - experience and alignment limits, rank titles at their thresholds, rewards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/logs.h"
#include "engine/ranks.h"
#include "tests/support/host.h"
#include "tests/support/support.h"   // Has

namespace {

// Drives AddExperience and AddAlignment against live player records, then compares the stored
// values, the exact printed text and the captured operator alerts. Two players are in the game
// because changes are announced and rewarded only for the current one, player 1 on channel 0. The
// threshold table is filled at run time, so the fixture and the plain table tests that look up
// ranks call FillRankThresholds first. A reward starts from the amount BountyAmount gives and is
// then divided according to the player's deaths.
class Ranks : public ::testing::Test {
protected:
    TestChannels channels{2};
    PlayerRecord &me = channels.Player(0);      // player 1, channel 0 (current)
    PlayerRecord &other = channels.Player(1);   // player 2, in the game on channel 1
    void SetUp() override {
        FillRankThresholds();
        gAlerts.clear();
    }
};

TEST(RankTable, ThresholdsAndLevels) {
    FillRankThresholds();
    // Entry i is 2 to the power i + 1, so entry 22 is 2 to the 23rd.
    EXPECT_EQ(RankThresholds[0], 2);
    EXPECT_EQ(RankThresholds[1], 4);
    EXPECT_EQ(RankThresholds[22], 8388608);
    struct {
        int32_t exp;
        int level;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {4194303, 21}, {4194304, 22}, {4499999, 22},
                 {9000000, 22}};
    // The level is the number of thresholds reached, held at 22. 4194303 is one short of 2 to the
    // 22nd and gives 21; 9000000 has passed the last table entry too, yet stays at 22. Negative
    // experience counts as level 0.
    for (auto &c : cases) EXPECT_EQ(RankLevel(c.exp), c.level) << c.exp;
}

TEST(RankTable, TitlesAtTheirThresholds) {
    FillRankThresholds();
    // 1 lies below the first threshold, so both tables give their entry for level 0.
    EXPECT_STREQ(GoodRankTitle(1), "Civilian");
    EXPECT_STREQ(EvilRankTitle(1), "Annoyance");
    EXPECT_STREQ(GoodRankTitle(2), "Private");
    EXPECT_STREQ(EvilRankTitle(2), "Nuisance 3rd Class");
    EXPECT_STREQ(GoodRankTitle(4095), "Chief Warrant Officer");
    EXPECT_STREQ(GoodRankTitle(4096), "Ensign");
    EXPECT_STREQ(EvilRankTitle(4096), "Terrorist");
    EXPECT_STREQ(GoodRankTitle(4194304), "Fleet Admiral");
    EXPECT_STREQ(EvilRankTitle(4194304), "Prime Evil");
    EXPECT_STREQ(RankTitleFrom(EvilRankTitles, 8192), "Pirate");
    PlayerRecord p{};
    p.Experience = 100;
    p.Alignment = -1;
    // 100 lies between 64 and 128, so both lookups use level 6; the sign of the alignment picks
    // the table, and zero counts as good.
    EXPECT_STREQ(RankTitle(p), "Menace 1st Class");
    p.Alignment = 0;
    EXPECT_STREQ(RankTitle(p), "Staff Sergeant");
}

TEST(RankTable, BountyBaseByAlignment) {
    struct {
        int32_t align;
        double amount;
    } cases[] = {
        {0, 20 * 1000 + 1000},          {50, 20 * 1000 + 1000},        {-51, 30 * 1000 + 5000},
        {100, 30 * 1000 + 5000},        {101, 40 * 1000 + 10000},      {-201, 50 * 1000 + 15000},
        {401, 60 * 1000 + 20000},       {801, 75 * 1000 + 25000},      {1601, 90 * 1000 + 30000},
        {-3201, 110 * 1000 + 35000},    {6401, 135 * 1000 + 40000},    {25600, 150 * 1000 + 50000},
        {-25601, 175 * 1000 + 75000},   {-4500000, 175 * 1000 + 75000},
    };
    // The amount is a factor times the second argument plus a fixed sum, both chosen by the size
    // of the alignment and not its sign. Upper limits belong to the lower band: 100 still gets
    // factor 30, while 101 gets 40.
    for (auto &c : cases) EXPECT_DOUBLE_EQ(BountyAmount(c.align, 1000), c.amount) << c.align;
}

TEST_F(Ranks, AwardAtTheCapIsRefusedAndNotAnnounced) {
    me.Experience = 4400000;
    // 4400000 + 100000 would reach exactly 4500000, so the whole award is refused and not cut down
    // to fit. One point less is granted in full.
    AddExperience(1, 100000, 1);
    EXPECT_EQ(me.Experience, 4400000);
    EXPECT_EQ(Printed(), "\rYou have already achieved the highest rank!\r");
    ClearPrinted();
    AddExperience(1, 99999, 1);
    EXPECT_EQ(me.Experience, 4499999);
    EXPECT_EQ(Printed(), "\x1b[0;32myou receive \x1b[1;33m99999\x1b[0;32m experience point(s).\r");
}

TEST_F(Ranks, PromotionAndDemotion) {
    me.Experience = 1;
    // Going from 1 to 2 crosses the first threshold. The gain itself is announced as well, hence
    // the search for the promotion text only.
    AddExperience(1, 1, 1);
    EXPECT_EQ(me.Experience, 2);
    EXPECT_TRUE(Has(Printed(), "\x1b[1;5;31mYou have been promoted to Private!\x1b[0m\r"));
    ClearPrinted();
    me.Experience = 100;
    me.Alignment = -5;
    // The loss stops at 0, but the message names the full 500 asked for. The negative alignment
    // makes the demotion use the evil title.
    AddExperience(1, -500, 1);
    EXPECT_EQ(me.Experience, 0);
    EXPECT_EQ(Printed(), "\x1b[0;32myou LOSE \x1b[1;33m500\x1b[0;32m experience point(s).\r"
                                 "\x1b[1;36mYou have been demoted to Annoyance!\x1b[0m\r");
    ClearPrinted();
    AddExperience(1, 1, 0);  // quiet
    EXPECT_EQ(me.Experience, 1);
    EXPECT_EQ(Printed(), "");
}

TEST_F(Ranks, ZeroAndPlayerZero) {
    AddExperience(1, 0, 1);
    EXPECT_EQ(Printed(), "\x1b[0;32m(Attempted to grant zero exp!  Bug!)\r");
    ClearPrinted();
    AddAlignment(1, 0, 1, 0);
    EXPECT_EQ(Printed(), "\x1b[0;32m(Attempted to grant zero align!  Bug!)\r");
    ClearPrinted();
    // Player 0 is nobody: the call raises an operator alert, prints nothing and leaves the current
    // player's record alone.
    AddExperience(0, 50, 1);
    AddAlignment(0, 50, 1, 0);
    EXPECT_EQ(gAlerts, (std::vector<std::string>{
                           "ZV: EXPERIENCE CONFUSION|ATTEMPT TO GIVE PLAYER 0 EXP!  CALL VARNO!",
                           "ZV: ALIGNMENT CONFUSION|ATTEMPT TO CHANGE PLAYER 0 ALIGNMENT!  CALL VARNO!"}));
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(me.Experience, 0);
}

TEST_F(Ranks, AnotherPlayersChangeIsQuietAndLandsInHisLiveCopy) {
    other.Experience = 10;
    // The announce flag is 1, yet nothing is printed because player 2 is not current.
    AddExperience(2, 5, 1);
    EXPECT_EQ(other.Experience, 15);
    AddAlignment(2, -100, 1, 0);
    EXPECT_EQ(other.Alignment, -100);
    EXPECT_EQ(other.GoodCount, 0);   // no reward for a player not current
    EXPECT_EQ(other.GoodBounty, 0);
    EXPECT_EQ(Printed(), "");
}

TEST_F(Ranks, AlignmentTextsAndLimits) {
    // The last argument puts "and " in front, for joining this text to a sentence already printed.
    AddAlignment(1, 25, 1, 1);
    EXPECT_EQ(Printed(), "\x1b[0;32mand \x1b[0;32mYour alignment went up by \x1b[1;33m25\x1b[0;32m point(s).\r");
    ClearPrinted();
    AddAlignment(1, -5, 1, 0);
    EXPECT_EQ(Printed(), "\x1b[0;32mYour alignment went down by \x1b[1;33m5\x1b[0;32m point(s).\r");
    me.Alignment = 4400000;
    // Alignment is clamped to 4500000 here, unlike experience, where an award reaching that figure
    // is refused.
    AddAlignment(1, 200000, 0, 0);
    EXPECT_EQ(me.Alignment, 4500000);
    me.Alignment = -4400000;
    // A nonzero GoodCount means a reward is already posted, so this step checks the limit alone.
    me.GoodCount = 1;
    // The plain 32-bit sum would overflow, so this shows that the limit holds for the most extreme
    // change too.
    AddAlignment(1, INT32_MIN, 0, 0);
    EXPECT_EQ(me.Alignment, -4500000);
}

TEST_F(Ranks, FederationRewardOnTurningEvil) {
    char path[] = "/tmp/zvranklogXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp is used just to create a unique file; LogOpen opens it again by name.
    close(fd);
    pUserLog = LogOpen(path);
    ASSERT_NE(pUserLog, nullptr);
    std::strcpy(me.GameName, "Vex");
    me.Experience = 1000;
    AddAlignment(1, -20, 0, 0);
    EXPECT_EQ(me.Alignment, -20);
    EXPECT_EQ(me.GoodCount, 1);
    EXPECT_EQ(me.GoodBounty, 4200);  // (20 x 1000 + 1000) / 5
    AddAlignment(1, -5000, 0, 0);
    EXPECT_EQ(me.GoodBounty, 4200);  // posted once
    // Close before reading so that buffered text has reached the file, and reset the pointer so
    // later tests do not write to a closed log.
    LogClose(pUserLog);
    pUserLog = nullptr;
    std::ifstream in(path, std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    EXPECT_EQ(log, "\x1b[0;33mThe Federation hereby posts a reward of \x1b[1;33m4,200\x1b[0;33m credits\r\n"
                   "\x1b[0;33m  for the destruction of \x1b[1;36mVex's \x1b[0;33mship!\r\n");
}

TEST_F(Ranks, RewardShrinksWithDeaths) {
    me.Experience = 1000;
    me.TimesBlownUp = 2;
    // The divisor was 5 with no deaths and is 15 with two, in line with 5 x (deaths + 1). No log
    // is opened here, yet the reward is still recorded.
    AddAlignment(1, -20, 0, 0);
    EXPECT_EQ(me.GoodBounty, 1400);  // 21,000 / 15
    PlayerRecord &p = me;
    // Without this reset the reward already posted would block a new one, and the boundary check
    // below would prove nothing.
    p.GoodCount = 0;
    p.Alignment = 0;
    p.TimesBlownUp = 0;
    AddAlignment(1, -10, 0, 0);  // -10 is not below -10
    EXPECT_EQ(p.GoodCount, 0);
}

}  // namespace
