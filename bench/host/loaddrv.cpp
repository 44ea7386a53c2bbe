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
//                    [--move-delay NORMAL|DOUBLE|HALF|NONE] [--spread yes|no] [--warp-rounds 8]
//                    [--host-cpus LIST] [--driver-threads 4]
//
// plays the game instead: it makes a world with qrnzvnew (the shipped options but for the move
// delay), starts zvhost with the game module, and each caller signs up, enters with `Z T` and
// makes a trader (so all of them stand in sector 1). It measures the round trip of `D` (the
// sector redrawn, to the prompt) of one caller alone, then of one caller at a time with the
// others at their prompts in the sector, every caller pressing `D` at once, and (without a move
// delay) one trader at a time warping out of the crowded sector and back. With a move delay,
// every trader warps to a neighbour and the host's CPU is taken while they wait. With --spread
// (the default) each trader then goes to a sector of his own, warp by warp over safe sectors
// read from the world's sector file; there it measures `D` one at a time again and every trader
// warping at once to a neighbour and back (less the move delay: whole seconds, read off the
// quickest). CPU per round trip is the host's game thread's, from /proc's schedstat; reads and
// writes per warp from /proc's io. 341 traders in the game is --callers 340 (the host's most).
// --host-cpus pins zvhost (pin the driver with taskset; the host's writer threads want cores of
// their own beside the game thread's). The bursts are sent and read by --driver-threads threads.
// With ZVLOADDRV_PERF_CTL naming a fifo the driver writes "enable" and "disable" there around the
// warps at once (for perf record --control or a script that starts strace or callgrind's
// instrumentation for that stretch only); ZVLOADDRV_SPREAD_OF_ANSWERS prints each burst's first,
// median and last answer.
//
//   zvloaddrv --storm K [--pwhash interactive] [--samples 4000]
//
// runs a logon storm: K callers log on and off in a loop (at the shipped hash cost unless told
// otherwise) while one caller at the host menu and one in the test module's key mode measure
// their round trips, first without the storm, then during it. Target: p99 under 5 ms.
//
//   zvloaddrv --waits [--callers 250] [--sectors 1000]
//
// measures the host's CPU (from the scheduler's run times, in nanoseconds) with nobody on, with
// every trader idle at the game's prompt, and while every trader waits out the move delay of a
// warp (six warps, out and back). Targets: waiting under 0.5% of a core, idle about 0.
//
//   zvloaddrv --world
//
// times the world builder on the largest world it accepts, and the host's start-up on it: to
// the listening line, and the module's own start-up as the audit log tells it. Targets: built in
// under 2 s, the module started in under 100 ms.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/records.h"

namespace {

using Clock = std::chrono::steady_clock;

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Host {
    pid_t pid = -1;
    int port = 0;
    std::string dir;
};

// Pins the calling process to the CPUs of a list such as "13" or "12-13,15" (empty: left alone).
void pinTo(const std::string &list) {
    if (list.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (size_t i = 0; i < list.size();) {
        int a = std::atoi(list.c_str() + i), b = a;
        size_t j = list.find_first_of(",-", i);
        if (j != std::string::npos && list[j] == '-') {
            b = std::atoi(list.c_str() + j + 1);
            j = list.find(',', j);
        }
        for (int c = a; c <= b; ++c) CPU_SET(c, &set);
        i = j == std::string::npos ? list.size() : j + 1;
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("zvloaddrv: sched_setaffinity");
}

std::string HostCpus; // --host-cpus: where zvhost runs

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
        pinTo(HostCpus);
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

// The host's CPU seconds (user and system), and in *system the system part alone; with
// gameThread only its game thread's.
double cpuSeconds(pid_t pid, double *system = nullptr, bool gameThread = false) {
    std::string at = "/proc/" + std::to_string(pid);
    std::ifstream f(gameThread ? at + "/task/" + std::to_string(pid) + "/stat" : at + "/stat");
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
    double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    if (system) *system = std::atof(fields[12].c_str()) / tick;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / tick;
}

// CPU seconds of the host's own thread, the game's (to the nanosecond: /proc's stat counts ticks),
// and in *queued the seconds it was ready to run but waited for a CPU.
double gameThreadSeconds(pid_t pid, double *queued = nullptr) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    double ns = 0, waitNs = 0;
    f >> ns >> waitNs;
    if (queued) *queued = waitNs / 1e9;
    return ns / 1e9;
}

// CPU seconds of the host's other threads (the writer, the password workers), from schedstat.
double otherThreadsSeconds(pid_t pid) {
    double total = 0;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == pid) continue;
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            double ns = 0;
            f >> ns;
            total += ns / 1e9;
        }
        closedir(d);
    }
    return total;
}

