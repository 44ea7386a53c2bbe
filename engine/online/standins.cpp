// standins.cpp - stand-ins for what the core and the frame call of places not built yet, grouped
// by the place that will fill each (declared in engine/outgoing.h).
#include "engine/outgoing.h"

#include "engine/access.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/online/movement.h"
#include "engine/online/shipstatus.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "host/hmodule.h"

void ShowNotAvailable() { TextOut.Printf("\r\x1b[0;32mSorry, that is not available at this time.\r"); }

