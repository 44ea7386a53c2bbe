// logs.h - the game log QRNZV.LOG, the daily log QRNZVUSR.LOG and its file object, the crash dump
// and the integrity check.
#pragma once

#include <cstdio>

// A file object of the daily log: the descriptor and a 2048-byte line buffer.
constexpr int LogLineBufferSize = 2048;
struct LogFile {
    int Handle;
    char *Line;
};

// The daily log, open from the shared start-up to shutdown; null when not open.
extern LogFile *pUserLog;
// The maintenance program's trace DEBUG.LOG while it is open (else null): the daily log's file
// object records its opening, reopening and closing there.
extern FILE *MaintTraceFile;

LogFile *LogOpen(const char *path);   // read and write, created when absent; null on failure
int LogReopen(LogFile *log, const char *path);   // 1 reopened, 0 failed (the object is closed)
void LogClose(LogFile *log);          // closes and frees the object
long LogSeek(LogFile *log, long offset, int whence);
long LogTell(LogFile *log);
int LogWrite(LogFile *log, const char *text);   // 1 written whole
int LogRead(LogFile *log, void *buffer, unsigned count);   // bytes read
// The next line into buffer (room bytes with the terminating zero): LF bytes are skipped, the
// CR that ends a line is kept when there is room for it. Returns 1 for a line, 0 at the end.
int LogReadLine(LogFile *log, char *buffer, int room);

// One game-log line "HH:MM:SS text" when option 8 allows it (the text cut at 100 characters).
void GameLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// One daily-log line (at most 351 characters) appended with "\r\n" when the daily log is open.
void UserLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
constexpr int UserLogTextSize = 352;

// The daily-log viewer (module only): the daily log from the first line that holds `pattern` (an
// empty one shows it all), eight lines at a time between yields; Enter stops it.
void ShowGameLog(const char *pattern);

// Seams: the module writes the crash dump ZVCRASH.TXT and runs the integrity check; the
// maintenance program does neither.
void WriteCrashDump(int level, int user);
void CheckContexts(int level);
// The same check for the current channel alone: the key wait makes it on every key, while the
// universe's tick, globals and hang-ups check every channel.
void CheckContext(int level);
