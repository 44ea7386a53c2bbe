// corp.h - the corporation menu's helpers that other places use: averages, the CEO, and the
// amounts a member may hand to another.
#pragma once

#include <cstdint>

// What a transfer between members moves.
enum TransferKind : int { TransferCredits = 0, TransferFighters = 1, TransferMines = 2, TransferShields = 3 };

// The members' average alignment (truncated toward zero); a corporation without members gives 0
// and reports a count of 1.
int32_t CorpAverageAlignment(uint16_t corp, int32_t *count);
// One value above 0 and the other below: 0 conflicts with nothing.
bool AlignmentsConflict(int32_t a, int32_t b);
// The chief executive's player number, 0 when the corporation does not exist.
uint16_t GetCorpCeo(uint16_t corp);
// The members' average alignment and experience; both 0 without members.
void ComputeCorpAverages(uint16_t corp, int32_t *alignment, int32_t *experience);

// A player's amount of a kind (credits truncated), his upper limit after a transfer, and a
// signed change stored through to the file (his ship's for everything but credits).
double GetTransferAmount(int kind, uint16_t player);
double GetTransferLimit(int kind, uint16_t player);
void AddTransferAmount(int kind, uint16_t player, int64_t amount);
