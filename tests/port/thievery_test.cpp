// thievery_test.cpp - robbing a port's credits and stealing goods from its docks: the arrest
// drawn against the bust threshold after the suspense, the memories of port and thief, and the
// rewards of evil.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/random.h"
#include "tests/port/porttest.h"

namespace {

// Robs and steals from a port built for the purpose and checks the outcome in the messages, the
// live records and the stored port. AtPort() must come first: it starts the game and leaves alice
// at the thievery prompt with one turn spent. Suspense() types the crime and runs the clock up to
// the verdict. That verdict can hang on one draw set against a threshold, so a test scripts its
// draw between the two calls.
class Thief : public PortTest {
protected:
    // Alice, evil and without pictures, at a port of her own sector, at the thievery prompt.
    void AtPort(int32_t experience = 0) {
        PutTrader(1, {.userid = "alice"});
        Start();
        sector_ = FreeSector();
        PortRecord p = NewPort(SparePortId(), sector_);
        p.OreVary = 50;     // sells Fuel Ore
        p.OreInv = 300;
        p.OrgVary = -60;    // buys Organics: 10,000 wanted of 1000 x 10, so 0 bought so far
        p.OrgInv = 9990;
        PlacePort(p);
        port_ = p.PortID;
        a_ = TraderAt("alice", sector_);
        Live(a_).Alignment = -200;
        Live(a_).Experience = experience;
        Live(a_).AnsiOK2 = 0;
        std::string t = Keys(a_, "PR");
        EXPECT_TRUE(Has(t, "<Thievery>")) << t;
        EXPECT_TRUE(Has(t, "One turn deducted, 99 turns left.")) << t;
        t = Keys(a_, "\r");
        EXPECT_TRUE(Has(t, "(R)ob this port, (S)teal product or (Q)uit (?=Help)")) << t;
    }
    // Keys, then the three ticks of suspense.
    std::string Suspense(const std::string &keys) {
        std::string t = Keys(a_, keys);
        Host().advance(3);
        // Text from both sides of the ticks is joined, so a check may look for the approach or for
        // the verdict.
        return t + Host().text(a_);
    }
    // Reads the stored port, so these checks see what the game saved.
    PortRecord Port() const { return GetPort(port_); }
    uint16_t sector_ = 0;
    uint16_t port_ = 0;
    int a_ = -1;
};

TEST_F(Thief, ARobberyCaughtIsFinedAndRemembered) {
    AtPort();
    LiveShip(a_).OreInv = 5;
    // 2,000 credits: threshold 20, and a draw of 20 is caught.
    ScriptRandom({20});
    std::string t = Suspense("R2000\r");
    EXPECT_TRUE(Has(t, "in excess of 9,000 creds onhand")) << t;
    EXPECT_TRUE(Has(t, "You connect to their control computer")) << t;
    EXPECT_TRUE(Has(t, "Suddenly, you're Busted!")) << t;
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_EQ(Port().LastRobbedID, 1);
    EXPECT_DOUBLE_EQ(Port().Profit, 10000);
    EXPECT_EQ(Live(a_).LastPortRobbed, port_);
    // The arrest takes two of the 20 holds and the cargo, while her credits and the port's stay as
    // they were.
    EXPECT_EQ(LiveShip(a_).Holds, 18);
    EXPECT_EQ(LiveShip(a_).OreInv, 0);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 1000);
    EXPECT_EQ(StoredShip(1).Holds, 18);
}

TEST_F(Thief, ARobberyThatSucceedsPaysAndCostsAlignment) {
    AtPort();
    ScriptRandom({21});
    std::string t = Suspense("R2000\r");
    EXPECT_TRUE(Has(t, "Success!")) << t;
    EXPECT_TRUE(Has(t, "For robbing this port, Your alignment went down by 2 point(s).")) << t;
    EXPECT_TRUE(Has(t, "and you receive 1 experience point(s).")) << t;
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 3000);
    EXPECT_DOUBLE_EQ(Port().Profit, 8000);
    EXPECT_EQ(Port().LastRobbedID, 0);
    // Two points for 2,000 credits fit a rate of one per full 1,000; the 999 of a later test cost
    // none.
    EXPECT_EQ(Live(a_).Alignment, -202);
    EXPECT_EQ(Live(a_).Experience, 1);
    EXPECT_DOUBLE_EQ(StoredPlayer(1).Credits, 3000);
    // The guards saw her: the next try here is an arrest without a draw.
    Keys(a_, "PR\r");
    // No draw is scripted and no ticks are run: the remembered port leads straight to the arrest,
    // and 15 holds remain where the drawn one left 18.
    t = Keys(a_, "S");
    EXPECT_TRUE(Has(t, "Suddenly, you're Busted!")) << t;
    EXPECT_TRUE(Has(t, "You realize the guards saw you last time!")) << t;
    EXPECT_EQ(LiveShip(a_).Holds, 15);
}

struct Threshold {
    const char *name;
    const char *amount;
    int32_t experience;
    int draw;
    bool caught;
};

