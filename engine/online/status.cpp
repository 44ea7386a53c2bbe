// status.cpp - the game's status screen, jettisoning cargo, the Interdictor switch, the list of
// the player's other ships, and the hops and locating beam of a jump.
#include "engine/online/shipstatus.h"

#include <cstdio>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/online/entry.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

constexpr const char *StatisticsName = "QRNZVSTS.D8A";
constexpr const char *HostName = "The Major BBS";

// Federation space is sectors 1 to 10 plus wherever the StarDock lies: sector 10 passes, and
// sector 11 passes only if the StarDock is there.
bool InFederationSpace(uint16_t s) { return (s >= 1 && s <= 10) || s == Cfg.StarDockSector; }

// Walks the ship file's owner key from `owner` and shows every unmanned ship in space; false
// when the player ended the display with Enter.
bool ListShipsOf(uint16_t owner, int *shown)
{
    ShipRecord ship;
    // The owner key can repeat, so this finds the first ship of the owner and AcqNext steps
    // through the rest in key order. The first record with another owner ends the walk.
    bool found = ShipFile.AcqEQ(&ship, &owner, ShpKeyOwnerID) == 1;
    while (found && ship.OwnerID == owner) {
        // The row plots a course and the wait yields: both may move the file's one position.
        const int32_t at = ShipFile.Abs();
        // Whether a ship is manned is read from the position table in memory, not from the file. A
        // ship without an entry there is passed over, as is one whose record has Location 0.
        const ShipInfoEntry *pos = ShipPosition(ship.ShipID);
        if (ship.Location != 0 && pos && pos->ShipPilot == 0) {
            ShowOwnedShipRow(ship);
            ++*shown;
        }
        // Only a real channel has an output buffer to wait for. The 512 bytes leave room for the
        // next row, and testing for an abort on each round lets the player stop a list that is
        // waiting on a slow line.
        if (IsChannel(usrnum)) {
            SendOutput(usrnum);
            while (OutputFree() < 512) {
                if (CheckAbort()) {
                    TextOut.Printf("\x1b[1;5;31mDisplay aborted.\x1b[0m\r");
                    return false;
                }
                YieldForRoom(512);
            }
        }
        // Reading the same record again by its absolute position, on the owner key, restores the
        // place from which AcqNext goes on. If it can't be read the walk ends early but still
        // returns true, since the player didn't stop it.
        if (!ShipFile.GetAbs(&ship, at, ShpKeyOwnerID)) break;
        found = ShipFile.AcqNext(&ship, ShpKeyOwnerID) == 1;
    }
    return true;
}

}  // namespace

// The values are converted with braces because a printf-style call takes them unchecked: the
// braces give the type the format expects and refuse at compile time a conversion that could lose
// part of the value. A limit or duration of zero is shown as a sentence of its own, not as a
// number.
void ShowGameStatus()
{
    ClearScreen();
    TextOut.Printf("       \x1b[1;31mZorvane 3000 Game Configuration and Status\r\r");
    TextOut.Printf("\x1b[0;32m Initial Turns per day \x1b[1;36m%d", int{Cfg.TurnBase});
    TextOut.Printf("\x1b[0;32m, fighters \x1b[1;36m%u\x1b[0;32m, credits \x1b[1;36m%s\x1b[0;32m, holds \x1b[1;36m%d\x1b[0;32m.\r",
                   unsigned{Cfg.InitialFigs}, FormatDouble(Cfg.InitialCreds), int{Cfg.InitialHolds});
    if (!TurnsCounted()) TextOut.Printf("\x1b[0;32m (Turn consumption is \x1b[1;36mDISABLED\x1b[0;32m)\r");
    TextOut.Printf("\x1b[0;32m Inactive players will be deleted after \x1b[1;36m%d\x1b[0;32m days.\r", int{Cfg.DaysTilDeletion});
    TextOut.Printf("\x1b[0;32m Maximum players \x1b[1;36m%u\x1b[0;32m, sectors \x1b[1;36m%u", unsigned{Cfg.Users}, unsigned{Cfg.Sectors});
    TextOut.Printf("\x1b[0;32m, ports \x1b[1;36m%u\x1b[0;32m, planets \x1b[1;36m%u\r", unsigned{Cfg.Ports}, unsigned{Cfg.Planets});
    TextOut.Printf("\x1b[0;32m The Maximum number of Planets per sector: \x1b[1;36m%d", int{Cfg.MaxPlanetSect});
    TextOut.Printf("\x1b[0;32m, Traders on a Corp: \x1b[1;36m%d\x1b[0;32m,\r", int{Cfg.MaxCorpMembers});
    if (Cfg.FedspaceShipLimit > 0)
        TextOut.Printf("\x1b[0;32m               Ships per FedSpace Sector: \x1b[1;36m%u\x1b[0;32m.\r", unsigned{Cfg.FedspaceShipLimit});
    else
        TextOut.Printf("\x1b[0;32m               No Ships may remain in FedSpace Overnight.\r");
    if (Cfg.ShowStardock)
        TextOut.Printf("\x1b[0;32m               The StarDock is located in sector \x1b[1;36m%u\x1b[0;32m.\r", unsigned{Cfg.StarDockSector});
    if (Cfg.PMissileDuration > 0)
        TextOut.Printf("\x1b[0;32m               Photon Missile Wave duration is \x1b[1;36m%u\x1b[0;32m seconds.\r",
                       unsigned{Cfg.PMissileDuration});
    else
        TextOut.Printf("\x1b[0;32m               Photon Missiles are disabled.\r");
    TextOut.Printf("\x1b[0;32m               Ver# \x1b[1;36m%s\x1b[0;32m running under \x1b[1;36m%s\x1b[0;32m.\r", GameVersion, HostName);
    TextOut.Printf("\x1b[0;32m               This game has been running for \x1b[1;36m%u\x1b[0;32m days.\r", unsigned{Cfg.GameAge});
    // The file is opened only to learn whether it exists; its text comes from the shared index, by
    // name. Without this test, a listed file that was absent when the index was built would show
    // the index's "Can't index file" line here.
    if (FILE *stats = std::fopen(MakePath(StatisticsName), "rb")) {
        std::fclose(stats);
        ShowTextSection(StatisticsName, 0, 0);
    }
}

