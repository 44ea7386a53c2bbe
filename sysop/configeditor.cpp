// configeditor.cpp - the sysop's editor of the live game configuration: a copy of Config edited
// member by member, then on his yes the members he changed put into the live configuration and
// QRNZV.CFG rewritten.
//
// Only the members the sysop changed are applied, onto the configuration as it is at that moment:
// what the game changed meanwhile (a Tri-Cron jackpot, the underground's password) is kept.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/config.h"
#include "engine/msgfile.h"
#include "host/hostapi.h"
#include "sysop/pro.h"
#include "sysop/structedit.h"

namespace {

// Edits go to a byte copy of Cfg in Pro.Work, through a CStructEdit that knows each member only by
// offset, type and limits. AddConfigMembers must describe the layout before EditItem runs. After
// that, `modified` decides whether the save question is asked at all. Y copies the changed members
// into Cfg before WriteConfig; N leaves Cfg as it was.
constexpr int MsgSaveConfig = 202;
constexpr int32_t S32Max = 2147483647;
// The zero-based place of GameAge in the order of the AddMember calls: 48 members come before it.
// A member inserted ahead of it must raise this number, or the test before saving asks about the
// wrong member.
constexpr int32_t GameAgeMember = 48;

// Turns an age in days into a date by way of a day count, because packed dates cannot be
// subtracted directly. A GameAge of 10 gives the date ten days before today. It writes to the
// edited copy, not to Cfg.
void OnGameAgeChanged(void *item, void *, const void *)
{
    Config *c = static_cast<Config *>(item);
    c->Creation = static_cast<int16_t>(datofc(cofdat(today()) - c->GameAge));
}

// The offsets are written by hand and must match the layout of Config, gaps included: InitialFigs
// ends at byte 20, but the double after it starts at 24.
void AddConfigMembers(CStructEdit &e)
{
    // The upper limits come from the live configuration when the table is built: with 5000
    // sectors, StarDockSector takes 0 to 5000.
    const int32_t sectors = Cfg.Sectors, users = Cfg.Users;
    e.AddMember("!Creation", 0, MemS16, 0, 0, 0);
    e.AddMember("!Sectors", 2, MemU16, 0, 0, 0);
    e.AddMember("!MaxCourseLength", 4, MemU8, 0, 0, 0);
    e.AddMember("!Users", 6, MemU16, 0, 0, 0);
    e.AddMember("!Ships", 8, MemU16, 0, 0, 0);
    e.AddMember("!Ports", 10, MemU16, 0, 0, 0);
    e.AddMember("!Planets", 12, MemU16, 0, 0, 0);
    e.AddMember("!Nebulae", 14, MemU8, 0, 0, 0);
    e.AddMember("TurnBase", 16, MemU16, 1, 65534, 259);
    e.AddMember("InitialFigs", 18, MemU16, 1, 65534, 260);
    e.AddMember("InitialCreds", 24, MemDouble, 1, S32Max, 260);
    e.AddMember("InitialHolds", 32, MemU8, 1, 255, 260);
    e.AddMember("DaysTilDeletion", 33, MemU8, 1, 255, 261);
    e.AddMember("!DateLastMaint", 36, MemU16, 0, 0, 0);
    e.AddMember("FerrRegenRate", 40, MemU8, 1, 255, 262);
    e.AddMember("ColonistRepoRate", 42, MemU16, 1, 65534, 263);
    e.AddMember("DailyLogLimit", 44, MemU16, 1, 65534, 264);
    e.AddMember("CIntrepidLocation", 46, MemU16, 1, sectors, 265);
    e.AddMember("CValiantLocation", 48, MemU16, 1, sectors, 265);
    e.AddMember("CLexingtonLocation", 50, MemU16, 1, sectors, 265);
    e.AddMember("MaxPlanetSect", 52, MemU8, 1, 255, 266);
    // 0 means no limit.
    e.AddMember("MaxCorpMembers", 53, MemU8, 0, 255, 267);
    // The 25 bytes fill 54 to 78, and the next member starts at 80. AddMember's result is tested
    // before use, here and for GameAge.
    if (CMember *m = e.AddMember("UGPassword", 54, MemString, 0, 0, 268, 25)) m->Masked = true;
    // 0: no champion.
    e.AddMember("TriCronChampID", 80, MemU16, 0, users, 269);
    e.AddMember("TriCronJackpot", 84, MemFloat, 0, S32Max, 269);
    e.AddMember("TriCronHiscore", 88, MemU16, 0, 65534, 269);
    // 0: the defaults (85 and 200) at the next start.
    e.AddMember("FerrengiHomeBase", 90, MemU16, 0, sectors, 270);
    e.AddMember("StarDockSector", 92, MemU16, 0, sectors, 271);
    e.AddMember("PortZeroLocation1", 94, MemU16, 1, sectors, 272);
    e.AddMember("PortZeroLocation2", 96, MemU16, 1, sectors, 272);
    e.AddMember("PortZeroLocation3", 98, MemU16, 0, sectors, 272);
    e.AddMember("!Reserved", 100, MemReserved, 0, 0, 0, 12);
    e.AddMember("FerrengiMoveChance", 112, MemU8, 5, 100, 273);
    e.AddMember("AliensMoveChance", 113, MemU8, 5, 100, 273);
    e.AddMember("AllowAliases", 114, MemBool16, 0, 0, 274);
    e.AddMember("ShowStardock", 116, MemBool16, 0, 0, 275);
    e.AddMember("FedspaceShipLimit", 118, MemU8, 0, 255, 276);
    // The start-up caps both at what the game can count.
    e.AddMember("DeathDelay", 120, MemU16, 0, MaxDeathDelay, 277);
    e.AddMember("PMissileDuration", 122, MemU16, 0, 65534, 278);
    e.AddMember("CloakFailPercent", 124, MemU16, 0, 100, 279);
    e.AddMember("AsteroidDecay", 126, MemU8, 0, 255, 280);
    e.AddMember("NewPlayerPlanets", 128, MemBool16, 0, 0, 281);
    e.AddMember("T.MaxKills", 130, MemU16, 0, MaxTournamentKills, 282);
    e.AddMember("DaysToFill", 132, MemS16, 1, 2000, 283);
    // 0: no tournament.
    e.AddMember("T.DaysOpen", 134, MemS16, 0, 2000, 284);
    e.AddMember("!SmallStacks", 136, MemU8, 0, 0, 0);
    e.AddMember("BlockStealSell", 137, MemBool8, 0, 0, 0);
    e.AddMember("!Spare", 138, MemReserved, 0, 0, 0, 29);
    if (CMember *m = e.AddMember("GameAge", 168, MemU16, 0, 32766, 285)) m->OnChange = OnGameAgeChanged;
}

}  // namespace

