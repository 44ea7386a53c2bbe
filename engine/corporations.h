// corporations.h - corporation ids and names, the chief executive test, and dissolution.
//
// Corporation n (1..49) is the id 64000 + n in every owner field and in MemberOfCorp.
#pragma once

#include <cstdint>
#include <vector>

// n itself when it is already an id (64000 or more), else 64000 + n.
uint16_t CorpKey(uint16_t n);
// True when an id names a corporation (64001..64999), whether or not it exists.
bool IsCorpId(uint16_t id);
// True when the corporation's record exists.
bool CorpExists(uint16_t corp);
// The corporation's name, or "Unknown corp #<n>" with what was passed; a temporary text.
const char *CorpName(uint16_t corp);
// True when the current player's corporation exists and he is its chief executive.
bool IsCorpCEO();

// The player numbers of a corporation's members, in key order (read from the player file).
std::vector<uint16_t> CorpMembers(uint16_t corpId);

// An owner's deployed fighters (made offensive) and mines pass to the Rogue Mercenaries.
void ReleaseDeployedTo(uint16_t owner);

// Hands a corporation's members, fighters, mines, planets and ships back to the game. The
// corporation record itself is deleted by the caller.
void DissolveCorp(uint16_t corpId);
