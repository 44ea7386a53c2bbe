// defenses.cpp - a planet defending itself against a lander: the claim of an unowned planet, the
// shield and fighter battles, the Quasar Cannon's atmospheric shot and the fighters' reaction.
#include <cstdio>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/movement.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "places/planet/planet.h"

namespace {

bool Scanner() { return CurrentShip().PlanetScanner != 0; }
// There is no test for owner 0 here, because ApproachPlanet gives an unowned planet an owner
// before it asks.
bool Owns(const PlanetRecord &p) { return !IsNotOwner(p.OwnerID); }
bool Destroyed() { return HasScratchFlag(&ScratchRecord::FlagsA, ShipWasDestroyed); }

const char *DateText() { return FormatDate(GameToday()); }
const char *TimeText() { return FormatTime12(now()); }

// A battle's option key.
uint8_t BattleKey() {
    TextOut.Printf("\x1b[0;35mOption? \x1b[1;33m(A,I,R,?)\x1b[0;35m:? ");
    char input[8] = {};
    InputSectorOrCommand(input);
    TextOut.Printf("\r");
    // The first character alone decides. BattleLoop compares it with capital letters.
    return static_cast<uint8_t>(input[0]);
}

// Retreating only reports. It leaves ClearedToLand unset, and that is what makes BattleLoop return
// 0.
void Retreat(const PlanetRecord &planet) {
    UserLog("\x1b[1;36m%s\x1b[0;32m was defeated invading \x1b[1;33m%s", CurrentPlayer().GameName, PlanetNameText(planet));
    TextOut.Printf("\x1b[0;32mYou turn tail and retreat from this planet.\r");
}

// The ship's shields take the damage and the overflow comes off its fighters. 1 when the ship
// is gone (both below zero): both are then set to 0.
bool TakeDamage(int32_t damage, const char *cause) {
    ShipRecord &ship = CurrentShip();
    // With 100 shields and 50 fighters, 120 points leave shields at -20, so 20 fighters go and 30
    // remain. A hit of exactly 150 leaves 0 fighters and the ship survives; 151 destroys it. The
    // record is changed in memory only: the callers save it or hand the ship to ShipDestroyed.
    ship.Shields -= damage;
    if (ship.Shields >= 0) return false;
    int32_t overflow = -ship.Shields;
    ship.Fighters -= overflow;
    if (ship.Fighters >= 0) {
        TextOut.Printf("\x1b[1;33m%ld\x1b[1;36m K3-A Fighters destroyed by the %s!\r", static_cast<long>(overflow), cause);
        ship.Shields = 0;
        return false;
    }
    ship.Fighters = 0;
    ship.Shields = 0;
    TextOut.Printf("\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\x1b[0m\r\r");
    return true;
}

// How many fighters the trader sends: 0 when he sends none or too many (told why).
int32_t AskAttackFighters(bool againstShields, PlanetRecord *planet) {
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[0;35mHow many fighters do you wish to use? ");
    int64_t n = ReadLineNumber(10);
    // The planet is read again after the prompt, so the battle is fought against the stored record
    // and not the copy held while the trader was typing. This overwrites the caller's record, so a
    // change not yet saved would be lost.
    LoadPlanet(planet->PlanetID, planet);
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    if (n < 1) return 0;
    // Against shields the MaxAttack limit is tested first and refuses without a message. Against
    // fighters the ship's own count comes first and both refusals are explained.
    if (againstShields) {
        if (n > type.MaxAttack) return 0;
        if (n > ship.Fighters) {
            TextOut.Printf("\x1b[1;5;31mYou don't have that many fighters.\r");
            return 0;
        }
    } else {
        if (n > ship.Fighters) {
            TextOut.Printf("\x1b[1;5;31mYou don't have that many fighters.\r");
            return 0;
        }
        if (n > type.MaxAttack) {
            TextOut.Printf("\x1b[1;5;31mYour ship can only control %s fighters at once in an attack.\r", CommaLong(type.MaxAttack));
            return 0;
        }
    }
    // By now n is at least 1 and no higher than the ship's fighters or MaxAttack, which is what
    // keeps the later subtraction of losses from going below zero.
    return static_cast<int32_t>(n);
}

}  // namespace

int16_t ApproachPlanet(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    // Merely approaching an unowned planet claims it, for the corporation if the trader belongs to
    // one and otherwise for himself. It is saved at once and before the ownership tests below,
    // which need an owner to compare with.
    if (planet->OwnerID == 0) {
        planet->OwnerID = me.MemberOfCorp != 0 ? me.MemberOfCorp : me.GameID;
        SavePlanet(planet);
    }
    bool scanner = Scanner();
    if (scanner) {
        TextOut.Printf("\x1b[1;31mScanning for Defensive forces on planet surface.\x1b[0m\r");
        // Character 8 is a backspace, so each stroke overwrites the one before it and looks like a
        // turning bar. The star that ends a turn stays, leaving a row of six.
        for (int i = 0; i < 6; ++i) TextOut.Printf("\x1b[1;31m/%c\x1b[1;33m-%c\x1b[1;31m\\%c\x1b[1;33m|%c\x1b[1;34m*", 8, 8, 8, 8);
        TextOut.Printf("\r");
    }
    // Shields count from level 5 up. Winning here is not yet a landing: such a planet also passes
    // the level 2 test below, so the fighter battle follows, and with it a second chance for the
    // Quasar Cannon to fire.
    if (planet->DefenseLvl >= 5 && planet->Shields != 0 && !Owns(*planet)) {
        TextOut.Printf("\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m \x1b[0m\x1b[1;36mThis is a SHIELDED planet, you must destroy the "
                       "shields to lands! \x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m\r");
        if (!PlanetShieldBattle(planet)) {
            TextOut.Printf("\x1b[0;32mYou were repelled!\r");
            return 0;
        }
    }
    if (planet->DefenseLvl >= 2) {
        if (scanner) TextOut.Printf("\x1b[0;32mActive Combat Control system detected:\r");
        if (!Owns(*planet)) {
            if (!PlanetFighterBattle(planet)) {
                TextOut.Printf("\x1b[0;32mYou were repelled!\r");
                return 0;
            }
        } else if (scanner) {
            TextOut.Printf("\x1b[1;36mFighters standing down, landing site cleared for your approach.\r");
        }
    } else if (scanner) {
        TextOut.Printf("\x1b[0;32mNo enemy forces deployed on the surface, landing site clear.\r");
    }
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    // This is tested last, so a ship type that cannot land still makes the claim and fights the
    // battles before it is turned back.
    if (!type.NoLand) return 1;
    TextOut.Printf("\r\x1b[0;32mAfter making your pass through the atmosphere, you\r");
    TextOut.Printf("\x1b[0;32mbring your %s\x1b[0;32m back into orbit\r", type.ShipClass);
    TextOut.Printf("\x1b[0;32msince it couldn't possibly stand the stress of landing.\r");
    return 0;
}

namespace {

// The battle against the planet's shields or its fighters: the trader attacks as often as he
// likes or retreats. 1 when the way was cleared.
int16_t BattleLoop(PlanetRecord *planet, bool shields) {
    // The loop ends when an attack sets ClearedToLand or the trader retreats. A refused number, an
    // attack without fighters or a battle that leaves defenders standing brings the prompt back
    // with fresh counts.
    for (;;) {
        char fighters[20];
        // The ship's count is copied into its own buffer, so it does not depend on what the second
        // Comma call in the same Printf does with its storage.
        std::snprintf(fighters, sizeof fighters, "%s", CommaLong(CurrentShip().Fighters));
        if (shields)
            TextOut.Printf("\x1b[0;32mFighters: \x1b[1;33m%s\x1b[0;32m / Shields \x1b[1;33m%s\r", fighters, CommaUns(planet->Shields));
        else
            TextOut.Printf("\x1b[0;32mFighters: \x1b[1;33m%s\x1b[0;32m / \x1b[1;33m%s\r", fighters, CommaLong(planet->Fighters));
        uint8_t key = BattleKey();
        if (key == 'A') {
            if (shields)
                AttackPlanetShields(planet);
            else
                AttackPlanetFighters(planet);
            // The attack functions return nothing, so this flag is how they report that the last
            // shield or fighter fell. Both callers clear it before the loop starts.
            if (HasScratchFlag(&ScratchRecord::FlagsA, ClearedToLand)) {
                if (shields)
                    UserLog("\x1b[1;36m%s\x1b[1;5;31m destroyed the Shields on \x1b[1;33m%s", CurrentPlayer().GameName,
                            PlanetNameText(*planet));
                else
                    UserLog("\x1b[1;36m%s\x1b[1;5;31m invaded \x1b[0m\x1b[1;33m%s", CurrentPlayer().GameName, PlanetNameText(*planet));
                break;
            }
        } else if (key == 'I') {
            TextOut.Printf(shields ? "\x1b[1;37;44m<Info>~\r" : "\x1b[1;37;44m<Info>\x1b[0m\r");
            ShowTraderInfo();
        } else if (key == 'R') {
            Retreat(*planet);
            break;
        } else if (key != KeyInterrupted) {
            OptionFile.Prf(124);
        }
    }
    return HasScratchFlag(&ScratchRecord::FlagsA, ClearedToLand) ? 1 : 0;
}

}  // namespace

int16_t PlanetShieldBattle(PlanetRecord *planet) {
    // Cleared first so that a win left over from an earlier battle cannot count for this one.
    SetScratchFlag(&ScratchRecord::FlagsA, ClearedToLand, false);
    if (planet->DefenseLvl >= 3) {
        QuasarAtmosphereShot(planet);
        // The shot returns nothing, so a lost ship is recognised by the ShipWasDestroyed flag and
        // there is no one left to fight on.
        if (Destroyed()) return 0;
    }
    if (planet->Shields == 0) return 0;
    TextOut.Printf("\x1b[1;36mYou have to destroy the Planetary Shields defending this planet to land.\r");
    return BattleLoop(planet, true);
}

int16_t PlanetFighterBattle(PlanetRecord *planet) {
    // After a shield battle the flag is still set from the fallen shields. Without this reset, a
    // retreat from the fighters would count as a win.
    SetScratchFlag(&ScratchRecord::FlagsA, ClearedToLand, false);
    if (planet->DefenseLvl >= 3) {
        QuasarAtmosphereShot(planet);
        if (Destroyed()) return 0;
    }
    // The fighters strike first, before the trader may choose anything, and only if the planet has
    // a reaction percentage and fighters to send.
    if (planet->FighterReact != 0 && planet->Fighters > 0) {
        PlanetMilitaryReaction(planet);
        if (Destroyed()) return 0;
    }
    // The reaction can empty the planet by itself: 200 fighters at 100 percent against a ship with
    // 400 are all sent, leaving 0. The way is then clear without a battle.
    if (planet->Fighters <= 0) {
        SetScratchFlag(&ScratchRecord::FlagsA, ClearedToLand, true);
        return 1;
    }
    TextOut.Printf("\x1b[1;36mYou have to destroy the fighters defending the planet to land.\r\r");
    return BattleLoop(planet, false);
}

void QuasarAtmosphereShot(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (PlanetDefensesDampened(*planet)) {
        TextOut.Printf("\x1b[0;32mQuasar Cannon dampened.\r");
        return;
    }
    // Both battle functions already check the level, but the shot repeats the test so that it
    // never fires on the owner or from a planet below level 3.
    if (Owns(*planet) || planet->DefenseLvl < 3) return;
    // The strength depends on the ore in store, so it is worked out from the stored record and not
    // from the caller's copy.
    LoadPlanet(planet->PlanetID, planet);
    if (planet->QuasarAtmos == 0) {
        if (Scanner()) TextOut.Printf("\x1b[0;32mThe Quasar Cannon on \x1b[1;36m%.40s\x1b[0;32m locks on you.\r", planet->PlanetName);
        return;
    }
    // The percentage is taken of the ore, and half the points are paid in ore. With 2000 ore and
    // QuasarAtmos 50 the shot is 1000 points, costs 500 ore and leaves 1500.
    int32_t pts = static_cast<int32_t>(planet->OreInv * (planet->QuasarAtmos * 0.01));
    if (pts < 0) pts = 0;
    planet->OreInv -= pts / 2;
    // A remainder under 10 is dropped to 0, which also stops a negative amount from being stored.
    if (planet->OreInv < 10) planet->OreInv = 0;
    SavePlanet(planet);
    // Below 10 points the cannon only locks on: no damage is done and no message goes to the
    // owner. The ore has been charged and saved by then.
    if (pts < 10) {
        if (Scanner()) TextOut.Printf("\x1b[0;32mThe Quasar Cannon on \x1b[1;36m%.40s\x1b[0;32m locks on you.\r", planet->PlanetName);
        return;
    }
    if (Scanner())
        TextOut.Printf("\x1b[0;32mThe Quasar Cannon on \x1b[1;36m%.40s\x1b[0;32m locks on you and fires!\r", planet->PlanetName);
    TextOut.Printf("\x1b[1;5;31mQuasar Blast!\r");
    SendMessage(planet->OwnerID, IdNoSender,
                "\x1b[0;32mQuasar Cannon on \x1b[1;36m%.40s\x1b[0;32m blasted \x1b[1;33m%.29s\x1b[0;32m for \x1b[1;33m%ld\x1b[0;32m points(atmos) "
                "on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                planet->PlanetName, me.GameName, static_cast<long>(pts), DateText(), TimeText());
    UserLog("\x1b[1;36m%s\x1b[0;32m was blasted by a Quasar Cannon!", me.GameName);
    GameLog("- - Quasar Blast - - %ld pnts on user %s", static_cast<long>(pts), me.GameName);
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r", static_cast<long>(pts));
    if (ship.Photons > 0) PhotonAccident();
    // This must be worked out before TakeDamage, which sets the shields to 0 on an overflow and so
    // hides whether they held.
    bool absorbed = ship.Shields - pts >= 0;
    bool gone = TakeDamage(pts, "blast");
    if (absorbed) TextOut.Printf("\x1b[1;36mYour ship's shields absorb the brunt of the explosion!\r");
    // A blast stops the autopilot even when the shields absorb it. The fighters' reaction does so
    // only when the shields give way.
    SetScratchFlag(&ScratchRecord::FlagsA, StopAutopilot, true);
    if (gone) {
        GameLog("%s got blown up by a Quasar Cannon", me.GameName);
        UserLog("\x1b[1;36m%s's\x1b[0;32m ship was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by a Quasar Cannon!", me.GameName);
        SendMessage(planet->OwnerID, IdNoSender,
                    "\x1b[0;32mQuasar Cannon on \x1b[1;36m%.40s\x1b[1;5;31m DESTROYED \x1b[0m\x1b[1;33m%.29s\x1b[0;32m on \x1b[1;33m%s\x1b[0;32m at "
                    "\x1b[1;33m%s",
                    planet->PlanetName, me.GameName, DateText(), TimeText());
        // The reports are sent first. Returning here keeps the save and the pause below for a ship
        // that survived.
        ShipDestroyed();
        return;
    }
    SaveShip(&ship, 1);
    PausePrompt();
}

void PlanetMilitaryReaction(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (PlanetDefensesDampened(*planet)) {
        TextOut.Printf("\x1b[0;32mThe Fighters aren't attacking!\r");
        return;
    }
    LoadPlanet(planet->PlanetID, planet);
    // With 1000 fighters and FighterReact 50 the wave would be 500. Against a ship with 200
    // fighters the cap is 250, so 250 fly and 750 stay.
    int32_t n = static_cast<int32_t>(planet->Fighters * (planet->FighterReact * 0.01));
    // The wave is capped at a quarter more than the ship's fighters before anything is sent; a
    // wave of none does nothing.
    int32_t cap = ship.Fighters + ship.Fighters / 4;
    if (n > cap) n = cap;
    if (n <= 0) return;
    TextOut.Printf("\r\x1b[1;5;31mFighter Attack!\r");
    // The whole wave leaves the planet's count, and the reduced count is saved before the fight.
    // Nothing later in this function adds to it.
    planet->Fighters -= n;
    SavePlanet(planet);
    int32_t h = 0, d = 0;
    const int k = ShipTypeAt(ship.ShipType).CombatOdds;
    // The sum is taken in 64 bits so that large fighter and shield counts cannot overflow it.
    const int64_t strength = static_cast<int64_t>(ship.Fighters) + ship.Shields;
    // Each round costs either one fighter of the wave or one point of damage. With CombatOdds 20
    // the draw is out of 40, so the chances are even. Because the test is "<=", damage can reach
    // one more than shields and fighters together, and that extra point is what lets TakeDamage
    // destroy the ship.
    while (d <= strength && h < n) {
        if (RandMod(k + 20) < k)
            ++h;
        else
            ++d;
    }
    SendMessage(planet->OwnerID, IdNoSender,
                "\x1b[0;32mYour fighters on planet \x1b[1;33m%.40s\x1b[0;32m lost \x1b[1;33m%ld\x1b[0;32m attacking \x1b[1;36m%.29s",
                planet->PlanetName, static_cast<long>(h), me.GameName);
    TextOut.Printf("\x1b[0;32mCombat computer reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r", static_cast<long>(d));
    if (ship.Photons > 0) PhotonAccident();
    // Remembered before TakeDamage changes the shields, since both the message and the autopilot
    // flag depend on it.
    bool wentBelow = ship.Shields - d < 0;
    bool gone = TakeDamage(d, "attack");
    if (!wentBelow) TextOut.Printf("\x1b[1;36mYour ship's shields absorb most of their attack!\r");
    if (wentBelow) SetScratchFlag(&ScratchRecord::FlagsA, StopAutopilot, true);
    if (gone) {
        UserLog("\x1b[1;36m%s's\x1b[0;32m ship was \x1b[1;5;31mDESTROYED\x1b[0;32m while invading \x1b[1;36m%s", me.GameName,
                PlanetNameText(*planet));
        SendMessage(planet->OwnerID, IdNoSender, "\x1b[0;32mYour fighters \x1b[1;5;31mDESTROYED\x1b[1;36m %.29s's\x1b[0;32m ship!",
                    me.GameName);
        ShipDestroyed();
        return;
    }
    SaveShip(&ship, 1);
    PausePrompt();
}

void AttackPlanetFighters(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const int32_t p0 = planet->Fighters;
    TextOut.Printf("\x1b[1;37;44m<Attack>\x1b[0m\r");
    if (ship.Fighters <= 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any fighters!\r");
        return;
    }
    int32_t used = AskAttackFighters(false, planet);
    if (used == 0) return;
    const int k = ShipTypeAt(ship.ShipType).CombatOdds;
    int32_t lost = 0, killed = 0;
    // Each round kills one fighter on one side, until the force sent is used up or p0 enemies are
    // dead. With CombatOdds 20 the trader wins a round 20 times in 50, less often than in the
    // planet's own attack, where the draw is out of 40.
    while (lost < used && killed < p0) {
        if (RandMod(k + 30) < k)
            ++killed;
        else
            ++lost;
    }
    planet->Fighters -= killed;
    // The clamp matters when the record reloaded by AskAttackFighters holds fewer fighters than
    // p0, as killed may then exceed them. A negative count would also miss the test for 0 below.
    if (planet->Fighters < 0) planet->Fighters = 0;
    // The losses cannot exceed the number sent, and that was limited to the ship's fighters, so
    // this stays at 0 or above. Fighters sent but not lost remain with the ship.
    ship.Fighters -= lost;
    SavePlanet(planet);
    SaveShip(&ship, 1);
    SendMessage(planet->OwnerID, IdNoSender,
                "\x1b[1;36m%.29s\x1b[0;32m destroyed \x1b[1;33m%ld\x1b[0;32m of your fighters on planet \x1b[1;33m%.40s", me.GameName,
                static_cast<long>(killed), planet->PlanetName);
    TextOut.Printf("\x1b[0;32mYou lost \x1b[1;33m%d\x1b[0;32m fighter(s)\r", static_cast<int>(lost));
    TextOut.Printf("\x1b[0;32mYou destroyed \x1b[1;33m%ld\x1b[0;32m enemy fighters.\r", static_cast<long>(killed));
    if (planet->Fighters == 0) {
        SendMessage(planet->OwnerID, IdNoSender, "\x1b[1;36m%.29s\x1b[0;32m invaded and captured \x1b[1;33m%.40s", me.GameName,
                    planet->PlanetName);
        TextOut.Printf("\x1b[1;36mYou destroyed all the fighters, the planet is cleared to invade!\r");
        SetScratchFlag(&ScratchRecord::FlagsA, ClearedToLand, true);
    }
}

void AttackPlanetShields(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Attack>\x1b[0m\r");
    if (ship.Fighters <= 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any fighters!\r");
        return;
    }
    int32_t used = AskAttackFighters(true, planet);
    // Read after AskAttackFighters has reloaded the planet, so the limit of the battle matches the
    // stored shields.
    const int32_t s0 = planet->Shields;
    if (used == 0) return;
    const int k = ShipTypeAt(ship.ShipType).CombatOdds;
    int32_t lost = 0, hits = 0;
    // One shield takes 20 hits. A round loses a fighter on 11 of the k + 11 draws and otherwise
    // scores a hit, so CombatOdds 11 makes the chances even.
    while (lost < used && hits < s0 * 20) {
        if (RandMod(k + 11) <= 10)
            ++lost;
        else
            ++hits;
    }
    // Hits short of a full 20 are dropped and not carried over to the next attack. Against 3
    // shields, 45 hits bring down 2 and the other 5 count for nothing.
    int32_t down = hits / 20;
    // The comparison comes before the cast because a negative difference would wrap round to a
    // large unsigned number.
    planet->Shields = static_cast<uint16_t>(planet->Shields > down ? planet->Shields - down : 0);
    ship.Fighters -= lost;
    SavePlanet(planet);
    SaveShip(&ship, 1);
    SendMessage(planet->OwnerID, IdNoSender,
                "\x1b[1;36m%.29s\x1b[0;32m destroyed \x1b[1;33m%ld\x1b[0;32m of your Planetary Shields on planet \x1b[1;33m%.40s",
                me.GameName, static_cast<long>(down), planet->PlanetName);
    TextOut.Printf("\x1b[0;32mYou lost \x1b[1;33m%d\x1b[0;32m fighter(s)\r", static_cast<int>(lost));
    TextOut.Printf("\x1b[0;32mYou destroyed \x1b[1;33m%ld\x1b[0;32m Planetary Shields.\r", static_cast<long>(down));
    if (planet->Shields == 0) {
        SendMessage(planet->OwnerID, IdNoSender, "\x1b[1;36m%.29s\x1b[0;32m wiped out the shields on \x1b[1;33m%.40s", me.GameName,
                    planet->PlanetName);
        TextOut.Printf("\x1b[1;36mYou destroyed all the Shields, now wipe out the fighters!\r");
        // Here the flag means that the shields are gone. It ends BattleLoop, and
        // PlanetFighterBattle clears it again for its own fight.
        SetScratchFlag(&ScratchRecord::FlagsA, ClearedToLand, true);
    }
}
