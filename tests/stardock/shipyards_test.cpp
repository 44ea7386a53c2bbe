// shipyards_test.cpp - buying a ship with and without a trade-in, the trade-in valuation, the
// registrar, selling an orbiting ship with its password (and the limit on wrong ones), and the
// Federation shop behind P.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "tests/stardock/docktest.h"

namespace {

// Walks a landed trader through the shipyards by keys and checks the outcome in the places a ship
// is kept: the live record, the stored one and the ShipInfo entry with its location and pilot.
// Yards docks her and enters with S; OrbitingShip then adds a second ship without going through a
// purchase. The trade-in cases reuse this fixture with a table of wear values. Expected credits
// follow from one valuation, 38,720 for a type 1 ship with 20 holds and no fighters, before the 90
// percent rate and any wear.
class Shipyards : public DockTest {
protected:
    void Yards(const TraderSpec &alice, bool withBob = false) {
        Dock(alice, withBob);
        Keys(a_, "S");
    }
    // An unmanned ship of Alice's orbiting the StarDock: ship n, with a password when given.
    void OrbitingShip(uint16_t n, const char *pw = "") {
        ShipRecord s = GetShip(n);
        s.ShipID = n;
        std::snprintf(s.ShipName, sizeof s.ShipName, "Old Tub");
        std::snprintf(s.PW, sizeof s.PW, "%s", pw);
        s.ShipType = 1;
        s.Holds = 20;
        // No fighters, dockings or kills, so this ship is worth a plain 0.9 * 38,720 = 34,848.
        s.Fighters = 0;
        s.Ports = 0;
        s.Kills = 0;
        s.OwnerID = 1;
        s.Location = Cfg.StarDockSector;
        ASSERT_EQ(SaveShip(&s, 1), 1);
        // Location and pilot are also held in ShipInfo, apart from the saved record, so both must
        // be set for the dock to find the ship there; pilot 0 means unmanned.
        SetShipLocation(n, Cfg.StarDockSector);
        SetShipPilot(n, 0);
    }
};

// Ship type 1 with 20 holds and 30 fighters, docked once: 90 percent of hull, holds, drive,
// computer and fighters.
constexpr int32_t AliceTradeIn = static_cast<int32_t>(0.9 * (10000 + 7420 + 1000 + 20300 + 30 * 180));

TEST_F(Shipyards, ATradeInBuysTheNewShipUnderTheSameNumber) {
    Yards({.userid = "alice", .credits = 1000});
    std::string t = Keys(a_, "BY");
    EXPECT_TRUE(Has(t, "\"Fairly clean ship you have there.\"")) << t;
    EXPECT_TRUE(Has(t, "Fighters        :    4,860")) << t;
    EXPECT_TRUE(Has(t, "Trade-in  Value :   39,708")) << t;
    // The old ship counts towards the price, but 1,000 + 39,708 = 40,708 is still short of
    // 100,800. The question stays open, so the next keys choose type 2 without starting over.
    t = Keys(a_, "Y3\r");
    EXPECT_TRUE(Has(t, "The cost for one of those is 100,800")) << t;
    EXPECT_TRUE(Has(t, "You can not afford it!")) << t;
    t = Keys(a_, "2\rY");
    EXPECT_TRUE(Has(t, "Ship Class : Scout Marauder")) << t;
    EXPECT_TRUE(Has(t, "What do you want to name this ship?")) << t;
    t = Keys(a_, "Swift Arrow\rN");
    EXPECT_TRUE(Has(t, YardPrompt)) << t;
    const ShipRecord &ship = LiveShip(a_);
    EXPECT_EQ(ship.ShipID, 1);
    EXPECT_EQ(ship.ShipType, 2);
    EXPECT_EQ(ship.Holds, ShipType[2].HoldStart);
    // The 30 old fighters went with the trade-in, where they were paid for at 30 * 180 * 0.9 =
    // 4,860.
    EXPECT_EQ(ship.Fighters, 0);
    EXPECT_STREQ(ship.ShipName, "Swift Arrow");
    EXPECT_EQ(ship.OwnerID, 1);
    EXPECT_EQ(ShipInfo[1].ShipPilot, 1);
    // 1,000 - 15,950 + 39,708 = 24,758; without the trade-in she could not have paid.
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 1000.0 - 15950 + AliceTradeIn);
    // On file at once.
    EXPECT_EQ(StoredShip(1).ShipType, 2);
    EXPECT_DOUBLE_EQ(StoredPlayer(1).Credits, Live(a_).Credits);
}

