// fatal.cpp - the module's fatal sink: the crash dump first, then the host's fatal stop.
#include "engine/access.h"
#include "engine/logs.h"
#include "host/hmodule.h"

void FatalStopText(const char *text)
{
    WriteCrashDump(0, -1);
    catastro("%s", text);
}