// The host's read and write calls so far (/proc's io counters).
std::pair<double, double> hostCalls(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    double v = 0, r = 0, w = 0;
    while (f >> name >> v) {
        if (name == "syscr:") r = v;
        if (name == "syscw:") w = v;
    }
    return {r, w};
}

// With ZVLOADDRV_PERF_CTL naming perf record's control fifo (--control fifo:PATH), the warps at
// once are the only stretch it samples: "enable" before the first burst, "disable" after.
void perfControl(const char *what) {
    const char *path = std::getenv("ZVLOADDRV_PERF_CTL");
    if (!path || !*path) return;
    if (FILE *f = std::fopen(path, "w")) {
        std::fprintf(f, "%s\n", what);
        std::fclose(f);
    }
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

// The texts that end a warp to `dest`: the sector's display on arrival, then the prompt.
std::vector<std::string> arrivalTexts(uint16_t dest) {
    return {"Sector  : " + std::to_string(dest) + " in ", "Warps to Sector(s) : ", GamePrompt};
}

// Threads the driver answers a burst with (--driver-threads): callers on many machines do not
// share one CPU, and one thread's sends and reads would be counted as the host's lag.
int DriverThreads = 4;

// Every caller of `who` sends his text at once; each one's time runs from the send to the last
// of his texts (all callers read as their answers come, none waits on another's read). The
// callers are dealt to the driver's threads, each sending for its own and then reading theirs.
std::vector<double> burst(std::vector<Caller> &cs, const std::vector<size_t> &who, const std::vector<std::string> &sends,
                          const std::vector<std::vector<std::string>> &expects, int *failed) {
    std::vector<size_t> next(who.size(), 0);
    size_t threads = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(DriverThreads), who.size()));
    std::vector<std::vector<double>> tookBy(threads);
    std::vector<int> failedBy(threads, 0);
    auto start = Clock::now() + std::chrono::milliseconds(2); // every thread starts sending then
    auto group = [&](size_t g) {
        std::vector<size_t> mine;
        for (size_t k = g; k < who.size(); k += threads) mine.push_back(k);
        auto done = [&](size_t k) {
            Caller &c = cs[who[k]];
            while (next[k] < expects[k].size()) {
                size_t at = c.seen.find(expects[k][next[k]]);
                if (at == std::string::npos) return false;
                c.seen.erase(0, at + expects[k][next[k]].size());
                ++next[k];
            }
            return true;
        };
        // One epoll set over the callers still waiting: the cost per answer does not grow with
        // how many are left (a poll over all of them would, and its lag would count as the host's).
        int ep = epoll_create1(EPOLL_CLOEXEC);
        for (size_t k : mine) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = k;
            epoll_ctl(ep, EPOLL_CTL_ADD, cs[who[k]].fd, &ev);
        }
        size_t left = mine.size();
        auto finish = [&](size_t k) {
            epoll_ctl(ep, EPOLL_CTL_DEL, cs[who[k]].fd, nullptr);
            --left;
        };
        std::this_thread::sleep_until(start);
        // A thread can wake well after the moment planned; its callers' times run from when it
        // sends, not from a moment at which nothing had been sent yet.
        const auto sent = Clock::now();
        for (size_t k : mine) say(cs[who[k]], sends[k]);
        auto until = Clock::now() + std::chrono::seconds(20);
        epoll_event ready[64];
        while (left > 0 && Clock::now() < until) {
            int n = epoll_wait(ep, ready, 64, 100);
            for (int i = 0; i < n; ++i) {
                size_t k = ready[i].data.u64;
                if (next[k] >= expects[k].size()) continue;
                char buf[16384];
                ssize_t got = read(cs[who[k]].fd, buf, sizeof buf);
                if (got <= 0) {
                    next[k] = expects[k].size();
                    finish(k);
                    ++failedBy[g];
                    continue;
                }
                cs[who[k]].take(buf, static_cast<size_t>(got));
                if (done(k)) {
                    tookBy[g].push_back(us(Clock::now() - sent));
                    finish(k);
                }
            }
        }
        close(ep);
        failedBy[g] += static_cast<int>(left);
    };
    std::vector<std::thread> pool;
    for (size_t g = 1; g < threads; ++g) pool.emplace_back(group, g);
    group(0);
    for (std::thread &t : pool) t.join();
    std::vector<double> took;
    for (size_t g = 0; g < threads; ++g) {
        took.insert(took.end(), tookBy[g].begin(), tookBy[g].end());
        *failed += failedBy[g];
    }
    for (size_t k = 0; k < who.size(); ++k)
        if (next[k] < expects[k].size()) {
            const std::string &seen = cs[who[k]].seen;
            std::fprintf(stderr, "zvloaddrv: caller %zu still waits for \"%s\"; last seen:\n%s\n", who[k],
                         expects[k][next[k]].c_str(), seen.substr(seen.size() > 400 ? seen.size() - 400 : 0).c_str());
            break;
        }
    return took;
}

