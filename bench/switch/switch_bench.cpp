// switch_bench.cpp - a round trip from the host's stack into a parked coroutine and back (two
// switches, as every resumption of a channel costs). Target: under 100 ns a round trip, which
// leaves the switch a small part of a warp's budget when every trader warps at once.
//
//   switch_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/online/hsswitch.h"

namespace {

HSFiber Host;
HSFiber Coroutine;
bool Stop = false;
long Rounds = 0;

void Bouncer()
{
    while (!Stop) {
        Rounds++;
        HSFiberSwitch(Coroutine, Host);
    }
    HSFiberLeave(Host);
}

void RoundTrip(benchmark::State &state)
{
    if (!HSMapStack(Coroutine)) {
        state.SkipWithError("no stack");
        return;
    }
    Stop = false;
    Rounds = 0;
    HSFiberStart(Host, Coroutine, Bouncer);
    for (auto _ : state)
        HSFiberSwitch(Host, Coroutine);
    Stop = true;
    HSFiberSwitch(Host, Coroutine);   // it leaves for good
    HSUnmapStack(Coroutine);
    if (Rounds != static_cast<long>(state.iterations()) + 1)
        state.SkipWithError("the coroutine missed a resumption");
}
BENCHMARK(RoundTrip);

}  // namespace

BENCHMARK_MAIN();
