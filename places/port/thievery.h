// thievery.h - robbing a port of its credits and stealing goods from its docks (the port menu's
// R command, Thievery, is declared with the other outgoing calls).
#pragma once

#include <cstdint>

#include "engine/records.h"

// Embezzle credits from the port (the sector's port number).
void RobPortCredits(int16_t port);
// Steal goods from the port's docks.
void StealProduct(int16_t port);
// The goods of a product (0..2) on the port's dock: its stock when it sells the product, else
// what it has bought so far (ten days of production less the stock it still wants), counted in
// 32 bits and kept within 0..65535.
uint32_t GoodsOnDock(const PortRecord &port, int product);
