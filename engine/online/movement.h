// movement.h - moving the current player's ship: the Move command, the autopilot, the turns of
// a warp, placing players and ships in sectors, the sector's traffic, the photon-wave test, the
// accidental photon blast and the interdictor test.
#pragma once

#include <cstdint>

// The Move command: target 0 asks for the destination, else flies towards that sector.
void MoveCommand(uint16_t target);
// Flies the plotted course hop by hop; singleStep stops at every sector.
void AutoPilot(int16_t singleStep);

// Turns one warp costs the current player now: his ship type's, plus twice the towed ship
// type's while towing. A towed trader without a ship ends the tow.
int TurnsPerWarp();

// The current player, his ship and their position entries go to the sector; LastSector keeps
// where he was. Nothing is saved or announced.
void MoveSelfTo(uint16_t sector);
// Another player (live copy when he plays, else the file) to the sector; his ship number, 0 for
// player 0.
uint16_t MovePlayerTo(uint16_t player, uint16_t sector);
// A ship to the sector the same way; ship 0 is left alone.
void MoveShipTo(uint16_t ship, uint16_t sector);

// Ships, Ferrengi, aliens and Federation starships standing in the sector.
int SectorTrafficCount(uint16_t sector);

// Does a photon wave disable the defences of the current player's sector? own: this channel's
// own wave (its duration is shown), else any player's wave there.
int16_t InPhotonWave(int16_t own);
// A blast sets off one of the ship's photon missiles: the mains are down, no turns are left.
void PhotonAccident();
// The interdictor that holds ships of the player in the sector ("in X's ship", "on the surface
// of Y"), or null. Federation space and a sector under a photon wave hold nobody.
const char *HidingPlaceText(uint16_t player, uint16_t corp, uint16_t sector);