TEST_F(Shipyards, WithoutATradeInTheNewShipWaitsUnmannedInOrbit) {
    Yards({.userid = "alice", .credits = 50000}, true);
    // B to buy, N to the trade-in, Y to go on, then type 1 and Y to buy it.
    std::string t = Keys(a_, "BNY1\rY");
    EXPECT_TRUE(Has(t, "Oh!  Big spender, eh?")) << t;
    t = Keys(a_, "Spare\rY");
    EXPECT_TRUE(Has(t, "Enter password (up to 10 chars)")) << t;
    t = Keys(a_, "secret\r");
    EXPECT_TRUE(Has(t, "will repossess any unmanned ships left there overnight")) << t;
    EXPECT_TRUE(Has(Host().text(b_), "An unmanned Merchant Cruiser is launched into orbit around the dock."))
        << Host().text(b_);
    Keys(a_, "\r");
    EXPECT_EQ(LiveShip(a_).ShipID, 1);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 50000.0 - 41300);
    uint16_t n = 0;
    // The new ship's number is not known beforehand, so it is looked for as a ship of hers at the
    // dock other than ship 1, which she still flies.
    for (uint16_t s = 1; s <= Cfg.Ships; ++s)
        if (s != 1 && ShipInfo[s].ShipLocation == Cfg.StarDockSector && GetShip(s).OwnerID == 1) n = s;
    ASSERT_NE(n, 0);
    ShipRecord fresh = StoredShip(n);
    EXPECT_STREQ(fresh.ShipName, "Spare");
    // The password was typed in lower case and is stored in capitals.
    EXPECT_STREQ(fresh.PW, "SECRET");
    EXPECT_EQ(fresh.Holds, ShipType[1].HoldStart);
    EXPECT_EQ(ShipInfo[n].ShipPilot, 0);
    // Once the sale is done, her channel must hold no claim on a ship number.
    EXPECT_EQ(ShipClaim[a_], 0);
}

TEST_F(Shipyards, TheImperialStarShipNeedsACommissionAndIsRefusedAtOnce) {
    Yards({.userid = "alice", .credits = 9000000});
    Live(a_).Alignment = 999;
    // Noted before the attempt, to show that the refusal costs nothing.
    const double credits = Live(a_).Credits;
    std::string t = Keys(a_, "BNY\r");
    // The list dims it even though she can afford it.
    EXPECT_TRUE(Has(Host().raw(a_), "\x1b[1;30m   329,000  \x1b[1;37;44mImperial StarShip")) << Host().raw(a_);
    // The refusal comes after the choice of ship and before the naming question, so no purchase is
    // under way when she is turned down.
    t = Keys(a_, "9\rY");
    EXPECT_TRUE(Has(t, "Hey!  Only those with Federal Commissions can buy a StarShip!")) << t;
    EXPECT_FALSE(Has(t, "name this ship"));
    EXPECT_EQ(LiveShip(a_).ShipType, 1);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, credits);
}

// One case of the valuation. The name also becomes the test's name through CaseName, and the total
// keeps its leading blanks because it is matched together with the label in front of it.
struct Wear {
    const char *name;
    int32_t ports;
    uint16_t kills;
    const char *remark;
    const char *total;   // hull 10000, 20 holds 7420, drive 1000, computer 20300: 38,720 before wear
};

class TradeInWear : public Shipyards, public testing::WithParamInterface<Wear> {};

TEST_P(TradeInWear, WearLowersTheOfferToNoLessThanATenth) {
    const Wear &c = GetParam();
    Yards({.userid = "alice", .fighters = 0});
    // Wear is set after the landing, so that docking cannot add to the count under test.
    LiveShip(a_).Ports = c.ports;
    LiveShip(a_).Kills = c.kills;
    std::string t = Keys(a_, "BY");
    EXPECT_TRUE(Has(t, c.remark)) << t;
    EXPECT_TRUE(Has(t, std::string("Trade-in  Value :") + c.total)) << t;
    // Without fighters the offer leaves their line out altogether, instead of showing a zero.
    EXPECT_FALSE(Has(t, "Fighters        :"));
    Keys(a_, "N");
}

