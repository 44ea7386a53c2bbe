// trading.h - trading at a port: docking, the three products haggled over one by one, the
// planetary trade agreement, and the claim that keeps a second trader out of a port in use.
//
// Products are 0 Fuel Ore, 1 Organics, 2 Equipment. A port's Vary below 0 means it buys that
// product (its stock is how many it still wants), above 0 that it sells it (its stock is what it
// has). Everything works on the current player's live records; the port record is the caller's
// copy, held under the channel's port claim and written back by the trade.
#pragma once

#include <cstdint>

#include "engine/records.h"

enum TradeMode : int { PortBuys = 0, PortSells = 1 };

// The T command of the port menu: docking (one turn), then the port's own trade.
void TradeAtPort();
// The trade at a normal port; the record is written back at the end.
void TradeWithPort(PortRecord *port);
// One product haggled over. 1 when a quantity was asked, else 0 (nothing to trade).
int HaggleProduct(PortRecord *port, int product, int mode);
// How many units the player wants (0 none); largest is the default offered.
int32_t AskTradeQuantity(int32_t portStock, int mode, int32_t largest, int product);
// The day of the week's per-unit amount in the player's favour.
int WeekdayPriceModifier();
// An accepted deal: goods, credits and the port's stock and profit move; value is quantity x the
// port's limit price.
void SettleTrade(double price, int mode, int32_t quantity, int product, double value, PortRecord *port);
// One of the port's replies of table 0..4, on a line of its own.
void PortReply(int table);
constexpr int PortReplyTables = 5;

// The goods traded from: the ship, or the planet of a planetary trade agreement.
int32_t TradeStockOnHand(int product);
// Adds a signed amount there; 0 when a removal finds fewer than it takes (nothing changes).
int AddTradeStock(int product, int32_t amount);
// Cargo above the holds is dropped: equipment first, then organics, fuel ore, colonists.
void TrimCargoToHolds();

// The N command: sells a planet's goods to the port.
void NegotiatePlanetaryTrade(PortRecord *port);
// The planet (in the player's sector, his own) chosen for the agreement, regenerated; 0 none.
uint16_t ChoosePlanetForTrade();
// A temporary copy of a planet's name.
const char *PlanetNameOf(uint16_t planet);

// A sum of credits as a whole number with thousands commas (a temporary text).
const char *CreditsText(double credits);

// Does any channel hold this port (its port menu open)?
int IsPortInUse(int16_t port);
