// tables.cpp - the built-in game tables and name tables, and their range-checked access.
#include "engine/tables.h"

#include <cstring>

namespace {

// Holds the game's built-in ship, planet, citadel and StarDock data and guards every lookup by
// index. Each replaceable table is expanded twice from one row macro: a constant copy and a
// writable one that the game reads. The InTable tests decide whether an index is usable, and the
// accessors build on them to return either the entry or a harmless fallback. ResetBuiltinTables
// copies the constants back over the writable tables and restores the row counts. Planet classes
// and citadel rows share one index, so their order must agree.
constexpr ShipTypeDef Ship(const char *name, int32_t bhold, int32_t drive, int32_t compu, int32_t hull,
                           uint8_t holdMax, uint8_t holdStart, uint8_t turnsPerWarp, int32_t fightMax,
                           int32_t shieldMax, uint8_t odds, uint16_t mineMax, uint16_t beaconMax,
                           uint8_t genesisMax, int16_t lrScan, int16_t hyperDrive, int16_t planetScan,
                           int16_t interdictor, uint8_t photonMax, int32_t maxAttack, uint16_t transportRange,
                           int16_t noLand, int16_t combatScanner, int16_t buyable) {
    // Value-initialised, so the reserved bytes and the unused tail of the name are zero. The row
    // is a raw file image, and those bytes are part of it.
    ShipTypeDef r{};
    // Stops after 79 characters, which leaves byte 79 as the terminating zero; a longer name is
    // cut. The colour codes count towards the 79.
    for (int i = 0; name[i] && i < 79; ++i) r.ShipClass[i] = name[i];
    // A new ship costs the sum of these four: the Merchant Cruiser comes to 10000 + 1000 + 20300 +
    // 10000 = 41300.
    r.BHoldValue = bhold; r.DriveValue = drive; r.CompuValue = compu; r.HullValue = hull;
    // These three are single bytes, so 255 is the ceiling. The Colonial Transport's 250 holds are
    // already close to it.
    r.HoldMax = holdMax; r.HoldStart = holdStart; r.TurnsPerWarp = turnsPerWarp;
    r.FightMax = fightMax; r.ShieldMax = shieldMax; r.CombatOdds = odds;
    r.MineMax = mineMax; r.BeaconMax = beaconMax; r.GenesisMax = genesisMax;
    r.LRScan = lrScan; r.HyperDrive = hyperDrive; r.PlanetScan = planetScan; r.Interdictor = interdictor;
    r.PhotonMax = photonMax; r.MaxAttack = maxAttack; r.TransportRange = transportRange;
    // Buyable is 0 only in the last three rows, 17 to 19. It is separate from IsCatalogueShipType,
    // which goes by row number and does not look at this field.
    r.NoLand = noLand; r.CombatScanner = combatScanner; r.Buyable = buyable;
    return r;
}

// Name, BHold, Drive, Compu, Hull, HoldMax, HoldStart, TurnsPerWarp, FightMax, ShieldMax, CombatOdds,
// MineMax, BeaconMax, GenesisMax, LRScan, HyperDrive, PlanetScan, Interdictor, PhotonMax, MaxAttack,
// TransportRange, NoLand, CombatScanner, Buyable.
#define ZV_SHIP_ROWS \
    Ship("\x1b[1;5;34m*** Escape Pod ***\x1b[0;32m", 500, 4246, 4700, 5000, 5, 1, 6, 50, 50, 8,        \
         0, 0, 0, 1, 0, 0, 0, 0, 10, 0, 0, 0, 1),                                                   \
    Ship("\x1b[0;32mMerchant Cruiser\x1b[0;32m", 10000, 1000, 20300, 10000, 75, 20, 3, 2500, 400, 10,  \
         50, 50, 5, 1, 0, 1, 0, 0, 750, 5, 0, 0, 1),                                                \
    Ship("\x1b[0;35mScout Marauder\x1b[0;32m", 5000, 3000, 5200, 2750, 25, 10, 2, 250, 100, 20,        \
         0, 10, 0, 1, 0, 1, 0, 0, 250, 0, 0, 0, 1),                                                 \
    Ship("\x1b[0;33mMissile Frigate\x1b[0;32m", 6000, 1000, 82800, 11000, 60, 12, 3, 5000, 400, 13,    \
         5, 5, 0, 0, 0, 0, 0, 10, 2000, 2, 0, 1, 1),                                                \
    Ship("\x1b[1;33mBattleShip\x1b[0;32m", 8000, 1000, 61500, 18000, 80, 16, 4, 10000, 750, 16,        \
         25, 50, 1, 1, 0, 1, 0, 0, 3000, 8, 0, 1, 1),                                               \
    Ship("\x1b[0;31mCorporate FlagShip\x1b[0;32m", 10000, 5000, 120000, 28500, 85, 20, 3, 20000, 1500, \
         12, 100, 100, 10, 1, 1, 1, 0, 0, 6000, 10, 0, 1, 1),                                       \
    Ship("\x1b[0;36mColonial Transport\x1b[0;32m", 27000, 1000, 10400, 25200, 250, 50, 6, 200, 500, 6, \
         0, 10, 5, 0, 0, 1, 0, 0, 100, 7, 0, 0, 1),                                                 \
    Ship("\x1b[1;34mCargoTran\x1b[0;32m", 27000, 1000, 11050, 12900, 125, 50, 4, 400, 1000, 8,         \
         1, 20, 2, 1, 0, 1, 0, 0, 125, 5, 0, 0, 1),                                                 \
    Ship("\x1b[1;32mMerchant Freighter\x1b[0;32m", 15000, 2000, 9600, 6800, 65, 30, 2, 300, 500, 8,    \
         2, 20, 2, 1, 0, 1, 0, 0, 100, 5, 0, 0, 1),                                                 \
    Ship("\x1b[1;37;44mImperial StarShip\x1b[0;32m", 23000, 10000, 231000, 65000, 150, 40, 4, 50000,   \
         2000, 15, 125, 150, 10, 1, 1, 1, 0, 5, 10000, 15, 0, 0, 1),                                \
    Ship("\x1b[1;35mHavoc GunStar\x1b[0;32m", 6000, 10000, 48000, 15000, 50, 12, 3, 10000, 3000, 12,   \
         5, 5, 1, 1, 1, 0, 0, 0, 1000, 6, 0, 0, 1),                                                 \
    Ship("\x1b[1;36mStarMaster\x1b[0;32m", 10000, 10000, 29000, 12300, 73, 20, 3, 5000, 2000, 14,      \
         50, 50, 5, 1, 0, 1, 0, 0, 1000, 3, 0, 0, 1),                                               \
    Ship("\x1b[47;34mConstellation\x1b[0;32m", 10000, 10000, 39500, 13000, 80, 20, 3, 5000, 750, 14,   \
         25, 50, 2, 1, 0, 1, 0, 0, 2000, 6, 0, 0, 1),                                               \
    Ship("\x1b[1;31mT'Khasi Orion\x1b[0;32m", 15000, 10000, 10500, 6750, 60, 30, 2, 750, 750, 11,      \
         5, 20, 1, 1, 0, 1, 0, 0, 250, 3, 0, 0, 1),                                                 \
    Ship("\x1b[44;33mTholian Sentinel\x1b[0;32m", 5000, 10000, 25000, 7500, 50, 10, 4, 2500, 4000, 10, \
         50, 10, 1, 1, 0, 0, 0, 0, 800, 3, 0, 0, 1),                                                \
    Ship("\x1b[47;31mTaurean Mule\x1b[0;32m", 28000, 10000, 10300, 15300, 150, 50, 4, 300, 600, 5,     \
         0, 20, 1, 1, 0, 1, 0, 0, 150, 5, 0, 0, 1),                                                 \
    Ship("\x1b[1;30;41mInterdictor Cruiser\x1b[0;32m", 5000, 50000, 380000, 104000, 40, 10, 15,        \
         100000, 4000, 12, 200, 100, 20, 1, 0, 1, 1, 0, 15000, 20, 1, 0, 1),                        \
    Ship("\x1b[1;31mAssault Trader\x1b[0;32m", 6000, 1500, 16400, 8000, 50, 12, 2, 3000, 200, 10,      \
         10, 5, 0, 1, 0, 0, 0, 0, 1000, 0, 0, 0, 0),                                                \
    Ship("\x1b[1;31mBattle Cruiser\x1b[0;32m", 8000, 3000, 40600, 15500, 75, 16, 3, 8000, 800, 12,     \
         25, 15, 3, 1, 0, 0, 0, 0, 2000, 2, 0, 0, 0),                                               \
    Ship("\x1b[1;31mDreadnought\x1b[0;32m", 10000, 10000, 94000, 25000, 100, 20, 4, 15000, 1000, 14,   \
         50, 25, 6, 1, 0, 1, 0, 1, 5000, 5, 0, 0, 0)

// Builds one planet class row from positional arguments. The triples run ore, organics, equipment,
// and the numbers convert into each other silently, so a swapped pair compiles without complaint.
constexpr PlanetClassDef Planet(const char *name, char category, uint16_t oreProd, uint16_t orgProd,
                                uint16_t equProd, int32_t oreMax, int32_t orgMax, int32_t equMax,
                                int32_t orePop, int32_t orgPop, int32_t equPop, uint16_t fighterProd,
                                uint8_t hazard, uint8_t habitability) {
    // Zeroing the row also zeroes CitadelLink, so built-in rows already have the state that
    // LinkPlanetClasses sets up.
    PlanetClassDef r{};
    for (int i = 0; name[i] && i < 79; ++i) r.Name[i] = name[i];
    r.Category = category;
    // Colonist groups per unit produced, so a smaller number is the better yield: class M needs 3
    // groups for a unit of ore but 13 for one of equipment. The largest entry, 60000, still fits
    // in 16 bits.
    r.OreColonProd = oreProd; r.OrgColonProd = orgProd; r.EquColonProd = equProd;
    r.OreInvenMax = oreMax; r.OrgInvenMax = orgMax; r.EquInvenMax = equMax;
    r.OreColonPop = orePop; r.OrgColonPop = orgPop; r.EquColonPop = equPop;
    r.FighterProd = fighterProd; r.HazardLevel = hazard; r.Habitability = habitability;
    return r;
}

// Ends in the highlight colour without a reset. The compiler joins it to the next literal, so the
// class letter that follows is highlighted and the row's own colour code ends the highlight.
#define ZV_CLASS "\x1b[0;35mClass \x1b[1;37;44m"
// The row order M, K, O, L, C, H, U is the class index. ZV_CITADEL_ROWS must keep the same order,
// since the same index picks the citadel row. A 60000 among the three ColonProd values is
// ColonProdNone: class H makes no organics, and class U makes none of the three products.
#define ZV_PLANET_ROWS \
    Planet(ZV_CLASS "M\x1b[0;35m, \x1b[0;33mEarth Type", 'M', 3, 7, 13, 100000, 100000, 100000,        \
           30000, 30000, 30000, 10, 1, 100),                                                        \
    Planet(ZV_CLASS "K\x1b[0;35m, \x1b[1;33mDesert wasteland", 'K', 2, 100, 500, 200000, 50000, 10000, \
           40000, 40000, 40000, 15, 2, 98),                                                         \
    Planet(ZV_CLASS "O\x1b[0;35m, \x1b[1;36mOceanic", 'O', 20, 2, 100, 100000, 1000000, 50000,         \
           200000, 200000, 200000, 15, 2, 98),                                                      \
    Planet(ZV_CLASS "L\x1b[0;35m, \x1b[0;32mMountainous", 'L', 2, 5, 20, 200000, 200000, 100000,       \
           40000, 40000, 40000, 12, 3, 98),                                                         \
    Planet(ZV_CLASS "C\x1b[0;35m, \x1b[1;37mGlacial", 'C', 50, 100, 500, 20000, 50000, 10000,          \
           100000, 100000, 100000, 25, 5, 92),                                                      \
    Planet(ZV_CLASS "H\x1b[0;35m, \x1b[1;31mVolcanic", 'H', 1, 60000, 500, 1000000, 10000, 1000000,    \
           100000, 0, 100000, 50, 7, 90),                                                           \
    Planet(ZV_CLASS "U\x1b[0;35m, \x1b[1;37;44mVaporous/Gaseous\x1b[0m", 'U', 60000, 60000, 60000,     \
           10000, 10000, 10000, 3000, 3000, 3000, 60000, 8, 88)

// Each level: Ore, Org, Equ, Days, Colonist.
#define ZV_CITADEL_ROWS \
    {300, 200, 250, 4, 1000, 200, 50, 250, 4, 2000, 500, 250, 500, 5, 4000,                         \
     1000, 1200, 1000, 10, 6000, 300, 400, 1000, 5, 6000, 1000, 1200, 2000, 15, 6000},              \
    {400, 300, 600, 6, 1000, 300, 80, 400, 5, 2400, 600, 400, 650, 8, 4400,                         \
     700, 900, 800, 5, 7000, 300, 400, 1000, 4, 8000, 700, 900, 1600, 8, 7000},                     \
    {500, 200, 400, 6, 1400, 200, 50, 300, 5, 2400, 600, 400, 650, 8, 4400,                         \
     700, 900, 800, 5, 7000, 300, 400, 1000, 4, 8000, 700, 900, 1600, 8, 7000},                     \
    {150, 100, 150, 2, 400, 200, 50, 250, 5, 1400, 600, 250, 700, 5, 3600,                          \
     1000, 1200, 1000, 8, 5600, 300, 400, 1000, 5, 7000, 1000, 1200, 2000, 12, 5600},               \
    {400, 300, 600, 5, 1000, 300, 80, 400, 5, 2400, 600, 400, 650, 7, 4400,                         \
     700, 900, 700, 5, 6600, 300, 400, 1000, 4, 9000, 700, 900, 1400, 8, 6600},                     \
    {500, 300, 600, 4, 800, 300, 100, 400, 5, 1600, 1200, 400, 1500, 8, 4400,                       \
     2000, 2000, 2500, 12, 7000, 3000, 1200, 2000, 5, 10000, 2000, 2000, 5000, 18, 7000},           \
    {1200, 400, 2500, 8, 3000, 300, 100, 400, 4, 3000, 500, 500, 2000, 5, 5000,                     \
     500, 200, 600, 5, 6000, 200, 200, 600, 4, 8000, 500, 200, 1200, 8, 6000}

// Filled by position in the field order of StardockCostsDef: 20000 is GenesisTorp, the fifth
// value, 50000, is Twarp, and the final 30000 is TWarpUpgrade.
#define ZV_STARDOCK_COSTS \
    {20000, 1000, 10000, 100, 50000, 10000, 30000, 15000, 1000, 3000, 40000, 25000, 5000, 25000, 3000, 30000}

// The constant copies that ResetBuiltinTables restores from. They come from the same macros as the
// writable tables, so a changed row reaches both.
constexpr ShipTypeDef kBuiltinShipType[ShipTypeRows] = {ZV_SHIP_ROWS};
constexpr PlanetClassDef kBuiltinPlanetClass[PlanetClassRows] = {ZV_PLANET_ROWS};
constexpr CitadelRequirementDef kBuiltinCitadel[PlanetClassRows] = {ZV_CITADEL_ROWS};
constexpr StardockCostsDef kBuiltinStardock = ZV_STARDOCK_COSTS;

}  // namespace

