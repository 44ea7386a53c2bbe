// ranks_alert.cpp - the module's operator alert for an experience or alignment change of player 0.
#include "engine/ranks.h"

#include "host/hmodule.h"

void RankAlert(const char *title, const char *detail) { shocst(title, "%s", detail); }
