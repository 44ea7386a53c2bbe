// loaddrv.cpp - load driver for zvhost: N telnet callers on loopback, key round trips and idle CPU.
//
//   zvloaddrv [--callers 250] [--samples 4000] [--idle-seconds 10] [--host PATH] [--module PATH]
//
// It starts zvhost with the test module in a fresh directory, measures the key round trip of a
// single caller on the otherwise idle host, then signs up and logs on N callers, puts each into
// the test module's key mode, and measures: the round trip (a key sent to the end of its answer)
// of one caller at a time while the others wait for keys, the same with every caller pressing a
// key at once, and the host's CPU over a stretch in which all N callers sit idle.
// Targets: p99 under 2 ms; idle CPU under 1% of a core.
//
//   zvloaddrv --game [--callers 250] [--samples 2000] [--idle-seconds 10] [--sectors 1000]
//
// plays the game instead: it makes a world with qrnzvnew, starts zvhost with the game module,
// and each caller signs up, enters with `Z T` and makes a trader (so all of them stand in sector
// 1). It measures the round trip of `D` (the sector redrawn, to the prompt) of one caller alone,
// then of one caller at a time with the others at their prompts, the host's CPU per round trip in
// both, every caller pressing `D` at once, and the host's CPU while every caller waits out the
// move delay of a warp.
//
//   zvloaddrv --storm K [--pwhash interactive] [--samples 4000]
//
// runs a logon storm: K callers log on and off in a loop (at the shipped hash cost unless told
// otherwise) while one caller at the host menu and one in the test module's key mode measure
// their round trips, first without the storm, then during it. Target: p99 under 5 ms.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Host {
    pid_t pid = -1;
    int port = 0;
    std::string dir;
};

Host startHost(const std::string &bin, const std::string &module, int channels, const std::string &world = "",
               const char *pwhash = "min") {
    Host h;
    char tmpl[] = "/tmp/zvloaddrv_XXXXXX";
    h.dir = world.empty() ? std::string(mkdtemp(tmpl)) : world;
    int p[2];
    if (pipe(p) != 0) std::exit(1);
    h.pid = fork();
    if (h.pid == 0) {
        dup2(p[1], 1);
        close(p[0]);
        std::string ch = std::to_string(channels);
        execl(bin.c_str(), bin.c_str(), "--dir", h.dir.c_str(), "--listen", "127.0.0.1:0", "--module", module.c_str(),
              "--channels", ch.c_str(), "--pwhash", pwhash, "--idle-timeout", "0", "--per-address", "0",
              "--signups-per-hour", "0", "--logon-deadline", "0", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(p[1]);
    std::string line;
    char c;
    while (read(p[0], &c, 1) == 1 && c != '\n') line += c;
    size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
        std::fprintf(stderr, "zvloaddrv: zvhost did not start: %s\n", line.c_str());
        std::exit(1);
    }
    h.port = std::atoi(line.c_str() + at + 10);
    return h;
}

double cpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    size_t i = close + 2;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        fields.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    // Fields after the name: state is 0, utime 11, stime 12.
    if (fields.size() < 13) return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The host's CPU seconds over a stretch of wall seconds.
std::pair<double, double> cpuOver(pid_t pid, int seconds) {
    double cpu0 = cpuSeconds(pid);
    auto w0 = Clock::now();
    sleep(static_cast<unsigned>(seconds));
    return {cpuSeconds(pid) - cpu0, us(Clock::now() - w0) / 1e6};
}

// What a caller has seen, its colour sequences left out (one may be split between reads).
struct Caller {
    int fd = -1;
    std::string seen;
    bool inEscape = false;
    void take(const char *buf, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            char ch = buf[i];
            if (inEscape) {
                if (std::isalpha(static_cast<unsigned char>(ch))) inEscape = false;
            } else if (ch == '\x1b') {
                inEscape = true;
            } else {
                seen += ch;
            }
        }
    }
};

bool openCaller(Caller &c, int port) {
    c.fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    return connect(c.fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
}

void say(Caller &c, const std::string &s) {
    ssize_t w = write(c.fd, s.data(), s.size());
    (void)w;
}

// Read until text arrives (what came before it in *before); false after 10 s.
bool waitFor(Caller &c, const std::string &text, std::string *before = nullptr) {
    auto until = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        size_t at = c.seen.find(text);
        if (at != std::string::npos) {
            if (before) before->assign(c.seen, 0, at);
            c.seen.erase(0, at + text.size());
            return true;
        }
        if (Clock::now() > until) return false;
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[8192];
        ssize_t n = read(c.fd, buf, sizeof buf);
        if (n <= 0) return false;
        c.take(buf, static_cast<size_t>(n));
    }
}

