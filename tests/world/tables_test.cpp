// tables_test.cpp - the built-in tables: values, images, and checked access with bad indices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/tables.h"

namespace {

// Compares the built-in tables with known values and calls their lookup functions with indices
// inside and outside the valid range. The tables are global and some tests overwrite them, so
// tests that rely on built-in values call ResetBuiltinTables first. Out-of-range lookups are
// expected to give a fallback row, a fallback name, zero or false, depending on the function.
TEST(ShipTypes, RowsHoldTheirValues) {
    ResetBuiltinTables();
    ASSERT_EQ(ShipTypeCount, 20);
    const ShipTypeDef &pod = ShipType[0];
    EXPECT_STREQ(pod.ShipClass, "\x1b[1;5;34m*** Escape Pod ***\x1b[0;32m");
    EXPECT_EQ(pod.HullValue, 5000);
    EXPECT_EQ(pod.TurnsPerWarp, 6);
    EXPECT_EQ(pod.MaxAttack, 10);
    const ShipTypeDef &merchant = ShipType[1];
    EXPECT_EQ(merchant.HoldMax, 75);
    EXPECT_EQ(merchant.FightMax, 2500);
    EXPECT_EQ(merchant.BHoldValue + merchant.DriveValue + merchant.CompuValue + merchant.HullValue, 41300);
    const ShipTypeDef &interdictor = ShipType[16];
    EXPECT_EQ(interdictor.Interdictor, 1);
    EXPECT_EQ(interdictor.NoLand, 1);
    EXPECT_EQ(interdictor.FightMax, 100000);
    EXPECT_EQ(ShipType[3].CombatScanner, 1);
    EXPECT_EQ(ShipType[3].PhotonMax, 10);
    EXPECT_EQ(ShipType[19].PhotonMax, 1);
    EXPECT_EQ(ShipType[19].Buyable, 0);
    EXPECT_NE(std::string(ShipType[StarMasterType].ShipClass).find("StarMaster"), std::string::npos);
    for (const auto &row : ShipType) {
        EXPECT_EQ(row.Reserved99, 0);
        EXPECT_EQ(row.Reserved138, 0);
        for (uint8_t b : row.Reserved124) EXPECT_EQ(b, 0);
    }
}

// Row 0, the escape pod, is a valid ship type but not in the catalogue, and the last rows are left
// out too: of 20 rows, 1 and 16 are in while 17 and 19 are out.
TEST(ShipTypes, CatalogueEndsAtTheInterdictorCruiser) {
    ResetBuiltinTables();
    EXPECT_FALSE(IsCatalogueShipType(0));
    EXPECT_TRUE(IsCatalogueShipType(1));
    EXPECT_TRUE(IsCatalogueShipType(16));
    EXPECT_FALSE(IsCatalogueShipType(17));
    EXPECT_FALSE(IsCatalogueShipType(19));
    EXPECT_FALSE(IsCatalogueShipType(-1));
}

TEST(PlanetClasses, RowsHoldTheirValues) {
    ResetBuiltinTables();
    // One letter per row in row order, so row 5 is class H and row 6 is class U in the checks
    // below.
    const char letters[] = "MKOLCHU";
    for (int i = 0; i < PlanetClassRows; ++i) EXPECT_EQ(PlanetClass[i].Category, letters[i]);
    EXPECT_EQ(ColonProdOf(PlanetClass[5], 1), ColonProdNone);   // class H makes no Organics
    EXPECT_EQ(ColonPopOf(PlanetClass[5], 1), 0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ColonProdOf(PlanetClass[6], p), ColonProdNone);
    EXPECT_EQ(PlanetClass[6].FighterProd, 60000);               // needs 16 bits unsigned
    EXPECT_EQ(InvenMaxOf(PlanetClass[2], 1), 1000000);
    EXPECT_EQ(PlanetClass[0].Habitability, 100);
    EXPECT_EQ(ColonProdOf(PlanetClass[0], 3), 0);
}

TEST(PlanetClasses, CitadelLinksAreKeptZero) {
    // Spoiling the bytes first shows that LinkPlanetClasses writes the zeros itself; a row that
    // was already zero would prove nothing.
    std::memset(PlanetClass[3].CitadelLink, 0xAB, 4);
    LinkPlanetClasses();
    for (const auto &row : PlanetClass)
        for (uint8_t b : row.CitadelLink) EXPECT_EQ(b, 0);
}

TEST(Citadels, LevelsComeFromTheClassRow) {
    ResetBuiltinTables();
    // Rows run from 0 to 6 and levels from 1 to 6; the three refused calls below step just outside
    // those ranges.
    CitadelLevelNeed need;
    ASSERT_TRUE(CitadelNeedFor(0, 1, &need));
    EXPECT_EQ(need.Ore, 300); EXPECT_EQ(need.Org, 200); EXPECT_EQ(need.Equ, 250);
    EXPECT_EQ(need.Days, 4); EXPECT_EQ(need.Colonist, 1000);
    ASSERT_TRUE(CitadelNeedFor(5, 5, &need));
    EXPECT_EQ(need.Ore, 3000); EXPECT_EQ(need.Colonist, 10000);
    ASSERT_TRUE(CitadelNeedFor(6, 6, &need));
    EXPECT_EQ(need.Equ, 1200); EXPECT_EQ(need.Days, 8);
    EXPECT_EQ(CitadelRequirement[6].Lvl6Colonist, 6000);
    EXPECT_FALSE(CitadelNeedFor(7, 1, &need));
    // A refused call must leave Ore at 0, even though the same struct was last filled for row 6,
    // level 6.
    EXPECT_EQ(need.Ore, 0);
    EXPECT_FALSE(CitadelNeedFor(0, 0, &need));
    EXPECT_FALSE(CitadelNeedFor(0, 7, &need));
}

TEST(Stardock, PricesInOrder) {
    ResetBuiltinTables();
    // Reads the prices by position from the first one, so the order of the fields is tested along
    // with their values.
    const int32_t *p = &StardockCosts.GenesisTorp;
    const int32_t expect[16] = {20000, 1000, 10000, 100, 50000, 10000, 30000, 15000,
                                1000, 3000, 40000, 25000, 5000, 25000, 3000, 30000};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], expect[i]) << i;
    EXPECT_EQ(StardockCosts.TWarpUpgrade, 30000);
}

