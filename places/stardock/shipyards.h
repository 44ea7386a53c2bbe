// shipyards.h - the StarDock shipyards' own routines (the menu, ShipyardsMenu, and the list of a
// player's ships in a sector, ListOwnShipsInSector, are declared with the outgoing calls), and
// the limit on wrong ship passwords that the shipyards and the transporter share.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The trade-in value of a ship, truncated to whole credits; quiet 0 prints the itemised offer
// and ends with the question "Still interested?" (the caller reads the answer), 1 prints nothing.
int32_t ShipTradeInValue(const ShipRecord &ship, int quiet);
void BuyShip();
void ShipRegistrar();
void SellShip();

// Wrong ship passwords a trader may type in one session; after them no ship's security answers
// him until he enters the game again.
constexpr uint8_t ShipPasswordTries = 3;
// True (and the lockout told) when the current player has used up his tries.
bool ShipPasswordLockedOut();
// Does the typed password match the ship's (ignoring case)? A wrong one counts against the tries.
bool ShipPasswordMatches(const ShipRecord &ship, const char *typed);
