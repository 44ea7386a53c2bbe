// scanners.cpp - the instruments that look into neighbouring sectors: the long range scan (density
// or holographic), the relative density scan and its small tests, and the SubSpace Ether Probe.
#include "engine/online/scanners.h"

#include <cstdlib>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/sectordisplay.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/route.h"
#include "engine/textfmt.h"
#include "host/huser.h"

namespace {

// Shows a player sectors he is not in, for a turn, for free or for a probe. LongRangeScan picks
// the instrument from the ship's scanner: the density scan only reads records, while the
// holographic scan and the probe draw through DisplaySector and so mark what they show as
// explored. Player and bystanders share one output buffer, so the player's pending text is sent
// before a sector's text is built. The probe takes its course from the scratch record that
// CalcRoute fills, and clears the route when the flight is over.
void TellHere(uint16_t sector, const char *text)
{
    SendOutput(usrnum);
    TextOut.Printf("%s", text);
    TellSector(sector, usrnum, NoChannel);
}

// The turn is paid before anything is drawn, and a player with no turns sees nothing.
void HoloScan()
{
    PlayerRecord &me = CurrentPlayer();
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[0;32mYou don't have any turns left!\r");
        return;
    }
    UseTurns(1);
    TextOut.Printf("\x1b[1;33mOne turn deducted, \x1b[1;36m%d\x1b[1;33m turns left.\r", int{me.TurnsLeft});
    const uint16_t here = me.Location;
    for (uint16_t w : SectorMap[here]) {
        if (w == 0) continue;
        DisplaySector(w, 0, 0);
        SendOutput(usrnum);
    }
    // His own sector comes last and with its warps; being his location, it is also the one display
    // here that can end in the offer to avoid a mined sector.
    DisplaySector(here, 1, 0);
}

}  // namespace

// Scanner 1 goes straight to the density scan; scanner 2 offers both, with Enter taken as D, and Q
// leaves without a scan or a turn spent.
void LongRangeScan()
{
    TextOut.Printf("\r\x1b[1;37;44mLong Range Scan\x1b[0m\r");
    switch (CurrentShip().LongScanner) {
    case 0: TextOut.Printf("\x1b[0;32mYou don't have a long range scanner.\r"); break;
    case 1: DensityScan(); break;
    case 2: {
        TextOut.Printf("\x1b[0;35mSelect (\x1b[1;33mH\x1b[0;35m)olo Scan or (\x1b[1;33mD\x1b[0;35m)ensity Scan or (\x1b[1;33mQ\x1b[0;35m)uit? "
                       "[\x1b[1;36mD\x1b[0;35m] ");
        uint8_t key = GetKeyFrom("HQD\r", 1, 0);
        if (key == 'D' || key == '\r') DensityScan();
        if (key == 'H') HoloScan();
        break;
    }
    default: break;
    }
}

void DensityScan()
{
    TextOut.Printf("\r\x1b[0;33m                        Relative Density Scan\r");
    TextOut.Printf("\x1b[1;31m-------------------------------------------------------------------------\r");
    for (uint16_t w : SectorMap[CurrentPlayer().Location]) {
        if (w == 0) continue;
        const bool explored = IsExplored(w) != 0;
        const SectorRecord sec = GetSector(w);
        // Hazard colours: 0 is plain, 1 to 10 yellow, 11 and up blinking red, so 10% is still
        // yellow.
        const char *navColour = sec.Asteroids > 10 ? "\x1b[1;5;31m" : sec.Asteroids > 0 ? "\x1b[1;33m" : "\x1b[0;35m";
        TextOut.Printf("\x1b[0;32mSector %s%-4u%s \x1b[0;32m==> \x1b[0;35m%-7s\x1b[0;32m     Warps\x1b[1;36m : \x1b[1;33m%u\x1b[0;32m    NavHaz"
                       "\x1b[1;36m : %s%4u%%\x1b[0;32m     Anom\x1b[1;36m : \x1b[1;33m%s\r",
                       explored ? "\x1b[1;36m " : "\x1b[0;35m(\x1b[1;31m", unsigned{w}, explored ? " " : "\x1b[0;35m)",
                       FormatDouble(SectorDensity(w)), unsigned(CountWarps(w)), navColour, unsigned{sec.Asteroids},
                       SectorHasAnomaly(w) ? "Yes" : "No");
    }
}

