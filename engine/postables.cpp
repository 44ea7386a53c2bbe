// postables.cpp - the position tables and their index of what stands in each sector, their
// rebuild at start, the slot claims, the game tables' start-up values and the Ferrengi
// mothership's start position.
#include "engine/postables.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/base.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/output.h"
#include "engine/tables.h"
#include "host/hdfa.h"
#include "host/huser.h"

int16_t FerrengiLocation[FerrengiSlots] = {};
int16_t AlienLocation[AlienSlots] = {};
FerrengiMotherState FerrengiMother = {-1, MothershipFighters};
int32_t FerrengiFightersLarge = 0, FerrengiFightersMedium = 0, FerrengiFightersSmall = 0;
uint16_t *PlayerClaim = nullptr;
uint16_t *ShipClaim = nullptr;
uint16_t *PlanetClaim = nullptr;

// ---------------------------------------------------------------------------------------------
// The writable tables and their index.

namespace {

// The tables' storage, the views of it that the game reads, and their last entries (Users,
// Ships, Planets when allocated).
uint16_t *Players = nullptr;
ShipInfoEntry *Ships = nullptr;
uint16_t *Planets = nullptr;
const uint16_t *PlayerView = nullptr;
const ShipInfoEntry *ShipView = nullptr;
const uint16_t *PlanetView = nullptr;
unsigned LastPlayer = 0, LastShip = 0, LastPlanet = 0;

#ifdef ZV_CHECKED
constexpr bool CheckIndex = true;
#else
constexpr bool CheckIndex = false;
#endif

// The numbers of a table's entries that stand in each sector 1..MaxSectors, ascending. A sector
// rarely holds more than a few, but may hold hundreds (everybody at the StarDock).
class SectorIndex {
public:
    static bool Holds(uint16_t sector) { return sector >= 1 && sector <= MaxSectors; }

    void Clear()
    {
        for (std::vector<uint16_t> &v : at_) v.clear();
    }
    // Entry n went from one value to another.
    void Move(unsigned n, uint16_t from, uint16_t to)
    {
        if (from == to) return;
        if (Holds(from)) Remove(at_[from], n);
        if (Holds(to)) Add(at_[to], n);
    }
    // The index of a table filled wholesale, entries 1..last.
    template <typename Get>
    void Rebuild(unsigned last, Get sectorOf)
    {
        Clear();
        for (unsigned n = 1; n <= last; ++n)
            if (uint16_t s = sectorOf(n); Holds(s)) at_[s].push_back(static_cast<uint16_t>(n));
    }
    unsigned First(uint16_t sector, unsigned from, unsigned last) const
    {
        const std::vector<uint16_t> &v = at_[sector];
        auto it = std::lower_bound(v.begin(), v.end(), from, [](uint16_t a, unsigned b) { return a < b; });
        return it != v.end() && *it <= last ? *it : last + 1;
    }
    unsigned Count(uint16_t sector, unsigned from, unsigned last) const
    {
        if (from > last) return 0;
        const std::vector<uint16_t> &v = at_[sector];
        auto lo = std::lower_bound(v.begin(), v.end(), from, [](uint16_t a, unsigned b) { return a < b; });
        auto hi = std::upper_bound(lo, v.end(), last, [](unsigned a, uint16_t b) { return a < b; });
        return static_cast<unsigned>(hi - lo);
    }

private:
    static void Add(std::vector<uint16_t> &v, unsigned n)
    {
        const uint16_t entry = static_cast<uint16_t>(n);
        if (v.empty() || v.back() < entry)
            v.push_back(entry);
        else
            v.insert(std::lower_bound(v.begin(), v.end(), entry), entry);
    }
    static void Remove(std::vector<uint16_t> &v, unsigned n)
    {
        auto it = std::lower_bound(v.begin(), v.end(), static_cast<uint16_t>(n));
        if (it != v.end() && *it == n)
            v.erase(it);
        else if (CheckIndex)
            FatalStop("ZV: ENTRY %u IS NOT IN THE SECTOR INDEX!", n);
    }

    std::vector<uint16_t> at_[MaxSectors + 1];
};

SectorIndex PlayerIndex, ShipIndex, PlanetIndex;

}  // namespace

const uint16_t *const &PlayerLocation = PlayerView;
const ShipInfoEntry *const &ShipInfo = ShipView;
const uint16_t *const &PlanetLocation = PlanetView;

