// debughooks.h - the debug hooks: free-text trace lines for an optional debug library.
//
// Each hook starts out bound to a routine that, on the first call of any of them, binds all three:
// to the exports "_DebugLog", "_DebugSetOutput" and "_DebugForceReset" of QRNDEBUG.so in the
// working directory (loaded by its absolute path, never through the loader's search path), or to
// routines that do nothing. The arguments of that first call are dropped. By convention steps
// begin "- ", warnings "* " and errors "*** ".
#pragma once

extern void (*DebugLog)(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
extern void (*DebugSetOutput)(int on);
extern void (*DebugForceReset)();

// Seam: loads the debug library and returns its three exports (a missing one stays null).
// The module loads QRNDEBUG.so from the working directory; the maintenance program loads nothing.
struct DebugExports {
    void (*Log)(const char *fmt, ...);
    void (*SetOutput)(int on);
    void (*ForceReset)();
};
DebugExports LoadDebugLibrary();
