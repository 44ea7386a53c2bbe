// construction_test.cpp - founding a port with its days of construction, enlarging one, and the
// assault: waves of fighters, the port's return fire, and the port destroyed.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "tests/port/porttest.h"

namespace {

// Plays founding, upgrading and attacking a port through a trader's keystrokes, then checks the
// screen text against live and stored records. The fixture starts the game with alice in a
// portless sector, and tests that need a port add one afterwards. Random draws are scripted just
// before the keys that use them. Sector entries tie the tests together: a positive PortID is a
// port, 0 is none and a negative one is debris.
class Construction : public PortTest {
protected:
    // Alice in a sector of her own without a port; with a planet there when asked.
    void InSector(double credits, bool planet = true) {
        // Both traders are put in before Start; the free sector, the planet and alice's position
        // are settled in the running game after it.
        PutTrader(1, {.userid = "alice", .credits = credits});
        PutTrader(2, {.userid = "bob"});
        Start();
        sector_ = FreeSector();
        if (planet) PlacePlanet(3, sector_, 2);
        a_ = TraderAt("alice", sector_);
        // Starting from zero makes the totals checked later equal to the rewards and penalties
        // themselves, such as 11 experience and 6 alignment for founding a port.
        Live(a_).Alignment = 0;
        Live(a_).Experience = 0;
    }
    uint16_t sector_ = 0;
    int a_ = -1;
};

TEST_F(Construction, APortIsFoundedWithTheDaysOfItsClass) {
    InSector(100000);
    std::string t = Keys(a_, "O");
    EXPECT_TRUE(Has(t, "<Construct Starbase>")) << t;
    EXPECT_TRUE(Has(t, "What Class of port do you want to build? (1-8, H for Help, Q to Quit) [?]")) << t;
    EXPECT_TRUE(Has(t, "32,500        3")) << t;
    t = Keys(a_, "H");
    EXPECT_TRUE(Has(t, "means the port buys that product")) << t;
    t = Keys(a_, "\r6");
    EXPECT_TRUE(Has(t, "Port Class 6 will require 32,500 credits.")) << t;
    // Three days at 20 units make 60 Ore in all, and 10 units of Organics a day make 30.
    EXPECT_TRUE(Has(t, "20 units of Ore/day for 3 days.")) << t;
    EXPECT_TRUE(Has(t, "10 units of Organics/day for 3 days.")) << t;
    t = Keys(a_, "Y\rNew Haven\r");
    EXPECT_TRUE(Has(t, "For building this Starport, you receive 11 experience point(s).")) << t;
    EXPECT_TRUE(Has(t, "and Your alignment went up by 6 point(s).")) << t;
    // Kept signed because a negative number marks debris; the check for a positive value comes
    // before the cast to unsigned.
    const int16_t id = GetSector(sector_).PortID;
    ASSERT_GT(id, 0);
    PortRecord p = GetPort(static_cast<uint16_t>(id));
    EXPECT_STREQ(p.PortName, "New Haven");
    EXPECT_EQ(p.Location, sector_);
    EXPECT_EQ(p.Class, 6);
    EXPECT_EQ(p.DaysTilComplete, 3);
    // A negative variation marks a product the port buys and a positive one a product it sells, so
    // this class buys Ore and sells the other two.
    EXPECT_EQ(p.OreVary, -60);
    EXPECT_EQ(p.OrgVary, 50);
    EXPECT_EQ(p.EquVary, 50);
    EXPECT_EQ(p.OreInv, 1);
    EXPECT_EQ(p.EquProd, 100);
    EXPECT_EQ(p.OrgRecovery, 100);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 100000 - 32500);
    // The charge must be on file as well as in the live record.
    EXPECT_DOUBLE_EQ(StoredPlayer(1).Credits, 100000 - 32500);
    EXPECT_EQ(Live(a_).Experience, 11);
    EXPECT_EQ(Live(a_).Alignment, 6);
    // It is still being built: neither trade nor upgrade.
    EXPECT_TRUE(Has(Keys(a_, "O"), "under construction.  Try back later when it's done!"));
}