TEST(Names, TablesAndFallbacks) {
    ResetBuiltinTables();
    EXPECT_STREQ(RegionName(0), "\x1b[0;34muncharted space");
    EXPECT_STREQ(RegionName(1), "\x1b[1;32mThe Federation");
    EXPECT_STREQ(RegionName(60), "\x1b[1;32mVesta");
    // Region 60 is the last with its own name; 61 and negative numbers fall back to row 0.
    EXPECT_STREQ(RegionName(61), RegionNames[0]);
    EXPECT_STREQ(RegionName(-3), RegionNames[0]);
    EXPECT_STREQ(ShipMakerName(0), "Markham Space Tech");
    EXPECT_STREQ(ShipMakerName(DorvelMaker), "Dorvel Ind");
    EXPECT_STREQ(ShipMakerName(FerrengiMaker), "Ferrengi");
    EXPECT_STREQ(ShipMakerName(28), "Unknown");
    // Classes 0 and 9 share one name, while 10 is past the end of the table.
    EXPECT_STREQ(PortClassName(0), PortClassName(9));
    EXPECT_STREQ(PortClassName(8), "\x1b[0;32mBBB");
    EXPECT_STREQ(PortClassName(10), "Unknown");
    EXPECT_STREQ(ProductName(3), "Fighters");
    EXPECT_STREQ(ProductName(4), "Unknown");
    EXPECT_EQ(ProductBasePrice(2), 90);
    EXPECT_EQ(ProductBasePrice(3), 0);
    EXPECT_STREQ(FighterModeName(1), "Toll");
    EXPECT_STREQ(FighterModeName(3), "Unknown");
    EXPECT_STREQ(WeekdayName(0), "Tue");
    EXPECT_STREQ(WeekdayName(6), "Mon");
    // Weekdays wrap, so day 7 is day 0 again, a Tuesday. Months count from 1 and do not wrap: 0
    // gives the fallback text.
    EXPECT_STREQ(WeekdayName(7), "Tue");
    EXPECT_STREQ(MonthName(12), "Dec");
    EXPECT_STREQ(MonthName(0), "???");
}

TEST(Names, BadIndicesGiveTheFallbackRows) {
    ResetBuiltinTables();
    // Comparing addresses shows which row was returned; comparing contents could not tell two
    // equal rows apart.
    EXPECT_EQ(&ShipTypeAt(20), &ShipType[0]);
    EXPECT_EQ(&ShipTypeAt(255), &ShipType[0]);
    EXPECT_EQ(&ShipTypeAt(19), &ShipType[19]);
    EXPECT_EQ(&PlanetClassAt(7), &PlanetClass[0]);
    EXPECT_EQ(&PlanetClassAt(6), &PlanetClass[6]);
    ShipTypeCount = 18;   // a shorter table bounds the checks too
    EXPECT_FALSE(ShipTypeInTable(18));
    EXPECT_EQ(&ShipTypeAt(18), &ShipType[0]);
    // The end of the catalogue moves with the count: the last type in it is 16 with 20 rows and 14
    // with 18.
    EXPECT_FALSE(IsCatalogueShipType(15));
    EXPECT_TRUE(IsCatalogueShipType(14));
    // The count is shared by all tests in the program, so it must not stay at 18 for those that
    // run later.
    ResetBuiltinTables();
}

TEST(Tables, ResetPutsBackTheBuiltinValues) {
    // One field in each of four tables gets a value unlike its built-in one, so a reset that
    // missed any of these tables would fail below.
    ShipType[4].FightMax = 1;
    PlanetClass[1].HazardLevel = 99;
    CitadelRequirement[2].Lvl3Days = 1;
    StardockCosts.Photon = 7;
    ResetBuiltinTables();
    EXPECT_EQ(ShipType[4].FightMax, 10000);
    EXPECT_EQ(PlanetClass[1].HazardLevel, 2);
    EXPECT_EQ(CitadelRequirement[2].Lvl3Days, 8);
    EXPECT_EQ(StardockCosts.Photon, 40000);
}

}  // namespace
