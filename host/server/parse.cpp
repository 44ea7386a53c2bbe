// parse.cpp - the input line's word split and the scan of concatenated commands.
#include "host/server/core.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The split that parsin made, so that rstrin can undo exactly that one (and leave alone a line
// that the module has replaced since).
char splitCopy[INPSIZ];
size_t splitLen = 0;
bool splitValid = false;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The scan position, kept inside input.
char *scanPos() {
    if (nxtcmd < input || nxtcmd >= input + INPSIZ) nxtcmd = input + std::strlen(input);
    return nxtcmd;
}

char *skipBlanks() {
    char *p = scanPos();
    while (blank(*p)) ++p;
    nxtcmd = p;
    return p;
}

} // namespace

extern "C" void parsin(void) {
    input[INPSIZ - 1] = 0;
    size_t len = std::strlen(input);
    inplen = static_cast<int>(len);
    margc = 0;
    margv[0] = input + len;
    char *p = input;
    while (*p) {
        while (blank(*p)) *p++ = 0;
        if (!*p) break;
        if (margc < MAXMARGS - 1) margv[margc++] = p;
        while (*p && !blank(*p)) ++p;
    }
    if (margc < MAXMARGS) margv[margc] = nullptr;
    if (margc == 0) margv[0] = input + len;
    std::memcpy(splitCopy, input, len + 1);
    splitLen = len;
    splitValid = true;
}

extern "C" void rstrin(void) {
    if (!splitValid) return;
    splitValid = false;
    if (std::memcmp(input, splitCopy, splitLen + 1) != 0) return; // the module wrote a new line
    // Blanks and tabs both became zeros; restore them as blanks.
    for (size_t i = 0; i < splitLen; ++i)
        if (input[i] == 0) input[i] = ' ';
}

// The unconsumed rest of the line goes back to the host menu when the module returns.
extern "C" void rstrxf(void) {
    using namespace zvhost;
    rstrin();
    char *p = skipBlanks();
    if (validChannel(usrnum)) H.ch[usrnum].menuRest = p;
    nxtcmd = p + std::strlen(p);
}

extern "C" void bgncnc(void) {
    rstrin();
    numcat = 0;
    scanPos();
}

extern "C" int endcnc(void) {
    return *skipBlanks() == 0;
}

extern "C" char morcnc(void) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(*skipBlanks())));
}

extern "C" char cncchr(void) {
    char *p = skipBlanks();
    if (!*p) return 0;
    nxtcmd = p + 1;
    ++numcat;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

extern "C" char *cncall(void) {
    char *p = skipBlanks();
    nxtcmd = p + std::strlen(p);
    if (*p) ++numcat;
    return p;
}

extern "C" long cncint(void) {
    char *p = skipBlanks();
    char *end = p;
    long v = std::strtol(p, &end, 10);
    if (end == p) return 0;
    nxtcmd = end;
    ++numcat;
    return v;
}

// Y for a word that starts with Y, N for any other word, 0 when the line is used up.
extern "C" char cncyesno(void) {
    char *p = skipBlanks();
    if (!*p) return 0;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    while (*p && !blank(*p)) ++p;
    nxtcmd = p;
    ++numcat;
    return c == 'Y' ? 'Y' : 'N';
}
