// transwarp.cpp - the TransWarp jump (locked on a locating beam, or blind) and the tractor beam
// that tows another trader or one of the player's own unmanned ships.
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/arrival.h"
#include "engine/online/movement.h"
#include "engine/online/session.h"
#include "engine/online/shipstatus.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Carries the player's ship straight to a distant sector for fuel and turns, and sets or releases
// the tow that such a jump may drag along. TransWarpJump checks distance and fuel, lets
// HandleTowForJump settle the tow, asks for a last yes, then charges the trip and hands over to
// MoveSelfTo and ArrivalLoop. TowControl drops a tow or picks a new one. Both share TowedShip in
// the scratch record: 0 means no tow, and the Towing bit of FlagsC tells whether the number is a
// ship's or a player's.
constexpr int TowPasswordTries = 3;   // wrong tow passwords a session allows

// Lifts the fuel check, the fuel cost and the need for a beam in a jump, and the bans on fighters
// and FedSpace in a tow.
bool God() { return CurrentScratch().FlagsC & GodMode; }

// The tow is kept through the jump by an upgraded drive, else severed (step before any cost).
void HandleTowForJump()
{
    // Runs before the last question of the jump, so a tow severed here stays severed if the player
    // then answers no.
    ScratchRecord &sc = CurrentScratch();
    if (sc.TowedShip == 0) return;
    TextOut.Printf("\x1b[0;32mThe TransWarp Drive generates a subspace field that envelopes your vessel\r");
    if (CurrentShip().TWarpUpgrade) {
        TextOut.Printf("\x1b[0;32mand the vessel locked in tow.\r");
        return;
    }
    char name[48];
    // The Towing bit decides which table TowedShip points into; reading it the other way would
    // name an unrelated ship or player.
    if (sc.FlagsC & Towing) {
        ShipRecord towed;
        LoadShip(sc.TowedShip, &towed);
        // The precision caps the copy, so 44 characters and the terminator fit the 48 bytes of
        // name.
        snprintf(name, sizeof name, "%.44s", towed.ShipName);
    } else {
        PlayerRecord trader;
        LoadPlayer(sc.TowedShip, &trader);
        snprintf(name, sizeof name, "%.29s", trader.GameName);
    }
    TextOut.Printf("and severs the the Tractor Beam.  \x1b[1;33m%s\x1b[0;32m is no longer in tow.\r", name);
    // BurnFuel looks at TowedShip again later, so from here on the jump costs 3 ore a hop and no
    // longer 6.
    sc.TowedShip = 0;
}

void Banner()
{
    TextOut.Printf("\r\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m- \x1b[1;31mTransWarp Drive Engaged! "
                   "\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\r");
}

void ShutDown() { TextOut.Printf("\x1b[0;32mTransWarp Drive shutting down.\r"); }

// Fuel of a jump of `hops`, never below the ship's empty tank.
void BurnFuel(int hops)
{
    ShipRecord &ship = CurrentShip();
    // A jump of 4 hops burns 12 ore alone and 24 with a tow; from a hold of 100 ore that leaves 88
    // or 76.
    const int burn = hops * (CurrentScratch().TowedShip ? 6 : 3);
    // OreInv is an unsigned byte, so a burn larger than the hold must be caught before the
    // subtraction or the result would wrap to a large cargo.
    ship.OreInv = static_cast<uint8_t>(burn >= ship.OreInv ? 0 : ship.OreInv - burn);
}

// What was printed since the player's own output went out goes to the others in the sector.
void TellOthers(uint16_t sector) { TellSector(sector, usrnum, NoChannel); }

// The ship must stand here, unmanned, and belong to the player or his corporation.
bool TowableShip(uint16_t n, ShipRecord *ship)
{
    const uint16_t here = CurrentPlayer().Location;
    // The range test comes first because n indexes ShipInfo on the next line. The player's own
    // ship is refused, since it cannot tow itself.
    if (n < 1 || n > Cfg.Ships || n == CurrentShip().ShipID) return false;
    // The table in memory answers place and pilot, so the record is read only for a ship that
    // passes; ownership then needs the record itself.
    if (ShipInfo[n].ShipLocation != here || ShipInfo[n].ShipPilot != 0) return false;
    LoadShip(n, ship);
    return !IsNotOwner(ship->OwnerID);
}

// The count of wrong passwords is packed into FlagsD just above bit 0, hence the shift.
int PasswordMisses() { return (CurrentScratch().FlagsD & TowPasswordMisses) >> 1; }
void CountPasswordMiss()
{
    ScratchRecord &sc = CurrentScratch();
    int misses = PasswordMisses() + 1;
    // Clears the old count, then puts in the new one, leaving the other flags alone. Going from 1
    // miss to 2 stores 2 << 1 = 4; the mask keeps a growing count from spilling into neighbouring
    // bits.
    sc.FlagsD = static_cast<uint8_t>((sc.FlagsD & ~TowPasswordMisses) | ((misses << 1) & TowPasswordMisses));
}

