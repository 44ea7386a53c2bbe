// common_test.cpp - the shared host helpers: day numbers, packed dates, texts and strippers.
#include "host/common/hcommon.h"
#include "host/hinput.h"
#include "host/hout.h"
#include "host/htime.h"

#include <gtest/gtest.h>

#include <string>

// Checks the host's shared date and text helpers against fixed values, without a running host.
// Dates go both ways between the packed 16-bit form and a day number counted from 1 January 1980.
// The text tests cover comparing, bounded copying and stripping, both in place and byte by byte
// with state kept between calls.
TEST(Dates, DayZeroIsFirstJanuary1980ATuesday) {
    uint16_t d = dos_pack_date(1980, 1, 1);
    EXPECT_EQ(cofdat(d), 0);
    EXPECT_EQ(d, datofc(0));
    // 5 Jan 1980 was a Saturday: (day + 2) mod 7 gives 0 = Sunday .. 6 = Saturday.
    EXPECT_EQ((cofdat(dos_pack_date(1980, 1, 5)) + 2) % 7, 6);
}

TEST(Dates, DayCountsAcrossLeapYearsAndCenturies) {
    struct Case { int y, m, d, days; } cases[] = {
        {1980, 2, 29, 59}, {1980, 3, 1, 60}, {1981, 1, 1, 366},
        {2000, 2, 29, 7364}, {2000, 3, 1, 7365}, {2036, 6, 15, 20620},
    };
    // For 29 February 2000: 20 years of 365 days and 5 leap days make 7305, and 31 + 28 more make
    // 7364. The next day is 7365 because 2000 is a leap year.
    for (const Case &c : cases) {
        uint16_t packed = dos_pack_date(c.y, c.m, c.d);
        EXPECT_EQ(cofdat(packed), c.days) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(datofc(c.days), packed) << c.days;
    }
}

TEST(Dates, RoundTripEveryDayOfTheRange) {
    // The year has seven bits above 1980, so 2107 is the last one that fits. Day numbers outside
    // the range are held at its ends.
    int last = cofdat(dos_pack_date(2107, 12, 31));
    for (int n = 0; n <= last; ++n) ASSERT_EQ(cofdat(datofc(n)), n);
    EXPECT_EQ(datofc(-5), datofc(0));
    EXPECT_EQ(datofc(last + 100), datofc(last));
}

TEST(Dates, PackedFieldsAndTexts) {
    uint16_t d = dos_pack_date(2036, 7, 4);
    EXPECT_EQ(d & 0x1F, 4);
    EXPECT_EQ((d >> 5) & 0x0F, 7);
    EXPECT_EQ(d >> 9, 56);
    EXPECT_STREQ(ncdate(d), "07/04/36");
    uint16_t t = dos_pack_time(23, 59, 59);
    // Seconds are stored halved to fit five bits: 59 becomes 29 and reads back as 58.
    EXPECT_EQ(t, (23 << 11) | (59 << 5) | 29);
    EXPECT_STREQ(nctime(t), "23:59:58");
    // Two texts can be used in one line.
    std::string both = std::string(ncdate(dos_pack_date(1999, 12, 31))) + " " + ncdate(d);
    EXPECT_EQ(both, "12/31/99 07/04/36");
}

TEST(Strings, SameasSametoStzcpy) {
    EXPECT_TRUE(sameas("Alice", "aLICE"));
    EXPECT_FALSE(sameas("Alice", "Alic"));
    EXPECT_TRUE(sameas("", ""));
    EXPECT_TRUE(sameto("al", "ALICE"));
    EXPECT_TRUE(sameto("", "x"));
    EXPECT_FALSE(sameto("alicex", "alice"));
    char buf[6];
    // The size counts the NUL, so six bytes hold five characters.
    stzcpy(buf, "abcdefgh", sizeof buf);
    EXPECT_STREQ(buf, "abcde");
    stzcpy(buf, "ab", sizeof buf);
    EXPECT_STREQ(buf, "ab");
}

TEST(Strings, StpansDropsSequencesAndLoneEscapes) {
    struct Case { const char *in, *out; } cases[] = {
        {"\x1b[1;33mYellow\x1b[0m", "Yellow"},
        {"a\x1b" "bc", "abc"},          // a lone ESC goes, the byte after it stays
        {"\x1b[2J\x1b[10;5Hx", "x"},
        {"cut\x1b[1;3", "cut"},         // an unfinished sequence at the end is dropped
        {"line\x1b[1\rnext", "line\rnext"}, // a control byte ends a broken sequence and stays
        {"plain", "plain"},
    };
    for (const Case &c : cases) {
        std::string s = c.in;
        stpans(s.data());
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
}

TEST(Strings, StreamStripperKeepsStateAcrossPieces) {
    zv_ansi_stripper st{0};
    std::string all = "ab\x1b[1;3" "1mcd\x1b";
    std::string out;
    for (char c : all) {
        char o[4];
        // Each call sees a single byte, so only st knows whether a sequence is open.
        size_t n = zv_strip_ansi(&st, &c, 1, o);
        out.append(o, n);
    }
    char tail = 'e';
    char o[2];
    // The ESC that ended the first text was still undecided; the e shows that it stood alone, so
    // only the ESC is dropped.
    out.append(o, zv_strip_ansi(&st, &tail, 1, o));
    EXPECT_EQ(out, "abcde");
}

TEST(Strings, XltctlsDropsControlBytes) {
    // The literal is split because c and d are hex digits and would otherwise be read as part of
    // the escapes before them.
    std::string s = "a\tb\x01" "c\x7f" "d\xe9";
    xltctls(s.data());
    EXPECT_STREQ(s.c_str(), "abcd\xe9");
}
