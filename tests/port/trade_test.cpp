// trade_test.cpp - docking at a port: the turn it costs, ports that do not trade (under
// construction, destroyed, a thief remembered), the ship cut to its type's limits, the docking log
// and its experience, the cargo kept within the holds, and the planetary trade agreement.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/random.h"
#include "host/htime.h"
#include "places/port/trading.h"
#include "tests/port/porttest.h"

namespace {

// Docks at ports in chosen states and checks the turn, the messages and the records. SetUpPort()
// stores the trader, starts the game, places the port and brings alice in, in that order; the
// destroyed-port tests take these steps themselves, since their sector gets a port number without
// a port record. P and T dock the ship, and P and N open the planetary trade of the second
// fixture. A port is written back when the trade ends, so tests that read the stored port finish
// an open trade first.
class Docking : public PortTest {
protected:
    // Alice in a sector with a port that sells Organics.
    void SetUpPort(const TraderSpec &alice, const std::function<void(PortRecord &)> &edit = nullptr) {
        PutTrader(1, alice);
        Start();
        sector_ = FreeSector();
        port_ = NewPort(SparePortId(), sector_);
        port_.OrgVary = 30;
        port_.OrgInv = 500;
        // The edit is made before the port is saved, so the game sees the changed port from the
        // start. port_ is a copy and does not follow what the game does later; GetPort() reads
        // that.
        if (edit) edit(port_);
        PlacePort(port_);
        ch_ = TraderAt("alice", sector_);
    }
    uint16_t sector_ = 0;
    PortRecord port_{};
    int ch_ = -1;
};

TEST_F(Docking, CostsOneTurnAndShowsTheCommerceReport) {
    SetUpPort({.userid = "alice"});
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, "<Port>")) << t;
    EXPECT_TRUE(Has(t, "Docking..."));
    EXPECT_TRUE(Has(t, "One turn deducted, 99 turns left."));
    EXPECT_TRUE(Has(t, "Commerce report for Test Harbour: "));
    EXPECT_TRUE(Has(t, "Old Bucket just left."));
    EXPECT_TRUE(Has(t, " Items     Status  Trading % of max OnBoard"));
    // 500 of the most it can hold, production 1000 x 10, is 5 percent.
    EXPECT_TRUE(Has(t, "Organics   Selling   500        5%      0")) << t;
    // A variation of 0 is listed as Selling too, here with nothing in stock.
    EXPECT_TRUE(Has(t, "Fuel Ore   Selling   0          0%      0"));
    EXPECT_EQ(Live(ch_).TurnsLeft, 99);
    EXPECT_EQ(LiveShip(ch_).Ports, 1);
}

TEST_F(Docking, WithNoTurnsLeftNothingIsSpent) {
    SetUpPort({.userid = "alice", .turns = 0});
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, "You don't have any turns left.")) << t;
    EXPECT_FALSE(Has(t, "Commerce report"));
    // The refusal comes before the docking is counted, so neither Ports nor TurnsLeft moves, and
    // the turns do not go below 0.
    EXPECT_EQ(LiveShip(ch_).Ports, 0);
    EXPECT_EQ(Live(ch_).TurnsLeft, 0);
}

TEST_F(Docking, APortUnderConstructionTakesTheTurnAndTradesNothing) {
    SetUpPort({.userid = "alice"}, [](PortRecord &p) { p.DaysTilComplete = 4; });
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, "The workers thank you for stopping by, but this port is still")) << t;
    EXPECT_TRUE(Has(t, "under construction.  Try back later when it's done!"));
    EXPECT_FALSE(Has(t, "How many holds"));
    EXPECT_EQ(Live(ch_).TurnsLeft, 99);
}

TEST_F(Docking, AShipAboveItsTypesLimitsIsCutDownOnDocking) {
    // A Merchant Cruiser holds 75, carries 2500 fighters and 400 shield points at most.
    SetUpPort({.userid = "alice", .fighters = 3000, .shipType = 1});
    LiveShip(ch_).Holds = 80;
    LiveShip(ch_).Shields = 500;
    Keys(ch_, "PT");
    EXPECT_EQ(LiveShip(ch_).Holds, 75);
    EXPECT_EQ(LiveShip(ch_).Fighters, 2500);
    EXPECT_EQ(LiveShip(ch_).Shields, 400);
}

