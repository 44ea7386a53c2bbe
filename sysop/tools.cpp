// tools.cpp - the sysop's tools (player lookups, the warp check of a sector, any sector's display,
// the players in the game) and the sysop manual's viewer.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "engine/records.h"
#include "engine/route.h"
#include "engine/online/sectordisplay.h"
#include "host/hostapi.h"
#include "sysop/pro.h"

namespace {

// Runs the sysop's tools from one menu and types out the manual. ProToolsMenu gives RunProMenu the
// key handler ToolsKey, which starts a lookup, a sector tool or the player list and returns true
// for a key it knows. The lookups ask through AskToolLine and read one player record by key, while
// the sector tools repeat until the sector prompt returns a negative number. ViewProDoc works
// apart from the menu and holds its open file in the shared Pro.Manual.
enum : int {
    MsgInvalid = 155, MsgToolsHeader = 204, MsgToolsPrompt = 205, MsgWarpHeader = 207, MsgTwoWay = 208,
    MsgOneWayIn = 209, MsgOneWayOut = 210, MsgIsolated = 211, MsgPlayerNumber = 212, MsgUserId = 213,
    MsgTraderName = 214, MsgNotFound = 215, MsgLookup = 217,
};
constexpr const char *ManualFile = "QRNZVPRO.DOC";

// The stored texts may fill their field without a terminator, so the copy is bounded by the
// field's size.
std::string Field(const char *f, size_t n) { return std::string(f, strnlen(f, n)); }

void ShowPlayerLookup(const PlayerRecord &rec)
{
    OptionFile.Prf(MsgLookup, Field(rec.UserID, sizeof rec.UserID).c_str(), Field(rec.GameName, sizeof rec.GameName).c_str(),
                   static_cast<unsigned>(rec.GameID));
}

// Asks again while LineAnswersNotice() takes the line, so the returned text is meant for this
// question. It can be empty, and the callers check for that.
std::string AskToolLine(int msgno, bool withUsers)
{
    do {
        if (withUsers)
            OptionFile.Prf(msgno, static_cast<unsigned>(Cfg.Users));
        else
            OptionFile.Prf(msgno);
        HSWaitLine();
    } while (LineAnswersNotice());
    return TypedLine();
}

void LookupPlayerByNumber()
{
    std::string line = AskToolLine(MsgPlayerNumber, true);
    char *end = nullptr;
    long n = std::strtol(line.c_str(), &end, 10);
    // The first character must be a digit, which refuses signs and blanks that strtol would skip,
    // and nothing may follow the number: "12a" is invalid. This has to precede the cast to the
    // 16-bit key.
    if (line.empty() || line[0] < '0' || line[0] > '9' || *end != '\0' || n < 1 || n > Cfg.Users) {
        OptionFile.Prf(MsgInvalid);
        return;
    }
    PlayerRecord rec{};
    uint16_t key = static_cast<uint16_t>(n);
    if (PlayerFile.AcqEQ(&rec, &key, PlyKeyGameID))
        ShowPlayerLookup(rec);
    else
        OptionFile.Prf(MsgNotFound);
}

void LookupPlayerByKey(int msgno, int keyno)
{
    std::string line = AskToolLine(msgno, false);
    PlayerRecord rec{};
    // An empty line counts as not found without a search.
    if (!line.empty() && PlayerFile.AcqEQ(&rec, KeyText(line.c_str(), sizeof rec.UserID), keyno))
        ShowPlayerLookup(rec);
    else
        OptionFile.Prf(MsgNotFound);
}

bool WarpListHas(const uint16_t *warps, unsigned sector)
{
    for (int i = 0; i < 6; ++i)
        if (warps[i] == sector) return true;
    return false;
}

// Two passes report each kind of link. Say sector 5 warps to 6 and 7, and both 6 and 9 warp to 5:
// the first pass prints 6 as two-way and 9 as one-way in, the second prints 7 as one-way out.
void CheckSectorWarps()
{
    for (;;) {
        long s = PromptSectorNumber();
        if (s < 0) return;
        OptionFile.Prf(MsgWarpHeader, static_cast<unsigned>(s));
        bool any = false;
        unsigned sectors = MapSectors();
        for (unsigned j = 1; j <= sectors; ++j) {
            if (!WarpListHas(SectorMap[j], static_cast<unsigned>(s))) continue;
            OptionFile.Prf(WarpListHas(SectorMap[s], j) ? MsgTwoWay : MsgOneWayIn, j, static_cast<unsigned>(s));
            any = true;
        }
        for (int i = 0; i < 6; ++i) {
            unsigned w = SectorMap[s][i];
            // A warp the map could not hold is never looked up.
            if (w < 1 || w > sectors) continue;
            // A sector that leads back was already printed as two-way by the first pass.
            if (WarpListHas(SectorMap[w], static_cast<unsigned>(s))) continue;
            OptionFile.Prf(MsgOneWayOut, w, static_cast<unsigned>(s));
            any = true;
        }
        if (!any) OptionFile.Prf(MsgIsolated);
    }
}

void ShowSectorTool()
{
    for (;;) {
        long s = PromptSectorNumber();
        if (s < 0) return;
        DisplaySector(static_cast<uint16_t>(s), 1, 1);
    }
}

bool ToolsKey(char key)
{
    switch (key) {
    case 'N': LookupPlayerByNumber(); return true;
    case 'P': ShowSectorTool(); return true;
    case 'S': CheckSectorWarps(); return true;
    case 'T': LookupPlayerByKey(MsgTraderName, PlyKeyGameName); return true;
    case 'U': LookupPlayerByKey(MsgUserId, PlyKeyUserID); return true;
    case 'V': ListPlayersInGame(); return true;
    default: return false;
    }
}

}  // namespace

void ProToolsMenu() { RunProMenu(MsgToolsHeader, MsgToolsPrompt, ToolsKey, false); }

void ViewProDoc()
{
    std::string path = MakePath(ManualFile);
    // The handle is shared state, and the waits below give up control, so it is tested on each
    // turn and again before closing. If it has been cleared meanwhile, the loop ends and nothing
    // is closed twice.
    Pro.Manual = fopen(path.c_str(), "r");
    if (!Pro.Manual) {
        TextOut.Printf("\x1b[1;5;31mCan't open: %s!  Please inform Sysop!\x1b[0m\r", path.c_str());
        return;
    }
    // Set only after the file is open, so the early return above has nothing to restore. The end
    // of the function sets it back to 1.
    SetScreenWidth(0);
    char line[200];
    int lines = 0;
    // Reads at most 198 characters a turn, so a line of 250 is printed as two rows.
    while (Pro.Manual && fgets(line, sizeof line - 1, Pro.Manual)) {
        // Only a real line end is dropped: a piece of a long line keeps its last character.
        size_t n = std::strlen(line);
        // The line feed goes first, since only then is the carriage return of a DOS line end the
        // last character.
        if (n && line[n - 1] == '\n') line[--n] = '\0';
        if (n && line[n - 1] == '\r') line[--n] = '\0';
        TextOut.Printf("%s\r", line);
        if (++lines % 10 == 0) SendOutput(usrnum);
        // Holds back the next line until 512 bytes of output are free, so a long manual does not
        // outrun the channel. Without a channel there is no wait.
        while (IsChannel(usrnum) && OutputFree() < 512) {
            YieldForRoom(512);
            if (status != StCycle) HSWaitLine();
        }
    }
    TextOut.Printf("\r");
    if (Pro.Manual) fclose(Pro.Manual);
    Pro.Manual = nullptr;
    SetScreenWidth(1);
}