TEST_F(Construction, WithoutAPlanetOrTheFundsNothingIsBuilt) {
    InSector(100000, false);
    // One condition is missing at a time: here she has the credits but no planet, and below a
    // planet but one credit less than 50,000.
    EXPECT_TRUE(Has(Keys(a_, "O8"), "You are going to need a planet in this sector to do this!"));
    PlacePlanet(3, sector_, 2);
    Live(a_).Credits = 49999;
    EXPECT_TRUE(Has(Keys(a_, "O8"), "Ah, you don't have the funds for this."));
    EXPECT_EQ(GetSector(sector_).PortID, 0);
}

TEST_F(Construction, DebrisKeepsBuildersAway) {
    InSector(100000);
    // A negative port number stands for the remains of a destroyed port, the same state an assault
    // leaves behind in APortWornDownToNothingIsDestroyed.
    SetSectorPort(sector_, -2);
    std::string t = Keys(a_, "O");
    EXPECT_TRUE(Has(t, "Rad levels are way too high to build here!")) << t;
}

TEST_F(Construction, AnUpgradeRaisesProductionAndRewardsTheInvestor) {
    InSector(10000);
    PortRecord p = NewPort(SparePortId(), sector_);
    PlacePort(p);
    std::string t = Keys(a_, "O");
    EXPECT_TRUE(Has(t, "(Upgrade StarPort)")) << t;
    EXPECT_TRUE(Has(t, "Choice ?")) << t;
    t = Keys(a_, "2");
    EXPECT_TRUE(Has(t, "That will cost 500 per unit to upgrade the Organics.")) << t;
    // The maximum follows from her credits: 10,000 at 500 a unit pays for 20.
    EXPECT_TRUE(Has(t, "(20 max, 0 to quit)")) << t;
    t = Keys(a_, "12\r");
    EXPECT_TRUE(Has(t, "For upgrading this StarPort, you receive 2 experience point(s).")) << t;
    EXPECT_TRUE(Has(t, "and Your alignment went up by 1 point(s).")) << t;
    EXPECT_TRUE(Has(t, "StarPort upgraded!")) << t;
    // Twelve units raise production from 1000 to 1012 and cost 12 x 500 = 6,000, which leaves
    // 4,000 of the 10,000 credits.
    EXPECT_EQ(GetPort(p.PortID).OrgProd, 1012);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 4000);
    // The first 1 picks Ore and the 100 after it is the quantity, which 4,000 credits do not
    // cover.
    t = Keys(a_, "1100\r");
    EXPECT_TRUE(Has(t, "You don't have enough credits to do that!")) << t;
    EXPECT_EQ(GetPort(p.PortID).OreProd, 1000);
}

TEST_F(Construction, AFullCategoryPassesTheFirstCheckAndNotTheSecond) {
    InSector(100000);
    PortRecord p = NewPort(SparePortId(), sector_);
    p.EquProd = 3200;
    PlacePort(p);
    // O opens the upgrade, 3 picks Equipment and 1 asks for a single unit. With production already
    // at 3200 even that is refused, and neither production nor credits may change.
    std::string t = Keys(a_, "O31\r");
    EXPECT_TRUE(Has(t, "3200 units of production in that category.")) << t;
    EXPECT_EQ(GetPort(p.PortID).EquProd, 3200);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 100000);
}

TEST_F(Construction, AnUpgradeWaitsWhileAnotherTraderIsAtThePort) {
    InSector(100000);
    PortRecord p = NewPort(SparePortId(), sector_);
    PlacePort(p);
    int b = TraderAt("bob", sector_);
    // Bob's open port menu holds the port, which blocks alice's upgrade as it would block her
    // visit; his Q gives it back.
    Keys(b, "P");
    EXPECT_TRUE(Has(Keys(a_, "O"), "Someone is using the port here!"));
    Keys(b, "Q");
    EXPECT_TRUE(Has(Keys(a_, "O"), "Choice ?"));
}

