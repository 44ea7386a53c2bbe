// battle.cpp - fighter battles: filling the two sides and fighting the battle out draw by draw.
#include "engine/online/battle.h"

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "engine/textfmt.h"

namespace {

// The ship a player fights with: the current player's live ship for his live record, else the
// ship as the record access finds it.
ShipRecord ShipOf(const PlayerRecord &player)
{
    // The test is by address: only the live record itself gets the live ship, while a copy of the
    // same player goes through GetShip. The earlier checks must come first, as they guard the
    // index and the pointer.
    if (pUsers && IsChannel(usrnum) && pUsers[usrnum] && &player == &pUsers[usrnum]->Player)
        return pUsers[usrnum]->Ship;
    return GetShip(player.ShipID);
}

uint8_t OddsOfShipType(int type) { return ShipTypeAt(type).CombatOdds; }

bool DefenderUsedUp(const BattleRecord &b)
{
    // Both parts must be spent. A defender with no shields counts as through with them from the
    // start.
    return b.DefenderFighterLosses >= b.DefenderFighters && b.DefenderShieldLosses >= b.DefenderShields;
}

// One draw: true when the attacker loses a fighter. Odds that add up to 0 fight at even chances.
bool AttackerLosesDraw(const BattleRecord &b)
{
    int sum = b.AttackerOdds + b.DefenderOdds;
    if (sum == 0)
        return RandMod(2) == 0;
    // The weight lies in the defender's share of the sum: at odds 10 against 10, a draw of 0 to 10
    // out of 0 to 19 costs the attacker a fighter.
    return RandMod(sum) <= b.DefenderOdds;
}

}  // namespace

int ResolveBattle(BattleRecord *battle, int announce)
{
    BattleRecord &b = *battle;
    // Cleared before the early returns, so a caller can read the losses whatever the result is.
    b.AttackerLosses = 0;
    b.DefenderFighterLosses = 0;
    b.DefenderShieldLosses = 0;
    if (b.AttackerFighters == 0)
        return BattleNoAttack;
    if (announce && b.DefenderShields > 0)
        TextOut.Printf("\x1b[1;36mYour fighters encounter a powerful force-shield around the enemy ship!\r");
    // An empty defender is beaten without a draw and costs the attacker nothing.
    if (b.DefenderFighters == 0 && b.DefenderShields == 0)
        return BattleDefenderWiped;
    // Each pass adds exactly one loss to one side, so the battle must end. With 5 fighters against
    // 3 shields and 4 fighters, it stops at 5 attacker losses or 7 defender losses, after 11 draws
    // at most.
    while (b.AttackerLosses < b.AttackerFighters && !DefenderUsedUp(b)) {
        if (AttackerLosesDraw(b))
            b.AttackerLosses++;
        else if (b.DefenderShieldLosses < b.DefenderShields)
            b.DefenderShieldLosses++;
        else
            b.DefenderFighterLosses++;
    }
    // Losses rise one at a time and stop at the totals, so equality is enough to tell a wiped out
    // defender.
    return b.DefenderFighterLosses == b.DefenderFighters && b.DefenderShieldLosses == b.DefenderShields
               ? BattleDefenderWiped
               : BattleDefenderStands;
}

void SetAttackerCount(BattleRecord *battle, int32_t n)
{
    battle->AttackerFighters = n;
    battle->AttackerOdds = BareFighterOdds;
}

void SetDefenderCount(BattleRecord *battle, int32_t n)
{
    battle->DefenderFighters = n;
    // Set outright, because a record used before could still hold another defender's shields.
    battle->DefenderShields = 0;
    battle->DefenderOdds = BareFighterOdds;
}

void SetAttackerFromAlien(BattleRecord *battle, const AlienRecord &alien)
{
    battle->AttackerFighters = alien.Fighters;
    battle->AttackerOdds = OddsOfShipType(alien.ShipType);
}

void SetAttackerFromPlayer(BattleRecord *battle, const PlayerRecord &player)
{
    // Works on a copy of the ship; the battle changes only the record, and the ship keeps its
    // fighters until the caller takes the losses off.
    ShipRecord ship = ShipOf(player);
    battle->AttackerFighters = ship.Fighters;
    battle->AttackerOdds = OddsOfShipType(ship.ShipType);
}

void SetDefenderFromPlayer(BattleRecord *battle, const PlayerRecord &player)
{
    ShipRecord ship = ShipOf(player);
    battle->DefenderFighters = ship.Fighters;
    // Only the low 16 bits take part: 70000 shield points would defend as 4464.
    battle->DefenderShields = static_cast<uint16_t>(ship.Shields);
    battle->DefenderOdds = OddsOfShipType(ship.ShipType);
}

void SetAttackerFromFerrengi(BattleRecord *battle, const FerrengiRecord &ferrengi)
{
    battle->AttackerFighters = ferrengi.Fighters;
    // Ferrengi odds are looked up by slot, not by ship type as for players and aliens.
    battle->AttackerOdds = static_cast<uint8_t>(FerrengiOdds(ferrengi.Slot));
}

void SetDefenderFromFerrengi(BattleRecord *battle, const FerrengiRecord &ferrengi)
{
    battle->DefenderFighters = ferrengi.Fighters;
    battle->DefenderShields = static_cast<uint16_t>(ferrengi.Shields);
    battle->DefenderOdds = static_cast<uint8_t>(FerrengiOdds(ferrengi.Slot));
}

void SetDefenderFromPort(BattleRecord *battle, const PortRecord &port, int32_t n)
{
    // The caller decides how many fighters the port puts up; the port record supplies only the
    // odds, through its class.
    battle->DefenderFighters = n;
    battle->DefenderShields = 0;
    bool special = port.Class == PortClassSpecial || port.Class == PortClassStarDock;
    battle->DefenderOdds = special ? SpecialPortOdds : PortOdds;
}

void ShowFighterLosses(const BattleRecord *battle)
{
    // Without a live record for the current channel the remaining count is shown as 0.
    int32_t left = pUsers && IsChannel(usrnum) && pUsers[usrnum] ? pUsers[usrnum]->Ship.Fighters : 0;
    // The first text is still in use when CommaLong is called again, so this relies on the second
    // call leaving it intact.
    const char *lost = CommaLong(battle->AttackerLosses);
    TextOut.Printf("\x1b[0;32mYou lost \x1b[1;33m%s\x1b[0;32m fighter(s), \x1b[1;33m%s\x1b[0;32m remain.\r", lost,
                   CommaLong(left));
}
