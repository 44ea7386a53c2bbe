// pending_frame.h - routines of other parts of the game that the module's frame calls.
// Each declaration moves to its owner's header when that part is built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/frontmenu.h"
#include "engine/messages.h"
#include "engine/ownership.h"
#include "engine/records.h"
#include "engine/session.h"

// The debug hooks, the logs and the integrity check, the shared start-up and the record access.
#include "engine/access.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/postables.h"
#include "engine/startup.h"

// Places, timers and the sysop subsystem.
void OpenTavernFiles();
void CloseTavernFiles();
void ReleaseTavernLocks();
void UniverseTick();
void FerrengiBoardingTimer();
void InitPro();
void ClosePro();
void ProHangup();

// The corporation ranking's lock: the channel that holds it, 5000 when free.
extern uint16_t RankingLock;
