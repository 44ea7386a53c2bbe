// combat.h - what the Attack command, the aftermath of a victory, the Ferrengi, the aliens and the
// mothership share between their files.
//
// Everything here acts for the current player inside his coroutine unless its comment says it
// runs in a timer (no current channel). The entry points the frame calls (the Attack command,
// the arrival's hail and ambush, the boarding timer, the tick's spawns and moves) are declared
// in engine/outgoing.h.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/online/battle.h"
#include "engine/online/universe.h"
#include "engine/records.h"

// The mothership and her commander.
constexpr const char *MotherCommander = "Overlord Kvir Rylach";
constexpr const char *MotherShipClass = "Ferrengi Scorpion";

// Ferrengi ship types (captured Ferrengi ships) and the Tholian Sentinel.
constexpr uint8_t FerrengiShipTypeFirst = 17, FerrengiShipTypeLast = 19;
constexpr uint8_t TholianSentinelType = 14;
constexpr uint8_t CorpFlagShipType = 5;
inline bool IsFerrengiShipType(uint8_t type) { return type >= FerrengiShipTypeFirst && type <= FerrengiShipTypeLast; }

// The wave question of every attack: "How many fighters do you wish to use (0 to max) [0]? ".
// Reads a line of at most 5 characters and parses it wide. Returns the number typed (0 for an
// empty or non-numeric line); a number that does not fit in 16 bits reads as 65536, above
// every limit.
int32_t AskWaveSize(int32_t shown);

// The current player's live records written through to the file (after a record of somebody
// else was changed).
void SaveCurrentPlayer();

// Attack command (attack.cpp).
int16_t AttackFedShip(const char *name);
void AttackShip(uint16_t targetPlayer, uint16_t shipNo, AlienRecord *alien);
void AwardAttackResult(const BattleRecord &battle, int32_t targetAlignment, int16_t fighters);
int16_t GuardsOwnPlanet(uint16_t shipNo);

// Victory, capture and salvage (victory.cpp). The target ship record is changed and stored when
// the ship is captured. Returns 1 when the attacker's own ship fell to a Corbomite trap (the
// caller then runs ShipDestroyed last).
int16_t ShipDestroyedOrCaptured(const char *victimName, uint16_t victimId, ShipRecord &target, AlienRecord *alien,
                                int16_t capture, int16_t unmanned);
void AwardVictory(int32_t victimExperience, int32_t victimAlignment);
// One insult of OATHTEXT.DAT with "#" the victim and "@" the attacker (a temporary text), or the
// text of what is wrong with the file.
const char *ReadOathLine(const char *attacker, const char *victim);
void AnnounceShipExplosion(uint16_t sector, const char *ownerName, uint8_t shipType, uint16_t victim);
// A Corbomite blast on the current player's ship: the shields take it first, the fighters the
// rest ("absorb" or "K3-A Fighters destroyed" told). True when nothing is left (fighters and
// shields 0); a ship left with no fighters survives when zeroFightersSurvive is set.
bool CorbomiteBlast(int32_t damage, bool zeroFightersSurvive);
// The daily log's "DESTROYED by a Corbomite Reaction" line for the current player's ship.
void LogCorbomiteLoss();

// Ferrengi (ferrengi.cpp).
int16_t FerrengiHitsMines(FerrengiRecord &ferrengi, SectorRecord &sector);
int16_t FerrengiMeetsFighters(FerrengiRecord &ferrengi, SectorRecord &sector);
void FerrengiBoarding(int slot);
void AttackFerrengi(FerrengiRecord &ferrengi);
// The wave question against a Ferrengi or the mothership, asked again after a refusal; stillHere
// is asked after every answer (the enemy read again). 0: no attack (nothing typed, or gone).
int32_t AskFerrengiWave(const std::function<bool()> &stillHere);
// The aftermath of a beaten Ferrengi; 1 when the Corbomite trap destroyed the player's ship (the
// caller deletes the Ferrengi, then runs ShipDestroyed).
int16_t FerrengiDefeated(FerrengiRecord &ferrengi, int16_t captured);
void NoteFerrengiAttacker(FerrengiRecord &ferrengi);
// A Ferrengi's or an alien's wave at the current player: its size for the enemy's fighters (0:
// no wave), and the wave itself with its texts; the battle record holds the attacker's side.
// True when it destroyed his ship (the caller saves the enemy, then runs ShipDestroyed).
int32_t EnemyWaveSize(int16_t strong, int32_t enemyFighters);
bool SufferEnemyWave(const char *enemy, int16_t announce, BattleRecord &battle);
// A warp of the Ferrengi's sector to flee or wander to that no rule forbids: not beyond the
// universe, not Federation space nor the StarDock's sector, no Federation starship there.
bool FerrengiMayEnter(uint16_t sector);

// The mothership (mothership.cpp).
void AttackFerrengiMother();