// Writable, because a definition file may replace the contents. The initialisers are constant
// expressions, so the tables are filled before any constructor of a global object runs.
ShipTypeDef ShipType[ShipTypeRows] = {ZV_SHIP_ROWS};
// Rows in use, which can be fewer than the array holds. ShipTypeInTable and IsCatalogueShipType
// both follow it.
uint16_t ShipTypeCount = ShipTypeRows;
PlanetClassDef PlanetClass[PlanetClassRows] = {ZV_PLANET_ROWS};
CitadelRequirementDef CitadelRequirement[PlanetClassRows] = {ZV_CITADEL_ROWS};
StardockCostsDef StardockCosts = ZV_STARDOCK_COSTS;

// Bright green prefix, joined to each name by literal concatenation. The macro is removed right
// after the list so that the single letter does not replace identifiers further down.
#define G "\x1b[1;32m"
// The position of a name is its region number, so inserting one in the middle would rename the
// regions after it. Entry 0 has its own colour and doubles as the fallback of RegionName.
const char *const RegionNames[RegionRows] = {
    "\x1b[0;34muncharted space",
    G "The Federation", G "The Ferrengi Empire", G "Actacon", G "Aegyptus", G "Ahmat Gragn",
    G "Alba Longa", G "Andromeda", G "Antares Nebulae", G "Anzu-Eagle", G "Arfderydd",
    G "Aurelia", G "Baarlaam", G "Bagratid", G "Barlaam", G "Beal-deig",
    G "Bellerophon", G "Benkei", G "Birdoswald", G "Charlemagne", G "Clontarf",
    G "Cygnia System", G "Cymbeline", G "Devanarda", G "Diomedes", G "DragonStar",
    G "Dysenni", G "Elffin", G "Evander", G "Excalibur", G "Freyfaxi",
    G "Gastonbury", G "Halos Array", G "Honalee", G "Inanna", G "Lough Corrib",
    G "Mul Temb", G "Orion System", G "Polloxian Nebulae", G "Polyxena", G "Prilep",
    G "Seven Sages", G "Stygian Nebulae", G "Tarterus", G "The Draconian Galaxy", G "The Ghengis Empire",
    G "The Gwailor Array", G "The Lodi System", G "The Maxentian Empire", G "The Palembang System",
    G "The Queensland Province",
    G "The Rovine Nebulae", G "The Simurgh Zone", G "The Slogovian Estates", G "The Ulysses Cluster",
    G "The Valdemarian Limits",
    G "Titus", G "Triskelion Spur", G "Tszarnth Spur", G "Vedala Erandi", G "Vesta",
};
#undef G
uint16_t RegionCount = RegionRows;

