// battle.h - one fighter battle: the record both sides are put into, the fillers, the resolution.
//
// A caller fills the attacker and the defender from whatever fights (a ship, an alien, a Ferrengi,
// a port or a bare number of fighters), resolves the battle, then applies the losses the record
// reports to its own records and tells the players.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/records.h"

struct BattleRecord {
    int32_t AttackerFighters;       // 0   fighters sent in
    int32_t DefenderFighters;       // 4   fighters defending
    uint16_t DefenderShields;       // 8   shield points defending (a ship's low 16 bits)
    uint8_t AttackerOdds;           // 10
    uint8_t DefenderOdds;           // 11
    int32_t AttackerLosses;         // 12  attacker fighters destroyed
    int32_t DefenderFighterLosses;  // 16  defender fighters destroyed
    int32_t DefenderShieldLosses;   // 20  defender shield points destroyed
};
static_assert(sizeof(BattleRecord) == 24);
static_assert(offsetof(BattleRecord, DefenderShields) == 8 && offsetof(BattleRecord, AttackerOdds) == 10);
static_assert(offsetof(BattleRecord, DefenderOdds) == 11 && offsetof(BattleRecord, AttackerLosses) == 12);
static_assert(offsetof(BattleRecord, DefenderShieldLosses) == 20);

// Odds that are not a ship's or a Ferrengi's.
constexpr uint8_t BareFighterOdds = 10;   // a number of fighters on either side
constexpr uint8_t PortOdds = 20;          // a trading port's defence
constexpr uint8_t SpecialPortOdds = 99;   // the special ports and the StarDock

// The results of ResolveBattle.
enum BattleResult : int { BattleNoAttack = 0, BattleDefenderStands = 1, BattleDefenderWiped = 2 };

// Fights the battle out, one draw per fighter or shield point lost: 0 when the attacker sent no
// fighters, 1 when the defender has fighters or shields left, 2 when he was wiped out. With
// announce set, a defender with shields is announced first (a ship, a Ferrengi, the mothership).
// Shields go before fighters. Odds that add up to 0 fight at even chances.
int ResolveBattle(BattleRecord *battle, int announce);

// The fillers; each sets only the fields its comment names.
void SetAttackerCount(BattleRecord *battle, int32_t n);            // fighters n, odds 10
void SetDefenderCount(BattleRecord *battle, int32_t n);            // fighters n, no shields, odds 10
void SetAttackerFromAlien(BattleRecord *battle, const AlienRecord &alien);
// A player's ship: the current player's live ship for his live record, else the ship as the
// record access has it (the live copy of an in-game pilot, else the file).
void SetAttackerFromPlayer(BattleRecord *battle, const PlayerRecord &player);
void SetDefenderFromPlayer(BattleRecord *battle, const PlayerRecord &player);
void SetAttackerFromFerrengi(BattleRecord *battle, const FerrengiRecord &ferrengi);
void SetDefenderFromFerrengi(BattleRecord *battle, const FerrengiRecord &ferrengi);
void SetDefenderFromPort(BattleRecord *battle, const PortRecord &port, int32_t n);

// "You lost n fighter(s), m remain." with the current ship's fighters (the caller has already
// taken the losses off).
void ShowFighterLosses(const BattleRecord *battle);
