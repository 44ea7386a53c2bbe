// fatal.cpp - the test programs' catastro(): the text on standard error, then the process ends
// with kFatalStubStatus at once (nothing else runs, as after the host's own fatal stop).
#include "tests/support/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/hmodule.h"

extern "C" void catastro(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(kFatalStubStatus);
}
