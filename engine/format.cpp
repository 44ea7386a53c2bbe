// format.cpp - printf-style formatting into a bounded buffer: the plain conversions of the game's
// texts done here, every other format handed to vsnprintf whole.
#include "engine/format.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// Widths and precisions above this are left to the C library (its handling of huge ones).
constexpr unsigned LargestField = 1u << 20;

// The formatted text goes here: as much as fits before end (the byte at end is kept for the
// zero), and every byte is counted, whether it fits or not.
struct Sink {
    char *at;
    char *end;
    size_t total = 0;

    // n more bytes counted; how many of them fit.
    size_t Take(size_t n)
    {
        size_t room = static_cast<size_t>(end - at);
        total += n;
        return n < room ? n : room;
    }
    void Put(const char *text, size_t n)
    {
        if (size_t take = Take(n)) {
            std::memcpy(at, text, take);
            at += take;
        }
    }
    void Fill(char c, size_t n)
    {
        if (size_t take = Take(n)) {
            std::memset(at, c, take);
            at += take;
        }
    }
};

// The length of a number's argument: none, l, ll, z.
enum class Length { Plain, Long, LongLong, Size };

// One conversion's flags, width and precision as the format gives them.
struct Spec {
    bool left = false;
    bool zero = false;
    unsigned width = 0;
    bool hasPrecision = false;
    unsigned precision = 0;
};

// A field of n bytes of text, padded with spaces to the width.
void PutField(Sink &sink, const Spec &spec, const char *text, size_t n)
{
    size_t pad = spec.width > n ? spec.width - n : 0;
    if (pad && !spec.left) sink.Fill(' ', pad);
    sink.Put(text, n);
    if (pad && spec.left) sink.Fill(' ', pad);
}

// A number: its sign (or none) and digits, padded to the width with spaces, or with zeros after
// the sign under the 0 flag (which - overrides).
void PutNumber(Sink &sink, const Spec &spec, bool negative, unsigned long long magnitude, int conversion)
{
    char digits[24];
    char *first = digits + sizeof digits;
    if (conversion == 'x' || conversion == 'X') {
        const char *digitsOf = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        do {
            *--first = digitsOf[magnitude & 15];
            magnitude >>= 4;
        } while (magnitude != 0);
    } else if (magnitude <= UINT_MAX) {
        unsigned v = static_cast<unsigned>(magnitude);
        do {
            *--first = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
    } else {
        do {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
    }
    size_t n = static_cast<size_t>(digits + sizeof digits - first);
    size_t length = n + (negative ? 1 : 0);
    size_t pad = spec.width > length ? spec.width - length : 0;
    if (pad && !spec.left && !spec.zero) sink.Fill(' ', pad);
    if (negative) sink.Put("-", 1);
    if (pad && !spec.left && spec.zero) sink.Fill('0', pad);
    sink.Put(first, n);
    if (pad && spec.left) sink.Fill(' ', pad);
}

// A signed number as PutNumber writes it.
void PutSigned(Sink &sink, const Spec &spec, long long v, int conversion)
{
    unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    PutNumber(sink, spec, v < 0, magnitude, conversion);
}

// Digits at p as a field size; false when there are too many for a plain field.
bool ReadField(const char *&p, unsigned *value)
{
    unsigned v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p++ - '0');
        if (v > LargestField) return false;
    }
    *value = v;
    return true;
}

// The whole format into the sink; false (the arguments partly used) when it holds anything that
// is not done here.
bool FormatPlain(Sink &sink, const char *fmt, va_list ap)
{
    const char *p = fmt;
    for (;;) {
        const char *percent = strchrnul(p, '%');
        sink.Put(p, static_cast<size_t>(percent - p));
        if (*percent == '\0') return true;
        p = percent + 1;
        if (*p == '%') {
            sink.Put("%", 1);
            ++p;
            continue;
        }
        if (*p == 's') {   // the commonest, bare
            const char *text = va_arg(ap, const char *);
            if (!text) return false;
            sink.Put(text, std::strlen(text));
            ++p;
            continue;
        }
        // Bare characters and numbers (the input's echo, sector numbers): no flags, width or
        // length to read.
        if (*p == 'c') {
            const char c = static_cast<char>(va_arg(ap, int));
            sink.Put(&c, 1);
            ++p;
            continue;
        }
        if (*p == 'd' || *p == 'u') {
            if (*p == 'd')
                PutSigned(sink, Spec{}, va_arg(ap, int), 'd');
            else
                PutNumber(sink, Spec{}, false, va_arg(ap, unsigned), 'u');
            ++p;
            continue;
        }

        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (spec.left) spec.zero = false;
        if (!ReadField(p, &spec.width) || *p == '$') return false;
        if (*p == '.') {
            ++p;
            spec.hasPrecision = true;
            if (*p == '*') {
                ++p;
                int given = va_arg(ap, int);
                // A negative precision is taken as none.
                spec.hasPrecision = given >= 0;
                spec.precision = given >= 0 ? static_cast<unsigned>(given) : 0;
                if (spec.precision > LargestField) return false;
            } else if (!ReadField(p, &spec.precision)) {
                return false;
            }
        }
        Length length = Length::Plain;
        if (*p == 'l') {
            ++p;
            length = Length::Long;
            if (*p == 'l') {
                ++p;
                length = Length::LongLong;
            }
        } else if (*p == 'z') {
            ++p;
            length = Length::Size;
        }

        const char conversion = *p++;
        switch (conversion) {
        case 's': {
            if (spec.zero || length != Length::Plain) return false;
            const char *text = va_arg(ap, const char *);
            if (!text) return false;
            size_t n = spec.hasPrecision ? strnlen(text, spec.precision) : std::strlen(text);
            PutField(sink, spec, text, n);
            break;
        }
        case 'c': {
            if (spec.zero || spec.hasPrecision || length != Length::Plain) return false;
            char c = static_cast<char>(va_arg(ap, int));
            PutField(sink, spec, &c, 1);
            break;
        }
        case 'd':
        case 'i': {
            if (spec.hasPrecision) return false;
            long long v;
            switch (length) {
            case Length::Plain: v = va_arg(ap, int); break;
            case Length::Long: v = va_arg(ap, long); break;
            case Length::LongLong: v = va_arg(ap, long long); break;
            default: v = va_arg(ap, std::make_signed_t<size_t>); break;
            }
            PutSigned(sink, spec, v, conversion);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            if (spec.hasPrecision) return false;
            unsigned long long v;
            switch (length) {
            case Length::Plain: v = va_arg(ap, unsigned); break;
            case Length::Long: v = va_arg(ap, unsigned long); break;
            case Length::LongLong: v = va_arg(ap, unsigned long long); break;
            default: v = va_arg(ap, size_t); break;
            }
            PutNumber(sink, spec, false, v, conversion);
            break;
        }
        default:
            return false;
        }
        if (sink.total > INT_MAX) return false;
    }
}

}  // namespace

int FormatBounded(char *out, size_t size, const char *fmt, va_list ap)
{
    va_list whole;
    va_copy(whole, ap);
    Sink sink{out, size ? out + size - 1 : out};
    int n;
    if (FormatPlain(sink, fmt, ap) && sink.total <= INT_MAX) {
        if (size) *sink.at = '\0';
        n = static_cast<int>(sink.total);
    } else {
        n = vsnprintf(out, size, fmt, whole);
    }
    va_end(whole);
    return n;
}

int FormatTo(char *out, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = FormatBounded(out, size, fmt, ap);
    va_end(ap);
    return n;
}
