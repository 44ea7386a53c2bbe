// pending_entry.cpp - stand-ins for the routines of other parts of the game that game entry calls.
#include "engine/online/pending_entry.h"

// Pending: the course check of the destruction rules is not built yet; every course counts as clear.
int16_t CourseIsClear(uint16_t, uint16_t, const uint8_t *) { return 1; }
