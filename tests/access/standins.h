// standins.h - stand-ins that let a test program link the shared code without the module or the
// maintenance program: the seams in their offline form (standin_seams.cpp, which records their
// calls) and the option file's reads over the host's message calls (maint/offline/options.cpp).
#pragma once

#include <string>
#include <vector>

// Calls of the user-id check of live players (the channels) and of the save note (user-ids).
extern std::vector<int> gUserIdChecks;
extern std::vector<std::string> gSaveNotes;
// Crash dumps asked for, as "level/user".
extern std::vector<std::string> gCrashDumps;
