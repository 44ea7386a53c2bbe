// config.h - the in-memory Config, the options of QRNZV.MCV, data-directory paths, the sysop key
// and the global-command filter.
#pragma once

#include "engine/configrec.h"

// The configuration QRNZV.CFG of the working directory, held for the whole run.
extern Config Cfg;
constexpr const char *ConfigFileName = "QRNZV.CFG";

// Fills Cfg from QRNZV.CFG (DaysToFill 0 becomes 15). A missing or short file stops the program.
void ReadConfig();
// Rewrites QRNZV.CFG whole from Cfg: a temporary file, written and closed with every step
// checked, then renamed over the old one, so an interrupted rewrite leaves the old file intact.
void WriteConfig();
// The start-up defaults of the game tables: FerrHomeBase 0 -> 85, StarDockSector 0 -> 200,
// AliensMoveChance 0 -> 20, DeathDelay above 1000 -> 1000, T.MaxKills above 254 -> 254 (the death
// counter of a trader stops at 255). Running it twice changes nothing more.
void ApplyConfigDefaults();
constexpr uint16_t DefaultFerrHomeBase = 85;
constexpr uint16_t DefaultStarDockSector = 200;
constexpr uint8_t DefaultAliensMoveChance = 20;
constexpr uint16_t MaxDeathDelay = 1000;
constexpr uint16_t MaxTournamentKills = 254;
// Days from Cfg.Creation to today (host day numbers); 0 when the creation date lies ahead.
uint16_t ComputeGameAge();

// Move delays of option 13.
enum MoveDelayKind : int { MoveDelayNormal = 1, MoveDelayDouble = 2, MoveDelayHalf = 3,
                           MoveDelayNone = 4 };

constexpr int GlobalPrefixes = 10;
// The option values, read once at start (the maintenance program skips option 11).
struct GameOptions {
    int32_t ChargeRate = 0;        // 4   charge per minute set for users of the module
    char *NoticeKey = nullptr;     // 5   users with this key and no trader get a logon notice
    char *PlayKey = nullptr;       // 6   the key to play
    bool GameLogOn = false;        // 8   QRNZV.LOG is written
    char *DataDir = nullptr;       // 9   data-directory prefix, put before file names as it is
    bool CountTurns = true;        // 10  turns are counted
    int32_t MaxInGame = 0;         // 11  players in the game at once, 0 = no limit
    int32_t RouteLevels = 10;      // 12  route-search levels between two yields
    int MoveDelay = MoveDelayNormal; // 13
    bool AllGlobals = true;        // 14  all global commands pass but those refused below
    char *AllowedGlobals[GlobalPrefixes] = {}; // 15..24 prefixes that pass when 14 is no
    char *RefusedGlobals[GlobalPrefixes] = {}; // 25..34 prefixes refused when 14 is yes
};
extern GameOptions Options;
inline bool TurnsCounted() { return Options.CountTurns; }

// Reads the options from OptionFile in the start-up order 11, 10, 12, 14, 4, 6, 5, 15..34, 9, 13,
// then 8; withMaxInGame false leaves option 11 out (the maintenance program).
void ReadOptions(bool withMaxInGame);

// The data directory's prefix followed by the file name (a temporary text of the ring).
const char *MakePath(const char *name);
// Does the current user hold the sysop key (option 3).
int HasSysopKey();
// May the line go to the host as a global command: its first word (after blanks and '~') is
// tested, ignoring case; "/GO" never passes.
int IsGlobalAllowedText(const char *line);
// The same test on the host's input line (module only).
int IsGlobalAllowed();
