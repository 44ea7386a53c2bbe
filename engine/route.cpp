// route.cpp - the warp map in memory, the sector bitmaps and the breadth-first course search.
#include "engine/route.h"

#include <cstring>
#include <vector>

#include "engine/output.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "host/hmodule.h"
#include "host/huser.h"

// Row s holds the six warps out of sector s, and 0 is an empty slot. FillRow is what writes the
// rows, so entries are 0 or a sector that was valid at that time.
uint16_t SectorMap[MaxSectors + 1][6];
// The channel whose search is using the shared tables below, or NoChannel when they are free. It
// is needed because a search yields partway through.
uint16_t NavLock = NoChannel;
int RouteLevelsPerYield = 10;

namespace {

// The start sector's entry in SECTTABLE: no sector, and non-zero so it is never reached again.
constexpr uint16_t StartMark = 10000;

// Per reached sector its predecessor, 0 = not reached yet.
uint16_t SECTTABLE[MaxSectors + 1];
// The sectors of the current search level in the order they were reached, and the next level.
uint16_t DEPTHINDEX[MaxSectors + 1];
uint16_t NEWINDEX[MaxSectors + 1];

// The upper bound is the configured universe, which may be smaller than the arrays.
bool IsSector(int s) { return s >= 1 && s <= static_cast<int>(MapSectors()); }

// Gives null when there is no scratch memory or the current user number is no channel; callers
// then go without a stored course.
ScratchRecord *LiveScratch() {
    if (!SCRATCH || !IsChannel(usrnum)) return nullptr;
    return &SCRATCH[usrnum];
}

PlayerRecord *CurrentLivePlayer() {
    if (!pUsers || !IsChannel(usrnum) || !pUsers[usrnum]) return nullptr;
    return &pUsers[usrnum]->Player;
}

uint8_t *CurrentBitmap(bool avoided) {
    PlayerRecord *p = CurrentLivePlayer();
    if (!p) return nullptr;
    return avoided ? p->Avoided : p->Explored;
}

// Sector s is bit s - 1, so sector 9 is the lowest bit of the second byte. Without a player, or
// for a number outside the universe, the answer is 0.
int TestSector(bool avoided, int s) {
    uint8_t *map = CurrentBitmap(avoided);
    return map && IsSector(s) ? BitTest(map, static_cast<unsigned>(s - 1)) : 0;
}

// A missing player or an invalid sector is ignored silently, which keeps the write inside the
// bitmap.
void ChangeSector(bool avoided, int s, bool set) {
    uint8_t *map = CurrentBitmap(avoided);
    if (!map || !IsSector(s)) return;
    if (set)
        BitSet(map, static_cast<unsigned>(s - 1));
    else
        BitClear(map, static_cast<unsigned>(s - 1));
}

// Copy six warps into a row, leaving 0 for every number that is no sector of this universe.
int FillRow(uint16_t sector, const uint16_t warps[6]) {
    int dropped = 0;
    for (int k = 0; k < 6; ++k) {
        uint16_t w = warps[k];
        if (w != 0 && !IsSector(w)) {
            DebugLog("* Sector %u: warp %u in slot %d leads nowhere; left out of the map",
                     static_cast<unsigned>(sector), static_cast<unsigned>(w), k + 1);
            w = 0;
            ++dropped;
        }
        SectorMap[sector][k] = w;
    }
    return dropped;
}

bool IsTerse() {
    ScratchRecord *sc = LiveScratch();
    return sc && (sc->FlagsB & Terse);
}

}  // namespace

// The three bit routines check no bounds, so the caller must keep n within the bitmap. Bit 10 is
// mask 4 in byte 1.
void BitSet(uint8_t *bitmap, unsigned n) { bitmap[n / 8] = static_cast<uint8_t>(bitmap[n / 8] | (1u << (n % 8))); }

void BitClear(uint8_t *bitmap, unsigned n) { bitmap[n / 8] = static_cast<uint8_t>(bitmap[n / 8] & ~(1u << (n % 8))); }

int BitTest(const uint8_t *bitmap, unsigned n) { return (bitmap[n / 8] >> (n % 8)) & 1; }

