// cargo_test.cpp - holds, stocks and room of ships, ports and planets.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/cargo.h"
#include "engine/tables.h"

namespace {

// Checks the cargo arithmetic for ships, ports and planets: what is aboard or in stock, the limit,
// and the room left between the two. Each test fills a zeroed record in memory, asks about it by
// product type and compares the answers, so no game file or playing channel is needed. The queries
// answer -1 for a type that does not exist, and the adding functions leave the record alone for
// one they do not handle. Ship sets the holds and the four cargoes; any other field stays zero
// until a test sets it.
ShipRecord Ship(uint8_t holds, uint8_t ore, uint8_t org, uint8_t equ, uint8_t col) {
    ShipRecord s{};
    s.Holds = holds;
    s.OreInv = ore;
    s.OrgInv = org;
    s.EquInv = equ;
    s.ColInv = col;
    return s;
}

} // namespace

TEST(FreeHolds, HoldsLessCargo) {
    // 10 + 5 + 3 + 2 = 20 holds are taken, which leaves 30 of 50.
    EXPECT_EQ(FreeHolds(Ship(50, 10, 5, 3, 2)), 30);
    EXPECT_EQ(FreeHolds(Ship(20, 5, 5, 5, 5)), 0);
}

TEST(FreeHolds, CargoAboveHoldsLeavesNoRoomInsteadOfWrapping) {
    // A ship from a file made outside: 200 units in 20 holds.
    ShipRecord s = Ship(20, 200, 0, 0, 0);
    // 20 - 200 is -180; the answer stops at 0, since a negative value put in an unsigned type
    // would look like a huge free space.
    EXPECT_EQ(FreeHolds(s), 0);
    EXPECT_EQ(ShipRoom(ProductOre, s), 0);
    EXPECT_EQ(ShipLimit(ProductEqu, s), 0);
    // Four full bytes of cargo against a full byte of holds.
    EXPECT_EQ(FreeHolds(Ship(255, 255, 255, 255, 255)), 0);
}

TEST(ShipCargo, ReadsEachTypeAndRefusesOthers) {
    ShipRecord s = Ship(60, 1, 2, 3, 4);
    // More than the 60 holds and more than a byte can carry: fighters have a wider field of their
    // own.
    s.Fighters = 1234;
    EXPECT_EQ(ShipCargo(ProductOre, s), 1);
    EXPECT_EQ(ShipCargo(ProductOrg, s), 2);
    EXPECT_EQ(ShipCargo(ProductEqu, s), 3);
    EXPECT_EQ(ShipCargo(ProductColonists, s), 4);
    EXPECT_EQ(ShipCargo(ProductFighters, s), 1234);
    // -1 means no such type, which callers must keep apart from 0, a known type with nothing
    // aboard.
    EXPECT_EQ(ShipCargo(9, s), -1);
    EXPECT_EQ(ShipCargo(-1, s), -1);
    EXPECT_EQ(ShipLimit(9, s), -1);
    EXPECT_EQ(ShipRoom(9, s), -1);
}

TEST(ShipCargo, FightersGoByTheShipType) {
    ShipRecord s = Ship(20, 0, 0, 0, 0);
    s.ShipType = 1;                       // Merchant Cruiser: 2500 fighters at most
    s.Fighters = 400;
    EXPECT_EQ(ShipLimit(ProductFighters, s), ShipType[1].FightMax);
    // Room is the limit less what is aboard: 2500 - 400 = 2100, although the ship has only 20
    // holds.
    EXPECT_EQ(ShipRoom(ProductFighters, s), ShipType[1].FightMax - 400);
    // The 400 fighters take up no holds, so all 20 stay open to colonists.
    EXPECT_EQ(ShipLimit(ProductColonists, s), 20);
}

TEST(AddShipCargo, AddsToTheRightFieldAndIgnoresOtherTypes) {
    ShipRecord s = Ship(60, 0, 0, 0, 0);
    AddShipCargo(ProductOrg, 7, s);
    AddShipCargo(ProductColonists, 3, s);
    AddShipCargo(ProductFighters, 100000, s);
    // A negative amount takes cargo out: 7 - 2 leaves 5.
    AddShipCargo(ProductOrg, -2, s);
    EXPECT_EQ(s.OrgInv, 5);
    EXPECT_EQ(s.ColInv, 3);
    EXPECT_EQ(s.Fighters, 100000);
    ShipRecord before = s;
    AddShipCargo(9, 50, s);
    // Comparing the whole record also catches a stray write to a field the test does not name.
    EXPECT_EQ(0, memcmp(&before, &s, sizeof s));
}

