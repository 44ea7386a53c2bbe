// profanity.cpp - the host's profanity rating of the input line (paccit) over a word list.
#include "host/server/core.h"

#include <cctype>
#include <cstdio>

namespace zvhost {

namespace {

std::vector<std::string> words;

std::string lowerWord(const std::string &w) {
    std::string out;
    for (char c : w) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// The words come from the settings, else from zvhost.words in the host's directory (one a line,
// '#' starts a comment), else from a short built-in list.
void loadProfanity() {
    words.clear();
    for (const std::string &w : H.settings.profanity) words.push_back(lowerWord(w));
    if (!words.empty()) return;
    if (FILE *f = std::fopen((H.settings.dir + "/zvhost.words").c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            std::string w;
            for (char *p = line; *p && *p != '#'; ++p)
                if (std::isalpha(static_cast<unsigned char>(*p))) w += *p;
            if (!w.empty()) words.push_back(lowerWord(w));
        }
        std::fclose(f);
    }
    if (words.empty()) words = {"damn", "shit", "fuck", "bastard", "bitch", "crap"};
}

} // namespace zvhost

using namespace zvhost;

// pfnlvl is 2 when a word of input is on the list, else 0.
extern "C" void paccit(void) {
    pfnlvl = 0;
    std::string w;
    for (const char *p = input;; ++p) {
        if (*p && std::isalpha(static_cast<unsigned char>(*p))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            continue;
        }
        if (!w.empty()) {
            for (const std::string &bad : words)
                if (w == bad) pfnlvl = 2;
            w.clear();
        }
        if (!*p || p >= input + INPSIZ - 1) break;
    }
}