// Indexed by maker number. Position 25 must stay Dorvel Ind and 27 Ferrengi, because DorvelMaker
// and FerrengiMaker name them by number.
const char *const ShipMaker[ShipMakerRows] = {
    "Markham Space Tech", "Quarnel Ltd", "Mainstay Ltd", "Martel Matra", "Pescador", "Mammongam",
    "IonStream", "AldenShrike", "QuadStar", "Antarian", "Bitubo", "4 Dragons Ltd", "Seeschlange",
    "Bofors", "Murene", "Talos", "Axis Industries", "Provornyy", "Dzerhinsky", "Sovremenny",
    "Sverdlov", "Impetuoso", "Animoso", "Le Richelieu", "Yokotosaki", "Dorvel Ind", "Kvertoo",
    "Ferrengi",
};
uint16_t ShipMakerCount = ShipMakerRows;

// Classes 1 to 8 cover the eight combinations of B and S once each, while 0 and 9 share the name
// Special. No entry resets the colour at its end, so text printed afterwards has to set its own.
const char *const PortClassNames[PortClassRows] = {
    "\x1b[1;36mSpecial",
    "\x1b[0;32mBB\x1b[1;36mS",
    "\x1b[0;32mB\x1b[1;36mS\x1b[0;32mB",
    "\x1b[1;36mS\x1b[0;32mBB",
    "\x1b[1;36mSS\x1b[0;32mB",
    "\x1b[1;36mS\x1b[0;32mB\x1b[1;36mS",
    "\x1b[0;32mB\x1b[1;36mSS",
    "\x1b[1;36mSSS",
    "\x1b[0;32mBBB",
    "\x1b[1;36mSpecial",
};

