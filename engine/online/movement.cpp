// movement.cpp - the Move command and the small movement operations: the turns of a warp, placing
// players and ships, a sector's traffic, the photon-wave test, the accidental photon blast and
// the interdictor test.
#include "engine/online/movement.h"

#include <cstdio>

#include "engine/access.h"
#include "engine/online/arrival.h"
#include "engine/config.h"
#include "engine/online/courseplot.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/online/sectordisplay.h"
#include "engine/online/session.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/huser.h"

namespace {

// Moves the current player's ship and answers questions about who or what is in a sector.
// MoveCommand checks for an interdictor and for enough turns, then finds the destination from the
// plotted course, the caller or a prompt. An adjacent sector goes straight to WarpTo, which spends
// the turns, tells the sector left and runs the arrival; a distant one leads to a TransWarp jump
// or to a plotted course for the autopilot. The autopilot flags in the player's scratch record
// carry the state between hops. Positions live both in the records and in separate location
// entries, and the Move functions change both together.
bool IsSector(unsigned s) { return s >= 1 && s <= Cfg.Sectors; }

bool InFederationSpace(uint16_t s) { return (s >= 1 && s <= 10) || s == Cfg.StarDockSector; }

// Empty warp slots hold 0 and are skipped, so sector 0 is a neighbour of nothing. A start outside
// the map has no warps, which also keeps the index in range.
bool IsWarpOf(uint16_t from, uint16_t to)
{
    if (from == 0 || from > MapSectors()) return false;
    for (uint16_t w : SectorMap[from])
        if (w != 0 && w == to) return true;
    return false;
}

// The warning for a sector the player marked to be avoided; 1 when he warps there anyway.
int16_t ConfirmAvoidedSector(uint16_t sector)
{
    TextOut.Printf("%s%s%s \x1b[1;31mDANGER \x1b[1;36mYou have marked sector \x1b[1;33m%u\x1b[1;36m to be avoided!\r",
                   BlockPair, BlockPair, BlockPair, unsigned{sector});
    TextOut.Printf("\r\x1b[1;36mDo you really want to warp there? (\x1b[1;33mY/N\x1b[1;36m) ");
    if (!GetYesNo()) return 0;
    TextOut.Printf("\x1b[1;31m-\x1b[1;33m=\x1b[1;31m- Danger Warning Overridden -\x1b[1;33m=\x1b[1;31m-\r");
    return 1;
}

// The destination asked at the Move prompt: the typed sector, LastTarget for an empty answer,
// Sectors + 1 (illegal) for anything that is no number above 0.
uint16_t AskDestination()
{
    ScratchRecord &sc = CurrentScratch();
    ShowSectorWarps(CurrentPlayer().Location, 0);
    // The last target is offered only when it is a real sector. If there is none, an empty answer
    // still returns it and MoveCommand refuses it as illegal.
    if (IsSector(sc.LastTarget))
        TextOut.Printf("\x1b[0;35mTo which Sector \x1b[1;33m[%u] \x1b[0;35m? ", unsigned{sc.LastTarget});
    else
        TextOut.Printf("\x1b[0;35mTo which Sector ? ");
    char line[5];
    InputLine(line, sizeof line, 1);
    Trim(line);
    if (line[0] == '\0') return sc.LastTarget;
    int64_t n = 0;
    ParseLeadingNumber(line, &n);
    // Text without a number leaves n at 0 and must not pass for an empty answer: with 1000 sectors
    // it becomes 1001, which IsSector rejects.
    return n == 0 ? static_cast<uint16_t>(Cfg.Sectors + 1) : static_cast<uint16_t>(n);
}

// The warp itself: turns, the delay, the sector left is told, the arrival.
void WarpTo(uint16_t dest, int turns)
{
    PlayerRecord &me = CurrentPlayer();
    uint16_t start = me.Location;
    if (HailSlot[usrnum] != -1) {
        // Fleeing a Ferrengi that demands tribute may draw a parting shot.
        int slot = HailSlot[usrnum];
        // The slot is copied and cleared before the attack, so the demand is over whether or not
        // the Ferrengi shoots, which happens one time in two.
        HailSlot[usrnum] = -1;
        if (RandMod(2) == 0) FerrengiAttack(slot, 0, 0);
        // With the ship lost there is no warp: no turns are spent and the position stays as the
        // attack left it.
        if (CurrentScratch().FlagsA & ShipWasDestroyed) return;
    }
    UseTurns(static_cast<uint16_t>(turns), false);
    MoveDelay();
    // The player's own waiting text goes out first, so the buffer then holds only the line meant
    // for the others in the sector.
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%s %.29s\x1b[0;32m warps out of the sector.\r", RankTitle(me), me.GameName);
    // start was saved on entry, so the sector being left gets the message and ArrivalLoop learns
    // where the ship came from, although Location changes in between.
    TellSector(start, usrnum, NoChannel);
    MoveSelfTo(dest);
    // The reminder appears at exactly 10 turns and then at 5 or fewer. A ship that uses 3 turns
    // per warp and goes from 11 to 8 sees none.
    if (me.TurnsLeft < 6 || me.TurnsLeft == 10)
        TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;33m%d\x1b[0;32m turns left.\r", int{me.TurnsLeft});
    ArrivalLoop(start, 0);
}

}  // namespace

void MoveCommand(uint16_t target)
{
    PlayerRecord &me = CurrentPlayer();
    ScratchRecord &sc = CurrentScratch();
    const char *holder = HidingPlaceText(me.GameID, me.MemberOfCorp, me.Location);
    // The interdictor is tested before anything is asked or spent; GodMode flies through it.
    if (holder && !(sc.FlagsC & GodMode)) {
        TextOut.Printf("\x1b[0;32mThe Interdictor Generator %s holds you fast!\r", holder);
        // Clearing AutopilotOn and setting StopAutopilot go together, so a flight in progress ends
        // here instead of trying the same hop again.
        sc.FlagsA = static_cast<uint8_t>((sc.FlagsA & ~AutopilotOn) | StopAutopilot);
        DebugLog("Trying to drop autopilot on interdictor!");
        return;
    }
    const bool autopilot = sc.FlagsA & AutopilotOn;
    if (!autopilot) TextOut.Printf("\x1b[1;37;44m<Move>\x1b[0m\r");
    // The cost is worked out once and handed to WarpTo, so the turns checked here are the turns
    // spent there.
    const int turns = TurnsPerWarp();
    if (me.TurnsLeft < turns) {
        TextOut.Printf("\x1b[1;5;31mYou don't have enough turns left.\x1b[0m\r");
        sc.FlagsA = static_cast<uint8_t>((sc.FlagsA & ~AutopilotOn) | StopAutopilot);
        return;
    }

    uint16_t dest;
    bool warned = false;
    if (autopilot) {
        // The entry after CourseStep is the next hop. At MaxCourseHops there is no such entry, and
        // 0 fails the IsSector test below.
        dest = sc.CourseStep < MaxCourseHops ? sc.Course[sc.CourseStep + 1] : 0;
    } else if (target != 0) {
        TextOut.Printf("\x1b[0;35mWarping to Sector \x1b[1;33m%u\r", unsigned{target});
        dest = target;
        warned = true;   // the main prompt warned of an avoided sector already
    } else {
        dest = AskDestination();
        if (IsSector(dest) && IsAvoided(dest)) {
            if (!ConfirmAvoidedSector(dest)) return;
            warned = true;
        }
    }
    if (!IsSector(dest)) {
        TextOut.Printf("\x1b[1;5;31mIllegal number.\r");
        return;
    }
    // A neighbouring sector needs no course. This path leaves LastTarget alone, so the default at
    // the Move prompt stays the last autopilot destination.
    if (IsWarpOf(me.Location, dest)) {
        WarpTo(dest, turns);
        return;
    }

    if (!autopilot) TextOut.Printf("\r");
    if (dest == me.Location) {
        TextOut.Printf("\x1b[0;32mYou are already in that sector!\r");
        return;
    }
    if (autopilot) {
        // The course no longer fits the map: the autopilot ends here rather than fly on from a
        // sector the course does not start from.
        sc.FlagsA &= static_cast<uint8_t>(~AutopilotOn);
        return;
    }
    sc.CourseTarget = dest;
    TextOut.Printf("\x1b[0;32mThat Warp Lane is not adjacent.\r");
    if (IsAvoided(dest) && !warned && !ConfirmAvoidedSector(dest)) return;
    // A result of 1 means the jump has dealt with the move, so no course is plotted.
    if (TransWarpJump(dest) == 1) return;
    PlotCourse(dest);
    // N stands when no course was found: the question is skipped and the command ends without a
    // flight.
    uint8_t key = 'N';
    if (sc.CourseHops > 0 && sc.Course[1] != 0) {
        TextOut.Printf("\x1b[0;35mEngage the Autopilot? \x1b[1;33m(Y/N/Single step/Express)\x1b[0;35m [Y] ");
        key = GetKeyFrom("YNSE\r", 0, 0);
        if (key == '\r') key = 'Y';
        TextOut.Printf("%c\r", key);
    }
    if (key == 'N') return;
    // Express clears the three alert bits and the other answers set them. Only S passes 1 to
    // AutoPilot, which makes it stop at every sector.
    if (key == 'E') {
        sc.FlagsB &= static_cast<uint8_t>(~(AutopilotAlert1 | AutopilotAlert2 | AutopilotAlert3));
        AutoPilot(0);
    } else {
        sc.FlagsB |= AutopilotAlert1 | AutopilotAlert2 | AutopilotAlert3;
        AutoPilot(key == 'S');
    }
    // Stored once AutoPilot returns, and offered as the default the next time a destination is
    // asked.
    sc.LastTarget = dest;
}

int TurnsPerWarp()
{
    ScratchRecord &sc = CurrentScratch();
    int turns = ShipTypeAt(CurrentShip().ShipType).TurnsPerWarp;
    if (sc.TowedShip == 0) return turns;
    uint16_t towed = sc.TowedShip;
    // TowedShip holds a ship number while Towing is set, otherwise a trader's player number, whose
    // record gives the ship.
    if (!(sc.FlagsC & Towing)) {
        PlayerRecord trader;
        LoadPlayer(sc.TowedShip, &trader);
        towed = trader.ShipID;
        if (towed == 0) {
            sc.TowedShip = 0;
            return turns;
        }
    }
    ShipRecord ship;
    LoadShip(towed, &ship);
    // A ship of 3 turns per warp towing one of 4 pays 3 + 2 * 4 = 11 turns.
    return turns + 2 * ShipTypeAt(ship.ShipType).TurnsPerWarp;
}

void MoveSelfTo(uint16_t sector)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    // LastSector must be taken before Location is overwritten, or both would name the new sector.
    me.LastSector = me.Location;
    me.Location = sector;
    ship.Location = sector;
    SetPlayerLocation(me.GameID, sector);
    SetShipLocation(ship.ShipID, sector);
}

// Moves the player's record only. The ship number returned can go straight to MoveShipTo, which
// ignores the 0 of a player without a ship.
uint16_t MovePlayerTo(uint16_t player, uint16_t sector)
{
    if (player == 0) return 0;
    PlayerRecord rec;
    LoadPlayer(player, &rec);
    rec.Location = sector;
    SetPlayerLocation(player, sector);
    SavePlayer(&rec, 0);
    return rec.ShipID;
}

void MoveShipTo(uint16_t ship, uint16_t sector)
{
    if (ship == 0) return;
    ShipRecord rec;
    LoadShip(ship, &rec);
    rec.Location = sector;
    SetShipLocation(ship, sector);
    SaveShip(&rec, 0);
}

int SectorTrafficCount(uint16_t sector)
{
    // Cloaked ships are not left out here, and the asking player's own ship is counted when it
    // stands in the sector.
    int count = static_cast<int>(CountShipsAt(1, Cfg.Ships, sector));
    for (int slot = 0; slot < FerrengiSlots; slot++)
        if (FerrengiLocation[slot] == static_cast<int16_t>(sector)) count++;
    for (int slot = 0; slot < AlienSlots; slot++)
        if (AlienLocation[slot] == static_cast<int16_t>(sector)) count++;
    for (uint16_t fed : {Cfg.CIntrepidLocation, Cfg.CValiantLocation, Cfg.CLexingtonLocation})
        if (fed == sector) count++;
    return count;
}

int16_t InPhotonWave(int16_t own)
{
    return PhotonActive(CurrentPlayer().Location, own ? usrnum : -1);
}

void PhotonAccident()
{
    ShipRecord &ship = CurrentShip();
    // The test keeps the count from dropping below 0; the turns are lost even when no missile is
    // left.
    if (ship.Photons > 0) ship.Photons--;
    CurrentPlayer().TurnsLeft = 0;
    TextOut.Printf("\x1b[1;5;31mAccidental Photon Missile Blast!\r\r");
    TextOut.Printf("\x1b[1;36mOne of your Photon Missiles was detonated from that previous blast!\r");
    TextOut.Printf("\x1b[1;36mThe Mains are down!  Your ship won't be able to move for a while!\r\r");
}

const char *HidingPlaceText(uint16_t player, uint16_t corp, uint16_t sector)
{
    if (InFederationSpace(sector) || PhotonActive(sector, -1)) return nullptr;
    for (unsigned n : PlayersIn(sector)) {
        if (n == player) continue;
        int ch = PlayerChannel(static_cast<uint16_t>(n));
        if (ch < 0) continue;
        const UserGameBlock &other = *pUsers[ch];
        // Membership of corporation 0 means none, so two players without a corporation are not
        // friends and hold each other. Only players with a channel are looked at.
        if ((other.Player.MemberOfCorp == 0 || other.Player.MemberOfCorp != corp) && other.Ship.InterdictorOn) {
            char *text = ScratchAlloc(48);
            snprintf(text, 49, "in %.29s's ship", other.Player.GameName);
            return text;
        }
    }
    const bool onChannel = IsChannel(usrnum);
    for (unsigned n : PlanetsIn(sector)) {
        PlanetRecord planet = GetPlanet(static_cast<uint16_t>(n));
        uint16_t owner = planet.OwnerID;
        // An owner from CorpIdBase up is a corporation and is compared with corp; a lower one is a
        // player and is compared with the current player. Without a channel, as in a timer, no
        // player-owned planet counts as friendly.
        bool friendly = owner >= CorpIdBase ? owner == corp : onChannel && owner == CurrentPlayer().GameID;
        // A planet holds ships only at defence level 6 with its interdictor switched on; one
        // without an owner is not friendly either.
        if (!friendly && planet.DefenseLvl == 6 && planet.InterdictorActive) {
            char *text = ScratchAlloc(64);
            snprintf(text, 65, "on the surface of %.40s", planet.PlanetName);
            return text;
        }
    }
    return nullptr;
}
