// tables_test.cpp - the position tables rebuilt from a world's files at start, the slot claims,
// and the start-up values derived from the game's age.
#include <cstring>
#include <vector>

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

// What stands in a sector, asked of the index, is what a pass over the table one entry at a time
// finds, after each of a run of moves, frees and claims of the three tables: every start and end
// of the search, for the sectors the run uses and the values that are not sectors.
TEST_F(TablesTest, SectorSearchesFindWhatAPassOverTheTableFinds)
{
    MakeWorld({.users = 60, .ships = 60, .planets = 60});
    PutTrader(1, "alice", 1, 7);
    PutTrader(2, "bob", 2, 7);
    Start();

    enum Kind { Player, Ship, ShipWhole, Planet, ClaimPlayer, ClaimShip, ClaimPlanet, AllPlayers, OddShips };
    constexpr uint16_t Claimed = 0;   // as a number: the slot the last claim took
    struct Step {
        const char *what;
        Kind kind;
        uint16_t n;
        uint16_t value;
    };
    const uint16_t past = static_cast<uint16_t>(MaxSectors + 1);
    const Step steps[] = {
        {"as rebuilt at start", Player, 1, 7},
        {"a trader arrives", Player, 3, 7},
        {"one with a smaller number joins", Player, 1, 9},
        {"the same one moved twice", Player, 1, 7},
        {"moved to where he stands", Player, 3, 7},
        {"a trader leaves space", Player, 2, SlotClaimed},
        {"a slot freed", Player, 3, 0},
        {"a slot claimed", ClaimPlayer, 0, 0},
        {"the claimed slot enters space", Player, Claimed, 7},
        {"the last trader of the table", Player, 60, 7},
        {"a number past the table", Player, 61, 7},
        {"a ship towed", Ship, 4, 7},
        {"a ship entry made whole", ShipWhole, 5, 7},
        {"a ship moved twice", Ship, 5, 8},
        {"back again", Ship, 5, 7},
        {"a ship entry freed whole", ShipWhole, 4, 0},
        {"a ship slot claimed", ClaimShip, 0, 0},
        {"the claimed ship in space", Ship, Claimed, 8},
        {"a ship in the last sector", Ship, 6, MaxSectors},
        {"a value past the sectors", Ship, 7, past},
        {"a planet made", ClaimPlanet, 0, 0},
        {"the new planet placed", Planet, Claimed, 7},
        {"a planet destroyed", Planet, 1, 0},
        {"a planet moved", Planet, 2, 8},
        {"everybody in one sector", AllPlayers, 0, 1},
        {"every other ship there too", OddShips, 0, 1},
        {"one of them leaves", Player, 30, 9},
    };
    uint16_t claimed = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const uint16_t n = step.n == Claimed ? claimed : step.n;
        switch (step.kind) {
        case Player: SetPlayerLocation(n, step.value); break;
        case Ship: SetShipLocation(n, step.value); break;
        case ShipWhole: SetShipInfo(n, ShipInfoEntry{step.value, 0, 0}); break;
        case Planet: SetPlanetLocation(n, step.value); break;
        case ClaimPlayer: claimed = ClaimPlayerSlot(0); break;
        case ClaimShip: claimed = ClaimShipSlot(0); break;
        case ClaimPlanet: claimed = ClaimPlanetSlot(0); break;
        case AllPlayers:
            for (unsigned k = 1; k <= cfg_.Users; ++k) SetPlayerLocation(k, step.value);
            break;
        case OddShips:
            for (unsigned k = 1; k <= cfg_.Ships; k += 2) SetShipLocation(k, step.value);
            break;
        }
        ASSERT_NE(claimed, NoSlotFree);
        if (step.kind == Player && n <= cfg_.Users) {
            ASSERT_EQ(PlayerLocation[n], step.value);
        }

        struct Table {
            const char *name;
            unsigned last;
            uint16_t (*entry)(unsigned n);
            unsigned (*first)(unsigned, unsigned, uint16_t);
            unsigned (*count)(unsigned, unsigned, uint16_t);
        };
        const Table tables[] = {
            {"players", cfg_.Users, [](unsigned k) { return PlayerLocation[k]; }, FirstPlayerAt, CountPlayersAt},
            {"ships", cfg_.Ships, [](unsigned k) { return ShipInfo[k].ShipLocation; }, FirstShipAt, CountShipsAt},
            {"planets", cfg_.Planets, [](unsigned k) { return PlanetLocation[k]; }, FirstPlanetAt, CountPlanetsAt},
        };
        for (const Table &t : tables)
        for (uint16_t sector : {uint16_t{0}, uint16_t{1}, uint16_t{7}, uint16_t{8}, uint16_t{9}, uint16_t{MaxSectors},
                                past, SlotClaimed, NoSlotFree})
        for (unsigned from = 0; from <= t.last + 1; ++from)
        for (unsigned last = from > 0 ? from - 1 : 0; last <= t.last; ++last) {
            unsigned first = last + 1, count = 0;
            for (unsigned k = last + 1; k-- > from;) {
                if (t.entry(k) != sector) continue;
                first = k;
                ++count;
            }
            auto where = [&] {
                return testing::Message() << t.name << " in " << sector << " from " << from << " to " << last;
            };
            ASSERT_EQ(t.first(from, last, sector), first) << where();
            ASSERT_EQ(t.count(from, last, sector), count) << where();
        }
    }
    EXPECT_EQ(CountPlayersAt(1, cfg_.Users, 1), cfg_.Users - 1u);
    EXPECT_EQ(FirstPlayerAt(1, cfg_.Users, 9), 30u);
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

