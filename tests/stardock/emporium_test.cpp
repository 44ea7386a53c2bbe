// emporium_test.cpp - the Hardware Emporium's counted items and single devices, the library's
// files by the game's age, and the single's bar.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/tables.h"
#include "tests/stardock/docktest.h"

namespace {

// Plays a trader landed on the StarDock by sending keys, then checks the text sent back and the
// fields of her live ship and player. Shop goes on into the Emporium with H, while the library and
// bar tests call Dock and start from the dock's own prompt. Several tests change the shared ship
// types, prices or configuration in place after the start, so TearDown puts the built-in tables
// back before the base class cleans up.
class Emporium : public DockTest {
protected:
    void Shop(const TraderSpec &alice) {
        Dock(alice);
        Keys(a_, "H");
    }
    void TearDown() override {
        ResetBuiltinTables();
        DockTest::TearDown();
    }
};

// The credits set the limit here: 5,000 / 1,000 = 5 mines, well under the 50 the ship could carry.
// Buying 3 leaves 5,000 - 3,000 = 2,000.
TEST_F(Emporium, ItemsAreListedWithoutPricesAndEachPitchTellsItsOwn) {
    Shop({.userid = "alice", .credits = 5000});
    std::string t = Keys(a_, "?");
    EXPECT_TRUE(Has(t, "Armid Mines")) << t;
    EXPECT_TRUE(Has(t, "TransWarp Drive"));
    EXPECT_FALSE(Has(t, "1,000"));
    // Armid mines at 1,000 each: 5 affordable, type 1 carries 50.
    t = Keys(a_, "M");
    EXPECT_TRUE(Has(t, "These cost 1,000 credits each")) << t;
    EXPECT_TRUE(Has(t, "How many Armid Mines do you want (Max 5) [0] ?")) << t;
    // A count that is too high is refused and the question stays open, so the 3 below answers it
    // without another M.
    t = Keys(a_, "6\r");
    EXPECT_TRUE(Has(t, "You don't have enough money.  The most you can buy is 5.")) << t;
    t = Keys(a_, "3\r");
    EXPECT_TRUE(Has(t, EmporiumPrompt)) << t;
    EXPECT_EQ(LiveShip(a_).MinesArmid, 3);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 2000);
    EXPECT_TRUE(Has(Keys(a_, "X"), "Hmmm, haven't heard of one of those."));
    EXPECT_TRUE(Has(Keys(a_, "Q"), "See you later."));
}

TEST_F(Emporium, AShipAtItsLimitIsOfferedNone) {
    Shop({.userid = "alice", .credits = 100000});
    // The ship is filled directly, so that its limit and not her credits brings the offer down to
    // 0.
    LiveShip(a_).AtomicD = 5;
    std::string t = Keys(a_, "A");
    EXPECT_TRUE(Has(t, "(Max 0)")) << t;
    t = Keys(a_, "1\r");
    EXPECT_TRUE(Has(t, "Your ship can only carry 0 more Atomic Detonators.")) << t;
    Keys(a_, "0\r");
    EXPECT_EQ(LiveShip(a_).AtomicD, 5);
}

// The table would leave room for 400 - 250 = 150 mines and the credits would pay for thousands,
// yet 5 are offered, because 250 + 5 = 255 is the most the ship's field can hold.
TEST_F(Emporium, MineLimitsAboveTheFieldAreCappedAtWhatItHolds) {
    Shop({.userid = "alice", .credits = 10000000});
    ShipType[1].MineMax = 400;
    LiveShip(a_).MinesArmid = 250;
    std::string t = Keys(a_, "M");
    EXPECT_TRUE(Has(t, "(Max 5)")) << t;
    Keys(a_, "5\r");
    EXPECT_EQ(LiveShip(a_).MinesArmid, 255);
}

// Credits divided by a price of zero give no count to offer, so the item is refused before any
// quantity is asked for, and the shop's prompt returns.
TEST_F(Emporium, APriceOfNothingSellsNothing) {
    Shop({.userid = "alice", .credits = 1000});
    StardockCosts.Beacon = 0;
    std::string t = Keys(a_, "B");
    EXPECT_TRUE(Has(t, "Sorry, we're fresh out of those today.")) << t;
    EXPECT_TRUE(Has(t, EmporiumPrompt));
    EXPECT_EQ(LiveShip(a_).Beacons, 0);
}

TEST_F(Emporium, PhotonMissilesNeedAShipForThemAndTheSysopsLeave) {
    Shop({.userid = "alice", .credits = 1000000});
    // Type 1 carries none: told so even with the missiles switched off.
    Cfg.PMissileDuration = 0;
    EXPECT_TRUE(Has(Keys(a_, "P"), "Sorry, your ship is not equipped to handle Photon Missiles!"));
    // With a type that can carry missiles the first check passes, which leaves the sysop's switch
    // as the reason for the next refusal.
    LiveShip(a_).ShipType = 3;
    EXPECT_TRUE(Has(Keys(a_, "P"), "Photon missiles are disabled (Sysop option)."));
    Cfg.PMissileDuration = 30;
    std::string t = Keys(a_, "P");
    EXPECT_TRUE(Has(t, "The Photon Missile is a deadly offensive weapon")) << t;
    Keys(a_, "1\r");
    EXPECT_EQ(LiveShip(a_).Photons, 1);
}

