// seams.cpp - the core's seams in unit tests without the module's code: the fatal text to the
// fatal stop, the user-id checks and save notes recorded (host.h), one zeroed game block per
// channel, no crash dump, no context check and no debug library.
#include <string>

#include "engine/access.h"
#include "engine/base.h"
#include "engine/channel.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/startup.h"
#include "host/hmodule.h"
#include "host/huser.h"
#include "tests/support/host.h"

std::vector<int> gUserIdChecks;
std::vector<std::string> gSaveNotes;

void FatalStopText(const char *text) { catastro("%s", text); }
void CheckLiveUserID(int chan, PlayerRecord &) { gUserIdChecks.push_back(chan); }
void NoteSavePlayer(const PlayerRecord &rec) { gSaveNotes.emplace_back(rec.UserID); }
void WriteCrashDump(int, int) {}
void CheckContexts(int) {}
void DeclareChannelBlocks()
{
    for (int c = 0; c < nterms; ++c) pUsers[c] = static_cast<UserGameBlock *>(AllocZeroed(sizeof(UserGameBlock)));
}
DebugExports LoadDebugLibrary() { return {}; }
