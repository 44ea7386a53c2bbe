// main.cpp - qrnzvnew: makes a new world for the game, refreshes its authored content, or checks
// a world against the rules the game relies on.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/hmodule.h"
#include "tools/qrnzvnew/world.h"

namespace {

const char kUsage[] =
    "usage: qrnzvnew --dir DIR [--sectors N] [--seed S] [--users N] [--ships N] [--ports N]\n"
    "                [--planets N] [--home-planets] [--force]    make a new world in DIR\n"
    "       qrnzvnew --refresh --dir DIR    copy the authored content into an existing world\n"
    "       qrnzvnew --check --dir DIR      check a world and name every violation\n"
    "  --content DIR   the authored content folder (default: the source tree's data/content)\n"
    "  --mcv PATH      the compiled message file QRNZV.MCV (default: the build's)\n"
    "  --rumours PATH  the rumour source (default: the source tree's data/rumours.txt)\n";

// Exit status 2 marks a bad command line, while a run that fails or a check that finds violations
// ends with 1. Number and the value lambda in main rely on this not returning.
[[noreturn]] void Usage(const char *why) {
    std::fprintf(stderr, "qrnzvnew: %s\n%s", why, kUsage);
    std::exit(2);
}

long Number(const char *opt, const char *value, long lo, long hi) {
    char *end = nullptr;
    long v = std::strtol(value, &end, 10);
    // The empty text needs its own test: strtol turns it into 0 with nothing left over, which
    // would pass for --seed, whose range starts at 0. Trailing text is refused too, so "12x" fails
    // because end stops at the x. A number too big for a long is clamped to the largest long,
    // which the range test then refuses.
    if (!*value || *end || v < lo || v > hi) {
        std::string why = std::string(opt) + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        Usage(why.c_str());
    }
    return v;
}

}  // namespace

// The record manager's fatal stop: in this tool, a message and a failed exit.
extern "C" void catastro(const char *fmt, ...) {
    // Ends the process instead of returning, so code after a fatal record manager error does not
    // run.
    va_list ap;
    va_start(ap, fmt);
    std::fputs("qrnzvnew: ", stderr);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
    std::exit(1);
}

int main(int argc, char **argv) {
    WorldOptions opts;
    opts.contentDir = ZV_CONTENT_DIR;
    opts.mcvPath = ZV_MCV_FILE;
    opts.rumourSource = ZV_RUMOUR_SOURCE;
    // The clock supplies the seed unless --seed replaces it; seeded remembers which it was for the
    // closing message.
    opts.seed = static_cast<uint32_t>(std::time(nullptr));
    bool check = false, refresh = false, seeded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read the value as an option of its own.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) Usage((a + " needs a value").c_str());
            return argv[++i];
        };
        // A repeated option overrides the earlier one. The four counts start above 0 because 0 in
        // WorldOptions means the default for the universe's size, which is chosen by leaving the
        // option out.
        if (a == "--dir") opts.dir = value();
        else if (a == "--sectors") opts.sectors = static_cast<int>(Number("--sectors", value(), 31, 5000));
        else if (a == "--seed") { opts.seed = static_cast<uint32_t>(Number("--seed", value(), 0, 4294967295L)); seeded = true; }
        else if (a == "--users") opts.users = static_cast<int>(Number("--users", value(), 1, 32766));
        else if (a == "--ships") opts.ships = static_cast<int>(Number("--ships", value(), 1, 10921));
        else if (a == "--ports") opts.ports = static_cast<int>(Number("--ports", value(), 5, 32767));
        else if (a == "--planets") opts.planets = static_cast<int>(Number("--planets", value(), 2, 32766));
        else if (a == "--home-planets") opts.homePlanets = true;
        else if (a == "--force") opts.force = true;
        else if (a == "--check") check = true;
        else if (a == "--refresh") refresh = true;
        else if (a == "--content") opts.contentDir = value();
        else if (a == "--mcv") opts.mcvPath = value();
        else if (a == "--rumours") opts.rumourSource = value();
        else if (a == "--help" || a == "-h") { std::fputs(kUsage, stdout); return 0; }
        else Usage(("unknown option " + a).c_str());
    }
    // Tested after the whole command line is read, so the options may come in any order.
    if (opts.dir.empty()) Usage("--dir DIR is required");
    if (check && refresh) Usage("--check and --refresh do not go together");

    // Only the directory matters here; the other options are still parsed and range-checked, but
    // have no effect. The violations go to standard output as the result of the check, and the
    // exit status is 0 only when there are none.
    if (check) {
        std::vector<std::string> faults = CheckWorld(opts.dir);
        for (const std::string &f : faults) std::printf("%s\n", f.c_str());
        if (faults.empty()) std::printf("%s: the world is sound\n", opts.dir.c_str());
        else std::printf("%s: %zu violation%s\n", opts.dir.c_str(), faults.size(), faults.size() == 1 ? "" : "s");
        return faults.empty() ? 0 : 1;
    }
    std::string err;
    if (refresh) {
        if (!RefreshContent(opts, &err)) {
            std::fprintf(stderr, "qrnzvnew: %s\n", err.c_str());
            return 1;
        }
        std::printf("%s: content refreshed\n", opts.dir.c_str());
        return 0;
    }
    if (!BuildWorld(opts, &err)) {
        std::fprintf(stderr, "qrnzvnew: %s\n", err.c_str());
        return 1;
    }
    // The seed is printed even when the clock chose it, since it is needed to draw the same
    // universe again. The hint about --seed appears only in that case.
    std::printf("%s: a universe of %d sectors made from seed %u%s\n", opts.dir.c_str(), opts.sectors, opts.seed,
                seeded ? "" : " (give --seed to make it again)");
    return 0;
}