class RobberyThresholds : public Thief, public testing::WithParamInterface<Threshold> {};

// The threshold is the amount over 100 less experience over 13.3333, cut to a whole number and not
// below 2; a draw up to it is caught. 500 credits with 100000 experience fall to the floor of 2,
// so 0, 1 and 2 are caught and 3 escapes. 10000 credits without experience give 100, above the
// highest draw of 99.
TEST_P(RobberyThresholds, TheDrawAgainstTheBustThreshold) {
    const Threshold &c = GetParam();
    AtPort(c.experience);
    ScriptRandom({c.draw});
    std::string t = Suspense(std::string("R") + c.amount + "\r");
    EXPECT_EQ(Has(t, "Suddenly, you're Busted!"), c.caught) << c.name << t;
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Thief, RobberyThresholds,
    testing::Values(Threshold{"an expert still risks three in a hundred", "500", 100000, 2, true},
                    Threshold{"an expert escapes a draw of three", "500", 100000, 3, false},
                    // 400 / 13.3333 is a shade over 30: 50 less that, truncated, is 19.
                    Threshold{"experience lowers the threshold", "5000", 400, 19, true},
                    Threshold{"experience lowers the threshold by thirty", "5000", 400, 20, false},
                    Threshold{"a hundred times the risk is certain", "10000", 0, 99, true}),
    [](const testing::TestParamInfo<Threshold> &i) { return CaseName(i.param.name); });

// The port has 10,000. No draw is scripted, as the request fails on the amount. LastPortRobbed is
// set all the same, though no credits moved.
TEST_F(Thief, MoreThanThePortHoldsIsRefusedAfterTheSuspenseAndStillCounts) {
    AtPort();
    std::string t = Suspense("R20000\r");
    EXPECT_TRUE(Has(t, "There aren't that many credits in their account!")) << t;
    EXPECT_EQ(Live(a_).LastPortRobbed, port_);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 1000);
}

TEST_F(Thief, SmallRobberiesChangeNeitherAlignmentNorExperience) {
    AtPort();
    ScriptRandom({50});
    std::string t = Suspense("R999\r");
    EXPECT_TRUE(Has(t, "Success!")) << t;
    EXPECT_FALSE(Has(t, "For robbing"));
    EXPECT_EQ(Live(a_).Alignment, -200);
}

TEST_F(Thief, StolenGoodsGoIntoTheHolds) {
    AtPort();
    std::string t = Keys(a_, "S");
    EXPECT_TRUE(Has(t, "Fuel Ore   Selling   300      300       0")) << t;
    EXPECT_TRUE(Has(t, "Organics   Buying    9990      10       0")) << t;
    // Ten holds of Fuel Ore: threshold 10, drawn 11.
    ScriptRandom({11});
    // The 1 picks Fuel Ore at once, and 10 with Enter is the number of holds.
    t = Suspense("110\r");
    EXPECT_TRUE(Has(t, "How many holds of Fuel Ore to swipe? [20]")) << t;
    EXPECT_TRUE(Has(t, "Success!")) << t;
    EXPECT_EQ(LiveShip(a_).OreInv, 10);
    EXPECT_EQ(Port().OreInv, 290);
    // 250 credits of goods: no change of alignment.
    EXPECT_FALSE(Has(t, "For stealing"));
    EXPECT_EQ(StoredShip(1).OreInv, 10);
}

TEST_F(Thief, GoodsABuyingPortBoughtCanBeStolenUnlessTheSysopForbidsIt) {
    AtPort();
    Cfg.BlockStealSell = 0;
    ScriptRandom({99});
    std::string t = Suspense("S210\r");
    EXPECT_TRUE(Has(t, "Success!")) << t;
    EXPECT_EQ(LiveShip(a_).OrgInv, 10);
    // A buying port's stock counts what it still wants, so 10 units taken raise it from 9990 to
    // 10000, its full 1000 x 10.
    EXPECT_EQ(Port().OrgInv, 10000);
}

TEST_F(Thief, WithStealingFromBuyersForbiddenTheirGoodsAreRefused) {
    AtPort();
    Cfg.BlockStealSell = 1;
    std::string t = Keys(a_, "S2");
    EXPECT_TRUE(Has(t, "This port is only buying that resource")) << t;
    EXPECT_TRUE(Has(t, "Which product?")) << t;
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, "You leave the port.  Maybe some other day, eh?")) << t;
    // Refused goods are no attempt: LastPortRobbed stays 0 and she can leave.
    EXPECT_EQ(Live(a_).LastPortRobbed, 0);
    Cfg.BlockStealSell = 0;
}

TEST_F(Thief, TooManyHoldsAreRefusedBeforeAnyRisk) {
    AtPort();
    // Product 1 and 21 holds, one more than the 20 she has.
    EXPECT_TRUE(Has(Keys(a_, "S121\r"), "You don't have that many empty holds!"));
    EXPECT_EQ(Live(a_).LastPortRobbed, 0);
}

}  // namespace
