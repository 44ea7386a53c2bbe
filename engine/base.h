// base.h - the shared core's lowest helpers: zero-filled allocations, the ring of temporary texts
// and the fatal stop. Every file of the core may include this; it includes nothing of the game.
#pragma once

#include <cstddef>

// The 8192-byte ring of temporary texts: n+1 zero-filled bytes, valid until the ring wraps over
// them. A request that cannot fit in the ring is fatal.
constexpr unsigned ScratchRingSize = 8192;
char *ScratchAlloc(unsigned n);
// A zero-filled block of at least one byte; a failure stops the program.
void *AllocZeroed(size_t size);

// Fatal stop of the record layer: formats the text and hands it to FatalStopText.
[[noreturn]] void FatalStop(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The fatal sink, a seam between the module and the maintenance program: the module writes the
// crash dump (level 0, user -1), then stops the host; the maintenance program stops through its
// library's fatal routine.
[[noreturn]] void FatalStopText(const char *text);