int CountWarps(uint16_t sector)
{
    // Guards the map index; a number off the map simply has no warps.
    if (sector == 0 || sector > MapSectors()) return 0;
    int n = 0;
    for (uint16_t w : SectorMap[sector])
        if (w != 0) n++;
    return n;
}

int SectorHasAnomaly(uint16_t sector)
{
    // Limpets are tested first, so the sector's ships are walked only when there are none, and the
    // first cloaked ship settles it.
    if (GetSector(sector).MinesLimpet > 0) return 1;
    for (unsigned n : ShipsIn(sector))
        if (ShipInfo[n].Flags & ShipCloaked) return 1;
    return 0;
}

// Every refusal returns before the probe is taken from the ship, so a bad destination costs
// nothing.
void LaunchEtherProbe()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (ship.EtherProbe == 0) {
        TextOut.Printf("\x1b[0;32mYou do not have any Ether Probes.\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mSubSpace Ether Probe loaded in launch tube, \x1b[1;33m%u\x1b[0;32m remaining.\r", unsigned{ship.EtherProbe});
    TextOut.Printf("\x1b[0;35mPlease enter a destination for this probe \x1b[1;33m: \x1b[1;36m");
    char line[5];
    InputLine(line, sizeof line, 1);
    // An empty line or one without a leading number becomes 0 and is refused by the range test
    // below.
    const long dest = std::atol(line);
    if (dest <= 0 || dest > Cfg.Sectors) {
        TextOut.Printf("\x1b[0;32mThe Galaxy only has sectors from \x1b[1;33m1\x1b[0;32m to \x1b[1;33m%u\x1b[0;32m.\r", unsigned{Cfg.Sectors});
        TextOut.Printf("\x1b[1;36mLaunch aborted.\r");
        return;
    }
    if (dest == me.Location) {
        TextOut.Printf("\x1b[0;32mYou are already in that sector!\r");
        TextOut.Printf("\x1b[1;36mLaunch aborted.\r");
        return;
    }
    const int hops = CalcRoute(me.Location, static_cast<uint16_t>(dest), 0, me.Avoided);
    if (hops <= 0) {
        TextOut.Printf("\x1b[1;36mCannot plot course to that sector!\r");
        return;
    }
    // The flight yields after every hop: it flies its own copy of the course.
    uint16_t course[MaxCourseHops + 1];
    // Hops count from 1: slot 0 stays unused, and course[hops] is the destination.
    for (int k = 1; k <= hops; k++) course[k] = CurrentScratch().Course[k];
    ship.EtherProbe--;
    bool destroyed = false;
    for (int k = 1; k <= hops && !destroyed; k++) {
        const uint16_t s = course[k];
        TextOut.Printf("\r\x1b[0;33mProbe entering sector \x1b[1;33m: \x1b[1;36m%u\r", unsigned{s});
        TellHere(s, "\r\x1b[0;32mAn Ether Probe warps into the sector!\r");
        // Read anew at each hop, so fighters deployed while the probe was under way still count.
        const SectorRecord sec = GetSector(s);
        // Hostile fighters act before the display, so the sector that kills the probe is neither
        // shown nor marked explored.
        if (sec.Fighters > 0 && IsNotOwner(sec.FightOwnerID)) {
            TextOut.Printf("\r\x1b[1;5;31mProbe Destroyed!\r");
            TellHere(s, "\r\x1b[0;32mThe Ether Probe was destroyed by the fighters!\r");
            SendMessage(sec.FightOwnerID, IdNoSender,
                        "\x1b[0;32mYour fighters in sector \x1b[1;33m%u\x1b[0;32m destroyed a SubSpace Ether Probe.", unsigned{s});
            SendMessage(sec.FightOwnerID, IdNoSender, "\x1b[0;32m   They traced its transmission to \x1b[1;36m%s's\x1b[0;32m I.D. code.",
                        me.GameName);
            destroyed = true;
            break;
        }
        DisplaySector(s, 0, 0);
        TellHere(s, "\r\x1b[0;32mThe Ether Probe warps out of the sector!\r");
        if (IsChannel(usrnum)) WaitForOutput(0);
    }
    if (!destroyed) {
        TextOut.Printf("\r\x1b[1;36mProbe Self Destructs");
        // A probe that survived the loop is in its last sector, which is dest.
        TellHere(static_cast<uint16_t>(dest), "\r\x1b[0;32mThe Ether Probe has just exploded!\r");
    }
    ClearRoute();
}