// All four cargoes go together or not at all. The live ship is changed here but not saved by this
// function, and nothing is changed until the player has said yes.
void JettisonCargo()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Jettison Cargo>\x1b[0m\r\r");
    // The GodMode bit in the channel's scratch flags lifts the ban on dumping in FedSpace.
    if (InFedSpace() && !(CurrentScratch().FlagsC & GodMode)) {
        TextOut.Printf("\x1b[0;32mThe Federation does not allow cargo dumping in FedSpace (No Littering!)\r");
        return;
    }
    TextOut.Printf("\r");
    if (ship.OreInv) TextOut.Printf("\x1b[0;32m Fuel Ore\x1b[1;33m=\x1b[1;36m%u\r", unsigned{ship.OreInv});
    if (ship.OrgInv) TextOut.Printf("\x1b[0;32m Organics\x1b[1;33m=\x1b[1;36m%u\r", unsigned{ship.OrgInv});
    if (ship.EquInv) TextOut.Printf("\x1b[0;32m Equipment\x1b[1;33m=\x1b[1;36m%u\r", unsigned{ship.EquInv});
    if (ship.ColInv) TextOut.Printf("\x1b[0;32m Colonists\x1b[1;33m=\x1b[1;36m%u\r", unsigned{ship.ColInv});
    TextOut.Printf("\r");
    TextOut.Printf("\x1b[0;35mAre you sure you want to jettison all cargo? (Y/N) ");
    if (!GetYesNo()) return;
    if (ship.OreInv) TextOut.Printf("\x1b[1;33m%u\x1b[0;32m holds of Fuel Ore jettisoned.\r", unsigned{ship.OreInv});
    if (ship.OrgInv) TextOut.Printf("\x1b[1;33m%u\x1b[0;32m holds of Organics jettisoned.\r", unsigned{ship.OrgInv});
    if (ship.EquInv) TextOut.Printf("\x1b[1;33m%u\x1b[0;32m holds of Equipment jettisoned.\r", unsigned{ship.EquInv});
    // The count is taken before the holds are emptied, because the penalty below still needs it.
    const unsigned colonists = ship.ColInv;
    if (colonists) TextOut.Printf("\x1b[1;33m%u\x1b[0;32m holds of Colonists jettisoned into the cold void of space.\r", colonists);
    ship.OreInv = ship.OrgInv = ship.EquInv = ship.ColInv = 0;
    if (colonists == 0) return;
    const uint16_t day = today();
    // The penalty is waived only for a trader who is already below zero and was charged today.
    // With alignment 500 and 80 colonists, -80 is passed on, and a second load the same day is
    // charged again because he is still not negative. Once he is below zero, further loads that
    // day cost nothing, but the first one on the next day does.
    if (!(me.Alignment < 0 && me.LastDateTrap == day)) {
        TextOut.Printf("\x1b[0;32mFor killing these Colonists, ");
        AddAlignment(me.GameID, -static_cast<int32_t>(colonists), 1, 0);
        me.LastDateTrap = day;
    }
}

