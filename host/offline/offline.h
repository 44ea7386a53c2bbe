// offline.h - start-up and console settings of the offline utility library (beyond hoffline.h).
#pragma once

#include <cstdio>

// What main() does before the program's work: the console and the message-file lookup.
void OfflineStartup();

// The console's colour handling: ANSI sequences pass through to a terminal and are stripped
// from a file or pipe (and when NO_COLOR is set). Tests may force either way.
void OfflineConsoleAnsi(bool passThrough);

// Writes n bytes to `fp` as the console does: every CR as LF, ANSI kept or stripped.
void OfflineConsoleWrite(FILE *fp, const char *s, size_t n);

// Puts the terminal back as it was found (a key read leaves it changed only while it waits).
void OfflineRestoreTerminal();
