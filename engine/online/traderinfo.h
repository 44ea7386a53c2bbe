// traderinfo.h - what the game shows of its data: the info sheet of the trader and his ship, the
// ship catalogue with each type's data sheet, and the planet type browser.
#pragma once

#include <cstdint>

void ShowTraderInfo();
// The data sheet of one ship type (a type the player can neither buy nor flies shows UNKNOWN).
void ShowShipSpecs(int type);
void BrowseShipCatalog();
void BrowsePlanetTypes();
