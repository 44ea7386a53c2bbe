// tables.h - the built-in game tables (ship types, planet classes, citadels, StarDock prices) and
// the name tables, with range-checked access for indices that come from record fields.
//
// The four replaceable tables keep the byte layout of their definition files (SDEFS, PTYPES,
// CITADEL, SDOCK): a file is a raw image of the table. Values from records and files are checked
// before they index a table: a bad index never reads past one.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Ship types: one 148-byte row per type; row 0 is the escape pod, rows 17-19 the Ferrengi ships.
struct ShipTypeDef {
    char ShipClass[80];          // 0   name with its colours
    int32_t BHoldValue;          // 80  price components; a new ship costs their sum
    int32_t DriveValue;          // 84
    int32_t CompuValue;          // 88
    int32_t HullValue;           // 92
    uint8_t HoldMax;             // 96
    uint8_t HoldStart;           // 97
    uint8_t TurnsPerWarp;        // 98
    uint8_t Reserved99;          // 99
    int32_t FightMax;            // 100
    int32_t ShieldMax;           // 104
    uint8_t CombatOdds;          // 108
    uint8_t Reserved109;         // 109
    uint16_t MineMax;            // 110
    uint16_t BeaconMax;          // 112
    uint8_t GenesisMax;          // 114
    uint8_t Reserved115;         // 115
    int16_t LRScan;              // 116 a long range scanner may be fitted
    int16_t HyperDrive;          // 118 a TransWarp drive may be fitted
    int16_t PlanetScan;          // 120 a planet scanner may be fitted
    int16_t Interdictor;         // 122 carries an Interdictor generator
    uint8_t Reserved124[6];      // 124
    uint8_t PhotonMax;           // 130
    uint8_t Reserved131;         // 131
    int32_t MaxAttack;           // 132 most fighters in one attack wave
    uint16_t TransportRange;     // 136 hops; 0 = within the sector
    uint16_t Reserved138;        // 138
    int16_t NoLand;              // 140
    int16_t CombatScanner;       // 142
    int16_t Buyable;             // 144 the types aliens are given
    uint8_t Reserved146[2];      // 146
};
static_assert(sizeof(ShipTypeDef) == 148);
static_assert(offsetof(ShipTypeDef, FightMax) == 100 && offsetof(ShipTypeDef, CombatOdds) == 108);
static_assert(offsetof(ShipTypeDef, MineMax) == 110 && offsetof(ShipTypeDef, LRScan) == 116);
static_assert(offsetof(ShipTypeDef, PhotonMax) == 130 && offsetof(ShipTypeDef, MaxAttack) == 132);
static_assert(offsetof(ShipTypeDef, TransportRange) == 136 && offsetof(ShipTypeDef, NoLand) == 140);
static_assert(offsetof(ShipTypeDef, Buyable) == 144);

constexpr int ShipTypeRows = 20;
extern ShipTypeDef ShipType[ShipTypeRows];
extern uint16_t ShipTypeCount;                 // rows in use, 20
constexpr uint8_t EscapePodType = 0;
constexpr uint8_t StarMasterType = 11;

// ---------------------------------------------------------------------------------------------
// Planet classes: one 120-byte row per class, in the order M, K, O, L, C, H, U. Triples are for
// Fuel Ore, Organics and Equipment. A ColonProd of 60000 means the class makes none of it.
struct PlanetClassDef {
    char Name[80];               // 0   long name with colours
    char Category;               // 80  the class letter
    uint8_t Reserved81;          // 81
    uint16_t OreColonProd;       // 82  colonist groups per unit of daily production
    uint16_t OrgColonProd;       // 84
    uint16_t EquColonProd;       // 86
    int32_t OreInvenMax;         // 88  most units stored
    int32_t OrgInvenMax;         // 92
    int32_t EquInvenMax;         // 96
    int32_t OreColonPop;         // 100 most colonist groups; production peaks at half
    int32_t OrgColonPop;         // 104
    int32_t EquColonPop;         // 108
    uint16_t FighterProd;        // 112 production units per fighter
    uint8_t HazardLevel;         // 114 percent of colonists lost to the hazard
    uint8_t Habitability;        // 115 percent bound of the hazard roll
    uint8_t CitadelLink[4];      // 116 kept as zero: the citadel row is the class's own index
};
static_assert(sizeof(PlanetClassDef) == 120);
static_assert(offsetof(PlanetClassDef, OreColonProd) == 82 && offsetof(PlanetClassDef, OreInvenMax) == 88);
static_assert(offsetof(PlanetClassDef, OreColonPop) == 100 && offsetof(PlanetClassDef, FighterProd) == 112);
static_assert(offsetof(PlanetClassDef, CitadelLink) == 116);

constexpr int PlanetClassRows = 7;
extern PlanetClassDef PlanetClass[PlanetClassRows];
constexpr uint16_t ColonProdNone = 60000;

