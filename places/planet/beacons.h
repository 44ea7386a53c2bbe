// beacons.h - laying and collecting mines (the main menu's commands, LaunchMarkerBeacon,
// LaunchGenesisTorpedo and MineControl, are declared with the outgoing calls).
#pragma once

// kind 0 Armid mines (named "Std" in the texts), 1 Limpet mines ("Limpet"): the number the
// player gives is what shall lie in the sector afterwards, the rest stays on the ship.
void DropTakeMines(int kind, const char *name);
