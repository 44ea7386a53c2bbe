// pending_access.h - routines of other parts of the engine that the record access and the shared
// start-up call; each is defined by its own part once built (until then a harmless stand-in).
#pragma once

#include <cstdint>

void ClearNpcPositions();                  // empty alien and Ferrengi position tables
void ClearAlienPosition(int slot);         // the alien slot's position entry := 0
void ClearFerrengiPosition(int slot);      // the Ferrengi slot's position entry := 0
void AllocPositionTables();                // player, planet and ship tables, Users/Planets/Ships + 1
void PlaceMothershipAtStart();             // home base or absent, from GameAge
