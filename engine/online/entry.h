// entry.h - game entry: the welcome, the access check, a returning trader's turns and new ship,
// the making of a new trader with his ship and home planet, and the checks on trader names.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The first step of every game session: 0 when the user may play, non-zero to end the session.
int16_t EnterGame();
// The live block holds the trader found for the user: the death wait, the daily reward, the
// turns, a new ship after a loss. 0 to play on.
int16_t ReturningPlayer();
// The user has no trader: slots, name, ship. 0 to play on.
int16_t NewPlayer();
// The trader's name: his user-id or an alias of his own, checked until one is accepted.
void ChooseAlias();

// A trader name (trimmed in place): 1 when acceptable, else the refusal was printed.
int16_t ValidateTraderName(char *name);
// 1 when the name is one that the game gives its own owners and senders ("The Federation",
// "Corp #3", ...), ignoring case.
int16_t IsSpecialSenderName(const char *name);
// 1 when the name holds "SYSOP" (any case) and the user is not the sysop.
int16_t IsReservedShipName(const char *name);

// A new ship for the live player in the slot (NoSlotFree: none), christened by him.
void InitShip(uint16_t slot);

// Hours since the trader was last on, 0..24, and the turns they bring back (a twenty-fourth of
// the allowance an hour, never above it).
int HoursSinceLastOn(const PlayerRecord &player);
void RegenerateTurns(PlayerRecord &player);
// Today's day number of the game date, and the host's current hour.
uint16_t GameDayNumber();
int16_t CurrentHour();

// A home planet for the new trader in a random sector outside Federation space.
void PlaceHomePlanet();
void CreateHomePlanet(uint16_t sector);

// The version of the game the welcome names.
constexpr const char *GameVersion = "2.03a";
