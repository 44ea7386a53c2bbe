// destroy.h - lost ships, escape pods, death, and planets destroyed with everybody landed on them.
//
// A ship lost in its pilot's own play goes through ShipDestroyed, which ends his game; a ship
// destroyed by somebody else (an attack, a planet blown up under him, a collision of planets in
// the daily maintenance) goes through DestroyShip, which ends his game from outside when he is
// on line. The third loss of a day, and any loss of an escape pod or a Scout Marauder, is death.
#pragma once

#include <cstdint>

#include "engine/records.h"

constexpr uint8_t ScoutMarauderType = 2;   // carries no escape pod, like the pod itself
constexpr const char *EscapePodName = "Meridon";
constexpr int PodFlightSteps = 10;         // most warps of a pod's flight
constexpr int PodSectorDraws = 20;         // warp slots tried for one step of the flight
constexpr int DeathsBeforeNoPod = 2;       // a loss after this many today is death

struct ShipInfoEntry;

// Shared by the module and the maintenance program.

// Counts a loss of the player's ship today (the host's date).
void CountDeathToday(PlayerRecord &player);
// Does the ship carry an escape pod (any type but the pod itself and the Scout Marauder)?
bool CarriesEscapePod(uint8_t shipType);
// The ship becomes the escape pod: its equipment, cargo, weapons and cloak gone, one fighter,
// 30 shield points, one hold and a density scanner.
void MakeEscapePod(ShipRecord &ship);

// The class name of a ship type, with its colours.
const char *ShipClassOf(uint8_t type);
// A dead trader may come back on today's game day number plus the death delay (none when 0).
void ApplyDeathDelay(PlayerRecord &player);
// The position-table entry of a ship; null for a number outside the table.
const ShipInfoEntry *ShipPosition(uint16_t ship);

// A neighbouring sector of `from` for one step of a pod owned by `owner`, never `exclude`, nor a
// sector guarded by another owner's fighters or Armid mines; 0 when 20 draws found none.
uint16_t PickPodSector(uint16_t owner, uint16_t from, uint16_t exclude);
// Where a pod that starts in `start` ends its flight of at most 10 random warps.
uint16_t EscapePodFlight(uint16_t owner, uint16_t start);

// 1 when there is a course from `from` to `to` (searched quietly, avoiding the bitmap's sectors
// when given) and no sector on it after the start holds fighters or Armid mines; 0 when there is
// no course at all or the course is guarded.
int16_t CourseIsClear(uint16_t from, uint16_t to, const uint8_t *avoided);

// Another player's ship destroyed by `killer`: an escape pod with a random flight, or death.
// byAttack chooses "destroyed your ship" (set) or "the collision destroyed" (clear); skip set
// means the ship was an alien's (only the navigation hazard of the current player's sector rises);
// abandon set means the ship was captured (no hazard, no "destroyed" message).
void DestroyShip(uint16_t killer, uint16_t victim, int16_t byAttack, int16_t skip, int16_t abandon);

// Destroys a planet and the ship of everybody landed on it (but the current player when
// byAttack is set). The counters, set to 0 first, receive the sum of the victims' alignments and
// of a sixth of their experience, as they stood before. byAttack is set when a player blew it
// up, clear for a collision of planets. A planet that is not found is left alone.
void DestroyPlanet(uint16_t killer, uint16_t planet, int32_t *alignmentOut, int32_t *experienceOut,
                   int16_t byAttack);

// The module's only.

// The current player's own ship was destroyed in his own play: an escape pod back to his last
// sector, or death. His game ends: inside his session this never returns; run by a timer for
// his channel, it ends his session from outside and returns.
void ShipDestroyed();
// Removes the victim from the universe (his ship freed and its owner cleared). With endGame set
// the current player's game then ends as in ShipDestroyed (same rule about returning).
void KillPlayer(uint16_t killer, uint16_t victim, int16_t endGame);
