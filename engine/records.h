// records.h - the byte layout of every record of the game's data files, key numbers, special ids.
//
// Integers are little-endian, fields at natural alignment, sizes rounded up to the widest field.
// Reserved bytes are kept as they are read and written back unchanged. A text[n] field holds at
// most n-1 characters and a terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(double) == 8 && sizeof(float) == 4, "IEEE floating point expected");
static_assert(alignof(double) == 8, "doubles must align to 8 as in the files");

// ---------------------------------------------------------------------------------------------
// Special ids (owners, message recipients and senders) and sector markers.
constexpr uint16_t CorpIdBase = 64000;        // corporation n is 64000 + n
constexpr uint16_t MaxCorporations = 49;      // n = 1..49
constexpr uint16_t CorpIdTop = 64999;         // ids up to here count as corporations by name code
constexpr uint16_t IdDeployedFighters = 65001;
constexpr uint16_t IdFerrengi = 65002;
constexpr uint16_t IdShipComputer = 65003;
constexpr uint16_t IdFederation = 65004;
constexpr uint16_t IdSpacePirates = 65005;
constexpr uint16_t IdRogueMercs = 65006;
constexpr uint16_t IdNoSender = 65007;        // a message without a sender line

constexpr uint16_t SlotClaimed = 5005;        // player slot claimed during creation, or a dead player
constexpr uint16_t NoSlotFree = 65000;        // claim routines: no free slot; planet being made
constexpr uint16_t NoChannel = 5000;          // no channel (a free lock)
constexpr int MaxSectors = 5000;
constexpr int SectorBitmapBytes = 625;        // 5000 bits

// Key numbers.
enum PlayerKey : int { PlyKeyGameID = 0, PlyKeyUserID = 1, PlyKeyGameName = 2, PlyKeyLocation = 3,
                       PlyKeyCorp = 4, PlyKeyBadBounty = 5, PlyKeyGoodBounty = 6, PlyKeyRanking = 7 };
enum ShipKey : int { ShpKeyShipID = 0, ShpKeyLimpetOwner = 1, ShpKeyOwnerID = 2 };
enum PortKey : int { PorKeyPortID = 0, PorKeyLocation = 1 };
enum PlanetKey : int { PlnKeyPlanetID = 0, PlnKeyOwnerID = 2 };
enum CorpKey : int { CorKeyCorpID = 0 };
enum MessageKey : int { MesKeyRecipient = 0 };
enum AlienKey : int { AliKeySlot = 2, AliKeyRanking = 3 };
enum FerrengiKey : int { FerKeySlot = 2 };

// ---------------------------------------------------------------------------------------------
// QRNZVPLY.DAT
struct PlayerRecord {
    uint16_t GameID;                 // 0    player number (key 0)
    char UserID[30];                 // 2    host account that owns the trader (key 1)
    char GameName[30];               // 32   trader name (key 2)
    uint16_t LastDayOn;              // 62   day number of the last visit
    uint16_t KillerID;               // 64   who last destroyed his ship
    uint16_t TurnsLeft;              // 66
    uint8_t Reserved68[4];           // 68
    uint8_t Explored[SectorBitmapBytes]; // 72  sector s: bit (s-1)%8 of byte (s-1)/8
    uint8_t Avoided[SectorBitmapBytes];  // 697
    uint16_t Location;               // 1322 sector (key 3); 0 not placed; 5005 claimed or dead
    uint8_t TimesBlownUp;            // 1324
    uint8_t Reserved1325;            // 1325
    uint16_t MemberOfCorp;           // 1326 64000+n or 0 (key 4)
    uint16_t PlanetID;               // 1328 landed on; Planets+1 docked at the StarDock; 0 space
    uint16_t LastSector;             // 1330 retreat target
    int32_t Alignment;               // 1332
    int32_t Experience;              // 1336 (key 7)
    uint16_t ShipID;                 // 1340
    uint8_t Reserved1342[2];         // 1342
    double Credits;                  // 1344
    double BankBalance;              // 1352
    int32_t BadBounty;               // 1360 (key 5)
    uint8_t Reserved1364[4];         // 1364
    uint16_t BadCount;               // 1368
    uint16_t BadClaimant;            // 1370
    int32_t GoodBounty;              // 1372 (key 6)
    uint8_t Reserved1376[4];         // 1376
    uint16_t GoodCount;              // 1380
    uint16_t GoodClaimant;           // 1382
    uint8_t TransPref;               // 1384 1 = TransWarp for every warp
    uint8_t AnsiOK;                  // 1385 ANSI graphics
    uint8_t Noise;                   // 1386 page on messages
    uint8_t Reserved1387;            // 1387
    int16_t Radio1;                  // 1388 channel 1..10000, -1 off
    int16_t Radio2;                  // 1390 Comm-Link: -1 off, 0 on
    uint16_t LastPortRobbed;         // 1392
    uint8_t AnsiOK2;                 // 1394 the second AnsiOK: animation display
    uint8_t Reserved1395;            // 1395
    int16_t LastHourOn;              // 1396
    uint16_t LastDateTrap;           // 1398 DOS date of the last misdeed penalty
    uint16_t LastDateBlownUp;        // 1400 DOS date of the last death
    int16_t BlownUpToday;            // 1402
    uint8_t Flags;                   // 1404 bit 0: commissioned
    uint8_t Reserved1405[3];         // 1405
};
constexpr uint8_t PlayerFlagCommissioned = 0x01;

