// prompts.cpp - yes/no, key-from-set, the line editor, numeric input, the main prompt.
#include "engine/prompts.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "engine/channel.h"
#include "engine/output.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/route.h"
#include "engine/textfmt.h"
#include "host/huser.h"

namespace {

// One byte holds the terminating zero. ParseLeadingNumber also stops at 18 digits, so a full line
// of digits still fits int64_t.
constexpr int NumberLineSize = 19;  // 18 characters typed

// AtPrompt may be null, and usrnum serves as an index only after IsChannel accepts it.
bool AtPromptSet() { return AtPrompt && IsChannel(usrnum) && AtPrompt[usrnum]; }

void ClearAtPrompt() {
    if (AtPrompt && IsChannel(usrnum)) AtPrompt[usrnum] = 0;
}

// Read a number line and its value in 64 bits; 0 when it does not start with a digit.
int ReadNumber(int64_t *value) {
    char line[NumberLineSize];
    InputLine(line, sizeof line, 1);
    return ParseLeadingNumber(line, value);
}

// The parser takes no sign, so only the upper bound needs a clamp: 70000 read into an int16_t
// gives 32767, where the bare cast would give 4464.
template <typename T>
int ReadInto(T *result) {
    int64_t v = 0;
    // ok tells a typed 0 from no number at all, since both leave v at 0. An interrupted read
    // leaves an empty line and so also gives 0.
    int ok = ReadNumber(&v);
    if (v > std::numeric_limits<T>::max()) v = std::numeric_limits<T>::max();
    *result = static_cast<T>(v);
    return ok;
}

}  // namespace

uint8_t UpperKey(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 'a' + 'A') : k; }

void SetNonStop(int on) {
    if (!SCRATCH || !IsChannel(usrnum)) return;
    ScratchRecord &sc = SCRATCH[usrnum];
    sc.FlagsC = static_cast<uint8_t>(on ? sc.FlagsC | NonStop : sc.FlagsC & ~NonStop);
}

int ParseLeadingNumber(const char *text, int64_t *value) {
    *value = 0;
    // Commas before the first digit are passed over, so ",5" is a number; " 5" and "-5" are not.
    const char *p = text;
    while (*p == ',') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    int64_t v = 0;
    int digits = 0;
    // "1,234x" gives 1234. Commas do not count towards the 18 digits, and stopping there keeps v
    // below 2^63.
    for (; *p; ++p) {
        if (*p == ',') continue;
        if (!std::isdigit(static_cast<unsigned char>(*p)) || digits == 18) break;
        v = v * 10 + (*p - '0');
        ++digits;
    }
    *value = v;
    return 1;
}

int GetYesNo() {
    for (;;) {
        uint8_t k = UpperKey(GetKey(1));
        if (k == 'Y') {
            TextOut.Printf("\x1b[1;36mYes\r");
            return 1;
        }
        if (k == 'N' || k == 13) {
            TextOut.Printf("\x1b[1;36mNo\r");
            return 0;
        }
    }
}

uint8_t GetKeyFrom(const char *set, int newline, int echo) {
    for (;;) {
        uint8_t k = UpperKey(GetKey(1));
        // strchr also matches the terminating zero, so key 0 must be refused first. Letters in set
        // must be upper case, because the key already is.
        if (k == 0 || !std::strchr(set, static_cast<char>(k))) continue;
        if (k == KeyInterrupted) return k;
        if (echo) TextOut.Printf("%c", k);
        if (newline) TextOut.Printf("\r");
        return k;
    }
}

int InputLine(char *buffer, int size, int upper) {
    int len = 0;
    buffer[0] = '\0';
    for (;;) {
        uint8_t k = GetKey(1);
        // Only a 235 that arrives while the mark is set ends the read. Otherwise the mark is
        // cleared below and the key is dropped, being outside 32..126.
        if (k == KeyInterrupted && AtPromptSet()) {
            buffer[0] = '\0';
            return KeyInterrupted;
        }
        ClearAtPrompt();
        if (k == 13 || k == 10) break;
        if (k == '~') k = ' ';
        if (upper) k = UpperKey(k);
        if (k == 8) {
            if (len > 0) {
                // Step back, overwrite with a space, step back again: this removes the last echoed
                // character from the screen.
                TextOut.Printf("%c %c", 8, 8);
                --len;
            }
        } else if (k == 24) {
            // Ctrl-X erases the whole line, one echoed character at a time.
            for (; len > 0; --len) TextOut.Printf("%c %c", 8, 8);
        } else if (k >= 32 && k <= 126) {
            // Keys beyond the limit are neither stored nor echoed, so the screen keeps matching
            // the buffer.
            if (len < size - 1) {
                buffer[len++] = static_cast<char>(k);
                TextOut.Printf("%c", k);
            }
        }
    }
    buffer[len] = '\0';
    TextOut.Printf("\x1b[0m\r");
    return 0;
}

// No clamp is needed, but a double is exact only up to 2^53, so longer entries are rounded.
int InputDouble(double *result) {
    int64_t v = 0;
    int ok = ReadNumber(&v);
    *result = static_cast<double>(v);
    return ok;
}

int InputShort(int16_t *result) { return ReadInto(result); }

int InputLong(int32_t *result) { return ReadInto(result); }

void InputSectorOrCommand(char *buffer) {
    buffer[0] = '\0';
    SetNonStop(0);
    const unsigned sectors = MapSectors();
    // The last key read in either loop; it decides at the end whether the line is closed.
    uint8_t last = 0;
    for (;;) {
        uint8_t k = UpperKey(GetKey(1));
        ClearAtPrompt();
        last = k;
        if (k >= 32 && k < 200) TextOut.Printf("%c", k);
        if (k >= '0' && k <= '9') {
            int d = k - '0';
            // A fourth digit is allowed only if the map reaches that thousand. With 3500 sectors,
            // 3 may start a four-digit number, while 4 stops after three digits. Reaching max ends
            // the input without Enter.
            int max = d >= 1 && d <= 5 && sectors >= static_cast<unsigned>(d) * 1000 ? 4 : 3;
            int len = 0;
            buffer[len++] = static_cast<char>(k);
            bool restart = false;
            while (len < max) {
                uint8_t c = UpperKey(GetKey(1));
                last = c;
                if (c >= '0' && c <= '9') {
                    TextOut.Printf("%c", c);
                    buffer[len++] = static_cast<char>(c);
                } else if (c == 13) {
                    break;
                } else if (c == 8) {
                    TextOut.Printf("\b \b");
                    // Erasing the first digit goes back to the outer loop, where a command key can
                    // be chosen instead.
                    if (--len == 0) {
                        restart = true;
                        break;
                    }
                }
            }
            buffer[len] = '\0';
            if (restart) continue;
            break;
        }
        // Enter and key 235 are handed over as one-character commands too; other control keys are
        // ignored.
        if (k >= 32 || k == 13) {
            buffer[0] = static_cast<char>(k);
            buffer[1] = '\0';
            break;
        }
    }
    // Key 235 leaves the line open.
    if (last < 200) TextOut.Printf("\r");
}
