// pending_combat.cpp - stand-ins for what battles and destruction call of parts not built yet.
#include "engine/pending_combat.h"

// Pending: the sysop's events are not built yet.
void TriggerProEvent(int, int32_t) {}
