// destruction.cpp - attacking a planet from inside: fighters against its colonists, or an atomic
// detonator that blows it up with everyone landed on it, and perhaps the trader too.
#include "engine/access.h"
#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/huser.h"
#include "places/planet/planet.h"

namespace {

bool Rearriving() { return HasScratchFlag(&ScratchRecord::FlagsB, Rearrive); }

// Colonists are counted in groups of a thousand, so a stored 12 is shown as 12,000.
const char *Thousands(int32_t groups) { return CommaLong(static_cast<long>(groups) * 1000); }

}  // namespace

void DestroyPlanetMenu(PlanetRecord *planet) {
    TextOut.Printf("\x1b[1;37;44m<Destroy Planet>\x1b[0m\r");
    // Q and Enter both fall to the last branch and leave. After an attack the menu is shown again,
    // so the trader can go on.
    for (;;) {
        OptionFile.Prf(135);
        TextOut.Printf("\x1b[0;35mPlanetary Attack Command \x1b[1;33m[Q]\x1b[1;36m ");
        uint8_t key = GetKeyFrom("AZDQ\r", 1, 1);
        if (key == 'A')
            KillColonists(planet);
        else if (key == 'D')
            SetAtomicDetonator(planet);
        else if (key == 'Z')
            OptionFile.Prf(134);
        else
            break;
        // Once the detonator has gone off there is no planet to attack. PlanetCommandLoop tests
        // the same flag through MenuOver, so both menus end.
        if (Rearriving()) return;
    }
    TextOut.Printf("\r");
}

