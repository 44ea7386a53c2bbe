// pending_entry.h - routines of other parts of the game that game entry calls. Each declaration
// moves to its owner's header when that part is built; until then engine/online/pending_entry.cpp
// does the least harmless thing.
#pragma once

#include <cstdint>

// 1 when the course between the sectors crosses no fighters or Armid mines (or there is none).
int16_t CourseIsClear(uint16_t from, uint16_t to, const uint8_t *avoided);
