// haggle_test.cpp - haggling over a price: the worked example of a port buying Fuel Ore, the
// answers a port gives in the first round, and a port selling to a trader short of credits.
#include <string>

#include "engine/access.h"
#include "engine/random.h"
#include "tests/port/porttest.h"

namespace {

// 1 June 2025 is a Sunday: the weekday term is a draw of rand() mod 3, scripted to 0.
const zvh::HarnessOptions Sunday = {.year = 2025, .month = 6, .day = 1};

// Draws of a haggle's start: R = 1 + 2 = 3 rounds, Sunday's term 0, the port's offset 3 - 3 = 0.
const std::vector<int> ThreeRoundsNoOffset = {1, 0, 3};

class Haggle : public PortTest {
protected:
    // The port of the worked example: it buys Fuel Ore (base 25) at variation -40 with 1000 in
    // demand and a production of 1000. Alice (500 experience, so a term of 5) carries 100 units.
    void SetUpExample() {
        PutTrader(1, {.userid = "alice", .credits = 1000, .experience = 500, .shipType = 6});
        LastOnAt(1, Sunday);
        Start(Sunday);
        sector_ = FreeSector();
        port_ = NewPort(SparePortId(), sector_);
        port_.OreVary = -40;
        port_.OreInv = 1000;
        PlacePort(port_);
        ch_ = TraderAt("alice", sector_);
        LiveShip(ch_).Holds = 150;
        LiveShip(ch_).OreInv = 100;
    }
    // Docks and agrees to sell the 100 units: the port's first offer is on the screen.
    std::string FirstOffer() {
        std::string t = Keys(ch_, "PT");
        EXPECT_TRUE(Has(t, "How many holds of Fuel Ore do you want to sell [100]? ")) << t;
        ScriptRandom(ThreeRoundsNoOffset);
        return Keys(ch_, "\r");
    }
    uint16_t sector_ = 0;
    PortRecord port_{};
    int ch_ = -1;
};

TEST_F(Haggle, TheWorkedExampleOfAPortBuyingFuelOre) {
    SetUpExample();
    std::string t = FirstOffer();
    EXPECT_TRUE(Has(t, "Agreed, 100 units.")) << t;
    // s = 26.5 + 0 + 5 = 31.5; 100 units: floor(0.96 x 3150 + 0.5).
    EXPECT_TRUE(Has(t, "We'll buy them for 3,024 credits.")) << t;
    EXPECT_TRUE(Has(t, "Your offer [3,024] ? "));
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);

    // 3300 is refused but not walked away from (up to 3654 is not): the limit moves toward it,
    // s = 0.3 x 33 + 0.7 x 31.5 = 31.95, and the next offer is floor(0.96 x 3195 + 0.5).
    t = Keys(ch_, "3300\r");
    EXPECT_TRUE(Has(t, "We'll buy them for 3,067 credits.")) << t;
    EXPECT_FALSE(Has(t, "Our final offer"));

    // Asking more than the refused 3300 now is unreal; 3100 is within 3195 and is taken.
    ScriptRandom({5});
    t = Keys(ch_, "3400\r");
    EXPECT_TRUE(Has(t, "Get real ion-brain, make me a real offer.")) << t;
    EXPECT_TRUE(Has(t, "Your offer [3,067] ? "));
    ScriptRandom({1});
    t = Keys(ch_, "3100\r");
    EXPECT_TRUE(Has(t, "Done, we'll take the lot.")) << t;
    // 3100 of a best price of 3195 is 97 percent: no trading experience.
    EXPECT_FALSE(Has(t, "For your"));
    EXPECT_TRUE(Has(t, "You have 4,100 credits and 150 empty cargo holds.")) << t;

    EXPECT_EQ(Live(ch_).Credits, 4100);
    EXPECT_EQ(LiveShip(ch_).OreInv, 0);
    EXPECT_EQ(Live(ch_).TurnsLeft, 99);
    PortRecord stored = GetPort(port_.PortID);
    EXPECT_EQ(stored.OreInv, 900);                  // the port wants 100 fewer
    EXPECT_EQ(stored.Profit, 10000 - 3100 * 0.5);   // it paid, half from its profit
    EXPECT_STREQ(stored.LastPorted, "alice's ship"); // the docking log names the ship
}

// What the port does with the first reply to its offer of 3024 for goods worth 3150.
struct FirstReply {
    const char *typed;
    const char *outcome;       // the text that shows it
    double credits;            // Alice's credits afterwards (1000 before)
    int ore;                   // her Fuel Ore afterwards
    int32_t experience;        // her experience afterwards (500 before)
};

class FirstRound : public Haggle, public testing::WithParamInterface<FirstReply> {};