bool intoKeyMode(Caller &c, int port, int n) {
    if (!openCaller(c, port) || !waitFor(c, "User-ID (or NEW): ")) return false;
    std::string id = "caller" + std::to_string(n);
    say(c, "NEW\r\n" + id + "\r\nloadpass1\r\nloadpass1\r\nN\r\n");
    if (!waitFor(c, "Main menu (")) return false;
    say(c, "Z K\r\n");
    return waitFor(c, "TM> ");
}

double roundTrip(Caller &c, char key) {
    std::string answer = std::string("key ") + key + "\r\n";
    auto t0 = Clock::now();
    say(c, std::string(1, key));
    if (!waitFor(c, answer)) return -1;
    return us(Clock::now() - t0);
}

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
    size_t n = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.n = v.size();
    s.p50 = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

void row(const char *what, const Stats &s) {
    std::printf("%-44s %8zu %9.0f %9.0f %9.0f\n", what, s.n, s.p50, s.p99, s.max);
}

// The game: a caller signed up, in the game with a new trader at the main prompt.
const char GamePrompt[] = "(?=Help)? : ";

bool intoGame(Caller &c, int port, int n) {
    if (!openCaller(c, port) || !waitFor(c, "User-ID (or NEW): ")) return false;
    std::string id = "trader" + std::to_string(n);
    say(c, "NEW\r\n" + id + "\r\nloadpass1\r\nloadpass1\r\nY\r\n");
    if (!waitFor(c, "Main menu (")) return false;
    say(c, "Z T\r\n");
    // The screens on the way in differ with what the world shows; each is answered as it comes.
    const char *prompts[] = {"[Pause]", "Show today's log?", "start a new character", "BS Name [B]",
                             "name your ship?", "is what you want?", GamePrompt};
    const char *answers[] = {"\r", "N", "Y", "B", "Load Runner\r", "Y", ""};
    auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        size_t best = std::string::npos;
        int which = -1;
        for (int k = 0; k < 7; ++k) {
            size_t at = c.seen.find(prompts[k]);
            if (at != std::string::npos && at < best) {
                best = at;
                which = k;
            }
        }
        if (which == 6) {
            c.seen.erase(0, best + std::strlen(GamePrompt));
            return true;
        }
        if (which >= 0) {
            c.seen.erase(0, best + std::strlen(prompts[which]));
            say(c, answers[which]);
            continue;
        }
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[8192];
        ssize_t got = read(c.fd, buf, sizeof buf);
        if (got <= 0) return false;
        c.take(buf, static_cast<size_t>(got));
    }
    return false;
}

double gameRoundTrip(Caller &c) {
    auto t0 = Clock::now();
    say(c, "D");
    // Prompts redrawn after notices may be waiting already: the answer is the display's.
    if (!waitFor(c, "Warps to Sector(s) : ") || !waitFor(c, GamePrompt)) return -1;
    return us(Clock::now() - t0);
}