// Reads and drops what every caller has been sent (notices, redrawn prompts) until the host has
// been quiet for a tenth of a second.
void drainAll(std::vector<Caller> &cs) {
    std::vector<pollfd> fds;
    for (Caller &c : cs) fds.push_back(pollfd{c.fd, POLLIN, 0});
    while (poll(fds.data(), fds.size(), 100) > 0)
        for (pollfd &p : fds)
            if (p.revents & POLLIN) {
                char buf[16384];
                if (read(p.fd, buf, sizeof buf) <= 0) p.fd = -1;
            }
    for (Caller &c : cs) {
        c.seen.clear();
        c.inEscape = false;
    }
}

// The world's sectors as the file holds them: each one's warps, and whether a trader passes it
// without a hazard (asteroids, deployed fighters).
struct SectorMap {
    std::vector<std::vector<uint16_t>> warps; // by sector number
    std::vector<bool> safe;
};

bool readSectors(const std::string &dir, SectorMap *m) {
    std::ifstream f(dir + "/QRNZVSEC.D8A", std::ios::binary);
    SectorRecord rec;
    while (f.read(reinterpret_cast<char *>(&rec), sizeof rec)) {
        if (rec.Number >= m->warps.size()) {
            m->warps.resize(rec.Number + 1u);
            m->safe.resize(rec.Number + 1u, false);
        }
        for (uint16_t w : rec.Warp)
            if (w != 0) m->warps[rec.Number].push_back(w);
        m->safe[rec.Number] = rec.Asteroids == 0 && rec.Fighters == 0;
    }
    return m->warps.size() > 1;
}

// A safe neighbour of s with a warp back to s (some warps go one way only), or 0.
uint16_t twoWayNeighbour(const SectorMap &m, uint16_t s) {
    for (uint16_t w : m.warps[s])
        if (w < m.warps.size() && m.safe[w] && std::count(m.warps[w].begin(), m.warps[w].end(), s)) return w;
    return 0;
}

// Sectors of their own for n traders standing in `from`, taken breadth first over safe sectors,
// each with the warps that lead there from `from`; each has a neighbour to warp to and back.
std::vector<std::vector<uint16_t>> spreadPaths(const SectorMap &m, uint16_t from, size_t n) {
    std::vector<int> parent(m.warps.size(), -1);
    std::vector<uint16_t> order{from};
    parent[from] = from;
    for (size_t i = 0; i < order.size() && order.size() <= 2 * n; ++i)
        for (uint16_t w : m.warps[order[i]])
            if (w < m.warps.size() && parent[w] < 0 && m.safe[w]) {
                parent[w] = order[i];
                order.push_back(w);
            }
    std::vector<std::vector<uint16_t>> paths;
    for (size_t i = 1; i < order.size() && paths.size() < n; ++i) {
        if (!twoWayNeighbour(m, order[i])) continue;
        std::vector<uint16_t> path;
        for (uint16_t s = order[i]; s != from; s = static_cast<uint16_t>(parent[s])) path.insert(path.begin(), s);
        paths.push_back(path);
    }
    return paths;
}

// A world for the driver: the shipped options but for the move delay (option 13).
bool makeWorld(const std::string &builder, const std::string &dir, int callers, int sectors, const std::string &delay) {
    std::string mcv;
    if (delay != "NORMAL") {
        std::ifstream in(ZV_MSG_SOURCE);
        std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string shipped = "option 13 token NORMAL DOUBLE HALF NONE = NORMAL";
        size_t at = src.find(shipped);
        if (at == std::string::npos) {
            std::fprintf(stderr, "zvloaddrv: no move delay option in %s\n", ZV_MSG_SOURCE);
            return false;
        }
        src.replace(at, shipped.size(), shipped.substr(0, shipped.size() - 6) + delay);
        std::ofstream(dir + ".msg") << src;
        mcv = dir + ".mcv";
        std::string compile = std::string("'") + ZV_MCVC_BIN + "' '" + dir + ".msg' '" + mcv + "' > /dev/null";
        if (system(compile.c_str()) != 0) return false;
        mcv = " --mcv '" + mcv + "'";
    }
    std::string make = "'" + builder + "' --dir '" + dir + "' --force --sectors " + std::to_string(sectors) +
                       " --users " + std::to_string(callers + 10) + " --ships " + std::to_string(callers + 10) + mcv +
                       " > /dev/null";
    return system(make.c_str()) == 0;
}

