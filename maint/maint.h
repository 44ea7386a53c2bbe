// maint.h - the daily maintenance program qrnzvext: its frame, its fourteen steps in the order they
// run, and the helpers the steps share.
//
// The program runs in the world's directory while the host is down. It reads the same
// configuration, options and data files as the game module, through the shared core and the
// offline library; every notice it gives a player is a stored message.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/records.h"

constexpr const char *MaintVersion = "2.02 (beta6)";

// The trace DEBUG.LOG (working directory), open for the whole run when QRNZVDEB.FLG exists there;
// it is MaintTraceFile of engine/logs.h. TraceStep writes "%-2d -> pUserLog->Handle: %d".
void TraceStep(long n);
void TraceLine(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The whole day: banner, the headers of the game log and the daily log, the fourteen steps.
void RunMaintenance();

// Today's day number (the host day number of today's game date), fixed at the start of the run.
extern uint16_t MaintToday;

// Federation space for the maintenance steps: sectors 1..10 and the StarDock sector.
bool IsFedSpace(unsigned sector);
// A sector of this universe (1..Sectors): what "has a sector" means for players, ships and ports.
bool InUniverse(unsigned sector);
// A stored notice; recipient 0 (nobody) gets none.
void Notice(uint16_t recipient, uint16_t sender, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

// Steps 1 to 7.
void CheckCloaksAndLimpets();
void FindDeadCorps();
void FedsPatrol();
void Evict();
void FerrengiAssaults();
void BuildPort();
void BalanceAlign();
// Steps 8 to 14.
void MassScan();
void HalfLife();
void DisperseAsteroids();
void ShortMem();
void RepossessUnmanned();
void MakeStats();
void ChopLog();

// The purge of one idle trader (player number n): his fighters and mines go to the Rogue
// Mercenaries, his planets and ships to nobody, his slot is freed and his messages deleted.
void DeletePlayer(uint16_t n);

// The Federation's patrol of one sector, and of every hop of the course between two sectors.
void PatrolSector(uint16_t s);
void PatrolCourse(uint16_t from, uint16_t to);

// A random sector 31..Sectors, not the StarDock's, to which the course from `from` is clear of
// fighters and mines; 0 when 250 draws found none.
uint16_t FindClearSector(uint16_t from);
// Moves a player (and his ship) to a clear sector out of Federation space; false when none.
bool EvictPlayer(uint16_t player);
// Evicts the k-th player of the sector, k drawn among those there; false when it failed.
bool EvictRandomPlayer(uint16_t sector);

// The construction needs of a port class (Fuel Ore, Organics, Equipment); only classes 1..8 are
// ever built.
struct ConstructionNeeds {
    int32_t Ore, Org, Equ;
};
bool IsConstructionClass(unsigned portClass);
ConstructionNeeds ConstructionNeedsOf(unsigned portClass);
// Takes the needs of the class from the planets of the sector in planet-number order; true when
// they were met. Every planet visited is saved.
bool ConsumeConstructionGoods(uint16_t sector, unsigned portClass);

// The n-th planet (from 0, in planet-number order) in a sector by the position table; 0 none.
uint16_t NthPlanetInSector(uint16_t sector, int n);
// Whole percent of part in whole: 0 when whole is 0, 100 when they are equal, else rounded down.
int StatPercent(long part, long whole);
