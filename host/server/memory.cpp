// memory.cpp - the host's allocator (a failure stops the host) and its interrupt no-ops.
#include "host/server/core.h"

#include <cstdlib>

extern "C" void *alcmem(unsigned n) {
    void *p = std::malloc(n ? n : 1);
    if (!p) catastro("UNABLE TO ALLOCATE %u BYTES", n);
    return p;
}

extern "C" void *alczer(unsigned n) {
    void *p = std::calloc(1, n ? n : 1);
    if (!p) catastro("UNABLE TO ALLOCATE %u BYTES", n);
    return p;
}

extern "C" void galfree(void *p) { std::free(p); }

// One thread, no asynchronous interrupts: nothing to disable.
extern "C" void dsairp(void) {}
extern "C" void enairp(void) {}
