// dates.cpp - day numbers, DOS packed dates and times, and their texts.
#include "host/common/hcommon.h"
#include "host/htime.h"

#include <cstdio>

namespace {

constexpr int64_t kDay0 = 3652; // 1 Jan 1980 in days since 1 Jan 1970

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A small ring so that several texts can be used in one formatted line.
char textRing[8][16];
unsigned textNext;

// Three two-digit fields joined by sep: "07/04/36", "23:59:58".
char *threeFields(char sep, int a, int b, int c) {
    char *out = textRing[textNext++ % 8];
    std::snprintf(out, sizeof textRing[0], "%02d%c%02d%c%02d", a % 100, sep, b % 100, sep, c % 100);
    return out;
}

} // namespace

extern "C" int64_t zv_days_from_civil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

extern "C" void zv_civil_from_days(int64_t z, int *year, int *month, int *day) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    *month = m;
    *day = d;
}

extern "C" void zv_dos_unpack_date(uint16_t date, int *year, int *month, int *day) {
    *year = 1980 + (date >> 9);
    *month = (date >> 5) & 0x0F;
    *day = date & 0x1F;
}

extern "C" void zv_dos_unpack_time(uint16_t time, int *hour, int *minute, int *second) {
    *hour = time >> 11;
    *minute = (time >> 5) & 0x3F;
    *second = (time & 0x1F) * 2;
}

extern "C" uint16_t dos_pack_date(int year, int month, int day) {
    year = clampInt(year, 1980, 2107);
    month = clampInt(month, 1, 12);
    day = clampInt(day, 1, 31);
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

extern "C" uint16_t dos_pack_time(int hour, int minute, int second) {
    hour = clampInt(hour, 0, 23);
    minute = clampInt(minute, 0, 59);
    second = clampInt(second, 0, 59);
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// Day 0 is 1 Jan 1980, a Tuesday. Months and days outside their range are brought into it.
extern "C" int cofdat(uint16_t date) {
    int y, m, d;
    zv_dos_unpack_date(date, &y, &m, &d);
    m = clampInt(m, 1, 12);
    d = clampInt(d, 1, 31);
    return static_cast<int>(zv_days_from_civil(y, m, d) - kDay0);
}

// The packed date of a day count; counts outside the packed range are held at its ends.
extern "C" uint16_t datofc(int daycount) {
    int64_t last = zv_days_from_civil(2107, 12, 31) - kDay0;
    int64_t n = daycount < 0 ? 0 : (daycount > last ? last : daycount);
    int y, m, d;
    zv_civil_from_days(n + kDay0, &y, &m, &d);
    return dos_pack_date(y, m, d);
}

extern "C" char *ncdate(uint16_t date) {
    int y, m, d;
    zv_dos_unpack_date(date, &y, &m, &d);
    return threeFields('/', m, d, y);
}

extern "C" char *nctime(uint16_t time) {
    int h, mi, s;
    zv_dos_unpack_time(time, &h, &mi, &s);
    return threeFields(':', h, mi, s);
}
