// pending_text.h - what the text helpers, route finder and ranks call of code not built yet.
//
// Each name here stands in for a routine or table of another part of the core; the stand-ins in
// engine/pending_text.cpp do the least harmless thing. As the real headers land, their include
// replaces the declaration here and the stand-in goes.
#pragma once

#include <cstdint>

#include "engine/channel.h"
#include "engine/configrec.h"
#include "engine/records.h"

// The record access, the configuration and the logs.
#include "engine/access.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/logs.h"

// The frame's output and key input.
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/output.h"

// Pending: the cargo and course helpers are not built yet.
void ClearRoute();