// The switch is a field of the live ship and is only flipped between 0 and 1 after a yes. The ship
// type decides whether there is a generator at all, so that is tested before anything is shown.
void ToggleInterdictor()
{
    ShipRecord &ship = CurrentShip();
    if (!ShipTypeAt(ship.ShipType).Interdictor) {
        TextOut.Printf("\x1b[0;32mYour ship isn't equipped with an Interdictor generator.\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mYour Interdictor generator is now \x1b[1;36m%s\r", ship.InterdictorOn ? "ON" : "OFF");
    TextOut.Printf("\x1b[0;35mDo you wish to change it? (Y/N) ");
    if (!GetYesNo()) return;
    ship.InterdictorOn = ship.InterdictorOn ? 0 : 1;
    TextOut.Printf("\x1b[0;32mYour Interdictor generator is now \x1b[1;36m%s\r", ship.InterdictorOn ? "ON" : "OFF");
}

void ListOwnedShips()
{
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;36m                        --<  Available Ship Scan  >--\r");
    TextOut.Printf("\x1b[0;35mShip Sect Name                  Fighters Shields Hops Type\r");
    TextOut.Printf("\x1b[1;37;44m-----------------------------------------------------------------------------\x1b[0m\r");
    // The walk reads ships from the file, so the live ship is written first to keep its record
    // there up to date.
    SaveShip(&CurrentShip(), 1);
    int shown = 0;
    if (!ListShipsOf(me.GameID, &shown)) return;
    // Corporations own ships under their own number in the same owner key, so a second walk with
    // that number finds them. The count runs on through both walks, and the closing line appears
    // only when neither found a ship. A display ended by the player returns before it.
    if (me.MemberOfCorp != 0 && !ListShipsOf(me.MemberOfCorp, &shown)) return;
    if (shown == 0) TextOut.Printf("\x1b[0;32mYou do not own any other ships!\r");
}

void ShowOwnedShipRow(const ShipRecord &ship)
{
    const PlayerRecord &me = CurrentPlayer();
    const ShipInfoEntry *pos = ShipPosition(ship.ShipID);
    // The position table is preferred to the record, which may be older; the record's Location
    // serves only when the ship has no entry.
    const uint16_t where = pos ? pos->ShipLocation : ship.Location;
    int hops = 0;
    if (where == me.Location) {
        // A ship in the player's own sector needs no course, so the stored one is cleared instead
        // of leaving an earlier ship's course behind. If either sector is outside 1 to
        // Cfg.Sectors, no course is plotted and the row shows 0 hops.
        ClearRoute();
    } else if (where >= 1 && where <= Cfg.Sectors && me.Location >= 1 && me.Location <= Cfg.Sectors) {
        CalcRoute(me.Location, where, 0, nullptr);
        hops = CurrentScratch().CourseHops;
    }
    TextOut.Printf("\x1b[1;34m%4u ", unsigned{ship.ShipID});
    TextOut.Printf(where == me.Location ? "\x1b[1;36m%4u" : "\x1b[0;32m%4u", unsigned{where});
    TextOut.Printf("%s", ship.ShipID == CurrentShip().ShipID ? "\x1b[1;5;31m+\x1b[0m" : " ");
    TextOut.Printf(" \x1b[1;33m%-20.44s \x1b[1;36m%7s", ship.ShipName, FormatBigNumber(ship.Fighters));
    TextOut.Printf(" \x1b[0;33m%7s", FormatBigNumber(ship.Shields));
    // The range is that of the ship the player flies now, not of the listed one. A distance equal
    // to the range still counts as near: with range 5, a ship 5 hops off is green and one 6 hops
    // off is red.
    const bool far = hops > ShipTypeAt(CurrentShip().ShipType).TransportRange;
    TextOut.Printf(far ? " \x1b[0;31m%4u  %s\r" : " \x1b[0;32m%4u  %s\r", unsigned(hops), ShipClassOf(ship.ShipType));
}

int ReportHopsAway(uint16_t from, uint16_t to)
{
    // Sector numbers outside the game are refused before the route search sees them. The caller
    // gets the same 0 as for a target without a course, so 0 can't be used to tell the two apart.
    if (from < 1 || from > Cfg.Sectors || to < 1 || to > Cfg.Sectors) return 0;
    int hops = CalcRoute(from, to, 0, nullptr);
    if (hops > 0)
        TextOut.Printf("\x1b[0;32mSector \x1b[1;33m%u\x1b[0;32m is \x1b[1;33m%u\x1b[0;32m hops away from here.\r", unsigned{to}, unsigned(hops));
    return hops > 0 ? hops : 0;
}

// The fighters are tried first, so a trader who qualifies both ways sees the ordinary message.
// This only tests and reports; the move itself and its cost are left to the caller.
int16_t LockTransWarpBeam(uint16_t target)
{
    SectorRecord sec = GetSector(target);
    // The owner number counts only while fighters stand in the sector, so one left in an empty
    // sector gives no lock.
    if (sec.Fighters > 0 && !IsNotOwner(sec.FightOwnerID)) {
        TextOut.Printf("\x1b[0;32mLocating beam pinpointed, TransWarp \x1b[1;5;34mLocked\x1b[0;32m.\r");
        return 1;
    }
    // The limit is inclusive: alignment 1000 locks on sector 5, while 999 is refused unless
    // fighters of his side are there.
    if (CurrentPlayer().Alignment >= 1000 && InFederationSpace(target)) {
        TextOut.Printf("\x1b[0;32mFedSpace locating beam pinpointed, TransWarp \x1b[1;5;34mLocked\x1b[0;32m.\r");
        return 1;
    }
    TextOut.Printf("\x1b[0;32mYou do not have any fighters in Sector \x1b[1;33m%u\x1b[0;32m.\r", unsigned{target});
    return 0;
}
