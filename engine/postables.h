// postables.h - where every player, ship, planet, alien and Ferrengi is, kept in memory; the
// per-channel claims on free player, ship and planet slots; the game tables' start-up; the
// Ferrengi mothership's state.
//
// The tables are rebuilt from the data files at start and kept current by every Part of the game
// that moves, makes or destroys something, in the same step as its record. Index = the record's
// number, counted from 1; entry 0 of the player, ship and planet tables belongs to no record.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The tables are read here (null until allocated) and written only through the setters below,
// which keep with them an index of what stands in each sector.
// Sector of player n; 0 a free slot; SlotClaimed (5005) claimed, dead, or a trader not in space.
extern const uint16_t *const &PlayerLocation;   // Users + 1 entries
struct ShipInfoEntry {
    uint16_t ShipLocation;                // sector; 0 free slot; 5005 claimed
    uint16_t ShipPilot;                   // player flying it, 0 unmanned
    uint16_t Flags;                       // ShipCloaked
};
static_assert(sizeof(ShipInfoEntry) == 6);
constexpr uint16_t ShipCloaked = 0x0001;
extern const ShipInfoEntry *const &ShipInfo;    // Ships + 1 entries
// Sector of planet n; 0 a free slot; NoSlotFree (65000) a planet being made.
extern const uint16_t *const &PlanetLocation;   // Planets + 1 entries
extern int16_t FerrengiLocation[FerrengiSlots];   // slots 0..39, 0 empty
extern int16_t AlienLocation[AlienSlots];         // slots 0..49, 0 empty

// The writes of the tables. A number past the end of its table, or a table not yet allocated,
// is ignored.
void SetPlayerLocation(unsigned n, uint16_t sector);
void SetShipLocation(unsigned n, uint16_t sector);
void SetShipPilot(unsigned n, uint16_t pilot);
void SetShipCloaked(unsigned n, bool cloaked);
void SetShipInfo(unsigned n, const ShipInfoEntry &entry);
void SetPlanetLocation(unsigned n, uint16_t sector);

// What stands in a sector, in ascending order of number: the same entries as a pass over the
// table from `from` to `last`, one at a time, would find. The first n in from..last whose entry
// is the sector (for a ship: ShipLocation); last + 1 when there is none. A sector 1..MaxSectors
// is answered from the index; any other value (0, SlotClaimed, NoSlotFree) by a pass over the
// table. Checked builds compare every answer from the index with the pass and stop the game
// when they differ (a write that went around the setters).
unsigned FirstPlayerAt(unsigned from, unsigned last, uint16_t sector);
unsigned FirstShipAt(unsigned from, unsigned last, uint16_t sector);
unsigned FirstPlanetAt(unsigned from, unsigned last, uint16_t sector);
// How many of from..last stand in the sector.
unsigned CountPlayersAt(unsigned from, unsigned last, uint16_t sector);
unsigned CountShipsAt(unsigned from, unsigned last, uint16_t sector);
unsigned CountPlanetsAt(unsigned from, unsigned last, uint16_t sector);

// What stands in a sector, for a range-for over the numbers in ascending order. Each number is
// searched for afresh after the one before it, so the loop may move what it has met.
class StandingIn {
public:
    using Search = unsigned (*)(unsigned from, unsigned last, uint16_t sector);
    StandingIn(Search search, unsigned last, uint16_t sector) : search_(search), last_(last), sector_(sector) {}

    class Iterator {
    public:
        unsigned operator*() const { return n_; }
        Iterator &operator++()
        {
            n_ = of_->search_(n_ + 1, of_->last_, of_->sector_);
            return *this;
        }
        bool operator!=(const Iterator &other) const { return n_ != other.n_; }

