// telnet_bench.cpp - the telnet conversation's output side on its own: a sector's display and a
// listener's notice with his prompt, line ends and all, onto the wire. Target: under 1 ns a byte of
// display, so that a warp's text costs the host well under a microsecond to put on the wire.
//
//   telnet_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <string>

#include "host/server/telnet.h"

namespace {

// About what a warp shows: coloured lines, each ended by a bare CR.
std::string SectorDisplay()
{
    std::string s;
    s += "\r\x1b[1;32m<Auto Pilot Engaged>\x1b[0m\r\r";
    s += "\x1b[1;33mSector  \x1b[1;37m: \x1b[1;36m1234 \x1b[0;32min \x1b[1;34mThe Great Beyond\r";
    s += "\x1b[0;35mPorts   \x1b[1;37m: \x1b[1;36mAlpha Centauri\x1b[0;32m, \x1b[0;35mClass \x1b[1;36m3 \x1b[0;32m(BSS)\r";
    for (int i = 0; i < 4; ++i)
        s += "\x1b[0;33mTraders \x1b[1;37m: \x1b[1;36mCaptain Zed\x1b[0;32m, w/ \x1b[1;33m1,200 \x1b[0;32mftrs\r";
    s += "\x1b[0;32mWarps to Sector(s) \x1b[1;33m:  \x1b[1;36m12 \x1b[1;32m- \x1b[1;36m345 \x1b[1;32m- \x1b[1;36m4711\r\r";
    s += "\x1b[1;35mCommand [\x1b[1;33mTL\x1b[1;37m=\x1b[1;33m00:59:12\x1b[1;35m]\x1b[1;37m:\x1b[1;33m[1234] \x1b[1;35m(?=Help)? : ";
    return s;
}

std::string Notice()
{
    return "\r\r\x1b[1;36mCaptain Zed warps into the sector.\x1b[0m\r\r"
           "\x1b[1;35mCommand [\x1b[1;33mTL\x1b[1;37m=\x1b[1;33m00:59:12\x1b[1;35m]\x1b[1;37m:\x1b[1;33m[1234] "
           "\x1b[1;35m(?=Help)? : ";
}

void ToPeer(benchmark::State &state, const std::string &text)
{
    zvhost::TelnetConn *tc = zvhost::telnetOpen(-1);
    for (auto _ : state) {
        tc->wire.clear();
        zvhost::telnetToPeer(tc, text.data(), text.size());
        benchmark::DoNotOptimize(tc->wire.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    zvhost::telnetFree(tc);
}

void ASectorDisplay(benchmark::State &state) { ToPeer(state, SectorDisplay()); }
void ANoticeAndPrompt(benchmark::State &state) { ToPeer(state, Notice()); }

} // namespace

BENCHMARK(ASectorDisplay);
BENCHMARK(ANoticeAndPrompt);
BENCHMARK_MAIN();