namespace {

void IndexAllPlayers()
{
    PlayerIndex.Rebuild(Players ? LastPlayer : 0, [](unsigned n) { return Players[n]; });
}
void IndexAllShips()
{
    ShipIndex.Rebuild(Ships ? LastShip : 0, [](unsigned n) { return Ships[n].ShipLocation; });
}
void IndexAllPlanets()
{
    PlanetIndex.Rebuild(Planets ? LastPlanet : 0, [](unsigned n) { return Planets[n]; });
}

}  // namespace

void SetPlayerLocation(unsigned n, uint16_t sector)
{
    if (!Players || n < 1 || n > LastPlayer) return;
    PlayerIndex.Move(n, Players[n], sector);
    Players[n] = sector;
}

void SetShipLocation(unsigned n, uint16_t sector)
{
    if (!Ships || n < 1 || n > LastShip) return;
    ShipIndex.Move(n, Ships[n].ShipLocation, sector);
    Ships[n].ShipLocation = sector;
}

void SetShipPilot(unsigned n, uint16_t pilot)
{
    if (Ships && n >= 1 && n <= LastShip) Ships[n].ShipPilot = pilot;
}

void SetShipCloaked(unsigned n, bool cloaked)
{
    if (!Ships || n < 1 || n > LastShip) return;
    uint16_t &flags = Ships[n].Flags;
    flags = static_cast<uint16_t>(cloaked ? flags | ShipCloaked : flags & ~ShipCloaked);
}

void SetShipInfo(unsigned n, const ShipInfoEntry &entry)
{
    if (!Ships || n < 1 || n > LastShip) return;
    ShipIndex.Move(n, Ships[n].ShipLocation, entry.ShipLocation);
    Ships[n] = entry;
}

void SetPlanetLocation(unsigned n, uint16_t sector)
{
    if (!Planets || n < 1 || n > LastPlanet) return;
    PlanetIndex.Move(n, Planets[n], sector);
    Planets[n] = sector;
}

namespace {

// One search of a table: a sector from the index, any other value by `pass`, the same question
// asked of the table the game reads (only when the pass stays inside the table; with no table
// nothing is found). Checked builds ask both and stop the game when they differ.
template <typename Pass>
unsigned Answer(const SectorIndex &index, bool count, const char *what, bool inTable, uint16_t sector,
                unsigned from, unsigned last, Pass pass)
{
    if (!SectorIndex::Holds(sector)) return inTable ? pass() : count ? 0 : last + 1;
    const unsigned answer = count ? index.Count(sector, from, last) : index.First(sector, from, last);
    if (CheckIndex && inTable) {
        const unsigned scanned = pass();
        if (answer != scanned)
            FatalStop("ZV: %s IN SECTOR %u FROM %u TO %u: THE INDEX SAYS %u, THE TABLE %u!", what,
                      unsigned{sector}, from, last, answer, scanned);
    }
    return answer;
}

// The same for the player and planet tables, whose entries are the sectors themselves.
unsigned AnswerOfTable(const SectorIndex &index, const uint16_t *table, unsigned tableLast, bool count,
                       const char *what, uint16_t sector, unsigned from, unsigned last)
{
    return Answer(index, count, what, table && last <= tableLast, sector, from, last, [&] {
        return count ? CountAt(table, from, last, sector) : FirstAt(table, from, last, sector);
    });
}

unsigned CountShipsScanned(unsigned from, unsigned last, uint16_t sector)
{
    unsigned count = 0;
    for (unsigned n = ScanShipsAt(ShipInfo, from, last, sector); n <= last;
         n = ScanShipsAt(ShipInfo, n + 1, last, sector))
        ++count;
    return count;
}

}  // namespace

unsigned FirstPlayerAt(unsigned from, unsigned last, uint16_t sector)
{
    return AnswerOfTable(PlayerIndex, PlayerLocation, LastPlayer, false, "FIRST PLAYER", sector, from, last);
}

unsigned CountPlayersAt(unsigned from, unsigned last, uint16_t sector)
{
    return AnswerOfTable(PlayerIndex, PlayerLocation, LastPlayer, true, "PLAYERS", sector, from, last);
}

unsigned FirstPlanetAt(unsigned from, unsigned last, uint16_t sector)
{
    return AnswerOfTable(PlanetIndex, PlanetLocation, LastPlanet, false, "FIRST PLANET", sector, from, last);
}

