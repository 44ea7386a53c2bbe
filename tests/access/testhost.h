// testhost.h - the record-access tests' stand-ins: channels, printed text, key input and yield.
#pragma once

#include <string>

#include "engine/records.h"
#include "tests/access/standins.h"

// Text the game printed through TextOut.
extern std::string gPrinted;

// nterms channels, each with a zero-filled game block of its own and not in the game.
void SetChannels(int count);
// Puts a player and his ship live on channel chan, in the game.
void PutInGame(int chan, const PlayerRecord &player, const ShipRecord &ship);
