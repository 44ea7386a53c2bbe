// beacons.cpp - what a ship puts into its sector: marker beacons with a message for every
// visitor, Genesis torpedoes that make a planet, and Armid and Limpet mines laid or collected.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/planet/beacons.h"

namespace {

// The refusal text in LaunchGenesisTorpedo spells this limit out as 10, so a new value here needs
// the same change in that message.
constexpr int MinGenesisHolds = 10;
// Asteroids taken from the sector for one new planet. The subtraction stops at zero, since the
// sector holds the count in one byte.
constexpr int GenesisAsteroidDrop = 10;
// The cap applies to one kind of mine in one sector and must stay at 255 or below, because the
// result is stored in a byte. DropTakeMines prints 250 literally in its message, so the two have
// to be changed together.
constexpr unsigned MaxMinesLaid = 250;
constexpr int IntrepidShip = 0;   // the Federation ship that answers mining in its space

const char *const BlockPair = "\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m";

void SaveTrader() {
    SavePlayer(&CurrentPlayer(), 1);
    SaveShip(&CurrentShip(), 1);
}

// The player's own text goes out first; then the others in the sector hear what he did.
void TellOthers(const char *deed) {
    // TextOut is the shared buffer for both audiences. Flushing it here keeps the player's pending
    // lines out of what TellSector sends to the sector.
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m %s\r", CurrentPlayer().GameName, deed);
    TellSector(CurrentPlayer().Location, usrnum, NoChannel);
}

// Both helpers return a reference, so DropTakeMines reads a count and later stores the new one
// through the same call. Zero selects the Armid field and every other value the Limpet field.
uint8_t &ShipMines(ShipRecord &ship, int kind) { return kind == 0 ? ship.MinesArmid : ship.MinesLimpet; }
uint8_t &SectorMines(SectorRecord &sector, int kind) { return kind == 0 ? sector.MinesArmid : sector.MinesLimpet; }

// Mines of either kind in the sector that are neither the player's nor his corporation's.
bool ForeignMines(const SectorRecord &sector) {
    // The counts are tested before the owner because MineOwnerID keeps its old value once the last
    // mine is gone. A sector with 0 and 0 mines is therefore free to use, whoever is still named
    // there. One owner covers both kinds, so foreign Limpets also block the laying of Armids.
    return (sector.MinesArmid || sector.MinesLimpet) && IsNotOwner(sector.MineOwnerID);
}

// True means that the command was refused and the caller must stop. The refusal has a side effect:
// a Federation ship is moved into the player's sector. DropTakeMines asks twice, before its
// prompts and again after them.
bool RefuseFedSpaceMines() {
    if (!InFedSpace()) return false;
    TextOut.Printf("\r\x1b[0;32mThe Federation does not allow their space to be mined!\r");
    MoveFedShip(IntrepidShip, CurrentPlayer().Location);
    return true;
}

}  // namespace

