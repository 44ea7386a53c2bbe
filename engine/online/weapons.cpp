// weapons.cpp - the computer's weapons and messages: the photon missile and the wave it leaves
// with its one-second countdown, the mine disruptor, self-destruct, the universal announcement,
// messages to traders and the ship's password and owner.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>


#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/computer.h"
#include "engine/online/entry.h"
#include "engine/online/session.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hmodule.h"
#include "host/htime.h"
#include "host/huser.h"

// Handles the computer commands that strike at other players or speak to them, along with the
// player's own ship password and self-destruct. A weapon command asks first, takes one item from
// the ship, tells the sectors concerned, applies the damage and saves. A photon missile also
// leaves a wave: its sector and seconds sit in the launcher's scratch record, PhotonTimer counts
// them down and PhotonActive answers whether a sector is under one. This flag is 1 while a
// countdown is booked, which keeps a second one from starting beside it.
int16_t PhotonTimerRunning = 0;

namespace {

// Number of the text in OptionFile shown to players who do not get the ANSI screen.
constexpr int SelfDestructText = 132;
constexpr const char *WarningPair = "\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m";

// Takes a long so that a typed target can be tested before it is narrowed to a sector number.
bool InFederationSpace(long s) { return (s >= 1 && s <= 10) || s == Cfg.StarDockSector; }

const char *DateNow() { return FormatDate(GameToday()); }
const char *TimeNow() { return FormatTime12(now()); }

// "This sector (n) has warps to sector(s) : a - b - c".
void ShowWarpsLine()
{
    const uint16_t here = CurrentPlayer().Location;
    TextOut.Printf("\x1b[0;32mThis sector \x1b[1;33m(%u)\x1b[0;32m has warps to sector(s) \x1b[1;33m: ", unsigned{here});
    for (int k = 0; k < 6; k++) {
        unsigned w = SectorMap[here][k];
        if (w == 0) continue;
        TextOut.Printf(k == 0 ? "\x1b[1;36m%u " : "\x1b[0;32m - \x1b[1;36m%u", w);
    }
    TextOut.Printf("\r");
}

// One of the current sector's warps; empty slots (0) never count.
bool IsAdjacent(long s)
{
    // Keeps a typed number that is no sector at all, including the -1 of AskTarget, out of the
    // comparison with the warps.
    if (s <= 0 || s > Cfg.Sectors) return false;
    for (uint16_t w : SectorMap[CurrentPlayer().Location])
        if (w != 0 && w == s) return true;
    return false;
}

// The target typed at a launch prompt: 0 for Q, else the number (not yet checked).
long AskTarget(const char *prompt)
{
    TextOut.Printf("%s", prompt);
    char line[5];
    InputLine(line, sizeof line, 1);
    Trim(line);
    if (std::strcmp(line, "Q") == 0) return 0;
    long n = std::atol(line);
    // Keeps quitting apart from nonsense: Q gives 0, while an empty line, letters or a typed 0
    // give -1. IsAdjacent refuses -1, so the launch loops ask again.
    return n > 0 ? n : -1;
}

// The handing over of a text to the players of a sector, the launcher's own output first.
void Tell(uint16_t sector, int skip, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void Tell(uint16_t sector, int skip, const char *fmt, ...)
{
    // The launcher's pending output must leave first, or TellSector would hand it to the sector
    // along with this text.
    SendOutput(usrnum);
    va_list ap;
    va_start(ap, fmt);
    TextOut.VPrintf(fmt, ap);
    va_end(ap);
    TellSector(sector, skip, NoChannel);
}

// A player in the sector hit: shielded by his planet, or his ship and turns hit.
void PhotonHit(uint16_t n, uint16_t sector, const char *launcher)
{
    PlayerRecord buf;
    // Go on through p and not buf: FindPlayer decides which record it hands back. If it finds
    // none, nobody is hit.
    PlayerRecord *p = FindPlayer(n, &buf);
    if (!p) return;
    if (p->PlanetID >= 1 && p->PlanetID <= Cfg.Planets) {
        PlanetRecord planet = GetPlanet(p->PlanetID);
        // Both parts are needed: a planet of level 5 with no shields left gives no cover, nor does
        // level 4 with full ones. A shielded player loses nothing and just gets the message.
        if (planet.DefenseLvl >= 5 && planet.Shields > 0) {
            SendMessage(n, IdNoSender,
                        "\x1b[1;36m%s\x1b[0;32m launched a P-Missile in sector \x1b[1;33m%u\x1b[0;32m, but your planet's shields "
                        "absorbed the blast!",
                        launcher, unsigned{sector});
            return;
        }
    }
    if (p->ShipID >= 1 && p->ShipID <= Cfg.Ships) {
        ShipRecord ship = GetShip(p->ShipID);
        // The cloak is dropped in the record and in the table in memory, since code such as the
        // tow looks at both.
        ship.Cloaked = 0;
        SetShipCloaked(ship.ShipID, false);
        SaveShip(&ship, 0);
    }
    // All remaining turns are lost, and the record is stamped with the day and hour of the hit in
    // the same save.
    p->TurnsLeft = 0;
    p->LastDayOn = GameDayNumber();
    p->LastHourOn = CurrentHour();
    SavePlayer(p, 0);
    SendMessage(n, IdNoSender,
                "\x1b[1;36m%s\x1b[0;32m launched a P-Missile in sector \x1b[1;33m%u\x1b[0;32m, damaging your ship on "
                "\x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                launcher, unsigned{sector}, DateNow(), TimeNow());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Photon missiles and their wave.

void LaunchPhotonMissile()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    ScratchRecord &sc = CurrentScratch();
    // A duration of 0 switches the weapon off; launched anyway, it would leave no wave to count
    // down.
    if (Cfg.PMissileDuration == 0) {
        TextOut.Printf("\x1b[1;36mPhoton Missiles are disabled. (Sysop Configurable)\r");
        return;
    }
    // The scratch record has room for one wave, so a second launch would overwrite the first while
    // it still lasts.
    if (sc.PhotonSeconds != 0) {
        TextOut.Printf("\x1b[0;32mYour Photon Missile launcher needs to cool off!\r");
        TextOut.Printf("Wait until the current photon missile wears off.\r");
        return;
    }
    if (ship.Photons == 0) {
        TextOut.Printf("\x1b[0;32mYou do not have any Photon Missiles!\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%u\x1b[0;32m Photon Missile(s) left.\r", unsigned{ship.Photons});
    TextOut.Printf("\x1b[0;35mDo you wish to launch one? ");
    if (!GetYesNo()) return;
    ShowWarpsLine();
    long target;
    for (;;) {
        target = AskTarget("\x1b[0;35mLaunch a Photon Missile into which sector? (Q to quit) ");
        if (target == 0) return;
        // Adjacency is tested before FedSpace, so the warning about the Feds appears only for a
        // sector the missile could reach. Both refusals ask again; only Q leaves the loop.
        if (!IsAdjacent(target)) {
            TextOut.Printf("\x1b[0;32mThat is not an adjacent sector.");
            continue;
        }
        if (InFederationSpace(target)) {
            TextOut.Printf("\x1b[0;32mThe Feds do not permit Photon Missiles to be launched into FedSpace,\r");
            TextOut.Printf("\x1b[0;32mThat would be suicide, Captain!\r");
            continue;
        }
        break;
    }
    const uint16_t here = me.Location;
    // Taken after the last chance to quit, so backing out costs nothing.
    ship.Photons--;
    TextOut.Printf("\x1b[0;32mPhoton Missile launched into sector \x1b[1;33m%u.\r", unsigned(target));
    Tell(here, usrnum, "\r\x1b[1;36m%s\x1b[0;32m launches a photon missile into sector \x1b[1;36m%u\x1b[0;32m!\r", me.GameName,
         unsigned(target));

    // The sector the blast seems to come from and the one it strikes. They are kept apart from
    // here and target because the mothership can turn them round.
    uint16_t origin = here, hit = static_cast<uint16_t>(target);
    // The mothership throws the missile back. Fired from 100 into her sector 101, origin becomes
    // 101 and hit becomes 100, so the launcher's own sector takes the blast and the wave.
    if (FerrengiMother.Sector == target) {
        TextOut.Printf("\r\x1b[0;32mGamma field interference from sector %u!  We've lost contact with\r", unsigned(target));
        TextOut.Printf("\x1b[0;32mthe photon missile's control computer, Sir!\r");
        SendOutput(usrnum);
        // The loop over the players hit leaves out the launcher, so his loss of turns is dealt
        // with here; his record is saved further down.
        me.TurnsLeft = 0;
        origin = static_cast<uint16_t>(FerrengiMother.Sector);
        hit = here;
    }
    // Nobody is skipped here, so after a deflected missile the launcher reads this line too.
    Tell(hit, NoChannel, "\r\x1b[1;5;31mPhoton missile blast!\x1b[0m\x1b[0;32m  Missile was launched from sector \x1b[1;36m%d\x1b[0;32m!\r",
         int{origin});
    if (UsesAnsi(0) && me.AnsiOK2) ShowTextSection("PHOTONMI.ANS", 0, 0);
    GameLog("%s launched a Photon Missile from sector %u into sector %u.", me.GameName, unsigned{origin}, unsigned{hit});
    UserLog("\x1b[1;36m%s\x1b[0;32m launched a Photon Missile somewhere on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s", me.GameName,
            DateNow(), TimeNow());

    char launcher[sizeof me.GameName];
    snprintf(launcher, sizeof launcher, "%s", me.GameName);
    for (unsigned n : PlayersIn(hit))
        if (n != me.GameID) PhotonHit(static_cast<uint16_t>(n), hit, launcher);

    // The wave lies over the sector really struck, which after a deflection is the launcher's own.
    sc.PhotonSector = hit;
    // Must be set before the timer next fires: finding no seconds to count, it would stop.
    sc.PhotonSeconds = Cfg.PMissileDuration;
    SavePlayer(&me, 1);
    SaveShip(&ship, 1);
    StartPhotonTimer();
}

void StartPhotonTimer()
{
    // One timer serves all waves. A second one would take two seconds off each wave per second.
    if (PhotonTimerRunning) return;
    PhotonTimerRunning = 1;
    rtkick(1, PhotonTimer);
}

void PhotonTimer()
{
    bool more = false;
    for (int ch = 0; ch < nterms; ch++) {
        // Players out of the game are passed over, so their seconds stand still, and PhotonActive
        // does not count their waves either.
        if (!InGame[ch] || SCRATCH[ch].PhotonSeconds == 0) continue;
        // A wave of 20 seconds ends on its twentieth tick: 1 becomes 0 and no longer asks for
        // another run. If the timer was already running at launch, the first tick can come in less
        // than a second.
        if (--SCRATCH[ch].PhotonSeconds > 0) more = true;
    }
    // Booked again only while some wave is left. Otherwise the flag falls, and the next launch
    // starts a new timer.
    if (more)
        rtkick(1, PhotonTimer);
    else
        PhotonTimerRunning = 0;
}

int16_t PhotonActive(uint16_t sector, int chan)
{
    // With no timer running there is no wave to find, so the channels need not be searched.
    if (!PhotonTimerRunning) return 0;
    // A channel with a wave of its own is shown the seconds left and is answered by that wave
    // alone. Passing -1 asks without printing and looks at all players.
    if (chan != -1 && IsChannel(chan) && SCRATCH[chan].PhotonSeconds > 0) {
        const ScratchRecord &own = SCRATCH[chan];
        TextOut.Printf("\x1b[1;36mPhoton Wave Duration : \x1b[1;33m%d\x1b[1;36m seconds in sector \x1b[1;33m%u\r",
                       int{own.PhotonSeconds}, unsigned{own.PhotonSector});
        return sector == own.PhotonSector ? 1 : 0;
    }
    // For everyone else the first player in the game whose wave lies over this sector settles the
    // answer.
    for (int ch = 0; ch < nterms; ch++)
        if (InGame[ch] && SCRATCH[ch].PhotonSeconds > 0 && SCRATCH[ch].PhotonSector == sector) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The mine disruptor.

void LaunchMineDisruptor()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (ship.MineDisrupt == 0) {
        TextOut.Printf("\x1b[0;32mYou do not have any Mine Disruptors!\r");
        return;
    }
    if (me.PlanetID != 0) {
        TextOut.Printf("\x1b[0;32mYou cannot launch disruptors from a planet's surface.\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%u\x1b[0;32m Disruptor(s) left.\r", unsigned{ship.MineDisrupt});
    TextOut.Printf("\x1b[0;35mDo you wish to launch one? ");
    if (!GetYesNo()) return;
    ShowWarpsLine();
    long target;
    for (;;) {
        target = AskTarget("\x1b[0;35mLaunch a Disruptor into which sector? (Q to quit) ");
        if (target == 0) return;
        // Unlike the photon missile, a disruptor may go into FedSpace, so being adjacent is
        // enough.
        if (IsAdjacent(target)) break;
        TextOut.Printf("\x1b[0;32mThat is not an adjacent sector.\r");
    }
    const uint16_t here = me.Location, to = static_cast<uint16_t>(target);
    TextOut.Printf("\x1b[0;32mDisruptor launched into sector \x1b[1;33m%u.\r", unsigned{to});
    // Spent as soon as a target is accepted; firing into a sector without mines uses it up as
    // well.
    ship.MineDisrupt--;
    Tell(here, usrnum, "\r\x1b[1;36m%s\x1b[0;32m launches a mine disruptor into sector \x1b[1;36m%u\x1b[0;32m!\r", me.GameName,
         unsigned{to});
    // The launcher is skipped here because he reads the outcome in the lines that follow.
    Tell(to, usrnum, "\r\x1b[0;32mA mine disruptor was just launched in from sector \x1b[1;36m%u\x1b[0;32m!\r", unsigned{here});

    SectorRecord sec = GetSector(to);
    if (sec.MinesArmid == 0) {
        TextOut.Printf("\x1b[0;32mThere were no mines in sector \x1b[1;33m%u.\r", unsigned{to});
        // Neither the sector nor the player has changed on this path, so only the ship with its
        // lower count is saved.
        SaveShip(&ship, 1);
        return;
    }
    // Gives 6 to 12 mines destroyed.
    const unsigned d = static_cast<unsigned>(RandMod(7) + 6);
    const unsigned count = sec.MinesArmid;
    // Against 10 mines, rolls of 10, 11 and 12 clear the sector and a roll of 6 leaves 4. A field
    // of 6 or fewer is always wiped out, one of 13 or more never is.
    if (d >= count) {
        sec.MinesArmid = 0;
        TextOut.Printf("\x1b[1;36mYou destroyed all \x1b[1;33m%u\x1b[1;36m of the mines in sector \x1b[1;33m%u\x1b[1;36m!\r", count, unsigned{to});
        SendMessage(sec.MineOwnerID, IdNoSender, "\x1b[1;33m%s\x1b[1;36m disrupted all of your mines in \x1b[1;33m%u", me.GameName,
                    unsigned{to});
    } else {
        // Here d is below count, so the difference is at least 1 and fits the byte it came from.
        sec.MinesArmid = static_cast<uint8_t>(count - d);
        TextOut.Printf("\x1b[1;36mYou destroyed \x1b[1;33m%u\x1b[1;36m of the mines in sector \x1b[1;33m%u\x1b[1;36m!\r", d, unsigned{to});
        SendMessage(sec.MineOwnerID, IdNoSender, "\x1b[1;33m%s\x1b[1;36m disrupted %u of your mines in \x1b[1;33m%u", me.GameName, d,
                    unsigned{to});
    }
    WriteSector(&sec, 0);
    SavePlayer(&me, 1);
    SaveShip(&ship, 1);
}

// ---------------------------------------------------------------------------------------------
// Self-destruct.

void SelfDestruct()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    ClearScreen();
    TextOut.Printf("\r%s%s%s%s%s \x1b[1;31mARE YOU SURE CAPTAIN? (Y/N) [N] ", WarningPair, WarningPair, WarningPair,
                   WarningPair, WarningPair);
    if (!GetYesNo()) {
        TextOut.Printf("\x1b[1;5;31mSelf Destruct Aborted...\r\r\r");
        return;
    }
    // Players with ANSI see a picture that depends on whether they are on a planet; the others get
    // the plain text.
    if (UsesAnsi(0) && me.AnsiOK2)
        ShowTextSection(me.PlanetID >= 1 && me.PlanetID <= Cfg.Planets ? "AUTODSTR.ANS" : "DESTRUCT.ANS", 0, 0);
    else
        OptionFile.Prf(SelfDestructText);
    UserLog("\x1b[1;36m%s\x1b[0;32m self-destructed at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s", me.GameName, TimeNow(), DateNow());
    GameLog("%s self-destructed at %s on %s", me.GameName, TimeNow(), DateNow());
    // The penalty comes before the loss itself, which ends the game.
    TextOut.Printf("\x1b[0;32mFor self-destructing, you lose all your experience!\r");
    me.Experience = 0;
    // Lowers the alignment to -10 but never raises it: 50 becomes -10, while -200 stays.
    if (me.Alignment > -10) me.Alignment = -10;
    SavePlayer(&me, 1);
    // The ship becomes an escape pod and is saved before ShipDestroyed runs, which therefore finds
    // the pod and not the type the player had.
    ship.ShipType = EscapePodType;
    SaveShip(&ship, 1);
    ShipDestroyed();
}

// ---------------------------------------------------------------------------------------------
// Announcements and messages.

void PostAnnouncement()
{
    PlayerRecord &me = CurrentPlayer();
    ClearScreen();
    // Points to the name the announcement will carry. It stays the player's own unless a sysop
    // picks another.
    const char *from = me.GameName;
    if (HasSysopKey()) {
        TextOut.Printf("\x1b[0;35mSysop: Is this an announcement FROM \x1b[1;36m%s\x1b[0;35m? ", me.GameName);
        if (!GetYesNo()) {
            TextOut.Printf("\x1b[0;35mWho is this message from?\r");
            TextOut.Printf("\x1b[1;36m0\x1b[0;32m) I changed my mind, make it from \"%s\"\r", me.GameName);
            TextOut.Printf("\x1b[1;36m1\x1b[0;32m) \"The Ferrengi\"\r");
            TextOut.Printf("\x1b[1;36m2\x1b[0;32m) \"The Federation\"\r");
            TextOut.Printf("\x1b[1;36m3\x1b[0;32m) \"Game Control Central\"\r");
            TextOut.Printf("\x1b[1;36m4\x1b[0;32m) \"Fleet Admiral Korvath\"\r");
            TextOut.Printf("\x1b[1;36m5\x1b[0;32m) \"Admiral Brannoc\"\r");
            TextOut.Printf("\x1b[1;36m6\x1b[0;32m) \"Captain Zyrain\"\r");
            TextOut.Printf("\x1b[1;36mQ\x1b[0;32m) Quit, nevermind\r");
            TextOut.Printf("\r\x1b[0;35mChoose > ");
            // Key 0 falls to the default and keeps the player's name; Q leaves before any text is
            // asked for.
            switch (GetKeyFrom("0123456Q", 1, 0)) {
            case '1': from = "The Ferrengi"; break;
            case '2': from = "The Federation"; break;
            case '3': from = "-=< GAME CONTROL CENTRAL >=-"; break;
            case '4': from = "Fleet Admiral Korvath"; break;
            case '5': from = "Admiral Brannoc"; break;
            case '6': from = "Captain Zyrain"; break;
            case 'Q': return;
            default: break;
            }
        }
    }
    TextOut.Printf("\x1b[0;35mEnter your general announcement now \x1b[1;33m[160 chars]\r");
    char text[159];
    InputLine(text, sizeof text, 0);
    // An empty line cancels the announcement before the preview.
    if (text[0] == '\0') return;
    TextOut.Printf("\r\x1b[1;36m--------------------------------------------------------------------------\r");
    TextOut.Printf("\x1b[0;35m%s\r", text);
    TextOut.Printf("\x1b[1;36m--------------------------------------------------------------------------\r\r");
    TextOut.Printf("\x1b[0;35mIs this what you want to send universally? ");
    if (!GetYesNo()) return;
    UserLog("\x1b[1;36m%s\x1b[0;32m posted this universal announcement:", from);
    // The announcement is two log entries, sender and text. The text goes in as an argument, so a
    // percent sign typed by the player prints as it is.
    UserLog("\x1b[1;34m%s", text);
    TextOut.Printf("\r");
}

void SendPlayerMessage()
{
    PlayerRecord &me = CurrentPlayer();
    // The sender is a number, not a name, because the game's own voices have reserved ids beside
    // those of the players.
    uint16_t sender = me.GameID;
    if (HasSysopKey()) {
        TextOut.Printf("\x1b[0;35mSysop: Is this a message FROM \x1b[1;36m%s\x1b[0;35m? ", me.GameName);
        if (!GetYesNo()) {
            TextOut.Printf("\x1b[0;35mWho is this message from?\r");
            TextOut.Printf("\x1b[1;36m0\x1b[0;32m) I changed my mind, make it from %s\r", me.GameName);
            TextOut.Printf("\x1b[1;36m1\x1b[0;32m) The Ferrengi\r");
            TextOut.Printf("\x1b[1;36m2\x1b[0;32m) The Federation\r");
            TextOut.Printf("\x1b[1;36m3\x1b[0;32m) Shipboard Computers\r");
            TextOut.Printf("\x1b[1;36m4\x1b[0;32m) Deployed Fighters\r");
            TextOut.Printf("\x1b[1;36m5\x1b[0;32m) Nobody (no time and date will appear)\r");
            TextOut.Printf("\x1b[1;36mQ\x1b[0;32m) Quit, nevermind\r\r\x1b[0;35mChoose > ");
            switch (GetKeyFrom("012345Q", 1, 1)) {
            case '1': sender = IdFerrengi; break;
            case '2': sender = IdFederation; break;
            case '3': sender = IdShipComputer; break;
            case '4': sender = IdDeployedFighters; break;
            case '5': sender = IdNoSender; break;
            case 'Q': return;
            default: break;
            }
        }
    }
    TextOut.Printf("\r\x1b[1;36mWho do you want to send a message to?\r");
    const uint16_t to = AskTraderName();
    if (to == 0) return;
    TextOut.Printf("\x1b[0;32mEnter message \x1b[1;33m[Blank line to end]\r\r");
    int lines = 0;
    for (;;) {
        char line[80];
        InputLine(line, sizeof line, 0);
        Trim(line);
        if (line[0] == '\0') break;
        // Stored line by line as typed, so earlier lines cannot be taken back. Only the first
        // carries the sender; three lines give one message from him and two from IdNoSender, which
        // spares the reader repeated headings.
        StoreMessage(to, lines == 0 ? sender : IdNoSender, "\x1b[1;33m%s", line);
        lines++;
    }
    // Without a sender there is no one to name in the notice, so the lines are stored silently and
    // the writer gets no confirmation either.
    if (sender == IdNoSender || lines == 0) return;
    // Empties the output first, so that the notice printed next reaches the recipient without the
    // writer's own screen in front of it.
    SendOutput(usrnum);
    TextOut.Printf("\x1b[1;31mMessage received from \x1b[1;36m%s\x1b[1;31m.  Select M from computer menu to read it.\r", OwnerName(sender));
    DeliverToPlayer(to);
    TextOut.Printf("\x1b[1;36mTranmission sent.\r\r");
}

// ---------------------------------------------------------------------------------------------
// The ship's password and owner.

void ChangeShipPassword()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    ClearScreen();
    TextOut.Printf("\x1b[0;32mYour Ship's password is the only protection you have to keep\r");
    TextOut.Printf("\x1b[0;32munauthorized personel from transporting onto your ship.  Choose\r");
    TextOut.Printf("\x1b[0;32ma password that will not be guessed and be very careful who you\r");
    // The old password is never shown: the screen may be watched, and the log of keys is not.
    TextOut.Printf("\x1b[0;32mtell it to.  Your ship %s.\r\r", ship.PW[0] ? "has a password now" : "has no password now");
    TextOut.Printf("\x1b[0;35mEnter a new password \x1b[0;33m(up to 10 chars)\x1b[0;35m : \x1b[1;37;44m");
    // Switched on for this one input and off right after, else later typing would be treated as
    // secret too.
    SetSecretKeys(1);
    // Reads straight into the live ship, so the old password is gone once the line is taken; a
    // blank line leaves the ship without one.
    InputLine(ship.PW, sizeof ship.PW, 1);
    SetSecretKeys(0);
    TextOut.Printf(ship.PW[0] ? "\x1b[0m\x1b[1;36mPassword changed.\r\r" : "\x1b[0m\x1b[1;36mPassword removed.\r\r");
    // Players outside a corporation are not asked, and the owner of the ship stays as it was.
    if (me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[0;32mShould this be a (\x1b[1;33mC\x1b[0;32m)orporate ship or (\x1b[1;33mP\x1b[0;32m)ersonal ship? ");
        if (GetKeyFrom("CP", 1, 0) == 'C') {
            // OwnerID holds either a player's number or a corporation's, so this one assignment
            // turns the ship over to the corporation.
            ship.OwnerID = me.MemberOfCorp;
        } else if (ship.OwnerID == me.GameID || (ship.OwnerID == me.MemberOfCorp && IsCorpCEO())) {
            // Reached by the ship's present owner, for whom nothing changes, or by the CEO taking
            // a ship of his corporation.
            ship.OwnerID = me.GameID;
        } else {
            // A ship of the corporation becomes a member's own only by its chief executive.
            TextOut.Printf("\x1b[0;32mOnly the corporation's CEO can make one of its ships his own.\r");
        }
    }
    // One save covers both the password and the owner, and it runs even when the change of owner
    // was refused.
    SaveShip(&ship, 1);
}
