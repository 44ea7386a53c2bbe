// base.cpp - zero-filled allocations, the ring of temporary texts and the fatal stop.
#include "engine/base.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/startup.h"
#include "host/hchan.h"
#include "host/hmodule.h"

// The text is built in a local buffer, not in the ring, so this also works when ScratchAlloc
// itself has to stop; anything past 511 characters is cut off.
void FatalStop(const char *fmt, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    FatalStopText(text);
}

namespace {
char *Ring = nullptr;
unsigned RingUsed = 0;
} // namespace

char *ScratchAlloc(unsigned n)
{
    if (!Ring) {
        Ring = static_cast<char *>(AllocZeroed(ScratchRingSize));
        RingUsed = 0;
    }
    unsigned long need = n + 1ul;
    // The largest n accepted is 8190: with its terminator it needs 8191 bytes, which still passes
    // the strict test below on an empty ring.
    if (need > ScratchRingSize - 1)
        FatalStop("ZV: CAN'T ALLOCATE HUGE SCRATCH BUFFER: %d BYTES!", static_cast<int>(n));
    char *p;
    if (RingUsed + need < ScratchRingSize) {
        p = Ring + RingUsed;
        RingUsed += static_cast<unsigned>(need);
    } else {
        // With 8000 bytes used and 200 needed, the text restarts at offset 0 and overwrites the
        // oldest ones.
        p = Ring;
        RingUsed = static_cast<unsigned>(need);
    }
    std::memset(p, 0, need);
    return p;
}

void *AllocZeroed(size_t size)
{
    if (size == 0) size = 1;
    // Both allocators take an unsigned, so a larger size would be silently shortened by the cast.
    if (size > UINT_MAX) catastro("UNABLE TO ALLOCATE %lu BYTES", static_cast<unsigned long>(size));
    unsigned n = static_cast<unsigned>(size);
    if (Aggressive) {
        void *p = alcmem(n);
        std::memset(p, 0, n);
        return p;
    }
    return alczer(n);
}