void EditGameConfig()
{
    int32_t modified = 0;
    std::memcpy(Pro.Work, &Cfg, sizeof(Config));
    // The 49 matches the number of AddMember calls in AddConfigMembers; change both together.
    auto *editor = new CStructEdit("Game configuration", 49, Pro.Work, 1, sizeof(Config));
    AddConfigMembers(*editor);
    // The editor keeps a pointer to this local variable, so it must be dropped before the function
    // returns.
    editor->Modified = &modified;
    editor->MayEdit = GameLockedForMember;
    editor->LabelMember = 0;
    editor->PageSize = 17;
    SetProEditor(editor);
    editor->EditItem(0);
    if (modified) {
        char answer = 0;
        // Only the first letter counts, so "yes" is a Y. An empty line or a "?" asks again.
        while (answer != 'Y' && answer != 'N') {
            PromptLine(MsgSaveConfig, 0);
            // PromptLine has already read this line once; TypedLine leaves the input buffer as it
            // was, so the second read gives the same text.
            std::string line = TypedLine();
            answer = line.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        }
        if (answer == 'Y') {
            shocst("RI ZIV: EDITED GAME CONFIG (QRNZV.CFG)", "User-ID: %s", usaptr ? usaptr->userid : "?");
            Config edited;
            std::memcpy(&edited, Pro.Work, sizeof edited);
            ApplyChangedMembers(*editor, &edited, &Cfg);
            // Creation is set by the GameAge callback and not typed by the sysop, so it is carried
            // over explicitly, and before WriteConfig so that the file gets it too.
            if (editor->Changed(GameAgeMember)) Cfg.Creation = edited.Creation;
            WriteConfig();
        }
    }
    DropProEditor();
}
