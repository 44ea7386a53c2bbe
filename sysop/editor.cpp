// editor.cpp - the sysop editor's start-up, its main menu (one user at a time), the game lock
// that game entry consults and the record editors require, the list of players in the game, and
// the prompts its menus share.
#include <cstring>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "host/hostapi.h"
#include "sysop/pro.h"
#include "sysop/structedit.h"

// Holds the editor state that all channels share, and the menus and prompts that work on it.
// ProEditorMenu claims Owner for one channel and hands each key to a submenu; the lock moves from
// Open to Locking to Locked, the last step taken by CheckGameLock once nobody is in the game.
// ProHangup gives back what a lost line held. InitPro must run first, since it allocates the work
// buffer that the configuration editor copies into.
ProState Pro;

namespace {

enum : int {
    MsgEditorBusy = 139, MsgMainMenu = 140, MsgMainPrompt = 141, MsgUnknownKey = 142, MsgInGameHeader = 145,
    MsgInGameRow = 146, MsgNobodyInGame = 147, MsgInvalid = 155, MsgLockNow = 179, MsgLockChannel = 180,
    MsgNowLocked = 182, MsgLockFirst = 183,
};

// Indexed by the lock state, so the order must follow the state values.
const char *const LockStateNames[3] = {"Open", "Locking", "Locked"};

bool AnyoneInGame()
{
    // Without the array nobody counts as in the game, so a requested lock completes at once.
    if (!InGame) return false;
    for (int ch = 0; ch < nterms; ++ch)
        if (InGame[ch]) return true;
    return false;
}

void ShowMainMenu()
{
    // The first text is what L would do, the second the present state. While Locking, the menu
    // therefore offers Unlock.
    OptionFile.Prf(MsgMainMenu, Pro.Lock == LockOpen ? "Lock" : "Unlock", LockStateName(Pro.Lock));
}

// A yes ties the lock to this channel, so that its hangup reopens the game; any other answer
// leaves a lock that outlasts the call. With players still inside, the state stays Locking when
// this returns.
void LockGame()
{
    for (;;) {
        OptionFile.Prf(MsgLockChannel);
        HSNextCommand();
        if (!LineAnswersNotice()) break;
        // The line answered an injected message: it is dropped, or it would be read again at once.
        cncall();
    }
    if (cncyesno() == 'Y') {
        Pro.LockChannel = usrnum;
        DebugLog("Cncyesno good -> setting lock channel!");
    } else {
        Pro.LockChannel = -1;
    }
    Pro.Lock = LockLocking;
    CheckGameLock(0);
}

void ToggleGameLock()
{
    // L also cancels a lock that is still waiting for players to leave.
    if (Pro.Lock == LockOpen)
        LockGame();
    else
        Pro.Lock = LockOpen;
    OptionFile.Prf(MsgLockNow, LockStateName(Pro.Lock));
}

// A field of a live record, bounded by its size.
std::string Bounded(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

const char *LockStateName(int32_t state) { return state >= 0 && state < 3 ? LockStateNames[state] : "Open"; }

void InitPro()
{
    curusr(-1);
    // A start is a fresh start: the game Open, nobody in the editor.
    Pro.Owner = -1;
    Pro.Lock = LockOpen;
    Pro.LockChannel = -1;
    Pro.Manual = nullptr;
    Pro.Editor = nullptr;
    shocst("RI ZIV ENABLED", "RI Ziv editor on-line.");
    DebugLog("InitPro, DataSize: %d", static_cast<int>(ProWorkSize));
    // Allocated once and kept, so a second InitPro reuses the same buffer.
    if (!Pro.Work) Pro.Work = static_cast<uint8_t *>(alczer(ProWorkSize));
    LoadProDefinitions();
}

void ClosePro() { DebugLog("ClosePro"); }

void ProHangup()
{
    int ch = usrnum;
    // A free editor has Owner -1, as an unset LockChannel does, so without the test for ch >= 0 a
    // call with no current user would match both.
    if (ch >= 0 && ch == Pro.Owner) {
        Pro.Owner = -1;
        if (Pro.Manual) {
            fclose(Pro.Manual);
            Pro.Manual = nullptr;
        }
        // EditDefinitionTable compares Pro.Editor with its own pointer after each edit, and stops
        // when the editor was dropped here.
        DropProEditor();
    }
    // Tested apart from Owner: a sysop may lock the game, leave the editor with X and hang up
    // later, and the lock must still open.
    if (ch >= 0 && ch == Pro.LockChannel) {
        Pro.Lock = LockOpen;
        Pro.LockChannel = -1;
        DebugLog("Unlocking game in hangup");
    }
}

// Takes ownership: the previous editor is deleted, unless it is the same one being set again.
void SetProEditor(CStructEdit *editor)
{
    if (Pro.Editor && Pro.Editor != editor) delete Pro.Editor;
    Pro.Editor = editor;
}

void DropProEditor()
{
    delete Pro.Editor;
    Pro.Editor = nullptr;
}

// Returns 0 only when the game is Open. While Locking it also returns 1, so the players inside can
// only grow fewer, and the first call that finds nobody left makes the state Locked. A nonzero
// flag sends the editor's owner a notice of that; LockGame passes 0 because its caller prints the
// state itself.
int16_t CheckGameLock(int16_t flag)
{
    if (Pro.Lock == LockOpen) return 0;
    if (Pro.Lock == LockLocked) return 1;
    if (AnyoneInGame()) return 1;
    if (flag && Pro.Owner >= 0 && Pro.Owner < nterms) {
        othusn = Pro.Owner;
        othusp = usroff(Pro.Owner);
        othuap = uacoff(Pro.Owner);
        // The notice is built in the same output buffer, so the current user's pending text is
        // sent first, or clrprf would lose it.
        if (IsChannel(usrnum) && prfptr != prfbuf) SendOutput(usrnum);
        clrprf();
        OptionFile.Prf(MsgNowLocked);
        injoth();
        clrprf();
    }
    Pro.Lock = LockLocked;
    return 1;
}

// Locking is not enough, since players may still be inside. The refusal is printed here, so a
// caller need only stop.
int GameLockedForEdit()
{
    if (Pro.Lock == LockLocked) return 1;
    OptionFile.Prf(MsgLockFirst);
    return 0;
}

int GameLockedForMember(int32_t) { return GameLockedForEdit(); }

void ProEditorMenu()
{
    if (Pro.Owner != -1) {
        acctrec *holder = uacoff(Pro.Owner);
        OptionFile.Prf(MsgEditorBusy, holder ? Bounded(holder->userid, sizeof holder->userid).c_str() : "?");
        return;
    }
    // Claimed before the first wait for input, so that a second sysop arriving meanwhile finds the
    // editor busy.
    Pro.Owner = usrnum;
    ShowMainMenu();
    if (pUsers && IsChannel(usrnum) && pUsers[usrnum]) std::memset(&pUsers[usrnum]->Player, 0, sizeof(PlayerRecord));
    for (;;) {
        OptionFile.Prf(MsgMainPrompt);
        HSNextCommand();
        char key = cncchr();
        switch (key) {
        case 0:
            // An empty line redraws the menu only when the user made it, not when an injected
            // message did.
            if (!LineAnswersNotice()) ShowMainMenu();
            break;
        case '!':
            if (usrptr) usrptr->flags |= UFL_XMITTED;
            ViewProDoc();
            // LineAnswersNotice reads this same flag; left set, it could make the next empty line
            // pass for a notice.
            if (usrptr) usrptr->flags &= ~UFL_XMITTED;
            break;
        case 'C': EditGameConfig(); break;
        case 'D': DefinitionsMenu(); break;
        case 'E': DatabaseEditorMenu(); break;
        case 'L': ToggleGameLock(); break;
        case 'S': ListPlayersInGame(); break;
        case 'T': ProToolsMenu(); break;
        case 'V': ProEventsMenu(); break;
        case 'X':
            cncall();
            Pro.Owner = -1;
            return;
        default: OptionFile.Prf(MsgUnknownKey); break;
        }
        // Drops what the command left on the line, or it would be read as the next menu key.
        cncall();
    }
}

// X is taken before the handler sees it, so no submenu can use that key for itself. The header is
// shown on entry and again after an empty line.
void RunProMenu(int header, int prompt, MenuHandler handle, bool unknownMsg)
{
    OptionFile.Prf(header);
    for (;;) {
        OptionFile.Prf(prompt);
        HSNextCommand();
        char key = cncchr();
        if (key == 'X') {
            cncall();
            return;
        }
        if (key == 0) {
            if (!LineAnswersNotice()) OptionFile.Prf(header);
            continue;
        }
        // The handler must stand first in the condition: with unknownMsg false, the other order
        // would never call it.
        if (!handle(key) && unknownMsg) OptionFile.Prf(MsgUnknownKey);
        cncall();
    }
}

void ListPlayersInGame()
{
    OptionFile.Prf(MsgInGameHeader);
    bool any = false;
    // If either array is missing the loop does not run, and the list reports nobody in the game.
    for (int ch = 0; InGame && pUsers && ch < nterms; ++ch) {
        if (!InGame[ch] || !pUsers[ch]) continue;
        const PlayerRecord &p = pUsers[ch]->Player;
        OptionFile.Prf(MsgInGameRow, channel ? channel[ch] : ch, static_cast<unsigned>(p.GameID),
                       static_cast<unsigned>(p.Location), static_cast<unsigned>(p.PlanetID),
                       Bounded(p.GameName, sizeof p.GameName).c_str(), Bounded(p.UserID, sizeof p.UserID).c_str());
        any = true;
    }
    if (!any) OptionFile.Prf(MsgNobodyInGame);
}

int16_t ProModsActive()
{
    return static_cast<int16_t>((CustomShipTypes | CustomPlanetClasses | CustomCitadelReqs | CustomStardockCosts) != 0);
}

bool IsProChannel() { return IsChannel(usrnum); }

bool LineAnswersNotice() { return usrptr && (usrptr->flags & UFL_XMITTED); }

// Strips the blanks and line end around the text: "  12 " gives "12", and a line of blanks gives
// an empty string.
std::string TypedLine()
{
    std::string line(input, strnlen(input, INPSIZ));
    // The line is answered: nothing of it is left for a command read after it.
    nxtcmd = input + line.size();
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = line.find_last_not_of(" \t\r\n");
    return line.substr(b, e - b + 1);
}

// Returns 0 when a line is ready for TypedLine, even an empty one, and 1 for a "?" with no help
// text to show. With a help message, "?" prints it and asks again.
int PromptLine(int msgno, int help)
{
    for (;;) {
        do {
            OptionFile.Prf(msgno);
            HSWaitLine();
        } while (LineAnswersNotice());
        if (TypedLine() != "?") return 0;
        if (!help) return 1;
        OptionFile.Prf(help);
    }
}

// X returns -1, so min should not be negative. The whole line must be a number: "12x" is refused
// because strtol stops at the x. An empty line asks again without the error message.
long PromptNumberInRange(int msgno, long min, long max, long extra)
{
    for (;;) {
        do {
            OptionFile.Prf(msgno, static_cast<int>(extra), static_cast<int>(min), static_cast<int>(max));
            HSWaitLine();
        } while (LineAnswersNotice());
        std::string line = TypedLine();
        if (sameas(line.c_str(), "X")) return -1;
        if (line.empty()) continue;
        char *end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() && *end == '\0' && n >= min && n <= max) return n;
        OptionFile.Prf(MsgInvalid);
    }
}

long PromptRecordNumber(int msgno, long min, long max)
{
    for (;;) {
        OptionFile.Prf(msgno, static_cast<int>(min), static_cast<int>(max));
        HSNextCommand();
        if (morcnc() == 'X') {
            cncall();
            return -1;
        }
        std::string rest = cncall();
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
        char *end = nullptr;
        long n = std::strtol(rest.c_str(), &end, 10);
        // The first character must be a digit, which refuses an empty answer and signs such as
        // "+3". As the whole rest of the line is taken, "3 E" is refused too.
        bool number = !rest.empty() && rest[0] >= '0' && rest[0] <= '9' && end && *end == '\0';
        if (number && n >= min && n <= max) return n;
        OptionFile.Prf(MsgInvalid);
    }
}

long PromptSectorNumber()
{
    for (;;) {
        OptionFile.Prf(206, static_cast<unsigned>(Cfg.Sectors));
        HSNextCommand();
        if (morcnc() == 'X') {
            cncall();
            return -1;
        }
        // Checked before the number is read, so an injected message repeats the prompt without an
        // error.
        if (LineAnswersNotice()) {
            cncall();
            continue;
        }
        long n = cncint();
        // A valid number returns without cncall, so anything typed after it stays for the next
        // command.
        if (n >= 1 && n <= Cfg.Sectors) return n;
        // What is not a sector number is dropped, or it would be read again at once.
        cncall();
        OptionFile.Prf(MsgInvalid);
    }
}