// Each docking beyond 30 takes a thousandth off the 0.9 rate and each kill takes five. 180
// dockings give 0.9 - 0.150 = 0.75, or 29,040; 100 kills give 0.9 - 0.500 = 0.4, or 15,488. 5,000
// dockings would push the rate below zero, so the floor of 0.1 applies.
INSTANTIATE_TEST_SUITE_P(
    Shipyards, TradeInWear,
    testing::Values(Wear{"new", 0, 0, "Fairly clean ship you have there.", "   34,848"},
                    Wear{"thirty dockings are free", 30, 0, "Fairly clean ship you have there.", "   34,848"},
                    Wear{"a hundred and fifty dockings", 180, 0, "Your ship needs a little work.", "   29,040"},
                    Wear{"kills count five times", 30, 100, "Your ship won't get a real good trade in", "   15,488"},
                    // A tenth in floating point is a shade under one: 3,871.99 truncated.
                    Wear{"worn out", 5000, 0, "Why not sell your ship to the Ferrengi", "    3,871"}),
    [](const testing::TestParamInfo<Wear> &i) { return CaseName(i.param.name); });

TEST_F(Shipyards, TheRegistrarRenamesForFiveThousand) {
    Yards({.userid = "alice", .credits = 6000});
    std::string t = Keys(a_, "RY");
    EXPECT_TRUE(Has(t, "What do you want to name your ship?")) << t;
    // The name is judged after she confirms it. A refused name costs nothing and is asked for
    // again, so the next keys go straight to another name.
    t = Keys(a_, "Sysop's Pride\rY");
    EXPECT_TRUE(Has(t, "Sorry, that is not a valid ship name.")) << t;
    t = Keys(a_, "Dawn Treader\rY");
    EXPECT_TRUE(Has(t, YardPrompt)) << t;
    EXPECT_STREQ(LiveShip(a_).ShipName, "Dawn Treader");
    EXPECT_STREQ(StoredShip(1).ShipName, "Dawn Treader");
    // One fee for the one accepted name: 6,000 - 5,000 = 1,000, which is then too little for a
    // second renaming.
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 1000);
    // Without the fee nothing happens.
    t = Keys(a_, "RY");
    EXPECT_TRUE(Has(t, "\"You don't have the credits!\"")) << t;
}

TEST_F(Shipyards, SellingAnOrbitingShipPaysItsValueAndFreesItsNumber) {
    Yards({.userid = "alice", .credits = 100}, true);
    OrbitingShip(5, "KEY");
    std::string t = Keys(a_, "S");
    EXPECT_TRUE(Has(t, "Old Tub")) << t;
    t = Keys(a_, "5\r");
    EXPECT_TRUE(Has(t, "Enter the password for Old Tub")) << t;
    // Lower case matches the stored KEY.
    t = Keys(a_, "key\r");
    EXPECT_TRUE(Has(t, "Trade-in  Value :   34,848")) << t;
    t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "34,848 credits richer!")) << t;
    EXPECT_TRUE(Has(Host().text(b_), "The ship Old Tub has just been towed onto the StarDock.")) << Host().text(b_);
    EXPECT_DOUBLE_EQ(Live(a_).Credits, 100 + 34848);
    // Location 0 takes the ship off the map. Its record stays on file under its own number, with
    // owner and name emptied.
    EXPECT_EQ(ShipInfo[5].ShipLocation, 0);
    ShipRecord gone = StoredShip(5);
    EXPECT_EQ(gone.ShipID, 5);
    EXPECT_EQ(gone.OwnerID, 0);
    EXPECT_EQ(gone.ShipName[0], '\0');
    EXPECT_DOUBLE_EQ(StoredPlayer(1).Credits, 100 + 34848);
    // Nothing is left to sell.
    EXPECT_TRUE(Has(Keys(a_, "S"), "You do not own any other ships orbiting the Stardock!"));
}

