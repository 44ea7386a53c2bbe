// events.cpp - the sysop's events offline: the maintenance program mails no event, so what it
// destroys or kills is reported to nobody.
#include "engine/outgoing.h"

void TriggerProEvent(int32_t, int32_t) {}
