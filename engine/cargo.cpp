// cargo.cpp - how much of a product a ship, a port or a planet holds and has room for.
#include "engine/cargo.h"

#include "engine/tables.h"

namespace {

// The 8-bit hold of a product type 0..3, or null (const follows the record).
template <class Ship> auto HoldOf(int type, Ship &ship) -> decltype(&ship.OreInv) {
    // Fighters end up at null because they are not kept in an 8-bit hold; the ship functions test
    // for ProductFighters before they come here.
    switch (type) {
    case ProductOre: return &ship.OreInv;
    case ProductOrg: return &ship.OrgInv;
    case ProductEqu: return &ship.EquInv;
    case ProductColonists: return &ship.ColInv;
    default: return nullptr;
    }
}

template <class Port> auto PortStockOf(int type, Port &port) -> decltype(&port.OreInv) {
    // Colonists and fighters give null just as an unknown type does. Callers that must tell them
    // apart ask ValidType first and then turn null into 0.
    switch (type) {
    case ProductOre: return &port.OreInv;
    case ProductOrg: return &port.OrgInv;
    case ProductEqu: return &port.EquInv;
    default: return nullptr;
    }
}

template <class Planet> auto PlanetStockOf(int type, Planet &planet) -> decltype(&planet.OreInv) {
    // Colonists give null because a planet keeps them in three groups, not in one field;
    // PlanetStock adds those up itself.
    switch (type) {
    case ProductOre: return &planet.OreInv;
    case ProductOrg: return &planet.OrgInv;
    case ProductEqu: return &planet.EquInv;
    case ProductFighters: return &planet.Fighters;
    default: return nullptr;
    }
}

template <class Planet> auto ColonistsOf(int type, Planet &planet) -> decltype(&planet.OreInv) {
    // Here the type picks one of the three colonist groups, not a cargo: ProductEqu means the
    // colonists counted in EquColonists.
    switch (type) {
    case ProductOre: return &planet.OreColonists;
    case ProductOrg: return &planet.OrgColonists;
    case ProductEqu: return &planet.EquColonists;
    default: return nullptr;
    }
}

// Both range tests rely on the ProductType values staying consecutive, with the three traded
// products first.
bool ValidType(int type) { return type >= ProductOre && type <= ProductFighters; }
bool TradedProduct(int type) { return type >= ProductOre && type <= ProductEqu; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Ships

int FreeHolds(const ShipRecord &ship) {
    // Counted in full width: cargo above the holds (a record made outside) leaves no room
    // rather than wrapping round to a huge number.
    int used = ship.OreInv + ship.OrgInv + ship.EquInv + ship.ColInv;
    int free = ship.Holds - used;
    // With 20 holds and 25 units aboard, free is -5 and the answer is 0.
    return free < 0 ? 0 : free;
}

int32_t ShipCargo(int type, const ShipRecord &ship) {
    if (type == ProductFighters) return ship.Fighters;
    const uint8_t *hold = HoldOf(type, ship);
    return hold ? *hold : -1;
}

int32_t ShipLimit(int type, const ShipRecord &ship) {
    if (type == ProductFighters) return ShipTypeAt(ship.ShipType).FightMax;
    // For cargo the limit is what still fits, the same figure ShipRoom gives, because all four
    // cargoes share the holds. Only for fighters do the two differ: with FightMax 1000 and 300
    // aboard, the limit is 1000 and the room 700.
    return HoldOf(type, ship) ? FreeHolds(ship) : -1;
}

int32_t ShipRoom(int type, const ShipRecord &ship) {
    if (type == ProductFighters) return ShipTypeAt(ship.ShipType).FightMax - ship.Fighters;
    return HoldOf(type, ship) ? FreeHolds(ship) : -1;
}

void AddShipCargo(int type, int32_t amount, ShipRecord &ship) {
    if (type == ProductFighters) {
        ship.Fighters += amount;
        return;
    }
    // A negative amount unloads. The sum is cut to 8 bits, so the caller must first keep the
    // amount within ShipRoom, or within ShipCargo when unloading.
    if (uint8_t *hold = HoldOf(type, ship)) *hold = static_cast<uint8_t>(*hold + amount);
}

// ---------------------------------------------------------------------------------------------
// Ports

int32_t PortStock(int type, const PortRecord &port) {
    if (!ValidType(type)) return -1;
    const int16_t *stock = PortStockOf(type, port);
    // A valid type that ports do not stock reads as 0; only an unknown type reads as -1.
    return stock ? *stock : 0;
}

int32_t PortLimit(int type) {
    if (!ValidType(type)) return -1;
    return TradedProduct(type) ? 65535 : 0;
}

int32_t PortRoom(int type, const PortRecord &port) {
    if (!ValidType(type)) return -1;
    const int16_t *stock = PortStockOf(type, port);
    return stock ? 65535 - *stock : 0;
}

void AddPortStock(int type, int32_t amount, PortRecord &port) {
    int16_t *stock = PortStockOf(type, port);
    // Colonists, fighters and unknown types leave the port unchanged.
    if (!stock) return;
    // Summed in 32 bits and kept within the 16-bit field, so that a large stock never wraps
    // into a negative one.
    int32_t sum = *stock + amount;
    // For example, 32000 in stock plus 1000 is stored as 32767; the rest is dropped and the caller
    // is not told.
    if (sum > INT16_MAX) sum = INT16_MAX;
    if (sum < INT16_MIN) sum = INT16_MIN;
    *stock = static_cast<int16_t>(sum);
}

// ---------------------------------------------------------------------------------------------
// Planets

int32_t PlanetStock(int type, const PlanetRecord &planet) {
    // Colonists are answered before the lookup, which has no single field for them. The other
    // valid types all have one, so null below can only mean an unknown type.
    if (type == ProductColonists)
        return planet.OreColonists + planet.OrgColonists + planet.EquColonists;
    const int32_t *stock = PlanetStockOf(type, planet);
    return stock ? *stock : -1;
}

int32_t PlanetLimit(int type, const PlanetRecord &planet) {
    if (!ValidType(type)) return -1;
    // The maximum depends on the planet's class and the product, so it changes if the class does.
    if (TradedProduct(type)) return InvenMaxOf(PlanetClassAt(planet.Class), type);
    // Colonists get 0 here although PlanetStock counts them: their space is set per group and
    // comes from PlanetColonistRoom.
    return type == ProductFighters ? PlanetFighterLimit : 0;
}

int32_t PlanetRoom(int type, const PlanetRecord &planet) {
    if (!ValidType(type)) return -1;
    // A class maximum of 10000 with 4000 in stock leaves room for 6000. The difference is not held
    // at 0, so stock above the maximum gives a negative room.
    if (TradedProduct(type)) return InvenMaxOf(PlanetClassAt(planet.Class), type) - PlanetStock(type, planet);
    return type == ProductFighters ? PlanetFighterLimit - planet.Fighters : 0;
}

int32_t PlanetColonists(int type, const PlanetRecord &planet) {
    if (!ValidType(type)) return -1;
    const int32_t *group = ColonistsOf(type, planet);
    // Types 3 and 4 have no colonist group and give 0, while a type such as 5 gives -1.
    return group ? *group : 0;
}

int32_t PlanetColonistRoom(int type, const PlanetRecord &planet) {
    if (!ValidType(type)) return -1;
    const int32_t *group = ColonistsOf(type, planet);
    // Each group has its own ceiling from the planet class, so one group can be full while another
    // still has room.
    return group ? ColonPopOf(PlanetClassAt(planet.Class), type) - *group : 0;
}

void AddPlanetStock(int type, int32_t amount, PlanetRecord &planet) {
    // Nothing is capped here: check PlanetRoom before adding and PlanetStock before taking away
    // with a negative amount. Colonists are ignored, as they go through AddPlanetColonists.
    if (int32_t *stock = PlanetStockOf(type, planet)) *stock += amount;
}

void AddPlanetColonists(int type, int32_t amount, PlanetRecord &planet) {
    if (int32_t *group = ColonistsOf(type, planet)) *group += amount;
}