int IsAvoided(int sector) { return TestSector(true, sector); }
void SetAvoided(int sector) { ChangeSector(true, sector, true); }
void ClearAvoided(int sector) { ChangeSector(true, sector, false); }
int IsExplored(int sector) { return TestSector(false, sector); }
void SetExplored(int sector) { ChangeSector(false, sector, true); }
void ClearExplored(int sector) { ChangeSector(false, sector, false); }

// Held at MaxSectors because the map and the search tables are sized by it.
unsigned MapSectors() { return Cfg.Sectors < MaxSectors ? Cfg.Sectors : MaxSectors; }

int RouteDepth() { return Cfg.MaxCourseLength < RouteDepthLimit ? Cfg.MaxCourseLength : RouteDepthLimit; }

void FillSectorMap(const SectorRecord *sectors) {
    // Clearing everything first leaves no old warps in rows above the present universe.
    std::memset(SectorMap, 0, sizeof SectorMap);
    int dropped = 0;
    // Records are taken by position: entry i - 1 is sector i, so the array needs at least
    // MapSectors() entries in order.
    for (unsigned i = 1; i <= MapSectors(); ++i) dropped += FillRow(static_cast<uint16_t>(i), sectors[i - 1].Warp);
    if (dropped) DebugLog("* %d warps outside the universe were left out of the map", dropped);
}

void LoadSectorMap(FILE *sectorFile) {
    std::vector<SectorRecord> recs(MapSectors());
    if (sectorFile) std::fseek(sectorFile, 0, SEEK_SET);
    for (unsigned i = 1; i <= recs.size(); ++i)
        if (!sectorFile || std::fread(&recs[i - 1], sizeof recs[0], 1, sectorFile) != 1) {
            // The crash dump is written before catastro is called. A null file takes this same
            // path at sector 1.
            WriteCrashDump(0, -1);
            catastro("UNABLE TO READ SECTOR #%u!", i);
        }
    FillSectorMap(recs.data());
}

void SetSectorWarps(const SectorRecord &sector) {
    // The row is chosen by the record's own number and all six slots are replaced, so removed
    // warps disappear too.
    if (IsSector(sector.Number)) FillRow(sector.Number, sector.Warp);
}

// Works in the shared tables and yields between levels, so the caller must hold NavLock
// throughout. It returns the number of hops, or 0 when there is no route.
int FindRoute(uint16_t from, uint16_t to, int verbose, const uint8_t *avoided) {
    (void)verbose;
    ScratchRecord *sc = LiveScratch();
    unsigned sectors = MapSectors();
    if (!IsSector(from) || !IsSector(to)) {
        ClearRoute();
        return 0;
    }
    std::memset(SECTTABLE, 0, (sectors + 1) * sizeof SECTTABLE[0]);
    // Slot value 0 (no warp) reads as already reached, so it is never taken.
    SECTTABLE[0] = StartMark;
    // As the start counts as reached from the outset, asking for a route from a sector to itself
    // also ends in 0.
    SECTTABLE[from] = StartMark;
    uint16_t *current = DEPTHINDEX, *next = NEWINDEX;
    unsigned currentCount = 1, nextCount = 0;
    current[0] = from;
    const int depth = RouteDepth();
    const int perYield = RouteLevelsPerYield >= 1 ? RouteLevelsPerYield : 1;
    int level = 1, counter = 0;
    bool found = false;
    for (;;) {
        if (++counter == perYield) {
            counter = 0;
            GameYield();
        }
        nextCount = 0;
        // Once the destination is reached its predecessor is fixed: the rest of the level would
        // not change the course, so it is not expanded. The warps are taken without branches on
        // what was reached before (that outcome is unpredictable and costs more than the stores).
        for (unsigned i = 0; i < currentCount && !found; ++i) {
            uint16_t d = current[i];
            const uint16_t *warps = SectorMap[d];
            for (int k = 0; k < 6; ++k) {
                uint16_t w = warps[k] <= sectors ? warps[k] : 0;
                // The predecessor is stored only on first arrival, which comes by a shortest path
                // because levels are expanded in order. A second warp to the same sector is not
                // fresh and changes nothing.
                unsigned fresh = SECTTABLE[w] == 0;
                SECTTABLE[w] = fresh ? d : SECTTABLE[w];
                // An avoided sector is marked as reached but not queued, so no course leads
                // through it. The destination test below ignores this bit, so an avoided
                // destination can still be found.
                unsigned crossed = avoided ? BitTest(avoided, w ? w - 1u : 0u) : 0u;
                // The store is unconditional and only the count decides whether it stays, so a
                // rejected entry is overwritten by the next one.
                next[nextCount] = w;
                nextCount += fresh & (crossed ^ 1u);
                if (w == to && fresh) {
                    found = true;
                    break;
                }
            }
            if (nextCount > sectors) catastro("ZV: AUTOPILOT DIGGING TOO DEEP!");
        }
        if (found) break;
        ++level;
        // Swapping the pointers makes the new level current without copying and reuses the old
        // array for the next one.
        uint16_t *t = current;
        current = next;
        next = t;
        currentCount = nextCount;
        // With a depth of 20, level 20 is still expanded; the search gives up when level becomes
        // 21.
        if (level > depth) break;
    }
    if (!found) {
        ClearRoute();
        return 0;
    }
    if (sc) {
        sc->CourseHops = static_cast<uint16_t>(level);
        uint16_t at = to;
        // Predecessors lead backwards, so the course is filled from its end. For 3 to 7 to 9,
        // level is 2, Course[2] is 9 and Course[1] is 7; the start is not stored.
        for (int k = level; k >= 1; --k) {
            sc->Course[k] = at;
            at = SECTTABLE[at];
        }
    }
    return level;
}

