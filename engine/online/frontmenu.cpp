// frontmenu.cpp - the front menu a user lands in when he enters the module: intro screens, the
// blurb, then T play, I instructions, H rankings, X leave, and for the sysop B and !.
#include "engine/online/frontmenu.h"

#include <cstring>

#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/outgoing.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/online/session.h"
#include "engine/textindex.h"
#include "host/hchan.h"
#include "host/hinput.h"
#include "host/hmsg.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

void SetHostFlag(uint32_t bit, bool on) {
    // Without a current user there is nothing to change. Otherwise only the given bit is touched.
    if (!usrptr) return;
    if (on)
        usrptr->flags |= bit;
    else
        usrptr->flags &= ~bit;
}

void ShowInstructions() {
    OptionFile.Prf(60);
    HSWaitLine();
    OptionFile.Prf(61);
    HSBeginChar();
    ShowTextSection(ManualName, 1, 0);
    HSEndChar();
    OptionFile.Prf(62);
}

void ShowRankings() {
    SetHostFlag(UFL_NOPAGE, true);
    TraderRankings(1);
    SetHostFlag(UFL_NOPAGE, false);
    OptionFile.Prf(59);
    HSWaitLine();
    ShowFrontMenu();
}

void PlayGame() {
    // A locked game shows message 181 and returns without drawing the menu again; after a played
    // game the menu is redrawn.
    if (CheckGameLock(0)) {
        OptionFile.Prf(181);
        return;
    }
    DebugLog("MultiUserEntry: %p", reinterpret_cast<void *>(&MultiUserEntry));
    MultiUserEntry();
    ShowFrontMenu();
}

}  // namespace

void FrontMenu() {
    GameSrand(now());
    EatStatus[usrnum] = 0;
    btuxnf(usrnum, 0, 19);
    btupbc(usrnum, 0);
    bgncnc();
    cncchr();  // the module's own selection
    usrptr->chgrate = static_cast<int16_t>(Options.ChargeRate);
    usrptr->substt = 1;
    bool intro = false;
    // The module's own selection has just been taken off the line. If more was typed behind it,
    // the user is not held up with the intro screens and his next keys go to the menu.
    if (!morcnc()) {
        SetHostFlag(UFL_NOPAGE, true);
        ShowHello();
        ShowBlurb();
        SetHostFlag(UFL_NOPAGE, false);
        intro = true;
    }
    ShowFrontMenu();
    // The rest of the line is dropped only after the intro. Without it, this would throw away the
    // very keys that made the intro be skipped.
    if (intro) cncall();
    SetHostFlag(UFL_FRONT, true);
    for (;;) {
        OptionFile.Prf(HasSysopKey() ? 41 : 43);
        HSNextCommand();
        switch (cncchr()) {
        case 'X':
            OptionFile.Prf(50);
            rstrxf();
            SetHostFlag(UFL_FRONT, false);
            HSExit();
            return;
        case 'T':
            PlayGame();
            // Whatever is left of the line is dropped, so keys typed for the game are not taken as
            // menu choices.
            cncall();
            break;
        case 'I':
            ShowInstructions();
            cncall();
            break;
        case 'H':
            ShowRankings();
            cncall();
            break;
        case 'B':
            // Without the sysop key B does nothing and says nothing, while ! answers with message
            // 51, the same as an unknown key.
            if (HasSysopKey()) EditBlurb();
            break;
        case '!':
            if (HasSysopKey()) {
                ProEditorMenu();
                cncall();
            } else {
                OptionFile.Prf(51);
            }
            break;
        case '?':
        // An empty line counts as ?, but the menu is not drawn again while UFL_XMITTED is set.
        case 0:
            if (!usrptr || !(usrptr->flags & UFL_XMITTED)) ShowFrontMenu();
            break;
        default:
            OptionFile.Prf(51);
            break;
        }
    }
}

void ShowFrontMenu() {
    OptionFile.Prf(38);
    if (HasSysopKey()) {
        OptionFile.Prf(39);
        OptionFile.Prf(40);
    }
}

void ShowHello() {
    static const char *const AnsiScreens[3] = {"ZVHELLO.ANS", "ZVHELLO2.ANS", "ZVHELLO3.ANS"};
    OptionFile.Prf(61);
    HSBeginChar();
    if (ChannelWantsIntro()) {
        if (usaptr && (usaptr->ansi & 1))
            ShowTextSection(AnsiScreens[RandMod(3)], 0, 0);
        else
            ShowTextSection("ZVHELLO.MSG", 0, 0);
        // The pause belongs to the intro: a channel that wants none passes straight through.
        PausePrompt();
    }
    HSEndChar();
    OptionFile.Prf(62);
    cncall();
}

int16_t CheckProfanity(const char *text) {
    // The host's check works on its own input line, so the text is copied there and whatever that
    // line held is lost. A null text is checked as an empty one, and text that already is the
    // input line is not copied onto itself.
    if (text != input) stzcpy(input, text ? text : "", INPSIZ);
    inplen = static_cast<int>(std::strlen(input));
    paccit();
    // Level 1 passes; from level 2 the text is refused and the user has been told, so callers need
    // print nothing more.
    if (pfnlvl >= 2) {
        OptionFile.Prf(63);
        return 1;
    }
    return 0;
}