int runGame(const std::string &bin, const std::string &module, const std::string &builder, int callers, int samples,
            int idleSeconds, int sectors) {
    char tmpl[] = "/tmp/zvloaddrv_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string make = "'" + builder + "' --dir '" + dir + "' --force --sectors " + std::to_string(sectors) +
                       " --users " + std::to_string(callers + 10) + " --ships " + std::to_string(callers + 10) +
                       " > /dev/null";
    if (system(make.c_str()) != 0) {
        std::fprintf(stderr, "zvloaddrv: qrnzvnew failed\n");
        return 1;
    }
    Host host = startHost(bin, module, callers + 2, dir);
    std::vector<Caller> cs(static_cast<size_t>(callers) + 1);
    if (!intoGame(cs[0], host.port, 0)) {
        std::fprintf(stderr, "zvloaddrv: the first caller did not reach the game's prompt; last seen:\n%s\n",
                     cs[0].seen.substr(cs[0].seen.size() > 600 ? cs[0].seen.size() - 600 : 0).c_str());
        kill(host.pid, SIGTERM);
        return 1;
    }
    std::vector<double> alone;
    double cpuA = cpuSeconds(host.pid);
    for (int i = 0; i < samples / 4; ++i) alone.push_back(gameRoundTrip(cs[0]));
    double cpuAlone = (cpuSeconds(host.pid) - cpuA) / std::max(1, samples / 4);

    auto t0 = Clock::now();
    for (int n = 1; n <= callers; ++n)
        if (!intoGame(cs[static_cast<size_t>(n)], host.port, n)) {
            std::fprintf(stderr, "zvloaddrv: caller %d did not reach the game's prompt\n", n);
            return 1;
        }
    double entrySec = us(Clock::now() - t0) / 1e6;

    std::vector<double> one;
    double cpuO = cpuSeconds(host.pid);
    for (int i = 0; i < samples; ++i)
        one.push_back(gameRoundTrip(cs[1 + static_cast<size_t>(i) % static_cast<size_t>(callers)]));
    double cpuOne = (cpuSeconds(host.pid) - cpuO) / std::max(1, samples);

    std::vector<double> burst;
    for (int round = 0; round < 8; ++round) {
        auto start = Clock::now();
        for (int n = 1; n <= callers; ++n) say(cs[static_cast<size_t>(n)], "D");
        for (int n = 1; n <= callers; ++n)
            if (waitFor(cs[static_cast<size_t>(n)], "Warps to Sector(s) : ") && waitFor(cs[static_cast<size_t>(n)], GamePrompt))
                burst.push_back(us(Clock::now() - start));
    }

    // Every caller warps to the first neighbour of sector 1 the display names and waits out the
    // move delay there.
    std::string shown;
    // Notices of the others' arrival may have left prompts of their own before the display.
    say(cs[0], "D");
    for (int k = 0; k < 2 * callers + 4 && shown.find("Warps to Sector(s) : ") == std::string::npos; ++k)
        if (!waitFor(cs[0], GamePrompt, &shown)) break;
    const std::string &plain = shown;
    size_t w = plain.find("Warps to Sector(s) : ");
    int next = w == std::string::npos ? 0 : std::atoi(plain.c_str() + w + 21 + (plain[w + 21] == '(' ? 1 : 0));
    if (next <= 0) {
        std::fprintf(stderr, "zvloaddrv: no warp out of sector 1 shown\n");
        return 1;
    }
    for (int n = 1; n <= callers; ++n) say(cs[static_cast<size_t>(n)], std::to_string(next) + "\r");
    usleep(300000);
    auto [cpu, wall] = cpuOver(host.pid, idleSeconds);

    std::printf("zvhost game load: %d traders in sector 1 (entries took %.1f s)\n", callers, entrySec);
    std::printf("%-44s %8s %9s %9s %9s\n", "D round trip (microseconds)", "samples", "p50", "p99", "max");
    row("one trader, host otherwise idle", stats(alone));
    row("one trader at a time, all others in sector", stats(one));
    row("every trader at once (from the send)", stats(burst));
    std::printf("host CPU per round trip: %.0f us alone, %.0f us with %d in the game (%.2fx)\n", cpuAlone * 1e6,
                cpuOne * 1e6, callers, cpuAlone > 0 ? cpuOne / cpuAlone : 0.0);
    std::printf("host CPU while %d traders warp and wait: %.3f s over %.1f s = %.2f%% of a core\n", callers, cpu, wall,
                100.0 * cpu / wall);

    for (Caller &c : cs)
        if (c.fd >= 0) close(c.fd);
    kill(host.pid, SIGTERM);
    int st = 0;
    waitpid(host.pid, &st, 0);
    std::string rm = "rm -rf '" + dir + "'";
    if (system(rm.c_str()) != 0) std::fprintf(stderr, "zvloaddrv: could not remove %s\n", dir.c_str());
    return 0;
}

// ---- The logon storm: K callers logging on and off in a loop at the shipped hash cost ----

bool signUp(Caller &c, int port, const std::string &id, const std::string &pw) {
    if (!openCaller(c, port) || !waitFor(c, "User-ID (or NEW): ")) return false;
    say(c, "NEW\r\n" + id + "\r\n" + pw + "\r\n" + pw + "\r\nN\r\n");
    return waitFor(c, "Main menu (");
}