TEST_F(Docking, ATraderCaughtStealingHereIsRecognisedOnAQuarterOfHisVisits) {
    SetUpPort({.userid = "alice"}, [](PortRecord &p) { p.LastRobbedID = 1; });
    // Draw 0 recognises her and ends the visit, so the second PT starts a new docking; draw 1 lets
    // her trade.
    ScriptRandom({0});
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, "You suddenly remember that you were caught stealing here before")) << t;
    EXPECT_FALSE(Has(t, "How many holds"));
    ScriptRandom({1});
    t = Keys(ch_, "PT");
    EXPECT_FALSE(Has(t, "caught stealing")) << t;
    EXPECT_TRUE(Has(t, "How many holds of Organics do you want to buy"));
}

TEST_F(Docking, AnotherTradersTheftIsNotHeldAgainstHim) {
    SetUpPort({.userid = "alice"}, [](PortRecord &p) { p.LastRobbedID = 2; });
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, "How many holds of Organics do you want to buy")) << t;
}

TEST_F(Docking, APortWithNothingToTradeSaysSoAndIsWrittenBack) {
    // NewPort() leaves the other two products at 0 as well, so with Organics at 0 no product is
    // traded. The visit is still logged in LastPorted.
    SetUpPort({.userid = "alice"}, [](PortRecord &p) { p.OrgVary = 0; });
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, "You don't have anything they want, and they don't have anything you can buy.")) << t;
    EXPECT_TRUE(Has(t, "You have 1,000 credits and 20 empty cargo holds."));
    EXPECT_STREQ(GetPort(port_.PortID).LastPorted, "alice's ship");
}

TEST_F(Docking, AZeroProductionIsReportedAndReplaced) {
    SetUpPort({.userid = "alice"}, [](PortRecord &p) { p.EquProd = 0; });
    std::string t = Keys(ch_, "PT");
    // Products count from 0 as Fuel Ore, Organics, Equipment, so 2 is Equipment.
    EXPECT_TRUE(Has(t, "ZERO PRODUCTION!  Resource: 2!  INFORM SYSOP!")) << t;
    Keys(ch_, "0\r");   // no Organics bought: the trade ends and the port is written back
    EXPECT_EQ(GetPort(port_.PortID).EquProd, 288);
}

// The docking log: how long ago the last ship docked, and the reward for an untouched port.
struct LogCase {
    int daysAgo, minutesAgo;
    // The game's age decides between the two rewards: the same 12 days pay 3 points in a game of
    // 40 days and 1 in a game of 20.
    uint16_t gameAge;
    const char *line;
    int32_t experience;
};

class DockingLog : public Docking, public testing::WithParamInterface<LogCase> {};

TEST_P(DockingLog, TellsTheLastDockingAndPaysForANeglectedPort) {
    const LogCase &c = GetParam();
    SetUpPort({.userid = "alice", .experience = 100});
    Cfg.GameAge = c.gameAge;
    // PlacePort() saved the port as docked at just now, so the stamps are set back in the stored
    // record before she docks.
    PortRecord p = GetPort(port_.PortID);
    p.LastDayPorted = datofc(cofdat(today()) - c.daysAgo);
    // Minutes since midnight: at 10:00 that is 600, and 125 back leave 475, which packs as 7:55.
    // The minutes may not reach back past midnight, as the day is not adjusted here.
    int minutes = (now() >> 11) * 60 + ((now() >> 5) & 63) - c.minutesAgo;
    p.LastTimePorted = dos_pack_time(minutes / 60, minutes % 60, 0);
    EXPECT_EQ(SavePort(&p), 1);
    std::string t = Keys(ch_, "PT");
    EXPECT_TRUE(Has(t, c.line)) << t;
    EXPECT_EQ(Live(ch_).Experience, 100 + c.experience);
    Keys(ch_, "0\r");   // nothing bought: the trade ends and the port is written back
    PortRecord stored = GetPort(port_.PortID);
    EXPECT_STREQ(stored.LastPorted, "alice's ship");
    EXPECT_EQ(stored.LastDayPorted, today());
}

