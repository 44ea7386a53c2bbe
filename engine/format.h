// format.h - printf-style formatting into a bounded buffer, byte for byte what vsnprintf writes.
//
// FormatBounded(out, size, fmt, ap) is vsnprintf(out, size, fmt, ap): it writes at most size - 1
// bytes of the text and a terminating zero (nothing when size is 0) and returns the length of
// the whole text, cut or not; -1 on an error of the C library's. Bytes of out after the zero are
// left alone. ap is used up as vsnprintf uses it.
//
// The game's own texts use a few plain conversions, and those are formatted here without the C
// library's per-call set-up: %s, %c, %d, %i, %u, %x, %X and %% with the flags - and 0, a width
// of digits, a precision of digits or * for %s, and the length l, ll or z for the numbers. Every
// other format (another flag or conversion, * widths, a precision on a number, positions, a null
// %s argument) goes to vsnprintf as a whole, from its first byte.
#pragma once

#include <cstdarg>
#include <cstddef>

int FormatBounded(char *out, size_t size, const char *fmt, va_list ap);
// The same with the arguments in the call: snprintf.
int FormatTo(char *out, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
