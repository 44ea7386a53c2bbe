// gamerules.h - small game rules shared by many places: what stands in a sector and how dense it
// reads, alignment titles, random names, the Ferrengi classes, planet classes and defenders, the
// trader-name prompt, the avoided-sector list and the fine for being caught at a port.
#pragma once

#include <cstdint>

// What stands in sector s (counted from the position tables).
int FerrengiInSector(uint16_t s);     // 1 when a Ferrengi is there
int AlienInSector(uint16_t s);        // 1 when an alien is there
int FederalInSector(uint16_t s);      // 1 when one of the three Federal starships is there
int PlanetsInSector(uint16_t s);
int AliensInSector(uint16_t s);
int FerrengiWeight(uint16_t s);       // mothership 77, light Ferrengi 40, heavier ones 100 each
double SectorDensity(uint16_t s);     // the density scanner's reading

// The share of the universe the current player has explored, in whole percent.
int ExploredPercent();

// The alignment title ("Neutral", "Polite", "Demonic", ...).
const char *AlignmentName(int32_t alignment);

// Totals over the members of a corporation (a corporation id or number).
int32_t CorpAlignmentTotal(uint16_t corp);   // members whose KillerID is 0
int32_t CorpExperienceTotal(uint16_t corp);  // members whose KillerID is 0
int CorpMemberCount(uint16_t corp);

// Random names; results are temporary texts.
const char *RandomConsonant();               // one letter, or "ch", "sh", "th"
const char *RandomVowel();
const char *RandomAlienName();
const char *RandomShipName();
const char *RandomFerrengiName();

// The Ferrengi classes by slot: 0..19 Assault Traders, 20..29 Battle Cruisers, 30..39 Dreadnoughts.
const char *FerrengiClassName(int slot);
int FerrengiOdds(int slot);
int32_t FerrengiFighters(int slot);
int FerrengiClassValue(int slot);

double PercentOf(double a, double b);        // floor(a / b x 100); b must not be 0
int CurrentShipType();                       // ship-type row of the current player's ship
const char *YesNoText(int flag);

int OwnsPlanet(uint16_t planet);             // 1 when the current player or his corporation owns it
uint16_t PlanetDefender(uint16_t planet);    // who defends it against the current player, 0 none
int RandomPlanetClass(uint16_t s);           // 0..6 = M K O L C H U

uint16_t AskTraderName();                    // the chosen trader's number, 0 none
void ShowAvoidedSectors();
void BustedAtPort(int32_t amount);
