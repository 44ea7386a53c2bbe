// debugprobe.cpp - a debug library for the tests: each export appends a line to HOOKS.TXT.
#include <cstdarg>
#include <cstdio>

namespace {
void Append(const char *fmt, ...)
{
    FILE *f = std::fopen("HOOKS.TXT", "a");
    if (!f) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
    std::fclose(f);
}
} // namespace

extern "C" __attribute__((visibility("default"))) void _DebugLog(const char *fmt, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    Append("log %s\n", text);
}

extern "C" __attribute__((visibility("default"))) void _DebugSetOutput(int on) { Append("set %d\n", on); }

extern "C" __attribute__((visibility("default"))) void _DebugForceReset() { Append("reset\n"); }