// The searches find what a pass one entry at a time finds: every start and end of tables of
// many lengths, with entries of the sector before, on and after the boundaries of the searches'
// chunks, and values that differ from the sector in one bit.
TEST(TableSearches, FindWhatAPassOneAtATimeFinds)
{
    constexpr uint16_t sector = 0x1234;
    const uint16_t others[] = {0, 0x1235, 0x9234, 5005, 0x0034};
    const std::vector<std::vector<unsigned>> layouts = {
        {}, {1}, {0}, {7}, {8}, {15}, {16}, {17}, {23, 24}, {31, 32, 33}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {40, 41, 47, 48, 63, 64, 65}, {70}, {5, 22, 39, 56}};
    std::vector<ShipInfoEntry> ships(80);
    for (const std::vector<unsigned> &at : layouts)
    for (uint16_t rest : {uint16_t{0}, sector}) {   // a pilot and flags of the sector's number never count
        std::vector<uint16_t> table(80);
        for (size_t n = 0; n < table.size(); ++n) table[n] = others[n % 5];
        for (ShipInfoEntry &e : ships) e = {0, rest, rest};
        for (unsigned n : at) {
            table[n] = sector;
            ships[n].ShipLocation = sector;
        }
        for (unsigned from = 0; from < 72; ++from) {
            for (unsigned last = from; last < 72; last += 1 + last % 3) {
                SCOPED_TRACE(testing::Message() << "entries " << testing::PrintToString(at) << " from " << from
                                                << " to " << last);
                unsigned first = last + 1, count = 0;
                for (unsigned n = last + 1; n-- > from;) {
                    if (table[n] != sector) continue;
                    first = n;
                    ++count;
                }
                // Tables that end at `last`: a search never reads past it.
                std::vector<uint16_t> exact(table.begin(), table.begin() + last + 1);
                std::vector<ShipInfoEntry> exactShips(ships.begin(), ships.begin() + last + 1);
                ASSERT_EQ(FirstAt(exact.data(), from, last, sector), first);
                ASSERT_EQ(CountAt(exact.data(), from, last, sector), count);
                ASSERT_EQ(ScanShipsAt(exactShips.data(), from, last, sector), first);
            }
        }
    }
    // More of one sector than a 16-bit lane holds.
    std::vector<uint16_t> crowded(300001, sector);
    EXPECT_EQ(CountAt(crowded.data(), 1, 300000, sector), 300000u);
    EXPECT_EQ(CountAt(crowded.data(), 3, 2, sector), 0u);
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