// QRNZVSHP.DAT
struct ShipRecord {
    uint16_t ShipID;                 // 0   (key 0)
    char ShipName[45];               // 2
    uint8_t Reserved47;              // 47
    uint32_t DateBuilt;              // 48  game date
    char PW[10];                     // 52  ship password
    uint8_t Reserved62[2];           // 62
    int32_t Shields;                 // 64
    int32_t Fighters;                // 68
    uint8_t Holds;                   // 72
    uint8_t OreInv;                  // 73
    uint8_t OrgInv;                  // 74
    uint8_t EquInv;                  // 75
    uint8_t ColInv;                  // 76
    uint8_t Reserved77;              // 77
    uint16_t Location;               // 78  0 = not in space
    uint16_t Reserved80;             // 80
    uint16_t OwnerID;                // 82  (key 2)
    int32_t Ports;                   // 84  times traded at a port
    uint8_t ShipType;                // 88  0 = escape pod
    uint8_t SubType;                 // 89  ship maker
    int16_t TranswarpDrive;          // 90
    uint8_t CloakingDevice;          // 92
    uint8_t Reserved93;              // 93
    int16_t Cloaked;                 // 94
    uint8_t LongScanner;             // 96  0 none, 1 density, 2 holographic
    uint8_t GenesisTorps;            // 97
    uint8_t MinesArmid;              // 98
    uint8_t MinesLimpet;             // 99
    uint8_t Reserved100[6];          // 100
    uint16_t Kills;                  // 106
    uint16_t Beacons;                // 108
    uint8_t Photons;                 // 110
    uint8_t AtomicD;                 // 111
    uint16_t Corbomite;              // 112
    uint16_t EtherProbe;             // 114
    uint16_t MineDisrupt;            // 116
    int16_t PsyProbe;                // 118
    uint8_t PlanetScanner;           // 120
    uint8_t TransferShip;            // 121
    uint16_t LimpetOwner;            // 122 (key 1)
    uint8_t InterdictorOn;           // 124
    uint8_t TWarpUpgrade;            // 125
    uint8_t Reserved126[14];         // 126
};

// QRNZVSEC.D8A (flat): sector n at byte (n-1) * 104.
struct SectorRecord {
    uint16_t Number;                 // 0
    uint16_t Nebula;                 // 2   region, 0..60
    char Beacon[41];                 // 4   "" = no beacon
    uint8_t Reserved45;              // 45
    uint16_t Warp[6];                // 46  Warp1..Warp6, 0 = none
    int16_t PortID;                  // 58  0 none, > 0 port, < 0 debris
    uint8_t Asteroids;               // 60  percent
    uint8_t Reserved61[3];           // 61
    int32_t Fighters;                // 64
    uint16_t FightOwnerID;           // 68
    uint8_t MinesArmid;              // 70
    uint8_t MinesLimpet;             // 71
    uint8_t Reserved72[6];           // 72
    uint16_t MineOwnerID;            // 78
    uint8_t FighterMode;             // 80  0 Defensive, 1 Toll, 2 Offensive
    uint8_t Reserved81[7];           // 81
    double TollCollected;            // 88
    uint8_t Reserved96[8];           // 96
};
enum FighterModes : uint8_t { FighterDefensive = 0, FighterToll = 1, FighterOffensive = 2 };

