// clock.cpp - the host's clock (real, or virtual for tests): dates, times and tick counters.
#include "host/server/core.h"

#include <ctime>

namespace zvhost {

int64_t monoUs() {
    if (H.virtualClock) return H.virtMonoUs;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000 - H.realMonoBaseUs;
}

// The zone's offset is looked up again only when the second changes: the lookup costs many times
// what the clock does, and a zone changes its offset only on a whole second.
int64_t localUs() {
    if (H.virtualClock) return H.virtLocalBaseUs + H.virtMonoUs;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    thread_local time_t offsetAt = -1;
    thread_local long offset = 0;
    if (ts.tv_sec != offsetAt) {
        struct tm tm;
        time_t t = ts.tv_sec;
        localtime_r(&t, &tm);
        offset = tm.tm_gmtoff;
        offsetAt = t;
    }
    return (static_cast<int64_t>(ts.tv_sec) + offset) * 1000000 + ts.tv_nsec / 1000;
}

void setVirtualLocal(int year, int month, int day, int hour, int minute, int second) {
    int64_t secs = zv_days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    H.virtLocalBaseUs = secs * 1000000 - H.virtMonoUs;
    H.lastLocalDay = localUs() / 86400000000LL;
}

} // namespace zvhost

using namespace zvhost;

namespace {

void localFields(int *y, int *mo, int *d, int *h, int *mi, int *s) {
    int64_t secs = localUs() / 1000000;
    int64_t days = secs / 86400;
    int64_t rest = secs % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    zv_civil_from_days(days, y, mo, d);
    *h = static_cast<int>(rest / 3600);
    *mi = static_cast<int>(rest / 60 % 60);
    *s = static_cast<int>(rest % 60);
}

} // namespace

extern "C" uint16_t today(void) {
    int y, mo, d, h, mi, s;
    localFields(&y, &mo, &d, &h, &mi, &s);
    return dos_pack_date(y, mo, d);
}

extern "C" uint16_t now(void) {
    int y, mo, d, h, mi, s;
    localFields(&y, &mo, &d, &h, &mi, &s);
    return dos_pack_time(h, mi, s);
}

// 65536 ticks a second; wraps.
extern "C" uint32_t hrtval(void) {
    int64_t us = monoUs();
    uint64_t ticks = static_cast<uint64_t>(us / 1000000) * 65536 + static_cast<uint64_t>(us % 1000000) * 65536 / 1000000;
    return static_cast<uint32_t>(ticks);
}

// One tick a second.
extern "C" uint32_t btuTicker(void) {
    return static_cast<uint32_t>(monoUs() / 1000000);
}