// Type 1 costs 50,000 (200,000 to 150,000) and the upgrade 40,000 (150,000 to 110,000): 90,000
// together, against 80,000 for Type 2 bought outright.
TEST_F(Emporium, TheTransWarpUpgradeCostsTenThousandMoreAndIsNotSoldTwice) {
    Shop({.userid = "alice", .credits = 200000});
    EXPECT_TRUE(Has(Keys(a_, "W"), "Sorry, your ship is not equipped for a TransWarp Drive!"));
    ShipType[1].HyperDrive = 1;
    Live(a_).Credits = 200000;
    std::string t = Keys(a_, "W");
    EXPECT_TRUE(Has(t, "Type 2: TransWarp your ship plus a ship in tow, costs 80,000 credits")) << t;
    EXPECT_TRUE(Has(t, "Upgrade Type 1 to Type 2, costs 40,000  credits"));
    // The refused upgrade leaves the drive menu open, so the 1 that follows needs no W before it.
    EXPECT_TRUE(Has(Keys(a_, "U"), "You need to OWN a Type 1 before it can be upgraded..."));
    Keys(a_, "1");
    EXPECT_EQ(LiveShip(a_).TranswarpDrive, 1);
    EXPECT_EQ(LiveShip(a_).TWarpUpgrade, 0);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 150000);
    Keys(a_, "WU");
    EXPECT_EQ(LiveShip(a_).TWarpUpgrade, 1);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 110000);
    t = Keys(a_, "WU");
    EXPECT_TRUE(Has(t, "You don't need two!")) << t;
    // Type 2 is refused as well once the upgrade is fitted, and the last check shows that neither
    // refusal took any credits.
    EXPECT_TRUE(Has(Keys(a_, "2"), "You don't need two!"));
    Keys(a_, "Q");
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 110000);
}

TEST_F(Emporium, ADensityScannerGivesWayToAHolographicOneButNotTheReverse) {
    Shop({.userid = "alice", .credits = 100000});
    Keys(a_, "RD");
    EXPECT_EQ(LiveShip(a_).LongScanner, 1);
    EXPECT_TRUE(Has(Keys(a_, "RD"), "You don't need two!"));
    Keys(a_, "RH");
    // The scanner field holds one value, 1 for density and 2 for holographic, so the better
    // scanner replaces the other. Nothing is given back for the old one: both full prices come
    // off, and the two refusals cost nothing.
    EXPECT_EQ(LiveShip(a_).LongScanner, 2);
    EXPECT_TRUE(Has(Keys(a_, "RD"), "You don't need two!"));
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 100000 - 3000 - 25000);
}

TEST_F(Emporium, PoorTradersAreSentAwayFromTheProbeAndTheScanner) {
    Shop({.userid = "alice", .credits = 100});
    // In each pair the first key picks the device and the Y agrees to buy it; 100 credits are too
    // few for either.
    EXPECT_TRUE(Has(Keys(a_, "YY"), "Sigh, another poor trader."));
    EXPECT_TRUE(Has(Keys(a_, "FY"), "Sigh, another poor trader."));
    EXPECT_EQ(LiveShip(a_).PsyProbe, 0);
    EXPECT_EQ(LiveShip(a_).PlanetScanner, 0);
}

TEST_F(Emporium, EarlyInAGameTheLibraryKnowsOneFerrengiCraft) {
    Dock({.userid = "alice"});
    Live(a_).AnsiOK = 0;
    Cfg.GameAge = 37;
    std::string t = Keys(a_, "+");
    EXPECT_TRUE(Has(t, "Libram Universitatus")) << t;
    EXPECT_TRUE(Has(t, "<5> Alien Derelict #5.")) << t;
    EXPECT_FALSE(Has(t, "Ferrengi Scorpion"));
    EXPECT_TRUE(Has(t, "<7> Ferrengi Craft #1."));
    EXPECT_FALSE(Has(t, "Craft #2"));
    // Entries keep their numbers whatever the game's age, so 6 is a gap in the list at age 37.
    // Picking it must send no ANSI sequence.
    t = Keys(a_, "6\r");
    EXPECT_FALSE(Has(t, "\x1b[")) << t;
    Cfg.GameAge = 91;
    t = Keys(a_, "?");
    EXPECT_TRUE(Has(t, "<6> Ferrengi Scorpion.")) << t;
    EXPECT_TRUE(Has(t, "<9> Ferrengi Craft #3."));
    EXPECT_TRUE(Has(Keys(a_, "Q"), DockPrompt));
}

TEST_F(Emporium, TheBarHalvesTheCredits) {
    Dock({.userid = "alice", .credits = 1001});
    Live(a_).AnsiOK = 0;
    std::string t = Keys(a_, "BN");
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 1001);
    t = Keys(a_, "BY");
    EXPECT_TRUE(Has(t, "half of your credits")) << t;
    // Credits are floating point, so half of an odd sum keeps its fraction: 1,001 / 2 = 500.5.
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 500.5);
}

}  // namespace
