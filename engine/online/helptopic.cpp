// helptopic.cpp - the sections of the player manual QRNZVUSR.DOC that the menus' help keys show.
#include <cstring>
#include <string>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/prompts.h"
#include "engine/textindex.h"
#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/huser.h"

int32_t DocSectionOffset[DocSectionCount] = {};

namespace {

// Drop the line end of a read: the newline, and a carriage return before it. A read that ends
// without one (a long line, or a last line without a newline) keeps every character.
void StripLineEnd(char *line) {
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = 0;
    if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
}

}  // namespace

void IndexDocSections() {
    std::string path = MakePath(ManualName);
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f) catastro("ZV: CAN'T OPEN %s!", path.c_str());
    for (int32_t &offset : DocSectionOffset) offset = 0;
    char line[HelpReadSize + 1];
    int next = 0;
    while (next < DocSectionCount) {
        long pos = std::ftell(f);
        if (!std::fgets(line, sizeof line, f)) break;
        if (std::strstr(line, DocSectionTitles[next])) DocSectionOffset[next++] = static_cast<int32_t>(pos);
    }
    std::fclose(f);
}

int32_t FindDocSection(const char *title) {
    if (!title) return 0;
    for (int i = 0; i < DocSectionCount; ++i)
        if (sameas(title, DocSectionTitles[i])) return DocSectionOffset[i];
    return 0;
}

void ShowHelpTopic(const char *title, const char *endPattern) {
    std::string path = MakePath(ManualName);
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f) {
        TextOut.Printf("\x1b[1;5;31mCan't open: %s!  Please inform Sysop!\x1b[0m\r", path.c_str());
        return;
    }
    ScratchRecord &sc = SCRATCH[usrnum];
    sc.HelpFile = f;
    TextOut.Printf("\x1b[1;37;44m<%s>\x1b[0m\r\r\x1b[0;32m", title);
    std::fseek(f, FindDocSection(title), SEEK_SET);
    SetScreenWidth(0);
    char line[HelpReadSize + 1];
    long printed = 0;
    while (std::fgets(line, sizeof line, f)) {
        StripLineEnd(line);
        if (endPattern && std::strstr(line, endPattern)) break;
        TextOut.Printf("%s\r", line);
        ++printed;
        if (printed % HelpPageLines == 0) {
            PausePrompt();
            TextOut.Printf("\x1b[0;32m");
        }
        if (printed % 10 == 0) {
            if (CheckAbort()) break;
            SendOutput(usrnum);
            GameYield();
            if (usrptr && (usrptr->flags & UFL_ABORT)) break;
        }
        WaitForOutputRoom(512);
    }
    TextOut.Printf("\r");
    std::fclose(f);
    sc.HelpFile = nullptr;
    SetScreenWidth(1);
}
