// frame.cpp - the frame of unit tests over their host (host.h): printed text into the host's
// output buffer, scripted keys, a hook at every yield; room for output always and never an abort;
// the module's start-up flags and state, and no caller on line to show a message to.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "engine/delivery.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/module.h"
#include "engine/output.h"
#include "host/hout.h"
#include "tests/support/host.h"

int16_t Aggressive = 0;
int32_t ModuleState = 0;

void MessageFile::VPrintf(const char *fmt, va_list ap)
{
    size_t room = static_cast<size_t>(prfbuf + PRFBUF_SIZE - 1 - prfptr);
    int n = std::vsnprintf(prfptr, room + 1, fmt, ap);
    if (n > 0) prfptr += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
}

void MessageFile::VPrf(int msgno, va_list ap) { VPrintf(GetMsgBlk(msgno), ap); }

void (*YieldHook)() = nullptr;
void GameYield()
{
    if (YieldHook) YieldHook();
}
void YieldForRoom(int) { GameYield(); }
void YieldForDrain(int) { GameYield(); }
void YieldForSignal(int) { GameYield(); }
void SignalWaiters(int) {}

void SendOutput(int) {}
int OutputFree() { return 4096; }
int16_t OutputPending() { return 0; }
int16_t CheckAbort() { return 0; }

namespace {
std::deque<uint8_t> gKeys;
unsigned gEmptyReads = 0;
}  // namespace

void ScriptKeys(const std::string &keys) { gKeys.insert(gKeys.end(), keys.begin(), keys.end()); }

uint8_t GetKey(int16_t)
{
    if (gKeys.empty()) {
        if (++gEmptyReads > 100000) std::abort();  // a prompt that never ends
        return 13;
    }
    gEmptyReads = 0;
    uint8_t k = gKeys.front();
    gKeys.pop_front();
    return k;
}

// Nobody is on line: a message is only stored.
void ShowMessageAtOnce(const MessageRecord &) {}
