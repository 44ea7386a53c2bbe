// worldfiles.h - the files of a world: names, record lengths and the keys each data file carries,
// and small helpers the builder and the checker share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/hdfa.h"

// File names, all in the game's directory.
inline constexpr const char *ConfigFileName = "QRNZV.CFG";
inline constexpr const char *SectorFileName = "QRNZVSEC.D8A";
inline constexpr const char *PlayerFileName = "QRNZVPLY.DAT";
inline constexpr const char *ShipFileName = "QRNZVSHP.DAT";
inline constexpr const char *PortFileName = "QRNZVPOR.DAT";
inline constexpr const char *PlanetFileName = "QRNZVPLN.DAT";
inline constexpr const char *CorpFileName = "QRNZVCOR.DAT";
inline constexpr const char *MessageFileName = "QRNZVMES.DAT";
inline constexpr const char *AlienFileName = "QRNZVALI.DAT";
inline constexpr const char *FerrengiFileName = "QRNZVFER.DAT";
inline constexpr const char *RumourFileName = "QRNZVGRM.DAT";
inline constexpr const char *ModuleFileName = "QRNZV.MDF";
inline constexpr const char *MessageBookName = "QRNZV.MCV";
inline constexpr const char *ModuleName = "Zorvane 3000";

// A record file with its keys as the world builder makes it.
struct WorldFile {
    const char *name;
    unsigned reclen;
    std::vector<dfakey> keys;
};

// The eight data files and the rumour file, in the order above.
const std::vector<WorldFile> &WorldDataFiles();
const WorldFile &WorldFileNamed(const char *name);

// dir + "/" + name.
std::string InDir(const std::string &dir, const char *name);

// Today's DOS date and time from the local clock.
uint16_t LocalToday();
uint16_t LocalNow();
// A packed DOS date whose day and month exist (1980-01-01 .. 2107-12-31).
bool ValidDosDate(uint16_t date);
bool ValidDosTime(uint16_t time);

// A draw of the game's generator from lo..hi (hi - lo below 32768). Draws are made one statement
// at a time, so that the same seed gives the same world whatever the compiler.
int RandBetween(int lo, int hi);

// Sector warps, index 1..Sectors (row 0 unused); 0 = no warp in that slot.
using WarpTable = std::vector<std::vector<uint16_t>>;
// Hops from `start` to every sector (reverse: to `start` from every sector); -1 = unreachable.
std::vector<int> HopsFrom(const WarpTable &warps, int start, bool reverse);