unsigned CountPlanetsAt(unsigned from, unsigned last, uint16_t sector)
{
    return AnswerOfTable(PlanetIndex, PlanetLocation, LastPlanet, true, "PLANETS", sector, from, last);
}

unsigned FirstShipAt(unsigned from, unsigned last, uint16_t sector)
{
    return Answer(ShipIndex, false, "FIRST SHIP", ShipInfo && last <= LastShip, sector, from, last,
                  [&] { return ScanShipsAt(ShipInfo, from, last, sector); });
}

unsigned CountShipsAt(unsigned from, unsigned last, uint16_t sector)
{
    return Answer(ShipIndex, true, "SHIPS", ShipInfo && last <= LastShip, sector, from, last,
                  [&] { return CountShipsScanned(from, last, sector); });
}

StandingIn PlayersIn(uint16_t sector) { return StandingIn(FirstPlayerAt, Cfg.Users, sector); }
StandingIn ShipsIn(uint16_t sector) { return StandingIn(FirstShipAt, Cfg.Ships, sector); }
StandingIn PlanetsIn(uint16_t sector) { return StandingIn(FirstPlanetAt, Cfg.Planets, sector); }

namespace {

// A record by its number (key 0) straight from the file; false when there is none.
template <typename R>
bool ReadNumbered(const CBtrieveFile &file, uint16_t n, R *out)
{
    std::memset(out, 0, sizeof *out);
    return file.AcqEQ(out, &n, 0) == 1;
}

// An alien's or Ferrengi's record by its slot (key 2 of both files).
template <typename R>
bool ReadSlot(const CBtrieveFile &file, int slot, R *out)
{
    std::memset(out, 0, sizeof *out);
    uint16_t key = static_cast<uint16_t>(slot);
    return file.AcqEQ(out, &key, AliKeySlot) == 1;
}

// The current channel's entry of a claim record, or null when no channel is current.
uint16_t *ClaimOf(uint16_t *claims)
{
    return claims && IsChannel(usrnum) ? &claims[usrnum] : nullptr;
}

void Remember(uint16_t *claims, int16_t flag, uint16_t slot)
{
    if (uint16_t *c = flag ? ClaimOf(claims) : nullptr) *c = slot;
}

// The first entry 1..count of a position table that is 0, marked; NoSlotFree when none is.
uint16_t ClaimFirstFree(const uint16_t *table, uint16_t count, uint16_t *claims, int16_t flag, uint16_t mark,
                        void (*set)(unsigned, uint16_t))
{
    for (uint16_t n = 1; table && n <= count && n != NoSlotFree; ++n) {
        if (table[n] != 0) continue;
        Remember(claims, flag, n);
        set(n, mark);
        return n;
    }
    return NoSlotFree;
}

// Takes the channel's claim; 0 when it has none.
uint16_t TakeClaim(uint16_t *claims)
{
    uint16_t *c = ClaimOf(claims);
    if (!c) return 0;
    uint16_t slot = *c;
    *c = 0;
    return slot;
}


// A field of a record handed over by a walk through its file (the record may sit unaligned).
template <typename T>
T FieldAt(const void *rec, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const char *>(rec) + offset, sizeof v);
    return v;
}