// One storm caller, in a process of its own until killed: log on, log off, again; every logon
// that reached the menu is counted in *done.
[[noreturn]] void stormCaller(int port, const std::string &id, volatile unsigned long *done) {
    for (;;) {
        Caller c;
        bool ok = openCaller(c, port) && waitFor(c, "User-ID (or NEW): ");
        if (ok) say(c, id + "\r\n");
        ok = ok && waitFor(c, "Password: ");
        if (ok) say(c, "stormpass1\r\n");
        ok = ok && waitFor(c, "Main menu (");
        if (ok) {
            __atomic_add_fetch(done, 1, __ATOMIC_RELAXED);
            say(c, "G\r\n");
            waitFor(c, "Call again soon.");
        }
        close(c.fd);
        if (!ok) usleep(20000);
    }
}

// A line at the host menu that it refuses, to the menu's prompt again.
double menuRoundTrip(Caller &c) {
    auto t0 = Clock::now();
    say(c, "X\r\n");
    if (!waitFor(c, "That is not a choice of this menu.") || !waitFor(c, "Main menu (")) return -1;
    return us(Clock::now() - t0);
}

int runStorm(const std::string &bin, const std::string &module, int stormers, int samples, const char *pwhash) {
    Host host = startHost(bin, module, stormers + 4, "", pwhash);
    Caller menu, keys;
    auto t0 = Clock::now();
    if (!signUp(menu, host.port, "menucaller", "loadpass1") || !intoKeyMode(keys, host.port, 0)) {
        std::fprintf(stderr, "zvloaddrv: the probe callers did not get in\n");
        kill(host.pid, SIGTERM);
        return 1;
    }
    for (int n = 0; n < stormers; ++n) {
        Caller c;
        if (!signUp(c, host.port, "storm" + std::to_string(n), "stormpass1")) {
            std::fprintf(stderr, "zvloaddrv: storm caller %d could not sign up\n", n);
            kill(host.pid, SIGTERM);
            return 1;
        }
        say(c, "G\r\n");
        waitFor(c, "Call again soon.");
        close(c.fd);
    }
    double signupSec = us(Clock::now() - t0) / 1e6;

    const char letters[] = "abcdefghijklmnoprstuvwxyz";
    auto probe = [&](std::vector<double> &m, std::vector<double> &k) {
        for (int i = 0; i < samples; ++i) {
            m.push_back(menuRoundTrip(menu));
            k.push_back(roundTrip(keys, letters[i % 25]));
            usleep(2000);
        }
    };
    std::vector<double> menuAlone, keysAlone, menuStorm, keysStorm;
    probe(menuAlone, keysAlone);

    auto *done = static_cast<volatile unsigned long *>(
        mmap(nullptr, sizeof(unsigned long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *done = 0;
    std::vector<pid_t> kids;
    for (int n = 0; n < stormers; ++n) {
        pid_t k = fork();
        if (k == 0) stormCaller(host.port, "storm" + std::to_string(n), done);
        kids.push_back(k);
    }
    usleep(500000);
    unsigned long before = *done;
    double cpu0 = cpuSeconds(host.pid);
    auto w0 = Clock::now();
    probe(menuStorm, keysStorm);
    double wall = us(Clock::now() - w0) / 1e6;
    double cpu = cpuSeconds(host.pid) - cpu0;
    unsigned long logons = *done - before;
    for (pid_t k : kids) kill(k, SIGKILL);
    for (pid_t k : kids) waitpid(k, nullptr, 0);

    std::printf("zvhost logon storm: %d callers logging on and off at --pwhash %s (sign-ups took %.1f s)\n", stormers,
                pwhash, signupSec);
    std::printf("%-44s %8s %9s %9s %9s\n", "round trip (microseconds)", "samples", "p50", "p99", "max");
    row("host menu line, no storm", stats(menuAlone));
    row("test module key, no storm", stats(keysAlone));
    row("host menu line, during the storm", stats(menuStorm));
    row("test module key, during the storm", stats(keysStorm));
    std::printf("logons during the storm: %lu in %.1f s (%.1f a second); host CPU %.2f cores\n", logons, wall,
                logons / wall, cpu / wall);
    Stats m = stats(menuStorm), k = stats(keysStorm);
    std::printf("target: p99 < 5000 us during the storm (%s)\n", m.p99 < 5000 && k.p99 < 5000 ? "met" : "NOT MET");

    close(menu.fd);
    close(keys.fd);
    kill(host.pid, SIGTERM);
    waitpid(host.pid, nullptr, 0);
    std::string rm = "rm -rf '" + host.dir + "'";
    if (system(rm.c_str()) != 0) std::fprintf(stderr, "zvloaddrv: could not remove %s\n", host.dir.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    int callers = 250, samples = 4000, idleSeconds = 10, sectors = 1000;
    bool game = false;
    int stormers = 0;
    std::string pwhash = "interactive";
    std::string bin = ZV_HOST_BIN, module = ZV_TESTMOD_SO, builder = ZV_BUILDER_BIN;
    if (argc > 1 && std::string(argv[1]) == "--game") {
        game = true;
        module = ZV_GAME_SO;
        samples = 2000;
        --argc;
        ++argv;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string o = argv[i];
        if (o == "--sectors") sectors = std::atoi(argv[i + 1]);
        else if (o == "--callers") callers = std::atoi(argv[i + 1]);
        else if (o == "--samples") samples = std::atoi(argv[i + 1]);
        else if (o == "--idle-seconds") idleSeconds = std::atoi(argv[i + 1]);
        else if (o == "--host") bin = argv[i + 1];
        else if (o == "--module") module = argv[i + 1];
        else if (o == "--storm") stormers = std::atoi(argv[i + 1]);
        else if (o == "--pwhash") pwhash = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: zvloaddrv [--game] [--callers N] [--samples N] [--idle-seconds S] [--sectors N]"
                                 " [--host PATH] [--module PATH] [--storm K [--pwhash COST]]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    if (game) return runGame(bin, module, builder, callers, samples, idleSeconds, sectors);
    if (stormers > 0) return runStorm(bin, module, stormers, samples / 4, pwhash.c_str());
    Host host = startHost(bin, module, callers + 2);
    const char keys[] = "abcdefghijklmnoprstuvwxyz";

    std::vector<Caller> cs(static_cast<size_t>(callers) + 1);
    if (!intoKeyMode(cs[0], host.port, 0)) {
        std::fprintf(stderr, "zvloaddrv: the first caller did not reach the test module\n");
        return 1;
    }
    std::vector<double> alone;
    for (int i = 0; i < samples / 4; ++i) alone.push_back(roundTrip(cs[0], keys[i % 25]));

    auto t0 = Clock::now();
    for (int n = 1; n <= callers; ++n) {
        if (!intoKeyMode(cs[static_cast<size_t>(n)], host.port, n)) {
            std::fprintf(stderr, "zvloaddrv: caller %d did not reach the test module\n", n);
            return 1;
        }
    }
    double logonSec = us(Clock::now() - t0) / 1e6;

    std::vector<double> one;
    for (int i = 0; i < samples; ++i) {
        Caller &c = cs[1 + static_cast<size_t>(i) % static_cast<size_t>(callers)];
        one.push_back(roundTrip(c, keys[i % 25]));
    }

    // Every caller presses a key at once; each answer's time is taken from the moment of sending.
    std::vector<double> burst;
    for (int round = 0; round < 8; ++round) {
        char key = keys[round % 25];
        std::string answer = std::string("key ") + key + "\r\n";
        auto start = Clock::now();
        for (int n = 1; n <= callers; ++n) say(cs[static_cast<size_t>(n)], std::string(1, key));
        for (int n = 1; n <= callers; ++n) {
            if (waitFor(cs[static_cast<size_t>(n)], answer)) burst.push_back(us(Clock::now() - start));
        }
    }

    usleep(500000);
    auto [cpu, wall] = cpuOver(host.pid, idleSeconds);

    std::printf("zvhost load: %d callers in the test module's key mode (logons took %.1f s)\n", callers, logonSec);
    std::printf("%-44s %8s %9s %9s %9s\n", "key round trip (microseconds)", "samples", "p50", "p99", "max");
    row("one caller, host otherwise idle", stats(alone));
    row("one caller at a time, all others waiting", stats(one));
    row("every caller at once (from the send)", stats(burst));
    std::printf("host CPU with %d idle callers: %.3f s over %.1f s = %.2f%% of a core\n", callers, cpu, wall,
                100.0 * cpu / wall);
    Stats s = stats(one);
    std::printf("targets: p99 < 2000 us (%s), idle CPU < 1%% (%s)\n", s.p99 < 2000 ? "met" : "NOT MET",
                100.0 * cpu / wall < 1.0 ? "met" : "NOT MET");

    for (Caller &c : cs)
        if (c.fd >= 0) close(c.fd);
    kill(host.pid, SIGTERM);
    int st = 0;
    waitpid(host.pid, &st, 0);
    std::string rm = "rm -rf '" + host.dir + "'";
    if (system(rm.c_str()) != 0) std::fprintf(stderr, "zvloaddrv: could not remove %s\n", host.dir.c_str());
    return 0;
}
