// pending_frame.cpp - stand-ins for routines of other parts of the game that the frame calls.
#include "engine/online/pending_frame.h"

#include <cstring>

#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hostapi.h"

// Pending: the corporation ranking's lock is not built yet.
uint16_t RankingLock = NoChannel;


// Pending: the tavern is not built yet.
void OpenTavernFiles() {}
// Pending: the tavern is not built yet.
void CloseTavernFiles() {}
// Pending: the tavern is not built yet.
void ReleaseTavernLocks() {}
// Pending: the universe tick is not built yet; it only re-arms itself.
void UniverseTick() { rtkick(60, UniverseTick); }
// Pending: the Ferrengi boarding is not built yet; it only re-arms itself.
void FerrengiBoardingTimer() { rtkick(5, FerrengiBoardingTimer); }
// Pending: the sysop subsystem is not built yet.
void InitPro() {}
// Pending: the sysop subsystem is not built yet.
void ClosePro() {}
// Pending: the sysop subsystem is not built yet.
void ProHangup() {}