void TowTrader()
{
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;35mWho do you want to tow? ");
    const uint16_t n = AskTraderName();
    if (n == 0) return;
    if (n == me.GameID) {
        TextOut.Printf("\x1b[0;32mYour crew looks strangely at you, trying to decide\r");
        TextOut.Printf("\x1b[0;32mwhat you're doing.\r");
        return;
    }
    PlayerRecord trader;
    LoadPlayer(n, &trader);
    // Zeroed so that a trader without a valid ship number counts as having no fighters and no
    // cloak.
    ShipRecord ship{};
    if (trader.ShipID >= 1 && trader.ShipID <= Cfg.Ships) LoadShip(trader.ShipID, &ship);
    // A cloak shows in the ship's record or in the ShipInfo flags; either one is enough to hide
    // the ship.
    const bool cloaked = ship.Cloaked || (trader.ShipID >= 1 && trader.ShipID <= Cfg.Ships &&
                                          (ShipInfo[trader.ShipID].Flags & ShipCloaked));
    // The test of n against Cfg.Users guards the index into PlayerLocation. A cloaked trader gets
    // the same answer as an absent one, so the reply does not give him away.
    if (n > Cfg.Users || PlayerLocation[n] != me.Location || cloaked) {
        TextOut.Printf("\x1b[0;32mThat Trader is not in this sector!\r");
        return;
    }
    // A trader who is on a planet cannot be towed, and the command ends without a word.
    if (trader.PlanetID != 0) return;
    if (ship.Fighters > 0 && !God()) {
        TextOut.Printf("\x1b[0;32mYou cannot tow another ship that has fighters on it.\r");
        TextOut.Printf("\x1b[0;32mGet rid of the fighters before you try to tow.\r");
        return;
    }
    if (InFedSpace() && !God()) {
        TextOut.Printf("\x1b[0;32mThe Feds will not allow you to tow someone out of Fedspace.\r");
        return;
    }
    ScratchRecord &sc = CurrentScratch();
    // Holds the trader's player number, not his ship's, which is why the Towing bit is cleared
    // with it.
    sc.TowedShip = n;
    sc.FlagsC = static_cast<uint8_t>(sc.FlagsC & ~Towing);
    TextOut.Printf("\x1b[0;32mYou lock your Tractor Beam on \x1b[1;36m%s's %s\r", trader.GameName, ShipClassOf(ship.ShipType));
    // TurnsPerWarp is asked after the tow is set, so its answer can take the tow into account.
    TextOut.Printf("\x1b[0;32m It will now cost you \x1b[1;33m%d\x1b[0;32m turns for every sector you move.\r", TurnsPerWarp());
}

void TowOwnShip()
{
    TextOut.Printf("\x1b[0;35mWhich ship do you want to tow?\r\r");
    TextOut.Printf("\x1b[1;36m                        --<  Available Ships in Sector  >--\r");
    if (ListOwnShipsInSector(CurrentPlayer().Location) == 0) {
        TextOut.Printf("\x1b[0;32mYou do not own any other ships in this sector!\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;35mChoose which ship to tow (Q=Quit) ");
    char line[6];
    InputLine(line, sizeof line, 1);
    Trim(line);
    if (line[0] == 'Q') return;
    // atol gives 0 for an empty line or for letters, which the range test below turns into the
    // invalid number message.
    const long n = std::atol(line);
    // Tested while still a long, because the casts to uint16_t below would fold a larger number
    // into a valid looking one.
    if (n <= 0 || n > Cfg.Ships) {
        TextOut.Printf("\x1b[1;36m%s\x1b[0;32m is an invalid ship number.\r", line);
        return;
    }
    ShipRecord ship;
    if (!TowableShip(static_cast<uint16_t>(n), &ship)) return;
    if (ship.PW[0] != '\0') {
        // Asked before the prompt: after three misses the fourth try is refused unread. Ships
        // without a password are not affected.
        if (PasswordMisses() >= TowPasswordTries) {
            TextOut.Printf("\x1b[0;32mThe tractor beam's security lock stays shut for the rest of this session.\r");
            return;
        }
        TextOut.Printf("\x1b[0;35mEnter the password for \x1b[1;36m%s\x1b[0;35m : ", ship.ShipName);
        char pw[11];
        SetSecretKeys(1);
        InputLine(pw, sizeof pw, 1);
        SetSecretKeys(0);
        // Upper and lower case count as equal. A miss is counted and the command ends, so another
        // try starts again from the menu.
        if (strcasecmp(pw, ship.PW) != 0) {
            CountPasswordMiss();
            return;
        }
    }
    // The prompts let others act: the ship is read and checked again.
    if (!TowableShip(static_cast<uint16_t>(n), &ship)) return;
    ScratchRecord &sc = CurrentScratch();
    sc.TowedShip = static_cast<uint16_t>(n);
    sc.FlagsC |= Towing;
    TextOut.Printf("\x1b[0;32mYou lock your Tractor Beam on \x1b[1;36m%s\x1b[0;32m.\r", ship.ShipName);
    TextOut.Printf("\x1b[0;32mIt will now cost you \x1b[1;33m%d\x1b[0;32m turns for every sector you move.\r", TurnsPerWarp());
}

}  // namespace

