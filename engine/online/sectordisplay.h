// sectordisplay.h - what a trader sees of one sector: region, beacon, port, planets, the
// computer-run ships, traders, unmanned ships, deployed fighters, hazards and mines, the warps.
//
// Drawing a sector also marks it explored for the player and raises the autopilot's stop flag
// for what the autopilot's alerts ask it to stop at.
#pragma once

#include <cstdint>

// showWarps: the warps line follows (the player's own sector only). snoop: the sysop's view,
// which marks nothing, calls nothing "yours" and makes no offer.
void DisplaySector(uint16_t sector, int16_t showWarps, int16_t snoop);
// The warps line alone; explored warps are highlighted unless snoop is set.
void ShowSectorWarps(uint16_t sector, int16_t snoop);

// The warning mark of the game's alarms: a pair of solid blocks, blinking red on white, then
// white on red.
extern const char BlockPair[];
