// stats.cpp - step 13: the day's statistics QRNZVSTS.D8A (data directory), which the game shows
// to players: ports and their worth, planets and citadels, traders and aliens, fighters and
// mines, corporations.
#include "maint/maint.h"

#include <climits>
#include <cmath>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/textfmt.h"
#include "host/htime.h"

namespace {

// A running total of 32 bits: an addition whose result would not be a count of 0..2^31-1 is
// undone, and the total keeps its old value.
struct Total {
    int32_t value = 0;
    void Add(double amount)
    {
        // A double holds 32-bit integers exactly, so the range is tested before the cast could
        // overflow. A total of 2,000,000,000 offered 200,000,000 more stays as it was, yet a
        // later, smaller amount can still be added.
        double sum = std::trunc(static_cast<double>(value) + amount);
        if (sum >= 0 && sum <= INT32_MAX) value = static_cast<int32_t>(sum);
    }
};

} // namespace

int StatPercent(long part, long whole)
{
    // An empty whole is answered before it could become a division by zero.
    if (whole == 0) return 0;
    if (part == whole) return 100;
    // Multiplying first keeps the fraction until the division: 2 of 3 gives 200 / 3 = 66, where
    // dividing first would give 0.
    return static_cast<int>(part * 100 / whole);
}

void MakeStats()
{
    TextOut.Printf("\x1b[1;34mBuilding game statistics... ");
    // Opening for writing empties the previous statistics at once; the new text is written only
    // after all the counting. If the open fails, the step ends without counting anything.
    std::FILE *out = std::fopen(MakePath("QRNZVSTS.D8A"), "w");
    TraceStep(100);
    if (!out) return;

    long traders = 0, goodTraders = 0;
    for (unsigned n = 1; n <= Cfg.Users; ++n) {
        PlayerRecord p;
        LoadPlayer(static_cast<uint16_t>(n), &p);
        if (!InUniverse(p.Location)) continue;
        traders++;
        // A neutral alignment of 0 counts as good, here and for the aliens below.
        if (p.Alignment >= 0) goodTraders++;
    }
    TraceStep(101);

    Total fighters, mines, worth;
    for (unsigned k = 1; k <= Cfg.Ships; ++k) {
        ShipRecord s;
        LoadShip(static_cast<uint16_t>(k), &s);
        // Ships without a sector are left out, among them those DeletePlayer has moved to location
        // 0.
        if (!InUniverse(s.Location)) continue;
        mines.Add(s.MinesArmid);
        // A negative count is logged and still offered to the total, which it lowers unless the
        // result would fall below zero.
        if (s.Fighters < 0) GameLog("*** Ship #%d has negative fighters!", static_cast<int>(k));
        fighters.Add(s.Fighters);
    }
    TraceStep(102);

    long openPorts = 0;
    for (unsigned n = 1; n <= Cfg.Sectors; ++n) {
        SectorRecord s;
        ReadSector(static_cast<uint16_t>(n), &s);
        // Open ports are counted from the sectors that hold one, while their worth is summed from
        // the port records in the next loop.
        if (s.PortID > 0) openPorts++;
        if (s.Fighters < 0) GameLog("*** Sector #%d has negative fighters!", static_cast<int>(n));
        fighters.Add(s.Fighters);
        mines.Add(s.MinesArmid);
    }
    TraceStep(103);

    for (unsigned k = 1; k <= Cfg.Ports; ++k) {
        PortRecord port = GetPort(static_cast<uint16_t>(k));
        if (!InUniverse(port.Location)) continue;
        // The port's sector must name this port in return, so a port record that its sector does
        // not point to adds nothing to the worth.
        if (GetSector(port.Location).PortID != static_cast<int16_t>(k)) continue;
        worth.Add(port.Profit);
    }
    TraceStep(104);

    long planets = 0, citadels = 0;
    for (unsigned k = 1; k <= Cfg.Planets; ++k) {
        PlanetRecord p = GetPlanet(static_cast<uint16_t>(k));
        if (!InUniverse(p.Location)) continue;
        planets++;
        // Any defence level above 0 counts as a citadel.
        if (p.DefenseLvl > 0) citadels++;
        if (p.Fighters < 0) GameLog("*** Planet #%d has negative fighters!", static_cast<int>(k));
        fighters.Add(p.Fighters);
    }
    TraceStep(105);

    long aliens = 0, goodAliens = 0;
    for (int slot = 0; slot < AlienSlots; ++slot) {
        AlienRecord a;
        // Alien slots are numbered from 0, and a slot that fails to load is not counted.
        if (!LoadAlien(slot, &a)) continue;
        aliens++;
        if (a.Alignment >= 0) goodAliens++;
    }
    TraceStep(106);

    // Step 2 has already deleted the records of dead corporations, so the file's record count
    // leaves them out.
    long corporations = CorpFile.CountRec();

    std::fprintf(out, "\n\x1b[1;33m-=-=-=-  \x1b[0;35mCurrent Stats for %s as of %s\x1b[1;33m -=-=-=-\n\n", FormatDate(GameToday()),
                 FormatTime12(now()));
    std::fprintf(out, "\x1b[1;33m %s\x1b[0;32m ports are open for business and have a net worth of \x1b[1;33m%s\x1b[0;32m.\n",
                 CommaInt(static_cast<int32_t>(openPorts)), CommaLong(worth.value));
    std::fprintf(out, "\x1b[1;33m %s\x1b[0;32m planets exist in the universe, \x1b[1;33m%d%%\x1b[0;32m have Citadels.\n",
                 CommaInt(static_cast<int32_t>(planets)), StatPercent(citadels, planets));
    // The line needs both groups: with no aliens or no traders it is dropped whole, so the other
    // group's count is not shown either.
    if (aliens > 0 && traders > 0)
        std::fprintf(out,
                     "\x1b[1;33m %s\x1b[0;32m Traders (\x1b[0;35m%d%% Good\x1b[0;32m) and \x1b[1;33m%s\x1b[0;32m Aliens "
                     "(\x1b[0;35m%d%% Good\x1b[0;32m) are active in the game.\n",
                     CommaInt(static_cast<int32_t>(traders)), StatPercent(goodTraders, traders),
                     CommaInt(static_cast<int32_t>(aliens)), StatPercent(goodAliens, aliens));
    std::fprintf(out,
                 "\x1b[1;33m %s\x1b[0;32m Fighters and \x1b[1;33m%s\x1b[0;32m Armid Mines are in use throughout the Universe.\n",
                 CommaLong(fighters.value), CommaLong(mines.value));
    std::fprintf(out, "\x1b[1;33m %s\x1b[0;32m Corporations are in business.\n", CommaInt(static_cast<int32_t>(corporations)));
    std::fclose(out);
    TraceStep(107);
    TextOut.Printf("\r");
}
