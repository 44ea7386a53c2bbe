// textfmt_test.cpp - number, date, game-date and text formats, with the boundaries that matter.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/textfmt.h"
#include "tests/support/host.h"

namespace {

// Packs a date as DOS does: years since 1980 from bit 9 up, the month in bits 5 to 8, the day in
// bits 0 to 4. Date(2024, 3, 5) is 44 * 512 + 3 * 32 + 5 = 22629. The cast keeps 16 bits, so the
// year must lie between 1980 and 2107.
uint16_t Date(int y, int m, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d); }
// Seconds are stored halved, so an odd second is lost: 29 comes back as 28. Expected texts below
// therefore use even seconds.
uint16_t Time(int h, int m, int s) { return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2)); }

// The sign must not count as a digit: "-100000" has seven characters but six digits, and counting
// all seven would give "-,100,000".
TEST(Commas, Table) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"0", "0"},           {"123", "123"},         {"1234", "1,234"},         {"-1234", "-1,234"},
        {"123456", "123,456"}, {"1234567", "1,234,567"}, {"-12", "-12"},         {"12345", "12,345"},
        {"-100000", "-100,000"},
    };
    for (auto &c : cases) EXPECT_STREQ(InsertCommas(c.in), c.out) << c.in;
}

TEST(Commas, TypedNumbers) {
    EXPECT_STREQ(CommaLong(-1200000), "-1,200,000");
    EXPECT_STREQ(CommaUns(65535), "65,535");
    // INT32_MIN has no positive counterpart in 32 bits, so the sign cannot simply be negated away
    // in that width before the digits are made.
    EXPECT_STREQ(CommaInt(INT32_MIN), "-2,147,483,648");
    EXPECT_STREQ(CommaInt(INT32_MAX), "2,147,483,647");
    // The expected text is the least value of a 64-bit long; the check presumes a platform where
    // long has that width.
    EXPECT_STREQ(CommaLong(LONG_MIN), "-9,223,372,036,854,775,808");
    EXPECT_STREQ(IntToStr(-1234567), "-1234567");
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give 2
// and -2. A small negative such as -0.4 must lose its sign as well, and 999.5 must round before
// the commas go in.
TEST(FormatDouble, RoundsAndShowsZeroAndNegatives) {
    struct {
        double in;
        const char *out;
    } cases[] = {
        {0, "0"},          {0.4, "0"},           {-0.4, "0"},        {0.5, "1"},
        {2.5, "3"},        {1234567.49, "1,234,567"}, {-1500, "-1,500"}, {-2.5, "-3"},
        {999.5, "1,000"},  {1e15, "1,000,000,000,000,000"},
    };
    for (auto &c : cases) EXPECT_STREQ(FormatDouble(c.in), c.out) << c.in;
}

// The suffix follows the value before rounding. 999999 is below a million, so it is divided by
// 1,000 and 999.999 rounds to "1,000T", not "1M". B is the largest suffix here, so 5e12 stays
// "5,000B".
TEST(FormatBigNumber, SuffixesAndRounding) {
    struct {
        double in;
        const char *out;
    } cases[] = {
        {999999, "1,000T"}, {1600, "2T"}, {2.6e9, "3B"}, {999, "999"}, {1e6, "1M"},
        {1e3, "1T"},        {0, "0"},     {5e12, "5,000B"},
    };
    for (auto &c : cases) EXPECT_STREQ(FormatBigNumber(c.in), c.out) << c.in;
}

// Hours 0 and 12 both print as 12, and the half of the day alone tells them apart.
TEST(FormatTime12, HoursAroundMidnightAndNoon) {
    struct {
        uint16_t t;
        const char *out;
    } cases[] = {
        {Time(0, 0, 0), "12:00:00 AM"},   {Time(0, 30, 0), "12:30:00 AM"}, {Time(11, 59, 58), "11:59:58 AM"},
        {Time(12, 10, 0), "12:10:00 PM"}, {Time(13, 5, 6), "01:05:06 PM"}, {Time(23, 59, 0), "11:59:00 PM"},
    };
    for (auto &c : cases) EXPECT_STREQ(FormatTime12(c.t), c.out);
}

TEST(Dates, FormatsAndGameDates) {
    EXPECT_STREQ(FormatDate(Date(1999, 12, 31)), "12/31/99");
    EXPECT_STREQ(FormatDate(Date(2000, 1, 2)), "01/02/00");
    EXPECT_EQ(ToGameDate(Date(2024, 3, 5)), static_cast<uint32_t>(Date(2036, 3, 5)));
    EXPECT_STREQ(FormatDate(ToGameDate(Date(2024, 3, 5))), "03/05/36");
    // Pins the day that GameToday() starts from, so the two checks after it do not depend on the
    // real calendar.
    FixDate(Date(2025, 6, 30));
    // 6144 is 12 << 9: twelve years added to the year field, with month and day left alone.
    EXPECT_EQ(GameToday(), static_cast<uint32_t>(Date(2025, 6, 30)) + 6144u);
    EXPECT_STREQ(FormatDate(GameToday()), "06/30/37");
    // A game date past 2107 no longer fits 16 bits and still reads right.
    EXPECT_STREQ(FormatDate(ToGameDate(Date(2100, 7, 4))), "07/04/12");
}

// Day 0 is 1 January 1980, a Tuesday. 1 March 1980 is day 31 + 29 = 60, which already needs the
// leap day.
TEST(Dates, DayCountAndWeekdays) {
    struct {
        int y, m, d;
        int32_t days;
        const char *weekday;
    } cases[] = {
        {1980, 1, 1, 0, "Tue"},      {1980, 3, 1, 60, "Sat"},     {1981, 1, 1, 366, "Thu"},
        {2000, 3, 1, 7365, "Wed"},   {2024, 2, 29, 16130, "Thu"}, {2036, 3, 5, 20518, "Wed"},
        {2099, 12, 31, 43829, "Thu"},
    };
    for (auto &c : cases) {
        uint32_t date = Date(c.y, c.m, c.d);
        EXPECT_EQ(DayCount(date), c.days) << c.y << "-" << c.m << "-" << c.d;
        std::string longDate = FormatLongDate(date, Time(13, 5, 6));
        // Fifteen characters are the twelve of "01:05:06 PM " and the three of the weekday.
        EXPECT_EQ(longDate.substr(0, 15), std::string("01:05:06 PM ") + c.weekday) << longDate;
    }
    EXPECT_STREQ(FormatLongDate(Date(2024, 2, 29), Time(0, 0, 0)), "12:00:00 AM Thu Feb 29, 2024");
    // The same days counted year by year, through the century rules.
    int32_t expected = 0;
    // At the top of each turn, expected holds the days before 1 January of y. The date is packed
    // by hand in 32 bits because Date() would cut the years from 2108 on.
    for (int y = 1980; y < 2500; ++y) {
        // ASSERT stops at the first wrong year, since the error would carry into the years after
        // it.
        ASSERT_EQ(DayCount((static_cast<uint32_t>(y - 1980) << 9) | (1u << 5) | 1u), expected) << y;
        expected += IsLeapYear(y) ? 366 : 365;
    }
    // A damaged 32-bit date still counts without overflow.
    EXPECT_EQ(DayCount(0xFFFFFFFFu), INT32_MAX);
    // A damaged month shows as unknown rather than reading past the table.
    EXPECT_STREQ(FormatLongDate((44u << 9) | (15u << 5) | 3u, 0), "12:00:00 AM Wed ??? 03, 2024");
}

TEST(Dates, LeapYears) {
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
}

// Only a time comes back, so passing midnight wraps to 00:00:04 with no sign of the new day. 20 +
// 9 seconds is 29, stored as 28.
TEST(Times, AddSecondsRollsOver) {
    struct {
        uint16_t t;
        int s;
        uint16_t out;
    } cases[] = {
        {Time(10, 0, 50), 10, Time(10, 1, 0)},  {Time(10, 59, 58), 5, Time(11, 0, 2)},
        {Time(23, 59, 54), 10, Time(0, 0, 4)},  {Time(10, 0, 20), 9, Time(10, 0, 28)},
        {Time(10, 0, 20), 0, Time(10, 0, 20)},  {Time(10, 0, 0), 59, Time(10, 0, 58)},
    };
    for (auto &c : cases) EXPECT_EQ(AddSecondsToTime(c.t, c.s), c.out) << FormatTime12(c.t) << " + " << c.s;
    FixTime(Time(1, 2, 4));
    EXPECT_EQ(SecondsOfDay(), 3600 + 120 + 4);
}

TEST(Text, CenterText) {
    std::string c = CenterText("abc", 80);
    // The text starts at 80 / 2 - 3 / 2 = 39, and no blanks follow it, hence the length of 42.
    EXPECT_EQ(c.find("abc"), 39u);
    EXPECT_EQ(c.size(), 42u);
    // A text wider than the field is cut to the field; nothing is written past it.
    std::string wide(300, 'x');
    std::string w = CenterText(wide.c_str(), 80);
    EXPECT_EQ(w.size(), static_cast<size_t>(CenterFieldSize - 1));
    EXPECT_EQ(w, std::string(159, 'x'));
    std::string far = CenterText("abc", 400);
    // The start, 200 - 1 = 199, lies beyond the field, so nothing but blanks is left.
    EXPECT_EQ(far, std::string(159, ' '));
    std::string mid(150, 'y');
    std::string m = CenterText(mid.c_str(), 40);  // starts at 20 - 75 < 0: column 0
    EXPECT_EQ(m, mid);
    std::string late = CenterText(mid.c_str(), 200);  // 100 - 75 = 25, 134 characters fit
    EXPECT_EQ(late, std::string(25, ' ') + std::string(134, 'y'));
}

TEST(Text, VisibleLengthAndPadding) {
    // Colour sequences take up bytes but no columns, so only "abc" counts.
    EXPECT_EQ(VisibleLength("\x1b[1;33mabc\x1b[0m"), 3);
    EXPECT_EQ(VisibleLength("plain"), 5);
    EXPECT_EQ(VisibleLength("\x1b[1;3"), 0);  // an unfinished sequence shows nothing
    EXPECT_STREQ(PadRight("\x1b[1;33mab", 5), "\x1b[1;33mab   ");
    const char *wide = "abcdef";
    // Compares pointers, not text: a string already wide enough comes back as itself, neither cut
    // nor copied.
    EXPECT_EQ(PadRight(wide, 3), wide);
    EXPECT_STREQ(PadRight("abc", 3), "abc");
}

TEST(Text, Trimming) {
    // A writable array is needed because the trimming works in place; a string literal must not be
    // written to.
    char a[] = "  two words  ";
    TrimRight(a);
    EXPECT_STREQ(a, "  two words");
    TrimLeft(a);
    EXPECT_STREQ(a, "two words");
    char b[] = "   ";
    Trim(b);
    EXPECT_STREQ(b, "");
    char c[] = " x ";
    Trim(c);
    EXPECT_STREQ(c, "x");
}

TEST(Numbers, SignAndAbs) {
    EXPECT_EQ(Sign(-5), -1);
    // Zero counts as positive, so a result of 1 does not prove the number is above zero.
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(7), 1);
    EXPECT_EQ(AbsValue(-5), 5);
    // The true result, 2,147,483,648, does not fit in 32 bits, so the answer stops at the maximum.
    EXPECT_EQ(AbsValue(INT32_MIN), INT32_MAX);
}

}  // namespace