struct GameRun {
    int callers = 250, samples = 2000, idleSeconds = 10, sectors = 1000;
    std::string moveDelay = "NORMAL";
    bool spread = true;
    int warpRounds = 8;
};

// D one caller at a time, callers taken in turn: the round trips and the game thread's CPU per trip.
std::pair<std::vector<double>, double> displaysInTurn(std::vector<Caller> &cs, pid_t host, size_t first, size_t count,
                                                      int samples) {
    std::vector<double> v;
    double cpu0 = gameThreadSeconds(host);
    for (int i = 0; i < samples; ++i) v.push_back(gameRoundTrip(cs[first + static_cast<size_t>(i) % count]));
    return {v, (gameThreadSeconds(host) - cpu0) / std::max(1, samples)};
}

int runGame(const std::string &bin, const std::string &module, const std::string &builder, const GameRun &run) {
    const int callers = run.callers;
    char tmpl[] = "/tmp/zvloaddrv_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    auto cleanUp = [&dir] {
        std::string rm = "rm -rf '" + dir + "' '" + dir + ".msg' '" + dir + ".mcv'";
        if (system(rm.c_str()) != 0) std::fprintf(stderr, "zvloaddrv: could not remove %s\n", dir.c_str());
    };
    if (!makeWorld(builder, dir, callers, run.sectors, run.moveDelay)) {
        std::fprintf(stderr, "zvloaddrv: qrnzvnew failed\n");
        cleanUp();
        return 1;
    }
    SectorMap map;
    if (!readSectors(dir, &map)) {
        std::fprintf(stderr, "zvloaddrv: no sectors in %s\n", dir.c_str());
        cleanUp();
        return 1;
    }
    Host host = startHost(bin, module, std::min(341, callers + 2), dir); // the host takes 341 at most
    std::vector<Caller> cs(static_cast<size_t>(callers) + 1);
    auto fail = [&](const char *what, int n) {
        const std::string &seen = cs[static_cast<size_t>(n)].seen;
        std::fprintf(stderr, "zvloaddrv: %s (caller %d); last seen:\n%s\n", what, n,
                     seen.substr(seen.size() > 600 ? seen.size() - 600 : 0).c_str());
        kill(host.pid, SIGTERM);
        waitpid(host.pid, nullptr, 0);
        cleanUp();
        return 1;
    };
    if (!intoGame(cs[0], host.port, 0)) return fail("the first caller did not reach the game's prompt", 0);
    auto [alone, cpuAlone] = displaysInTurn(cs, host.pid, 0, 1, run.samples);

    auto t0 = Clock::now();
    for (int n = 1; n <= callers; ++n)
        if (!intoGame(cs[static_cast<size_t>(n)], host.port, n)) return fail("a caller did not reach the game's prompt", n);
    double entrySec = us(Clock::now() - t0) / 1e6;

    auto [one, cpuOne] = displaysInTurn(cs, host.pid, 1, static_cast<size_t>(callers), run.samples);
    std::vector<size_t> all;
    for (int n = 1; n <= callers; ++n) all.push_back(static_cast<size_t>(n));
    std::vector<double> crowdBurst;
    int failed = 0;
    for (int round = 0; round < 8; ++round) {
        auto took = burst(cs, all, std::vector<std::string>(all.size(), "D"),
                          std::vector<std::vector<std::string>>(all.size(), {"Warps to Sector(s) : ", GamePrompt}), &failed);
        crowdBurst.insert(crowdBurst.end(), took.begin(), took.end());
    }

    // One trader at a time warps out of the crowded sector and back: every other trader hears of
    // it twice. (With the move delay each warp would take its seconds: only without it.)
    std::vector<double> crowdWarps;
    double crowdWarpCpu = 0, crowdWarpWrites = 0;
    if (run.moveDelay == "NONE") {
        uint16_t nb = twoWayNeighbour(map, 1);
        int warpsEach = std::min(200, std::max(2, run.samples / 10)) & ~1; // out and back: every trader ends in sector 1
        double cpu0 = gameThreadSeconds(host.pid);
        auto calls0 = hostCalls(host.pid);
        for (int i = 0; i < warpsEach && nb; ++i) {
            Caller &c = cs[1 + static_cast<size_t>(i / 2) % static_cast<size_t>(callers)];
            uint16_t to = i % 2 ? 1 : nb;
            auto w0 = Clock::now();
            say(c, std::to_string(to) + "\r");
            bool ok = true;
            for (const std::string &t : arrivalTexts(to)) ok = ok && waitFor(c, t);
            if (!ok) return fail("a trader did not arrive", 1 + (i / 2) % callers);
            crowdWarps.push_back(us(Clock::now() - w0));
        }
        crowdWarpCpu = (gameThreadSeconds(host.pid) - cpu0) / std::max<size_t>(1, crowdWarps.size());
        crowdWarpWrites = (hostCalls(host.pid).second - calls0.second) / std::max<double>(1, crowdWarps.size());
        drainAll(cs);
    }

    std::printf("zvhost game load: %d traders (entries took %.1f s), move delay %s\n", callers, entrySec,
                run.moveDelay.c_str());
    std::printf("%-48s %8s %9s %9s %9s\n", "round trip (microseconds)", "samples", "p50", "p99", "max");
    row("D, one trader, host otherwise idle", stats(alone));
    row("D, one at a time, all in sector 1", stats(one));
    row("D, every trader at once, all in sector 1", stats(crowdBurst));
    if (!crowdWarps.empty()) row("warp out of sector 1 or back in, one at a time", stats(crowdWarps));

    // Every trader warps to the first safe neighbour of sector 1 and waits out the move delay.
    uint16_t here = 1;
    double waitCpu = -1, waitWall = 0;
    if (run.moveDelay != "NONE") {
        for (uint16_t w : map.warps[1])
            if (map.safe[w]) {
                here = w;
                break;
            }
        for (size_t n : all) say(cs[n], std::to_string(here) + "\r");
        usleep(300000);
        // Within the shipped delay (3 s): the arrivals in a crowded sector are no waiting.
        auto [cpu, wall] = cpuOver(host.pid, std::min(run.idleSeconds, 2));
        waitCpu = cpu;
        waitWall = wall;
        for (size_t n : all)
            for (const std::string &t : arrivalTexts(here))
                if (!waitFor(cs[n], t)) return fail("a trader did not arrive after the move delay", static_cast<int>(n));
    }

    std::vector<double> spreadOne, warps;
    double cpuSpread = 0;
    size_t spreadTo = 0;
    struct {
        double cpu, reads, writes;
    } warpCost{};
    double warpSystemShare = 0; // of the game thread's CPU in the warps at once, in 10 ms ticks
    double warpQueued = 0;      // seconds the game thread waited for a CPU in the warps at once
    double warpOthers = 0;      // CPU seconds of the host's other threads in the warps at once
    if (run.spread) {
        // Each trader goes to a sector of his own, all of them a warp at a time together.
        auto paths = spreadPaths(map, here, all.size());
        spreadTo = paths.size();
        if (paths.size() < all.size()) {
            std::fprintf(stderr, "zvloaddrv: only %zu safe sectors for %zu traders\n", paths.size(), all.size());
            return fail("too few sectors", 0);
        }
        size_t steps = 0;
        for (auto &p : paths) steps = std::max(steps, p.size());
        for (size_t k = 0; k < steps; ++k) {
            std::vector<size_t> who;
            std::vector<std::string> sends;
            std::vector<std::vector<std::string>> expects;
            for (size_t i = 0; i < all.size(); ++i)
                if (paths[i].size() > k) {
                    who.push_back(all[i]);
                    sends.push_back(std::to_string(paths[i][k]) + "\r");
                    expects.push_back(arrivalTexts(paths[i][k]));
                }
            int lost = 0;
            burst(cs, who, sends, expects, &lost);
            if (lost) return fail("a trader did not reach his own sector", static_cast<int>(who[0]));
        }
        auto [v, cpu] = displaysInTurn(cs, host.pid, 1, static_cast<size_t>(callers), run.samples);
        spreadOne = v;
        cpuSpread = cpu;
        // Every trader warps at once to his sector's first neighbour, then back.
        std::vector<std::string> out, back;
        std::vector<std::vector<std::string>> outX, backX;
        for (size_t i = 0; i < all.size(); ++i) {
            uint16_t home = paths[i].back(), to = twoWayNeighbour(map, home);
            out.push_back(std::to_string(to) + "\r");
            outX.push_back(arrivalTexts(to));
            back.push_back(std::to_string(home) + "\r");
            backX.push_back(arrivalTexts(home));
        }
        auto calls0 = hostCalls(host.pid);
        double queued0 = 0, warpCpu0 = gameThreadSeconds(host.pid, &queued0), sys0 = 0,
               all0 = cpuSeconds(host.pid, &sys0, true);
        double others0 = otherThreadsSeconds(host.pid);
        perfControl("enable");
        for (int round = 0; round < 2 * ((run.warpRounds + 1) / 2); ++round) {
            auto took = burst(cs, all, round % 2 ? back : out, round % 2 ? backX : outX, &failed);
            if (std::getenv("ZVLOADDRV_SPREAD_OF_ANSWERS") && !took.empty()) {
                std::vector<double> w = took;
                std::sort(w.begin(), w.end());
                std::printf("  round %d: first %.0f, median %.0f, last %.0f us\n", round, w.front(), w[w.size() / 2], w.back());
            }
            warps.insert(warps.end(), took.begin(), took.end());
            if (failed) break; // out of turns, or a hazard: the traders are no longer where they were
        }
        perfControl("disable");
        double sys1 = 0, all1 = cpuSeconds(host.pid, &sys1, true), queued1 = 0;
        gameThreadSeconds(host.pid, &queued1);
        warpQueued = queued1 - queued0;
        warpOthers = otherThreadsSeconds(host.pid) - others0;
        warpSystemShare = all1 > all0 ? (sys1 - sys0) / (all1 - all0) : 0;
        auto calls1 = hostCalls(host.pid);
        double n = std::max<double>(1, static_cast<double>(warps.size()));
        warpCost = {(gameThreadSeconds(host.pid) - warpCpu0) / n, (calls1.first - calls0.first) / n,
                    (calls1.second - calls0.second) / n};
        row("D, one at a time, each in his own sector", stats(spreadOne));
        if (run.moveDelay == "NONE") {
            row("warp, every trader at once (no move delay)", stats(warps));
            if (std::getenv("ZVLOADDRV_SPREAD_OF_ANSWERS")) {
                std::vector<double> w = warps;
                std::sort(w.begin(), w.end());
                for (double q : {0.0, 0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99})
                    std::printf("  %3.0f%% of the answers within %8.0f us\n", q * 100, w[static_cast<size_t>(q * (w.size() - 1))]);
            }
        } else if (!warps.empty()) {
            // The delay is whole seconds (turns per warp, or twice or half that): the quickest
            // trader's round trip shows how many.
            double delay = std::floor(*std::min_element(warps.begin(), warps.end()) / 1e6) * 1e6;
            for (double &w : warps) w -= delay;
            char what[64];
            std::snprintf(what, sizeof what, "warp, every trader at once, less the %.0f s delay", delay / 1e6);
            row(what, stats(warps));
        }
    }
    if (failed) std::printf("(%d answers did not come within 20 s)\n", failed);
    std::printf("game thread CPU per D round trip: %.1f us alone; with %d in the game %.1f us all in sector 1 (%.2fx)",
                cpuAlone * 1e6, callers, cpuOne * 1e6, cpuAlone > 0 ? cpuOne / cpuAlone : 0.0);
    if (run.spread)
        std::printf(", %.1f us in %zu sectors of their own (%.2fx)", cpuSpread * 1e6, spreadTo,
                    cpuAlone > 0 ? cpuSpread / cpuAlone : 0.0);
    std::printf("\n");
    if (!crowdWarps.empty())
        std::printf("game thread CPU per warp out of or into sector 1: %.1f us, %.1f writes by the host\n",
                    crowdWarpCpu * 1e6, crowdWarpWrites);
    if (run.spread)
        std::printf("per warp at once: %.1f us of the game thread's CPU (%.0f%% in the kernel), %.1f reads and %.1f "
                    "writes by the host\n",
                    warpCost.cpu * 1e6, warpSystemShare * 100, warpCost.reads, warpCost.writes);
    if (run.spread)
        std::printf("per warp at once: the game thread waited %.1f us for a CPU; the host's other threads used %.1f us\n",
                    warpQueued * 1e6 / std::max<double>(1, static_cast<double>(warps.size())),
                    warpOthers * 1e6 / std::max<double>(1, static_cast<double>(warps.size())));
    if (waitCpu >= 0)
        std::printf("host CPU while %d traders warp and wait: %.3f s over %.1f s = %.2f%% of a core\n", callers, waitCpu,
                    waitWall, 100.0 * waitCpu / waitWall);

    for (Caller &c : cs)
        if (c.fd >= 0) close(c.fd);
    kill(host.pid, SIGTERM);
    int st = 0;
    waitpid(host.pid, &st, 0);
    cleanUp();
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