INSTANTIATE_TEST_SUITE_P(
    Docking, DockingLog,
    testing::Values(
        LogCase{0, 125, 40, "Old Bucket docked 2 hours and 5 minutes ago.", 0},
        LogCase{0, 7, 40, "Old Bucket docked 7 minutes ago.", 0},
        LogCase{9, 0, 40, "Old Bucket docked 9 day(s) ago.", 0},
        LogCase{12, 0, 40, "For finding this neglected port you receive 3 experience point(s).", 3},
        LogCase{70, 0, 40, "For finding this neglected port you receive 50 experience point(s).", 50},
        LogCase{12, 0, 20, "For finding this unused port you receive 1 experience point(s).", 1}),
    [](const testing::TestParamInfo<LogCase> &i) {
        // The age belongs in the name: two cases share 12 days and 0 minutes, and the names in a
        // suite have to differ.
        return "Docked" + std::to_string(i.param.daysAgo) + "Days" + std::to_string(i.param.minutesAgo) +
               "MinutesAgoInAGameOf" + std::to_string(i.param.gameAge) + "Days";
    });

TEST_F(Docking, AtADestroyedPortNoLeavesWithTheTurnSpent) {
    PutTrader(1, {.userid = "alice"});
    Start();
    uint16_t sector = FreeSector();
    // A negative port number marks a destroyed port, so no port record is placed. The turn is
    // taken before the question, and declining does not bring it back.
    SetSectorPort(sector, -3);
    int ch = TraderAt("alice", sector);
    std::string t = Keys(ch, "PT");
    EXPECT_TRUE(Has(t, "One turn deducted, 99 turns left.")) << t;
    EXPECT_TRUE(Has(t, "Captain!  Are you sure you want to port here? ")) << t;
    t = Keys(ch, "N");
    EXPECT_TRUE(Has(t, MainPromptFor(sector))) << t;
    EXPECT_EQ(LiveShip(ch).Fighters, 30);
}

TEST_F(Docking, AtADestroyedPortYesIsDeadlyRadiation) {
    // The logs use the trader's name, so she gets one that differs from her userid.
    PutTrader(1, {.userid = "alice", .name = "Alice Vance"});
    Start();
    uint16_t sector = FreeSector();
    SetSectorPort(sector, -3);
    int ch = TraderAt("alice", sector);
    Keys(ch, "PT");
    std::string t = Keys(ch, "Y");
    EXPECT_TRUE(Has(t, "WARNING!  RADIATION LEVELS CRITICAL!")) << t;
    // The ship is lost (a Merchant Cruiser carries an escape pod) and the game is over.
    EXPECT_TRUE(Has(t, "Your Merchant Cruiser has been destroyed!")) << t;
    EXPECT_EQ(StoredShip(1).ShipType, 0);
    EXPECT_EQ(InGame[ch], 0);
    EXPECT_TRUE(Has(ReadFile("QRNZV.LOG"), "Alice Vance blundered into a high radiation area and was destroyed"));
    EXPECT_TRUE(Has(ReadFile("QRNZVUSR.LOG"), "Alice Vance\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by "
                                              "high radiation at "));
}

TEST_F(Docking, CargoAboveTheHoldsLosesEquipmentFirst) {
    SetUpPort({.userid = "alice"});
    ShipRecord &s = LiveShip(ch_);
    s.Holds = 10;
    s.OreInv = 4;
    s.OrgInv = 3;
    s.EquInv = 2;
    s.ColInv = 4;
    // TrimCargoToHolds() takes no channel and works on the current one, so that is set first. 13
    // units in 10 holds are 3 too many: both units of Equipment go, then one of Organics, while
    // ore and colonists stay.
    curusr(ch_);
    TrimCargoToHolds();
    curusr(-1);
    EXPECT_EQ(s.EquInv, 0);
    EXPECT_EQ(s.OrgInv, 2);
    EXPECT_EQ(s.OreInv, 4);
    EXPECT_EQ(s.ColInv, 4);
}

// The planetary trade agreement: a port that buys Fuel Ore, Alice's planet in the sector.
class PlanetaryTrade : public PortTest {
protected:
    void SetUpAgreement(uint16_t owner) {
        PutTrader(1, {.userid = "alice"});
        Start();
        sector_ = FreeSector();
        PortRecord p = NewPort(SparePortId(), sector_);
        p.OreVary = -30;
        p.OreInv = 800;
        PlacePort(p);
        port_ = p.PortID;
        // PlacePlanet() saves the record, so the ore is added to the planet read back afterwards.
        // The owner is a trader's number, and alice is 1.
        PlacePlanet(3, sector_, owner);
        PlanetRecord planet = GetPlanet(3);
        planet.OreInv = 300;
        EXPECT_EQ(SavePlanet(&planet), 1);
        ch_ = TraderAt("alice", sector_);
    }
    uint16_t sector_ = 0, port_ = 0;
    int ch_ = -1;
};

