// postables_search.cpp - passes over the position tables for what stands in a sector, sixteen
// entries to a comparison, finding what a pass one entry at a time would find. Each search is
// built twice, for processors with AVX2 and for the rest; the loader picks one at start.
#include <cstddef>
#include <cstring>

#include "engine/postables.h"

namespace {

// Sixteen table entries side by side, and the lanes where a comparison held (all ones) or not.
using Lanes = uint16_t __attribute__((vector_size(32)));
using Hits = int16_t __attribute__((vector_size(32)));
constexpr unsigned LaneCount = 16;

#define ZV_BOTH_WAYS __attribute__((target_clones("avx2", "default")))

// Vectors go to and from the helpers by reference: a vector passed by value would be passed one
// way by the AVX2 build and another by the rest.
inline void Load(Lanes &v, const void *at) { std::memcpy(&v, at, sizeof v); }

inline bool Any(const Hits &h)
{
    uint64_t quarters[4];
    std::memcpy(quarters, &h, sizeof quarters);
    return (quarters[0] | quarters[1] | quarters[2] | quarters[3]) != 0;
}

// Lane counts stay below the 16-bit limit: at most this many additions before they are summed.
constexpr unsigned ChunksPerSum = 4096;

// Whole groups of `size` entries from n to last.
unsigned GroupsIn(unsigned n, unsigned last, unsigned size) { return n <= last ? (last - n + 1) / size : 0; }

}  // namespace

ZV_BOTH_WAYS unsigned FirstAt(const uint16_t *table, unsigned from, unsigned last, uint16_t value)
{
    unsigned n = from;
    for (unsigned groups = GroupsIn(n, last, 2 * LaneCount); groups > 0; --groups, n += 2 * LaneCount)
    {
        Lanes a, b;
        Load(a, table + n);
        Load(b, table + n + LaneCount);
        if (Any((a == value) | (b == value))) break;
    }
    // The half that holds the hit, or what is left, sixteen at a time; then one at a time.
    for (unsigned groups = GroupsIn(n, last, LaneCount); groups > 0; --groups, n += LaneCount) {
        Lanes a;
        Load(a, table + n);
        if (Any(a == value)) break;
    }
    for (; n <= last; ++n)
        if (table[n] == value) return n;
    return last + 1;
}

ZV_BOTH_WAYS unsigned CountAt(const uint16_t *table, unsigned from, unsigned last, uint16_t value)
{
    unsigned count = 0, n = from;
    for (unsigned groups = GroupsIn(n, last, LaneCount); groups > 0;) {
        unsigned now = groups < ChunksPerSum ? groups : ChunksPerSum;
        groups -= now;
        Hits lanes = {};
        for (const uint16_t *at = table + n, *end = at + now * LaneCount; at != end; at += LaneCount) {
            Lanes a;
            Load(a, at);
            lanes -= (a == value);   // a hit is -1
        }
        n += now * LaneCount;
        for (unsigned k = 0; k < LaneCount; ++k) count += static_cast<unsigned>(lanes[k]);
    }
    for (; n <= last; ++n) count += table[n] == value;
    return count;
}

ZV_BOTH_WAYS unsigned ScanShipsAt(const ShipInfoEntry *table, unsigned from, unsigned last, uint16_t sector)
{
    // Sixteen entries are 48 words, three loads; a ship's sector is every third word from the first.
    static_assert(sizeof(ShipInfoEntry) == 3 * sizeof(uint16_t) && offsetof(ShipInfoEntry, ShipLocation) == 0);
    const Hits first = {-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1},
               second = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0},
               third = {0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0};
    unsigned n = from;
    for (unsigned groups = GroupsIn(n, last, LaneCount); groups > 0; --groups, n += LaneCount) {
        const char *at = reinterpret_cast<const char *>(table + n);
        Lanes a, b, c;
        Load(a, at);
        Load(b, at + sizeof(Lanes));
        Load(c, at + 2 * sizeof(Lanes));
        Hits hit = ((a == sector) & first) | ((b == sector) & second) | ((c == sector) & third);
        if (Any(hit)) break;
    }
    for (; n <= last; ++n)
        if (table[n].ShipLocation == sector) return n;
    return last + 1;
}