void LaunchMarkerBeacon() {
    ShipRecord &ship = CurrentShip();
    if (InFedSpace()) {
        TextOut.Printf("\x1b[0;32mThe Federation does not allow beacons in their space.\r");
        return;
    }
    if (ship.Beacons == 0) {
        TextOut.Printf("\x1b[0;32mYou do not have any Marker Beacons.\r");
        return;
    }
    TextOut.Printf("\x1b[0;35mDo you wish to launch a Marker Beacon here? \x1b[1;33m(Y/N) \x1b[0;33m[N] ");
    // Up to this answer nothing has been changed, so a refusal costs no beacon.
    if (!GetYesNo()) return;
    TextOut.Printf("\x1b[0;32mWhat message should be on this beacon? (41 chars)\r");
    TextOut.Printf("\x1b[0;32m-> ");
    char text[41];
    InputLine(text, sizeof text, 0);
    // The sector is tested again because time passes while the message is typed, and the write
    // below uses the location the player has at that moment.
    if (InFedSpace()) {
        TextOut.Printf("\x1b[0;32mThe Federation does not allow beacons in their space.\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mBeacon Launched!\r");
    // The beacon is used up in both outcomes below, in the collision as well as in a normal
    // launch.
    --ship.Beacons;
    SectorRecord sector;
    ReadSector(CurrentPlayer().Location, &sector);
    // A first byte of zero is the mark for a sector without a beacon. On a collision the whole
    // field is cleared, so the old message goes and the new one is not stored: the sector ends up
    // with none.
    if (sector.Beacon[0]) {
        std::memset(sector.Beacon, 0, sizeof sector.Beacon);
        TextOut.Printf("\x1b[0;32mYour beacon collides with the one that was already here both detonate!\r");
    } else {
        std::snprintf(sector.Beacon, sizeof sector.Beacon, "%s", text);
    }
    WriteSector(&sector, 0);
    SaveTrader();
}

void LaunchGenesisTorpedo() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (ship.GenesisTorps == 0) {
        TextOut.Printf("\x1b[0;32mYou don't have any Genesis Torpedoes to launch!\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%d\x1b[0;32m Genesis Torpedoes.\r", ship.GenesisTorps);
    TextOut.Printf("\x1b[0;35mDo you wish to launch one \x1b[1;33m(Y/N)\x1b[0;35m [N] ");
    if (!GetYesNo()) return;
    // Only sector 1 is closed here, not Federation space as a whole as it is for beacons and
    // mines.
    if (me.Location == 1) {
        TextOut.Printf("\x1b[0;32mThe intense traffic in sector 1 prohibits planetary construction.\r");
        return;
    }
    if (ship.Holds < MinGenesisHolds) {
        TextOut.Printf("\r\x1b[1;36mYour ship must have at least 10 holds to withstand the force\r");
        TextOut.Printf("\x1b[1;36mof launching a Genesis Torpedo.  You will have to wait until\r");
        TextOut.Printf("\x1b[1;36myou have a large enough ship.\r");
        return;
    }
    // The number is the channel's claim while the planet is made: a hang-up gives it back.
    const uint16_t number = ClaimPlanetSlot(1);
    // From here on the claim is held, so an exit must release it. The one early return below does
    // so before it leaves.
    if (number == NoSlotFree) {
        TextOut.Printf("\x1b[0;32mI'm sorry, but not enough free matter exists.\r");
        TextOut.Printf("\x1b[0;32mSome other planet will have to be destroyed\r");
        TextOut.Printf("before you can create one.\r");
        return;
    }
    // The sector is fixed once, so that the planet count, the planet's record, the position table
    // and the asteroid field all refer to the same place.
    const uint16_t sectorNo = me.Location;
    // The limit only warns. With a maximum of 5 and 5 planets present the player is asked, and any
    // answer but yes goes on to make the sixth.
    if (PlanetsInSector(sectorNo) >= Cfg.MaxPlanetSect) {
        TextOut.Printf("%s%s \x1b[1;5;31mWARNING!\x1b[0m  \x1b[1;36mIt is potentially hazardous to place more than\r",
                       BlockPair, BlockPair);
        TextOut.Printf("\x1b[1;36m               \x1b[1;37;44m%u\x1b[0m\x1b[1;36m planets in one sector.\r",
                       unsigned{Cfg.MaxPlanetSect});
        TextOut.Printf("\r\x1b[0;35mDo you wish to abort? ");
        if (GetYesNo()) {
            // Releasing with 0 gives the number back unused; the call further down passes 1 once
            // the number has its sector.
            ReleasePlanetClaim(0);
            return;
        }
    }
    const int cls = RandomPlanetClass(sectorNo);
    PlanetRecord planet{};
    planet.PlanetID = number;
    planet.OwnerID = me.GameID;
    char name[64];
    std::snprintf(name, sizeof name, "%s's planet", me.GameName);
    // The suffix takes 9 characters, so a 31-letter trader name gives exactly 40 and is kept,
    // while 32 letters give 41 and fall back to the fixed name.
    if (std::strlen(name) > 40) std::snprintf(name, sizeof name, "Happy Land");
    std::snprintf(planet.PlanetName, sizeof planet.PlanetName, "%.40s", name);
    std::snprintf(planet.Creator, sizeof planet.Creator, "%s", me.GameName);
    planet.Class = static_cast<uint8_t>(cls);
    planet.Location = sectorNo;
    // Both production stamps start at the present moment, so the planet does not begin with zero
    // stamps that would look like a long time without production.
    planet.LastDayProduction = today();
    planet.LastMinProduction = now();
    // The position table gets the planet before the claim is released, so the number is already
    // tied to a sector when the claim ends.
    SetPlanetLocation(number, sectorNo);
    ReleasePlanetClaim(1);
    // The torpedo, the asteroids and the planet are all saved before the naming prompts. A player
    // who drops out there leaves a complete planet with its default name and has paid for it.
    --ship.GenesisTorps;
    SectorRecord sector;
    ReadSector(sectorNo, &sector);
    // The comparison comes first because the count is unsigned: 25 asteroids become 15, while 7
    // become 0 instead of wrapping round to a large number.
    sector.Asteroids = static_cast<uint8_t>(sector.Asteroids < GenesisAsteroidDrop ? 0 : sector.Asteroids - GenesisAsteroidDrop);
    WriteSector(&sector, 0);
    SavePlanet(&planet);
    SaveTrader();

    if (UsesAnsi(0) && me.AnsiOK2)
        ShowTextSection("GENESIS.ANS", 0, 0);
    else
        OptionFile.Prf(74);
    char chosen[41];
    // Blanks are trimmed before the test, so a name made of spaces counts as empty and the
    // question is put again.
    do {
        TextOut.Printf("\x1b[0;35mWhat do you want to name this planet? (%s\x1b[0;35m)\r", PlanetClassName(cls, 1));
        TextOut.Printf("\x1b[0;32m[---------------------------------------]\r");
        InputLine(chosen, sizeof chosen, 0);
        Trim(chosen);
    } while (!chosen[0]);
    uint16_t owner = me.GameID;
    if (me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[0;32mShould this be a (\x1b[1;33mC\x1b[0;32m)orporate planet or (\x1b[1;33mP\x1b[0;32m)ersonal planet? ");
        // OwnerID holds either a player's number or a corporation's, and this answer decides which
        // of the two is stored.
        if (GetKeyFrom("CP", 1, 1) == 'C') owner = me.MemberOfCorp;
    }
    // The planet has been in the game since the first save, so its record may have changed during
    // the prompts. It is read again and just the name and the owner are replaced.
    LoadPlanet(number, &planet);
    // Clearing first removes the rest of the longer default name when the chosen one is shorter.
    std::memset(planet.PlanetName, 0, sizeof planet.PlanetName);
    std::snprintf(planet.PlanetName, sizeof planet.PlanetName, "%s", chosen);
    planet.OwnerID = owner;
    SavePlanet(&planet);
    SaveTrader();
    TextOut.Printf("\x1b[0;32mFor building this planet ");
    AddExperience(me.GameID, 25, 1);
    // The sign of the present alignment is applied to the ten points, so the deed pushes a trader
    // further along the side he is already on.
    AddAlignment(me.GameID, 10 * Sign(me.Alignment), 1, 1);
    GameLog("  -  %s made a planet: %s", me.GameName, planet.PlanetName);
    TextOut.Printf("\r");
    TellOthers("launches a Genesis Torpedo into the sector!");
}

void MineControl() {
    TextOut.Printf("\x1b[1;37;44m<Mine Control>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;35m Handle which mine type, \x1b[1;33m1\x1b[0;35m Armid or \x1b[1;33m2\x1b[0;35m Limpet ? :");
    // Enter is accepted as a third key and matches neither test below, which makes it the way out.
    const uint8_t key = GetKeyFrom("12\r", 1, 1);
    TextOut.Printf("\r");
    if (key == '1') DropTakeMines(0, "Std");
    if (key == '2') DropTakeMines(1, "Limpet");
}

// The mines aboard and those in the sector are treated as one pool, and the answer says how many
// of them shall lie here. With 30 aboard and 20 laid the pool is 50; an answer of 40 leaves 40 in
// the sector and 10 on the ship. The counts are taken before the prompts and compared again before
// anything is written.
void DropTakeMines(int kind, const char *name) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    uint16_t owner = me.GameID;
    TextOut.Printf("\x1b[1;37;44m<Drop/Take %s Mines>\x1b[0m\r", name);
    SectorRecord sector;
    ReadSector(me.Location, &sector);
    // s and h are snapshots from before the prompts. All later arithmetic rests on them, which is
    // why both are checked again further down.
    const unsigned s = SectorMines(sector, kind);
    const unsigned h = ShipMines(ship, kind);
    if (ForeignMines(sector)) {
        TextOut.Printf("\x1b[0;32mThese mines are not under your control.\r");
        return;
    }
    if (RefuseFedSpaceMines()) return;
    // The ship's field holds at most 255 of a kind, whatever the ship type allows.
    const unsigned mineMax = ShipTypeAt(ship.ShipType).MineMax < 255 ? ShipTypeAt(ship.ShipType).MineMax : 255;
    const unsigned a = h + s;
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%u\x1b[0;32m mines available.\r", a);
    // The last number is the least that must stay in the sector: a pool of 50 with room for 15
    // shows 35. The comparison avoids an unsigned subtraction below zero when all of them fit.
    TextOut.Printf("\x1b[0;32mYour ship can support up to \x1b[1;33m%u\x1b[0;32m Mines, leaving \x1b[1;33m%d\r", mineMax,
                   a > mineMax ? static_cast<int>(a - mineMax) : 0);
    if (kind == 0)
        TextOut.Printf("\x1b[0;32mHow many %s mines do you want defending this sector? \x1b[1;33m", name);
    else
        TextOut.Printf("\x1b[0;32mHow many %s mines do you want laying in wait here? \x1b[1;33m", name);
    char line[4];
    InputLine(line, sizeof line, 0);
    unsigned v = static_cast<unsigned>(std::strtoul(line, nullptr, 10)) & 0xFFFF;
    // strtoul accepts a minus sign and wraps the value, so "-5" would turn into a large number. A
    // leading minus is read as 0, which like an empty line asks for all mines to be taken aboard.
    if (line[0] == '-') v = 0;
    if (v != 0 && me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[0;32mShould these be (\x1b[1;33mC\x1b[0;32m)orporate mines or (\x1b[1;33mP\x1b[0;32m)ersonal mines? ");
        if (GetKeyFrom("CP", 1, 1) == 'C') owner = me.MemberOfCorp;
    }
    // The sector is read again after the prompts, so that the tests and the write below use its
    // present state and another player's changes are not overwritten.
    ReadSector(me.Location, &sector);
    if (RefuseFedSpaceMines()) return;
    if (v > MaxMinesLaid) {
        TextOut.Printf("\x1b[0;31mMax of \x1b[1;37;44m250\x1b[0;31m of each type of mine.\r");
        // Too large an answer is cut down rather than refused: 300 becomes 250 and then has to
        // pass the remaining tests.
        v = MaxMinesLaid;
    }
    // This must come before the next test, because a - v is unsigned and would wrap if v were
    // larger than the pool.
    if (v > a) {
        TextOut.Printf("\x1b[1;5;31mYou don't have that many mines available.\r");
        return;
    }
    if (a - v > mineMax) {
        TextOut.Printf("\x1b[1;5;31mToo many mines on your ship!  You are limited to %u.\r", mineMax);
        return;
    }
    // A count that differs from its snapshot means the pool a is out of date, and writing on that
    // basis would create or lose mines. The same holds for the sector's count below.
    if (ShipMines(ship, kind) != h) {
        TextOut.Printf("\x1b[1;5;31mWhoops!  You don't have that many mines any more!\x1b[0m\r");
        return;
    }
    if (SectorMines(sector, kind) != s) {
        TextOut.Printf("\x1b[1;5;31mWhoops!  Someone else is controlling these mines right now!\r");
        TextOut.Printf("\x1b[1;5;31mTry again in a few minutes, please.\x1b[0m\r");
        return;
    }
    // Equal counts do not prove the same owner, so ownership is tested once more on the fresh
    // record.
    if (ForeignMines(sector)) {
        TextOut.Printf("\x1b[0;32mThese mines are not under your control.\r");
        return;
    }
    SectorMines(sector, kind) = static_cast<uint8_t>(v);
    // Taking up all mines of one kind leaves the owner alone, since mines of the other kind may
    // still lie here under it.
    if (v != 0) sector.MineOwnerID = owner;
    WriteSector(&sector, 0);
    // The value fits into a byte: a - v has been held to mineMax, which is at most 255.
    ShipMines(ship, kind) = static_cast<uint8_t>(a - v);
    SaveTrader();
    TextOut.Printf("\x1b[1;36mDone.  You have \x1b[1;33m%u\x1b[1;36m mine(s) on board.\r", a - v);
    // When the sector held none before and holds none now, nothing is announced.
    if (v != 0)
        TellOthers("deploys some space mines.");
    else if (s != 0)
        TellOthers("collects the deployed space mines.");
}
