// tick_bench.cpp - one run of the universe tick on a 5000-sector world at the game's age of 200
// days: 40 Ferrengi and 50 aliens in the universe, moving as often as the sysop editor allows
// (one tick in five), the three Federation starships and the mothership. Target: under 2 ms
// median, so that the callers' keys never wait for it. Run from an optimised build.
#include <benchmark/benchmark.h>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

constexpr uint16_t GameAgeOfMostSlots = 200;
constexpr uint8_t MostFrequentMoves = 5;   // the editor's lowest move chance

void BM_UniverseTick(benchmark::State &state)
{
    zvh::Harness h({.channels = 8, .dir = CopyOfWorld(ZV_WORLD)});
    StartModule(h);
    GameSrand(12345);
    Cfg.GameAge = GameAgeOfMostSlots;
    SetFerrengiSizes(GameAgeOfMostSlots);
    Cfg.FerrengiMoveChance = MostFrequentMoves;
    Cfg.AliensMoveChance = MostFrequentMoves;
    SectorRecord home = GetSector(Cfg.FerrHomeBase);
    home.Fighters = 2000000000;   // a reserve that never runs dry
    home.FightOwnerID = IdFerrengi;
    WriteSector(&home, 0);
    FerrengiMother.Sector = 100;
    // Until every slot is filled.
    for (int i = 0; i < 200; i++) UniverseTick();
    int ferrengi = 0, aliens = 0;
    for (int s = 0; s < FerrengiSlots; s++) ferrengi += FerrengiLocation[s] != 0;
    for (int s = 0; s < AlienSlots; s++) aliens += AlienLocation[s] != 0;
    state.counters["ferrengi"] = ferrengi;
    state.counters["aliens"] = aliens;
    for (auto _ : state) UniverseTick();
}
BENCHMARK(BM_UniverseTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