// Answers 0 when no jump was taken up: no drive, the preference off, a no to the first question,
// or no hops to go. It answers 1 once the matter is settled here, be it by arrival, lack of fuel,
// a late no or the loss of the ship.
int16_t TransWarpJump(uint16_t target)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (!ship.TranswarpDrive || !me.TransPref) return 0;
    TextOut.Printf("\x1b[0;32mDo you want to engage the \x1b[1;36mTransWarp\x1b[0;32m drive? ");
    if (!GetYesNo()) return 0;
    // Whole hops only: 100 ore reach 33 hops alone but 16 with a tow.
    const int range = ship.OreInv / (CurrentScratch().TowedShip ? 6 : 3);
    const int hops = ReportHopsAway(me.Location, target);
    if (hops == 0) return 0;
    if (range < hops && !God()) {
        TextOut.Printf("\x1b[0;32mYou do not have enough \x1b[1;33mFuel Ore\x1b[0;32m to make the jump.\r");
        return 1;
    }
    // Kept because the later messages and ArrivalLoop need the sector left behind, after
    // MoveSelfTo has done its work.
    const uint16_t start = me.Location;
    // The beam is tried first even in god mode, which then counts as locked whatever the answer.
    // The blind branch is therefore never reached in god mode.
    const bool locked = LockTransWarpBeam(target) || God();
    if (locked) {
        HandleTowForJump();
        TextOut.Printf("\x1b[0;32mAll Systems Ready, shall we engage? ");
        if (!GetYesNo()) {
            ShutDown();
            return 1;
        }
        if (UsesAnsi(0) && me.AnsiOK2) ShowTextSection("TRANSWRP.ANS", 0, 0);
        Banner();
        // Sends the player his own screen first; otherwise the lines printed next for the others
        // would be mixed with it.
        SendOutput(usrnum);
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is surrounded by a glowing corona of warp energies!\r", me.GameName);
        TellOthers(start);
        TextOut.Printf("\r\x1b[0;32mScanners detect a wormhole opening in this sector!\r");
        TellOthers(target);
        // Charged after the last question, so backing out costs neither turns nor fuel.
        UseTurns(static_cast<uint16_t>(TurnsPerWarp()));
        if (!God()) BurnFuel(hops);
        MoveDelay();
        SendOutput(usrnum);
        TextOut.Printf("\r\x1b[1;36m%s's\x1b[0;32m ship vanishes from scanners with a brilliant flash!\r", me.GameName);
        TellOthers(start);
    } else {
        TextOut.Printf("\x1b[1;5;31m*** WARNING ***\x1b[0m\x1b[1;33m  No locating beam found for sector \x1b[1;36m%u\r", unsigned{target});
        HandleTowForJump();
        TextOut.Printf("\x1b[1;36mDo you want to make this jump blind? ");
        if (!GetYesNo()) {
            ShutDown();
            return 1;
        }
        Banner();
        SendOutput(usrnum);
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m engages a TransWarp Drive and vanishes!\r", me.GameName);
        TellOthers(start);
        // Anything that gives the target a density above 0 destroys a ship arriving blind. This
        // branch returns before turns or fuel are taken and never reaches MoveSelfTo.
        if (SectorDensity(target) > 0) {
            TextOut.Printf("\x1b[1;5;31mYOUR SHIP MATERIALIZED IN A SOLID MASS!\r");
            TextOut.Printf("\x1b[0;32mFor losing this ship, ");
            AddExperience(me.GameID, -10, 1);
            // Logged before ShipDestroyed, while ship still holds the type that was lost.
            UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by atomic fusion at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s",
                    me.GameName, ShipClassOf(ship.ShipType), FormatTime12(now()), FormatDate(GameToday()));
            TextOut.Printf("\r\x1b[0;32mYou barely make it into your trusty escape pod.\r");
            ShipDestroyed();
            return 1;
        }
        // A blind jump takes one turn, where a locked one takes TurnsPerWarp.
        UseTurns(1);
        BurnFuel(hops);
        MoveDelay();
    }
    MoveSelfTo(target);
    ArrivalLoop(start, 1);
    return 1;
}

void TowControl()
{
    // The command works as a switch: with a tow in place it only releases it, and a new one needs
    // a second call.
    ScratchRecord &sc = CurrentScratch();
    TextOut.Printf("\x1b[1;37;44m<Tow Control>\x1b[0m\r\r");
    if (sc.TowedShip != 0) {
        TextOut.Printf("\x1b[0;32mYou shut off your Tractor Beam.\r");
        sc.TowedShip = 0;
        return;
    }
    TextOut.Printf("\x1b[0;35mDo you wish to tow a manned ship? (Y/N) ");
    if (GetYesNo())
        TowTrader();
    else
        TowOwnShip();
}