// Four names but three prices: Fighters, index 3, has a name here and no base price.
const char *const ProductNames[4] = {"Fuel Ore", "Organics", "Equipment", "Fighters"};
const uint16_t ProductBasePrices[3] = {25, 50, 90};
const char *const FighterModeNames[FighterModeRows] = {"Defensive", "Toll", "Offensive"};
// Begins with Tuesday because day count 0 is a Tuesday; WeekdayName relies on this order.
const char *const WeekdayNames[7] = {"Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon"};
const char *const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Both extents are declared through RegionRows and ShipMakerRows, so these checks pin the two
// constants to the list lengths the code expects.
static_assert(sizeof(RegionNames) / sizeof(RegionNames[0]) == 61);
static_assert(sizeof(ShipMaker) / sizeof(ShipMaker[0]) == 28);

namespace {
// Has static storage, so the pointer the name functions return stays valid.
const char kUnknown[] = "Unknown";
}

// Tests against both the count and the array size, because the count is a variable. With a count
// of 18, types 18 and 19 are refused; with a count of 25, type 22 is still refused by
// ShipTypeRows.
bool ShipTypeInTable(int type) { return type >= 0 && type < ShipTypeCount && type < ShipTypeRows; }
bool ShipMakerInTable(int maker) { return maker >= 0 && maker < ShipMakerCount && maker < ShipMakerRows; }
bool RegionInTable(int region) { return region >= 0 && region < RegionCount && region < RegionRows; }
// Planet classes have no variable count, so the fixed array size is the whole test.
bool PlanetClassInTable(int cls) { return cls >= 0 && cls < PlanetClassRows; }
bool PortClassInTable(int cls) { return cls >= 0 && cls < PortClassRows; }
bool FighterModeInTable(int mode) { return mode >= 0 && mode < FighterModeRows; }
bool ProductInTable(int product) { return product >= 0 && product < 3; }

