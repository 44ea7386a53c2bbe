// stardock.cpp - the StarDock: landing with its turn and screens, the hub of its places, blast-off.
#include <cstdio>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/output.h"
#include "engine/online/portmenu.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/textindex.h"
#include "host/huser.h"

namespace {

// The others in the sector hear of the landing or the blast-off; the player's own text goes out
// first.
void TellOthers(bool landing) {
    SendOutput(usrnum);
    if (landing)
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m lands on the StarDock.\r", CurrentPlayer().GameName);
    else
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m blasts off from the StarDock.\r", CurrentPlayer().GameName);
    TellSector(CurrentPlayer().Location, usrnum, NoChannel);
}

}  // namespace

// Landing changes only the PlanetID of the live player; his Location stays as it was, so
// TellOthers reaches the same sector at both ends of the visit. A player without turns is turned
// away before the visit is counted or any screen is shown.
void StarDockMenu() {
    PlayerRecord &me = CurrentPlayer();
    // One past the highest planet number stands for the StarDock, so with 200 planets it is 201.
    // Zero means in space, and both ways out of this function put it back.
    me.PlanetID = static_cast<uint16_t>(Cfg.Planets + 1);
    TextOut.Printf("\x1b[1;37;44mLanding on Federation StarDock\x1b[0m\r");
    TellOthers(true);
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any turns left.\r");
        me.PlanetID = 0;
        return;
    }
    CurrentShip().Ports += 1;
    // me refers to the live record, so the turns printed further down are those left after this
    // call.
    UseTurns(1, true);
    if (UsesAnsi(0) && me.AnsiOK2) {
        ClearScreen();
        ShowTextSection("STARLAND.ANS", 0, 0);
        PausePrompt();
        ClearScreen();
        ShowTextSection("STARLND2.ANS", 0, 0);
    } else {
        OptionFile.Prf(106);
    }
    TextOut.Printf("\x1b[1;33mOne turn deducted, \x1b[1;36m%d\x1b[1;33m turns left.\r", me.TurnsLeft);
    OfferLimpetRemoval();
    PortLock[usrnum] = 0;

    for (bool docked = true; docked;) {
        SetAtPrompt(1);
        TextOut.Printf("\r\x1b[0;35m<\x1b[0;33mStarDock\x1b[0;35m> Where to? (\x1b[1;33m?=Help\x1b[0;35m) ");
        SetAtPrompt(0);
        char command[8];
        InputSectorOrCommand(command);
        TextOut.Printf("\r");
        // The cast keeps a key code above 127 positive; as a signed char it would be negative and
        // match no such case. An interrupted input falls through with Enter to the list of places.
        switch (static_cast<uint8_t>(command[0])) {
        case KeyInterrupted:
        case '\r':
        case '-':
        case '?': OptionFile.Prf(109); break;
        case '!': ShowHelpTopic("STARDOCK MENU", "HARDWARE MENU"); break;
        case '+': LibramUniversitatus(); break;
        case 'B': SinglesBar(); break;
        case 'C': CinePlex(); break;
        case 'G': GalacticBank(); break;
        case 'H': HardwareEmporium(); break;
        case 'P': FedPoliceHQ(); break;
        case 'S': ShipyardsMenu(); break;
        case 'T': Tavern(); break;
        case 'U': Underground(); break;
        case 'Q':
            TextOut.Printf("\x1b[0;35mYou return to your ship and blast off from the StarDock.\r");
            docked = false;
            break;
        default:
            // A wrong turn into the crowds: one in ten ends with half the credits gone.
            if (RandMod(10) != 0) {
                OptionFile.Prf(85);
            } else {
                OptionFile.Prf(84);
                me.Credits /= 2;
            }
            break;
        }
    }

    me.PlanetID = 0;
    TellOthers(false);
    // This function itself writes to the files only here, after PlanetID is back to zero, so the
    // saved player is in space and the turn, the port count and any halved credits are saved with
    // him.
    SavePlayer(&me, 1);
    SaveShip(&CurrentShip(), 1);
}
