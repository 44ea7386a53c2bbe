// universe.h - the universe tick and the movers it runs itself: the aliens, the Federation's three
// starships and the Ferrengi mothership's jump (the Ferrengi's own moves are the combat places').
#pragma once

#include <cstdint>

// The Federation's three starships by number: 0 Captain Zyrain (the Intrepid), 1 Admiral Brannoc
// (the Lexington), 2 Fleet Admiral Korvath (the Valiant).
constexpr int FedShipCount = 3;
const char *FedShipName(int ship);
// Its sector in the live configuration (QRNZV.CFG holds it the next time the file is rewritten).
uint16_t &FedShipSector(int ship);
// Slots of the tick's Ferrengi and aliens for a game of this age: min(age / 3, 40), min(age, 50).
int FerrengiSlotsInUse(uint16_t gameAge);
int AlienSlotsInUse(uint16_t gameAge);

// One alien's move to a neighbouring sector its rules allow (it may stay).
void MoveAlien(int slot);
// The mothership jumps to a sector above 10 that is not the StarDock's nor the last one, after
// her taunt; fighters and mines she lands among become the Ferrengi's. A universe of 12 sectors
// or fewer has no such sector: she stays.
void JumpFerrengiMother();
