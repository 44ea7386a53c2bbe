// universe.h - the shape of a new universe: warps, the special sectors and the regions.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/qrnzvnew/worldfiles.h"

struct UniverseLayout {
    int sectors = 0;
    WarpTable warps;                 // index 1..sectors, each at most six warps, ascending
    std::vector<uint16_t> region;    // index 1..sectors: the region (Nebula) of each sector
    int nebulae = 0;                 // highest region number in use
    uint16_t starDock = 0;
    uint16_t ferrHome = 0;
    uint16_t portZero[2] = {0, 0};
};

// Draws a universe of `sectors` sectors (31..5000) from the game's random generator, seeded by the
// caller. Every sector reaches sector 1 and is reached from it within maxHops / 2 warps, so any two
// sectors lie within maxHops of each other.
UniverseLayout GenerateUniverse(int sectors, int maxHops);