TEST(PortCargo, OnlyTheTradedProductsAreStocked) {
    PortRecord p{};
    p.OreInv = 100;
    p.OrgInv = 200;
    p.EquInv = 300;
    // Room is 65535 less the stock, so 100 ore leaves 65435. Colonists and fighters are known
    // types that a port does not keep and give 0, while 7 is no type at all and gives -1.
    struct Case { int type; int32_t stock, limit, room; } cases[] = {
        {ProductOre, 100, 65535, 65435}, {ProductOrg, 200, 65535, 65335}, {ProductEqu, 300, 65535, 65235},
        {ProductColonists, 0, 0, 0},     {ProductFighters, 0, 0, 0},     {7, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PortStock(c.type, p), c.stock);
        EXPECT_EQ(PortLimit(c.type), c.limit);
        EXPECT_EQ(PortRoom(c.type, p), c.room);
    }
    AddPortStock(ProductOrg, -50, p);
    AddPortStock(ProductColonists, 50, p);
    EXPECT_EQ(p.OrgInv, 150);
    EXPECT_EQ(p.OreInv, 100);
    EXPECT_EQ(p.EquInv, 300);
}

TEST(PortCargo, AStockNeverWrapsPastItsField) {
    PortRecord p{};
    p.EquInv = 32000;
    AddPortStock(ProductEqu, 5000, p);
    // 32000 + 5000 = 37000 does not fit a signed 16-bit field, so the stock stops at 32767 instead
    // of turning negative.
    EXPECT_EQ(p.EquInv, INT16_MAX);
}

TEST(PlanetCargo, StocksColonistsAndFighters) {
    PlanetRecord p{};
    p.Class = 2;                          // class O
    p.OreInv = 10; p.OrgInv = 20; p.EquInv = 30;
    p.OreColonists = 1; p.OrgColonists = 2; p.EquColonists = 3;
    p.Fighters = 500;
    const PlanetClassDef &o = PlanetClass[2];
    // Colonists are kept in three groups, one for each product. Asked for as a stock they give the
    // sum, 1 + 2 + 3 = 6, but with limit and room 0.
    struct Case { int type; int32_t stock, limit, room, colonists, colonistRoom; } cases[] = {
        {ProductOre, 10, o.OreInvenMax, o.OreInvenMax - 10, 1, o.OreColonPop - 1},
        {ProductOrg, 20, o.OrgInvenMax, o.OrgInvenMax - 20, 2, o.OrgColonPop - 2},
        {ProductEqu, 30, o.EquInvenMax, o.EquInvenMax - 30, 3, o.EquColonPop - 3},
        {ProductColonists, 6, 0, 0, 0, 0},
        {ProductFighters, 500, 1000000, 999500, 0, 0},
        {5, -1, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PlanetStock(c.type, p), c.stock);
        EXPECT_EQ(PlanetLimit(c.type, p), c.limit);
        EXPECT_EQ(PlanetRoom(c.type, p), c.room);
        EXPECT_EQ(PlanetColonists(c.type, p), c.colonists);
        EXPECT_EQ(PlanetColonistRoom(c.type, p), c.colonistRoom);
    }
}

TEST(PlanetCargo, AddingTouchesOnlyWhatTheTypeNames) {
    PlanetRecord p{};
    AddPlanetStock(ProductEqu, 40, p);
    AddPlanetStock(ProductFighters, 25, p);
    AddPlanetStock(ProductColonists, 99, p);      // colonists are moved by AddPlanetColonists
    AddPlanetColonists(ProductOrg, 12, p);
    AddPlanetColonists(ProductFighters, 99, p);
    AddPlanetColonists(8, 99, p);
    EXPECT_EQ(p.EquInv, 40);
    EXPECT_EQ(p.Fighters, 25);
    EXPECT_EQ(p.OrgColonists, 12);
    EXPECT_EQ(p.OreColonists + p.EquColonists + p.OreInv + p.OrgInv, 0);
}