TEST_P(FirstRound, TheReplyIsJudgedAgainstTheLimitAndTheWalkAwayPoint) {
    const FirstReply &c = GetParam();
    SetUpExample();
    FirstOffer();
    ScriptRandom({0});   // the port's reply: the first row of its table
    std::string t = Keys(ch_, std::string(c.typed) + "\r");
    EXPECT_TRUE(Has(t, c.outcome)) << c.typed << ": " << t;
    EXPECT_EQ(Live(ch_).Credits, c.credits) << c.typed;
    EXPECT_EQ(LiveShip(ch_).OreInv, c.ore) << c.typed;
    EXPECT_EQ(Live(ch_).Experience, c.experience) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Haggle, FirstRound,
    testing::Values(
        // Replies below 2/3 or above 1.5 times the goods' worth are unreal: asked again.
        FirstReply{"2099", "What do you take me for, a fool?  Make a real offer!", 1000, 100, 500},
        FirstReply{"4726", "What do you take me for, a fool?  Make a real offer!", 1000, 100, 500},
        // Up to the worth is accepted; at 98 to 100 percent of it with experience.
        FirstReply{"2100", "Agreed! We'll purchase them!", 3100, 0, 500},
        FirstReply{"3100", "For your good trading you receive 1 experience point(s).", 4100, 0, 501},
        FirstReply{"3150", "For your excellent trading you receive 5 experience point(s).", 4150, 0, 505},
        // An empty reply takes the port's offer.
        FirstReply{"", "Agreed! We'll purchase them!", 4024, 0, 500},
        // Nothing asked: the goods go for nothing.
        FirstReply{"0", "Thank you very much!", 1000, 0, 500},
        // Above the worth: refused; above floor(3150 x 1.16 + 0.5) = 3654 the port walks away.
        FirstReply{"3151", "We'll buy them for 3,024 credits.", 1000, 100, 500},
        FirstReply{"3654", "We'll buy them for 3,169 credits.", 1000, 100, 500},
        FirstReply{"3655", "HA!  You think me a fool?  That's insane!  Get out of here!", 1000, 100, 500}),
    [](const testing::TestParamInfo<FirstReply> &i) {
        return std::string("Reply") + (i.param.typed[0] ? i.param.typed : "Empty");
    });

TEST_F(Haggle, TheFinalRoundSaysSoAndTheHaggleEndsAfterIt) {
    SetUpExample();
    FirstOffer();
    std::string t = Keys(ch_, "3500\r");
    t += Keys(ch_, "3400\r");
    EXPECT_EQ(CountOf(t, "We'll buy them for"), 1) << t;
    EXPECT_TRUE(Has(t, "Our final offer is ")) << t;
    t = Keys(ch_, "3300\r");
    EXPECT_TRUE(Has(t, "We're not interested.")) << t;
    EXPECT_TRUE(Has(t, "You have 1,000 credits and 50 empty cargo holds.")) << t;
    EXPECT_EQ(LiveShip(ch_).OreInv, 100);
    EXPECT_EQ(GetPort(port_.PortID).OreInv, 1000);
}

// A port selling Organics (base 50) at variation +40 with 1000 in stock: s = 0.96 x 50 + 0.5.
class Buying : public PortTest {
protected:
    void SetUpSeller(double credits) {
        PutTrader(1, {.userid = "alice", .credits = credits, .shipType = 6});
        LastOnAt(1, Sunday);
        Start(Sunday);
        sector_ = FreeSector();
        port_ = NewPort(SparePortId(), sector_);
        port_.OrgVary = 40;
        port_.OrgInv = 1000;
        PlacePort(port_);
        ch_ = TraderAt("alice", sector_);
        LiveShip(ch_).Holds = 150;
    }
    uint16_t sector_ = 0;
    PortRecord port_{};
    int ch_ = -1;
};

TEST_F(Buying, TheDefaultQuantityIsWhatTheCreditsBuyAndTheTradeFillsTheHolds) {
    SetUpSeller(1000);
    std::string t = Keys(ch_, "PT");
    // 150 holds would cost 7275: the default is floor(1000 / 48.5 x 0.8) = 16.
    EXPECT_TRUE(Has(t, "We are selling up to 1000.  You have 0 in your holds.")) << t;
    EXPECT_TRUE(Has(t, "How many holds of Organics do you want to buy [16]? ")) << t;
    ScriptRandom(ThreeRoundsNoOffset);
    t = Keys(ch_, "\r");
    // 16 units worth 776: floor(1.04 x 776 + 0.5).
    EXPECT_TRUE(Has(t, "We'll sell them for 807 credits.")) << t;
    ScriptRandom({7});
    t = Keys(ch_, "776\r");
    EXPECT_TRUE(Has(t, "SOLD!  Come back anytime!")) << t;
    EXPECT_TRUE(Has(t, "For your excellent trading you receive 5 experience point(s).")) << t;
    EXPECT_EQ(Live(ch_).Credits, 224);
    EXPECT_EQ(LiveShip(ch_).OrgInv, 16);
    PortRecord stored = GetPort(port_.PortID);
    EXPECT_EQ(stored.OrgInv, 984);
    EXPECT_EQ(stored.Profit, 10000 + 776);
}