int CalcRoute(uint16_t from, uint16_t to, int verbose, const uint8_t *avoided) {
    ScratchRecord *sc = LiveScratch();
    // Cleared before any waiting, so an earlier course does not stand while this one is pending.
    if (sc) sc->CourseHops = 0;
    bool talk = verbose && !IsTerse();
    if (talk) {
        TextOut.Printf("\x1b[0;35mInterlink established with Federation Navigation system...\r");
        TextOut.Printf("\x1b[0;35mSector transit information being downloaded.\r");
    }
    // A caller without a channel cannot wait: it never takes the tables from a parked search.
    if (!sc && NavLock != NoChannel) return 0;
    while (NavLock != NoChannel) YieldForSignal(NavLockFreed);
    if (talk) TextOut.Printf("\r\x1b[0;35mTransmission complete, ready for warp calculations.\r");
    NavLock = static_cast<uint16_t>(usrnum);
    int hops = FindRoute(from, to, verbose, avoided);
    // The lock is freed before the signal, so a waiter that wakes finds it open. Waiters test it
    // again in their loop, since another may have taken it first.
    NavLock = NoChannel;
    SignalWaiters(NavLockFreed);
    if (verbose && hops == 0) {
        TextOut.Printf("\r\x1b[0;32m*** \x1b[1;5;31mError\x1b[0;32m - No route within %d warps from sector "
                       "\x1b[1;33m%d\x1b[0;32m to sector \x1b[1;33m%d.\r",
                       RouteDepth(), from, to);
        TextOut.Printf("\x1b[0;35mReload Sector Transit Information and Clear Avoids? ");
        if (GetYesNo()) {
            PlayerRecord *p = CurrentLivePlayer();
            if (p) std::memset(p->Avoided, 0, sizeof p->Avoided);
            // The search is not repeated here and the result stays 0. One more than the highest
            // sector, 5001 in a universe of 5000, can be no real first hop and so marks that the
            // avoids were cleared.
            if (sc) sc->Course[1] = static_cast<uint16_t>(MapSectors() + 1);
        }
    }
    return hops;
}

// Frees the tables only if this channel holds them, so a search by another channel is undisturbed.
// Without it, a channel that ended during its search would leave the others waiting.
void ReleaseNavLock(int chan) {
    if (NavLock != chan) return;
    NavLock = NoChannel;
    SignalWaiters(NavLockFreed);
}
