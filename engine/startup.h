// startup.h - the shared start-up and shutdown of the core engine and its module-wide flags.
#pragma once

#include <cstdint>

// QRNZVMEM.FLG was found: every channel's UserGameBlock and the tables come from the module's own
// allocations instead of the host's per-channel area. Defined and set by the module's start-up;
// the maintenance program defines it 0.
extern int16_t Aggressive;

// The shared start-up, once, before the tavern's and the game tables' start-up: the per-channel
// tables, Config (with its defaults, its GameAge and its limits checked), the options, the eight
// data files, the sector file and route map, the key history and the daily log. The module
// passes 0; the maintenance program passes 1 (option 11 and the display-text index left out).
void InitCommon(int maintenance);
// Part of InitCommon: the SCRATCH table, QRNZVSEC.D8A (a missing file stops the program), the
// route finder's map.
void OpenSectorFile();
// Closes the option file, the data files, the sector file and the daily log.
void ShutdownCommon();

// Seam: the per-channel UserGameBlocks. The module declares its per-channel host area here and
// binds pUsers later (SetupUserPointers); the maintenance program gives its one channel a
// zero-filled block of its own, so no live player or ship is ever found there.
void DeclareChannelBlocks();
// The module's one-second binding of pUsers to the channels' blocks.
void SetupUserPointers();
