// pending_move.h - what the sector display, movement and arrival call of parts not built yet.
//
// Each declaration moves to its owner's header when that part lands; the stand-ins in
// engine/online/pending_move.cpp do the least harmless thing until then.
#pragma once

#include <cstdint>

#include "engine/channel.h"
#include "engine/records.h"

// What is built elsewhere: the rule helpers, messages, destruction, the session, the main
// prompt's keys, the help texts and the stand-ins of the main prompt's commands (the trader info
// sheet, the long-range scan).
#include "engine/corporations.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/mainmenu.h"
#include "engine/messages.h"
#include "engine/online/pending_session.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/session.h"
#include "engine/textindex.h"

// Hazards, the Federation's starships, photon waves.
void NavHazardCollision(SectorRecord &sector);
void CheckSectorQuasars();
void SectorFighterAttack(SectorRecord &sector);
void FedShipAttack();
void MoveFedShip(int ship, uint16_t target);
int16_t PhotonActive(uint16_t sector, int channel);

// Places and instruments the autopilot and the fighter menu open.
void PortReport();
int16_t TransWarpJump(uint16_t target);
int16_t PayFighterToll();
void AttackSectorFighters(SectorRecord &sector);

// The Ferrengi and the aliens on arrival.
void FerrengiHail();
void AlienAmbush();
void FerrengiAttack(int slot, int16_t strong, int16_t announce);

// The sysop's events.
void TriggerProEvent(int16_t type, uint16_t value);