// QRNZVPOR.DAT
struct PortRecord {
    uint16_t PortID;                 // 0   (key 0)
    uint16_t Location;               // 2   0 = free record (key 1)
    char PortName[40];               // 4
    char LastPorted[45];             // 44
    uint8_t Class;                   // 89  0 Special, 1..8 BBS..BBB, 9 StarDock
    uint8_t Reserved90[2];           // 90
    uint32_t LastDayPorted;          // 92  DOS date
    uint32_t LastTimePorted;         // 96  DOS time
    int16_t OreInv, OrgInv, EquInv;  // 100 stock
    int16_t OreProd, OrgProd, EquProd;    // 106 production
    int16_t OreVary, OrgVary, EquVary;    // 112 price variation; negative where the port buys
    int16_t DaysTilComplete;         // 118 0 = open
    int16_t OreRecovery, OrgRecovery, EquRecovery; // 120 carry of regeneration, 1/10000
    uint16_t LastRobbedID;           // 126
    double Profit;                   // 128
    uint16_t LastDayProd;            // 136 DOS date of the last regeneration
    int16_t LastMinProd;             // 138 DOS time of the last regeneration
    uint8_t Reserved140[12];         // 140
};
constexpr uint8_t PortClassSpecial = 0;
constexpr uint8_t PortClassStarDock = 9;

// QRNZVPLN.DAT
struct PlanetRecord {
    uint16_t PlanetID;               // 0   (key 0); planet 1 is Terra
    uint16_t Location;               // 2   0 = free record
    char PlanetName[41];             // 4
    char Creator[30];                // 45
    uint8_t Reserved75;              // 75
    uint32_t LastDayProduction;      // 76  DOS date
    uint32_t LastMinProduction;      // 80  DOS time
    int32_t OreColonists, OrgColonists, EquColonists; // 84 groups of 1000
    int32_t OreInv, OrgInv, EquInv;  // 96
    int32_t Fighters;                // 108
    uint8_t FighterReact;            // 112 percent
    uint8_t QuasarAtmos;             // 113 percent
    uint8_t QuasarSector;            // 114 percent
    uint8_t Class;                   // 115 0..6 = M K O L C H U
    uint8_t DefenseLvl;              // 116 citadel level 0..6
    uint8_t Reserved117;             // 117
    int16_t DaysTilComplete;         // 118 day number the citadel level completes; 0 none
    uint16_t OwnerID;                // 120 (key 2)
    uint16_t Shields;                // 122
    uint8_t Reserved124[4];          // 124
    double Treasury;                 // 128
    uint16_t TransporterLevel;       // 136
    uint8_t Reserved138[20];         // 138
    uint8_t InterdictorActive;       // 158
    uint8_t Reserved159[17];         // 159
};
constexpr uint16_t TerraPlanetID = 1;

// QRNZVCOR.DAT
struct CorpRecord {
    uint16_t CorpID;                 // 0   64000 + n (key 0)
    char CorpName[30];               // 2
    uint16_t CEO;                    // 32
    uint8_t Reserved34[2];           // 34
    uint32_t Created;                // 36  game date
    char CorpPassword[16];           // 40
    uint32_t Reserved56[3];          // 56  zero when formed
    uint8_t Reserved68[4];           // 68
};

// QRNZVMES.DAT
struct MessageRecord {
    char Text[160];                  // 0
    uint16_t Recipient;              // 160 (key 0, duplicates)
    uint16_t Sender;                 // 162 65007 = no sender line
    uint32_t Time;                   // 164 DOS time
    uint32_t Date;                   // 168 game date
};