void KillColonists(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[0;35mDo you wish to kill off some Colonists? ");
    if (!GetYesNo()) return;
    for (;;) {
        int32_t total = PlanetColonistTotal(*planet);
        TextOut.Printf("\x1b[1;36m%.40s\x1b[0;32m has \x1b[1;33m%s\x1b[0;32m Colonists on it.\r\r", planet->PlanetName, Thousands(total));
        if (total <= 0) {
            TextOut.Printf("\x1b[0;32mThere aren't any Colonists left on this planet.\r");
            return;
        }
        int64_t used;
        for (;;) {
            TextOut.Printf("\x1b[0;32m%s Colonists remain.\r", Thousands(total));
            TextOut.Printf("\x1b[0;35mHow many fighters do you wish to use? \x1b[1;33m%s\x1b[0;32m [0 to quit] ", CommaLong(ship.Fighters));
            used = ReadLineNumber(10);
            // Only a number above the ship's fighters is asked for again here. A negative one
            // passes and is sent back to the start below.
            if (used <= ship.Fighters) break;
            TextOut.Printf("\x1b[0;32mYou don't have that many fighters left!\r\r");
        }
        if (used == 0) return;
        // The planet may have changed during the prompt, so it is read again and recounted before
        // the fight and the later save.
        LoadPlanet(planet->PlanetID, planet);
        total = PlanetColonistTotal(*planet);
        // If the colonists are gone after the reload, going round again reaches the message at the
        // top of the loop and returns from there.
        if (used < 0 || total <= 0) continue;
        int32_t killed = 0, lost = 0;
        // An even draw each round: a group of a thousand dies or a fighter is lost. The fight ends
        // when either side runs out.
        while (killed < total && lost < used) {
            if (GameRand() % 2 == 1)
                ++killed;
            else
                ++lost;
        }
        // Alignment falls by one for every full 10 groups killed in this attack: 37 groups cost 3
        // points, 9 cost none.
        if (killed / 10 > 0) {
            TextOut.Printf("\x1b[0;32mFor killing off \x1b[1;33m%s\x1b[0;32m Colonists, ", Thousands(killed));
            AddAlignment(me.GameID, -(killed / 10), 1, 0);
        }
        TextOut.Printf("\r");
        ship.Fighters -= lost;
        int32_t left = killed;
        int32_t *groups[] = {&planet->EquColonists, &planet->OrgColonists, &planet->OreColonists};
        // The dead are taken from the three groups in this fixed order. With 30 killed and groups
        // of 20, 15 and 40, the first loses 20, the second 10 and the last none. A group below
        // zero gives nothing, so it cannot raise the number left to remove.
        for (int32_t *g : groups) {
            int32_t take = left < *g ? left : *g;
            if (take < 0) take = 0;
            *g -= take;
            left -= take;
        }
        SavePlanet(planet);
        SaveShip(&ship, 1);
        if (PlanetColonistTotal(*planet) <= 0) {
            TextOut.Printf("\x1b[1;36mYou've wiped out the Colonists!\r");
            return;
        }
    }
}

void SetAtomicDetonator(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Set Atomic Detonators>\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;5;31m<DANGER> \x1b[0;32mAre you sure you want to do this? ");
    if (!GetYesNo()) return;
    if (ship.AtomicD == 0) {
        TextOut.Printf("\x1b[0;32mYou do not have any Atomic Detonators!\r");
        return;
    }
    // The detonator is spent and saved before the outcome is drawn, so one that the Colonists
    // remove is lost as well.
    ship.AtomicD = static_cast<uint8_t>(ship.AtomicD - 1);
    SaveShip(&ship, 1);
    // The odds and the reward come from the planet as it stands now, not as the menu read it.
    LoadPlanet(planet->PlanetID, planet);
    // One draw from 100 decides both questions. With 8000 groups a is 20: below 5 the bomb is
    // removed, from 5 to 19 the trader dies with the planet, and from 20 he gets away. Under 1600
    // groups a / 4 is 0 and it cannot be removed; under 400 the trader is in no danger.
    const int32_t a = PlanetColonistTotal(*planet) / 400;
    const int c = RandMod(100);
    if (c < a / 4) {
        TextOut.Printf("\x1b[0;32mThe Colonists successfully removed your Atomic Detonator!\r");
        return;
    }
    const bool dies = c < a;
    // Number and level are kept aside because the reward and the event need them after
    // DestroyPlanet has run.
    const uint16_t number = planet->PlanetID;
    const int level = planet->DefenseLvl;
    UserLog("\x1b[1;36m%s\x1b[1;5;31m DESTROYED\x1b[0;32m the planet \x1b[0;35m%s", me.GameName, PlanetNameText(*planet));
    // The trader's pending text is sent first, so that the next line goes to the sector without
    // it.
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%.40s\x1b[1;33m was just engulfed in a massive atomic reaction!\r", planet->PlanetName);
    TellSector(me.Location, usrnum, NoChannel);
    int32_t alignSum = 0, expSum = 0;
    DestroyPlanet(me.GameID, number, &alignSum, &expSum, 1);
    if (dies) UserLog("\x1b[1;36m%s \x1b[1;31mGOT BLOWN UP TOO!", me.GameName);
    TextOut.Printf("\x1b[0;32mFor blowing up this planet ");
    // At level 3, with a at 20 and expSum at 100, this is 150 + 40 + 100 + 50 = 340. It is awarded
    // even if the trader dies.
    AddExperience(me.GameID, level * 50 + a * 2 + expSum + 50, 1);
    // The division drops the fraction: a sum of 0 gives -1, a sum of 3 gives 0 and so no change,
    // and -30 gives -11.
    int32_t align = alignSum / 3 - 1;
    if (align != 0) AddAlignment(me.GameID, align, 1, 1);
    if (UsesAnsi(0) && me.AnsiOK2) {
        ShowTextSection(dies ? "PLTBLAL.ANS" : "PLTBLUP.ANS", 0, 0);
    } else {
        OptionFile.Prf(73);
    }
    PausePrompt();
    TriggerProEvent(EventPlanetDestroyed, number);
    // Rearrive closes the planet menus and makes LandOnPlanet skip the lift-off.
    SetScratchFlag(&ScratchRecord::FlagsB, Rearrive, true);
    SetScratchFlag(&ScratchRecord::FlagsC, FromRubble, true);
    // The trader's own end comes after the rewards, the event and the flags, so that all of them
    // are in place first.
    if (dies) ShipDestroyed();
}