// ---------------------------------------------------------------------------------------------
// Citadel requirements: one 60-byte row per planet class; level L at offset 10 x (L-1).
struct CitadelRequirementDef {
    uint16_t Lvl1Ore, Lvl1Org, Lvl1Equ, Lvl1Days, Lvl1Colonist;
    uint16_t Lvl2Ore, Lvl2Org, Lvl2Equ, Lvl2Days, Lvl2Colonist;
    uint16_t Lvl3Ore, Lvl3Org, Lvl3Equ, Lvl3Days, Lvl3Colonist;
    uint16_t Lvl4Ore, Lvl4Org, Lvl4Equ, Lvl4Days, Lvl4Colonist;
    uint16_t Lvl5Ore, Lvl5Org, Lvl5Equ, Lvl5Days, Lvl5Colonist;
    uint16_t Lvl6Ore, Lvl6Org, Lvl6Equ, Lvl6Days, Lvl6Colonist;
};
static_assert(sizeof(CitadelRequirementDef) == 60);
static_assert(offsetof(CitadelRequirementDef, Lvl2Ore) == 10 && offsetof(CitadelRequirementDef, Lvl6Colonist) == 58);
extern CitadelRequirementDef CitadelRequirement[PlanetClassRows];
constexpr int CitadelLevels = 6;

// What one citadel level needs.
struct CitadelLevelNeed {
    uint16_t Ore, Org, Equ, Days, Colonist;
};

// ---------------------------------------------------------------------------------------------
// StarDock hardware prices, 16 signed 32-bit values.
struct StardockCostsDef {
    int32_t GenesisTorp, Armid, Limpet, Beacon, Twarp, PsyProbe, PlanetScan, AtomicD;
    int32_t Corbomite, EtherProbe, Photon, Cloak, MineDis, HoloScan, DenseScan, TWarpUpgrade;
};
static_assert(sizeof(StardockCostsDef) == 64);
extern StardockCostsDef StardockCosts;

// Sizes of the definition files (raw images of the tables).
constexpr unsigned ShipTypeFileSize = sizeof(ShipTypeDef) * ShipTypeRows;          // 2960
constexpr unsigned PlanetClassFileSize = sizeof(PlanetClassDef) * PlanetClassRows;  // 840
constexpr unsigned CitadelFileSize = sizeof(CitadelRequirementDef) * PlanetClassRows; // 420
constexpr unsigned StardockFileSize = sizeof(StardockCostsDef);                     // 64
static_assert(ShipTypeFileSize == 2960 && PlanetClassFileSize == 840 && CitadelFileSize == 420);

// ---------------------------------------------------------------------------------------------
// Name tables.
constexpr int RegionRows = 61;
extern const char *const RegionNames[RegionRows];
extern uint16_t RegionCount;                   // 61; bounds the sector editor
constexpr int ShipMakerRows = 28;
extern const char *const ShipMaker[ShipMakerRows];
extern uint16_t ShipMakerCount;                // 28; bounds the ship editor
constexpr uint8_t FerrengiMaker = 27;
constexpr uint8_t DorvelMaker = 25;            // the Federation starships' maker
constexpr int PortClassRows = 10;
extern const char *const PortClassNames[PortClassRows];
extern const char *const ProductNames[4];      // Fuel Ore, Organics, Equipment, Fighters
extern const uint16_t ProductBasePrices[3];    // 25, 50, 90
constexpr int FighterModeRows = 3;
extern const char *const FighterModeNames[FighterModeRows];
extern const char *const WeekdayNames[7];      // index 0 is Tuesday (day count 0)
extern const char *const MonthNames[12];

// ---------------------------------------------------------------------------------------------
// Range checks for values read from records and files.
bool ShipTypeInTable(int type);        // 0 .. ShipTypeCount-1
bool ShipMakerInTable(int maker);      // 0 .. ShipMakerCount-1
bool RegionInTable(int region);        // 0 .. RegionCount-1
bool PlanetClassInTable(int cls);      // 0 .. 6
bool PortClassInTable(int cls);        // 0 .. 9
bool FighterModeInTable(int mode);     // 0 .. 2
bool ProductInTable(int product);      // 0 .. 2 (the traded products)

// The ship types the shipyards sell and the catalogue shows: 1 <= type < ShipTypeCount - 3.
bool IsCatalogueShipType(int type);

// Checked access: an index outside its table gives the fallback named here, never a stray read.
const ShipTypeDef &ShipTypeAt(int type);           // fallback: row 0, the escape pod
const PlanetClassDef &PlanetClassAt(int cls);      // fallback: row 0, class M
const char *ShipMakerName(int maker);              // fallback: "Unknown"
const char *RegionName(int region);                // fallback: entry 0, uncharted space
const char *PortClassName(int cls);                // fallback: "Unknown"
const char *ProductName(int product);              // 0..3; fallback: "Unknown"
uint16_t ProductBasePrice(int product);            // 0..2; fallback: 0
const char *FighterModeName(int mode);             // fallback: "Unknown"
const char *WeekdayName(int dayCount);             // day count of the host's calendar
const char *MonthName(int month);                  // 1..12; fallback: "???"

// A planet class's triples by product (0 Fuel Ore, 1 Organics, 2 Equipment); 0 when either
// index is outside its table.
uint16_t ColonProdOf(const PlanetClassDef &row, int product);
int32_t InvenMaxOf(const PlanetClassDef &row, int product);
int32_t ColonPopOf(const PlanetClassDef &row, int product);

// What building citadel level `level` (1..6) on a planet of class `cls` needs; false when either
// is outside its table (then *need is all zero).
bool CitadelNeedFor(int cls, int level, CitadelLevelNeed *need);

// The citadel links of the planet classes: the link is the class's own index, the 4 stored bytes
// are set to zero. Called at start-up and after every load of the planet-class table.
void LinkPlanetClasses();

// Put back the built-in values of the four replaceable tables (tests and the sysop's restore).
void ResetBuiltinTables();
