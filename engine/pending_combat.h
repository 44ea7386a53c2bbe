// pending_combat.h - what battles and destruction call of parts of the game not built yet.
//
// Each name stands in for a routine of another part; engine/pending_combat.cpp does the least
// harmless thing until that part lands, when its own header replaces the declaration here.
#pragma once

#include <cstdint>

// The position tables.
#include "engine/postables.h"

// The sysop's events: game code reports an event of a type with its value.
void TriggerProEvent(int type, int32_t value);