    private:
        friend class StandingIn;
        Iterator(const StandingIn *of, unsigned n) : of_(of), n_(n) {}
        const StandingIn *of_;
        unsigned n_;
    };
    Iterator begin() const { return Iterator(this, search_(1, last_, sector_)); }
    Iterator end() const { return Iterator(this, last_ + 1); }

private:
    Search search_;
    unsigned last_;
    uint16_t sector_;
};
StandingIn PlayersIn(uint16_t sector);    // players 1..Users
StandingIn ShipsIn(uint16_t sector);      // ships 1..Ships
StandingIn PlanetsIn(uint16_t sector);    // planets 1..Planets

// The passes over a table behind the searches, sixteen entries to a comparison (also used for
// the alien and Ferrengi tables). The first n in from..last whose entry is value; last + 1 when
// there is none. The table holds at least last + 1 entries.
unsigned FirstAt(const uint16_t *table, unsigned from, unsigned last, uint16_t value);
// How many entries from..last are value.
unsigned CountAt(const uint16_t *table, unsigned from, unsigned last, uint16_t value);
// The first ship n in from..last with table[n].ShipLocation == sector; last + 1 when none.
unsigned ScanShipsAt(const ShipInfoEntry *table, unsigned from, unsigned last, uint16_t sector);

// The Ferrengi mothership, held only in memory.
struct FerrengiMotherState {
    int32_t Sector;                       // -1 none
    int32_t Fighters;                     // 50000 at start and after it is destroyed
};
extern FerrengiMotherState FerrengiMother;
constexpr int32_t MothershipFighters = 50000;

// Fighters of new Ferrengi by class, from the game's age at start.
extern int32_t FerrengiFightersLarge, FerrengiFightersMedium, FerrengiFightersSmall;
void SetFerrengiSizes(uint16_t gameAge);

// The slot each channel has claimed and not yet kept or given back (0 none), one entry per
// channel (one in the maintenance program, which claims nothing).
extern uint16_t *PlayerClaim;
extern uint16_t *ShipClaim;
extern uint16_t *PlanetClaim;

// The first free slot, marked taken; NoSlotFree when there is none (nothing changes then). With
// the flag the current channel remembers the claim, so that a hang-up gives it back.
uint16_t ClaimPlayerSlot(int16_t flag);   // PlayerLocation := 5005
uint16_t ClaimShipSlot(int16_t flag);     // ShipLocation := 5005, no pilot
uint16_t ClaimPlanetSlot(int16_t flag);   // PlanetLocation := 65000 (being made)
// The channel's claim is over: kept (the slot stays taken) or given back (free again).
void ReleasePlayerClaim(int16_t keep);
void ReleaseShipClaim(int16_t keep);
void ReleasePlanetClaim(int16_t keep);
// A hang-up gives back every claim of the current channel.
void ReleaseClaims();

// Start-up: the tables from the data files. A record that cannot be read leaves its entry free.
void RebuildPlayerLocations();
void RebuildShipInfo();
void RebuildPlanetLocations();
void RebuildFerrengiLocations();
void RebuildAlienLocations();
void RebuildPositionTables();             // the five above, players first
// The rest of the game tables' start-up: the configuration's defaults, GameAge, the Ferrengi
// sizes and the claim records. The module's InitGameTables runs the rebuild, the player manual's
// index and then this; the maintenance program runs the rebuild and this.
void FinishGameTables();
// The module's start-up step of the game tables, and its shutdown step (which does nothing).
void InitGameTables();
void PlayerInitClose();

// Storage of the tables, allocated by the shared start-up (zero-filled; Users, Ships, Planets + 1).
void AllocPositionTables();
// The alien and Ferrengi tables emptied, or one slot of them.
void ClearNpcPositions();
void ClearAlienPosition(int slot);
void ClearFerrengiPosition(int slot);

// The mothership at start: at the Ferrengi home base from the 40th day of the game on, every
// fifth day, else absent; its fighters 50000.
bool MothershipStartsAtHome(uint16_t gameAge);
void PlaceMothershipAtStart();
