// debughooks.cpp - the debug hooks, bound on their first call.
#include "engine/debughooks.h"

namespace {

// Three function pointers start at binders that rebind all of them together, so callers use a hook
// without testing it for null.
void NoLog(const char *, ...) {}
void NoSetOutput(int) {}
void NoForceReset() {}

void BindHooks()
{
    // The empty routines go in first, so a hook stays callable when its export is null.
    DebugLog = NoLog;
    DebugSetOutput = NoSetOutput;
    DebugForceReset = NoForceReset;
    DebugExports lib = LoadDebugLibrary();
    if (lib.Log) DebugLog = lib.Log;
    if (lib.SetOutput) DebugSetOutput = lib.SetOutput;
    if (lib.ForceReset) DebugForceReset = lib.ForceReset;
}

void BindOnLog(const char *, ...) { BindHooks(); }
void BindOnSetOutput(int) { BindHooks(); }
void BindOnForceReset() { BindHooks(); }

} // namespace

void (*DebugLog)(const char *fmt, ...) = BindOnLog;
void (*DebugSetOutput)(int on) = BindOnSetOutput;
void (*DebugForceReset)() = BindOnForceReset;
