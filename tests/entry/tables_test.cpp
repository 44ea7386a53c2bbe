// tables_test.cpp - the position tables rebuilt from a world's files at start, the slot claims,
// and the start-up values derived from the game's age.
#include <cstring>

#include "engine/config.h"
#include "engine/postables.h"
#include "host/hinput.h"
#include "host/htime.h"
#include "tests/entry/entrytest.h"

namespace {

class TablesTest : public EntryTest {};

TEST_F(TablesTest, RebuiltFromTheFilesWithMissingShipsAndShiplessTraders)
{
    PutTrader(1, "alice", 1, 5);
    EditShip(1, [](ShipRecord &s) { s.Cloaked = 1; });
    PutTrader(2, "dead", 2, 5005);                 // dead: 5005 whatever his ship
    PutTrader(3, "shipless", 0, 7);                // a trader without a ship
    PutTrader(4, "faraway", 500, 8);               // a ship number beyond the ship file
    PutTrader(5, "gone", 6, 9);                    // a ship whose record is missing
    DeleteShipRecord(6);
    EditPlayer(6, [](PlayerRecord &p) {            // a purged trader keeps his name and sector
        stzcpy(p.GameName, "Old Timer", sizeof p.GameName);
        p.Location = 12;
        p.ShipID = 3;
    });
    EditShip(4, [](ShipRecord &s) { s.Location = 33; });   // an unmanned ship in space
    EditPlanet(3, [](PlanetRecord &p) { p.Location = 20; });
    FerrengiRecord f{};
    f.Slot = 5;
    f.Location = 30;
    InsertRecord("QRNZVFER.DAT", &f, sizeof f);
    AlienRecord a{};
    a.Slot = 2;
    a.Location = 40;
    InsertRecord("QRNZVALI.DAT", &a, sizeof a);
    Start();

    EXPECT_EQ(PlayerLocation[1], 5);
    EXPECT_EQ(PlayerLocation[2], SlotClaimed);
    EXPECT_EQ(PlayerLocation[3], SlotClaimed);
    EXPECT_EQ(PlayerLocation[4], SlotClaimed);
    EXPECT_EQ(PlayerLocation[5], SlotClaimed);
    EXPECT_EQ(PlayerLocation[6], 0);
    EXPECT_EQ(PlayerLocation[7], 0);

    EXPECT_EQ(ShipInfo[1].ShipLocation, 5);
    EXPECT_EQ(ShipInfo[1].ShipPilot, 1);
    EXPECT_EQ(ShipInfo[1].Flags & ShipCloaked, ShipCloaked);
    EXPECT_EQ(ShipInfo[4].ShipLocation, 33);
    EXPECT_EQ(ShipInfo[4].ShipPilot, 0);
    EXPECT_EQ(ShipInfo[6].ShipLocation, 0);          // no record: free
    EXPECT_EQ(ShipInfo[3].ShipPilot, 0);             // named only by a purged record

    EXPECT_EQ(PlanetLocation[3], 20);
    EXPECT_EQ(FerrengiLocation[5], 30);
    EXPECT_EQ(FerrengiLocation[4], 0);
    EXPECT_EQ(AlienLocation[2], 40);
    EXPECT_EQ(AlienLocation[0], 0);

    std::string log = ReadFile("QRNZV.LOG");
    EXPECT_TRUE(Has(log, "Player #4 names missing ship #500")) << log;
    EXPECT_TRUE(Has(log, "Player #5 names missing ship #6")) << log;
}

TEST_F(TablesTest, ClaimsTakeFreeSlotsOnlyAndGiveThemBack)
{
    PutTrader(1, "alice", 1, 5);
    PutTrader(2, "shipless", 0, 0);
    EditShip(2, [](ShipRecord &s) { s.Location = 50; });
    Start();

    uint16_t player = ClaimPlayerSlot(0), ship = ClaimShipSlot(0);
    EXPECT_EQ(player, 3);                           // a used slot without a ship is not free
    EXPECT_EQ(ship, 3);
    EXPECT_EQ(PlayerLocation[3], SlotClaimed);
    EXPECT_EQ(ShipInfo[3].ShipLocation, SlotClaimed);
    EXPECT_EQ(ClaimPlayerSlot(0), 4);               // the claim holds the slot

    for (uint16_t n = 5; n <= cfg_.Users; ++n) EXPECT_EQ(ClaimPlayerSlot(0), n);
    EXPECT_EQ(ClaimPlayerSlot(0), NoSlotFree);      // full: nothing changes
    for (uint16_t n = 1; n <= cfg_.Users; ++n) EXPECT_NE(PlayerLocation[n], 0) << n;

    uint16_t planet = ClaimPlanetSlot(0);
    EXPECT_EQ(PlanetLocation[planet], NoSlotFree);
    EXPECT_NE(planet, 1);                           // Terra is in its sector
}

TEST_F(TablesTest, AgeOfTheGamePlacesTheMothershipAndSizesTheFerrengi)
{
    EditConfig([](Config &c) {
        c.Creation = static_cast<int16_t>(datofc(cofdat(dos_pack_date(2025, 6, 2)) - 40));
        c.FerrHomeBase = 77;
    });
    Start({.year = 2025, .month = 6, .day = 2});
    EXPECT_EQ(Cfg.GameAge, 40);
    EXPECT_EQ(FerrengiMother.Sector, 77);
    EXPECT_EQ(FerrengiMother.Fighters, MothershipFighters);
    EXPECT_EQ(FerrengiFightersLarge, 9600);         // 40 x 2400 = 96000 before the shares
    EXPECT_EQ(FerrengiFightersMedium, 4800);
    EXPECT_EQ(FerrengiFightersSmall, 2400);
}

TEST(MothershipRule, FromTheFortiethDayEveryFifthDay)
{
    for (int age : {40, 45, 50, 100}) EXPECT_TRUE(MothershipStartsAtHome(static_cast<uint16_t>(age))) << age;
    for (int age : {0, 1, 35, 38, 39, 44, 41}) EXPECT_FALSE(MothershipStartsAtHome(static_cast<uint16_t>(age))) << age;
}

TEST(FerrengiSizes, CappedByTheirClass)
{
    SetFerrengiSizes(70);                           // base 150000 (168000 capped)
    EXPECT_EQ(FerrengiFightersLarge, 15000);
    EXPECT_EQ(FerrengiFightersMedium, 7500);
    EXPECT_EQ(FerrengiFightersSmall, 3000);         // 3750 capped
    SetFerrengiSizes(0);
    EXPECT_EQ(FerrengiFightersLarge, 0);
}

}  // namespace
