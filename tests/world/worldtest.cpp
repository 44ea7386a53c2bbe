// worldtest.cpp - helpers of the world builder's tests.
#include "tests/world/worldtest.h"

#include <filesystem>

// Fills in the options and writes a small message file beside dir, not in it; the parent directory
// must already exist for that write to work.
WorldOptions TestWorldOptions(const std::string &dir, int sectors, uint32_t seed) {
    WorldOptions o;
    o.dir = dir;
    o.sectors = sectors;
    o.seed = seed;
    o.rumourSource = ZV_RUMOUR_SOURCE;
    o.contentDir = "";
    std::string mcv = std::filesystem::path(dir).parent_path().string() + "/stand-in.mcv";
    PutBytes(mcv, "a stand-in message file");
    o.mcvPath = mcv;
    return o;
}
