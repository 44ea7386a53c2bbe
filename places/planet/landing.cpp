// landing.cpp - landing on a planet of the sector: the choice of planet, the orbit block, the
// approach, the planet command menu until lift-off, and Terra's own colonist office.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/online/mainmenu.h"
#include "engine/online/module.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/regen.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/planet/planet.h"

namespace {

// A missing table or a number outside 1 to Cfg.Planets gives 0, so callers need no range check of
// their own.
uint16_t PlanetSector(unsigned n) { return PlanetLocation && n >= 1 && n <= Cfg.Planets ? PlanetLocation[n] : 0; }

// Does the current player or his corporation own the planet?
bool Owns(const PlanetRecord &p) { return p.OwnerID != 0 && !IsNotOwner(p.OwnerID); }

void ListPlanets(uint16_t sector, bool scanner) {
    TextOut.Printf("\x1b[0;32mRegistry# and Planet Name                %s", scanner ? "Citadel RLvl Fighters QCanRLvl Cls\r" : "\r");
    TextOut.Printf("\x1b[1;33m------------------------------------------%s",
                   scanner ? "---------------------------------\r" : "\r");
    for (unsigned n = 1; n <= Cfg.Planets; ++n) {
        if (PlanetSector(n) != sector) continue;
        PlanetRecord p;
        LoadPlanet(static_cast<uint16_t>(n), &p);
        // The growth is applied to a local copy and not saved: the list shows current figures
        // without writing any planet.
        RegeneratePlanet(&p);
        TextOut.Printf("\x1b[0;35m    <\x1b[0;32m%-3d\x1b[0;35m> \x1b[1;36m%-31.31s", static_cast<int>(n), p.PlanetName);
        if (scanner) {
            // Another owner's planet from level 5 up hides its details even from a scanner. This
            // line ends itself, hence the jump past the rest.
            if (p.DefenseLvl >= 5 && !Owns(p)) {
                TextOut.Printf("\x1b[1;31m<<<< \x1b[0;34mSHIELDED PLANET\x1b[1;31m >>>>\x1b[0;32m\r");
                continue;
            }
            if (p.DefenseLvl == 0)
                TextOut.Printf("\x1b[1;33m  None ");
            else
                TextOut.Printf("\x1b[0;33mLevel \x1b[1;33m%d", p.DefenseLvl);
            TextOut.Printf("\x1b[1;36m %-3d\x1b[0;32m%%  \x1b[1;33m%-6s     ", p.FighterReact, CommaLong(p.Fighters));
            // A cannon is listed from level 3, the same limit that QuasarAtmosphereShot uses.
            if (p.DefenseLvl > 2)
                TextOut.Printf("\x1b[1;36m%-3d\x1b[0;32m%%", p.QuasarAtmos);
            else
                TextOut.Printf("\x1b[1;33mNone");
            TextOut.Printf("\x1b[0;32m    %s\r", PlanetClassName(p.Class, 0));
            TextOut.Printf("          \x1b[0;32mOwned by: \x1b[1;36m");
            ShowPlanetOwner(p);
        }
        TextOut.Printf("\r");
    }
}

// The planet to land on: 0 when the landing is off.
uint16_t ChoosePlanet(uint16_t sector, int count) {
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    // A trader already on a planet goes back to it without being asked. LandOnPlanet has checked
    // by then that it is still in his sector.
    if (me.PlanetID != 0) return me.PlanetID;
    bool scanner = ship.PlanetScanner != 0;
    // With one planet and no scanner there is nothing to choose or to show. A scanner brings up
    // the list even for one planet, so the trader sees its defenses and can still abort.
    if (count == 1 && !scanner) {
        for (unsigned n = 1; n <= Cfg.Planets; ++n)
            if (PlanetSector(n) == sector) return static_cast<uint16_t>(n);
        return 0;
    }
    ListPlanets(sector, scanner);
    for (;;) {
        TextOut.Printf("\r\x1b[0;35mLand on which planet \x1b[1;33m<Q to abort>\x1b[0;35m ? ");
        char line[8] = {};
        InputLine(line, 5, 1);
        Trim(line);
        if (std::strcmp(line, "Q") == 0) return 0;
        int64_t n = 0;
        // A number that is unreadable or out of range ends the landing, while a valid planet in
        // another sector only repeats the question.
        if (!ParseLeadingNumber(line, &n) || n < 1 || n > Cfg.Planets) {
            TextOut.Printf("\x1b[0;32mInvalid registry number, landing aborted.\r");
            return 0;
        }
        if (PlanetSector(static_cast<unsigned>(n)) == sector) return static_cast<uint16_t>(n);
        TextOut.Printf("\x1b[0;32mThat planet is not in this sector.\r");
    }
}

// The others in the sector see the player land on the planet or lift off from it.
enum Seen { LandsText, LiftsText };
void TellMySector(Seen what, const PlanetRecord &p) {
    const PlayerRecord &me = CurrentPlayer();
    // Text waiting for the player is sent to him first, so the line for the sector starts on its
    // own.
    SendOutput(usrnum);
    if (what == LandsText)
        TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m lands on \x1b[1;36m%.40s\x1b[0;32m.\r", me.GameName, p.PlanetName);
    else
        TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m lifts off from \x1b[1;36m%.40s\x1b[0;32m.\r", me.GameName, p.PlanetName);
    TellSector(me.Location, usrnum, NoChannel);
}

void SysopCheat(PlanetRecord *planet, bool full) {
    LoadPlanet(planet->PlanetID, planet);
    if (!full) {
        TextOut.Printf("\x1b[1;37;44m<Minor sysop cheat>\x1b[0m\r\r");
        planet->DefenseLvl = 3;
        planet->OreInv = 2000;
    } else {
        TextOut.Printf("\x1b[1;37;44m<Sysop cheat>\x1b[0m\r\r");
        planet->OreColonists = planet->OrgColonists = planet->EquColonists = 1500;
        planet->OreInv = planet->OrgInv = planet->EquInv = 2000;
        // The date is turned into a day count and back, so that taking one day off also works on
        // the first of a month. It must be set before RegeneratePlanet, which then finds the last
        // production a day old.
        planet->LastDayProduction = datofc(cofdat(today()) - 1);
        planet->DefenseLvl = 6;
        RegeneratePlanet(planet);
    }
    SavePlanet(planet);
    DisplayPlanet(planet, 0);
}

// Commands cannot end the menu themselves. They set one of these flags, and PlanetCommandLoop
// looks at them after each command.
bool MenuOver() {
    return HasScratchFlag(&ScratchRecord::FlagsB, Rearrive) || HasScratchFlag(&ScratchRecord::FlagsC, StayInCitadel);
}

void PlanetCommandLoop(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    for (;;) {
        // The player is marked as being at a prompt just while the input is awaited, and the mark
        // is removed before a command runs.
        SetAtPrompt(1);
        TextOut.Printf("\x1b[0;35mPlanet command \x1b[1;33m(?=help)\x1b[0;35m [D] ");
        char input[8] = {};
        InputSectorOrCommand(input);
        SetAtPrompt(0);
        uint8_t key = static_cast<uint8_t>(input[0]);
        if (input[0] >= '0' && input[0] <= '9') key = '?';   // a number is no planet command
        switch (key) {
        case '!': ShowHelpTopic("PLANET MENU", "CITADEL MENU"); break;
        // An empty line counts as D, the default shown in the prompt.
        case 0:
        case 13:
        case 'D': DisplayPlanet(planet, 0); break;
        case KeyInterrupted: break;
        case 'A': TakeAllProducts(planet); break;
        case 'C':
            // Sectors 1 to 10 and the StarDock's sector are closed to citadels.
            if (me.Location >= 11 && me.Location != Cfg.StarDockSector)
                EnterCitadel(planet);
            else
                TextOut.Printf("\x1b[0;32mCitadels are not allowed in FedSpace\r");
            break;
        case 'M': ChangePlanetMilitary(planet); break;
        case 'O': ClaimPlanet(planet); break;
        case 'P': MoveColonists(planet); break;
        case 'S': LoadUnloadColonists(planet); break;
        case 'T': TakeLeaveProducts(planet); break;
        case 'Z': DestroyPlanetMenu(planet); break;
        case 'Q': return;
        case '#':
        case '@':
            // Without the sysop key or with GodFile off, these two keys do nothing and print
            // nothing.
            if (HasSysopKey() && GodFile) SysopCheat(planet, key == '@');
            break;
        default:
            // Keys unknown here are offered to GlobalKeys first, and the help text appears only if
            // it does not take them.
            if (!GlobalKeys(key)) OptionFile.Prf(81);
            break;
        }
        if (MenuOver()) return;
    }
}

}  // namespace

void LandOnTerra() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Land on Terra>\x1b[0m\r\r");
    ShowScreenOrText("LANDEART.ANS", 78);
    PlanetRecord terra;
    LoadPlanet(TerraPlanetID, &terra);
    // Saved only when the regeneration reports a change.
    if (RegeneratePlanet(&terra)) SavePlanet(&terra);
    TextOut.Printf("\x1b[0;33mThere are currently \x1b[1;33m%ld\x1b[0;33m colonists ready to leave Terra.\r",
                   static_cast<long>(terra.OreColonists));
    TextOut.Printf("\x1b[0;35mDo you wish to (\x1b[1;33mL\x1b[0;35m)eave or (\x1b[1;33mT\x1b[0;35m)ake Colonists? \x1b[1;33m[T] (Q to leave) \x1b[1;36m");
    uint8_t key = GetKeyFrom("LTQ\r", 1, 1);
    bool turnDue = false;
    if (key == 'Q') {
        TextOut.Printf("\x1b[0;32mYou return to your ship and leave the planet.\r");
        return;
    }
    // Enter is treated as T, so everything except L needs a turn. Leaving colonists is free.
    if (key != 'L' && me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1;5;31mYou do not have any turns left.\x1b[0m\r");
        return;
    }
    if (key == 'L') {
        TextOut.Printf("\x1b[0;35mHow many groups of Colonists do you want to leave (\x1b[1;36m[\x1b[1;33m%ld\x1b[1;36m]\x1b[0;35m on board) ? ",
                       static_cast<long>(ship.ColInv));
        bool empty = false;
        int64_t n = ReadLineNumber(10, &empty);
        // Others may have used Terra during the prompt, so the record is read and regenerated
        // again before the count is changed and saved.
        LoadPlanet(TerraPlanetID, &terra);
        RegeneratePlanet(&terra);
        // A blank answer means everyone on board; a typed 0 means none, which is why the two are
        // told apart.
        if (empty) n = ship.ColInv;
        if (n < 0) n = 0;
        if (n > ship.ColInv) {
            TextOut.Printf("\x1b[0;32mYou don't have that many colonists!\r");
        } else {
            TextOut.Printf("\x1b[0;32mThe Colonists disembark, saddened to not be heading out to space.\r");
            // The check above keeps n between 0 and ColInv, so the result cannot go below zero.
            ship.ColInv = static_cast<uint8_t>(ship.ColInv - n);
            terra.OreColonists += static_cast<int32_t>(n);
            SavePlanet(&terra);
            SaveShip(&ship, 1);
        }
    } else {
        int free = FreeHolds(ship);
        TextOut.Printf("\x1b[0;35mHow many groups of Colonists do you to want to take (\x1b[1;36m[\x1b[1;33m%u\x1b[1;36m]\x1b[0;35m empty "
                       "holds) ? ",
                       static_cast<unsigned>(free));
        bool empty = false;
        int64_t n = ReadLineNumber(10, &empty);
        LoadPlanet(TerraPlanetID, &terra);
        RegeneratePlanet(&terra);
        if (empty) n = free;
        if (n < 0) n = 0;
        // With Terra empty, a request for 0 would pass all the branches below in silence. Raised
        // to 1, it exceeds the 0 colonists present and gets that message, or the one about room if
        // no hold is free.
        if (terra.OreColonists == 0 && n == 0) n = 1;
        // The free holds are counted again here, since the number shown in the prompt may be out
        // of date.
        if (n > FreeHolds(ship)) {
            TextOut.Printf("\x1b[0;32mYou don't have room for that many!\r");
        } else if (n > terra.OreColonists) {
            TextOut.Printf("\x1b[0;32mThere aren't that many on Terra!\r");
        } else if (n > 0) {
            TextOut.Printf("\x1b[0;32mThe Colonists file aboard your ship, eager to head out to new frontiers.\r");
            ship.ColInv = static_cast<uint8_t>(ship.ColInv + n);
            terra.OreColonists -= static_cast<int32_t>(n);
            SavePlanet(&terra);
            SaveShip(&ship, 1);
            // The turn is charged only once colonists have really come aboard, so refusals and a
            // request for 0 cost nothing.
            turnDue = true;
        }
    }
    TextOut.Printf("\x1b[0;32mYou return to your ship and leave the planet.\r");
    if (turnDue) {
        UseTurns(1);
        TextOut.Printf("\r\x1b[1;33mOne turn deducted, \x1b[1;36m%d\x1b[1;33m turns left.\r", me.TurnsLeft);
    }
}

void LandOnPlanet(int16_t reentry) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    ScratchRecord &sc = CurrentScratch();
    sc.TowedShip = 0;
    if (!reentry) {
        TextOut.Printf("\x1b[1;36m<Preparing ship to land on planet surface>\r\r");
        TextOut.Printf("\x1b[1;36m<Atmospheric maneuvering system engaged>\r");
    }
    int count = PlanetsInSector(me.Location);
    if (count == 0) {
        TextOut.Printf("\x1b[0;32mThere isn't a planet in this sector.\r");
        TextOut.Printf("\x1b[0;32mYou can create one with a Genesis Torpedo.\r");
        // A trader who resumes where there is no planet left must not stay marked as landed.
        if (reentry) me.PlanetID = 0;
        return;
    }
    if (me.PlanetID != 0 && PlanetSector(me.PlanetID) != me.Location) {
        // The planet he stayed on is gone from the sector: he wakes up in his ship in space.
        me.PlanetID = 0;
        // On a normal landing the stale number is simply cleared and the trader chooses afresh.
        if (reentry) return;
    }
    uint16_t n = ChoosePlanet(me.Location, count);
    if (n == 0) return;
    PlanetRecord planet;
    LoadPlanet(n, &planet);
    // Terra has no defenses, planet menu or stay: PlanetID is cleared, the colonist office runs
    // between the two announcements, and nothing below applies.
    if (n == TerraPlanetID) {
        me.PlanetID = 0;
        TellMySector(LandsText, planet);
        LandOnTerra();
        TellMySector(LiftsText, planet);
        return;
    }
    if (!reentry) {
        ClearScreen();
        TextOut.Printf("\x1b[1;5;31mLanding sequence engaged...\x1b[0m\r");
    }
    // The trader counts as being on the planet from here on. A refusal below must therefore set
    // this back to 0, or his next landing would go straight to this planet without a choice.
    me.PlanetID = n;
    TextOut.Printf("\r");
    if (RegeneratePlanet(&planet)) SavePlanet(&planet);
    bool god = HasScratchFlag(&ScratchRecord::FlagsC, GodMode);
    // Resuming skips the orbit block, the approach, the announcement and the event, since the
    // trader is already down.
    if (!reentry) {
        if (uint16_t defender = god ? 0 : PlanetDefender(n)) {
            // The name is copied because it is used in two separate messages.
            char name[32];
            std::snprintf(name, sizeof name, "%s", OwnerName(defender));
            TextOut.Printf("\x1b[1;36m%s\x1b[0;32m blocks your attempt to enter orbit.  You will\r", name);
            TextOut.Printf("\x1b[0;32mhave to defeat \x1b[1;36m%s\x1b[0;32m in order to land on this planet!\r", name);
            me.PlanetID = 0;
            return;
        }
        // A result of 0 covers a repelled trader, a destroyed ship and a ship type that cannot
        // land; all leave the same way. God mode skips both the defender and the approach.
        if (!god && !ApproachPlanet(&planet)) {
            me.PlanetID = 0;
            return;
        }
        TellMySector(LandsText, planet);
        DisplayPlanet(&planet, 0);
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%u\x1b[0;32m free cargo holds.\r\r", static_cast<unsigned>(FreeHolds(ship)));
        GameYield();
        // Saved before the menu opens, so the stored player already shows him on this planet.
        SavePlayer(&me, 1);
        // A real landing is the sysop's event; a trader resuming in his citadel is not.
        TriggerProEvent(EventPlanetLanding, n);
    } else {
        DisplayPlanet(&planet, 0);
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%u\x1b[0;32m free cargo holds.\r\r", static_cast<unsigned>(FreeHolds(ship)));
    }
    // The menu commands work on this one record in memory, and several of them reload it or save
    // it.
    PlanetCommandLoop(&planet);
    bool stay = HasScratchFlag(&ScratchRecord::FlagsC, StayInCitadel);
    bool rearrive = HasScratchFlag(&ScratchRecord::FlagsB, Rearrive);
    // No lift-off is shown to a trader who stays in the citadel, nor after Rearrive, which is set
    // when the planet has been blown up.
    if (!stay && !rearrive) {
        TextOut.Printf("\x1b[0;32m\rBlasting off from \x1b[1;36m%.40s\r", planet.PlanetName);
        TellMySector(LiftsText, planet);
    }
    // One turn pays for all the cargo moved in a visit. The flag is cleared so that the same moves
    // are not charged again at the next landing.
    if (HasScratchFlag(&ScratchRecord::FlagsA, PlanetCargoMoved)) {
        SetScratchFlag(&ScratchRecord::FlagsA, PlanetCargoMoved, false);
        UseTurns(1);
        if (!stay) TextOut.Printf("\x1b[1;33mOne turn deducted, \x1b[1;36m%d\x1b[1;33m turns left.\r", me.TurnsLeft);
    }
    // A trader who stays keeps his planet number, and a later call with reentry set uses it to
    // bring him back here.
    if (!stay) me.PlanetID = 0;
    SavePlayer(&me, 1);
    SaveShip(&ship, 1);
}
