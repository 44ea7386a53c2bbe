// cheatkeys.cpp - the sysop's keys at the main prompt for testing a running game: his own trader
// changed, checks switched off, internal state shown. They work only for a holder of the sysop
// key while GOD__X lies in the data directory (the main prompt checks both before it calls here).
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/online/sectordisplay.h"
#include "engine/online/session.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/textfmt.h"
#include "host/hostapi.h"

// Mirrors the debug output's state for the toggle key; the start-up switches it on.
int16_t DebugOn = 1;

namespace {

// Both accessors index pUsers by usrnum without a test, so they may run only while the current
// channel has a player in the game. They return references to the live records: a write through
// them counts at once in play, but reaches the files only when somebody saves the record.
PlayerRecord &Me() { return pUsers[usrnum]->Player; }
ShipRecord &MyShip() { return pUsers[usrnum]->Ship; }

void Banner(const char *text) { TextOut.Printf("\x1b[1;37;44m<%s>\x1b[0m\r", text); }

void ToggleDebugOutput()
{
    // DebugOn holds 1 from the start, so the first press takes this branch and switches the output
    // off. Each branch changes the hook and the mirror together; were only one of them changed,
    // the next press would announce the wrong state.
    if (DebugOn) {
        Banner("No-DEBUG!");
        DebugSetOutput(0);
        DebugOn = 0;
    } else {
        Banner("DEBUG!");
        DebugSetOutput(1);
        DebugOn = 1;
    }
}

void LookUpUser()
{
    TextOut.Printf("\r\x1b[1;36mLook-up user.\r\x1b[0;35mWhich user? (full userid): ");
    // The typed line may be longer than the key: KeyText is given the size of the record's UserID
    // field, not the size of this buffer.
    char userid[30] = {};
    InputLine(userid, sizeof userid, 0);
    PlayerRecord rec{};
    // An empty line skips the file read and is answered as an unknown userid. The name is printed
    // with an explicit length because strnlen stops at the end of the field, so a name that fills
    // it without a zero byte is still printed within its bounds.
    if (userid[0] && PlayerFile.AcqEQ(&rec, KeyText(userid, sizeof rec.UserID), PlyKeyUserID))
        TextOut.Printf("\x1b[0;35mTrader name: \x1b[1;36m%.*s\r", static_cast<int>(strnlen(rec.GameName, sizeof rec.GameName)),
                       rec.GameName);
    else
        TextOut.Printf("\x1b[1;5;31mUnknown userid!\x1b[0m\r");
}

// The player's and his ship's records against the position tables. A broken record is reported,
// never fatal: a ship that is missing or out of range is named as such.
void CheckReferences()
{
    TextOut.Printf("\r\x1b[1;36mReference integrity.\r");
    uint16_t n = AskTraderName();
    if (n == 0) return;
    PlayerRecord buf{};
    // FindPlayer gets buf as room for a record, but the result is what counts: the code below
    // reads through p alone and does not assume that p points at buf.
    PlayerRecord *p = FindPlayer(n, &buf);
    if (!p) {
        TextOut.Printf("\x1b[1;5;31mPlayer #%u cannot be read!\x1b[0m\r", static_cast<unsigned>(n));
        return;
    }
    // The number from the record is checked before it is used as an index, since a broken record
    // is just what this key looks for. A GameID of 0 or above Cfg.Users gives location 0, which
    // then shows up as a mismatch when the record names a sector.
    unsigned playerLoc = PlayerLocation && p->GameID >= 1 && p->GameID <= Cfg.Users ? PlayerLocation[p->GameID] : 0;
    TextOut.Printf("\r\x1b[0;35mpTemp->UserID: \x1b[1;36m%.*s\r", static_cast<int>(strnlen(p->UserID, sizeof p->UserID)), p->UserID);
    TextOut.Printf("\x1b[0;35mpTemp->GameID: \x1b[1;36m%u\r", static_cast<unsigned>(p->GameID));
    TextOut.Printf("\x1b[0;35mpTemp->ShipID: \x1b[1;36m%u\r", static_cast<unsigned>(p->ShipID));
    TextOut.Printf("\r\x1b[0;35m pTemp->Location: \x1b[1;36m%u\r", static_cast<unsigned>(p->Location));
    TextOut.Printf("\x1b[0;35m pTemp->PlanetID: \x1b[1;36m%u\r", static_cast<unsigned>(p->PlanetID));
    TextOut.Printf("\x1b[0;35mPlayerLocation[]: \x1b[1;36m%u\r", playerLoc);
    // A trader without a ship leaves here, before the comparisons, so he gets neither a mismatch
    // nor the closing ok line.
    if (p->ShipID == 0) return;
    const uint16_t shipId = p->ShipID;
    // This must come before ShipInfo is indexed. With 100 ships, number 101 is reported and the
    // function ends without touching the table.
    if (shipId > Cfg.Ships || !ShipInfo) {
        TextOut.Printf("\x1b[1;5;31mpTemp->ShipID %u is outside the ships (1-%u)!\x1b[0m\r", static_cast<unsigned>(shipId),
                       static_cast<unsigned>(Cfg.Ships));
        return;
    }
    ShipRecord ship{};
    // The copy in play is preferred because the file may hold an older state of the ship. Either
    // way the ship is copied, so the lines printed and the tests below work on the same values.
    if (const ShipRecord *live = LiveShip(shipId)) {
        ship = *live;
    } else if (!ShipFile.AcqEQ(&ship, &shipId, ShpKeyShipID)) {
        TextOut.Printf("\x1b[1;5;31mShip #%u cannot be read!\x1b[0m\r", static_cast<unsigned>(shipId));
        return;
    }
    const ShipInfoEntry &info = ShipInfo[shipId];
    TextOut.Printf("\r\x1b[0;35m     ShipPilot[]: \x1b[1;36m%u\r", static_cast<unsigned>(info.ShipPilot));
    TextOut.Printf("\x1b[0;35m pShip->Location: \x1b[1;36m%u\r", static_cast<unsigned>(ship.Location));
    TextOut.Printf("\x1b[0;35m  ShipLocation[]: \x1b[1;36m%u\r", static_cast<unsigned>(info.ShipLocation));
    TextOut.Printf("\x1b[0;35m  pShip->Cloaked: \x1b[1;36m%d\r", static_cast<int>(ship.Cloaked));
    // The flag is printed as -1 or 0, whatever its bit value. The two cloak lines are for the
    // reader's eye only: no test below compares them.
    TextOut.Printf("\x1b[0;35m   ShipCloaked[]: \x1b[1;36m%d\r", (info.Flags & ShipCloaked) ? -1 : 0);
    bool ok = true;
    // The lambda captures ok by reference, and the tests below are independent, so one broken
    // value can give several lines. With player and ship in sector 5, PlayerLocation 5 and
    // ShipLocation 7, the first and the third test both report.
    auto mismatch = [&ok](const char *what) {
        TextOut.Printf("\x1b[1;5;31m%s\x1b[0m\r", what);
        ok = false;
    };
    if (info.ShipLocation != ship.Location) mismatch("pShip->Location != ShipInfo[]");
    if (ship.Location != p->Location) mismatch("pShip->Location != pTemp->Location");
    if (info.ShipLocation != p->Location) mismatch("pTemp->Location != ShipInfo[]");
    if (playerLoc != p->Location) mismatch("pTemp->Location != PlayerLocation[]");
    if (info.ShipPilot != p->GameID) mismatch("pTemp->GameID != ShipPilot[]");
    if (ok) TextOut.Printf("\r\x1b[1;36mReferences ok.\r");
}

void PeekSector()
{
    TextOut.Printf("\x1b[1;36mPeek at sector: ");
    // Room for four characters and the zero byte. A line without leading digits reads as 0 and
    // falls to the range test; the number stays a long until it has passed, so narrowing it to
    // uint16_t loses nothing.
    char text[5] = {};
    InputLine(text, sizeof text, 1);
    long s = std::strtol(text, nullptr, 10);
    if (s < 1 || s > Cfg.Sectors) {
        TextOut.Printf("\x1b[1;5;31mSector number out of range!\x1b[0m\r");
        return;
    }
    DisplaySector(static_cast<uint16_t>(s), 1, 0);
    // Peeking leaves a lasting mark: the sector now counts as explored for this player, and the
    // computer's warp and port reports, which ask IsExplored, will answer for it.
    SetExplored(static_cast<int>(s));
}

void ShowMemoryStatus()
{
    TextOut.Printf("\r\x1b[1;37;44m<Show Memory Status -- DEBUG>\x1b[0m\r\r");
    // Five elements are read from each of the two location tables without a test, so neither may
    // become shorter than that.
    TextOut.Printf("\x1b[0;32mAlienLocation[]     = \x1b[1;36m%d %d %d %d %d\r", AlienLocation[0], AlienLocation[1],
                   AlienLocation[2], AlienLocation[3], AlienLocation[4]);
    TextOut.Printf("\x1b[0;32mFerrengiLocation[]  = \x1b[1;36m%d %d %d %d %d\r", FerrengiLocation[0], FerrengiLocation[1],
                   FerrengiLocation[2], FerrengiLocation[3], FerrengiLocation[4]);
    TextOut.Printf("\x1b[0;32mFerrengiMother      = \x1b[1;36m%d\r", static_cast<int>(FerrengiMother.Sector));
    TextOut.Printf("\x1b[0;32mvdasiz              = \x1b[1;36m%d\r", vdasiz);
    TextOut.Printf("\x1b[0;32mnterms              = \x1b[1;36m%d\r", nterms);
    TextOut.Printf("\x1b[0;32msizeof(SCRATCH)     = \x1b[1;36m%u\r", static_cast<unsigned>(sizeof(ScratchRecord)));
    TextOut.Printf("\x1b[0;32mConfig.CourseLength = \x1b[1;36m%u\r", static_cast<unsigned>(Cfg.MaxCourseLength));
    TextOut.Printf("\x1b[0;32mConfig.FerrHomeBase = \x1b[1;36m%u\r", static_cast<unsigned>(Cfg.FerrHomeBase));
    TextOut.Printf("\x1b[0;32mConfig.PortZero[0]  = \x1b[1;36m%u\r", static_cast<unsigned>(Cfg.PortZero[0]));
    TextOut.Printf("\x1b[0;32mConfig.PortZero[1]  = \x1b[1;36m%u\r", static_cast<unsigned>(Cfg.PortZero[1]));
    TextOut.Printf("\x1b[0;32mLastSector          = \x1b[1;36m%u\r", static_cast<unsigned>(Me().LastSector));
    TextOut.Printf("\x1b[0;32mpScratch            = \x1b[1;36m%p\r", static_cast<void *>(&SCRATCH[usrnum]));
    // This size is worked out by hand from the configured course length, apart from the sizeof
    // shown above, and does not follow a change to ScratchRecord. A length of 45 gives 45 * 2 +
    // 194 = 284 bytes, and 10 channels then give 2,840 in the next line.
    long scratch = static_cast<long>(Cfg.MaxCourseLength) * 2 + 194;
    TextOut.Printf("\x1b[0;32mActual scratch size = \x1b[1;36m%ld\r", scratch);
    TextOut.Printf("\x1b[0;32mTotal scratch buffers     = \x1b[1;33m%s\r", CommaLong(scratch * nterms));
    // The 6 and the 2s in these lines are entry sizes written as plain numbers, so they need care
    // when an entry type changes. The count is widened to long before it is multiplied.
    TextOut.Printf("\x1b[0;32mTotal ShipInfo size       = \x1b[1;33m%s\r", CommaLong(static_cast<long>(Cfg.Ships) * 6));
    TextOut.Printf("\x1b[0;32mTotal PlanetLocation size = \x1b[1;33m%s\r", CommaLong(static_cast<long>(Cfg.Planets) * 2));
    TextOut.Printf("\x1b[0;32mTotal PlayerLocation size = \x1b[1;33m%s\r", CommaLong(static_cast<long>(Cfg.Users) * 2));
    TextOut.Printf("\r");
}

// Key %: the host stops at the sysop's request, but every player in the game is saved first, so
// that nobody loses what he did since his records were last written.
void CrashSystem()
{
    TextOut.Printf("\x1b[1;5;31mCrash system? (Y/n): ");
    if (!GetYesNo()) return;
    // The tables are tested in the loop condition, so a missing one just means that nothing is
    // saved. Channels outside the game, without a user slot or with player number 0 are passed
    // over, and a ship is saved only when the slot has one.
    for (int ch = 0; InGame && pUsers && ch < nterms; ++ch) {
        if (!InGame[ch] || !pUsers[ch] || pUsers[ch]->Player.GameID == 0) continue;
        SavePlayer(&pUsers[ch]->Player, 1);
        if (pUsers[ch]->Ship.ShipID != 0) SaveShip(&pUsers[ch]->Ship, 1);
    }
    PlayerRecord none{};
    // Asking for player 0 comes last on purpose of order: the saving loop has to be finished
    // before the request that stops the host.
    LoadPlayer(0, &none);
}

}  // namespace

