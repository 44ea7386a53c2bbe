// clock.cpp - the offline library's dates, times and tick counters from the real clock.
#include "host/htime.h"

#include <ctime>

namespace {

struct tm Local() {
    time_t t = time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    return tm;
}

// CLOCK_MONOTONIC does not move when the wall clock is set, so differences between two readings
// hold; a single value has no calendar meaning.
uint64_t MonotonicNs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

extern "C" {

uint16_t today(void) {
    struct tm tm = Local();
    // struct tm counts years from 1900 and months from 0: 5 March 2024 arrives as 124, 2, 5 and is
    // packed from 2024, 3, 5.
    return dos_pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

uint16_t now(void) {
    struct tm tm = Local();
    return dos_pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

uint32_t hrtval(void) { return static_cast<uint32_t>(MonotonicNs() * 65536u / 1000000000u); }

uint32_t btuTicker(void) { return static_cast<uint32_t>(MonotonicNs() / 1000000000u); }

}  // extern "C"
