// pending.h - what the shared core calls of parts of the game that are not built yet.
//
// engine/pending.cpp does the least harmless thing for each until its own part lands; the
// declaration then moves to that part's header.
#pragma once

#include <cstdint>

// The sysop's events: game code reports that something of a type happened to a number (the
// sector, planet, port, ship or player); the first event waiting for it is mailed to its recipient.
constexpr int32_t EventSectorEntry = 1;     // value: the sector entered
constexpr int32_t EventPlanetLanding = 2;   // value: the planet landed on
constexpr int32_t EventPlanetDestroyed = 3; // value: the planet's number
constexpr int32_t EventPortDestroyed = 4;   // value: the port's number
constexpr int32_t EventShipDestroyed = 5;   // value: the ship's number
constexpr int32_t EventPlayerDeath = 6;     // value: the player's number
void TriggerProEvent(int32_t type, int32_t value);
