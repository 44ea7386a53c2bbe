// computer_bench.cpp - what other callers wait for while one caller's scan or listing runs: the
// relative density scan and the port report in a 5000-sector universe, and the trader rankings
// over a player file whose every slot holds a ranked trader.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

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

constexpr int RankedTraders = 2000;

uint16_t PortSector = 0;

// The test menu: "play" makes the channel's live trader, who has explored everything, in the
// sector of the first trading port with a warp-rich neighbourhood, with a density scanner; the
// channel then waits for lines.
void TestMenu()
{
    for (;;) {
        HSWaitLine();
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
        PlayerLocation[n] = p.Location;
    }
}

struct World {
    zvh::Harness *host = nullptr;
    int ch = -1;
};

World &Shared()
{
    static World w;
    if (w.host) return w;
    std::string dir = NewWorld("--sectors 5000 --seed 11 --users " + std::to_string(RankedTraders));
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
void BM_TraderRankings(benchmark::State &state)
{
    World &w = Shared();
    for (auto _ : state) {
        usrnum = -1;
        TraderRankings(1);
        clrprf();
    }
    (void)w;
}
BENCHMARK(BM_TraderRankings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