// QRNZVALI.DAT
struct AlienRecord {
    char AlienName[25];              // 0
    char AlienShipName[25];          // 25
    int16_t Location;                // 50
    uint16_t Slot;                   // 52  0..49 (key 2)
    uint8_t ShipType;                // 54  1..8
    uint8_t SubType;                 // 55  0..24
    int32_t Shields;                 // 56
    int32_t Fighters;                // 60
    uint16_t Holds;                  // 64
    uint16_t Corbomite;              // 66
    int32_t Experience;              // 68  (key 3)
    int32_t Alignment;               // 72
    uint8_t Reserved76[4];           // 76
    double Credits;                  // 80
};
constexpr int AlienSlots = 50;

// QRNZVFER.DAT
struct FerrengiRecord {
    char Commander[25];              // 0
    char FerrengiShipName[25];       // 25
    int16_t Location;                // 50
    uint16_t Slot;                   // 52  0..39 (key 2)
    uint8_t Reserved54[2];           // 54
    int32_t Shields;                 // 56
    int32_t Fighters;                // 60
    uint32_t Loot;                   // 64
    uint16_t LastBlocked;            // 68
    uint16_t Attackers[3];           // 70  newest first
    uint8_t Reserved76[4];           // 76
};
constexpr int FerrengiSlots = 40;

// QRNZVGRM.DAT (the tavern's rumours, read only)
struct RumourRecord {
    char Subject[32];                // 0   upper case (key 0)
    int16_t Price;                   // 32
    char Class;                      // 34  'B' hidden from good, 'G' from evil, 'N' from neutral
    uint8_t Unused;                  // 35  always 0 (key 1)
    int16_t Weight;                  // 36  > 0
    char Line1[79];                  // 38
    char Line2[79];                  // 117
};

// ---------------------------------------------------------------------------------------------
// Layout checks: record sizes and every field offset that code or files rely on.
#define ZV_AT(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f " offset")

static_assert(sizeof(PlayerRecord) == 1408);
ZV_AT(PlayerRecord, UserID, 2);        ZV_AT(PlayerRecord, GameName, 32);
ZV_AT(PlayerRecord, LastDayOn, 62);    ZV_AT(PlayerRecord, KillerID, 64);
ZV_AT(PlayerRecord, TurnsLeft, 66);    ZV_AT(PlayerRecord, Explored, 72);
ZV_AT(PlayerRecord, Avoided, 697);     ZV_AT(PlayerRecord, Location, 1322);
ZV_AT(PlayerRecord, TimesBlownUp, 1324); ZV_AT(PlayerRecord, MemberOfCorp, 1326);
ZV_AT(PlayerRecord, PlanetID, 1328);   ZV_AT(PlayerRecord, LastSector, 1330);
ZV_AT(PlayerRecord, Alignment, 1332);  ZV_AT(PlayerRecord, Experience, 1336);
ZV_AT(PlayerRecord, ShipID, 1340);     ZV_AT(PlayerRecord, Credits, 1344);
ZV_AT(PlayerRecord, BankBalance, 1352); ZV_AT(PlayerRecord, BadBounty, 1360);
ZV_AT(PlayerRecord, BadCount, 1368);   ZV_AT(PlayerRecord, BadClaimant, 1370);
ZV_AT(PlayerRecord, GoodBounty, 1372); ZV_AT(PlayerRecord, GoodCount, 1380);
ZV_AT(PlayerRecord, GoodClaimant, 1382); ZV_AT(PlayerRecord, TransPref, 1384);
ZV_AT(PlayerRecord, AnsiOK, 1385);     ZV_AT(PlayerRecord, Noise, 1386);
ZV_AT(PlayerRecord, Radio1, 1388);     ZV_AT(PlayerRecord, Radio2, 1390);
ZV_AT(PlayerRecord, LastPortRobbed, 1392); ZV_AT(PlayerRecord, AnsiOK2, 1394);
ZV_AT(PlayerRecord, LastHourOn, 1396); ZV_AT(PlayerRecord, LastDateTrap, 1398);
ZV_AT(PlayerRecord, LastDateBlownUp, 1400); ZV_AT(PlayerRecord, BlownUpToday, 1402);
ZV_AT(PlayerRecord, Flags, 1404);

