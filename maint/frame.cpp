// frame.cpp - the maintenance program's frame: start-up over the world's files (refused while a
// host holds them), the day's run of the fourteen steps, shutdown; the trace DEBUG.LOG.
#include "maint/maint.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdarg>
#include <ctime>

#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/definitions.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/startup.h"
#include "engine/textfmt.h"
#include "host/hdfa.h"
#include "host/hmodule.h"
#include "host/hoffline.h"
#include "host/htime.h"

uint16_t MaintToday = 0;

namespace {

constexpr const char *TraceFlagName = "QRNZVDEB.FLG";
constexpr const char *TraceFileName = "DEBUG.LOG";
constexpr const char *HostPidName = "zvhost.pid";

// The game log's rule line, which closes the run's report.
constexpr const char *GameLogRule =
    "\x1b[0;32m-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\x1b[0m";
// Two blocks of the Ferrengi's colours, three times on each side of their line in the daily log.
constexpr const char *FerrengiBlocks = "\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m";

// With the flag file, DEBUG.LOG is appended to (created when missing); without it, no trace.
void OpenTrace()
{
    if (std::FILE *flag = std::fopen(TraceFlagName, "r")) {
        std::fclose(flag);
        MaintTraceFile = std::fopen(TraceFileName, "a");
        if (!MaintTraceFile) MaintTraceFile = std::fopen(TraceFileName, "w");
        if (MaintTraceFile) std::setvbuf(MaintTraceFile, nullptr, _IOLBF, 0);
    }
}

void CloseTrace()
{
    if (MaintTraceFile) std::fclose(MaintTraceFile);
    MaintTraceFile = nullptr;
}

// A host running in this directory holds zvhost.pid locked for as long as it runs; the data files
// are also locked by whichever program has them open. The program touches nothing then.
void RefuseBesideHost()
{
    int fd = open(HostPidName, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
        close(fd);
        if (held) catastro("ZV: THE HOST IS RUNNING IN THIS DIRECTORY; STOP IT BEFORE THE MAINTENANCE");
    }
}

// Step names in the trace and the trace numbers around them.
struct Step {
    const char *name;
    void (*run)();
};
const Step Steps[] = {
    {"CheckCloaksAndLimpets", CheckCloaksAndLimpets}, {"FindDeadCorps", FindDeadCorps},
    {"FedsPatrol", FedsPatrol}, {"Evict", Evict}, {"FerrengiAssaults", FerrengiAssaults},
    {"BuildPort", BuildPort}, {"BalanceAlign", BalanceAlign}, {"MassScan", MassScan},
    {"HalfLife", HalfLife}, {"DisperseAsteroids", DisperseAsteroids}, {"ShortMem", ShortMem},
    {"RepossessUnmanned", RepossessUnmanned}, {"MakeStats", MakeStats},
};

// The sysop's custom definition files, loaded as the module loads them, so the day's notices and
// limits name the same ships as the game. A file that fails its check is named on the console and
// left as it is; its table stays the built-in one.
void LoadCustomDefinitions()
{
    for (int i = 0; i < DefTableCount; ++i) {
        DefinitionLoad load = LoadDefinitionFile(static_cast<DefTable>(i));
        if (load.Result == DefRefused)
            TextOut.Printf("ZV: REFUSED %s: %s %s; the built-in table stays.\r", DefinitionFile(static_cast<DefTable>(i), true),
                           load.Path.c_str(), load.Why.c_str());
    }
}

} // namespace

void TraceStep(long n)
{
    if (MaintTraceFile) std::fprintf(MaintTraceFile, "%-2ld -> pUserLog->Handle: %d\n", n, pUserLog ? pUserLog->Handle : -1);
}

void TraceLine(const char *fmt, ...)
{
    if (!MaintTraceFile) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(MaintTraceFile, fmt, ap);
    va_end(ap);
}

bool InUniverse(unsigned sector) { return sector >= 1 && sector <= Cfg.Sectors; }

bool IsFedSpace(unsigned sector) { return (sector >= 1 && sector <= 10) || sector == Cfg.StarDockSector; }

void Notice(uint16_t recipient, uint16_t sender, const char *fmt, ...)
{
    if (recipient == 0) return;
    char text[MessageTextMax + 1];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    StoreMessage(recipient, sender, "%s", text);
}

void RunMaintenance()
{
    TraceStep(1);
    TextOut.Printf("\x1b[1;34mZorvane 3000 Version %s Daily Maintenance program\r", MaintVersion);
    TextOut.Printf("\x1b[1;5;34mRunning.....\x1b[0;32m\x1b[0m\r");

    MaintToday = static_cast<uint16_t>(cofdat(static_cast<uint16_t>(GameToday())));
    uint16_t time = now();
    uint32_t date = GameToday();

    GameLog(" ");
    GameLog("\x1b[0;32m-=-=-=-=-=-  \x1b[1;31mZorvane 3000 \x1b[0;32mver \x1b[1;33m%s\x1b[0;32m  -=-=-=-=-=-=-=-=-=-",
            MaintVersion);
    TraceStep(2);
    GameLog("%s %s   :\x1b[0;35m ZV Maintenance program ran", FormatTime12(time), FormatDate(date));
    GameLog("%s", GameLogRule);

    UserLog("%s", "");
    UserLog("   \x1b[1;34m-=-=-=-=-=-=-=-=-=- \x1b[1;33mDaily Journal \x1b[1;36mS.D. %s \x1b[1;34m-=-=-=-=-=-=-=-=-=-\x1b[0m",
            FormatDate(date));
    UserLog("%s", "");
    UserLog("%s%s%s\x1b[0m\x1b[0;32m  The Ferrengi moved at \x1b[1;33m%s, on %s  %s%s%s\x1b[0m", FerrengiBlocks,
            FerrengiBlocks, FerrengiBlocks, FormatTime12(time), FormatDate(date), FerrengiBlocks, FerrengiBlocks,
            FerrengiBlocks);

    long next = 3;
    for (const Step &step : Steps) {
        TraceLine("%s\n", step.name);
        step.run();
        TraceStep(next++);
    }
    TraceStep(16);
    TraceLine("%s\n", "ChopLog");
    ChopLog();
    TraceStep(17);

    TextOut.Printf("\r");
    TextOut.Printf("\x1b[1;34mAll Done!\r");
    GameLog("%s", GameLogRule);
}

void MaintenanceMain()
{
    con_clear();
    GameSrand(static_cast<unsigned>(std::time(nullptr)));
    RefuseBesideHost();
    OpenTrace();

    InitCommon(1);
    RebuildPositionTables();
    FinishGameTables();
    LoadCustomDefinitions();

    RunMaintenance();

    TraceStep(1122334455);
    TraceStep(1000);
    ShutdownCommon();
    TraceStep(1001);
    TraceStep(1002);
    TraceStep(1003);
    CloseTrace();
}
