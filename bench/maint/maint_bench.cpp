// maint_bench.cpp - qrnzvext run as a sysop runs it over a full universe (5000 sectors, 10921
// traders and ships, 32767 ports, 32766 planets): the whole run, from start to exit, under 2 s.
// The world is made once; every run works on a fresh copy of it, made outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

std::string Q(const std::string &s) { return "'" + s + "'"; }

void Run(const std::string &command)
{
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

const std::string &FullWorld()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/zvmaintbench.XXXXXX";
        std::string d = mkdtemp(tmpl);
        Run(Q(ZV_QRNZVNEW) + " --dir " + Q(d + "/world") + " --sectors 5000 --users 10921 --ships 10921" +
            " --ports 32767 --planets 32766 --seed 9 --mcv " + Q(ZV_MCV_FILE) + " >/dev/null");
        return d;
    }();
    return dir;
}

void BM_MaintenanceFullUniverse(benchmark::State &state)
{
    const std::string &base = FullWorld();
    for (auto _ : state) {
        state.PauseTiming();
        Run("rm -rf " + Q(base + "/run") + " && cp -R " + Q(base + "/world") + " " + Q(base + "/run"));
        state.ResumeTiming();
        Run("cd " + Q(base + "/run") + " && " + Q(ZV_QRNZVEXT) + " >/dev/null 2>&1");
    }
}
BENCHMARK(BM_MaintenanceFullUniverse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Run("rm -rf " + Q(FullWorld()));
    return 0;
}
