// arrival.h - a ship entering a sector under its own power: the sector is told, limpet and Armid
// mines, hazards and hostile fighters act, the sector is shown, the Federation watches its
// turncoats, the tow follows, and the aliens, Ferrengi and the sysop's events get their turn.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The arrival in the player's sector, again for every retreat from fighters.
void ArrivalLoop(uint16_t from, int16_t byTransWarp);
// One arrival; 1 after a retreat (the player is in the sector he retreated to), else 0.
int16_t ArriveInSector(uint16_t from, int16_t byTransWarp);
// Fleeing the fighters of owner: a fighter, 5 shields or luck buy the way back.
void RetreatFromFighters(uint16_t owner);
// The display of the sector entered, the turncoat check and the tow.
void AfterArrival(uint16_t from);
// 1 when s is one of the sector's six warps.
int16_t IsAdjacentSector(const SectorRecord &sector, uint16_t s);
