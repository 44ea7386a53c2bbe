// standins.cpp - stand-ins for what the core and the frame call of places not built yet, grouped
// by the place that will fill each (declared in engine/outgoing.h).
#include "engine/outgoing.h"

#include "engine/msgfile.h"
#include "host/hmodule.h"

void ShowNotAvailable() { TextOut.Printf("\r\x1b[0;32mSorry, that is not available at this time.\r"); }

// Pending: the sysop's events are not built yet; nothing waits for any event.
void TriggerProEvent(int32_t, int32_t) {}

// Pending: the sysop's cheat keys are not built yet.
void SysopCheatKey(uint8_t) { ShowNotAvailable(); }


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
void LaunchEtherProbe() { ShowNotAvailable(); }
// Pending: the scanners are not built yet.
void LongRangeScan() { ShowNotAvailable(); }

// Pending: the ship controls are not built yet.
void ToggleInterdictor() { ShowNotAvailable(); }
// Pending: the ship controls are not built yet.
void JettisonCargo() { ShowNotAvailable(); }
// Pending: the status screens are not built yet.
void ShowGameStatus() { ShowNotAvailable(); }

// Pending: the ship's computer is not built yet.
void ComputerMenu() { ShowNotAvailable(); }
// Pending: the ship's computer is not built yet.
void PortReport() { ShowNotAvailable(); }
// Pending: the ship's computer is not built yet.
void TraderRankings(int16_t) { ShowNotAvailable(); }

// Pending: photon missiles are not built yet; no wave anywhere.
int16_t PhotonActive(uint16_t, int) { return 0; }

// Pending: the trader info sheet is not built yet.
void ShowTraderInfo() { ShowNotAvailable(); }

// Pending: the TransWarp drive is not built yet; no jump is offered.
int16_t TransWarpJump(uint16_t) { return 0; }
// Pending: towing is not built yet.
void TowControl() { ShowNotAvailable(); }

// Pending: the Federation ports are not built yet.
void BuyAtPortZero(PortRecord *, int16_t) { ShowNotAvailable(); }
// Pending: thievery is not built yet.
void Thievery(int16_t) { ShowNotAvailable(); }
// Pending: port construction is not built yet.
void ConstructStarbase() { ShowNotAvailable(); }
// Pending: the port assault is not built yet.
void AttackPort() { ShowNotAvailable(); }

// Pending: the shipyards are not built yet.
void ShipyardsMenu() { ShowNotAvailable(); }
// Pending: the Hardware Emporium is not built yet.
void HardwareEmporium() { ShowNotAvailable(); }
// Pending: the library is not built yet.
void LibramUniversitatus() { ShowNotAvailable(); }
// Pending: the bar is not built yet.
void SinglesBar() { ShowNotAvailable(); }

// Pending: mines are not built yet.
void MineControl() { ShowNotAvailable(); }
// Pending: beacons are not built yet.
void LaunchMarkerBeacon() { ShowNotAvailable(); }
// Pending: Genesis torpedoes are not built yet.
void LaunchGenesisTorpedo() { ShowNotAvailable(); }

// Pending: transporters are not built yet.
void TransportToShip() { ShowNotAvailable(); }

// Pending: corporations are not built yet.
void CorpMenu() { ShowNotAvailable(); }
// Pending: the corporation ranking is not built yet; its lock is never taken.
uint16_t RankingLock = NoChannel;

// Pending: deployed fighters are not built yet.
void DropTakeFighters() { ShowNotAvailable(); }
// Pending: deployed fighters are not built yet.
void DeployedFighterScan() { ShowNotAvailable(); }
// Pending: deployed mines are not built yet.
void MineScan() { ShowNotAvailable(); }
// Pending: deployed fighters' tolls are not built yet; no toll is paid.
int16_t PayFighterToll()
{
    ShowNotAvailable();
    return 0;
}

// Pending: landing is not built yet; a trader who enters the game landed stays in his ship.
void LandOnPlanet(int16_t reentry)
{
    if (!reentry) ShowNotAvailable();
}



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
void ProEditorMenu() { ShowNotAvailable(); }