TEST_F(Shipyards, OnlyTheTradersOwnUnmannedShipsAtTheDockAreForSale) {
    Yards({.userid = "alice"});
    OrbitingShip(5);
    OrbitingShip(6);
    // Only the owner in the record changes; ShipInfo still shows ship 6 unmanned at the dock, so
    // ownership alone must keep it off the market.
    ShipRecord other = GetShip(6);
    other.OwnerID = 2;
    SaveShip(&other, 1);
    std::string t = Keys(a_, "S");
    EXPECT_TRUE(Has(t, "Old Tub")) << t;
    EXPECT_TRUE(Has(Keys(a_, "6\r"), "That is not an available ship.")) << Host().text(a_);
    // Ship 1 is hers too, but she is its pilot.
    EXPECT_TRUE(Has(Keys(a_, "1\r"), "That is not an available ship."));
    EXPECT_TRUE(Has(Keys(a_, "999\r"), "999 is an invalid ship number!"));
    Keys(a_, "Q");
    EXPECT_EQ(ShipInfo[6].ShipLocation, Cfg.StarDockSector);
}

TEST_F(Shipyards, ThreeWrongShipPasswordsLockTheTraderOut) {
    Yards({.userid = "alice"});
    OrbitingShip(5, "KEY");
    for (int i = 0; i < 3; ++i) {
        // A wrong password ends the attempt, so each round has to choose S and ship 5 again.
        std::string t = Keys(a_, "S5\rwrong\r");
        EXPECT_TRUE(Has(t, "SECURITY BREACH!  Invalid password!")) << i << t;
    }
    // Even the right one is no longer asked for.
    std::string t = Keys(a_, "S5\r");
    EXPECT_TRUE(Has(t, "SECURITY LOCKOUT!")) << t;
    EXPECT_FALSE(Has(t, "Enter the password"));
    EXPECT_EQ(ShipInfo[5].ShipLocation, Cfg.StarDockSector);
}

TEST_F(Shipyards, TheFederationShopSellsHoldsFightersAndShields) {
    Yards({.userid = "alice", .credits = 10000000});
    std::string t = Keys(a_, "P");
    EXPECT_TRUE(Has(t, "Which item do you wish to buy? (A,B,C,Q,?)")) << t;
    // 300 holds are cut to 250 first, then held against the type's 75.
    t = Keys(a_, "A300\r");
    EXPECT_TRUE(Has(t, "You are limited to 75 holds.")) << t;
    // Holds ask for a Y after the price, unlike the fighters and shields below, which are bought
    // on the count alone. 20 + 5 = 25.
    t = Keys(a_, "A5\rY");
    EXPECT_TRUE(Has(t, "more holds is")) << t;
    EXPECT_EQ(LiveShip(a_).Holds, 25);
    // A count above the most offered is cut down to it.
    t = Keys(a_, "B99999\r");
    EXPECT_EQ(LiveShip(a_).Fighters, ShipType[1].FightMax);
    t = Keys(a_, "B");
    EXPECT_TRUE(Has(t, "(Max 0)")) << t;
    // With the ship full, a count of 5 is cut down to 0 and nothing is added.
    Keys(a_, "5\r");
    EXPECT_EQ(LiveShip(a_).Fighters, ShipType[1].FightMax);
    t = Keys(a_, "C10\r");
    EXPECT_EQ(LiveShip(a_).Shields, 10);
    EXPECT_LT(Live(a_).Credits, 10000000);
    EXPECT_TRUE(Has(Keys(a_, "Q"), YardPrompt));
}

TEST_F(Shipyards, TheMenuHelpAndOtherKeys) {
    Yards({.userid = "alice"});
    EXPECT_TRUE(Has(Keys(a_, "?"), "The ship registrar: rename your ship (5,000 credits)"));
    // The manual is shown for this menu alone: the text must stop before the tavern's section.
    std::string t = Keys(a_, "!");
    EXPECT_TRUE(Has(t, "SHIPYARDS MENU")) << t;
    EXPECT_FALSE(Has(t, "TAVERN MENU"));
    EXPECT_TRUE(Has(Keys(a_, "Z"), "You can't seem to find anyone to talk to."));
    t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, "You leave the shipyards.")) << t;
    EXPECT_TRUE(Has(t, DockPrompt));
}

}  // namespace
