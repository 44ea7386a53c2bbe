// pause.cpp - the module's "[Pause]" prompt (the maintenance program never pauses).
#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/prompts.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Holds the screen until the caller presses Enter, Space or N, where N also turns on non-stop
// display. PausePrompt polls for about ten seconds, then adds a longer hint and waits for a key.
bool GoesOn(uint8_t k) { return k == 13 || k == ' ' || k == 'N'; }

void Erase(int n) {
    for (int i = 0; i < n; ++i) TextOut.Printf("\b \b");
}

}  // namespace

void PausePrompt() {
    uint16_t deadline = AddSecondsToTime(now(), 10);
    if (SCRATCH && IsChannel(usrnum) && (SCRATCH[usrnum].FlagsC & NonStop)) return;
    TextOut.Printf("\x1b[0;35m[Pause]");
    for (;;) {
        uint8_t k = UpperKey(GetKey(0));
        if (GoesOn(k)) {
            Erase(7);
            if (k == 'N') SetNonStop(1);
            return;
        }
        // Checked after the key, so a key read at the deadline still counts.
        if (now() >= deadline) break;
    }
    TextOut.Printf("\x1b[0;35m - \x1b[1;35m[Press Space or Enter to continue]");
    for (;;) {
        uint8_t k = UpperKey(GetKey(1));
        if (GoesOn(k)) {
            if (k == 'N') SetNonStop(1);
            break;
        }
    }
    // Wipes both prompts: 7 characters of "[Pause]" plus 37 of the hint make 44.
    Erase(44);
    TextOut.Printf("\x1b[0m");
}
