// pending.cpp - stand-ins for what the shared core calls of parts not built yet.
#include "engine/pending.h"

// Pending: the sysop's events are not built yet; nothing waits for any event.
void TriggerProEvent(int32_t, int32_t) {}
