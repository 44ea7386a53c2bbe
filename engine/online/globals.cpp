// globals.cpp - the "G:" prompt of the hyphen key: lines typed there go to the host's global
// commands (pages, who is on line...) when the options allow them.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/online/frontmenu.h"
#include "engine/logs.h"
#include "engine/online/mainmenu.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/prompts.h"
#include "host/hchan.h"
#include "host/hinput.h"
#include "host/hout.h"
#include "host/huser.h"

namespace {

constexpr char MarkerBefore = static_cast<char>(144);
constexpr char MarkerAfter = static_cast<char>(145);

// One line of the global-command trace ZVDEBUG.TXT; skipped when the file cannot be opened.
void Trace(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char *fmt, ...) {
    if (!GlobalTrace) return;
    FILE *f = std::fopen(GlobalTraceName, "a");
    if (!f) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
    std::fclose(f);
}

}  // namespace

void GlobalCommandLoop() {
    if (GlobalMarkers) {
        DebugLog("Sending DMA stuff in Zorvane global guy");
        TextOut.PutChar(MarkerBefore);
    }
    DebugLog("- Entering global loop");
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("\x1b[0m\x1b[1;36mG: \x1b[1;33m");
        SetAtPrompt(0);
        // The line is read into a buffer of its own: the host's input line belongs to whichever
        // channel the host serves while this one waits for keys.
        char line[GlobalLineSize] = {};
        InputLine(line, sizeof line, 0);
        stzcpy(input, line, INPSIZ);
        TextOut.Printf("\x1b[0;1;36m");
        SendOutput(usrnum);
        DebugLog("- Raw input: [%s]", input);
        if (!input[0]) {
            if (GlobalMarkers) TextOut.PutChar(MarkerAfter);
            break;
        }
        if (CheckProfanity(input)) {
            DebugLog("- Too profane to process");
        } else if (IsGlobalAllowed()) {
            ProcessGlobalCommand();
        } else {
            DebugLog("- Invalid global as per cnf options");
            TextOut.Printf("\x1b[0;32mSorry, but that is not a valid global from Zorvane.\r");
        }
    }
}

void ProcessGlobalCommand() {
    inplen = static_cast<int>(std::strlen(input));
    numcat = 0;
    vdaptr = nullptr;
    CheckContexts(200);
    DebugLog("-Processing global: [%s]", input);
    Trace("Process global: [%s]\n", input);
    if (input[0]) {
        parsin();
        for (int i = 0; i < nglobs && i < MAXGLOBS; ++i) {
            if (!globs[i]) continue;
            Trace("[%d] -> %p\n", i, reinterpret_cast<void *>(globs[i]));
            DebugLog("- globs[%d] -> %p", i, reinterpret_cast<void *>(globs[i]));
            int rc = globs[i]();
            DebugLog("- Return code -> %d", rc);
            if (rc == -2) SendOutput(usrnum);
            if (rc != 0) {
                DebugLog("- Nonzero return code, input consumed");
                break;
            }
        }
    }
    Trace("Global done\n");
    DebugLog("- Global loop done");
    CheckContexts(201);
    btuxnf(usrnum, 0, 19);
    btupbc(usrnum, 0);
    clrprf();
}
