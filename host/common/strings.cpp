// strings.cpp - the host's text helpers: comparisons ignoring case, bounded copy, strippers.
#include "host/common/hcommon.h"
#include "host/hinput.h"
#include "host/hout.h"

#include <cstring>

namespace {

inline unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

} // namespace

extern "C" int sameas(const char *a, const char *b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        unsigned char x = lower(static_cast<unsigned char>(*a));
        unsigned char y = lower(static_cast<unsigned char>(*b));
        if (x != y) return 0;
        if (x == 0) return 1;
    }
}

extern "C" int sameto(const char *pfx, const char *s) {
    if (!pfx) pfx = "";
    if (!s) s = "";
    for (; *pfx; ++pfx, ++s) {
        if (lower(static_cast<unsigned char>(*pfx)) != lower(static_cast<unsigned char>(*s))) return 0;
    }
    return 1;
}

extern "C" void stzcpy(char *dst, const char *src, int n) {
    if (!dst || n <= 0) return;
    if (!src) src = "";
    int i = 0;
    for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

extern "C" size_t zv_strip_ansi(struct zv_ansi_stripper *st, const char *in, size_t n, char *out) {
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        switch (st->state) {
        case 1: // after ESC
            if (c == '[') {
                st->state = 2;
                continue;
            }
            st->state = 0; // a lone ESC is dropped; this byte is looked at afresh
            break;
        case 2: // inside ESC [
            if (c >= 0x20 && c <= 0x3F) continue;   // parameter and intermediate bytes
            st->state = 0;
            if (c >= 0x40 && c <= 0x7E) continue;   // the final byte ends the sequence
            break;                                  // anything else ends it and is kept
        default:
            break;
        }
        if (c == 27) {
            st->state = 1;
            continue;
        }
        out[w++] = static_cast<char>(c);
    }
    return w;
}

extern "C" void stpans(char *s) {
    if (!s) return;
    zv_ansi_stripper st{0};
    size_t w = zv_strip_ansi(&st, s, std::strlen(s), s);
    s[w] = 0;
}

// Control bytes (below 32, and 127) are dropped; nothing is expanded.
extern "C" void xltctls(char *s) {
    if (!s) return;
    char *w = s;
    for (char *r = s; *r; ++r) {
        unsigned char c = static_cast<unsigned char>(*r);
        if (c < 32 || c == 127) continue;
        *w++ = *r;
    }
    *w = 0;
}