static_assert(sizeof(ShipRecord) == 140);
ZV_AT(ShipRecord, ShipName, 2);        ZV_AT(ShipRecord, DateBuilt, 48);
ZV_AT(ShipRecord, PW, 52);             ZV_AT(ShipRecord, Shields, 64);
ZV_AT(ShipRecord, Fighters, 68);       ZV_AT(ShipRecord, Holds, 72);
ZV_AT(ShipRecord, OreInv, 73);         ZV_AT(ShipRecord, ColInv, 76);
ZV_AT(ShipRecord, Location, 78);       ZV_AT(ShipRecord, OwnerID, 82);
ZV_AT(ShipRecord, Ports, 84);          ZV_AT(ShipRecord, ShipType, 88);
ZV_AT(ShipRecord, SubType, 89);        ZV_AT(ShipRecord, TranswarpDrive, 90);
ZV_AT(ShipRecord, CloakingDevice, 92); ZV_AT(ShipRecord, Cloaked, 94);
ZV_AT(ShipRecord, LongScanner, 96);    ZV_AT(ShipRecord, GenesisTorps, 97);
ZV_AT(ShipRecord, MinesArmid, 98);     ZV_AT(ShipRecord, MinesLimpet, 99);
ZV_AT(ShipRecord, Kills, 106);         ZV_AT(ShipRecord, Beacons, 108);
ZV_AT(ShipRecord, Photons, 110);       ZV_AT(ShipRecord, AtomicD, 111);
ZV_AT(ShipRecord, Corbomite, 112);     ZV_AT(ShipRecord, EtherProbe, 114);
ZV_AT(ShipRecord, MineDisrupt, 116);   ZV_AT(ShipRecord, PsyProbe, 118);
ZV_AT(ShipRecord, PlanetScanner, 120); ZV_AT(ShipRecord, TransferShip, 121);
ZV_AT(ShipRecord, LimpetOwner, 122);   ZV_AT(ShipRecord, InterdictorOn, 124);
ZV_AT(ShipRecord, TWarpUpgrade, 125);

static_assert(sizeof(SectorRecord) == 104);
ZV_AT(SectorRecord, Nebula, 2);        ZV_AT(SectorRecord, Beacon, 4);
ZV_AT(SectorRecord, Warp, 46);         ZV_AT(SectorRecord, PortID, 58);
ZV_AT(SectorRecord, Asteroids, 60);    ZV_AT(SectorRecord, Fighters, 64);
ZV_AT(SectorRecord, FightOwnerID, 68); ZV_AT(SectorRecord, MinesArmid, 70);
ZV_AT(SectorRecord, MinesLimpet, 71);  ZV_AT(SectorRecord, MineOwnerID, 78);
ZV_AT(SectorRecord, FighterMode, 80);  ZV_AT(SectorRecord, TollCollected, 88);

static_assert(sizeof(PortRecord) == 152);
ZV_AT(PortRecord, Location, 2);        ZV_AT(PortRecord, PortName, 4);
ZV_AT(PortRecord, LastPorted, 44);     ZV_AT(PortRecord, Class, 89);
ZV_AT(PortRecord, LastDayPorted, 92);  ZV_AT(PortRecord, LastTimePorted, 96);
ZV_AT(PortRecord, OreInv, 100);        ZV_AT(PortRecord, EquInv, 104);
ZV_AT(PortRecord, OreProd, 106);       ZV_AT(PortRecord, EquProd, 110);
ZV_AT(PortRecord, OreVary, 112);       ZV_AT(PortRecord, EquVary, 116);
ZV_AT(PortRecord, DaysTilComplete, 118); ZV_AT(PortRecord, OreRecovery, 120);
ZV_AT(PortRecord, EquRecovery, 124);   ZV_AT(PortRecord, LastRobbedID, 126);
ZV_AT(PortRecord, Profit, 128);        ZV_AT(PortRecord, LastDayProd, 136);
ZV_AT(PortRecord, LastMinProd, 138);

