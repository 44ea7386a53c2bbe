// regen.h - what time does to ports and planets: stock refilled, goods grown, colonists drifting;
// the commerce reports shown on docking, and the day's price waves of the equipment port.
//
// Nothing runs on a timer: whoever deals with a port or planet turns the time since its last
// regeneration into production at once (ports at most 10 days' worth, planets at most 40).
// Days are host day numbers (cofdat); the time of day counts in whole hours.
#pragma once

#include <cstdint>

#include "engine/records.h"

// A port's production rate and price variation of product i (0..2); i outside is Equipment.
int16_t &PortProdOf(PortRecord &port, int i);
int16_t &PortVaryOf(PortRecord &port, int i);

// Units a port refills per day are Prod x 10 / DaysToFill; a DaysToFill below 1 is used as 15.
constexpr int16_t DefaultDaysToFill = 15;
constexpr double PortRegenMaxDays = 10.0;
constexpr double PortRegenMinDays = 0.1;
// A port never stocks more than ten days of production, nor more than its 16-bit field holds.
constexpr int32_t PortStockFieldMax = 32767;
int32_t PortStockCap(int32_t prod);
// The rate a port with no production is shown and kept with, after the sysop is told.
constexpr int16_t ZeroProductionRate = 288;
constexpr double PlanetRegenMaxDays = 40.0;
constexpr int32_t PlanetFighterMax = 1000000;

// Refills a port's stock for the time since its last regeneration and stamps it with now. With
// write set a changed record is written back to the port file. 1 when the record changed, 0 when
// the port is under construction or less than a tenth of a day has passed.
int RegeneratePort(PortRecord *port, int16_t write);
// The commerce report of a trading port; with the docking log, the log is shown and this docking
// entered in it (a neglected port pays experience and is saved then).
void ShowPortReport(PortRecord *port, int16_t withLog);
// The equipment port's report for the current player; fills SCRATCH's three quoted prices.
void ShowEquipmentPortReport();

// Grows a planet for the time since its last regeneration. 1 when it changed the record (the
// caller saves it), 0 when no time has passed.
int RegeneratePlanet(PlanetRecord *planet);
// The planet from the file, regenerated and written back when changed.
void RegeneratePlanetById(uint16_t planet);
// Units of product i (0..2) the planet makes a day.
int32_t PlanetProduction(const PlanetRecord &planet, int i);
// The class's full name, or a one-letter text of its class letter (a temporary text).
const char *PlanetClassName(int cls, int full);

// Hour x 60 + minute of a packed time.
int DosTimeToMinutes(uint32_t time);
// The price waves of the equipment port, from today's day number.
int16_t FighterPrice();
int16_t ShieldPrice();
double HoldPriceWave();
// The price of n more cargo holds for the current player's ship at today's wave.
double HoldsCost(int n);
// The same from an explicit day number (the waves above use today's).
int16_t FighterPriceOn(uint16_t day);
double HoldPriceWaveOn(uint16_t day);