// ---- Waits: the host's CPU while idle, and while every trader waits out the move delay ----

// Nanoseconds the host's threads have run, from the scheduler (finer than utime's ticks).
double cpuNs(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            double run = 0;
            if (f >> run) ns += run;
        }
        closedir(d);
    }
    return ns;
}

// The host's share of a core over `seconds` of wall time, in percent.
double cpuPercentOver(pid_t pid, double seconds) {
    double ns0 = cpuNs(pid);
    auto w0 = Clock::now();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    double wall = us(Clock::now() - w0) * 1e3;
    return 100.0 * (cpuNs(pid) - ns0) / wall;
}

// The sector numbers the display lists as warps out of where the caller stands.
std::vector<int> warpsShown(Caller &c) {
    std::string shown;
    say(c, "D");
    for (int k = 0; k < 1000 && shown.find("Warps to Sector(s) : ") == std::string::npos; ++k)
        if (!waitFor(c, GamePrompt, &shown)) break;
    std::vector<int> out;
    size_t w = shown.find("Warps to Sector(s) : ");
    if (w == std::string::npos) return out;
    for (const char *p = shown.c_str() + w + 21; *p && *p != '\r' && *p != '\n'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            out.push_back(std::atoi(p));
            while (std::isdigit(static_cast<unsigned char>(p[1]))) ++p;
        }
    return out;
}

