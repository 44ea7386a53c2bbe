// textfmt.cpp - text trimming and centring, ANSI-aware lengths, number formats, dates.
#include "engine/textfmt.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/format.h"
#include "engine/tables.h"
#include "host/htime.h"

namespace {

// A temporary text of n characters and its terminator.
char *Temp(unsigned n) { return static_cast<char *>(ScratchAlloc(n)); }

// Lifts a text out of a local buffer into scratch storage, so the caller gets a pointer that
// outlives the function that built it.
const char *TempCopy(const char *s) {
    unsigned n = static_cast<unsigned>(std::strlen(s));
    char *t = Temp(n);
    std::memcpy(t, s, n + 1);
    return t;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Day and month are masked to their bit width, so damaged dates can yield day 0 or months 0 and 13
// to 15. The year is left unmasked to keep bits above 15 of a game date.
int DateDay(uint32_t date) { return static_cast<int>(date & 0x1f); }
int DateMonth(uint32_t date) { return static_cast<int>((date >> 5) & 0x0f); }
int DateYear(uint32_t date) { return 1980 + static_cast<int>(date >> 9); }  // 32-bit dates fit

// Counts for a common year; DayCount adds the leap day itself.
const int DaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

void TrimRight(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void TrimLeft(char *text) {
    size_t skip = 0;
    while (text[skip] == ' ') ++skip;
    // Source and target overlap, hence memmove; the extra byte moves the terminator too.
    if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void Trim(char *text) {
    TrimRight(text);
    TrimLeft(text);
}

const char *CenterText(const char *text, int width) {
    const int room = CenterFieldSize - 1;
    int len = static_cast<int>(std::strlen(text));
    // Both halves round down: width 80 and length 11 give 40 - 5 = column 35.
    int start = width / 2 - len / 2;
    if (start < 0) start = 0;
    if (start > room) start = room;
    int n = len < room - start ? len : room - start;
    char *t = Temp(static_cast<unsigned>(room));
    std::memset(t, ' ', static_cast<size_t>(start));
    std::memcpy(t + start, text, static_cast<size_t>(n));
    t[start + n] = '\0';
    return t;
}

int VisibleLength(const char *text) {
    int n = 0;
    for (const char *p = text; *p; ++p) {
        // The scan looks one byte ahead, so a sequence cut off by the end of the text stops at the
        // terminator instead of passing it. ESC[1;31mHi counts as 2.
        if (*p == '\x1b') {
            while (p[1] && !IsLetter(p[1])) ++p;  // up to the letter that ends the sequence
            if (p[1]) ++p;
            continue;
        }
        ++n;
    }
    return n;
}

const char *PadRight(const char *text, int width) {
    int visible = VisibleLength(text);
    // Returns the caller's own pointer, not a temporary copy. Past this test width - visible
    // cannot be negative, which the unsigned pad relies on.
    if (visible > width) return text;
    size_t len = std::strlen(text);
    size_t pad = static_cast<size_t>(width - visible);
    char *t = Temp(static_cast<unsigned>(len + pad));
    std::memcpy(t, text, len);
    std::memset(t + len, ' ', pad);
    t[len + pad] = '\0';
    return t;
}

int Sign(int32_t n) { return n < 0 ? -1 : 1; }

int32_t AbsValue(int32_t n) {
    // Negating this value would overflow, as its positive counterpart does not fit in 32 bits.
    if (n == INT32_MIN) return INT32_MAX;
    return n < 0 ? -n : n;
}

const char *InsertCommas(const char *digits) {
    const char *p = digits;
    bool minus = *p == '-';
    if (minus) ++p;
    int n = static_cast<int>(std::strlen(p));
    // Size of the short leading group. For 1234567, r is 1, so commas follow digits 1 and 4; the i
    // < n test stops one after digit 7, giving 1,234,567.
    int r = n % 3;
    char *t = Temp(static_cast<unsigned>(1 + n + n / 3));
    char *o = t;
    if (minus) *o++ = '-';
    for (int i = 1; i <= n; ++i) {
        *o++ = p[i - 1];
        if ((i - r) % 3 == 0 && i < n) *o++ = ',';
    }
    *o = '\0';
    return t;
}

const char *CommaLong(long n) {
    char buf[24];
    FormatTo(buf, sizeof buf, "%ld", n);
    return InsertCommas(buf);
}

// Every 32- and 16-bit value prints the same in the long form.
const char *CommaInt(int32_t n) { return CommaLong(n); }

const char *CommaUns(uint16_t n) { return CommaLong(n); }

const char *IntToStr(int32_t n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", n);
    return TempCopy(buf);
}

const char *FormatDouble(double x) {
    if (!std::isfinite(x)) return TempCopy("0");
    double r = std::round(x);
    if (r == 0) return TempCopy("0");  // also keeps -0.4 from showing as "-0"
    // The largest double prints as 309 digits, plus sign and terminator.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return InsertCommas(buf);
}

const char *FormatBigNumber(double x) {
    const char *suffix = "";
    // Negative values meet none of the thresholds and are printed in full with commas. 2,700,000
    // scales to 2.7 and shows as 3M.
    if (x >= 1e9) {
        x *= 1e-9;
        suffix = "B";
    } else if (x >= 1e6) {
        x *= 1e-6;
        suffix = "M";
    } else if (x >= 1e3) {
        x *= 1e-3;
        suffix = "T";
    }
    const char *digits = FormatDouble(x);
    unsigned n = static_cast<unsigned>(std::strlen(digits) + std::strlen(suffix));
    char *t = Temp(n);
    std::snprintf(t, n + 1, "%s%s", digits, suffix);
    return t;
}

uint32_t GameToday() { return ToGameDate(today()); }

// Adds 12 << 9, leaving the day and month bits untouched.
uint32_t ToGameDate(uint32_t date) { return date + GameDateOffset; }

const char *FormatDate(uint32_t date) {
    char *t = Temp(16);
    std::snprintf(t, 17, "%02d/%02d/%02d", DateMonth(date), DateDay(date), DateYear(date) % 100);
    return t;
}

const char *FormatTime12(uint16_t time) {
    int hour = time >> 11;
    int minute = (time >> 5) & 0x3f;
    int second = (time & 0x1f) * 2;
    // Must be settled before the hour is reduced: 0 becomes 12 AM, 12 stays 12 PM, 13 becomes 01
    // PM.
    char half = hour < 12 ? 'A' : 'P';
    if (hour >= 13) hour -= 12;
    if (hour == 0) hour = 12;
    char *t = Temp(16);
    std::snprintf(t, 17, "%02d:%02d:%02d %cM", hour, minute, second, half);
    return t;
}

const char *FormatLongDate(uint32_t date, uint16_t time) {
    int32_t days = DayCount(date);
    const char *weekday = WeekdayName(days);
    const char *monthName = MonthName(DateMonth(date));  // "???" for a damaged month
    char *t = Temp(48);
    std::snprintf(t, 49, "%s %s %s %02d, %d", FormatTime12(time), weekday, monthName, DateDay(date),
                  DateYear(date));
    return t;
}

int IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DayCount(uint32_t date) {
    // Leap years from year 1 up to, not including, y; the difference of two calls gives the leap
    // days between them. For 1 March 1984: 1460 + 1 + 59 + 1 = 1521.
    auto leapsBefore = [](int64_t y) { return (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; };
    int64_t year = DateYear(date);
    int month = DateMonth(date);
    int day = DateDay(date);
    int64_t days = 365 * (year - 1980) + leapsBefore(year) - leapsBefore(1980);
    // A damaged month adds nothing, and the table is not read outside its 12 entries.
    if (month >= 1 && month <= 12) {
        days += DaysBeforeMonth[month - 1];
        if (month > 2 && IsLeapYear(static_cast<int>(year))) days += 1;
    }
    if (day > 0) days += day - 1;
    // A 32-bit date can hold a year in the millions, whose day count exceeds int32_t; hence the
    // 64-bit sums and this cap.
    return days > INT32_MAX ? INT32_MAX : static_cast<int32_t>(days);
}

int32_t SecondsOfDay() {
    // Read once, so that hour, minute and second belong to the same moment.
    uint16_t t = now();
    return (t >> 11) * 3600 + ((t >> 5) & 0x3f) * 60 + (t & 0x1f) * 2;
}

uint16_t AddSecondsToTime(uint16_t time, int seconds) {
    int hour = time >> 11;
    int minute = (time >> 5) & 0x3f;
    int sum = (time & 0x1f) * 2 + seconds;
    // One carry is enough for seconds up to 59. Midnight wraps without telling the caller:
    // 23:59:58 plus 5 gives 00:00:03, stored as 00:00:02 because the field counts two-second
    // steps.
    if (sum >= 60) {
        sum -= 60;
        if (++minute > 59) {
            minute = 0;
            if (++hour > 23) hour = 0;
        }
    }
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (sum / 2));
}
