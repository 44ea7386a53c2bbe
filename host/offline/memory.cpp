// memory.cpp - the offline library's allocator: zero-filled, a failure stops the program.
#include "host/hchan.h"

#include <cstdlib>

#include "host/hmodule.h"

extern "C" {

void *alczer(unsigned n) {
    void *p = std::calloc(n == 0 ? 1 : n, 1);
    if (p == nullptr) catastro("UNABLE TO ALLOCATE %u BYTES", n);
    return p;
}

void *alcmem(unsigned n) { return alczer(n); }

void galfree(void *p) { std::free(p); }

}  // extern "C"
