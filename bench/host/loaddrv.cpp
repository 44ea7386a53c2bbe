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
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

Host startHost(const std::string &bin, const std::string &module, int channels) {
    Host h;
    char tmpl[] = "/tmp/zvloaddrv_XXXXXX";
    h.dir = mkdtemp(tmpl);
    int p[2];
    if (pipe(p) != 0) std::exit(1);
    h.pid = fork();
    if (h.pid == 0) {
        dup2(p[1], 1);
        close(p[0]);
        std::string ch = std::to_string(channels);
        execl(bin.c_str(), bin.c_str(), "--dir", h.dir.c_str(), "--listen", "127.0.0.1:0", "--module", module.c_str(),
              "--channels", ch.c_str(), "--pwhash", "min", "--idle-timeout", "0", "--per-address", "0",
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

struct Caller {
    int fd = -1;
    std::string seen;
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

// Read until text arrives; false after 10 s.
bool waitFor(Caller &c, const std::string &text) {
    auto until = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        size_t at = c.seen.find(text);
        if (at != std::string::npos) {
            c.seen.erase(0, at + text.size());
            return true;
        }
        if (Clock::now() > until) return false;
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[8192];
        ssize_t n = read(c.fd, buf, sizeof buf);
        if (n <= 0) return false;
        c.seen.append(buf, static_cast<size_t>(n));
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

} // namespace

int main(int argc, char **argv) {
    int callers = 250, samples = 4000, idleSeconds = 10;
    std::string bin = ZV_HOST_BIN, module = ZV_TESTMOD_SO;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string o = argv[i];
        if (o == "--callers") callers = std::atoi(argv[i + 1]);
        else if (o == "--samples") samples = std::atoi(argv[i + 1]);
        else if (o == "--idle-seconds") idleSeconds = std::atoi(argv[i + 1]);
        else if (o == "--host") bin = argv[i + 1];
        else if (o == "--module") module = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: zvloaddrv [--callers N] [--samples N] [--idle-seconds S] [--host PATH] [--module PATH]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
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
    double cpu0 = cpuSeconds(host.pid);
    auto w0 = Clock::now();
    sleep(static_cast<unsigned>(idleSeconds));
    double cpu = cpuSeconds(host.pid) - cpu0;
    double wall = us(Clock::now() - w0) / 1e6;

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
