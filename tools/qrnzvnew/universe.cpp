// universe.cpp - the shape of a new universe: a chain through every sector with local and long
// shortcuts, Federation space around sector 1, the special sectors and the regions.
#include "tools/qrnzvnew/universe.h"

#include <algorithm>
#include <deque>

#include "engine/configcheck.h"
#include "engine/random.h"

namespace {

constexpr size_t kMaxWarps = 6;

struct Graph {
    WarpTable out;
    explicit Graph(int n) : out(static_cast<size_t>(n) + 1) {}
    bool Has(int a, int b) const {
        const auto &w = out[static_cast<size_t>(a)];
        return std::find(w.begin(), w.end(), b) != w.end();
    }
    bool Room(int a) const { return out[static_cast<size_t>(a)].size() < kMaxWarps; }
    bool TwoWay(int a, int b) {
        if (a == b || Has(a, b) || Has(b, a) || !Room(a) || !Room(b)) return false;
        out[static_cast<size_t>(a)].push_back(static_cast<uint16_t>(b));
        out[static_cast<size_t>(b)].push_back(static_cast<uint16_t>(a));
        return true;
    }
    bool OneWay(int a, int b) {
        if (a == b || Has(a, b) || !Room(a)) return false;
        out[static_cast<size_t>(a)].push_back(static_cast<uint16_t>(b));
        return true;
    }
};

// A sector outside Federation space.
int Outer(int n) { return RandBetween(FederationSectors + 1, n); }

// Sectors 1..10: sector 1 warps to 2..7, a ring over 2..7, and 8, 9, 10 between them.
void FederationSpace(Graph &g) {
    for (int s = 2; s <= 7; ++s) g.TwoWay(1, s);
    for (int s = 2; s <= 7; ++s) g.TwoWay(s, s == 7 ? 2 : s + 1);
    const int extra[][2] = {{8, 2}, {8, 5}, {9, 3}, {9, 6}, {10, 4}, {10, 7}, {8, 9}, {9, 10}};
    for (const auto &e : extra) g.TwoWay(e[0], e[1]);
}

// Adds shortcuts until every sector is within `limit` warps of sector 1, both ways.
void BringWithin(Graph &g, int n, int limit) {
    for (int round = 0; round < 4 * n; ++round) {
        std::vector<int> to = HopsFrom(g.out, 1, false), from = HopsFrom(g.out, 1, true);
        int worst = 0, worstHops = -1;
        for (int s = 2; s <= n; ++s) {
            int h = std::max(to[static_cast<size_t>(s)] < 0 ? 1 << 20 : to[static_cast<size_t>(s)],
                             from[static_cast<size_t>(s)] < 0 ? 1 << 20 : from[static_cast<size_t>(s)]);
            if (h > worstHops) { worstHops = h; worst = s; }
        }
        if (worstHops <= limit) return;
        // Link the far sector both ways to one that lies well within reach.
        bool linked = false;
        for (int tries = 0; tries < 200 && !linked; ++tries) {
            int t = RandBetween(2, n);
            int th = std::max(to[static_cast<size_t>(t)], from[static_cast<size_t>(t)]);
            if (th >= 0 && th <= limit / 2) linked = g.TwoWay(worst, t);
        }
        if (!linked) {
            // Make room at the far sector by dropping one of its one-way warps, if it has any.
            auto &w = g.out[static_cast<size_t>(worst)];
            for (size_t i = 0; i < w.size(); ++i)
                if (!g.Has(w[i], worst)) { w.erase(w.begin() + static_cast<long>(i)); break; }
            for (int t = 2; t <= n && !linked; ++t) {
                int th = std::max(to[static_cast<size_t>(t)], from[static_cast<size_t>(t)]);
                if (th >= 0 && th <= limit / 2) linked = g.TwoWay(worst, t);
            }
        }
    }
}

// Regions: Federation space is region 1, the Ferrengi home base and its neighbours region 2, and
// patches of regions 3..nebulae grown from random seeds; the rest is uncharted (0).
void DrawRegions(UniverseLayout &u) {
    const int n = u.sectors;
    u.nebulae = std::clamp(n / 50, 4, static_cast<int>(MaxRegionLimit));
    u.region.assign(static_cast<size_t>(n) + 1, 0);
    for (int s = 1; s <= static_cast<int>(FederationSectors); ++s) u.region[static_cast<size_t>(s)] = 1;
    std::vector<int> near = HopsFrom(u.warps, u.ferrHome, false);
    for (int s = 1; s <= n; ++s)
        if (near[static_cast<size_t>(s)] >= 0 && near[static_cast<size_t>(s)] <= 2 && u.region[static_cast<size_t>(s)] == 0 &&
            s != u.starDock)
            u.region[static_cast<size_t>(s)] = 2;
    const int patch = std::max(3, (n * 3 / 5) / (u.nebulae - 2));
    for (int r = 3; r <= u.nebulae; ++r) {
        int seed = 0;
        for (int tries = 0; tries < 50 && !seed; ++tries) {
            int s = Outer(n);
            if (u.region[static_cast<size_t>(s)] == 0) seed = s;
        }
        if (!seed) continue;
        std::deque<int> grow{seed};
        int size = 0;
        while (!grow.empty() && size < patch) {
            int s = grow.front();
            grow.pop_front();
            if (u.region[static_cast<size_t>(s)] != 0) continue;
            u.region[static_cast<size_t>(s)] = static_cast<uint16_t>(r);
            ++size;
            for (uint16_t w : u.warps[static_cast<size_t>(s)])
                if (u.region[w] == 0) grow.push_back(w);
        }
    }
}

}  // namespace

