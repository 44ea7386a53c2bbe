// pending_move.cpp - stand-ins for what the sector display, movement and arrival call of parts
// not built yet.
#include "engine/online/pending_move.h"

#include <cstdio>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/tables.h"
#include "host/huser.h"

// Pending: the sector hazards are not built yet.
void NavHazardCollision(SectorRecord &) {}
// Pending: the sector hazards are not built yet.
void CheckSectorQuasars() {}
// Pending: the sector hazards are not built yet.
void SectorFighterAttack(SectorRecord &) {}
// Pending: the sector hazards are not built yet.
void FedShipAttack() {}
// Pending: the universe tick's movers are not built yet.
void MoveFedShip(int, uint16_t) {}
// Pending: photon missiles are not built yet; no wave anywhere.
int16_t PhotonActive(uint16_t, int) { return 0; }

// Pending: the ship's computer is not built yet.
void PortReport() {}
// Pending: the TransWarp drive is not built yet; no jump is offered.
int16_t TransWarpJump(uint16_t) { return 0; }
// Pending: deployed fighters' tolls are not built yet; no toll is paid.
int16_t PayFighterToll() { return 0; }
// Pending: the attack on sector fighters is not built yet.
void AttackSectorFighters(SectorRecord &) {}

// Pending: the Ferrengi and aliens are not built yet.
void FerrengiHail() {}
// Pending: the Ferrengi and aliens are not built yet.
void AlienAmbush() {}
// Pending: the Ferrengi and aliens are not built yet.
void FerrengiAttack(int, int16_t, int16_t) {}

// Pending: the sysop's events are not built yet.
void TriggerProEvent(int16_t, uint16_t) {}