TEST_F(Construction, APortWornDownToNothingIsDestroyed) {
    InSector(1000);
    int b = TraderAt("bob", sector_);
    PortRecord p = NewPort(SparePortId(), sector_);
    // Production this low gives a defensive rating of 0, so a single fighter is enough to bring
    // the port down.
    p.OreProd = p.OrgProd = p.EquProd = 1;
    PlacePort(p);
    std::string t = Keys(a_, "PAY");
    EXPECT_TRUE(Has(t, "This port has a defensive rating of 0.")) << t;
    EXPECT_TRUE(Has(t, "No shielding evident, plasma lasers on dock.")) << t;
    Host().clear(b);
    t = Keys(a_, "1\r\r");
    EXPECT_TRUE(Has(t, "For attacking this port Your alignment went down by 5 point(s).")) << t;
    EXPECT_TRUE(Has(t, "You destroyed the Star Port!")) << t;
    EXPECT_TRUE(Has(t, "For destroying this StarPort you receive 50 experience point(s).")) << t;
    EXPECT_TRUE(Has(t, "and Your alignment went down by 50 point(s).")) << t;
    // The sector now holds a negative number while the port's own record loses its location, so
    // both sides of the link are checked.
    EXPECT_EQ(GetSector(sector_).PortID, -2);
    EXPECT_EQ(GetPort(p.PortID).Location, 0);
    // The attack costs 5 points and the destruction 50 more, counted from the zero set in
    // InSector.
    EXPECT_EQ(Live(a_).Alignment, -55);
    EXPECT_EQ(StoredPlayer(1).Alignment, -55);
    // The debris is there for all to see.
    EXPECT_TRUE(Has(Keys(b, "PA"), "already been destroyed"));
}

TEST_F(Construction, WavesAreLimitedByTheComputerAndTheFighters) {
    InSector(1000);
    PortRecord p = NewPort(SparePortId(), sector_);
    PlacePort(p);
    std::string t = Keys(a_, "PAY");
    EXPECT_TRUE(Has(t, "It's huge, Captain!")) << t;
    // 751 breaks both limits, as she has 30 fighters; the answer shows that the computer's limit
    // is tested first. 31 then passes that limit and fails on her own count.
    EXPECT_TRUE(Has(Keys(a_, "751\r"), "Your computer can only control 750 fighters at once in an attack."));
    EXPECT_TRUE(Has(Keys(a_, "31\r"), "You don't have that many fighters."));
    // Zero calls the attack off: she is back at the main prompt with all 30 fighters.
    t = Keys(a_, "0\r");
    EXPECT_TRUE(Has(t, MainPromptFor(sector_))) << t;
    EXPECT_EQ(LiveShip(a_).Fighters, 30);
}

// Sets up its own world instead of calling InSector, because the port under attack is the one
// already standing in sector 1.
TEST_F(Construction, AFederationPortTakesEveryWaveAndItsFireDestroysTheShip) {
    PutTrader(1, {.userid = "alice"});
    Start();
    a_ = TraderAt("alice", 1);
    // Far fewer than the 4,995 points of damage to come, so the return fire is sure to get
    // through.
    LiveShip(a_).Shields = 100;
    std::string t = Keys(a_, "PAY");
    EXPECT_TRUE(Has(t, "That's a class 0 port!")) << t;
    // The wave is lost whole; the fire draws rand() mod 9990: 0 leaves 4,995 points of damage.
    ScriptRandom({0});
    t = Keys(a_, "10\r");
    EXPECT_TRUE(Has(t, "You lost 10 fighter(s).")) << t;
    EXPECT_TRUE(Has(t, "The console reports damages of 4995 battle points!")) << t;
    EXPECT_TRUE(Has(t, "Life Support knocked out!")) << t;
    EXPECT_TRUE(Has(t, "You rush to your escape pod and abandon ship.")) << t;
    // Only the text from the loss onward is searched, because the question about fighters must not
    // come again once the ship is gone.
    EXPECT_FALSE(Has(t.substr(t.find("Life Support")), "How many fighters do you wish to use?")) << t;
    // The loss of the ship must have reached the file, not just the screen.
    EXPECT_EQ(StoredShip(1).ShipType, 0);
}

}  // namespace
