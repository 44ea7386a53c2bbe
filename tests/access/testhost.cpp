// testhost.cpp - the record-access tests' stand-ins: channels, printed text, key input and yield.
#include "tests/access/testhost.h"

#include <cstdarg>
#include <cstdio>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ranks.h"
#include "host/huser.h"

std::string gPrinted;

void SetChannels(int count)
{
    nterms = count;
    pUsers = static_cast<UserGameBlock **>(AllocZeroed(sizeof(UserGameBlock *) * count));
    InGame = static_cast<int16_t *>(AllocZeroed(sizeof(int16_t) * count));
    for (int c = 0; c < count; ++c)
        pUsers[c] = static_cast<UserGameBlock *>(AllocZeroed(sizeof(UserGameBlock)));
}

void PutInGame(int chan, const PlayerRecord &player, const ShipRecord &ship)
{
    pUsers[chan]->Player = player;
    pUsers[chan]->Ship = ship;
    InGame[chan] = 1;
}

// Printed text goes into gPrinted.
void MessageFile::VPrintf(const char *fmt, va_list ap)
{
    char text[4096];
    std::vsnprintf(text, sizeof text, fmt, ap);
    gPrinted += text;
}
void MessageFile::VPrf(int msgno, va_list ap) { VPrintf(GetMsgBlk(msgno), ap); }

// Nothing waits and nobody is alerted, as in the maintenance program.
void GameYield() {}
uint8_t GetKey(int16_t) { return 13; }
// There is always room for output and never an abort.
void SendOutput(int) {}
int OutputFree() { return 4096; }
int16_t OutputPending() { return 0; }
int16_t CheckAbort() { return 0; }
void RankAlert(const char *, const char *) {}
