// computer.h - the ship's computer: its menu, the navigation and information commands, the
// settings, the weapons and messages, and the terse mode that programs on the player's side drive.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The computer's prompt loop; returns when the player presses Q.
void ComputerMenu();

// The terse mode's access sequence: the first key arrives through the command read (a byte of
// 200..255 is taken silently there), the other five are read one at a time. All six must match;
// a wrong key ends nothing at once, the five keys are always read, and a bare "\r" follows.
// The sequence is a published protocol constant (the player manual lists it), not a secret.
constexpr uint8_t TerseAccessKeys[6] = {0xD2, 0x01, 0x1A, 0x06, 0x19, 0x0E};
void EnterInterrogationMode();
// The terse loop itself: ": " then F (course), I (explored warps), R (ports), Q ("ENDINTERROG").
void InterrogationMode();

// Commands (each also reachable from other places: the autopilot's R, the front menu's H).
void PortReport();
void TraderRankings(int16_t fromFrontMenu);
void AlienRankings();
void ShowBadGuyRanks();
void ShowGoodGuyRanks();
void ExamineSectorWarps();
void KnownUniverse();
void AvoidSector();
void ListAvoidedSectors();
void PersonalPlanetScan();
void RereadMessages();
void SearchHistory();
void SetTransWarpPreference();
void SetAnsiAndMiscSettings();
void ActiveShipScan();
void ShowTimeAndDate();
// Two lines of one planet (its sector, transporter, name, class, citadel; colonists, production,
// goods, fighters, treasury); also used by the corporation's planet scan.
void ShowPlanetScanRow(const PlanetRecord &planet);

// The terse report lines, for the terse mode and its benchmark: every explored sector with its
// warps (I), every explored trading port with its stock (R).
void TerseWarpReport();
void TersePortReport();

// Weapons and messages.
void LaunchPhotonMissile();
void LaunchMineDisruptor();
void SelfDestruct();
void PostAnnouncement();
void SendPlayerMessage();
void ChangeShipPassword();

// The photon wave: a one-second host timer counts down every in-game channel's wave.
extern int16_t PhotonTimerRunning;
void StartPhotonTimer();
void PhotonTimer();
// 1 when a wave covers the sector. With a channel (not -1) whose own wave runs, only its own
// wave counts and its duration line is shown; else any in-game channel's wave counts.
int16_t PhotonActive(uint16_t sector, int chan);