// Where a stored player stands at start-up, his ship's entry made when he is in space.
uint16_t StartLocation(uint16_t n, bool owned, uint16_t location, uint16_t shipId)
{
    // A record without an owning account is a free slot, whatever else it still holds.
    if (!owned) return 0;
    if (location == SlotClaimed) return SlotClaimed;
    if (shipId == 0 || location == 0) return SlotClaimed;   // a trader, but not in space
    ShipRecord ship;
    if (shipId > Cfg.Ships || !ReadNumbered(ShipFile, shipId, &ship)) {
        GameLog("Player #%u names missing ship #%u: no ship until he enters", n, shipId);
        return SlotClaimed;
    }
    Ships[shipId] = ShipInfoEntry{ship.Location, n, static_cast<uint16_t>(ship.Cloaked & 1)};
    return location;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Claims.

uint16_t ClaimPlayerSlot(int16_t flag)
{
    return ClaimFirstFree(PlayerLocation, Cfg.Users, PlayerClaim, flag, SlotClaimed, SetPlayerLocation);
}

uint16_t ClaimShipSlot(int16_t flag)
{
    for (uint16_t n = 1; ShipInfo && n <= Cfg.Ships; ++n) {
        if (ShipInfo[n].ShipLocation != 0) continue;
        Remember(ShipClaim, flag, n);
        SetShipLocation(n, SlotClaimed);
        SetShipPilot(n, 0);
        return n;
    }
    return NoSlotFree;
}

uint16_t ClaimPlanetSlot(int16_t flag)
{
    return ClaimFirstFree(PlanetLocation, Cfg.Planets, PlanetClaim, flag, NoSlotFree, SetPlanetLocation);
}

void ReleasePlayerClaim(int16_t keep)
{
    uint16_t slot = TakeClaim(PlayerClaim);
    if (!keep) SetPlayerLocation(slot, 0);
}

void ReleaseShipClaim(int16_t keep)
{
    uint16_t slot = TakeClaim(ShipClaim);
    if (!keep) SetShipInfo(slot, ShipInfoEntry{});
}

void ReleasePlanetClaim(int16_t keep)
{
    uint16_t slot = TakeClaim(PlanetClaim);
    if (!keep) SetPlanetLocation(slot, 0);
}

void ReleaseClaims()
{
    uint16_t *player = ClaimOf(PlayerClaim), *ship = ClaimOf(ShipClaim), *planet = ClaimOf(PlanetClaim);
    if (player && *player) {
        GameLog("Releasing claim on new player");
        ReleasePlayerClaim(0);
    }
    if (ship && *ship) {
        GameLog("Releasing claim on new ship");
        ReleaseShipClaim(0);
    }
    if (planet && *planet) {
        GameLog("Releasing claim on new planet");
        ReleasePlanetClaim(0);
    }
}

// ---------------------------------------------------------------------------------------------
// Rebuilding at start.

namespace {

// One read transaction over a whole file while its records are read at start.
struct WholeFileRead {
    const CBtrieveFile &file;
    explicit WholeFileRead(const CBtrieveFile &f) : file(f) { Mark(1); }
    ~WholeFileRead() { Mark(0); }
    void Mark(int on) const {
        if (!file.Block()) return;
        file.SetBlk();
        dfaBatch(on);
    }
};

}  // namespace

// The big files are walked once each, in the order stored: a record that is not there leaves its
// entry free (a ship's entry as it stood). The tables are filled wholesale, then indexed.
void RebuildPlayerLocations()
{
    if (!Players || !Ships) return;
    std::fill(Players + 1, Players + Cfg.Users + 1, uint16_t{0});
    struct Stored {
        uint16_t n, location, shipId;
        bool owned;
    };
    std::vector<Stored> stored;
    PlayerFile.ForEach([&](const void *rec) {
        uint16_t n = FieldAt<uint16_t>(rec, offsetof(PlayerRecord, GameID));
        if (n < 1 || n > Cfg.Users) return;
        stored.push_back({n, FieldAt<uint16_t>(rec, offsetof(PlayerRecord, Location)),
                          FieldAt<uint16_t>(rec, offsetof(PlayerRecord, ShipID)),
                          FieldAt<char>(rec, offsetof(PlayerRecord, UserID)) != '\0'});
    });
    // Numbers in order, as the traders' ships are looked up (and any fault logged) by number.
    std::sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) { return a.n < b.n; });
    WholeFileRead once(ShipFile);
    for (const Stored &p : stored) Players[p.n] = StartLocation(p.n, p.owned, p.location, p.shipId);
    IndexAllPlayers();
    IndexAllShips();
}

void RebuildShipInfo()
{
    if (!Ships) return;
    ShipFile.ForEach([](const void *rec) {
        uint16_t n = FieldAt<uint16_t>(rec, offsetof(ShipRecord, ShipID));
        if (n < 1 || n > Cfg.Ships) return;
        Ships[n].ShipLocation = FieldAt<uint16_t>(rec, offsetof(ShipRecord, Location));
        int16_t cloaked = FieldAt<int16_t>(rec, offsetof(ShipRecord, Cloaked));
        Ships[n].Flags = static_cast<uint16_t>((Ships[n].Flags & ~ShipCloaked) | (cloaked & 1));
    });
    IndexAllShips();
}

