// access.h - typed record access: ports, planets, sectors, aliens, Ferrengi, players and ships.
//
// Records come back by value or into the caller's own record; nothing handed out points into a
// file object's shared buffer. A player or ship in the game is read from and written to its live
// copy in the channel's UserGameBlock: SavePlayer and SaveShip with flag 0 change only the live
// copy, with flag 1 the file too (a record nobody holds live always goes to the file).
// A record that must exist and does not is fatal: the crash dump is written first (module), then
// the program stops with the quoted text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "engine/base.h"
#include "engine/records.h"

struct UserGameBlock;

// Ports, planets.
PortRecord GetPort(uint16_t n);
void LoadPort(uint16_t n, PortRecord *out);     // stocks below 0 read as 0
int SavePort(const PortRecord *rec);            // 0 when the port is gone: nothing written
PlanetRecord GetPlanet(uint16_t n);
void LoadPlanet(uint16_t n, PlanetRecord *out);
int SavePlanet(const PlanetRecord *rec);

// The flat sector file QRNZVSEC.D8A: sector n at byte (n-1) * 104. Every write goes through the
// stream and is flushed before WriteSector returns. While the program keeps a copy of the file
// (KeepSectorCopy, made when the file is opened) ReadSector reads the copy, which every
// WriteSector updates with the file; otherwise it reads the file itself at the record's place.
// Either way every read sees the newest copy of a sector: only the program that holds the
// world writes its sector file (the host and the maintenance are never run together).
extern FILE *SectorFile;
void KeepSectorCopy();                          // SectorFile read whole; no copy if it cannot be
void DropSectorCopy();
const SectorRecord *KeptSectors(unsigned atLeast); // the copy when it holds that many, else null
SectorRecord GetSector(uint16_t n);
void ReadSector(uint16_t n, SectorRecord *out);
// Writes the sector that rec.Number names (1..Sectors, else fatal). With the flag set the
// route finder's map takes the record's warps at once.
void WriteSector(const SectorRecord *rec, int flag);

// Aliens (slots 0..49) and Ferrengi (slots 0..39), key 2.
std::optional<AlienRecord> GetAlien(int slot);
int LoadAlien(int slot, AlienRecord *out);      // 1 found, 0 not
int SaveAlien(const AlienRecord *rec);
void DeleteAlien(int slot);
std::optional<FerrengiRecord> GetFerrengi(int slot);
int LoadFerrengi(int slot, FerrengiRecord *out);
int SaveFerrengi(const FerrengiRecord *rec);
void DeleteFerrengi(int slot);

// Players and ships, live copy first.
void LoadPlayer(uint16_t n, PlayerRecord *out);
// The live copy of a player in the game, else the file record read into buf; null when missing.
PlayerRecord *FindPlayer(uint16_t n, PlayerRecord *buf);
inline PlayerRecord *FindPlayerTmp(uint16_t n, PlayerRecord *buf) { return FindPlayer(n, buf); }
void LoadShip(uint16_t n, ShipRecord *out, int tag = 0);
ShipRecord GetShip(uint16_t n, int tag = 0);
int SavePlayer(const PlayerRecord *rec, int flag);
int SaveShip(const ShipRecord *rec, int flag);  // ship 0 is refused: 0
void RefreshPlayer(PlayerRecord *rec);          // take the live copy when he is in the game
void RefreshShip(ShipRecord *rec);

// The live copies: the in-game channel whose live player (ship) has this number, or null.
// chan, when given, receives the channel.
PlayerRecord *LivePlayer(uint16_t gameId, int *chan = nullptr);
ShipRecord *LiveShip(uint16_t shipId, int *chan = nullptr);
// The in-game channel where the player was last found live, when it holds him still; -1 when it
// does not (he is not in the game, or nobody has looked him up on this channel yet). No search.
int HintedPlayerChannel(uint16_t gameId);

// The name of an owner or sender (a temporary text of the ring).
const char *OwnerName(uint16_t id);

// Seams between the module and the maintenance program (the fatal sink is in engine/base.h).
// After a save has copied a record into the live copy of channel chan: the module checks that
// its UserID still names the channel's account and repairs and reports it when not. Offline
// there are no live copies, so it is never called there.
void CheckLiveUserID(int chan, PlayerRecord &live);
// Called by every SavePlayer before anything is written: the maintenance program prints
// "\nSave player -> [%s]\n" with the UserID; the module does nothing.
void NoteSavePlayer(const PlayerRecord &rec);
