// scripted_main.cpp - the maintenance program with its random draws scripted, for the tests:
// ZV_DRAWS holds the draws ("12,0,99"), taken before the generator's own; at the end the number
// of draws left unused goes to standard error as "draws left: N".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/random.h"
#include "host/hoffline.h"
#include "host/offline/offline.h"

namespace {

void ReportDrawsLeft() { std::fprintf(stderr, "draws left: %zu\n", ScriptedDrawsLeft()); }

} // namespace

int main()
{
    OfflineStartup();
    std::vector<int> draws;
    if (const char *text = std::getenv("ZV_DRAWS")) {
        std::string s = text;
        size_t at = 0;
        while (at < s.size()) {
            size_t comma = s.find(',', at);
            if (comma == std::string::npos) comma = s.size();
            if (comma > at) draws.push_back(std::atoi(s.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
    }
    ScriptRandom(draws);
    std::atexit(ReportDrawsLeft);
    MaintenanceMain();
    std::fflush(stdout);
    return 0;
}
