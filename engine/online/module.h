// module.h - the module's frame: start-up flags, its state number, the blurb file, host routines.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/hmodule.h"

// Set once at start-up from the flag files and never changed afterwards.
extern int16_t Aggressive;      // QRNZVMEM.FLG: per-channel blocks from the module's own allocations
extern int16_t GlobalTrace;     // QRNZVDEB.FLG: the global-command loop writes ZVDEBUG.TXT
extern int32_t GlobalMarkers;   // QRNZVDMA.FLG: marker bytes 144 and 145 around the global prompt
extern int16_t GodFile;         // GOD__X in the data directory: the sysop's cheat keys work

extern int32_t ModuleState;     // the module's host state number; a user in it is in the module
extern FILE *pBlurb;            // QRNZVBLB.D8A, open for reading from start-up to shutdown
extern int32_t BlurbSaved;      // the blurb editor's text is to be written

// The record registered with the host.
extern struct GameModule GameModule;

// The blurb a new QRNZVBLB.D8A holds, with its zero byte.
extern const char DefaultBlurb[];
constexpr int BlurbFileMax = 401;

// The host routines of the record (the coroutine layer's are in hyperspace.h).
int OnInjectedMessage();
void OnHangup();
void OnMidnight();
void OnDeleteAccount(const char *userid);
void OnShutdown();

// The class-4 coroutine entry: the logon notice.
void LogonNotice();
// Timers.
void BindUserBlocks();
void FlushUserLog();
// Game entry from the front menu (a coroutine in line mode).
void MultiUserEntry();

extern "C" __attribute__((visibility("default"))) void _init__qrnzv(void);