void RebuildPlanetLocations()
{
    LinkPlanetClasses();
    if (!Planets) return;
    std::fill(Planets + 1, Planets + Cfg.Planets + 1, uint16_t{0});
    PlanetFile.ForEach([](const void *rec) {
        uint16_t n = FieldAt<uint16_t>(rec, offsetof(PlanetRecord, PlanetID));
        if (n >= 1 && n <= Cfg.Planets) Planets[n] = FieldAt<uint16_t>(rec, offsetof(PlanetRecord, Location));
    });
    IndexAllPlanets();
}

void RebuildFerrengiLocations()
{
    WholeFileRead once(FerrengiFile);
    for (int slot = 0; slot < FerrengiSlots; ++slot) {
        FerrengiRecord f;
        FerrengiLocation[slot] = ReadSlot(FerrengiFile, slot, &f) ? f.Location : 0;
    }
}

void RebuildAlienLocations()
{
    WholeFileRead once(AlienFile);
    for (int slot = 0; slot < AlienSlots; ++slot) {
        AlienRecord a;
        AlienLocation[slot] = ReadSlot(AlienFile, slot, &a) ? a.Location : 0;
    }
}

void RebuildPositionTables()
{
    RebuildPlayerLocations();
    RebuildFerrengiLocations();
    RebuildAlienLocations();
    RebuildPlanetLocations();
    RebuildShipInfo();
}

// ---------------------------------------------------------------------------------------------
// Start-up values.

void SetFerrengiSizes(uint16_t gameAge)
{
    double base = std::min(static_cast<double>(gameAge) * 2400.0, 150000.0);
    FerrengiFightersLarge = std::min(static_cast<int32_t>(base * 0.1), int32_t{15000});
    FerrengiFightersMedium = std::min(static_cast<int32_t>(base * 0.05), int32_t{8000});
    FerrengiFightersSmall = std::min(static_cast<int32_t>(base * 0.025), int32_t{3000});
}

void FinishGameTables()
{
    ApplyConfigDefaults();
    Cfg.GameAge = ComputeGameAge();
    SetFerrengiSizes(Cfg.GameAge);
    size_t channels = static_cast<size_t>(nterms > 0 ? nterms : 1);
    PlayerClaim = static_cast<uint16_t *>(AllocZeroed(channels * sizeof(uint16_t)));
    ShipClaim = static_cast<uint16_t *>(AllocZeroed(channels * sizeof(uint16_t)));
    PlanetClaim = static_cast<uint16_t *>(AllocZeroed(channels * sizeof(uint16_t)));
}

void PlayerInitClose() {}

void AllocPositionTables()
{
    LastPlayer = Cfg.Users;
    LastShip = Cfg.Ships;
    LastPlanet = Cfg.Planets;
    PlayerView = Players = static_cast<uint16_t *>(AllocZeroed((LastPlayer + 1u) * sizeof(uint16_t)));
    ShipView = Ships = static_cast<ShipInfoEntry *>(AllocZeroed((LastShip + 1u) * sizeof(ShipInfoEntry)));
    PlanetView = Planets = static_cast<uint16_t *>(AllocZeroed((LastPlanet + 1u) * sizeof(uint16_t)));
    IndexAllPlayers();
    IndexAllShips();
    IndexAllPlanets();
}

void ClearNpcPositions()
{
    std::fill(std::begin(FerrengiLocation), std::end(FerrengiLocation), int16_t{0});
    std::fill(std::begin(AlienLocation), std::end(AlienLocation), int16_t{0});
}

void ClearAlienPosition(int slot)
{
    if (slot >= 0 && slot < AlienSlots) AlienLocation[slot] = 0;
}

void ClearFerrengiPosition(int slot)
{
    if (slot >= 0 && slot < FerrengiSlots) FerrengiLocation[slot] = 0;
}

// ---------------------------------------------------------------------------------------------
// The mothership.

bool MothershipStartsAtHome(uint16_t gameAge) { return gameAge >= 38 && gameAge % 5 == 0; }

void PlaceMothershipAtStart()
{
    FerrengiMother.Fighters = MothershipFighters;
    FerrengiMother.Sector = -1;
    if (!MothershipStartsAtHome(Cfg.GameAge)) return;
    GameLog("Placing FerrengiMother in home base!");
    FerrengiMother.Sector = Cfg.FerrHomeBase ? Cfg.FerrHomeBase : DefaultFerrHomeBase;
}