void SysopCheatKey(uint8_t key)
{
    // The reference goes to the live record, so the keys below take effect at once. A key without
    // a case does nothing.
    PlayerRecord &me = Me();
    switch (key) {
    case '#': {
        // The exclusive or flips the GodMode bit and leaves the other flags alone; the bit is then
        // read back, so the text shows the state after the change.
        SCRATCH[usrnum].FlagsC ^= GodMode;
        bool on = (SCRATCH[usrnum].FlagsC & GodMode) != 0;
        TextOut.Printf("\x1b[1;5;31mSysop God Mode: \x1b[1;36m%s\r", on ? "On" : "Off");
        break;
    }
    case '$':
        Banner("The love of money is the root of all evil");
        me.Credits += 150000.0;
        break;
    case '%': CrashSystem(); break;
    case '(':
        // The text has no carriage return, so whatever is printed next continues the sentence on
        // the same line.
        TextOut.Printf("\x1b[0;32mFor pressing that key ");
        AddAlignment(me.GameID, -100, 1, 0);
        break;
    case ')':
        Banner("Here comes Santa Claus, here comes Santa Claus...");
        FerrengiMother.Sector = me.Location;
        break;
    case '*': ToggleDebugOutput(); break;
    case '+': LookUpUser(); break;
    case ':':
        // From here on the slot counts as having no player number: CrashSystem passes it over when
        // saving, and the keys that hand over me.GameID pass 0.
        me.GameID = 0;
        Banner("Ok, you asked for it!");
        break;
    case '=': CheckReferences(); break;
    case '>':
        // These values are assigned, not added, so a second press changes nothing more, unlike the
        // keys for credits and turns. Holds belongs to the ship's record, the other two to the
        // trader's.
        MyShip().Holds = 150;
        me.Alignment = -22000;
        me.Experience = 7000;
        Banner("A thousand years have come and gone");
        break;
    case '@': ShowMemoryStatus(); break;
    case '[':
        Banner("Who's laughing now?!");
        me.Experience = 6000;
        me.Alignment = -1000;
        break;
    case '\\':
        // The text is chosen before the switch is flipped, so it names the coming state: with
        // NoShipDelay set, the delay is about to return and "on" is printed. Swapping the two
        // lines would turn the texts round.
        Banner(NoShipDelay ? "Ship delay is on" : "Ship delay is off");
        NoShipDelay = !NoShipDelay;
        break;
    case '^':
        Banner("Time stand still");
        // The sum is formed as an int and cut back to the 16 bits of the field.
        me.TurnsLeft = static_cast<uint16_t>(me.TurnsLeft + 50);
        break;
    case '_': PeekSector(); break;
    case '}':
        Banner("Experience slips away");
        TextOut.Printf("\x1b[0;32mFor pressing that key ");
        AddExperience(me.GameID, 100, 1);
        break;
    default: break;
    }
}
