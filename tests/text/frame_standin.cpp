// frame_standin.cpp - the frame's output and key input for these tests, without the host.
#include <cstdarg>
#include <cstdio>
#include <deque>

#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "host/hout.h"
#include "tests/text/host_fake.h"

void MessageFile::VPrintf(const char *fmt, va_list ap) {
    if (!prfbuf || !prfptr) return;
    size_t room = static_cast<size_t>(prfbuf + PRFBUF_SIZE - 1 - prfptr);
    int n = std::vsnprintf(prfptr, room + 1, fmt, ap);
    if (n > 0) prfptr += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
}

void MessageFile::VPrf(int msgno, va_list ap) { VPrintf(GetMsgBlk(msgno), ap); }

void (*PendingYieldHook)() = nullptr;
void GameYield() {
    if (PendingYieldHook) PendingYieldHook();
}

// There is always room for output and never an abort.
void SendOutput(int) {}
int OutputFree() { return 4096; }
int16_t OutputPending() { return 0; }
int16_t CheckAbort() { return 0; }

namespace {
std::deque<uint8_t> gPendingKeys;
unsigned gEmptyReads = 0;
}  // namespace
void PendingScriptKeys(const char *keys, unsigned n) {
    gPendingKeys.insert(gPendingKeys.end(), keys, keys + n);
}
uint8_t GetKey(int16_t) {
    if (gPendingKeys.empty()) {
        if (++gEmptyReads > 100000) std::abort();  // a prompt that never ends
        return 13;
    }
    gEmptyReads = 0;
    uint8_t k = gPendingKeys.front();
    gPendingKeys.pop_front();
    return k;
}
