// format_test.cpp - the bounded formatter against vsnprintf: the same bytes, the same cut in a
// short buffer, the same length returned, over a table of formats and random mixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/format.h"

namespace {

using Formatter = int (*)(char *, size_t, const char *, ...);

// Gives vsnprintf the same signature as FormatTo, so that one Call can run either. It returns the
// length the whole text needs, even when the buffer cuts it, or a negative number on failure.
int Library(char *out, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(out, size, fmt, ap);
    va_end(ap);
    return n;
}

// One formatting, made with either formatter.
using Call = std::function<int(Formatter, char *, size_t)>;

// Both formatters over every room from none to more than the text needs: the bytes of the whole
// buffer (a guard pattern behind the text shows what was left alone) and the length returned.
void ExpectAlike(const std::string &what, const Call &call)
{
    // Adds the name of the case to any failure below, which otherwise shows just the room.
    SCOPED_TRACE(what);
    char probe[8192];
    // A format the library refuses (-1) is refused alike.
    const int full = std::max(call(Library, probe, sizeof probe), 64);
    // The probe's length sets how many rooms are tried, at least 64 so that empty and refused
    // formats get a real range too. The longest case needs 5002 characters. The bound shows that
    // the probe held the whole text.
    ASSERT_LT(full, 8000);
    // A text of length full needs full + 1 bytes with its closing zero. The loop therefore covers
    // no room, each cut, the exact fit and two bytes to spare.
    for (size_t size = 0; size <= static_cast<size_t>(full) + 3; ++size) {
        // Both buffers are longer than the largest room and start with the same guard bytes, so a
        // write past the room shows up as a difference.
        std::string mine(static_cast<size_t>(full) + 8, '\x7f'), theirs = mine;
        // With no room the pointer is null as well: the formatter may just count, as vsnprintf
        // does.
        int a = call(FormatTo, size ? mine.data() : nullptr, size);
        int b = call(Library, size ? theirs.data() : nullptr, size);
        ASSERT_EQ(a, b) << "room " << size;
        // Compares the whole buffers and not the text up to the first zero, so zero bytes from %c
        // and the guard behind the text count too.
        ASSERT_EQ(mine, theirs) << "room " << size;
    }
}

// 83 characters, longer than the precisions used with it in the table and than the widths and
// precisions drawn at random, so both cutting and overrunning a field get tested.
const char Long[] = "a trader's name that runs well past any field of the sector display, forty and more";

// The arguments sit inside the call, so both formatters get the same ones for each room.
struct Case {
    const char *what;
    Call call;
};

const Case Cases[] = {
    {"no conversion", [](Formatter f, char *b, size_t n) { return f(b, n, "\x1b[1;37;44m<Move>\x1b[0m\r"); }},
    {"empty", [](Formatter f, char *b, size_t n) { return f(b, n, ""); }},
    {"percent", [](Formatter f, char *b, size_t n) { return f(b, n, "100%% and %%%s%%", "x"); }},
    {"strings", [](Formatter f, char *b, size_t n) { return f(b, n, "%s%s %s|", "\x1b[1;36m", "", Long); }},
    {"string widths",
     [](Formatter f, char *b, size_t n) { return f(b, n, "[%9s][%-9s][%2s][%-30s][%s]", "abc", "abc", "abcdef", "", "\xDB"); }},
    {"string precisions",
     [](Formatter f, char *b, size_t n) { return f(b, n, "[%.29s][%.0s][%.s][%.3s][%.100s]", Long, Long, "x", "ab", "short"); }},
    {"width and precision",
     [](Formatter f, char *b, size_t n) { return f(b, n, "[%-30.29s][%38.29s][%5.2s][%-5.9s]", Long, Long, "abc", "abc"); }},
    {"star precision",
     [](Formatter f, char *b, size_t n) { return f(b, n, "[%.*s][%.*s][%.*s]", 4, Long, 0, Long, -1, "whole"); }},
    {"ints",
     [](Formatter f, char *b, size_t n) { return f(b, n, "%d %d %d %i %d %d", 0, 7, -7, 42, INT_MAX, INT_MIN); }},
    {"int widths",
     [](Formatter f, char *b, size_t n) {
         // The sign counts towards the width, so %05d of -42 gives -0042. A minus flag overrides
         // the zero flag, and a number wider than its field is not cut: %02d of 123 stays 123.
         return f(b, n, "[%5d][%-5d][%05d][%-05d][%02d][%02d][%03d][%1d][%-3d]", 42, 42, -42, -42, 5, 123, -5, -12345, 7);
     }},
    {"unsigned",
     [](Formatter f, char *b, size_t n) { return f(b, n, "%u %u %4u %6u %02u %-3u|", 0u, UINT_MAX, 12u, 3456789u, 9u, 1u); }},
    {"unsigned of a negative int", [](Formatter f, char *b, size_t n) { return f(b, n, "%u", static_cast<unsigned>(-1)); }},
    {"hex", [](Formatter f, char *b, size_t n) { return f(b, n, "%x %X %02X %08x %-4x|", 255u, 255u, 10u, 0xdeadu, 1u); }},
    {"longs",
     [](Formatter f, char *b, size_t n) {
         // Each length has to take an argument of its own size. Taking too little or too much
         // would also spoil the conversions after it, which is why they share one format.
         return f(b, n, "%ld %ld %lu %9ld %10ld %-10lu| %lld %llu %zu %zd %lx", 0L, LONG_MIN, ULONG_MAX, -123456L, 99L,
                  5UL, LLONG_MIN, ULLONG_MAX, size_t{77}, static_cast<std::make_signed_t<size_t>>(-77), 0xabcUL);
     }},
    {"chars", [](Formatter f, char *b, size_t n) { return f(b, n, "%c%c[%3c][%-3c]%c", 'Y', '\r', 'x', 'y', 0xDB); }},
    {"a zero char", [](Formatter f, char *b, size_t n) { return f(b, n, "a%cb", 0); }},
    {"escape sequences",
     [](Formatter f, char *b, size_t n) { return f(b, n, "%c[%d;%dH%c[2J", 27, 12, 40, 27); }},
    {"a game line",
     [](Formatter f, char *b, size_t n) {
         // Text and colour sequences between the conversions have to pass through unchanged.
         return f(b, n, "\r\x1b[1;32mSector  \x1b[1;33m: \x1b[1;36m%u \x1b[0;32min %s", 4711u, "uncharted space");
     }},
    // Handed to the library whole: what is not done here, before and after plain conversions.
    {"a null string", [](Formatter f, char *b, size_t n) { return f(b, n, "%d [%s] [%.3s]", 5, nullptr, nullptr); }},
    {"floats", [](Formatter f, char *b, size_t n) { return f(b, n, "%s %.0f %2.2f %e", "x", 2.5, 3.14159, 1e10); }},
    {"other flags", [](Formatter f, char *b, size_t n) { return f(b, n, "%+d % d %#x %#o %-+5d", 5, 5, 255u, 8u, 3); }},
    {"number precisions", [](Formatter f, char *b, size_t n) { return f(b, n, "%s%.3d %.0d %5.3u", "p", 5, 0, 7u); }},
    {"star width", [](Formatter f, char *b, size_t n) { return f(b, n, "[%*d][%-*s]", 6, 1, 4, "ab"); }},
    {"positions", [](Formatter f, char *b, size_t n) { return f(b, n, "%2$s %1$s", "world", "hello"); }},
    {"short and char lengths", [](Formatter f, char *b, size_t n) { return f(b, n, "%hd %hu %hhd", 70000, 70000, 300); }},
    {"a pointer and octal", [](Formatter f, char *b, size_t n) { return f(b, n, "%s %p %o", "x", reinterpret_cast<void *>(uintptr_t{0x5a5a}), 8u); }},
    {"zero-padded string", [](Formatter f, char *b, size_t n) { return f(b, n, "[%05s][%03c]", "ab", 'c'); }},
    {"padded percent", [](Formatter f, char *b, size_t n) { return f(b, n, "%d %5%|%-3%|", 1); }},
    {"a lone percent at the end", [](Formatter f, char *b, size_t n) { return f(b, n, "%s 100%", "x"); }},
    {"huge width", [](Formatter f, char *b, size_t n) { return f(b, n, "%3000d|%-2000s|", 1, "x"); }},
};

TEST(BoundedFormat, EachFormatIsWhatTheLibraryWritesInEveryRoom)
{
    // A failed ASSERT leaves ExpectAlike but not this loop, so one run reports each case that
    // differs.
    for (const Case &c : Cases) ExpectAlike(c.what, c.call);
}

// Random formats over a fixed list of arguments, each conversion of its argument's kind, with
// flags, widths and precisions drawn from those done here and some that are not.
TEST(BoundedFormat, RandomMixesAreWhatTheLibraryWrites)
{
    // The fixed seed gives the same formats in each run, so a failure can be repeated.
    std::mt19937 draw(20261227);
    // A number from 0 to n - 1, where n must be above 0. The counts passed below have to match the
    // arrays they index.
    auto pick = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    // The last text looks like a format. As an argument it has to be copied, not interpreted.
    const char *const texts[] = {"", "x", "Sector", "\x1b[1;33m", Long, "\xDB\xDB end", "%s not a format"};
    const int ints[] = {0, 1, -1, 42, -42, 1000000, INT_MAX, INT_MIN, 27};
    const long longs[] = {0L, -1L, LONG_MAX, LONG_MIN, 123456789012L};
    // These become part of the format itself, so a percent sign has to stand here doubled.
    const char *const literals[] = {"", " ", "\r", "\x1b[0;32m", "Warps to Sector(s) : ", "-", "%%", "(", "\xDB"};
    enum Kind { Text, Int, LongInt, Unsigned, UnsignedLong };
    // The order has to match the arguments s1, i1, l1, u1, s2, ul, i2 passed below. A conversion
    // of the wrong kind would read an argument that is not there.
    const Kind kinds[] = {Text, Int, LongInt, Unsigned, Text, UnsignedLong, Int};

    auto spec = [&](Kind kind) {
        std::string s = "%";
        const char *flags[] = {"", "", "", "-", "0", "-0", "+", " ", "#"};
        // Three of the nine entries are empty, so about a third of the conversions carry no flag.
        s += flags[pick(9)];
        // Half of the conversions get a width, mostly under 12 and at times up to 59. A drawn
        // width of 0 reads as the zero flag instead.
        if (pick(2)) s += std::to_string(pick(3) ? pick(12) : pick(60));
        if (pick(4) == 0) {
            s += '.';
            // A quarter get a precision, from 0 to 34. Numbers with a precision are among the
            // forms left to the library.
            s += std::to_string(pick(35));
        }
        switch (kind) {
        case Text: s += "s"; break;
        // An int may be printed as a character, so the value 0 puts a zero byte in the middle of
        // the text.
        case Int: s += "dicuxX"[pick(6)]; break;
        case LongInt: s += pick(2) ? "ld" : "li"; break;
        case Unsigned: s += "uxXd"[pick(4)]; break;
        case UnsignedLong: s += pick(2) ? "lu" : "lx"; break;
        }
        return s;
    };

    for (int round = 0; round < 3000; ++round) {
        std::string fmt;
        for (Kind kind : kinds) {
            fmt += literals[pick(9)];
            fmt += spec(kind);
        }
        fmt += literals[pick(9)];
        const char *s1 = texts[pick(7)], *s2 = texts[pick(7)];
        int i1 = ints[pick(9)], i2 = ints[pick(9)];
        long l1 = longs[pick(5)];
        // Negative values turn into large ones here, -1 into UINT_MAX.
        unsigned u1 = static_cast<unsigned>(ints[pick(9)]);
        unsigned long ul = static_cast<unsigned long>(longs[pick(5)]);
        // The lambda holds references to this round's values, which is enough because ExpectAlike
        // finishes with it before the round ends.
        ExpectAlike(fmt, [&](Formatter f, char *b, size_t n) { return f(b, n, fmt.c_str(), s1, i1, l1, u1, s2, ul, i2); });
        // The ASSERTs in ExpectAlike end that function alone. This stops at the first format that
        // differs, instead of going on through the remaining rounds.
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
