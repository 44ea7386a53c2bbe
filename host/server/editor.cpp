// editor.cpp - the host's line editor, standing in for the full-screen editor (bgnedt).
#include "host/server/core.h"

#include <cstring>

namespace zvhost {

namespace {

void finish(int ch, int code) {
    Channel &c = H.ch[ch];
    if (code == 0 && c.edBuf) {
        size_t n = c.edText.size() < static_cast<size_t>(c.edMax - 1) ? c.edText.size() : static_cast<size_t>(c.edMax - 1);
        std::memcpy(c.edBuf, c.edText.data(), n);
        c.edBuf[n] = 0;
    }
    int (*done)(int) = c.edDone;
    c.edBuf = nullptr;
    c.edDone = nullptr;
    c.edMax = 0;
    c.edText.clear();
    c.edIntroShown = false;
    c.phase = Phase::Module;
    beginCall(ch);
    status = 3;
    done(code);
    endCall();
    if (!c.connected) return;
    if (H.users[ch].state == H.modState) {
        // The module's parked line wait resumes with an empty line.
        afterModuleInput(ch, callInput(ch, "", H.mod->input));
    } else {
        leaveModule(ch);
    }
}

} // namespace

// The text is kept the way the blurb file holds it: a carriage return, then every line followed
// by a carriage return. It reaches buf (at most max-1 bytes and a zero) only on /S.
void editorLine(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    if (sameas(line.c_str(), "/S")) {
        queueText(ch, "Saved.\r");
        finish(ch, 0);
        return;
    }
    if (sameas(line.c_str(), "/A")) {
        queueText(ch, "Aborted.\r");
        finish(ch, 1);
        return;
    }
    size_t lead = c.edText.empty() ? 1 : 0;
    if (c.edText.size() + lead + line.size() + 1 > static_cast<size_t>(c.edMax - 1)) {
        queueText(ch, "The text is full; that line was not taken. /S saves, /A aborts.\r: ");
        return;
    }
    if (lead) c.edText += '\r';
    c.edText += line;
    c.edText += '\r';
    queueText(ch, ": ");
}

} // namespace zvhost

using namespace zvhost;

extern "C" int bgnedt(int maxsiz, char *buf, int lmarg, char *topic, int (*done)(int code), int flags) {
    if (!validChannel(usrnum) || !buf || maxsiz < 2 || !done) return 0;
    Channel &c = H.ch[usrnum];
    if (c.phase != Phase::Module) return 0;
    c.edBuf = buf;
    c.edMax = maxsiz;
    c.edDone = done;
    c.edText.clear();
    c.edIntroShown = false;
    c.phase = Phase::Editor;
    H.users[usrnum].state = kEditorState;
    ++H.effects;
    return 1;
}
