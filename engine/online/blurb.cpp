// blurb.cpp - the sysop's blurb QRNZVBLB.D8A: shown in its frame on the front menu, edited with
// the host's editor by the sysop's B key.
//
// The file holds lines separated by carriage returns and ends with a zero byte; its first byte
// is never shown (a blurb begins with a carriage return), so an edited blurb is written with a
// carriage return in front when it does not begin with one.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/config.h"
#include "engine/online/frontmenu.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/prompts.h"
#include "host/hinput.h"
#include "host/hout.h"
#include "host/huser.h"

namespace {

constexpr const char *BlurbName = "QRNZVBLB.D8A";

// The frame messages: top, line, bottom; ANSI or plain.
struct BlurbFrame {
    int Top, Line, Bottom;
};
constexpr BlurbFrame AnsiFrame{44, 46, 48};
constexpr BlurbFrame PlainFrame{45, 47, 49};

}  // namespace

void SaveBlurb(const char *text) {
    std::string body = text;
    if (!body.empty() && body[0] != '\r') body.insert(body.begin(), '\r');
    if (body.size() > static_cast<size_t>(BlurbFileMax - 1)) body.resize(BlurbFileMax - 1);
    std::string path = MakePath(BlurbName);
    if (pBlurb) std::fclose(pBlurb);
    pBlurb = nullptr;
    if (FILE *f = std::fopen(path.c_str(), "wb+")) {
        std::fwrite(body.c_str(), 1, body.size() + 1, f);
        std::fclose(f);
    }
    pBlurb = std::fopen(path.c_str(), "rb");
}

void ShowBlurb() {
    if (!pBlurb || !vdatmp || vdasiz <= BlurbFileMax) return;
    std::memset(vdatmp, 0, static_cast<size_t>(vdasiz));
    std::rewind(pBlurb);
    std::fread(vdatmp, 1, BlurbFileMax, pBlurb);
    if (vdatmp[0] == 0) return;
    const BlurbFrame &frame = (usaptr && (usaptr->ansi & 1)) ? AnsiFrame : PlainFrame;
    OptionFile.Prf(frame.Top);
    char *piece = vdatmp + 1;
    while (char *cr = std::strchr(piece, '\r')) {
        *cr = 0;
        OptionFile.Prf(frame.Line, piece);
        piece = cr + 1;
    }
    OptionFile.Prf(frame.Line, piece);
    OptionFile.Prf(frame.Bottom);
    HSBeginChar();
    PausePrompt();
    HSEndChar();
}

void EditBlurb() {
    char *area = vdaptr;
    if (!area || !pBlurb) return;
    std::memset(area, 0, BlurbFileMax + 1);
    std::rewind(pBlurb);
    std::fread(area, 1, BlurbFileMax, pBlurb);
    BlurbSaved = 0;
    if (!bgnedt(BlurbFileMax, area, 0, nullptr, BlurbEditDone, 0)) return;
    HSWaitLine();
    if (!BlurbSaved) return;
    BlurbSaved = 0;
    area[BlurbFileMax] = 0;
    SaveBlurb(area);
}

int BlurbEditDone(int code) {
    if (usrptr) usrptr->state = ModuleState;
    if (code != 0) {
        BlurbSaved = 0;
        OptionFile.Prf(66);
    } else {
        OptionFile.Prf(65);
        BlurbSaved = 1;
    }
    outprf(usrnum);
    return 1;
}
