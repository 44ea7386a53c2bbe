// standin_seams.cpp - the seams of the shared code in their offline form, with their calls
// recorded (see standins.h).
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/startup.h"
#include "host/hmodule.h"
#include "host/huser.h"
#include "tests/access/standins.h"

std::vector<int> gUserIdChecks;
std::vector<std::string> gSaveNotes;
std::vector<std::string> gCrashDumps;

int16_t Aggressive = 0;

void FatalStopText(const char *text) { catastro("%s", text); }
void CheckLiveUserID(int chan, PlayerRecord &) { gUserIdChecks.push_back(chan); }
void NoteSavePlayer(const PlayerRecord &rec) { gSaveNotes.emplace_back(rec.UserID); }
void WriteCrashDump(int level, int user) { gCrashDumps.push_back(std::to_string(level) + "/" + std::to_string(user)); }
void CheckContexts(int) {}
void DeclareChannelBlocks()
{
    for (int c = 0; c < nterms; ++c)
        pUsers[c] = static_cast<UserGameBlock *>(AllocZeroed(sizeof(UserGameBlock)));
}
DebugExports LoadDebugLibrary() { return {}; }
// Nobody is on line: a message is only stored.
void ShowMessageAtOnce(const MessageRecord &) {}
