// main.cpp - zvhost: the stand-in BBS host server, and the sysop's account sub-commands.
//
//   zvhost --dir DIR [--listen ADDR:PORT] [--channels N] [--module PATH] [options]
//   zvhost adduser --dir DIR USERID [--key KEY]...     (password from standard input)
//   zvhost passwd  --dir DIR USERID                     (password from standard input)
//   zvhost keys    --dir DIR USERID [KEY | -KEY]...     (add or take keys; none: list them)
//   zvhost deluser --dir DIR USERID
//   zvhost kick    --dir DIR USERID                     (disconnect a caller who is on line)
//
// With ZVHOST_CHECK_LOOP=1 in its environment the event loop checks its own bookkeeping at every
// hand-over to the socket writers and stops at the first fault (the tests' hosts run so).
//
// The server starts itself once more, at once, with glibc's malloc told to back the heap with
// transparent huge pages (GLIBC_TUNABLES glibc.malloc.hugetlb=1), unless the environment names
// that tunable already: a sysop's own choice stands.
#include "host/server/core.h"
#include "host/server/net.h"
#include "host/server/store.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

using namespace zvhost;

namespace {

const char *kUsage =
    "usage: zvhost --dir DIR [--listen ADDR:PORT] [--channels N] [--module PATH]\n"
    "              [--idle-timeout SECONDS] [--allowance CREDITS] [--title TEXT]\n"
    "              [--default-keys KEY,KEY...] [--pwhash interactive|moderate|min]\n"
    "              [--logon-deadline SECONDS] [--per-address N] [--signups-per-hour N]\n"
    "       zvhost adduser --dir DIR USERID [--key KEY]... [--default-keys KEY,KEY...]\n"
    "       zvhost passwd --dir DIR USERID\n"
    "       zvhost keys --dir DIR USERID [KEY | -KEY]...\n"
    "       zvhost deluser --dir DIR USERID\n"
    "       zvhost kick --dir DIR USERID\n";

struct Args {
    std::string dir, listen = "127.0.0.1:2323", module, pwhash = "interactive";
    int channels = 32;
    Settings settings;
    std::vector<std::string> keys, words;
};

[[noreturn]] void usage(const std::string &why) {
    if (!why.empty()) std::fprintf(stderr, "zvhost: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    std::exit(2);
}

int toInt(const std::string &s, const char *what, int lo, int hi) {
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < lo || v > hi) usage(std::string("bad ") + what + ": " + s);
    return static_cast<int>(v);
}

int hashCost(const std::string &s) {
    if (s == "interactive") return 0;
    if (s == "moderate") return 1;
    if (s == "min") return 2;
    usage("--pwhash takes interactive, moderate or min");
}

// Options and plain words (sub-command arguments) in any order.
Args parse(int argc, char **argv, int from) {
    Args a;
    for (int i = from; i < argc; ++i) {
        std::string o = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(o + " needs a value");
            return argv[++i];
        };
        if (o == "--dir") a.dir = value();
        else if (o == "--listen") a.listen = value();
        else if (o == "--channels") a.channels = toInt(value(), "channel count", 1, kMaxChannels);
        else if (o == "--module") a.module = value();
        else if (o == "--idle-timeout") a.settings.idleTimeoutSec = toInt(value(), "idle timeout", 0, 86400);
        else if (o == "--allowance") a.settings.allowance = toInt(value(), "allowance", 0, 100000000);
        else if (o == "--title") a.settings.title = value();
        else if (o == "--default-keys") a.settings.defaultKeys = splitKeys(value());
        else if (o == "--pwhash") a.pwhash = value();
        else if (o == "--logon-deadline") a.settings.logonDeadlineSec = toInt(value(), "logon deadline", 0, 86400);
        else if (o == "--per-address") a.settings.maxPerAddress = toInt(value(), "connections per address", 0, kMaxChannels);
        else if (o == "--signups-per-hour") a.settings.signupsPerHour = toInt(value(), "sign-ups per hour", 0, 1000000);
        else if (o == "--key") a.keys.push_back(value());
        else if (o == "-h" || o == "--help") usage("");
        else if (o.size() > 1 && o[0] == '-' && o[1] == '-') usage("unknown option " + o);
        else a.words.push_back(o);
    }
    a.settings.pwhashCost = hashCost(a.pwhash);
    if (a.dir.empty()) usage("--dir DIR is required");
    return a;
}

std::string selfDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string p = buf;
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

