// ownership.h - the current player, owner ids, Federation space, turns, sector counts and hazards.
//
// The current player is the player in the game on the channel being served; his live records are
// in his UserGameBlock. With no such channel (timers, the front menu, the maintenance program) the
// current player is an empty record with player number 0, so that nobody is excluded or counted
// as him.
#pragma once

#include <cstdint>

#include "engine/channel.h"
#include "engine/records.h"

// The live records of the current player, or empty records when there is none.
PlayerRecord &CurrentPlayer();
ShipRecord &CurrentShip();
ScratchRecord &CurrentScratch();

// True unless the id is the current player (ids below 64000) or his corporation (64000 on).
bool IsNotOwner(uint16_t id);
// True in sectors 1..10 (and 0) and in the StarDock sector.
bool InFedSpace();

// Moves the current player to a sector: his record and the player position table.
void SetPlayerSector(uint16_t sector);
// Forgets the current channel's plotted course.
void ClearRoute();

// Players 1..Users in the sector by the position table, not counting the excluded player.
int CountPlayersInSector(uint16_t excluded, uint16_t sector);
// True when another player is in the sector in space (not landed).
bool OtherPlayerInSector(uint16_t sector);
// The ship-type row of the current player's ship.
int ShipTypeOfUser();

// Takes n turns from the current player when turns are counted. Tells him what is left when it
// runs low, unless `tell` is false (a move tells the count itself).
void UseTurns(uint16_t n, bool tell = true);

// Raises a sector's navigation hazard, at most to 100; sector 1 and the StarDock never change.
void AddNavHazard(uint16_t sector, int points);

// The host deleted an account: its trader is marked as absent since day 0 for the daily purge.
void AccountDeleted(const char *userid);
