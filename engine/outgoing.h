// outgoing.h - every call that the shared core and the module's frame make into the game's
// places, opponents and the sysop's subsystem above them: the one way a lower layer reaches a
// higher one.
//
// Each routine is defined by the place that owns it; the maintenance program's offline forms of
// those the shared core calls are in maint/offline/.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The sysop's events: game code reports that something of a type happened to a number (the
// sector, planet, port, ship or player); the first event waiting for it is mailed to its recipient.
constexpr int32_t EventSectorEntry = 1;     // value: the sector entered
constexpr int32_t EventPlanetLanding = 2;   // value: the planet landed on
constexpr int32_t EventPlanetDestroyed = 3; // value: the planet's number
constexpr int32_t EventPortDestroyed = 4;   // value: the port's number
constexpr int32_t EventShipDestroyed = 5;   // value: the ship's number
constexpr int32_t EventPlayerDeath = 6;     // value: the player's number
void TriggerProEvent(int32_t type, int32_t value);

// Port trading: the port claim, the T command and the planetary trade agreement (N).
int IsPortInUse(int16_t port);
void TradeAtPort();
void NegotiatePlanetaryTrade(PortRecord *port);

// The sysop's cheat keys of the main prompt.
void SysopCheatKey(uint8_t key);

// The universe tick and the Federation's starships.
void UniverseTick();
void MoveFedShip(int ship, uint16_t target);

// Sector hazards and scanners.
void NavHazardCollision(SectorRecord &sector);
void CheckSectorQuasars();
void SectorFighterAttack(SectorRecord &sector);
void FedShipAttack();
void OfferLimpetRemoval();
void LaunchEtherProbe();
void LongRangeScan();

// Status screens and ship controls.
void ToggleInterdictor();
void JettisonCargo();
void ShowGameStatus();

// The ship's computer (its course plot is built: engine/courseplot.h).
void ComputerMenu();
void PortReport();
void TraderRankings(int16_t noPrompts);

// Photon missiles: the wave a sector is in, 0 for none.
int16_t PhotonActive(uint16_t sector, int channel);

// The trader info sheet.
void ShowTraderInfo();

// The TransWarp jump (0 when the drive is not used, and the Move command plots a course) and the
// tractor beam.
int16_t TransWarpJump(uint16_t target);
void TowControl();

// The Federation ports, thievery, port construction and the port assault.
void BuyAtPortZero(PortRecord *port, int16_t showScreen);
void Thievery(int16_t port);
void ConstructStarbase();
void AttackPort();

// The StarDock's places.
void ShipyardsMenu();
void HardwareEmporium();
void LibramUniversitatus();
void SinglesBar();
void GalacticBank();
void CinePlex();
void FedPoliceHQ();
void Underground();

// Beacons, Genesis torpedoes and mines.
void MineControl();
void LaunchMarkerBeacon();
void LaunchGenesisTorpedo();

// Transporters: the ship's.
void TransportToShip();

// The tavern: its files, its writers' locks held by a channel, the place itself.
void OpenTavernFiles();
void CloseTavernFiles();
void ReleaseTavernLocks();
void Tavern();

// Corporations, and the corporation ranking's lock: the channel that holds it, 5000 when free.
void CorpMenu();
extern uint16_t RankingLock;

// Deployed fighters and their tolls (0: no toll paid), mine scans.
void DropTakeFighters();
void DeployedFighterScan();
void MineScan();
int16_t PayFighterToll();

// Landing on a planet, from the main prompt (0) or on entering the game landed (1).
void LandOnPlanet(int16_t reentry);
// 1 when a photon wave disables the planet's Quasar Cannon and fighters.
int16_t PlanetDefensesDampened(const PlanetRecord &planet);

// The shipyards' list of the player's (and his corporation's) unmanned ships in a sector, other
// than his own; the number listed.
int ListOwnShipsInSector(uint16_t sector);

// The Ferrengi and the aliens.
void FerrengiHail();
void AlienAmbush();
void FerrengiAttack(int slot, int16_t strong, int16_t announce);
void FerrengiBoardingTimer();
// What the universe tick makes and moves (timer code: no current channel).
void SpawnFerrengi(uint16_t slot);
void SpawnAlien(uint16_t slot);
void MoveFerrengi(uint16_t slot, uint16_t target);
void FerrengiMotherTaunt();
// A random neighbour of the sector that a beaten ship (or a wandering alien) may flee to: no
// fighters there, or the owner's own; 0 when 20 draws found none.
uint16_t PickEscapeSector(uint16_t sector, uint16_t owner);

// The Attack command and the attack on a sector's fighters.
void AttackMenu();
void AttackSectorFighters(SectorRecord &sector);

// The sysop editor, its game lock (0: Open) and the custom definitions.
void InitPro();
void ClosePro();
void ProHangup();
int16_t CheckGameLock(int16_t flag);
int16_t ProModsActive();
void ProEditorMenu();
