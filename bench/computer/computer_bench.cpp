// computer_bench.cpp - what other callers wait for while one caller's scan or listing runs: the
// relative density scan and the port report in a 5000-sector universe, and the trader rankings
// over a player file whose every slot holds a ranked trader (2000 of them, and the largest file
// the world builder makes), without a channel and between the yields of a caller's listing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/online/computer.h"
#include "engine/online/hyperspace.h"
#include "engine/online/scanners.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "host/hostapi.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

constexpr unsigned RankedTraders = 2000;
constexpr unsigned LargestFile = 10921;   // the most players (and ships) a world can have

uint16_t PortSector = 0;
bool RankingsListed = false;

// The test menu: "play" makes the channel's live trader, who has explored everything, in the
// sector of the first trading port with a warp-rich neighbourhood, with a density scanner;
// "rank" lists the trader rankings as the front menu does. The channel then waits for lines.
void TestMenu()
{
    for (;;) {
        HSWaitLine();
        if (std::strncmp(input, "rank", 4) == 0) {
            TraderRankings(1);
            RankingsListed = true;
            continue;
        }
        if (std::strncmp(input, "play", 4) != 0) continue;
        PlayerRecord &p = pUsers[usrnum]->Player;
        ShipRecord &s = pUsers[usrnum]->Ship;
        LoadPlayer(1, &p);
        p.Location = PortSector;
        std::memset(p.Explored, 0xFF, sizeof p.Explored);
        LoadShip(p.ShipID ? p.ShipID : 1, &s);
        s.ShipID = p.ShipID = 1;
        s.LongScanner = 1;
        SCRATCH[usrnum] = ScratchRecord{};
        SCRATCH[usrnum].FlagsA |= AutopilotOn;   // the port report takes the current sector
        InGame[usrnum] = 1;
    }
}

// Every player slot a trader with experience, in space, ranked by it.
void RankEveryone()
{
    for (unsigned n = 1; n <= Cfg.Users; n++) {
        PlayerRecord p{};
        p.GameID = static_cast<uint16_t>(n);
        snprintf(p.UserID, sizeof p.UserID, "user%u", n);
        snprintf(p.GameName, sizeof p.GameName, "Trader %u", n);
        p.Experience = static_cast<int32_t>(1000 + (n * 7919) % 100000);
        p.Alignment = static_cast<int32_t>(n % 3) - 1;
        p.Location = static_cast<uint16_t>(1 + n % Cfg.Sectors);
        p.ShipID = static_cast<uint16_t>(n <= Cfg.Ships ? n : 0);
        SavePlayer(&p, 1);
        SetPlayerLocation(n, p.Location);
    }
}

struct World {
    zvh::Harness *host = nullptr;
    int ch = -1;
    unsigned traders = 0;
};

// The world of `traders` players, made when first asked for; one world runs at a time (the host
// is one per process), so asking for the other size ends this one's module first.
World &Shared(unsigned traders = RankedTraders)
{
    static World w;
    if (w.host && w.traders == traders) return w;
    if (w.host) {
        w.host->hangup(w.ch);
        w.host->run();
        delete w.host;
        w = World{};
        PortSector = 0;
    }
    std::string builder = "--sectors 5000 --seed 11 --users " + std::to_string(traders);
    if (traders > RankedTraders) builder += " --ships " + std::to_string(traders);
    std::string dir = NewWorld(builder);
    w.traders = traders;
    w.host = new zvh::Harness({.channels = 2, .dir = dir});
    StartModule(*w.host, TestMenu);
    for (unsigned s = 11; s <= Cfg.Sectors && !PortSector; s++) {
        SectorRecord sec = GetSector(static_cast<uint16_t>(s));
        int warps = 0;
        for (uint16_t x : sec.Warp) warps += x != 0;
        if (sec.PortID > 3 && warps >= 3) PortSector = static_cast<uint16_t>(s);
    }
    RankEveryone();
    w.ch = EnterModule(*w.host, "bench");
    w.host->type(w.ch, "play");
    w.host->run();
    return w;
}

// Runs a computer listing as the caller's own code would, with his channel current; what it
// wrote is dropped.
template <typename F>
void AsCaller(World &w, F &&f)
{
    usrnum = w.ch;
    f();
    clrprf();
    w.host->clear(w.ch);
}

void BM_DensityScan(benchmark::State &state)
{
    World &w = Shared();
    for (auto _ : state) AsCaller(w, [] { DensityScan(); });
}
BENCHMARK(BM_DensityScan)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PortReport(benchmark::State &state)
{
    World &w = Shared();
    for (auto _ : state) AsCaller(w, [] { PortReport(); });
}
BENCHMARK(BM_PortReport)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The front menu's ranking: no question, no pause between rows (nothing waits on the output
// without a channel), every one of the file's ranked traders listed.
void ListWithoutAChannel(benchmark::State &state, unsigned traders)
{
    World &w = Shared(traders);
    for (auto _ : state) {
        usrnum = -1;
        TraderRankings(1);
        clrprf();
    }
    (void)w;
}

void BM_TraderRankings(benchmark::State &state) { ListWithoutAChannel(state, RankedTraders); }
BENCHMARK(BM_TraderRankings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TraderRankingsLargestFile(benchmark::State &state) { ListWithoutAChannel(state, LargestFile); }
BENCHMARK(BM_TraderRankingsLargestFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The front menu's ranking typed by a caller over the largest file: the listing yields after
// every row, and what the other callers wait on is one host cycle, the stretch the game's thread
// is held between two yields. Every cycle from the typed line to the listing's end is timed: the
// time reported is their sum, with the longest, the median and the first stretch (the heading and
// the first row; microseconds) and their number. The terminal drains at once, so no row waits for room; what reached it is dropped
// between cycles, outside the timing.
void BM_TraderRankingsInAChannel(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    World &w = Shared(LargestFile);
    std::vector<double> stretches;
    double longest = 0, first = 0;
    for (auto _ : state) {
        RankingsListed = false;
        w.host->clear(w.ch);
        w.host->send(w.ch, "rank\r");
        double total = 0;
        size_t cycles = 0, lines = 0;
        while (!RankingsListed) {
            const Clock::time_point start = Clock::now();
            const bool worked = w.host->cycle();
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            const std::string shown = w.host->raw(w.ch);
            lines += static_cast<size_t>(std::count(shown.begin(), shown.end(), '\r'));
            w.host->clear(w.ch);
            if ((!worked && !RankingsListed) || ++cycles > 2 * LargestFile) {
                state.SkipWithError("the listing stopped before its end");
                return;
            }
            stretches.push_back(us);
            longest = std::max(longest, us);
            if (cycles == 1) first = std::max(first, us);
            total += us;
        }
        w.host->run();
        w.host->clear(w.ch);
        if (lines < LargestFile) {
            state.SkipWithError("the listing showed fewer rows than the file has traders");
            return;
        }
        state.SetIterationTime(total / 1e6);
    }
    if (stretches.empty()) return;
    const size_t perListing = stretches.size() / static_cast<size_t>(state.iterations());
    std::nth_element(stretches.begin(), stretches.begin() + stretches.size() / 2, stretches.end());
    state.counters["longest_us"] = longest;
    state.counters["first_us"] = first;
    state.counters["median_us"] = stretches[stretches.size() / 2];
    state.counters["stretches"] = static_cast<double>(perListing);
}
BENCHMARK(BM_TraderRankingsInAChannel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
