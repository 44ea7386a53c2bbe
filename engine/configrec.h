// configrec.h - the 176-byte Config record of QRNZV.CFG: universe sizes and game rules.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixed 176-byte image of the configuration, in which reserved bytes fill each gap so that the
// compiler has no padding of its own to add. The static asserts below the struct stop the build
// when a checked field moves or the size changes. The raw record passes between the file and Cfg,
// ListConfigFaults tests its ranges, and the game loops take their record counts from it.
struct Config {
    int16_t Creation;             // 0   DOS date the universe was made
    uint16_t Sectors;             // 2   at most 5000
    // The limit check accepts 1 to 53 (MaxCourseSlots), the hops that a stored course can hold.
    uint8_t MaxCourseLength;      // 4   longest course searched, in hops
    uint8_t Reserved5;            // 5
    uint16_t Users;               // 6   player records
    uint16_t Ships;               // 8
    uint16_t Ports;               // 10
    uint16_t Planets;             // 12
    uint8_t Nebulae;              // 14  regions
    uint8_t Reserved15;           // 15
    uint16_t TurnBase;            // 16  turns per day
    uint16_t InitialFigs;         // 18
    // Bytes 20 to 23 bring InitialCreds to 24, a multiple of 8, so the layout is the same whether
    // doubles are aligned to 4 or to 8 bytes.
    uint8_t Reserved20[4];        // 20
    double InitialCreds;          // 24
    uint8_t InitialHolds;         // 32
    uint8_t DaysTilDeletion;      // 33
    uint8_t Reserved34[2];        // 34
    uint32_t DateLastMaint;       // 36
    uint8_t FerrRegenRate;        // 40  percent growth per maintenance run
    uint8_t Reserved41;           // 41
    uint16_t ColonistRepoRate;    // 42
    uint16_t DailyLogLimit;       // 44
    uint16_t CIntrepidLocation;   // 46
    uint16_t CValiantLocation;    // 48
    uint16_t CLexingtonLocation;  // 50
    uint8_t MaxPlanetSect;        // 52
    uint8_t MaxCorpMembers;       // 53  0 = no limit
    // Holds 24 characters and the terminating zero. The limit check refuses a text without a zero
    // in its 25 bytes, and an empty one.
    char UGPassword[25];          // 54
    uint8_t Reserved79;           // 79
    uint16_t TriCronChampID;      // 80
    uint8_t Reserved82[2];        // 82
    float TriCronJackpot;         // 84
    uint16_t TriCronHiscore;      // 88
    // Must lie in 11..Sectors and differ from StarDockSector.
    uint16_t FerrHomeBase;        // 90  (labelled FerrengiHomeBase by the editor)
    uint16_t StarDockSector;      // 92
    // The limit check wants the first two in 2..Sectors, different from each other and from
    // StarDockSector.
    uint16_t PortZero[3];         // 94  PortZeroLocation1..3; the third is unused
    uint8_t Reserved100[12];      // 100
    uint8_t FerrengiMoveChance;   // 112
    uint8_t AliensMoveChance;     // 113
    int16_t AllowAliases;         // 114
    int16_t ShowStardock;         // 116
    uint8_t FedspaceShipLimit;    // 118
    uint8_t Reserved119;          // 119
    uint16_t DeathDelay;          // 120 days
    uint16_t PMissileDuration;    // 122 seconds; 0 disables photon missiles
    uint16_t CloakFailPercent;    // 124
    uint8_t AsteroidDecay;        // 126
    uint8_t Reserved127;          // 127
    int16_t NewPlayerPlanets;     // 128
    uint16_t TMaxKills;           // 130 T.MaxKills: tournament deaths allowed
    // Zero is replaced by 15 when the file is read; the limit check then takes 1 to 32767, the top
    // of the signed field.
    int16_t DaysToFill;           // 132
    int16_t TDaysOpen;            // 134 T.DaysOpen: 0 off, else the game age that closes entry
    uint8_t SmallStacks;          // 136
    uint8_t BlockStealSell;       // 137
    uint8_t Spare[29];            // 138
    uint8_t Reserved167;          // 167
    uint16_t GameAge;             // 168 days since Creation, computed at start
    uint8_t Reserved170[6];       // 170
};

// Turns a field name and its expected offset into a compile-time check whose message names the
// field. A field inserted without taking its bytes from a reserved one shifts what follows and
// fails here.
#define ZV_CFG_AT(f, off) static_assert(offsetof(Config, f) == (off), "Config." #f " offset")
// The last named field ends at byte 170 and six reserved bytes complete 176, a multiple of 8, so
// no tail padding appears.
static_assert(sizeof(Config) == 176);
ZV_CFG_AT(Sectors, 2); ZV_CFG_AT(MaxCourseLength, 4); ZV_CFG_AT(Users, 6); ZV_CFG_AT(Ships, 8);
ZV_CFG_AT(Ports, 10); ZV_CFG_AT(Planets, 12); ZV_CFG_AT(Nebulae, 14); ZV_CFG_AT(TurnBase, 16);
ZV_CFG_AT(InitialFigs, 18); ZV_CFG_AT(InitialCreds, 24); ZV_CFG_AT(InitialHolds, 32);
ZV_CFG_AT(DaysTilDeletion, 33); ZV_CFG_AT(DateLastMaint, 36); ZV_CFG_AT(FerrRegenRate, 40);
ZV_CFG_AT(ColonistRepoRate, 42); ZV_CFG_AT(DailyLogLimit, 44); ZV_CFG_AT(CIntrepidLocation, 46);
ZV_CFG_AT(CValiantLocation, 48); ZV_CFG_AT(CLexingtonLocation, 50); ZV_CFG_AT(MaxPlanetSect, 52);
ZV_CFG_AT(MaxCorpMembers, 53); ZV_CFG_AT(UGPassword, 54); ZV_CFG_AT(TriCronChampID, 80);
ZV_CFG_AT(TriCronJackpot, 84); ZV_CFG_AT(TriCronHiscore, 88); ZV_CFG_AT(FerrHomeBase, 90);
ZV_CFG_AT(StarDockSector, 92); ZV_CFG_AT(PortZero, 94); ZV_CFG_AT(FerrengiMoveChance, 112);
ZV_CFG_AT(AliensMoveChance, 113); ZV_CFG_AT(AllowAliases, 114); ZV_CFG_AT(ShowStardock, 116);
ZV_CFG_AT(FedspaceShipLimit, 118); ZV_CFG_AT(DeathDelay, 120); ZV_CFG_AT(PMissileDuration, 122);
ZV_CFG_AT(CloakFailPercent, 124); ZV_CFG_AT(AsteroidDecay, 126); ZV_CFG_AT(NewPlayerPlanets, 128);
ZV_CFG_AT(TMaxKills, 130); ZV_CFG_AT(DaysToFill, 132); ZV_CFG_AT(TDaysOpen, 134);
ZV_CFG_AT(SmallStacks, 136); ZV_CFG_AT(BlockStealSell, 137); ZV_CFG_AT(Spare, 138);
ZV_CFG_AT(GameAge, 168);
#undef ZV_CFG_AT

constexpr unsigned ConfigRecLen = sizeof(Config);
