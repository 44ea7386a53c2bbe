// cargo.h - how much of a product a ship, a port or a planet holds and has room for.
//
// Product types: 0 Fuel Ore, 1 Organics, 2 Equipment, 3 colonists, 4 fighters. Any other type
// reads as -1 and adds nothing. Callers stay within the limits these report: holds are 8-bit and
// port stocks 16-bit fields.
#pragma once

#include <cstdint>

#include "engine/records.h"

enum ProductType : int { ProductOre = 0, ProductOrg = 1, ProductEqu = 2, ProductColonists = 3,
                         ProductFighters = 4 };

// Ships.
int FreeHolds(const ShipRecord &ship);            // Holds minus the cargo, never below 0
int32_t ShipCargo(int type, const ShipRecord &ship);
int32_t ShipLimit(int type, const ShipRecord &ship);
int32_t ShipRoom(int type, const ShipRecord &ship);
void AddShipCargo(int type, int32_t amount, ShipRecord &ship);

// Ports: only the three traded products are stocked.
int32_t PortStock(int type, const PortRecord &port);
int32_t PortLimit(int type);
int32_t PortRoom(int type, const PortRecord &port);
void AddPortStock(int type, int32_t amount, PortRecord &port);

// Planets.
constexpr int32_t PlanetFighterLimit = 1000000;
int32_t PlanetStock(int type, const PlanetRecord &planet);
int32_t PlanetLimit(int type, const PlanetRecord &planet);
int32_t PlanetRoom(int type, const PlanetRecord &planet);
int32_t PlanetColonists(int type, const PlanetRecord &planet);
int32_t PlanetColonistRoom(int type, const PlanetRecord &planet);
void AddPlanetStock(int type, int32_t amount, PlanetRecord &planet);
void AddPlanetColonists(int type, int32_t amount, PlanetRecord &planet);
