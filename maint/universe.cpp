// universe.cpp - the maintenance steps over sectors, ports and planets: the Ferrengi home base
// (step 5), port construction (step 6), colliding planets (step 8), the decay of port debris
// (step 9) and of navigation hazard (step 10), and ports forgetting their last robber (step 11).
#include "maint/maint.h"

#include <climits>
#include <cmath>
#include <vector>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/textfmt.h"
#include "host/htime.h"

namespace {

// Fuel Ore, Organics and Equipment a port of each class needs for one day of construction.
constexpr ConstructionNeeds NeedsByClass[9] = {
    {0, 0, 0},    {20, 20, 10}, {20, 10, 20}, {10, 20, 20}, {10, 10, 20},
    {10, 20, 10}, {20, 10, 10}, {10, 10, 10}, {20, 20, 20},
};

// Takes up to `need` from a positive stock.
void Take(int32_t &stock, int32_t &need)
{
    // A stock at or below zero gives nothing and is left alone, so a negative count is never
    // pushed further down. With a stock of 15 and a need of 20, given is 15, the stock ends at 0
    // and the remaining need of 5 goes on to the next planet.
    if (stock <= 0 || need <= 0) return;
    int32_t given = stock < need ? stock : need;
    stock -= given;
    need -= given;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Step 5.

void FerrengiAssaults()
{
    TextOut.Printf("\x1b[0;33mThe Ferrengi Assault Traders are on the move... ");
    if (InUniverse(Cfg.FerrHomeBase)) {
        SectorRecord home;
        ReadSector(Cfg.FerrHomeBase, &home);
        // An empty base, or one whose fighters belong to somebody else, does not regrow.
        if (home.Fighters > 0 && home.FightOwnerID == IdFerrengi) {
            // The growth is worked out in double because the product could overflow 32 bits. At a
            // rate of 5, 1000 fighters become 1050, but 10 become 10.5, which is cut back to 10,
            // so a very small garrison stays as it is.
            double f = home.Fighters;
            // The fighters grow every day: they stop at the largest count the field holds.
            double grown = std::trunc(f + f * Cfg.FerrRegenRate * 0.01);
            // The cap has to come before the cast: converting a double beyond the range of int32_t
            // is undefined.
            if (grown > INT32_MAX) grown = INT32_MAX;
            if (grown > 0) home.Fighters = static_cast<int32_t>(grown);
            WriteSector(&home, 0);
        }
    }
    TextOut.Printf("\r");
}

// ---------------------------------------------------------------------------------------------
// Step 6.

bool IsConstructionClass(unsigned portClass) { return portClass >= 1 && portClass <= 8; }

// Class 0 and classes above 8 both yield zero needs. That does not mean they build for free, since
// ConsumeConstructionGoods turns them away before it looks at the needs.
ConstructionNeeds ConstructionNeedsOf(unsigned portClass)
{
    return portClass < 9 ? NeedsByClass[portClass] : ConstructionNeeds{0, 0, 0};
}

// Collects one day's goods from the sector's planets in list order and stops at the planet that
// fills the last need. Class 1 needs 20, 20 and 10: a planet holding 15, 20 and 10 leaves 5 Ore
// wanting, and a second one with 30 Ore supplies it and keeps 25. On a day that falls short the
// result is false, and what was taken stays taken.
bool ConsumeConstructionGoods(uint16_t sector, unsigned portClass)
{
    // A port of a class that is never built (the special ports, the StarDock) never completes.
    if (!IsConstructionClass(portClass)) return false;
    ConstructionNeeds need = ConstructionNeedsOf(portClass);
    for (uint16_t k : PlanetsIn(sector)) {
        PlanetRecord planet;
        LoadPlanet(k, &planet);
        Take(planet.OreInv, need.Ore);
        Take(planet.OrgInv, need.Org);
        Take(planet.EquInv, need.Equ);
        // Saved before the test below, so that the planet which completes the delivery is stored
        // before the early return.
        SavePlanet(&planet);
        if (need.Ore == 0 && need.Org == 0 && need.Equ == 0) return true;
    }
    return false;
}

// Moves each unfinished port one day closer to opening if its sector can supply the goods. Ports
// are handled in number order, so of two that share a sector the lower number draws on the planets
// first.
void BuildPort()
{
    TextOut.Printf("\x1b[1;34mAdvance Starport construction... ");
    for (unsigned k = 1; k <= Cfg.Ports; ++k) {
        // Read as the file holds it (stocks untouched): the port is written back whole.
        PortRecord port = GetPort(static_cast<uint16_t>(k));
        // Zero days left means the port is finished. This also keeps the opening from being
        // announced again on later runs.
        if (!InUniverse(port.Location) || port.DaysTilComplete == 0) continue;
        TextOut.Printf("\r\x1b[0;32mPort \x1b[1;36m%s\x1b[0;32m in sector \x1b[0;35m%u\x1b[0;32m under construction... ",
                       port.PortName, unsigned{port.Location});
        if (ConsumeConstructionGoods(port.Location, port.Class)) {
            TextOut.Printf("\x1b[0;32mAdvancing... ");
            GameLog("  - Port %s construction advanced.", port.PortName);
            UserLog("\x1b[1;36m%s\x1b[0;32m construction advanced.", port.PortName);
            // The count may be held with either sign and moves toward zero from both sides: 3
            // becomes 2, and -3 becomes -2.
            port.DaysTilComplete = static_cast<int16_t>(port.DaysTilComplete > 0 ? port.DaysTilComplete - 1
                                                                                   : port.DaysTilComplete + 1);
            if (port.DaysTilComplete == 0) {
                GameLog("  - %s completed construction.", port.PortName);
                UserLog("\x1b[0;32mPort \x1b[1;36m%s\x1b[0;32m opened for business today.  (%s)", port.PortName,
                        FormatDate(GameToday()));
                // Both production stamps are set to the moment of opening, replacing whatever the
                // record held during construction.
                port.LastDayProd = today();
                port.LastMinProd = static_cast<int16_t>(now());
            }
            SavePort(&port);
        } else {
            TextOut.Printf("\x1b[0;32mConstruction stagnates... ");
            UserLog("\x1b[0;32mPort \x1b[1;36m%s\x1b[1;5;31m construction did not advance.\x1b[0m", port.PortName);
            GameLog("  - Port %s construction did not advance.", port.PortName);
        }
    }
    TextOut.Printf("\r");
}

// ---------------------------------------------------------------------------------------------
// Step 8.

uint16_t NthPlanetInSector(uint16_t sector, int n)
{
    // The count starts at 0, so n = 2 passes over two planets and returns the third. A sector with
    // too few planets gives 0.
    for (unsigned k : PlanetsIn(sector))
        if (n-- == 0) return static_cast<uint16_t>(k);
    return 0;
}

void MassScan()
{
    TextOut.Printf("\x1b[1;30mScanning for unstable planetary masses... ");
    // One entry more than there are sectors, so that a sector number serves directly as its index;
    // entry 0 stays unused.
    std::vector<int> counts(Cfg.Sectors + 1u, 0);
    for (unsigned k = 1; k <= Cfg.Planets; ++k)
        if (InUniverse(PlanetLocation[k])) counts[PlanetLocation[k]]++;
    for (unsigned s = 1; s <= Cfg.Sectors; ++s) {
        uint16_t sector = static_cast<uint16_t>(s);
        int c = counts[s];
        // The cast keeps the subtraction signed, so a sector below the limit gets a negative
        // excess and fails both tests. The draw runs from 1 to 100 and must lie below ten times
        // the excess: an excess of 1 gives 9 chances in 100, an excess of 3 gives 29.
        int excess = c - static_cast<int>(Cfg.MaxPlanetSect);
        if (excess > 0) {
            GameLog("  - Unstable planetary mass in sector %u", s);
            UserLog("\x1b[0;32mAn unstable planetary mass was detected in sector \x1b[1;33m%u", s);
        }
        // Two planets are needed for a collision: the second is drawn until it differs.
        if (RandMod(100) + 1 < excess * 10 && c >= 2) {
            int h = RandMod(c);
            int g;
            do g = RandMod(c);
            while (g == h);
            // Both positions are turned into planet numbers before anything is destroyed, so h and
            // g count through the same list.
            uint16_t first = NthPlanetInSector(sector, h), second = NthPlanetInSector(sector, g);
            // The names are needed by the three messages, so the records are fetched while both
            // planets still exist.
            PlanetRecord a = GetPlanet(first), b = GetPlanet(second);
            GameLog("  - %s and %s in sector %u collided!", a.PlanetName, b.PlanetName, s);
            UserLog("\x1b[1;31mPlanets \x1b[1;36m%s\x1b[1;31m and \x1b[1;36m%s\x1b[1;31m in sector \x1b[1;33m%u\x1b[1;31m collided!",
                    a.PlanetName, b.PlanetName, s);
            TextOut.Printf("\r\x1b[1;31mPlanets \x1b[1;36m%s\x1b[1;31m (#%d) and \x1b[1;36m%s\x1b[1;31m (#%d) collided in sector "
                           "\x1b[1;33m%u\x1b[1;31m! ",
                           a.PlanetName, first, b.PlanetName, second, s);
            DestroyPlanet(IdDeployedFighters, first, nullptr, nullptr, 0);
            DestroyPlanet(IdDeployedFighters, second, nullptr, nullptr, 0);
        }
    }
    TextOut.Printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Steps 9 to 11.

void HalfLife()
{
    // Acts when the game's age is a multiple of 14; on other days the sectors are not even read.
    if (Cfg.GameAge % 14 == 0) {
        TextOut.Printf("\x1b[1;34mRadiation Half-lives run out... ");
        for (unsigned s = 1; s <= Cfg.Sectors; ++s) {
            SectorRecord sector;
            ReadSector(static_cast<uint16_t>(s), &sector);
            // A negative PortID marks the debris cleared here. Zero and real port numbers are
            // passed over.
            if (sector.PortID >= 0) continue;
            sector.PortID = 0;
            sector.Asteroids = 0;
            WriteSector(&sector, 0);
        }
    }
    TextOut.Printf("\r");
}

void DisperseAsteroids()
{
    TextOut.Printf("\x1b[1;34mNavHaz debris disperses... ");
    for (unsigned s = 1; s <= Cfg.Sectors; ++s) {
        SectorRecord sector;
        ReadSector(static_cast<uint16_t>(s), &sector);
        if (sector.Asteroids == 0) continue;
        TextOut.Printf("\x1b[1;33m*");
        TraceLine("Dispersing in sector %u\n", s);
        // The comparison guards the subtraction, whose negative result would wrap in the unsigned
        // 8-bit field. With a decay of 5, 30 becomes 25 and 4 becomes 0.
        sector.Asteroids = static_cast<uint8_t>(Cfg.AsteroidDecay < sector.Asteroids ? sector.Asteroids - Cfg.AsteroidDecay : 0);
        WriteSector(&sector, 0);
    }
    TextOut.Printf("\r");
}

void ShortMem()
{
    for (unsigned k = 1; k <= Cfg.Ports; ++k) {
        PortRecord port = GetPort(static_cast<uint16_t>(k));
        // Ports with no robber on record are skipped, which spares a write for each of them.
        if (port.LastRobbedID == 0) continue;
        port.LastRobbedID = 0;
        SavePort(&port);
    }
}
