// fighters.h - deployed fighters and the mine scans, beside the calls of engine/outgoing.h.
#pragma once

#include <cstdint>

// The cargo units of the current ship: ore, organics, equipment and colonists.
int CargoUnitsUsed();
// The scans of the K command.
void DeployedArmidScan();
void LimpetScan();
// Lists the sectors of the ships carrying a Limpet mine of the owner; how many were listed.
int ListActiveLimpets(uint16_t owner);