// Leaves out the escape pod and the last three rows in use: with 20 rows, types 1 to 16 pass. The
// count is promoted to int before the subtraction, so a count below 3 gives a negative limit and
// no type passes, instead of wrapping to a large number.
bool IsCatalogueShipType(int type) { return type >= 1 && type < ShipTypeCount - 3 && type < ShipTypeRows; }

// Returns a reference into the writable table, not a copy. A reference kept by a caller stays
// valid across ResetBuiltinTables, but the values behind it may change.
const ShipTypeDef &ShipTypeAt(int type) { return ShipType[ShipTypeInTable(type) ? type : 0]; }
const PlanetClassDef &PlanetClassAt(int cls) { return PlanetClass[PlanetClassInTable(cls) ? cls : 0]; }
const char *ShipMakerName(int maker) { return ShipMakerInTable(maker) ? ShipMaker[maker] : kUnknown; }
const char *RegionName(int region) { return RegionNames[RegionInTable(region) ? region : 0]; }
const char *PortClassName(int cls) { return PortClassInTable(cls) ? PortClassNames[cls] : kUnknown; }
// Checks against 4 itself rather than calling ProductInTable, which would refuse index 3,
// Fighters.
const char *ProductName(int product) { return product >= 0 && product < 4 ? ProductNames[product] : kUnknown; }
uint16_t ProductBasePrice(int product) { return ProductInTable(product) ? ProductBasePrices[product] : 0; }
const char *FighterModeName(int mode) { return FighterModeInTable(mode) ? FighterModeNames[mode] : kUnknown; }
// The remainder of a negative number is zero or negative in C++, so 7 is added and the remainder
// taken again. A day count of -1 gives -1, then 6, which is Mon, the day before day 0; 8 gives 1,
// Wed.
const char *WeekdayName(int dayCount) { return WeekdayNames[((dayCount % 7) + 7) % 7]; }
// Months count from 1 and the array from 0, hence the subtraction.
const char *MonthName(int month) { return month >= 1 && month <= 12 ? MonthNames[month - 1] : "???"; }

