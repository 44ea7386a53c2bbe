// pending_rules.cpp - stand-ins for tables the rule helpers read before their own part exists.
#include "engine/pending_rules.h"

// Pending: the position tables are not built yet (null until allocated; tests allocate them).
uint16_t *PlayerLocation = nullptr;
ShipInfoEntry *ShipInfo = nullptr;
uint16_t *PlanetLocation = nullptr;
int16_t FerrengiLocation[FerrengiSlots] = {};
int16_t AlienLocation[AlienSlots] = {};
FerrengiMotherState FerrengiMother = {-1, 50000};
int32_t FerrengiFightersLarge = 0, FerrengiFightersMedium = 0, FerrengiFightersSmall = 0;
