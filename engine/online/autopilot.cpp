// autopilot.cpp - the autopilot: the plotted course flown hop by hop, with its stop prompt.
#include "engine/online/movement.h"

#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/online/mainmenu.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/online/portmenu.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/route.h"
#include "engine/online/sectordisplay.h"
#include "engine/textindex.h"
#include "host/huser.h"

namespace {

// Flies the plotted course one hop at a time and asks at stops whether to go on. AutoPilot warps
// through MoveCommand, which takes no sector from it, and moves CourseStep on only after the hop
// is done. Two flags in the scratch record steer it: AutopilotOn says a flight is under way and
// ends it when cleared from elsewhere, while StopAutopilot asks for the stop prompt after the
// current hop. StopPrompt answers the loop with fly on, stay, or already ended.
constexpr uint8_t AllAlerts = AutopilotAlert1 | AutopilotAlert2 | AutopilotAlert3;

uint16_t NextHop(const ScratchRecord &sc)
{
    // Hops count from index 1 of Course; the bound keeps the index from passing MaxCourseHops.
    // Zero means there is no further hop.
    return sc.CourseStep < MaxCourseHops ? sc.Course[sc.CourseStep + 1] : 0;
}

void ClearFlag(uint8_t &flags, uint8_t bit) { flags = static_cast<uint8_t>(flags & ~bit); }

// The stop prompt: 'Y' stops here, 'N' flies on, 0 when the autopilot has ended meanwhile.
uint8_t StopPrompt(int16_t &singleStep)
{
    ScratchRecord &sc = CurrentScratch();
    uint16_t here = CurrentPlayer().Location;
    TextOut.Printf("\r");
    // Ferrengi in the sector end the flight without a question, and the 0 tells AutoPilot that the
    // flag is already cleared.
    if (FerrengiInSector(here) || FerrengiMother.Sector == here) {
        TextOut.Printf("%s%s\x1b[1;36mFerrengi Ship Encountered!  Shutting down Autopilot %s%s\r", BlockPair,
                       BlockPair, BlockPair, BlockPair);
        ClearFlag(sc.FlagsA, AutopilotOn);
        return 0;
    }
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("\x1b[1;36mStop in this sector \x1b[1;33m(Y,N,E,I,R,S,D,P,?) (?=Help) \x1b[0;33m[N]\x1b[1;36m ? ");
        char command[8];
        InputSectorOrCommand(command);
        // The prompt mark covers only the wait for input, so the chosen command runs without it
        // and each new round sets it again.
        SetAtPrompt(0);
        uint8_t key = static_cast<uint8_t>(command[0]);
        switch (key) {
        case '!':
            ShowHelpTopic("AUTOPILOT MENU", "COMPUTER MENU");
            break;
        case '?':
            OptionFile.Prf(67);
            break;
        case 'D':
            DisplaySector(CurrentPlayer().Location, 1, 0);
            break;
        case 'E':
            TextOut.Printf("\x1b[0;35mEngage Express mode? \x1b[1;33m(Y/N) \x1b[0;32m[N] ");
            if (GetYesNo()) {
                ClearFlag(sc.FlagsB, AllAlerts);
                // The caller's variable is passed by reference, so express mode also ends the stop
                // after every hop for the rest of the flight.
                singleStep = 0;
                ClearFlag(sc.FlagsA, StopAutopilot);
                return 'N';
            }
            break;
        case 'I':
            ShowTraderInfo();
            break;
        case 'N':
        case '\r':
            ClearFlag(sc.FlagsA, StopAutopilot);
            return 'N';
        case 'P':
            PortMenu();
            TextOut.Printf("\x1b[0;35mShutdown Autopilot and stay here? \x1b[1;33m(Y/N) \x1b[0;32m[N] ");
            // StopPrompt leaves the flags alone on 'Y'; AutoPilot switches the flight off itself.
            if (GetYesNo()) return 'Y';
            ClearFlag(sc.FlagsA, StopAutopilot);
            return 'N';
        case 'R':
            PortReport();
            break;
        case 'S':
            LongRangeScan();
            break;
        case 'Y':
            return 'Y';
        case 0:
        case KeyInterrupted:
            break;
        default:
            GlobalKeys(key);
            break;
        }
        // A command run from this prompt may have ended the autopilot, and asking again would then
        // make no sense.
        if (!(sc.FlagsA & AutopilotOn)) return 0;
    }
}

}  // namespace

void AutoPilot(int16_t singleStep)
{
    ScratchRecord &sc = CurrentScratch();
    ClearScreen();
    TextOut.Printf("\x1b[1;37;44m<Auto Pilot Engaging>\x1b[0m\r");
    sc.CourseStep = 0;
    // A stop request left from an earlier move, such as one raised by mines, would end the loop
    // before the first hop.
    ClearFlag(sc.FlagsA, StopAutopilot);
    sc.FlagsA |= AutopilotOn;
    if (sc.CourseHops == 0 || sc.Course[1] == 0) {
        TextOut.Printf("\x1b[1;37;44m<Auto Pilot Disengaged>\x1b[0m\r\x1b[1;37;44mNo possible route!\r");
        ClearFlag(sc.FlagsA, AutopilotOn);
        return;
    }
    while (!(sc.FlagsA & StopAutopilot) && sc.CourseStep < sc.CourseHops && NextHop(sc) != 0) {
        uint16_t hop = NextHop(sc);
        TextOut.Printf("\r\x1b[0;33mAuto Warping to Sector %u\r", unsigned{hop});
        MoveCommand(0);
        // The flag can vanish during a move; the retreat at the fighter menu, for one, clears it.
        if (!(sc.FlagsA & AutopilotOn)) {
            DebugLog("Aborting autopilot, flag has disappeared!");
            return;
        }
        // CourseStep has not moved on yet, so NextHop still gives the sector just flown to.
        if (NextHop(sc) == sc.CourseTarget) {
            TextOut.Printf("\r\x1b[1;36mArriving sector: \x1b[1;37;44m%u\x1b[0m\x1b[1;36m  Autopilot disengaging\r",
                           unsigned{hop});
            ClearRoute();
            ClearFlag(sc.FlagsA, AutopilotOn);
            return;
        }
        if (singleStep) sc.FlagsA |= StopAutopilot;
        uint8_t answer = 'N';
        // The loop began with a nonzero hop, so a zero now means the course was changed during the
        // move; the player is asked.
        if ((sc.FlagsA & StopAutopilot) || NextHop(sc) == 0) {
            answer = StopPrompt(singleStep);
            if (answer == 0) return;
        }
        SendOutput(usrnum);
        DrainOutputTo(512);
        // Advances even when the player stays, so the step matches the sector reached.
        sc.CourseStep++;
        if (answer == 'Y') {
            ClearFlag(sc.FlagsA, AutopilotOn);
            sc.FlagsA |= StopAutopilot;
            return;
        }
    }
    // The course has run out.
    ClearFlag(sc.FlagsA, AutopilotOn);
}
