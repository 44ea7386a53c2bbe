// console.cpp - console output (CR printed as LF) and key reading of the offline library.
#include "host/hoffline.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "host/common/hcommon.h"
#include "host/offline/offline.h"

namespace {

char gMsgBuf[OFFLINE_MSGBUF];  // the message and format buffer
int gAnsi = -1;                // -1 not decided yet, 0 strip, 1 pass through
// Kept between calls, one per stream, so a sequence cut by a piece or write boundary can be
// carried on without mixing the two streams.
zv_ansi_stripper gStrip[2];    // stdout, stderr

// Decided at first use from stdout alone and then kept, for stderr as well, unless
// OfflineConsoleAnsi() sets it.
bool AnsiPasses() {
    if (gAnsi < 0) gAnsi = isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
    return gAnsi == 1;
}

struct termios gSaved;
bool gChanged = false;

}  // namespace

void OfflineConsoleAnsi(bool passThrough) { gAnsi = passThrough ? 1 : 0; }

void OfflineConsoleWrite(FILE *fp, const char *s, size_t n) {
    char buf[1024];
    zv_ansi_stripper &st = gStrip[fp == stderr ? 1 : 0];
    bool keep = AnsiPasses();
    // Goes out in pieces of at most 1024 bytes: 2500 bytes take 1024, 1024 and 452. Stripping can
    // make w smaller than piece, so the input advances by piece.
    while (n > 0) {
        size_t piece = n < sizeof buf ? n : sizeof buf;
        size_t w;
        if (keep) {
            std::memcpy(buf, s, piece);
            w = piece;
        } else {
            w = zv_strip_ansi(&st, s, piece, buf);
        }
        for (size_t i = 0; i < w; ++i)
            if (buf[i] == '\r') buf[i] = '\n';
        std::fwrite(buf, 1, w, fp);
        s += piece;
        n -= piece;
    }
}

void OfflineRestoreTerminal() {
    // Does nothing unless a key read has changed the terminal, so catastro() can call it at any
    // point.
    if (!gChanged) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
    gChanged = false;
}

extern "C" {

void con_vprintf(const char *fmt, va_list ap) {
    va_list again;
    // The first vsnprintf uses up ap, so a second formatting pass needs its own copy.
    va_copy(again, ap);
    int n = std::vsnprintf(gMsgBuf, sizeof gMsgBuf, fmt, ap);
    if (n < 0) {
        va_end(again);
        return;
    }
    // n leaves out the terminating null, so a text of exactly the buffer's size has already lost
    // its last character and takes the heap path.
    if (static_cast<size_t>(n) < sizeof gMsgBuf) {
        OfflineConsoleWrite(stdout, gMsgBuf, static_cast<size_t>(n));
    } else {
        // Longer than the buffer: format it whole on the heap rather than cut it.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, again);
        OfflineConsoleWrite(stdout, big.data(), static_cast<size_t>(n));
    }
    va_end(again);
}

void con_printf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    con_vprintf(fmt, ap);
    va_end(ap);
}

void con_putchar(int c) {
    char ch = static_cast<char>(c);
    OfflineConsoleWrite(stdout, &ch, 1);
}

void con_write(const char *s) { OfflineConsoleWrite(stdout, s, std::strlen(s)); }

void con_clear(void) {
    if (!AnsiPasses()) return;
    std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
}

int con_getkey(int wait) {
    // A prompt without a line end may still be in stdio's buffer; it must show before the wait.
    std::fflush(stdout);
    bool tty = isatty(STDIN_FILENO);
    // gSaved is filled only while the terminal is unchanged, so the raw settings never replace the
    // ones to restore.
    if (tty && !gChanged && tcgetattr(STDIN_FILENO, &gSaved) == 0) {
        // One key at a time, unechoed, Enter as CR; only while this read lasts.
        struct termios raw = gSaved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) gChanged = true;
    }
    int key = 0;
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    // A nonzero wait blocks without limit; 0 only looks. POLLHUP lets the read meet a closed pipe,
    // which leaves key at 0.
    if (poll(&p, 1, wait ? -1 : 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
        unsigned char c;
        // Piped input ends lines with LF, so it is turned into the CR that Enter gives on a
        // terminal.
        if (read(STDIN_FILENO, &c, 1) == 1) key = c == '\n' ? '\r' : c;
    }
    OfflineRestoreTerminal();
    return key;
}

}  // extern "C"