int runWaits(const std::string &bin, const std::string &module, const std::string &builder, int callers, int sectors,
             int rounds) {
    char tmpl[] = "/tmp/zvloaddrv_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    if (!makeWorld(builder, dir, callers, sectors, "NORMAL")) {
        std::fprintf(stderr, "zvloaddrv: qrnzvnew failed\n");
        return 1;
    }
    Host host = startHost(bin, module, callers + 2, dir);
    usleep(1500000); // the module's first second and the start-up's own work
    double idleEmpty = cpuPercentOver(host.pid, 10);
    std::vector<Caller> cs(static_cast<size_t>(callers));
    int failed = -1;
    for (int n = 0; n < callers && failed < 0; ++n)
        if (!intoGame(cs[static_cast<size_t>(n)], host.port, n)) failed = n;
    std::vector<int> out = failed < 0 ? warpsShown(cs[0]) : std::vector<int>{};
    if (failed >= 0 || out.empty()) {
        std::fprintf(stderr, "zvloaddrv: %s\n", failed >= 0 ? "a trader did not reach the game" : "no warp shown");
        kill(host.pid, SIGTERM);
        waitpid(host.pid, nullptr, 0);
        return 1;
    }
    usleep(500000);
    double idleTraders = cpuPercentOver(host.pid, 10);

    // Every trader warps at once, out and back; the host's CPU is taken from half a second after
    // the warp (the arrivals' notices done) to half a second before the delay's end.
    double busyNs = 0, wallNs = 0, moveSec = 0;
    for (int r = 0; r < rounds; ++r) {
        int to = r % 2 == 0 ? out[0] : 1;
        auto sent = Clock::now();
        for (Caller &c : cs) say(c, std::to_string(to) + "\r");
        usleep(500000);
        double ns0 = cpuNs(host.pid);
        auto w0 = Clock::now();
        usleep(1500000);
        busyNs += cpuNs(host.pid) - ns0;
        wallNs += us(Clock::now() - w0) * 1e3;
        // All of them there: each sees his arrival's display.
        for (Caller &c : cs) waitFor(c, "Sector  : " + std::to_string(to));
        moveSec = std::max(moveSec, us(Clock::now() - sent) / 1e6);
        for (Caller &c : cs) waitFor(c, GamePrompt);
        usleep(300000);
        for (Caller &c : cs) c.seen.clear();
    }
    std::printf("zvhost waits: %d traders, a %d-sector world\n", callers, sectors);
    std::printf("host CPU, no callers:                         %6.3f%% of a core\n", idleEmpty);
    std::printf("host CPU, %4d traders idle at the prompt:     %6.3f%% of a core\n", callers, idleTraders);
    std::printf("host CPU, %4d traders waiting the move delay: %6.3f%% of a core (%d warps of %.1f s)\n", callers,
                100.0 * busyNs / wallNs, rounds, moveSec);
    std::printf("targets: waiting < 0.5%% (%s), idle ~0\n", 100.0 * busyNs / wallNs < 0.5 ? "met" : "NOT MET");
    for (Caller &c : cs) close(c.fd);
    kill(host.pid, SIGTERM);
    waitpid(host.pid, nullptr, 0);
    std::string rm = "rm -rf '" + dir + "'";
    if (system(rm.c_str()) != 0) std::fprintf(stderr, "zvloaddrv: could not remove %s\n", dir.c_str());
    return 0;
}


