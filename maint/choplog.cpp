// choplog.cpp - step 14: the daily log QRNZVUSR.LOG trimmed to its last DailyLogLimit - 1 lines
// once it has reached DailyLogLimit lines, through the work file TEMP.$$$ (data directory) that
// replaces the log in one rename; the daily log's file object is open again afterwards.
#include "maint/maint.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/config.h"
#include "engine/logs.h"

namespace {

constexpr int LineRead = 500;   // lines of at most 499 characters; a longer one counts as several

bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

long CountLines(std::FILE *in)
{
    char line[LineRead];
    long lines = 0;
    while (std::fgets(line, sizeof line, in)) lines++;
    return lines;
}

// Copies what follows the first `skip` lines; false when anything could not be written.
bool CopyTail(std::FILE *in, std::FILE *out, long skip)
{
    char line[LineRead];
    for (long k = 0; k < skip && std::fgets(line, sizeof line, in); ++k) {}
    while (std::fgets(line, sizeof line, in))
        if (std::fputs(line, out) == EOF) return false;
    return !std::ferror(in);
}

} // namespace

void ChopLog()
{
    const std::string log = MakePath("QRNZVUSR.LOG");
    const std::string temp = MakePath("TEMP.$$$");
    // The log is only ever replaced in one rename, so it is whole: a work file an interrupted run
    // left behind is a stale partial copy.
    if (Exists(temp)) std::remove(temp.c_str());

    LogClose(pUserLog);
    pUserLog = nullptr;

    if (std::FILE *in = std::fopen(log.c_str(), "r")) {
        long lines = CountLines(in);
        if (lines >= Cfg.DailyLogLimit) {
            std::rewind(in);
            std::FILE *out = std::fopen(temp.c_str(), "w");
            bool copied = out && CopyTail(in, out, lines - Cfg.DailyLogLimit + 1);
            if (out && std::fclose(out) != 0) copied = false;
            if (!copied || std::rename(temp.c_str(), log.c_str()) != 0) {
                // The daily log stays as it was; the partial copy goes.
                std::remove(temp.c_str());
            }
        }
        std::fclose(in);
    }
    // The daily log's object is open again on every path, for the shutdown to close.
    pUserLog = LogOpen(log.c_str());
}