// A crash right after the deal finds the trader's records on file agreeing with the port's.
TEST_F(Buying, TheTradersRecordsAreOnFileWithThePortAfterEveryDeal) {
    SetUpSeller(1000);
    Keys(ch_, "PT");
    ScriptRandom(ThreeRoundsNoOffset);
    Keys(ch_, "\r");
    ScriptRandom({7});
    EXPECT_TRUE(Has(Keys(ch_, "776\r"), "SOLD!"));
    EXPECT_EQ(GetPort(port_.PortID).OrgInv, 984);
    EXPECT_EQ(StoredPlayer(Live(ch_).GameID).Credits, 224);
    EXPECT_EQ(StoredShip(LiveShip(ch_).ShipID).OrgInv, 16);
}

// Whatever a trader did last, the files have it within a minute.
TEST_F(Buying, EveryLiveTraderIsSavedAtLeastOnceAMinute) {
    SetUpSeller(1000);
    Live(ch_).Credits = 4321;
    LiveShip(ch_).OreInv = 7;
    Host().advance(61);
    EXPECT_EQ(StoredPlayer(Live(ch_).GameID).Credits, 4321);
    EXPECT_EQ(StoredShip(LiveShip(ch_).ShipID).OreInv, 7);
}

TEST_F(Buying, AnOfferAboveTheCreditsIsRefusedAndRememberedSoLowerOffersAreUnreal) {
    SetUpSeller(1000);
    Keys(ch_, "PT");
    ScriptRandom(ThreeRoundsNoOffset);
    // 20 units (more than the credits' default) worth 970: the port asks 1009.
    std::string t = Keys(ch_, "20\r");
    EXPECT_TRUE(Has(t, "We'll sell them for 1,009 credits.")) << t;
    t = Keys(ch_, "1005\r");
    EXPECT_TRUE(Has(t, "You only have 1,000 credits!")) << t;
    EXPECT_TRUE(Has(t, "Your offer [1,009] ? "));
    ScriptRandom({2});
    t = Keys(ch_, "990\r");
    EXPECT_TRUE(Has(t, "WHAT?!@!? you must be crazy!")) << t;
    // An empty reply to an offer beyond the credits offers nothing: the haggle ends.
    t = Keys(ch_, "\r");
    EXPECT_TRUE(Has(t, "Nothing in this universe is free, my friend.")) << t;
    EXPECT_EQ(Live(ch_).Credits, 1000);
    EXPECT_EQ(LiveShip(ch_).OrgInv, 0);
}

TEST_F(Buying, QuantitiesBeyondHoldsStockOrZeroAreRefusedOrEndTheProduct) {
    SetUpSeller(100000);
    Keys(ch_, "PT");
    std::string t = Keys(ch_, "151\r");
    EXPECT_TRUE(Has(t, "You don't have enough cargo holds.")) << t;
    EXPECT_TRUE(Has(t, "How many holds of Organics do you want to buy [150]? ")) << t;
    t = Keys(ch_, "0\r");
    EXPECT_TRUE(Has(t, "You have 100,000 credits and 150 empty cargo holds.")) << t;
    EXPECT_FALSE(Has(t, "Agreed"));
}

TEST_F(Buying, AUnitPriceNeverFallsBelowFourCredits) {
    PutTrader(1, {.userid = "alice", .credits = 100000, .shipType = 6});
    LastOnAt(1, Sunday);
    Start(Sunday);
    uint16_t s = FreeSector();
    PortRecord p = NewPort(SparePortId(), s);
    p.EquVary = 990;     // (1 - 0.99) x 90 + 0.5 = 1.4, raised to 4.4
    p.EquInv = 1000;
    PlacePort(p);
    int ch = TraderAt("alice", s);
    LiveShip(ch).Holds = 150;
    Keys(ch, "PT");
    ScriptRandom(ThreeRoundsNoOffset);
    // 10 units at 4.4: floor(1.99 x 44 + 0.5).
    std::string t = Keys(ch, "10\r");
    EXPECT_TRUE(Has(t, "We'll sell them for 88 credits.")) << t;
}

}  // namespace
