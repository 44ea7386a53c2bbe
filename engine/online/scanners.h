// scanners.h - what a sector does to a ship entering it (Quasar Cannons, offensive fighters,
// asteroids, the Federation's turncoat hunter), the limpet search at the StarDock, and the
// instruments that look into neighbouring sectors (long range scans, the Ether Probe).
#pragma once

#include <cstdint>

#include "engine/records.h"

void CheckSectorQuasars();
// One planet's cannon at the current player: 1 when it fired, 0 when it only locked on.
int QuasarSectorShot(PlanetRecord &planet);
void SectorFighterAttack(SectorRecord &sector);
void NavHazardCollision(SectorRecord &sector);
void FedShipAttack();
void OfferLimpetRemoval();

void LongRangeScan();
// The relative density of the current sector's neighbours: no turn, nothing marked explored.
void DensityScan();
void LaunchEtherProbe();
// Non-zero warps of the sector's map row (0 to 6).
int CountWarps(uint16_t sector);
// 1 when the sector holds Limpet mines of anybody or a cloaked ship.
int SectorHasAnomaly(uint16_t sector);
