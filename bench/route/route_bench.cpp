// route_bench.cpp - course plotting on a 5000-sector universe made by the world builder: median and
// p99 over random pairs of sectors, against a bare breadth-first search over the same map in the
// same run. Target: median under 50 us and within 5x the bare search.
//
//   route_bench [--world DIR] [benchmark flags]
// Without --world (or $ZV_WORLD) the world builder beside this program makes a universe in a
// temporary folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/config.h"
#include "engine/random.h"
#include "engine/route.h"
#include "tests/support/host.h"

namespace fs = std::filesystem;

namespace {

std::string gWorld;
std::vector<std::pair<uint16_t, uint16_t>> gPairs;

bool ReadFile(const fs::path &p, void *buf, size_t n) {
    FILE *f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fread(buf, 1, n, f) == n;
    std::fclose(f);
    return ok;
}

// Make a universe with the world builder that sits beside this program.
std::string BuildWorld(const char *argv0) {
    fs::path self = fs::absolute(fs::path(argv0)).parent_path();
    fs::path builder = self / "qrnzvnew";
    if (!fs::exists(builder)) return "";
    char tmpl[] = "/tmp/zvroutebenchXXXXXX";
    if (!mkdtemp(tmpl)) return "";
    std::string cmd = "'" + builder.string() + "' --dir '" + std::string(tmpl) + "' --sectors 5000 >/dev/null";
    if (std::system(cmd.c_str()) != 0) return "";
    return tmpl;
}

bool LoadWorld(const std::string &dir) {
    if (!ReadFile(fs::path(dir) / "QRNZV.CFG", &Cfg, sizeof Cfg)) return false;
    FILE *f = std::fopen((fs::path(dir) / "QRNZVSEC.D8A").c_str(), "rb");
    if (!f) return false;
    LoadSectorMap(f);
    std::fclose(f);
    return true;
}

// The plain search the route finder is measured against: a queue, a predecessor table, nothing else.
int BareSearch(uint16_t from, uint16_t to) {
    static std::vector<uint16_t> pred, queue, hops;
    unsigned n = MapSectors();
    pred.assign(n + 1, 0);
    hops.assign(n + 1, 0);
    queue.resize(n + 1);
    size_t head = 0, tail = 0;
    pred[from] = 0xFFFF;
    queue[tail++] = from;
    while (head < tail) {
        uint16_t d = queue[head++];
        for (uint16_t w : SectorMap[d]) {
            if (w == 0 || pred[w]) continue;
            pred[w] = d;
            hops[w] = static_cast<uint16_t>(hops[d] + 1);
            if (w == to) return hops[w];
            queue[tail++] = w;
        }
    }
    return 0;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

template <typename F>
double Micros(F &&f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

void BM_CoursePlot(benchmark::State &state) {
    TestChannels channels(1);
    std::vector<double> plot, bare;
    size_t i = 0;
    long mismatches = 0;
    for (auto _ : state) {
        auto [from, to] = gPairs[i++ % gPairs.size()];
        int a = 0, b = 0;
        plot.push_back(Micros([&] { a = CalcRoute(from, to, 0, nullptr); }));
        bare.push_back(Micros([&] { b = BareSearch(from, to); }));
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // The bare search has no depth limit; within the limit both find the same length.
        if (b != 0 && b <= RouteDepth() && a != b) ++mismatches;
    }
    double pm = Percentile(plot, 0.5), bm = Percentile(bare, 0.5);
    state.counters["plot_median_us"] = pm;
    state.counters["plot_p99_us"] = Percentile(plot, 0.99);
    state.counters["bare_median_us"] = bm;
    state.counters["bare_p99_us"] = Percentile(bare, 0.99);
    state.counters["median_ratio"] = bm > 0 ? pm / bm : 0;
    state.counters["length_mismatches"] = static_cast<double>(mismatches);
}
BENCHMARK(BM_CoursePlot)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--world") == 0 && i + 1 < argc) {
            gWorld = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (gWorld.empty() && std::getenv("ZV_WORLD")) gWorld = std::getenv("ZV_WORLD");
    bool built = false;
    if (gWorld.empty()) built = !(gWorld = BuildWorld(argv[0])).empty();
    bool loaded = !gWorld.empty() && LoadWorld(gWorld);
    if (built) fs::remove_all(gWorld);  // the map is in memory; the made universe goes
    if (!loaded) {
        std::fprintf(stderr, "route_bench: no universe (give --world DIR or build qrnzvnew beside me)\n");
        return 2;
    }
    std::fprintf(stderr, "route_bench: %u sectors, course length %d, from %s\n", MapSectors(), RouteDepth(),
                 gWorld.c_str());
    GameSrand(20240601);
    for (int k = 0; k < 4096; ++k)
        gPairs.emplace_back(static_cast<uint16_t>(1 + RandMod(static_cast<int>(MapSectors()))),
                            static_cast<uint16_t>(1 + RandMod(static_cast<int>(MapSectors()))));
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
