// world.h - making a new world, refreshing its authored content, and checking a world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"

struct WorldOptions {
    std::string dir;                 // the game's directory (working and data directory)
    int sectors = 1000;
    uint32_t seed = 1;
    int users = 0, ships = 0, ports = 0, planets = 0;   // 0 = the default for the universe's size
    bool homePlanets = false;        // new traders get a home planet
    bool force = false;              // replace an existing world
    std::string contentDir;          // authored files copied into dir; empty = none
    std::string mcvPath;             // the compiled QRNZV.MCV; empty = none
    std::string rumourSource;        // data/rumours.txt
};

// The configuration of a new world with every value written explicitly (sizes from opts, the
// special sectors left 0 for the builder to place). False with the reason when the sizes are
// outside what the game can hold.
bool NewWorldConfig(const WorldOptions &opts, Config *cfg, std::string *err);

// Makes the world in opts.dir: configuration, sectors, the data files with their records, and the
// authored content. Refuses to replace an existing world unless opts.force.
bool BuildWorld(const WorldOptions &opts, std::string *err);

// Copies the authored content (content folder, QRNZV.MCV, the table defaults, the rumours and the
// module description) into an existing directory, without touching the world's data.
bool RefreshContent(const WorldOptions &opts, std::string *err);

// Writes QRNZVGRM.DAT in dir from rumours already checked.
bool WriteRumourFile(const std::string &dir, const std::vector<RumourRecord> &rumours, std::string *err);

// Every rule the world in `dir` breaks, one text per violation; empty when it is sound.
std::vector<std::string> CheckWorld(const std::string &dir);
