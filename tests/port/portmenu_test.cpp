// portmenu_test.cpp - the port menu: what it offers where, and the claim that turns a second
// trader away from a port in use until the first leaves the menu or hangs up.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "tests/port/porttest.h"

namespace {

using PortMenuTest = PortTest;

// The key is answered with a message and the main prompt, without a menu and without leaving a
// claim behind.
TEST_F(PortMenuTest, ASectorWithoutAPortSaysSo) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = TraderAt("alice", FreeSector());
    std::string t = Keys(ch, "P");
    EXPECT_TRUE(Has(t, "There is no port in this sector!")) << t;
    EXPECT_TRUE(Has(t, MainPromptFor(Live(ch).Location)));
    // PortLock is indexed by channel and holds the number of the port that caller has claimed, or
    // 0 for none.
    EXPECT_EQ(PortLock[ch], 0);
}

// Where the port stands and who asks: which of the optional entries the menu offers.
struct Offer {
    const char *name;
    // Trading and Destroyed get a new port in a free sector; the other three use sectors that the
    // world itself provides.
    enum Where { Trading, Destroyed, SectorOne, StarDock, PortZero } where;
    bool planet;           // a planet in the sector
    int32_t alignment;
    uint16_t turns;
    // 0 for a finished port; above that, the days of construction still to go.
    int16_t building;      // DaysTilComplete
    // What the menu is expected to show: true means the entry must appear, false that it must not.
    bool negotiate, rob, dock;
};

class MenuOffers : public PortTest, public testing::WithParamInterface<Offer> {};

TEST_P(MenuOffers, OnlyTheEntriesWhoseConditionsHoldAreShown) {
    const Offer &c = GetParam();
    // Alignment and turns come from the table row and are put in before the game starts.
    PutTrader(1, {.userid = "alice", .alignment = c.alignment, .turns = c.turns});
    Start();
    uint16_t sector = 0;
    switch (c.where) {
    case Offer::Trading:
    case Offer::Destroyed: {
        sector = FreeSector();
        PortRecord p = NewPort(SparePortId(), sector);
        p.DaysTilComplete = c.building;
        PlacePort(p);
        // The port is placed first and its sector entry then overwritten with a negative number,
        // which is what makes the port count as destroyed.
        if (c.where == Offer::Destroyed) SetSectorPort(sector, -5);
        break;
    }
    case Offer::SectorOne: sector = 1; break;
    case Offer::StarDock: sector = Cfg.StarDockSector; break;
    case Offer::PortZero: sector = Cfg.PortZero[0]; break;
    }
    if (c.planet) PlacePlanet(2, sector, 1);
    int ch = TraderAt("alice", sector);
    std::string t = Keys(ch, "P");
    // These entries and the default answer are expected in every row, even at a destroyed port.
    EXPECT_TRUE(Has(t, "<A> Attack this Port")) << c.name << t;
    EXPECT_TRUE(Has(t, "<T> Trade at this Port")) << c.name;
    EXPECT_TRUE(Has(t, "<Q> Quit, nevermind")) << c.name;
    EXPECT_TRUE(Has(t, "Enter your choice [T]? ")) << c.name;
    // Comparing with the row's flag tests both directions: an entry shown without its condition
    // fails just like one that is missing.
    EXPECT_EQ(Has(t, "<N> Negotiate Planetary Trade Agreement"), c.negotiate) << c.name;
    EXPECT_EQ(Has(t, "<R> Rob this Port"), c.rob) << c.name;
    EXPECT_EQ(Has(t, "<S> Land on the StarDock"), c.dock) << c.name;
    // A refused entry's key shows the menu again; Q ends it.
    if (!c.negotiate) {
        // Hiding the entry is not enough; its key must have no effect either.
        EXPECT_TRUE(Has(Keys(ch, "N"), "<A> Attack this Port")) << c.name;
    }
    t = Keys(ch, "Q");
    EXPECT_TRUE(Has(t, MainPromptFor(sector))) << c.name << t;
    EXPECT_EQ(PortLock[ch], 0);
}

