// pending.cpp - stand-ins for what the module calls of parts not built yet, grouped by the part
// that will fill each.
#include "engine/online/pending.h"

#include "host/hmodule.h"

// Pending: the sysop's cheat keys are not built yet.
void SysopCheatKey(uint8_t) {}

// Pending: the universe tick is not built yet; it only re-arms itself.
void UniverseTick() { rtkick(60, UniverseTick); }
// Pending: the universe tick's movers are not built yet.
void MoveFedShip(int, uint16_t) {}

// Pending: the sector hazards are not built yet.
void NavHazardCollision(SectorRecord &) {}
// Pending: the sector hazards are not built yet.
void CheckSectorQuasars() {}
// Pending: the sector hazards are not built yet.
void SectorFighterAttack(SectorRecord &) {}
// Pending: the sector hazards are not built yet.
void FedShipAttack() {}
// Pending: the sector hazards are not built yet.
void OfferLimpetRemoval() {}
// Pending: the scanners are not built yet.
void LaunchEtherProbe() {}
// Pending: the scanners are not built yet.
void LongRangeScan() {}

// Pending: the ship controls are not built yet.
void ToggleInterdictor() {}
// Pending: the ship controls are not built yet.
void JettisonCargo() {}
// Pending: the status screens are not built yet.
void ShowGameStatus() {}

// Pending: the ship's computer is not built yet.
void ComputerMenu() {}
// Pending: the ship's computer is not built yet.
void PortReport() {}
// Pending: the ship's computer is not built yet.
void TraderRankings(int16_t) {}

// Pending: photon missiles are not built yet; no wave anywhere.
int16_t PhotonActive(uint16_t, int) { return 0; }

// Pending: the trader info sheet is not built yet.
void ShowTraderInfo() {}

// Pending: the TransWarp drive is not built yet; no jump is offered.
int16_t TransWarpJump(uint16_t) { return 0; }
// Pending: towing is not built yet.
void TowControl() {}

// Pending: the Federation ports are not built yet.
void BuyAtPortZero(PortRecord *, int16_t) {}
// Pending: thievery is not built yet.
void Thievery(int16_t) {}
// Pending: port construction is not built yet.
void ConstructStarbase() {}
// Pending: the port assault is not built yet.
void AttackPort() {}

// Pending: the shipyards are not built yet.
void ShipyardsMenu() {}
// Pending: the Hardware Emporium is not built yet.
void HardwareEmporium() {}
// Pending: the library is not built yet.
void LibramUniversitatus() {}
// Pending: the bar is not built yet.
void SinglesBar() {}
// Pending: the bank is not built yet.
void GalacticBank() {}
// Pending: the CinePlex is not built yet.
void CinePlex() {}
// Pending: the police station is not built yet.
void FedPoliceHQ() {}
// Pending: the underground is not built yet.
void Underground() {}

// Pending: mines are not built yet.
void MineControl() {}
// Pending: beacons are not built yet.
void LaunchMarkerBeacon() {}
// Pending: Genesis torpedoes are not built yet.
void LaunchGenesisTorpedo() {}

// Pending: transporters are not built yet.
void TransportToShip() {}

// Pending: the tavern is not built yet.
void OpenTavernFiles() {}
// Pending: the tavern is not built yet.
void CloseTavernFiles() {}
// Pending: the tavern is not built yet.
void ReleaseTavernLocks() {}
// Pending: the tavern is not built yet.
void Tavern() {}

// Pending: corporations are not built yet.
void CorpMenu() {}
// Pending: the corporation ranking is not built yet; its lock is never taken.
uint16_t RankingLock = NoChannel;

// Pending: deployed fighters are not built yet.
void DropTakeFighters() {}
// Pending: deployed fighters are not built yet.
void DeployedFighterScan() {}
// Pending: deployed mines are not built yet.
void MineScan() {}
// Pending: deployed fighters' tolls are not built yet; no toll is paid.
int16_t PayFighterToll() { return 0; }

// Pending: landing is not built yet.
void LandOnPlanet(int16_t) {}

// Pending: the Ferrengi and aliens are not built yet.
void FerrengiHail() {}
// Pending: the Ferrengi and aliens are not built yet.
void AlienAmbush() {}
// Pending: the Ferrengi and aliens are not built yet.
void FerrengiAttack(int, int16_t, int16_t) {}
// Pending: the Ferrengi boarding is not built yet; it only re-arms itself.
void FerrengiBoardingTimer() { rtkick(5, FerrengiBoardingTimer); }

// Pending: the attack command is not built yet.
void AttackMenu() {}
// Pending: the attack on sector fighters is not built yet.
void AttackSectorFighters(SectorRecord &) {}

// Pending: the sysop subsystem is not built yet.
void InitPro() {}
// Pending: the sysop subsystem is not built yet.
void ClosePro() {}
// Pending: the sysop subsystem is not built yet.
void ProHangup() {}
// Pending: the sysop editor is not built yet; the game lock reads Open.
int16_t CheckGameLock(int16_t) { return 0; }
// Pending: the custom definitions are not built yet.
int16_t ProModsActive() { return 0; }
// Pending: the sysop editor is not built yet.
void ProEditorMenu() {}
