// shipstatus.h - small screens and controls of the ship: the game's status screen, jettisoning
// cargo, the Interdictor switch, the list of the player's other ships, and the distance and
// locating-beam tests of TransWarp and transporter jumps.
#pragma once

#include <cstdint>

#include "engine/records.h"

void ShowGameStatus();
void JettisonCargo();
void ToggleInterdictor();
// The player's (and his corporation's) unmanned ships in space, with their distance in hops.
void ListOwnedShips();
// One row of a ship list; plots a course to the ship (the channel's stored course is replaced).
void ShowOwnedShipRow(const ShipRecord &ship);
// Hops of the shortest course (avoided sectors ignored), reported when there is one; 0 when none.
// The course stays stored for the caller.
int ReportHopsAway(uint16_t from, uint16_t to);
// 1 when a locating beam holds the target: the player's or his corporation's fighters stand
// there, or a trader of alignment 1000 or more aims at Federation space.
int16_t LockTransWarpBeam(uint16_t target);
