// logs.cpp - the game log, the daily log and its file object.
#include "engine/logs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/base.h"
#include "engine/config.h"
#include "host/htime.h"

// Keeps two logs in two ways: GameLog opens its file, adds one line and closes it again within the
// call, while UserLog writes through the LogFile held open in pUserLog. The calls on a LogFile
// share one descriptor and so one file position, which reads, writes and seeks all move; code that
// depends on the place must set it first. A failed LogReopen leaves the object without a
// descriptor, and the other calls then report failure or do nothing to the file.
LogFile *pUserLog = nullptr;
FILE *MaintTraceFile = nullptr;

namespace {

int OpenLogHandle(const char *path)
{
    // Without O_TRUNC the old text is kept, and without O_APPEND the position starts at 0, so a
    // write right after opening would overwrite the oldest lines.
    return open(path, O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The daily log's file object.

LogFile *LogOpen(const char *path)
{
    int fd = OpenLogHandle(path);
    if (MaintTraceFile) std::fprintf(MaintTraceFile, "MOpen %s -> %d\n", path, fd);
    if (fd < 0) return nullptr;
    LogFile *log = static_cast<LogFile *>(std::calloc(1, sizeof(LogFile)));
    char *line = static_cast<char *>(std::calloc(1, LogLineBufferSize));
    // One test covers both allocations: free ignores a null pointer, so whichever succeeded is
    // released along with the descriptor.
    if (!log || !line) {
        std::free(log);
        std::free(line);
        close(fd);
        return nullptr;
    }
    log->Handle = fd;
    log->Line = line;
    return log;
}

int LogReopen(LogFile *log, const char *path)
{
    if (!log) return 0;
    if (log->Handle >= 0) close(log->Handle);
    // On failure Handle turns negative but the line buffer stays owned, so the object can be
    // reopened later and still needs LogClose.
    log->Handle = OpenLogHandle(path);
    if (MaintTraceFile) std::fprintf(MaintTraceFile, "MReOpen %s -> %d\n", path, log->Handle);
    return log->Handle >= 0 ? 1 : 0;
}

void LogClose(LogFile *log)
{
    if (!log) return;
    if (MaintTraceFile) std::fprintf(MaintTraceFile, "MClose -> %d\n", log->Handle);
    if (log->Handle >= 0) close(log->Handle);
    std::free(log->Line);
    std::free(log);
}

long LogSeek(LogFile *log, long offset, int whence)
{
    return log && log->Handle >= 0 ? static_cast<long>(lseek(log->Handle, offset, whence)) : -1;
}

long LogTell(LogFile *log) { return LogSeek(log, 0, SEEK_CUR); }

int LogWrite(LogFile *log, const char *text)
{
    if (!log || log->Handle < 0) return 0;
    size_t left = std::strlen(text);
    // write may take only part of the text, so the rest is offered again. After a failure, the
    // part already written stays in the file.
    while (left > 0) {
        ssize_t n = write(log->Handle, text, left);
        if (n <= 0) return 0;
        text += n;
        left -= static_cast<size_t>(n);
    }
    return 1;
}

int LogRead(LogFile *log, void *buffer, unsigned count)
{
    if (!log || log->Handle < 0) return 0;
    ssize_t n = read(log->Handle, buffer, count);
    return n > 0 ? static_cast<int>(n) : 0;
}

int LogReadLine(LogFile *log, char *buffer, int room)
{
    if (!log || log->Handle < 0 || !buffer || room < 1) return 0;
    for (;;) {
        // The block read usually runs past the line, so the start is kept to seek back to the
        // first unused byte. From "ab\r\ncd\r" the first call uses 3 bytes and returns "ab\r"; the
        // second skips the LF and returns "cd\r".
        long start = LogTell(log);
        int n = LogRead(log, log->Line, LogLineBufferSize);
        if (n <= 0) return 0;
        int len = 0, used = 0;
        bool ended = false;
        while (used < n) {
            char c = log->Line[used];
            if (c == '\r') {
                ++used;
                ended = true;
                break;
            }
            if (c == '\n') {
                ++used;
                continue;
            }
            if (len >= room - 1) break;   // the room is used up; the rest is the next read's
            buffer[len++] = c;
            ++used;
        }
        LogSeek(log, start + used, SEEK_SET);
        // The seek has already passed these line feeds, so the next round reads new bytes. A lone
        // CR sets ended and does count as a line.
        if (!ended && len == 0 && used == n) continue;   // only line feeds so far: read on
        // A last line that lacks its CR gets one here too. With room 5, "abcdef\r" comes back as
        // "abcd" and then "ef\r".
        if (len < room - 1) buffer[len++] = '\r';
        buffer[len] = '\0';
        return 1;
    }
}

// ---------------------------------------------------------------------------------------------
// The two logs.

void GameLog(const char *fmt, ...)
{
    if (!Options.GameLogOn) return;
    constexpr unsigned GameLogText = 100;
    char *text = ScratchAlloc(GameLogText);
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, GameLogText + 1, fmt, ap);
    va_end(ap);
    const char *path = MakePath("QRNZV.LOG");
    FILE *f = std::fopen(path, "a");
    if (!f) f = std::fopen(path, "w");
    if (!f) return;
    uint16_t t = now();
    // The time is packed as 5 bits of hours, 6 of minutes and 5 of two-second steps: 28079 unpacks
    // to 13, 45 and 15 x 2, printed 13:45:30.
    std::fprintf(f, "%02u:%02u:%02u %s\n", unsigned{t} >> 11, (unsigned{t} >> 5) & 0x3Fu,
                 (unsigned{t} & 0x1Fu) * 2, text);
    std::fclose(f);
}

void UserLog(const char *fmt, ...)
{
    // The text takes at most 351 characters, and the two extra bytes hold the "\r\n" added below,
    // with the terminating zero last.
    char line[UserLogTextSize + 2];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, UserLogTextSize, fmt, ap);
    va_end(ap);
    if (!pUserLog) return;
    std::strcat(line, "\r\n");
    // Needed before each append, since a reader of the same object may have left the position in
    // the middle of the file.
    LogSeek(pUserLog, 0, SEEK_END);
    LogWrite(pUserLog, line);
}
