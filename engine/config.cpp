// config.cpp - reading and rewriting QRNZV.CFG, the start-up defaults, the options, data-directory
// paths, the sysop key and the global-command filter.
#include "engine/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/base.h"
#include "engine/msgfile.h"
#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/hmsg.h"
#include "host/htime.h"

// Cfg is the byte image of the file: ReadConfig fills it and WriteConfig writes it back whole, so
// a change to the struct's layout changes the file format.
Config Cfg;
GameOptions Options;

// ---------------------------------------------------------------------------------------------
// QRNZV.CFG

void ReadConfig()
{
    // The mode asks for write access although only reading follows, so a file the program may not
    // write stops it here and not at the first WriteConfig.
    FILE *f = std::fopen(ConfigFileName, "rb+");
    if (!f)
        catastro("ZV: UNABLE TO OPEN QRNZV.CFG!  Please check your manual on creating the universe!");
    // The struct is read as one item, so a file shorter than Cfg counts as unreadable.
    size_t got = std::fread(&Cfg, sizeof Cfg, 1, f);
    std::fclose(f);
    if (got != 1)
        catastro("ZV: UNABLE TO READ QRNZV.CFG!  Please check your manual on creating the universe!");
    // The default is set in memory only and reaches the file with the next WriteConfig.
    if (Cfg.DaysToFill == 0) Cfg.DaysToFill = 15;
}

void WriteConfig()
{
    static const char tmpName[] = "QRNZV.CFG.tmp";
    // The new file keeps the permissions of the one it replaces.
    struct stat st;
    // Without a file to copy from, the new one is open to its owner only.
    mode_t mode = stat(ConfigFileName, &st) == 0 ? (st.st_mode & 07777) : 0600;
    int fd = open(tmpName, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) FatalStop("ZV: UNABLE TO OPEN QRNZV.CFG!");
    // The mode given to open is narrowed by the umask and ignored when a leftover temporary file
    // exists, so it is set again here.
    fchmod(fd, mode);
    const char *p = reinterpret_cast<const char *>(&Cfg);
    size_t left = sizeof Cfg;
    bool ok = true;
    while (ok && left > 0) {
        // A write may take fewer bytes than asked; the loop goes on with the rest, and a result of
        // 0 or less counts as failure.
        ssize_t n = write(fd, p, left);
        if (n <= 0) ok = false;
        else { p += n; left -= static_cast<size_t>(n); }
    }
    // The data must be on disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after an earlier failure.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(tmpName, ConfigFileName) == 0;
    if (!ok) {
        // The old configuration is still in place at this point; only the temporary copy is
        // removed.
        unlink(tmpName);
        FatalStop("ZV: UNABLE TO WRITE QRNZV.CFG!");
    }
}

// Run this after ReadConfig, which overwrites the whole of Cfg. Zero counts as not set for the
// first three fields; the last two are only capped from above.
void ApplyConfigDefaults()
{
    if (Cfg.FerrHomeBase == 0) Cfg.FerrHomeBase = DefaultFerrHomeBase;
    if (Cfg.StarDockSector == 0) Cfg.StarDockSector = DefaultStarDockSector;
    if (Cfg.AliensMoveChance == 0) Cfg.AliensMoveChance = DefaultAliensMoveChance;
    if (Cfg.DeathDelay > MaxDeathDelay) Cfg.DeathDelay = MaxDeathDelay;
    if (Cfg.TMaxKills > MaxTournamentKills) Cfg.TMaxKills = MaxTournamentKills;
}

uint16_t ComputeGameAge()
{
    int days = cofdat(today()) - cofdat(static_cast<uint16_t>(Cfg.Creation));
    // A creation date later than today gives age 0, not a wrapped 16-bit number.
    if (days < 0) return 0;
    return days > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(days);
}

// ---------------------------------------------------------------------------------------------
// Options.

void ReadOptions(bool withMaxInGame)
{
    // When the flag is false, MaxInGame keeps its present value.
    if (withMaxInGame) Options.MaxInGame = OptionFile.NumOpt(11, 0, 255);
    Options.CountTurns = OptionFile.YnOpt(10) != 0;
    Options.RouteLevels = OptionFile.NumOpt(12, 1, 100);
    Options.AllGlobals = OptionFile.YnOpt(14) != 0;
    Options.ChargeRate = OptionFile.NumOpt(4, -32767, 32767);
    Options.PlayKey = OptionFile.StgOpt(6);
    Options.NoticeKey = OptionFile.StgOpt(5);
    // Allowed prefixes start at option 15 and refused ones at 25, so more than ten of each would
    // make the two runs overlap.
    for (int i = 0; i < GlobalPrefixes; ++i) Options.AllowedGlobals[i] = OptionFile.StgOpt(15 + i);
    for (int i = 0; i < GlobalPrefixes; ++i) Options.RefusedGlobals[i] = OptionFile.StgOpt(25 + i);
    Options.DataDir = OptionFile.StgOpt(9);
    // tokopt is not given a file, so the option file has to be the selected one.
    OptionFile.Select();
    int delay = tokopt(13, "NORMAL", "DOUBLE", "HALF", "NONE", static_cast<const char *>(nullptr));
    // The order of the words above must match the MoveDelay constants; a result outside their
    // range falls back to normal.
    Options.MoveDelay = delay >= MoveDelayNormal && delay <= MoveDelayNone ? delay : MoveDelayNormal;
    Options.GameLogOn = OptionFile.YnOpt(8) != 0;
}

const char *MakePath(const char *name)
{
    const char *dir = Options.DataDir ? Options.DataDir : "";
    size_t dl = std::strlen(dir), nl = std::strlen(name);
    // No separator is added, so DataDir must end in one. "DATA/" and "A.DAT" ask for 10
    // characters, and ScratchAlloc adds the byte for the terminator copied with the name.
    char *path = ScratchAlloc(static_cast<unsigned>(dl + nl));
    std::memcpy(path, dir, dl);
    std::memcpy(path + dl, name, nl + 1);
    return path;
}

int HasSysopKey() { return OptionFile.HasMKey(3); }

// ---------------------------------------------------------------------------------------------
// The global-command filter.

namespace {

// The host's parser drops leading blanks, and the line input turns '~' into a blank, so the
// command the host would see starts after them.
const char *FirstWord(const char *s)
{
    while (*s && (static_cast<unsigned char>(*s) <= ' ' || *s == '~')) ++s;
    return s;
}

bool StartsWithAny(const char *word, char *const prefixes[GlobalPrefixes])
{
    for (int i = 0; i < GlobalPrefixes; ++i) {
        // Null and blank prefixes are passed over, so an unfilled option neither allows nor
        // refuses anything.
        if (!prefixes[i]) continue;
        const char *pfx = FirstWord(prefixes[i]);
        if (*pfx && sameto(pfx, word)) return true;
    }
    return false;
}

} // namespace

int IsGlobalAllowedText(const char *line)
{
    const char *word = FirstWord(line ? line : "");
    // This test comes before both lists, so no option setting can let the command through.
    if (sameto("/GO", word)) return 0;
    // With AllGlobals on, everything passes except the refused prefixes; with it off, nothing
    // passes except the allowed ones, so an empty allowed list blocks every command.
    if (Options.AllGlobals) return StartsWithAny(word, Options.RefusedGlobals) ? 0 : 1;
    return StartsWithAny(word, Options.AllowedGlobals) ? 1 : 0;
}
