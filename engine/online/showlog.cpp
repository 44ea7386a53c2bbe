// showlog.cpp - the daily-log viewer: today's news from QRNZVUSR.LOG, paced to the channel.
#include <cstring>

#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "host/hout.h"
#include "host/huser.h"

void ShowGameLog(const char *pattern)
{
    if (!pUserLog) return;
    SetScreenWidth(0);
    LogSeek(pUserLog, 0, SEEK_SET);
    bool showing = !pattern || !*pattern;
    char line[254];
    int read = 0;
    while (LogReadLine(pUserLog, line, sizeof line)) {
        if (!showing && std::strstr(line, pattern)) showing = true;
        if (showing) TextOut.Printf("%s", line);
        if (++read % 8 != 0) continue;
        // Others append to the log meanwhile, which moves its one position: keep ours.
        SendOutput(usrnum);
        long at = LogTell(pUserLog);
        GameYield();
        LogSeek(pUserLog, at, SEEK_SET);
        if (CheckAbort()) {
            TextOut.Printf("\x1b[1;5;31mDisplay aborted!\x1b[0m\r");
            break;
        }
        WaitForOutputRoom(outbsz - 128);
        LogSeek(pUserLog, at, SEEK_SET);
    }
    SetScreenWidth(1);
}
