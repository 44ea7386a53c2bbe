// emporium.h - the Hardware Emporium's common purchase of a counted item and the library's list
// (the three places themselves are declared with the outgoing calls).
#pragma once

#include <cstdint>

// The pitch (a format with a place for the price), then how many the player wants, at most the
// room and what his credits buy. Returns the number bought, whose price has already been taken;
// the caller adds it to the ship. A price of 0 or less sells nothing.
int32_t BuyHardwareItem(const char *pitch, const char *name, int32_t price, int32_t room);
// The library's files: the derelicts 1..count, then the Ferrengi ships the game's age has shown.
void ListLibraryFiles(int count);
