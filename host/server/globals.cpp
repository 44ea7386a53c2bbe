// globals.cpp - the host's global commands (/who and /page) and paging between callers.
#include "host/server/core.h"

#include <cstring>

namespace zvhost {

namespace {

constexpr size_t kMaxPageText = 200;

bool isCommand(const char *full, const char *shortForm) {
    return margc >= 1 && margv[0] && (sameas(margv[0], full) || sameas(margv[0], shortForm));
}

// Both handlers leave the user's host state alone and do not need vdaptr.
int globWho(void) {
    if (!isCommand("/who", "/w")) return 0;
    prf("%s", whoList().c_str());
    return -2;
}

int globPage(void) {
    if (!isCommand("/page", "/p")) return 0;
    if (margc < 3) {
        prf("\rTo page a user: /page <user-id> <message>\r");
        return -2;
    }
    std::string text;
    for (int i = 2; i < margc && margv[i]; ++i) {
        if (!text.empty()) text += ' ';
        text += margv[i];
    }
    std::string target = margv[1];
    prf("%s", pageUser(usrnum, target, text).c_str());
    return -2;
}

} // namespace

void installHostGlobals() {
    for (int i = 0; i < MAXGLOBS; ++i) globs[i] = nullptr;
    nglobs = 0;
    globs[nglobs++] = globWho;
    globs[nglobs++] = globPage;
}

// A line typed at the host menu that starts with '/': offered to the handlers in order.
bool runGlobals(int ch, const std::string &line) {
    beginCall(ch);
    fillInput(line);
    numcat = 0;
    bool taken = false;
    for (int i = 0; i < nglobs && i < MAXGLOBS; ++i) {
        if (!globs[i]) continue;
        int r = globs[i]();
        if (r == -2) outprf(ch);
        if (r != 0) {
            taken = true;
            break;
        }
    }
    if (prfptr != prfbuf) outprf(ch);
    endCall();
    return taken;
}

// A page carries its sender's name in its own text. What the caller typed reaches the other
// terminal without control bytes or escape sequences.
// As the game cleans its radio texts: ANSI sequences out, then every byte but the printable
// ones (the 8-bit controls 0x80-0x9F included); line ends stay when asked for.
std::string printableText(const std::string &text, bool keepLineEnds) {
    std::string s = text;
    s.push_back(0);
    stpans(s.data());
    s.resize(std::strlen(s.c_str()));
    std::string out;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 32 && u <= 126) || (keepLineEnds && c == '\r')) out += c;
    }
    return out;
}

std::string pageUser(int from, const std::string &target, const std::string &text) {
    int t = findUser(target);
    if (t < 0) return "\r" + target + " is not on line.\r";
    std::string clean = printableText(text.substr(0, kMaxPageText), false);
    const char *sender = validChannel(from) && H.ch[from].loggedOn ? H.accts[from].userid : "Sysop";
    std::string msg = std::string("\rPage from ") + sender + ": " + clean + "\r";
    std::string name = H.accts[t].userid;
    if (injectFromHost(t, msg)) return "\rPage sent to " + name + ".\r";
    return "\r" + name + " cannot be paged just now.\r";
}

std::string whoList() {
    std::string out = "\rUsers on line:\r";
    for (int ch = 0; ch < H.nch; ++ch) {
        const Channel &c = H.ch[ch];
        if (!c.connected || !c.loggedOn) continue;
        out += spr("  %3d  %-29s  %s\r", ch, H.accts[ch].userid, phaseName(c));
    }
    return out;
}

} // namespace zvhost
