// postables.cpp - the position tables, their rebuild at start, the slot claims, the game tables'
// start-up values and the Ferrengi mothership's start position.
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

uint16_t *PlayerLocation = nullptr;
ShipInfoEntry *ShipInfo = nullptr;
uint16_t *PlanetLocation = nullptr;
int16_t FerrengiLocation[FerrengiSlots] = {};
int16_t AlienLocation[AlienSlots] = {};
FerrengiMotherState FerrengiMother = {-1, MothershipFighters};
int32_t FerrengiFightersLarge = 0, FerrengiFightersMedium = 0, FerrengiFightersSmall = 0;
uint16_t *PlayerClaim = nullptr;
uint16_t *ShipClaim = nullptr;
uint16_t *PlanetClaim = nullptr;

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
uint16_t ClaimFirstFree(uint16_t *table, uint16_t count, uint16_t *claims, int16_t flag, uint16_t mark)
{
    for (uint16_t n = 1; table && n <= count && n != NoSlotFree; ++n) {
        if (table[n] != 0) continue;
        Remember(claims, flag, n);
        table[n] = mark;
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

void FreePlayerSlot(uint16_t n)
{
    if (PlayerLocation && n >= 1 && n <= Cfg.Users) PlayerLocation[n] = 0;
}
void FreeShipSlot(uint16_t n)
{
    if (ShipInfo && n >= 1 && n <= Cfg.Ships) ShipInfo[n] = ShipInfoEntry{};
}
void FreePlanetSlot(uint16_t n)
{
    if (PlanetLocation && n >= 1 && n <= Cfg.Planets) PlanetLocation[n] = 0;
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
    ShipInfo[shipId] = ShipInfoEntry{ship.Location, n, static_cast<uint16_t>(ship.Cloaked & 1)};
    return location;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Claims.

uint16_t ClaimPlayerSlot(int16_t flag)
{
    return ClaimFirstFree(PlayerLocation, Cfg.Users, PlayerClaim, flag, SlotClaimed);
}

uint16_t ClaimShipSlot(int16_t flag)
{
    for (uint16_t n = 1; ShipInfo && n <= Cfg.Ships; ++n) {
        if (ShipInfo[n].ShipLocation != 0) continue;
        Remember(ShipClaim, flag, n);
        ShipInfo[n].ShipLocation = SlotClaimed;
        ShipInfo[n].ShipPilot = 0;
        return n;
    }
    return NoSlotFree;
}

uint16_t ClaimPlanetSlot(int16_t flag)
{
    return ClaimFirstFree(PlanetLocation, Cfg.Planets, PlanetClaim, flag, NoSlotFree);
}

void ReleasePlayerClaim(int16_t keep)
{
    uint16_t slot = TakeClaim(PlayerClaim);
    if (!keep) FreePlayerSlot(slot);
}

void ReleaseShipClaim(int16_t keep)
{
    uint16_t slot = TakeClaim(ShipClaim);
    if (!keep) FreeShipSlot(slot);
}

void ReleasePlanetClaim(int16_t keep)
{
    uint16_t slot = TakeClaim(PlanetClaim);
    if (!keep) FreePlanetSlot(slot);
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
// entry free (a ship's entry as it stood).
void RebuildPlayerLocations()
{
    if (!PlayerLocation || !ShipInfo) return;
    std::fill(PlayerLocation + 1, PlayerLocation + Cfg.Users + 1, uint16_t{0});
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
    for (const Stored &p : stored) PlayerLocation[p.n] = StartLocation(p.n, p.owned, p.location, p.shipId);
}

void RebuildShipInfo()
{
    if (!ShipInfo) return;
    ShipFile.ForEach([](const void *rec) {
        uint16_t n = FieldAt<uint16_t>(rec, offsetof(ShipRecord, ShipID));
        if (n < 1 || n > Cfg.Ships) return;
        ShipInfo[n].ShipLocation = FieldAt<uint16_t>(rec, offsetof(ShipRecord, Location));
        int16_t cloaked = FieldAt<int16_t>(rec, offsetof(ShipRecord, Cloaked));
        ShipInfo[n].Flags = static_cast<uint16_t>((ShipInfo[n].Flags & ~ShipCloaked) | (cloaked & 1));
    });
}

void RebuildPlanetLocations()
{
    LinkPlanetClasses();
    if (!PlanetLocation) return;
    std::fill(PlanetLocation + 1, PlanetLocation + Cfg.Planets + 1, uint16_t{0});
    PlanetFile.ForEach([](const void *rec) {
        uint16_t n = FieldAt<uint16_t>(rec, offsetof(PlanetRecord, PlanetID));
        if (n >= 1 && n <= Cfg.Planets) PlanetLocation[n] = FieldAt<uint16_t>(rec, offsetof(PlanetRecord, Location));
    });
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
    PlayerLocation = static_cast<uint16_t *>(AllocZeroed((Cfg.Users + 1u) * sizeof(uint16_t)));
    ShipInfo = static_cast<ShipInfoEntry *>(AllocZeroed((Cfg.Ships + 1u) * sizeof(ShipInfoEntry)));
    PlanetLocation = static_cast<uint16_t *>(AllocZeroed((Cfg.Planets + 1u) * sizeof(uint16_t)));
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
