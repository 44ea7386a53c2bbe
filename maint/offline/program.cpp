// program.cpp - the seams of the shared core as the maintenance program fills them: one channel
// with one zeroed game block and nobody in the game, no crash dump, no debug library, no waiting
// and no alerts; a fatal stop ends the program through the offline library with its text.
#include <cstdint>

#include "engine/base.h"
#include "engine/channel.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ranks.h"
#include "engine/startup.h"
#include "host/hmodule.h"
#include "host/huser.h"

// One channel, the current one; its game block is the program's own.
int nterms = 1;
int usrnum = 0;
int16_t Aggressive = 0;

void FatalStopText(const char *text) { catastro("%s", text); }

// Offline there are no live copies to check.
void CheckLiveUserID(int, PlayerRecord &) {}

void NoteSavePlayer(const PlayerRecord &rec) { TextOut.Printf("\nSave player -> [%.29s]\n", rec.UserID); }

void WriteCrashDump(int, int) {}
void CheckContexts(int) {}

// One zeroed block of the whole layout: the live ship and the pending text have their room, and
// no player is ever live in it.
void DeclareChannelBlocks()
{
    for (int c = 0; c < nterms; ++c) pUsers[c] = static_cast<UserGameBlock *>(AllocZeroed(sizeof(UserGameBlock)));
}

DebugExports LoadDebugLibrary() { return {}; }

// Nobody is on line: a message is only stored.
void ShowMessageAtOnce(const MessageRecord &) {}

// Nothing waits, nobody is alerted: there is always room for output and never an abort.
void GameYield() {}
void YieldForRoom(int) {}
void YieldForDrain(int) {}
void YieldForSignal(int) {}
void SignalWaiters(int) {}
uint8_t GetKey(int16_t) { return 13; }
void SendOutput(int) {}
int OutputFree() { return 4096; }
int16_t OutputPending() { return 0; }
int16_t CheckAbort() { return 0; }
void RankAlert(const char *, const char *) {}