std::string absolute(const std::string &path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

// A password from standard input, one line; not echoed when it is a terminal.
std::string readPassword(const char *prompt) {
    bool tty = isatty(0);
    termios old{};
    if (tty) {
        std::fprintf(stderr, "%s", prompt);
        tcgetattr(0, &old);
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(0, TCSANOW, &quiet);
    }
    std::string pw;
    std::getline(std::cin, pw);
    if (tty) {
        tcsetattr(0, TCSANOW, &old);
        std::fprintf(stderr, "\n");
    }
    while (!pw.empty() && (pw.back() == '\r' || pw.back() == '\n')) pw.pop_back();
    return pw;
}

bool openStore(const Args &a, Store &st) {
    std::string err;
    if (!st.open(a.dir + "/zvhost.db", &err)) {
        std::fprintf(stderr, "zvhost: cannot open %s/zvhost.db: %s\n", a.dir.c_str(), err.c_str());
        return false;
    }
    return true;
}

// Tell a running host (its pid file in DIR) to look at the database again.
void nudgeHost(const std::string &dir) {
    FILE *f = std::fopen((dir + "/zvhost.pid").c_str(), "r");
    if (!f) return;
    long pid = 0;
    if (std::fscanf(f, "%ld", &pid) == 1 && pid > 0) kill(static_cast<pid_t>(pid), SIGUSR1);
    std::fclose(f);
}

// The store and the account named by the sub-command's one word.
bool openAccount(const Args &a, Store &st, Account *acc) {
    if (!openStore(a, st)) return false;
    if (!st.find(a.words[0], acc)) {
        std::fprintf(stderr, "zvhost: no account %s\n", a.words[0].c_str());
        return false;
    }
    return true;
}

std::string onePassword() {
    std::string pw = readPassword("Password: ");
    if (pw.size() < static_cast<size_t>(kMinPasswordLen) || pw.size() > static_cast<size_t>(kMaxPasswordLen)) {
        std::fprintf(stderr, "zvhost: a password has %d to %d characters\n", kMinPasswordLen, kMaxPasswordLen);
        std::exit(1);
    }
    if (const char *problem = passwordProblem(pw)) {
        wipe(pw);
        std::fprintf(stderr, "zvhost: %s\n", problem);
        std::exit(1);
    }
    return pw;
}

int cmdAddUser(const Args &a) {
    if (a.words.size() != 1) usage("adduser takes one USERID");
    const std::string &id = a.words[0];
    if (id.size() > static_cast<size_t>(kMaxUserIdLen) || id.empty()) usage("a User-ID has 1 to 29 characters");
    Store st;
    if (!openStore(a, st)) return 1;
    if (st.find(id, nullptr)) {
        std::fprintf(stderr, "zvhost: %s exists already\n", id.c_str());
        return 1;
    }
    passwordInit();
    std::string pw = onePassword();
    Account acc;
    acc.userid = id;
    acc.pwhash = hashPassword(pw, a.settings.pwhashCost);
    wipe(pw);
    acc.credits = a.settings.allowance;
    acc.keys = a.settings.defaultKeys;
    for (const std::string &k : a.keys) acc.keys.push_back(k);
    acc.keys = splitKeys(joinKeys(acc.keys));
    acc.created = today();
    if (acc.pwhash.empty() || !st.create(acc)) {
        std::fprintf(stderr, "zvhost: could not add %s\n", id.c_str());
        return 1;
    }
    std::printf("added %s with keys %s\n", id.c_str(), joinKeys(acc.keys).c_str());
    return 0;
}

int cmdPasswd(const Args &a) {
    if (a.words.size() != 1) usage("passwd takes one USERID");
    Store st;
    Account acc;
    if (!openAccount(a, st, &acc)) return 1;
    passwordInit();
    std::string pw = onePassword();
    std::string hash = hashPassword(pw, a.settings.pwhashCost);
    wipe(pw);
    if (hash.empty() || !st.setPassword(acc.userid, hash)) return 1;
    std::printf("password of %s changed\n", acc.userid.c_str());
    return 0;
}

int cmdKeys(const Args &a) {
    if (a.words.empty()) usage("keys takes a USERID");
    Store st;
    Account acc;
    if (!openAccount(a, st, &acc)) return 1;
    std::vector<std::string> keys = acc.keys;
    for (size_t i = 1; i < a.words.size(); ++i) {
        const std::string &w = a.words[i];
        if (w.size() > 1 && w[0] == '-') {
            std::vector<std::string> gone = splitKeys(w.substr(1)), kept;
            for (const std::string &k : keys) {
                bool drop = false;
                for (const std::string &g : gone) drop = drop || k == g;
                if (!drop) kept.push_back(k);
            }
            keys = kept;
        } else {
            keys.push_back(w);
        }
    }
    keys = splitKeys(joinKeys(keys));
    if (a.words.size() > 1) {
        if (!st.setKeys(acc.userid, keys)) return 1;
        nudgeHost(a.dir);
    }
    std::printf("%s holds: %s\n", acc.userid.c_str(), joinKeys(keys).c_str());
    return 0;
}

int cmdDelUser(const Args &a) {
    if (a.words.size() != 1) usage("deluser takes one USERID");
    Store st;
    Account acc;
    if (!openAccount(a, st, &acc)) return 1;
    st.remove(acc.userid);
    st.addPendingDeletion(acc.userid); // the game hears of it at once, or when the host next runs
    nudgeHost(a.dir);
    std::printf("deleted %s\n", acc.userid.c_str());
    return 0;
}

int cmdKick(const Args &a) {
    if (a.words.size() != 1) usage("kick takes one USERID");
    Store st;
    Account acc;
    if (!openAccount(a, st, &acc)) return 1;
    st.addPendingKick(acc.userid);
    nudgeHost(a.dir);
    std::printf("asked the host to disconnect %s\n", acc.userid.c_str());
    return 0;
}

int serve(Args a) {
    std::string mod = a.module.empty() ? selfDir() + "/../lib/QRNZV.so" : a.module;
    mod = absolute(mod);
    size_t colon = a.listen.rfind(':');
    if (colon == std::string::npos) usage("--listen takes ADDR:PORT");
    std::string addr = a.listen.substr(0, colon);
    int port = toInt(a.listen.substr(colon + 1), "port", 0, 65535);
    struct stat sb;
    if (stat(a.dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) {
        std::fprintf(stderr, "zvhost: %s is not a directory\n", a.dir.c_str());
        return 1;
    }
    if (access(mod.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "zvhost: no game module at %s (build it, or name one with --module)\n", mod.c_str());
        return 1;
    }
    if (chdir(a.dir.c_str()) != 0) {
        std::fprintf(stderr, "zvhost: cannot change into %s\n", a.dir.c_str());
        return 1;
    }
    if (access(".", W_OK) != 0) {
        std::fprintf(stderr, "zvhost: the world directory %s is read-only (%s)\n", a.dir.c_str(), std::strerror(errno));
        return 1;
    }
    int pidfd = open("zvhost.pid", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (pidfd < 0) {
        std::fprintf(stderr, "zvhost: cannot create %s/zvhost.pid: %s\n", a.dir.c_str(), std::strerror(errno));
        return 1;
    }
    if (flock(pidfd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) std::fprintf(stderr, "zvhost: another zvhost runs in %s\n", a.dir.c_str());
        else std::fprintf(stderr, "zvhost: cannot lock %s/zvhost.pid: %s\n", a.dir.c_str(), std::strerror(errno));
        return 1;
    }
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(pidfd, 0) != 0 || write(pidfd, pid.data(), pid.size()) < 0) {
        std::fprintf(stderr, "zvhost: cannot write zvhost.pid\n");
        return 1;
    }
    std::string err;
    int bound = 0;
    int lfd = netListen(addr, port, &bound, &err);
    if (lfd < 0) {
        std::fprintf(stderr, "zvhost: cannot listen on %s: %s\n", a.listen.c_str(), err.c_str());
        return 1;
    }
    a.settings.dir.assign(1, '.');
    openAudit("zvhost.log");
    hostInit(a.settings, a.channels, false, "zvhost.db");
    if (!loadModule(mod, &err)) {
        std::fprintf(stderr, "zvhost: cannot load the game module %s: %s\n", mod.c_str(), err.c_str());
        return 1;
    }
    // Told once SIGTERM is the loop's to take: a sysop's (or a test's) stop right after it is
    // a clean shutdown, not the signal's default end.
    int rc = netServe(lfd, [&] {
        std::printf("zvhost: listening on %s:%d with %d channels\n", addr.c_str(), bound, H.nch);
        std::fflush(stdout);
    });
    hostFinish();
    unlink("zvhost.pid");
    close(pidfd);
    std::printf("zvhost: stopped\n");
    return rc;
}

// Every caller's state is touched once per key when they all play at once, far more pages than
// the processor keeps translations for; on huge pages the heap needs few. glibc reads its
// tunables only at start, so the server starts itself again with the one that asks for them.
// When that fails it goes on as it is: small pages are only slower.
void startAgainOnHugePages(char **argv) {
    const char *had = std::getenv("GLIBC_TUNABLES");
    const std::string before = had ? had : "";
    const bool hadAny = had != nullptr;
    if (before.find("glibc.malloc.hugetlb=") != std::string::npos) return;
    // By its own path, not /proc/self/exe: the process keeps its name.
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = '\0';
    std::string tunables = before;
    if (!tunables.empty()) tunables += ':';
    tunables += "glibc.malloc.hugetlb=1";
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
    execv(self, argv);
    if (hadAny) setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else unsetenv("GLIBC_TUNABLES");
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) usage("");
    std::string cmd = argv[1];
    if (cmd == "adduser") return cmdAddUser(parse(argc, argv, 2));
    if (cmd == "passwd") return cmdPasswd(parse(argc, argv, 2));
    if (cmd == "keys") return cmdKeys(parse(argc, argv, 2));
    if (cmd == "deluser") return cmdDelUser(parse(argc, argv, 2));
    if (cmd == "kick") return cmdKick(parse(argc, argv, 2));
    startAgainOnHugePages(argv);
    Args a = parse(argc, argv, 1);
    if (!a.words.empty()) usage("unknown argument " + a.words[0]);
    return serve(a);
}
