// construction.h - founding, enlarging and assaulting ports (the main menu's O command,
// ConstructStarbase, and the port menu's A command, AttackPort, are declared with the outgoing
// calls).
#pragma once

#include <cstdint>

#include "engine/records.h"

// A new port in the player's sector, which has none.
void BuildStarPort();
// More production for the port that stands in the player's sector (the record is the caller's,
// saved here with every investment).
void UpgradeStarPort(PortRecord *port);
// The port's defensive power: 9990 for the special ports and the StarDock, else a twentieth of
// ten times its production plus its stock, never below 1.
int32_t GuessPortPower(const PortRecord &port);
// The scan's description of a power.
void ShowPortDefenses(int32_t power);
// A third of the defender's losses ground off the production, one unit at a time round the three
// products, none below 1. 1 when all three stand at 1 (the port is destroyed), else the stocks
// are cut to ten days of the new production and 0.
int DamagePortProduction(PortRecord *port, int32_t losses);
