// pending_session.h - routines and tables of other parts of the game that the front menu, the
// game session and the main command loop call. Each declaration moves to its owner's header when
// that part is built; until then engine/online/pending_session.cpp does the least harmless thing.
#pragma once

#include <cstdint>

#include "engine/entry.h"
#include "engine/postables.h"   // the position tables and the slot claims


// Movement, arrival and the sector display.
#include "engine/arrival.h"
#include "engine/movement.h"
#include "engine/sectordisplay.h"

// Messages, locks held by a channel.
#include "engine/messages.h"
void ReleaseTavernLocks();
extern uint16_t RankingLock;

// The sysop editor and its game lock.
int16_t CheckGameLock(int16_t flag);
int16_t ProModsActive();
void ProEditorMenu();

// The sysop's cheat keys of the main prompt.
void SysopCheatKey(uint8_t key);

// The commands of the main prompt.
void AttackMenu();
void ToggleInterdictor();
void ComputerMenu();
void LaunchEtherProbe();
void DropTakeFighters();
void DeployedFighterScan();
void MineControl();
void ShowTraderInfo();
void JettisonCargo();
void MineScan();
void LandOnPlanet(int16_t reentry);
void ConstructStarbase();
void LaunchMarkerBeacon();
void LongRangeScan();
void CorpMenu();
void LaunchGenesisTorpedo();
void ShowGameStatus();
void TowControl();
void TransportToShip();
void TraderRankings(int16_t noPrompts);
