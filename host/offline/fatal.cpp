// fatal.cpp - the offline library's fatal stop (prints, exits non-zero) and operator alerts.
#include "host/hmodule.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "host/hoffline.h"
#include "host/offline/offline.h"

extern "C" {

void catastro(const char *fmt, ...) {
    char text[OFFLINE_MSGBUF];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n < 0) n = 0;
    if (static_cast<size_t>(n) >= sizeof text) n = sizeof text - 1;
    std::fflush(stdout);
    OfflineConsoleWrite(stderr, text, static_cast<size_t>(n));
    OfflineConsoleWrite(stderr, "\r", 1);
    std::fflush(stderr);
    OfflineRestoreTerminal();
    // Nothing else runs: every record the program wrote is already on disk.
    _exit(1);
}

void shocst(const char *title, const char *detailfmt, ...) {
    con_printf("*** %s: ", title);
    va_list ap;
    va_start(ap, detailfmt);
    con_vprintf(detailfmt, ap);
    va_end(ap);
    con_write("\r");
}

}  // extern "C"