// ---- The largest world: the builder's time, and the host's start-up on it ----

// Runs a command line through the shell: its wall seconds, and its CPU seconds in *cpu.
double timed(const std::string &cmd, double *cpu) {
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    double wall = us(Clock::now() - t0) / 1e6;
    *cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? wall : -1;
}

// The module's own start-up in milliseconds, as the host's audit log tells it last.
double moduleStartMs(const std::string &dir) {
    std::ifstream f(dir + "/zvhost.log");
    std::string line;
    double ms = -1;
    while (std::getline(f, line)) {
        size_t at = line.find(" started in ");
        if (at != std::string::npos && line.find("module \"") != std::string::npos) ms = std::atof(line.c_str() + at + 12);
    }
    return ms;
}

int runWorld(const std::string &bin, const std::string &module, const std::string &builder, int repeats) {
    char tmpl[] = "/tmp/zvloaddrv_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    const std::string largest = "--sectors 5000 --users 10921 --ships 10921 --ports 32767 --planets 32766";
    std::string make = "'" + builder + "' --dir '" + dir + "' --force --seed 5 " + largest + " > /dev/null";
    std::vector<double> build, buildCpu, start, moduleMs;
    for (int i = 0; i < repeats; ++i) {
        double cpu = 0, wall = timed(make, &cpu);
        if (wall < 0) {
            std::fprintf(stderr, "zvloaddrv: qrnzvnew failed: %s\n", make.c_str());
            return 1;
        }
        build.push_back(wall * 1e3);
        buildCpu.push_back(cpu * 1e3);
    }
    for (int i = 0; i < repeats; ++i) {
        auto t0 = Clock::now();
        Host host = startHost(bin, module, 32, dir);
        start.push_back(us(Clock::now() - t0) / 1e3);
        kill(host.pid, SIGTERM);
        waitpid(host.pid, nullptr, 0);
        moduleMs.push_back(moduleStartMs(dir));
    }
    std::printf("the largest world (qrnzvnew %s), %d times each (milliseconds)\n", largest.c_str(), repeats);
    std::printf("%-44s %8s %9s %9s\n", "", "best", "median", "worst");
    auto line = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-44s %8.0f %9.0f %9.0f\n", what, v.front(), v[v.size() / 2], v.back());
    };
    line("world built (wall)", build);
    line("world built (CPU)", buildCpu);
    line("host started, to listening (wall)", start);
    line("the module's start-up (wall)", moduleMs);
    std::sort(build.begin(), build.end());
    std::sort(moduleMs.begin(), moduleMs.end());
    std::printf("targets: built < 2000 ms (%s), the module's start-up < 100 ms (%s)\n",
                build[build.size() / 2] < 2000 ? "met" : "NOT MET", moduleMs[moduleMs.size() / 2] < 100 ? "met" : "NOT MET");
    std::string rm = "rm -rf '" + dir + "'";
    if (system(rm.c_str()) != 0) std::fprintf(stderr, "zvloaddrv: could not remove %s\n", dir.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    int callers = 250, samples = 4000, idleSeconds = 10, sectors = 1000;
    bool game = false;
    int stormers = 0;
    std::string pwhash = "interactive";
    GameRun run;
    std::string bin = ZV_HOST_BIN, module = ZV_TESTMOD_SO, builder = ZV_BUILDER_BIN;
    bool waits = false, world = false;
    if (argc > 1 && std::string(argv[1]) == "--world") {
        world = true;
        argv[1] = const_cast<char *>("--game");
    }
    if (argc > 1 && std::string(argv[1]) == "--waits") {
        waits = true;
        argv[1] = const_cast<char *>("--game");
    }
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
        else if (o == "--host-cpus") HostCpus = argv[i + 1];
        else if (o == "--driver-threads") DriverThreads = std::max(1, std::atoi(argv[i + 1]));
        else if (o == "--move-delay") run.moveDelay = argv[i + 1];
        else if (o == "--spread") run.spread = std::string(argv[i + 1]) != "no";
        else if (o == "--warp-rounds") run.warpRounds = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: zvloaddrv [--game|--waits|--world] [--callers N] [--samples N] [--idle-seconds S] [--sectors N]"
                                 " [--host PATH] [--module PATH] [--storm K [--pwhash COST]] [--host-cpus LIST]"
                                 " [--move-delay NORMAL|DOUBLE|HALF|NONE] [--spread yes|no] [--warp-rounds N] [--driver-threads N]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    if (world) return runWorld(bin, module, builder, 5);
    if (waits) return runWaits(bin, module, builder, callers, sectors, 6);
    if (game) {
        run.callers = callers;
        run.samples = samples;
        run.idleSeconds = idleSeconds;
        run.sectors = sectors;
        return runGame(bin, module, builder, run);
    }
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
