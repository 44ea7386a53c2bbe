// configcheck.h - the limits a configuration must keep before either program runs on it.
//
// Both programs check the Config at start-up and refuse a world outside these limits; the world
// builder writes within them and its checker reports every one that a world breaks.
#pragma once

#include "engine/configrec.h"

// Largest record counts that the 16-bit position tables and allocations can hold.
constexpr unsigned MaxUsersLimit = 32766;      // (Users + 1) x 2 bytes
constexpr unsigned MaxShipsLimit = 10921;      // (Ships + 1) x 6 bytes
constexpr unsigned MaxPlanetsLimit = 32766;    // (Planets + 1) x 2 bytes
constexpr unsigned MaxPortsLimit = 32767;      // a sector names its port in a signed 16-bit field
constexpr unsigned MinSectorsLimit = 31;       // clear-sector draws take 31..Sectors
constexpr unsigned MaxCourseSlots = 53;        // hops a stored course can hold
constexpr unsigned MaxRegionLimit = 60;        // highest row of the region names
constexpr unsigned FederationSectors = 10;     // sectors 1..10 are Federation space

// Null when the configuration keeps every limit; else a text naming the first field that does
// not, with its value and the allowed range. The text lives until the next call.
const char *CheckConfigLimits(const Config &cfg);

// Every limit the configuration breaks: `report` is called once per field with its text.
// Returns the number of faults.
int ListConfigFaults(const Config &cfg, void (*report)(const char *text, void *ctx), void *ctx);