TEST_F(PlanetaryTrade, ThePlanetsGoodsAreSoldToThePort) {
    SetUpAgreement(1);
    std::string t = Keys(ch_, "PN");
    EXPECT_FALSE(Has(t, "One turn deducted")) << t;
    EXPECT_TRUE(Has(t, "Registry# and Planet Name"));
    EXPECT_TRUE(Has(t, "<  3> Test World 3"));
    EXPECT_TRUE(Has(t, "Negotiate agreement with which planet <Q to abort> ? "));
    // The turn is taken without a message: 100 became 99.
    EXPECT_EQ(Live(ch_).TurnsLeft, 99);
    t = Keys(ch_, "3\r");
    EXPECT_TRUE(Has(t, "We are buying up to 800.  You have 300 in planet Test World 3.")) << t;
    EXPECT_TRUE(Has(t, "How many units of Fuel Ore do you want to sell [300]? "));
    t = Keys(ch_, "\r");
    EXPECT_TRUE(Has(t, "We'll buy them for")) << t;
    // The port's own offer is taken.
    t = Keys(ch_, "\r");
    EXPECT_TRUE(Has(t, "You have ")) << t;
    EXPECT_GT(Live(ch_).Credits, 1000);
    EXPECT_EQ(GetPlanet(3).OreInv, 0);
    // The port's stock counts what it will still buy, so the 300 units sold lower 800 to 500.
    EXPECT_EQ(GetPort(port_).OreInv, 500);
    // The planet under trade is forgotten once the deal is done.
    EXPECT_EQ(SCRATCH[ch_].TradePlanet, 0);
}

TEST_F(PlanetaryTrade, ASomebodyElsesPlanetIsRefused) {
    SetUpAgreement(7);
    Keys(ch_, "PN");
    std::string t = Keys(ch_, "3\r");
    EXPECT_TRUE(Has(t, "You don't own that planet!  Were you expecting us to invade it")) << t;
    EXPECT_FALSE(Has(t, "How many units"));
    EXPECT_EQ(GetPlanet(3).OreInv, 300);
}

TEST_F(PlanetaryTrade, ANumberOutsideTheSectorOrTheRegistryAborts) {
    SetUpAgreement(1);
    Keys(ch_, "PN");
    EXPECT_TRUE(Has(Keys(ch_, "4\r"), "That planet is not in this sector."));
    Keys(ch_, "PN");
    EXPECT_TRUE(Has(Keys(ch_, "9999\r"), "Invalid registry number, aborted."));
    Keys(ch_, "PN");
    EXPECT_TRUE(Has(Keys(ch_, "Q\r"), MainPromptFor(sector_)));
    // Each of the three tries costs a turn, though none led to a trade.
    EXPECT_EQ(Live(ch_).TurnsLeft, 97);
}

TEST_F(PlanetaryTrade, GoodsThatVanishedBeforeTheDealAbortIt) {
    SetUpAgreement(1);
    Keys(ch_, "PN");
    Keys(ch_, "3\r");
    // Enter accepts all 300 units and leaves the price question open; the next Enter would close
    // the deal.
    Keys(ch_, "\r");
    // Meanwhile the planet's ore is taken away.
    PlanetRecord planet = GetPlanet(3);
    // The stock has to be looked at again when the deal closes: 10 units no longer cover the 300
    // agreed. The whole deal is dropped, with no sale of the 10 that are left.
    planet.OreInv = 10;
    EXPECT_EQ(SavePlanet(&planet), 1);
    std::string t = Keys(ch_, "\r");
    EXPECT_TRUE(Has(t, "Hey!  Those aren't there any more!  Aborting trade...")) << t;
    EXPECT_EQ(Live(ch_).Credits, 1000);
    EXPECT_EQ(GetPort(port_).OreInv, 800);
    EXPECT_EQ(GetPlanet(3).OreInv, 10);
}

}  // namespace
