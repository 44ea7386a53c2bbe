// guard.cpp - closed doors: growing delays after failed logons, per address and per account, and
// the caps on connections and sign-ups from one address.
//
// A guesser pays in his own time: after a failure his channel is held (its typed lines wait) for
// a delay that doubles with every failure from his address or on the account he tried, whichever
// has more, up to a minute. Failures are forgotten a quarter of an hour after the last one; a
// good logon clears the account's. Nothing here blocks the host's thread.
#include "host/server/core.h"

#include <cctype>
#include <map>

namespace zvhost {

namespace {

constexpr int64_t kForgetUs = 15LL * 60 * 1000000;
constexpr int64_t kMaxDelayUs = 60LL * 1000000;
constexpr int64_t kSignupWindowUs = 60LL * 60 * 1000000;
constexpr size_t kPruneAbove = 4096;

struct Failures {
    int count = 0;
    int64_t lastUs = 0;
};

std::map<std::string, Failures> byAddress, byAccount;
std::map<std::string, std::vector<int64_t>> signups; // per address, the times of its sign-ups

std::string folded(const std::string &s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int current(std::map<std::string, Failures> &m, const std::string &key, int64_t t) {
    auto it = m.find(key);
    if (it == m.end()) return 0;
    if (t - it->second.lastUs >= kForgetUs) {
        m.erase(it);
        return 0;
    }
    return it->second.count;
}

void prune(std::map<std::string, Failures> &m, int64_t t) {
    if (m.size() < kPruneAbove) return;
    for (auto it = m.begin(); it != m.end();) it = t - it->second.lastUs >= kForgetUs ? m.erase(it) : std::next(it);
}

int bump(std::map<std::string, Failures> &m, const std::string &key, int64_t t) {
    prune(m, t);
    int n = current(m, key, t) + 1;
    m[key] = Failures{n, t};
    return n;
}

} // namespace

int64_t logonFailed(const std::string &peer, const std::string &userid) {
    int64_t t = monoUs();
    int a = bump(byAddress, peer, t);
    int u = bump(byAccount, folded(userid.substr(0, 64)), t);
    int n = a > u ? a : u;
    int64_t d = 1000000;
    for (int i = 1; i < n && d < kMaxDelayUs; ++i) d *= 2;
    return d < kMaxDelayUs ? d : kMaxDelayUs;
}

void logonSucceeded(const std::string &userid) { byAccount.erase(folded(userid)); }

bool connectionAllowed(const std::string &peer) {
    int cap = H.settings.maxPerAddress;
    if (cap <= 0 || peer.empty()) return true;
    int n = 0;
    for (const Channel &c : H.ch)
        if (c.connected && c.peer == peer) ++n;
    return n < cap;
}

bool signupAllowed(const std::string &peer) {
    int cap = H.settings.signupsPerHour;
    if (cap <= 0) return true;
    int64_t t = monoUs();
    std::vector<int64_t> &v = signups[peer];
    std::erase_if(v, [t](int64_t at) { return t - at >= kSignupWindowUs; });
    return static_cast<int>(v.size()) < cap;
}

void signupMade(const std::string &peer) {
    if (H.settings.signupsPerHour > 0) signups[peer].push_back(monoUs());
}

void guardReset() {
    byAddress.clear();
    byAccount.clear();
    signups.clear();
}

} // namespace zvhost