UniverseLayout GenerateUniverse(int n, int maxHops) {
    UniverseLayout u;
    u.sectors = n;
    Graph g(n);
    FederationSpace(g);

    // A chain through every sector outside Federation space, in a random order.
    std::vector<int> chain;
    for (int s = FederationSectors + 1; s <= n; ++s) chain.push_back(s);
    for (size_t i = chain.size(); i > 1; --i) std::swap(chain[i - 1], chain[static_cast<size_t>(RandMod(static_cast<int>(i)))]);
    for (size_t i = 0; i + 1 < chain.size(); ++i) g.TwoWay(chain[i], chain[i + 1]);
    const int len = static_cast<int>(chain.size());

    // Gates out of Federation space.
    g.TwoWay(10, chain[0]);
    g.TwoWay(8, chain[static_cast<size_t>(RandMod(len))]);
    for (int k = 0; k < 2; ++k) {
        int gate = RandBetween(2, 7);
        g.TwoWay(gate, chain[static_cast<size_t>(RandMod(len))]);
    }

    // Local shortcuts along the chain, then long ones across the universe (some one way only).
    for (int i = 0; i < len; ++i) {
        if (RandMod(100) < 55) {
            int j = i + 2 + RandMod(20);
            if (j < len) g.TwoWay(chain[static_cast<size_t>(i)], chain[static_cast<size_t>(j)]);
        }
    }
    for (int k = 0; k < len / 2; ++k) {
        int a = Outer(n), b = Outer(n);
        if (RandMod(100) < 12) g.OneWay(a, b);
        else g.TwoWay(a, b);
    }
    BringWithin(g, n, maxHops / 2);
    for (auto &w : g.out) std::sort(w.begin(), w.end());
    u.warps = g.out;

    // The StarDock a few warps out of Federation space, the two further Federation ports at a
    // middle distance, and the Ferrengi home base as far from sector 1 as the universe goes.
    std::vector<int> hops = HopsFrom(u.warps, 1, false);
    auto pick = [&](int lo, int hi, auto taken) {
        std::vector<int> c;
        for (int s = FederationSectors + 1; s <= n; ++s)
            if (hops[static_cast<size_t>(s)] >= lo && hops[static_cast<size_t>(s)] <= hi && !taken(s)) c.push_back(s);
        if (c.empty())
            for (int s = FederationSectors + 1; s <= n; ++s)
                if (!taken(s)) c.push_back(s);
        return c[static_cast<size_t>(RandMod(static_cast<int>(c.size())))];
    };
    u.starDock = static_cast<uint16_t>(pick(2, 4, [](int) { return false; }));
    u.portZero[0] = static_cast<uint16_t>(pick(3, 8, [&](int s) { return s == u.starDock; }));
    u.portZero[1] = static_cast<uint16_t>(pick(3, 8, [&](int s) { return s == u.starDock || s == u.portZero[0]; }));
    int far = 0;
    for (int s = 1; s <= n; ++s) far = std::max(far, hops[static_cast<size_t>(s)]);
    u.ferrHome = static_cast<uint16_t>(pick(far - 1, far, [&](int s) {
        return s == u.starDock || s == u.portZero[0] || s == u.portZero[1];
    }));
    DrawRegions(u);
    return u;
}
