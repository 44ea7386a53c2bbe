// fedspace.cpp - the Federation's maintenance steps: the patrol of the space lanes (step 3), the
// eviction of heavily armed and excess traders from Federation space (step 4), and the
// repossession of unmanned ships there (step 12).
#include "maint/maint.h"

#include <vector>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/route.h"
#include "engine/textfmt.h"
#include "host/huser.h"

namespace {

// Bounds the random draws in FindClearSector, so a universe with no clear way out cannot hold up
// the maintenance run.
constexpr int ClearSectorTries = 250;
// The most fighters a ship may carry in Federation space: 100 may stay, 101 are too many.
constexpr int32_t ArmedFighterLimit = 100;

// "your Corp's" for a corporation owner, "your" for a player.
const char *Whose(uint16_t owner) { return owner >= CorpIdBase ? "Corp's" : ""; }

// The notice of what the patrol destroyed: "We destroyed your [Corp's] <what> in sector s."
void PatrolNotice(uint16_t owner, const char *amount, const char *what, uint16_t s)
{
    const char *corp = Whose(owner);
    Notice(owner, IdFederation, "\x1b[0;32mWe destroyed your %s%s\x1b[1;33m%s\x1b[0;32m %s in sector \x1b[1;33m%u\x1b[0;32m.", corp,
           *corp ? " " : "", amount, what, unsigned{s});
}

// Moves a player and his ship to a sector: records and position tables.
void MovePlayerTo(PlayerRecord &player, uint16_t to)
{
    // The caller's record is saved whole, so other changes made to it beforehand, such as a
    // cleared PlanetID, are stored by the same save.
    SetPlayerLocation(player.GameID, to);
    player.Location = to;
    SavePlayer(&player, 1);
    // A player without a valid ship number is moved alone; otherwise the ship must follow, or its
    // record and position would still name the old sector.
    if (player.ShipID != 0 && player.ShipID <= Cfg.Ships) {
        ShipRecord ship;
        LoadShip(player.ShipID, &ship);
        ship.Location = to;
        SetShipLocation(ship.ShipID, to);
        SaveShip(&ship, 1);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Step 3.

void PatrolSector(uint16_t s)
{
    if (!InUniverse(s)) return;
    TextOut.Printf("\x1b[0;32m%c\x1b[1;36m%u", static_cast<char>(175), unsigned{s});

    for (unsigned k : PlanetsIn(s)) {
        PlanetRecord planet;
        LoadPlanet(static_cast<uint16_t>(k), &planet);
        // Undefended planets may stay on the lanes.
        if (planet.DefenseLvl == 0) continue;
        uint16_t to = FindClearSector(s);
        // No clear sector was found: the planet stays where it is and its owner is told nothing.
        if (to == 0) continue;
        Notice(planet.OwnerID, IdFederation,
               "\x1b[0;32mWe moved your planet \x1b[1;33m%s\x1b[0;32m out of sector \x1b[1;33m%u\x1b[0;32m.",
               planet.PlanetName, unsigned{s});
        Notice(planet.OwnerID, IdNoSender, "\x1b[0;32mDO NOT deploy defended planets on the Major Space Lanes!");
        // Whoever is on the planet moves with it and keeps his PlanetID, as he has not left it.
        // This runs before the planet's own location changes.
        for (unsigned n : PlayersIn(s)) {
            PlayerRecord p;
            LoadPlayer(static_cast<uint16_t>(n), &p);
            if (p.PlanetID == k) MovePlayerTo(p, to);
        }
        planet.Location = to;
        SetPlanetLocation(k, to);
        SavePlanet(&planet);
    }

    SectorRecord sector;
    ReadSector(s, &sector);
    bool changed = false;
    if (sector.Asteroids != 0) {
        sector.Asteroids = 0;
        changed = true;
    }
    if (sector.Fighters > 0) {
        PatrolNotice(sector.FightOwnerID, CommaLong(sector.Fighters), "fighters", s);
        Notice(sector.FightOwnerID, IdNoSender, "\x1b[0;32mDO NOT deploy fighters on the major Space Lanes!");
        sector.Fighters = 0;
        sector.FightOwnerID = 0;
        changed = true;
    }
    // Kept apart because clearing the Armid mines also zeroes MineOwnerID, and the Limpet notice
    // below still needs the owner when a sector holds both kinds.
    uint16_t mineOwner = sector.MineOwnerID;
    if (sector.MinesArmid > 0) {
        PatrolNotice(mineOwner, IntToStr(sector.MinesArmid), "mines", s);
        Notice(mineOwner, IdNoSender, "\x1b[0;32mDO NOT deploy mines on the major Space Lanes!");
        sector.MinesArmid = 0;
        sector.MineOwnerID = 0;
        changed = true;
    }
    if (sector.MinesLimpet > 0) {
        PatrolNotice(mineOwner, IntToStr(sector.MinesLimpet), "Limpet mines", s);
        Notice(mineOwner, IdNoSender, "\x1b[0;32mDO NOT deploy Limpet mines on the major Space Lanes!");
        sector.MinesLimpet = 0;
        sector.MineOwnerID = 0;
        changed = true;
    }
    // One write covers all the changes above; a sector with nothing to clear is not written.
    if (changed) WriteSector(&sector, 0);
}

// Patrols the sectors CalcRoute leaves in the current channel's scratch record, so usrnum must be
// a valid channel here. Entry 0 of the course is not patrolled, and a result of no hops patrols
// nothing.
void PatrolCourse(uint16_t from, uint16_t to)
{
    if (!InUniverse(from) || !InUniverse(to)) return;
    int hops = CalcRoute(from, to, 0, nullptr);
    // The hops are copied first: moving a planet plots courses of its own over the same record.
    std::vector<uint16_t> course;
    for (int k = 1; k <= hops && k <= MaxCourseHops; ++k) course.push_back(SCRATCH[usrnum].Course[k]);
    for (uint16_t s : course) PatrolSector(s);
    TextOut.Printf("\r");
}

void FedsPatrol()
{
    TextOut.Printf("\x1b[0;32mThe Federation Starships patrol the space lanes...\r");
    const uint16_t dock = Cfg.StarDockSector, zero1 = Cfg.PortZero[0], zero2 = Cfg.PortZero[1];
    // The ends of the lanes come first, whether or not a course between them can be plotted. One
    // that is not in the universe is passed over by PatrolSector.
    for (uint16_t s : {uint16_t{1}, dock, zero1, zero2}) PatrolSector(s);
    TextOut.Printf("\r");
    // Each pair is plotted in both directions, since the way back may run through other sectors. A
    // sector met again costs little: fighters, mines and asteroids removed on the first visit give
    // no second notice.
    const uint16_t lanes[][2] = {{1, dock},     {dock, 1},         {dock, zero1},  {zero1, dock},
                                 {dock, zero2}, {zero2, dock},     {zero1, zero2}, {zero2, zero1}};
    for (const auto &lane : lanes) PatrolCourse(lane[0], lane[1]);
}

// ---------------------------------------------------------------------------------------------
// Step 4.

uint16_t FindClearSector(uint16_t from)
{
    // Sectors 1 to 30 are never a destination, so a universe of 30 or fewer has none to offer.
    // With 1000 sectors the draw below is RandMod(970) + 31, which ends at sector 1000. The result
    // 0 means no sector was found, and callers must check for it.
    if (Cfg.Sectors <= 30) return 0;
    for (int tries = 0; tries < ClearSectorTries; ++tries) {
        uint16_t to = static_cast<uint16_t>(RandMod(Cfg.Sectors - 30) + 31);
        if (to == Cfg.StarDockSector) continue;
        if (CourseIsClear(from, to, nullptr)) return to;
    }
    return 0;
}

// Tows one player to a clear sector and saves him there; on false nothing about him has changed.
// Telling him and writing the logs is left to the callers, who each give their own reason.
bool EvictPlayer(uint16_t n)
{
    PlayerRecord player;
    LoadPlayer(n, &player);
    uint16_t to = FindClearSector(PlayerLocation[n]);
    if (to == 0) {
        DebugLog("\rCould not find clear sector out! ");
        return false;
    }
    // Towed out, he is no longer on a planet or docked in Federation space.
    player.PlanetID = 0;
    // PlanetID must be cleared before this call, which does the saving.
    MovePlayerTo(player, to);
    TextOut.Printf("\r\x1b[1;34mEvicting \x1b[1;36m%s\x1b[1;34m to sector \x1b[1;33m%u\x1b[1;34m... ", player.GameName,
                   unsigned{to});
    return true;
}

bool EvictRandomPlayer(uint16_t sector)
{
    int count = CountPlayersInSector(0, sector);
    // Picks a place in the sector's list: with three players and k = 1, the loop passes the first
    // and evicts the second. The callers come here only while the count is over the limit, so the
    // list is not empty.
    int k = RandMod(count);
    for (unsigned n : PlayersIn(sector)) {
        if (k-- > 0) continue;
        uint16_t p = static_cast<uint16_t>(n);
        // The false result ends the caller's loop, which would otherwise try the same crowded
        // sector without end.
        if (!EvictPlayer(p)) return false;
        PlayerRecord player;
        // EvictPlayer worked on a copy of its own, so the record is loaded here for the name in
        // the logs.
        LoadPlayer(p, &player);
        Notice(p, IdNoSender, "\x1b[0;33mThe Federation towed you out of FedSpace for violating U.F.P. regulation FS-32.4b");
        UserLog("\x1b[1;36m%s\x1b[0;33m was towed out of FedSpace", player.GameName);
        UserLog("\x1b[0;33mfor violating U.F.P. regulation FS-32.4b");
        GameLog("  - %s was evicted out of FedSpace (too many ships)", player.GameName);
        return true;
    }
    return false;
}

// The heavily armed go first, so those already towed out no longer count when the crowded sectors
// are thinned.
void Evict()
{
    TextOut.Printf("\x1b[1;34mChecking for heavily armed players in FedSpace... ");
    for (unsigned n = 1; n <= Cfg.Users; ++n) {
        if (!IsFedSpace(PlayerLocation[n])) continue;
        uint16_t p = static_cast<uint16_t>(n);
        PlayerRecord player;
        LoadPlayer(p, &player);
        if (player.ShipID == 0 || player.ShipID > Cfg.Ships) continue;
        // Only the fighters aboard the ship count, not those deployed in a sector.
        if (GetShip(player.ShipID).Fighters <= ArmedFighterLimit) continue;
        // When no clear sector turns up the player stays, without notice or log entry, and the
        // check goes on with the next one.
        if (!EvictPlayer(p)) continue;
        Notice(p, IdNoSender,
               "\x1b[0;33mThe Federation towed you out of FedSpace for violating the limited armaments regulations.");
        UserLog("\x1b[1;36m%s\x1b[0;33m was towed out of FedSpace", player.GameName);
        UserLog("\x1b[0;33mfor violating the limited armaments regulations.");
        GameLog("  - %s was evicted out of FedSpace (too heavily armed)", player.GameName);
    }

    TextOut.Printf("\r\x1b[1;34mChecking for excessive ships in FedSpace (U.F.P. Regulation FS-32.4b)... ");
    for (uint16_t s = 1; s <= 10; ++s)
        while (CountPlayersInSector(0, s) > Cfg.FedspaceShipLimit)
            if (!EvictRandomPlayer(s)) break;
    TextOut.Printf("\rHandling stardock... ");
    // The dock gets the same limit in a loop of its own, as it need not lie in sectors 1 to 10.
    // FindClearSector skips the dock, so nobody evicted from elsewhere is dropped here.
    while (CountPlayersInSector(0, Cfg.StarDockSector) > Cfg.FedspaceShipLimit)
        if (!EvictRandomPlayer(Cfg.StarDockSector)) break;
    TextOut.Printf("\r");
}

// ---------------------------------------------------------------------------------------------
// Step 12.

void RepossessUnmanned()
{
    TextOut.Printf("\x1b[1;33mRepossessing abandoned ships in FedSpace... ");
    for (unsigned k = 1; k <= Cfg.Ships; ++k) {
        ShipRecord ship;
        LoadShip(static_cast<uint16_t>(k), &ship);
        if (!IsFedSpace(ship.Location)) continue;
        const ShipInfoEntry *info = ShipPosition(ship.ShipID);
        // A ship without a position entry counts as unmanned, just like one whose pilot is 0.
        uint16_t pilot = info ? info->ShipPilot : 0;
        GameLog("  - Ship [%s] is in sector %d, Pilot: %d", ship.ShipName, ship.Location, pilot);
        if (pilot != 0) continue;
        uint16_t owner = ship.OwnerID;
        GameLog("  - Feds repo'd unmanned ship %s owned by %s", ship.ShipName, owner ? OwnerName(owner) : "nobody");
        const char *type = ShipClassOf(ship.ShipType);
        TextOut.Printf("\n\x1b[1;33mRepossessing a %s\x1b[0m\x1b[1;33m in sector \x1b[1;36m%d\x1b[1;33m... ", type, ship.Location);
        // The notices go out before the record is cleared, because the text quotes the ship's
        // location.
        Notice(owner, IdFederation,
               "\x1b[0;32mWe repossessed your unmanned %s\x1b[0m\x1b[0;32m that was in sector \x1b[1;33m%d\x1b[0;32m.", type,
               ship.Location);
        Notice(owner, IdNoSender, "\x1b[0;32mDO NOT litter FedSpace with abandoned ships!");
        // The ship's record is kept, but with no owner and in sector 0. The record and the
        // position table are both updated, so that they agree.
        ship.Location = 0;
        ship.OwnerID = 0;
        SaveShip(&ship, 1);
        SetShipLocation(ship.ShipID, 0);
    }
    TextOut.Printf("\n");
}