// The 0 for an unknown product is not a usable divisor, so a caller that divides by the result
// must rule it out first. ColonProdNone comes back unchanged as 60000.
uint16_t ColonProdOf(const PlanetClassDef &row, int product) {
    switch (product) {
    case 0: return row.OreColonProd;
    case 1: return row.OrgColonProd;
    case 2: return row.EquColonProd;
    default: return 0;
    }
}

// For an unknown product the limit is 0, so nothing can be stored.
int32_t InvenMaxOf(const PlanetClassDef &row, int product) {
    switch (product) {
    case 0: return row.OreInvenMax;
    case 1: return row.OrgInvenMax;
    case 2: return row.EquInvenMax;
    default: return 0;
    }
}

// Zero can also be a real table value here: class H has 0 for organics. It therefore does not
// prove that the product index was bad.
int32_t ColonPopOf(const PlanetClassDef &row, int product) {
    switch (product) {
    case 0: return row.OreColonPop;
    case 1: return row.OrgColonPop;
    case 2: return row.EquColonPop;
    default: return 0;
    }
}

// Copies one level's five numbers out of the class's citadel row. The result is cleared first, so
// a caller that ignores a false return reads zeros and not leftovers.
bool CitadelNeedFor(int cls, int level, CitadelLevelNeed *need) {
    *need = CitadelLevelNeed{};
    if (!PlanetClassInTable(cls) || level < 1 || level > CitadelLevels) return false;
    // The copy below depends on this size: five 16-bit fields without padding, in the same order
    // as each level's group in CitadelRequirementDef.
    static_assert(sizeof(CitadelLevelNeed) == 10);
    // Levels count from 1 and take 10 bytes each. Class 0 at level 2 starts at byte 10 and yields
    // 200 ore, 50 organics, 250 equipment, 4 days and 2000 colonists. Level 6 starts at byte 50
    // and ends exactly at the row's 60 bytes.
    std::memcpy(need, reinterpret_cast<const unsigned char *>(&CitadelRequirement[cls]) + 10 * (level - 1),
                sizeof *need);
    return true;
}

// A table loaded as a raw image can bring any bytes in these fields. Clearing them is enough,
// because CitadelNeedFor indexes by class number and does not read the link.
void LinkPlanetClasses() {
    for (auto &row : PlanetClass) std::memset(row.CitadelLink, 0, sizeof row.CitadelLink);
}

// Overwrites the writable tables in place, so anything loaded from definition files is lost.
void ResetBuiltinTables() {
    std::memcpy(ShipType, kBuiltinShipType, sizeof ShipType);
    ShipTypeCount = ShipTypeRows;
    // The constant rows carry zero citadel links, so LinkPlanetClasses need not be called after
    // this.
    std::memcpy(PlanetClass, kBuiltinPlanetClass, sizeof PlanetClass);
    std::memcpy(CitadelRequirement, kBuiltinCitadel, sizeof CitadelRequirement);
    StardockCosts = kBuiltinStardock;
    // The region and maker names are constant, so only their counts need restoring.
    RegionCount = RegionRows;
    ShipMakerCount = ShipMakerRows;
}
