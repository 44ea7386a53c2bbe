// route.h - the warp map in memory, the explored and avoided sector bitmaps, and course plotting.
//
// Every course of the game comes from one breadth-first search over SectorMap. The search's work
// tables are shared by all channels; NavLock holds the channel that is searching (NoChannel when
// free), and a search yields to the other channels every RouteLevelsPerYield levels.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/channel.h"
#include "engine/records.h"

// The warps of every sector, six per row, 0 = no warp; row 0 is never used. Only sectors
// 1..Sectors ever stand in a row: other numbers are dropped when a row is filled.
extern uint16_t SectorMap[MaxSectors + 1][6];
// The channel using the search tables, NoChannel when free.
extern uint16_t NavLock;
// Search levels between two yields (option 12, 1..100); the start-up sets it.
extern int RouteLevelsPerYield;
// The deepest search: a course fills at most the work record's course slots.
constexpr int RouteDepthLimit = MaxCourseHops;

// Bit n of a byte bitmap: byte n/8, bit n%8, least significant first.
void BitSet(uint8_t *bitmap, unsigned n);
void BitClear(uint8_t *bitmap, unsigned n);
int BitTest(const uint8_t *bitmap, unsigned n);

// The current player's avoided and explored sectors. Sectors outside 1..Sectors read as clear and
// are never set.
int IsAvoided(int sector);
void SetAvoided(int sector);
void ClearAvoided(int sector);
int IsExplored(int sector);
void SetExplored(int sector);
void ClearExplored(int sector);

// Fill the map from the sector file (records 1..Sectors from the start of the file). A short read
// stops the host. Warps outside 1..Sectors are dropped.
void LoadSectorMap(FILE *sectorFile);
// The same from sector records already read (records 1..Sectors, in order).
void FillSectorMap(const SectorRecord *sectors);
// Refresh one row from a sector record being written with its map flag.
void SetSectorWarps(const SectorRecord &sector);
// The number of sectors the map covers (the configuration's, at most MaxSectors).
unsigned MapSectors();
// The deepest course searched: the configured course length, at most RouteDepthLimit.
int RouteDepth();

// The search itself, for the holder of NavLock: writes the current channel's course (CourseHops
// 0 when there is none) and returns its hops. from and to must be sectors; avoided (625 bytes) may
// be null.
int FindRoute(uint16_t from, uint16_t to, int verbose, const uint8_t *avoided);
// The entry every caller uses: waits for NavLock, searches, releases it. Verbose callers get the
// navigation texts and, when there is no course, the offer to clear the avoided sectors.
int CalcRoute(uint16_t from, uint16_t to, int verbose, const uint8_t *avoided);
// Free NavLock when the channel holds it (after its search, or a hang-up in the middle of one);
// the channels waiting for it are woken.
void ReleaseNavLock(int channel);
