// pending_text.h - what the text helpers, route finder and ranks call of code not built yet.
//
// Each name here stands in for a routine or table of another part of the core; the stand-ins in
// engine/pending_text.cpp do the least harmless thing. As the real headers land, their include
// replaces the declaration here and the stand-in goes.
#pragma once

#include <cstdint>

#include "engine/channel.h"
#include "engine/configrec.h"
#include "engine/records.h"

// Pending: the record access is not built yet.
void *ScratchAlloc(unsigned n);                       // n+1 bytes of the temporary ring
void LoadPlayer(uint16_t n, PlayerRecord *buffer);    // live copy if in the game, else the file
PlayerRecord *FindPlayer(uint16_t n);                 // live copy, temporary file copy, or null
void SavePlayer(const PlayerRecord *record, int flag);

// Pending: the configuration is not built yet.
extern Config Cfg;                                    // the in-memory configuration

// Pending: the logs are not built yet.
void DebugLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void UserLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void WriteCrashDump(int level, int user);

// The frame's output and key input.
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/output.h"

// Pending: the cargo and course helpers are not built yet.
void ClearRoute();
