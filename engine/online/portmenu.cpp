// portmenu.cpp - the port menu: who may use the sector's port, what is offered, one command.
#include "engine/online/portmenu.h"

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/gamerules.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/online/sectordisplay.h"
#include "host/huser.h"

namespace {

// Offers the port in the trader's sector and runs one command on it. PortMenu reads the sector,
// turns the trader away if there is no port or it is in use, then locks and loads it and works out
// which entries apply. ShowMenu lists those entries, and the chosen routine runs while the lock is
// held.
void ShowMenu(bool negotiate, bool rob, bool dock) {
    TextOut.Printf("\r\x1b[0;35m<\x1b[0;32mA\x1b[0;35m>\x1b[0;32m Attack this Port\r");
    if (negotiate) TextOut.Printf("\x1b[0;35m<\x1b[0;32mN\x1b[0;35m>\x1b[0;32m Negotiate Planetary Trade Agreement\r");
    if (rob) TextOut.Printf("\x1b[0;35m<\x1b[0;32mR\x1b[0;35m>\x1b[0;32m Rob this Port\r");
    if (dock) TextOut.Printf("\x1b[0;35m<\x1b[0;32mS\x1b[0;35m>\x1b[0;32m Land on the \x1b[0;33mStarDock\r");
    TextOut.Printf("\x1b[0;35m<\x1b[0;32mT\x1b[0;35m>\x1b[0;32m Trade at this Port\r");
    TextOut.Printf("\x1b[0;35m<\x1b[0;32mQ\x1b[0;35m>\x1b[0;32m Quit, nevermind\r\r");
}

}  // namespace

void PortMenu() {
    const PlayerRecord &me = CurrentPlayer();
    const uint16_t sector = me.Location;
    const int planets = PlanetsInSector(sector);
    SectorRecord sec;
    ReadSector(sector, &sec);
    if (sec.PortID == 0) {
        TextOut.Printf("\r%s \x1b[1;31mThere is no port in this sector!\r", BlockPair);
        DisplaySector(sector, 1, 0);
        return;
    }
    if (IsPortInUse(sec.PortID)) {
        TextOut.Printf("\x1b[0;32m\rSomeone is using the port here!  Please try again in a moment.\r");
        return;
    }
    // A destroyed port is a class-1 port with nothing in it, and nobody claims its rubble.
    PortRecord port{};
    // A negative PortID marks a destroyed port; it has no record to load, so the blank one stands
    // in and no lock is set.
    if (sec.PortID < 0) {
        port.Class = 1;
    } else {
        // Marks the port as used by this channel, which must be undone on the way out.
        PortLock[usrnum] = sec.PortID;
        LoadPort(static_cast<uint16_t>(sec.PortID), &port);
    }
    const bool building = port.DaysTilComplete != 0;
    const bool negotiate = sector > 1 && sec.PortID > 0 && planets > 0 && !building && sector != Cfg.StarDockSector &&
                           sector != Cfg.PortZero[0] && sector != Cfg.PortZero[1];
    // Robbing needs an alignment of -100 or lower; -99 is not enough.
    const bool rob = me.Alignment < -99 && me.TurnsLeft > 0 && !building && port.Class != PortClassSpecial;
    const bool dock = port.Class == PortClassStarDock;
    for (;;) {
        ShowMenu(negotiate, rob, dock);
        TextOut.Printf("\x1b[0;35mEnter your choice \x1b[1;33m[T]\x1b[0;35m? ");
        const uint8_t key = GetKeyFrom("TANSRQ\r", 1, 1);
        // GetKeyFrom accepts all the letters, offered or not, so a choice missing from the menu is
        // caught here and the menu is shown again.
        if ((key == 'N' && !negotiate) || (key == 'R' && !rob) || (key == 'S' && !dock)) continue;
        switch (key) {
        case 'A': AttackPort(); break;
        case 'N': NegotiatePlanetaryTrade(&port); break;
        case 'R': Thievery(sec.PortID); break;
        case 'S': StarDockMenu(); break;
        case 'Q': break;
        // Takes both T and Enter, the default shown in the prompt.
        default: TradeAtPort(); break;
        }
        break;
    }
    // Every choice leaves the loop by the break and ends here; the returns above happen before the
    // lock is taken.
    PortLock[usrnum] = 0;
}
