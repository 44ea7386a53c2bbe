// hazards.cpp - what a sector does to a ship that enters it: the Quasar Cannons of hostile
// planets, offensive deployed fighters, asteroids and debris, the Federation starship that
// destroys a turncoat; and the limpet search offered on docking at the StarDock.
#include "engine/online/scanners.h"

#include "engine/access.h"
#include "engine/online/battle.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "host/htime.h"

namespace {

constexpr const char *LifeSupportLost = "\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\x1b[0m\r\r";
constexpr const char *ToThePod = "\x1b[1;33mYou rush to an escape pod and abandon ship...\r";

const char *DateNow() { return FormatDate(GameToday()); }
const char *TimeNow() { return FormatTime12(now()); }

// This only raises a flag in the scratch record; the shots and fighter attacks that call it go on
// at once.
void HaltAutopilot() { CurrentScratch().FlagsA |= StopAutopilot; }

// Damage taken by the shields first, then by the fighters. The caller names what hit the ship
// ("explosion" and "blast", or "impact" twice). True when the ship is lost.
bool Absorb(int32_t damage, const char *brunt, const char *cause)
{
    ShipRecord &ship = CurrentShip();
    // Shields may go below zero for a moment, and the negative part is what they could not stop.
    // Shields 100 against damage 250 leaves -150, so 150 fighters are lost and the shields are set
    // back to 0.
    ship.Shields -= damage;
    if (ship.Shields >= 0) {
        TextOut.Printf("\x1b[1;36mYour ship's shields absorb the brunt of the %s!\r", brunt);
        return false;
    }
    const int32_t shortfall = -ship.Shields;
    ship.Fighters -= shortfall;
    ship.Shields = 0;
    // Exactly zero is still alive: shields 100 and fighters 150 survive damage of 250 with nothing
    // left, while 251 loses the ship.
    if (ship.Fighters >= 0) {
        TextOut.Printf("\x1b[1;33m%ld\x1b[1;36m K3-A Fighters destroyed by the %s!\r", long{shortfall}, cause);
        return false;
    }
    // The loss is only reported here. The caller writes the logs and calls ShipDestroyed.
    ship.Fighters = 0;
    TextOut.Printf("%s", LifeSupportLost);
    return true;
}

// The records of the current player are on file before another party's record is.
void SaveSelf()
{
    SavePlayer(&CurrentPlayer(), 1);
    SaveShip(&CurrentShip(), 1);
}

}  // namespace

void CheckSectorQuasars()
{
    const uint16_t here = CurrentPlayer().Location;
    if (!PlanetsInSector(here)) return;
    bool fired = false;
    for (unsigned n : PlanetsIn(here)) {
        PlanetRecord planet = GetPlanet(static_cast<uint16_t>(n));
        // A cannon counts only on a hostile planet of defense level 3 or more with a sector
        // setting above zero.
        if (planet.DefenseLvl < 3 || !IsNotOwner(planet.OwnerID) || planet.QuasarSector == 0) continue;
        if (PlanetDefensesDampened(planet)) {
            // Only a ship with a planet scanner learns that the cannon was there; others pass
            // without a word.
            if (CurrentShip().PlanetScanner)
                TextOut.Printf("\x1b[0;32mThe Quasar Cannon on \x1b[1;36m%s\x1b[0;32m is Pwave dampened.\r", planet.PlanetName);
            continue;
        }
        // The autopilot stops for each live hostile cannon, even one that then proves too weak to
        // fire.
        HaltAutopilot();
        if (QuasarSectorShot(planet)) fired = true;
    }
    // One pause serves all the shots of the sector, and none is made when no cannon fired.
    if (fired) PausePrompt();
}