static_assert(sizeof(PlanetRecord) == 176);
ZV_AT(PlanetRecord, Location, 2);      ZV_AT(PlanetRecord, PlanetName, 4);
ZV_AT(PlanetRecord, Creator, 45);      ZV_AT(PlanetRecord, LastDayProduction, 76);
ZV_AT(PlanetRecord, LastMinProduction, 80); ZV_AT(PlanetRecord, OreColonists, 84);
ZV_AT(PlanetRecord, EquColonists, 92); ZV_AT(PlanetRecord, OreInv, 96);
ZV_AT(PlanetRecord, EquInv, 104);      ZV_AT(PlanetRecord, Fighters, 108);
ZV_AT(PlanetRecord, FighterReact, 112); ZV_AT(PlanetRecord, QuasarAtmos, 113);
ZV_AT(PlanetRecord, QuasarSector, 114); ZV_AT(PlanetRecord, Class, 115);
ZV_AT(PlanetRecord, DefenseLvl, 116);  ZV_AT(PlanetRecord, DaysTilComplete, 118);
ZV_AT(PlanetRecord, OwnerID, 120);     ZV_AT(PlanetRecord, Shields, 122);
ZV_AT(PlanetRecord, Treasury, 128);    ZV_AT(PlanetRecord, TransporterLevel, 136);
ZV_AT(PlanetRecord, InterdictorActive, 158);

static_assert(sizeof(CorpRecord) == 72);
ZV_AT(CorpRecord, CorpName, 2);        ZV_AT(CorpRecord, CEO, 32);
ZV_AT(CorpRecord, Created, 36);        ZV_AT(CorpRecord, CorpPassword, 40);
ZV_AT(CorpRecord, Reserved56, 56);

static_assert(sizeof(MessageRecord) == 172);
ZV_AT(MessageRecord, Recipient, 160);  ZV_AT(MessageRecord, Sender, 162);
ZV_AT(MessageRecord, Time, 164);       ZV_AT(MessageRecord, Date, 168);

static_assert(sizeof(AlienRecord) == 88);
ZV_AT(AlienRecord, AlienShipName, 25); ZV_AT(AlienRecord, Location, 50);
ZV_AT(AlienRecord, Slot, 52);          ZV_AT(AlienRecord, ShipType, 54);
ZV_AT(AlienRecord, SubType, 55);       ZV_AT(AlienRecord, Shields, 56);
ZV_AT(AlienRecord, Fighters, 60);      ZV_AT(AlienRecord, Holds, 64);
ZV_AT(AlienRecord, Corbomite, 66);     ZV_AT(AlienRecord, Experience, 68);
ZV_AT(AlienRecord, Alignment, 72);     ZV_AT(AlienRecord, Credits, 80);

static_assert(sizeof(FerrengiRecord) == 80);
ZV_AT(FerrengiRecord, FerrengiShipName, 25); ZV_AT(FerrengiRecord, Location, 50);
ZV_AT(FerrengiRecord, Slot, 52);       ZV_AT(FerrengiRecord, Shields, 56);
ZV_AT(FerrengiRecord, Fighters, 60);   ZV_AT(FerrengiRecord, Loot, 64);
ZV_AT(FerrengiRecord, LastBlocked, 68); ZV_AT(FerrengiRecord, Attackers, 70);

static_assert(sizeof(RumourRecord) == 196);
ZV_AT(RumourRecord, Price, 32);        ZV_AT(RumourRecord, Class, 34);
ZV_AT(RumourRecord, Unused, 35);       ZV_AT(RumourRecord, Weight, 36);
ZV_AT(RumourRecord, Line1, 38);        ZV_AT(RumourRecord, Line2, 117);

#undef ZV_AT

// Record lengths as the data files are opened with them.
constexpr unsigned PlayerRecLen = sizeof(PlayerRecord);
constexpr unsigned ShipRecLen = sizeof(ShipRecord);
constexpr unsigned SectorRecLen = sizeof(SectorRecord);
constexpr unsigned PortRecLen = sizeof(PortRecord);
constexpr unsigned PlanetRecLen = sizeof(PlanetRecord);
constexpr unsigned CorpRecLen = sizeof(CorpRecord);
constexpr unsigned MessageRecLen = sizeof(MessageRecord);
constexpr unsigned AlienRecLen = sizeof(AlienRecord);
constexpr unsigned FerrengiRecLen = sizeof(FerrengiRecord);
constexpr unsigned RumourRecLen = sizeof(RumourRecord);