// Rows differ in few conditions, so a failure points at one of them. Alignment -100 brings the Rob
// entry and -99 does not, nor does -100 with no turns left. The port under construction has a
// planet and a thief with turns, so its three remaining days alone remove both Negotiate and Rob.
// A destroyed port loses Negotiate despite its planet, yet still offers Rob to a thief.
INSTANTIATE_TEST_SUITE_P(
    PortMenu, MenuOffers,
    testing::Values(
        Offer{"a plain port", Offer::Trading, false, 0, 100, 0, false, false, false},
        Offer{"a port with a planet", Offer::Trading, true, 0, 100, 0, true, false, false},
        Offer{"a thief", Offer::Trading, false, -100, 100, 0, false, true, false},
        Offer{"a nearly-thief", Offer::Trading, false, -99, 100, 0, false, false, false},
        Offer{"a thief without turns", Offer::Trading, false, -100, 0, 0, false, false, false},
        Offer{"a port under construction", Offer::Trading, true, -100, 100, 3, false, false, false},
        Offer{"a destroyed port", Offer::Destroyed, true, 0, 100, 0, false, false, false},
        Offer{"a thief at a destroyed port", Offer::Destroyed, false, -100, 100, 0, false, true, false},
        Offer{"sector 1 with Terra", Offer::SectorOne, true, -100, 100, 0, false, false, false},
        Offer{"the StarDock", Offer::StarDock, true, 0, 100, 0, false, false, true},
        Offer{"a Federation port", Offer::PortZero, true, -100, 100, 0, false, false, false}),
    [](const testing::TestParamInfo<Offer> &i) { return CaseName(i.param.name); });

// Follows the claim through a whole cycle: alice takes it, bob is refused, she leaves, and the
// same key then works for him.
TEST_F(PortMenuTest, ASecondTraderIsTurnedAwayUntilTheFirstLeavesTheMenu) {
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob"});
    Start();
    uint16_t sector = FreeSector();
    PortRecord p = NewPort(SparePortId(), sector);
    PlacePort(p);
    int a = TraderAt("alice", sector);
    int b = TraderAt("bob", sector);
    EXPECT_TRUE(Has(Keys(a, "P"), "Enter your choice [T]? "));
    // The claim is taken as soon as the menu opens, before any entry is chosen.
    EXPECT_EQ(PortLock[a], p.PortID);
    std::string t = Keys(b, "P");
    EXPECT_TRUE(Has(t, "Someone is using the port here!  Please try again in a moment.")) << t;
    EXPECT_FALSE(Has(t, "Attack this Port"));
    // A refused caller must not be left with a claim of his own.
    EXPECT_EQ(PortLock[b], 0);
    Keys(a, "Q");
    EXPECT_EQ(PortLock[a], 0);
    EXPECT_TRUE(Has(Keys(b, "P"), "Enter your choice [T]? "));
    EXPECT_EQ(PortLock[b], p.PortID);
}

TEST_F(PortMenuTest, TheClaimStaysThroughTheTradeAndGoesWithAHangUp) {
    PutTrader(1, {.userid = "alice", .shipType = 6});
    PutTrader(2, {.userid = "bob"});
    Start();
    uint16_t sector = FreeSector();
    PortRecord p = NewPort(SparePortId(), sector);
    // A positive variation with stock on hand makes the port sell Organics, so the trade stops at
    // a quantity question with the claim still held.
    p.OrgVary = 30;
    p.OrgInv = 500;
    PlacePort(p);
    int a = TraderAt("alice", sector);
    int b = TraderAt("bob", sector);
    // Alice stands at a haggling prompt: the port is still hers.
    EXPECT_TRUE(Has(Keys(a, "PT"), "How many holds of Organics do you want to buy"));
    EXPECT_TRUE(Has(Keys(b, "P"), "Someone is using the port here!"));
    // She never gets to press Q, so the hang-up itself has to release the port; otherwise bob
    // would stay locked out.
    Host().hangup(a);
    EXPECT_EQ(PortLock[a], 0);
    EXPECT_TRUE(Has(Keys(b, "P"), "Enter your choice [T]? "));
}

TEST_F(PortMenuTest, ADestroyedPortIsNeverClaimed) {
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob"});
    Start();
    uint16_t sector = FreeSector();
    // The negative number alone makes the sector's port a destroyed one; no port record is placed.
    SetSectorPort(sector, -7);
    int a = TraderAt("alice", sector);
    int b = TraderAt("bob", sector);
    EXPECT_TRUE(Has(Keys(a, "P"), "Enter your choice [T]? "));
    // With nothing claimed, bob gets the menu while alice still has hers open, unlike at a working
    // port.
    EXPECT_EQ(PortLock[a], 0);
    EXPECT_TRUE(Has(Keys(b, "P"), "Enter your choice [T]? "));
}

}  // namespace