int QuasarSectorShot(PlanetRecord &planet)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    // QuasarSector is the percentage of the ore put into the shot, and three ore make one point of
    // damage. Ore 1000 at 20 percent gives 200 / 3, cut to 66.
    const int32_t damage = static_cast<int32_t>(double(planet.OreInv) * (planet.QuasarSector * 0.01) * (1.0 / 3.0));
    // Below 10 points the cannon holds its fire and keeps its ore: ore 140 at 20 percent comes to
    // 9. The result 0 tells CheckSectorQuasars that no shot was made.
    if (damage < 10) {
        if (ship.PlanetScanner) TextOut.Printf("\x1b[0;32mThe Quasar Cannon \x1b[1;36m%s\x1b[0;32m locks on you.\r", planet.PlanetName);
        return 0;
    }
    // The shot costs three ore a point, so 66 points take 198 and leave 802 of 1000. The store
    // stops at 0.
    planet.OreInv = planet.OreInv > 3 * damage ? planet.OreInv - 3 * damage : 0;
    SaveSelf();
    SavePlanet(&planet);
    if (ship.PlanetScanner)
        TextOut.Printf("\x1b[0;32mThe Quasar Cannon on \x1b[1;36m%s\x1b[0;32m locks on you and fires!\r", planet.PlanetName);
    TextOut.Printf("\x1b[1;5;31mQuasar Blast!\x1b[0m\r");
    // The owner is told of each shot, whereas the victim learns the planet's name only with a
    // scanner.
    SendMessage(planet.OwnerID, IdShipComputer,
                "\x1b[0;32mQuasar Cannon on \x1b[1;36m%s\x1b[0;32m blasted \x1b[1;33m%s\x1b[0;32m for \x1b[1;33m%ld\x1b[0;32m points(sect) on "
                "\x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                planet.PlanetName, me.GameName, long{damage}, DateNow(), TimeNow());
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r", long{damage});
    // This runs before the blast is taken, so whatever it changes in the ship is what Absorb then
    // works on. The damage itself is already fixed.
    if (ship.Photons > 0) PhotonAccident();
    if (Absorb(damage, "explosion", "blast")) {
        // Logs and the owner's message are written before ShipDestroyed, while the live records
        // still describe the lost ship.
        GameLog("%s got blown up by a Quasar Cannon", me.GameName);
        UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by a Quasar Cannon!", me.GameName, ShipClassOf(ship.ShipType));
        SendMessage(planet.OwnerID, IdShipComputer,
                    "\x1b[0;32mQuasar Cannon on \x1b[1;36m%s\x1b[1;5;31m DESTROYED \x1b[0m\x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                    planet.PlanetName, me.GameName, DateNow(), TimeNow());
        ShipDestroyed();
        return 1;
    }
    TextOut.Printf("\r");
    // The result 1 means that the cannon fired, whether or not the ship survived.
    return 1;
}

void SectorFighterAttack(SectorRecord &sec)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    // A photon wave calls the attack off before the autopilot is stopped or a fighter is sent.
    if (InPhotonWave(0)) return;
    TextOut.Printf("\r\x1b[1;5;31mFighter Attack!\x1b[0m\r");
    HaltAutopilot();
    // The sector sends a quarter more fighters than the ship has fighters and shields together:
    // 400 and 80 draw 600. A sector with fewer sends all it has.
    int32_t attackers = static_cast<int32_t>(1.25 * (double(ship.Fighters) + ship.Shields));
    if (attackers > sec.Fighters) attackers = sec.Fighters;
    if (attackers < 0) attackers = 0;
    sec.Fighters -= attackers;
    SaveSelf();
    // The sector goes to file with the attackers already taken off, before the battle is worked
    // out.
    WriteSector(&sec, 0);

    BattleRecord battle{};
    SetAttackerCount(&battle, attackers);
    SetDefenderFromPlayer(&battle, me);
    const int result = ResolveBattle(&battle, 0);
    const uint16_t owner = sec.FightOwnerID;
    SendMessage(owner, IdNoSender, "\x1b[0;32mYour fighters in sector \x1b[1;33m%u\x1b[0;32m lost \x1b[1;33m%ld\x1b[0;32m attacking \x1b[1;36m%s",
                unsigned{sec.Number}, long{battle.AttackerLosses}, me.GameName);
    UserLog("\x1b[1;36m%s\x1b[0;32m was attacked by \x1b[1;33m%s's\x1b[0;32m fighters.", me.GameName, OwnerName(owner));
    TextOut.Printf("\x1b[0;32mCombat computer reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r",
                   long{battle.DefenderFighterLosses} + battle.DefenderShieldLosses);
    if (ship.Photons > 0) PhotonAccident();
    // ResolveBattle reports losses in the battle record, and they are taken off the ship here. The
    // text below depends on whether any shields remain after that.
    ship.Shields -= battle.DefenderShieldLosses;
    ship.Fighters -= battle.DefenderFighterLosses;
    if (result == BattleDefenderStands) {
        if (ship.Shields > 0)
            TextOut.Printf("\x1b[1;36mYour ship's shields absorb most of their attack!\r");
        else
            TextOut.Printf("\x1b[1;33m%ld\x1b[1;36m K3-A Fighters destroyed by the attack!\r", long{battle.DefenderFighterLosses});
        return;
    }
    // Any result but BattleDefenderStands costs the ship, whatever the counts say.
    TextOut.Printf("%s", LifeSupportLost);
    UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by \x1b[1;33m%s\x1b[0;32m's fighters.", me.GameName,
            ShipClassOf(ship.ShipType), OwnerName(owner));
    TextOut.Printf("%s", ToThePod);
    SendMessage(owner, IdNoSender, "\x1b[0;32mYour fighters \x1b[1;5;31mDESTROYED\x1b[1;36m %s\x1b[0;32m's ship!", me.GameName);
    ShipDestroyed();
}

void NavHazardCollision(SectorRecord &sec)
{
    PlayerRecord &me = CurrentPlayer();
    const int h = sec.Asteroids;
    // The sector's figure is both the chance in percent and the strength of the hit. At 15, draws
    // of 0 to 14 collide and the damage is 150; at 0 nothing ever hits.
    if (RandMod(100) >= h) {
        TextOut.Printf("\r\r\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m \x1b[1;5;31mWARNING! WARNING! "
                       "\x1b[0;32mSpace Debris/Asteroids narrowly avoided! \x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m\x1b[0;5;31;47m\xDB"
                       "\x1b[37;41m\xDB\x1b[0m\r");
        return;
    }
    TextOut.Printf("\x1b[1;5;31mCollision Damage!  Asteroids/Debris!\r");
    const int32_t damage = 10 * h;
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%u\x1b[0;32m points!\r", unsigned(damage));
    if (Absorb(damage, "impact", "impact")) {
        GameLog("%s ran into Asteroids and blew up!", me.GameName);
        UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by a collision with a Navigational Hazard!", me.GameName,
                ShipClassOf(CurrentShip().ShipType));
        TextOut.Printf("%s", ToThePod);
        // The loss ends the game: the pause comes only after a collision the ship survives.
        ShipDestroyed();
        return;
    }
    PausePrompt();
}

void FedShipAttack()
{
    PlayerRecord &me = CurrentPlayer();
    const uint16_t here = me.Location;
    // This text stays when none of the three locations matches. Should more than one match, the
    // last test decides the name.
    const char *captain = "(invalid fed)";
    if (Cfg.CIntrepidLocation == here) captain = "Captain Zyrain";
    if (Cfg.CLexingtonLocation == here) captain = "Admiral Brannoc";
    if (Cfg.CValiantLocation == here) captain = "Fleet Admiral Korvath";
    TextOut.Printf("\r");
    TextOut.Printf("\x1b[1;33m\"Turncoats against the Federation will NOT be tolerated\"\x1b[0;32m,\r");
    TextOut.Printf("\x1b[0;32mremarks \x1b[1;36m%s\x1b[0;32m, \x1b[1;33m\"Your ship is forfeit.\"\r\r", captain);
    TextOut.Printf("\x1b[1;5;31mPhoton Missile Blast!\r\r");
    TextOut.Printf("\x1b[1;36mAll systems down!  Fighters inactive!\r\r");
    TextOut.Printf("\x1b[1;31mOH NO!  THE FEDSHIP IS FIRING ON US!\r\r");
    TextOut.Printf("\x1b[1;36mIncoming combined Fighter and Ion Cannon attack!\r");
    // The figure is only shown: no damage is worked out, and the ship is lost whatever its shields
    // and fighters.
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m50,000\x1b[0;32m battle points!\r\r");
    UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by \x1b[1;36m%s\x1b[0;32m on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
            me.GameName, ShipClassOf(CurrentShip().ShipType), captain, DateNow(), TimeNow());
    ShipDestroyed();
}

void OfferLimpetRemoval()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (ship.LimpetOwner == 0) return;
    TextOut.Printf("\x1b[0;32mA port official runs up to you as you dock and informs you that\r");
    TextOut.Printf("\x1b[0;32mtheir sensors have detected a Limpet tracking mine somewhere on\r");
    TextOut.Printf("\x1b[0;32myour ship.  Do you want to pay the \x1b[1;33m5,000\x1b[0;32m credit fee for search\r");
    TextOut.Printf("\x1b[0;32mand removal? : (\x1b[1;36mY/N\x1b[0;32m) ");
    if (!GetYesNo()) return;
    // Funds are looked at only after he agrees, and exactly 5000 credits are enough.
    if (me.Credits < 5000) {
        TextOut.Printf("\r\x1b[0;32mThe port official frowns at you (you haven't the funds!) and storms\r");
        TextOut.Printf("\x1b[0;32maway in search of more profitable work.\r");
        return;
    }
    me.Credits -= 5000;
    // The fee and the cleared owner are both in place before the one save, so neither goes on file
    // without the other being set.
    ship.LimpetOwner = 0;
    SaveSelf();
    TextOut.Printf("\r\x1b[0;32mAfter an intensive scanning search, they find and remove the Limpet\r");
    TextOut.Printf("\x1b[0;32mtracking mine.  Unfortunately, they can't tell who it belonged to.\r");
}
