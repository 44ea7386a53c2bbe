// cineplex.cpp - the StarDock's CinePlex: a small film menu for ANSI callers, where a film costs
// credits and is shown as a full-screen picture.
#include <cstdio>

#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"

namespace {

struct Film {
    const char *title;
    double price;           // 0: sold out
    const char *screen;
    const char *pitch;      // after the title in the first caption
};
const Film Films[5] = {
    {"Vulcan Thunder", 100, "VULCANTH.ANS", " hehheh"},
    {"Ferrengi Nights", 0, nullptr, nullptr},
    {"Nova Run XXV", 100, "NOVARUN.ANS", " hehheh"},
    {"Lil' Neutron", 0, nullptr, nullptr},
    {"Zorine", 200, "ZORINEDO.ANS", ", everyone does"},
};

// The two caption lines of the screen, at column 41 of rows 9 and 10, each padded to 41 columns.
void CinePlexCaption(const char *first, const char *second) {
    GotoXY(41, 9);
    TextOut.Printf("%s", PadRight(first, 41));
    GotoXY(41, 10);
    TextOut.Printf("%s", PadRight(second, 41));
}

// A film that is on: its price asked. The screen to show when paid, else null; leave is set
// when the visit ends without a film.
const char *BuyTicket(const Film &film, bool *leave) {
    char first[80];
    std::snprintf(first, sizeof first, "You'll LOVE \"%s\"%s", film.title, film.pitch);
    CinePlexCaption(first, film.price == 200 ? "\x1b[0;32m200 Credits Please \x1b[0;35m(Pay it? Y/N)\x1b[1;36m "
                                             : "\x1b[0;32m100 Credits Please \x1b[0;35m(Pay it? Y/N)\x1b[1;36m ");
    *leave = true;
    if (!GetYesNo()) return nullptr;
    PlayerRecord &me = CurrentPlayer();
    if (me.Credits < film.price) {
        CinePlexCaption("\x1b[0;32mTryin to scam a free viewing eh?", "\x1b[0;32mGet lost you bum");
        return nullptr;
    }
    me.Credits -= film.price;
    *leave = false;
    return film.screen;
}

}  // namespace

void CinePlex() {
    if (!UsesAnsi(0)) {
        TextOut.Printf("Sorry, only Traders with ANSI viewers may enter the CinePlex.\r");
        return;
    }
    ShowTextSection("CINEPLEX.ANS", 0, 0);
    const char *showing = nullptr;
    for (bool leave = false; !leave && !showing;) {
        GotoXY(72, 10);
        const uint8_t key = GetKeyFrom("Q12345 \r", 1, 1);
        if (key == 'Q') break;
        if (key < '1' || key > '5') continue;
        const Film &film = Films[key - '1'];
        char first[80];
        if (key == '2') {
            std::snprintf(first, sizeof first, "\"%s\" is sold out,", film.title);
            CinePlexCaption(first, "\x1b[0;32mSorry");
        } else if (key == '4') {
            std::snprintf(first, sizeof first, "No, \"%s\" is sold out,", film.title);
            CinePlexCaption(first, "\x1b[0;32mChoose Again");
        } else {
            showing = BuyTicket(film, &leave);
        }
    }
    if (showing) ShowTextSection(showing, 0, 0);
    GotoXY(1, 23);
}
