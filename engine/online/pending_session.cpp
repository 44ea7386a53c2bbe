// pending_session.cpp - stand-ins for the routines of other parts of the game that the front
// menu, the game session and the main command loop call.
#include "engine/online/pending_session.h"

#include "engine/channel.h"
#include "host/huser.h"

// Pending: the sysop editor is not built yet; the game lock reads Open.
int16_t CheckGameLock(int16_t) { return 0; }
// Pending: the custom definitions are not built yet.
int16_t ProModsActive() { return 0; }
// Pending: the sysop editor is not built yet.
void ProEditorMenu() {}

// Pending: the sysop's cheat keys are not built yet.
void SysopCheatKey(uint8_t) {}

// Pending: the attack command is not built yet.
void AttackMenu() {}
// Pending: the ship controls are not built yet.
void ToggleInterdictor() {}
// Pending: the ship's computer is not built yet.
void ComputerMenu() {}
// Pending: the scanners are not built yet.
void LaunchEtherProbe() {}
// Pending: deployed fighters are not built yet.
void DropTakeFighters() {}
// Pending: deployed fighters are not built yet.
void DeployedFighterScan() {}
// Pending: mines are not built yet.
void MineControl() {}
// Pending: the trader info sheet is not built yet.
void ShowTraderInfo() {}
// Pending: the ship controls are not built yet.
void JettisonCargo() {}
// Pending: deployed mines are not built yet.
void MineScan() {}
// Pending: landing is not built yet.
void LandOnPlanet(int16_t) {}
// Pending: port construction is not built yet.
void ConstructStarbase() {}
// Pending: beacons are not built yet.
void LaunchMarkerBeacon() {}
// Pending: the scanners are not built yet.
void LongRangeScan() {}
// Pending: corporations are not built yet.
void CorpMenu() {}
// Pending: Genesis torpedoes are not built yet.
void LaunchGenesisTorpedo() {}
// Pending: the status screens are not built yet.
void ShowGameStatus() {}
// Pending: towing is not built yet.
void TowControl() {}
// Pending: transporters are not built yet.
void TransportToShip() {}
// Pending: the rankings are not built yet.
void TraderRankings(int16_t) {}
