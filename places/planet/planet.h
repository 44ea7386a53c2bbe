// planet.h - what the planet's places share: the landing and its menu, the planet display, the
// landing defenses, the destroy menu and the citadel.
//
// Every handler works on the planet record the planet menu holds; it reloads the record from the
// file after its last prompt, checks again, and saves it when it changes it. The current player's
// live records are the lander's.
#pragma once

#include <cstdint>

#include "engine/channel.h"
#include "engine/records.h"

// The feature the next citadel level adds, by the planet's current DefenseLvl (0..5); level 6
// and anything outside gives the last.
const char *CitadelFeatureName(int level);

// The planet display: with ask set it first asks "Display planet?" and shows nothing on No. The
// caller's record is reloaded from the file before it is shown.
void DisplayPlanet(PlanetRecord *planet, int16_t ask);
// The owner part of a line.
void ShowPlanetOwner(const PlanetRecord &planet);
// "N/A" for 60000, else the value with commas (a temporary text).
const char *FormatOrNotAvailable(int32_t value);
// The three colonist groups together.
int32_t PlanetColonistTotal(const PlanetRecord &planet);
int32_t CitadelColonistTotal(const PlanetRecord &planet);
// 1 when a photon wave in the current player's sector disables the planet's Quasar Cannon and
// fighters; a planet of level 5 or more with shields up is never disabled.
int16_t PlanetDefensesDampened(const PlanetRecord &planet);

// The planet menu's handlers (Terra's takes no planet).
void TakeLeaveProducts(PlanetRecord *planet);
void TakeAllProducts(PlanetRecord *planet);
void LoadUnloadColonists(PlanetRecord *planet);
void MoveColonists(PlanetRecord *planet);
void ChangePlanetMilitary(PlanetRecord *planet);
void ClaimPlanet(PlanetRecord *planet);
void LandOnTerra();

// The landing defenses: 1 when the ship may land, 0 when it was repelled, cannot land or was
// destroyed.
int16_t ApproachPlanet(PlanetRecord *planet);
int16_t PlanetShieldBattle(PlanetRecord *planet);
int16_t PlanetFighterBattle(PlanetRecord *planet);
void QuasarAtmosphereShot(PlanetRecord *planet);
void PlanetMilitaryReaction(PlanetRecord *planet);
void AttackPlanetFighters(PlanetRecord *planet);
void AttackPlanetShields(PlanetRecord *planet);

// Destroying the planet from inside.
void DestroyPlanetMenu(PlanetRecord *planet);
void KillColonists(PlanetRecord *planet);
void SetAtomicDetonator(PlanetRecord *planet);

// The citadel: built on a planet without one, else its menu.
void EnterCitadel(PlanetRecord *planet);
void BuildOrUpgradeCitadel(PlanetRecord *planet);
// Is the player (or his corporation) the planet's owner: the citadel's set-up is his alone.
bool OwnsCitadel(const PlanetRecord &planet);

// The flags of the channel's work record.
void SetScratchFlag(uint8_t ScratchRecord::*byte, uint8_t bits, bool on);
bool HasScratchFlag(uint8_t ScratchRecord::*byte, uint8_t bits);

// A planet's name, as a temporary text, for messages that cut it at 40 characters.
const char *PlanetNameText(const PlanetRecord &planet);
// Read a whole number typed on a line of at most size-1 characters: digits with an optional
// leading minus (commas skipped), read wide and clamped to the 32-bit range. *empty tells that
// nothing was typed. Returns the value (0 for an empty or non-numeric line).
int64_t ReadLineNumber(int size, bool *empty = nullptr);
// The screen when the player uses ANSI with animations on, else the numbered text.
void ShowScreenOrText(const char *screen, int msgno);
