// session.h - one stay of a player in the game: entry checks, the main loop, leaving, the
// clean-up after a hang-up, the channel's remembered player and switches, and the move delay.
#pragma once

#include <cstdint>

// The game session, run by the front menu's T in character mode.
void RunGame();
// The checks made on entering: sector range, tax, cloak, back onto a planet, arrival. 1 when the
// player was put back onto his planet or the StarDock.
int16_t GameEntryChecks();
// Leaving: the player and ship saved, his stored messages deleted, the sector told when he
// comes out of a planet or the StarDock, the channel's switches remembered.
void LeaveGame();
// A host message for a player in the game (target channel in othusn).
void InjectToGamePlayer();
// The host's hang-up call for a channel inside the module.
void HangupGame();

// The current trader's live player and ship written through to the files: called in the same
// step as any write of another party's record for his action (the port after a deal), so that
// no deal is ever half on file.
void SaveTraderRecords();
// Every trader in the game written through to the files; a game timer runs it once a minute so
// that a crash loses at most a minute of play.
void SaveLiveTraders();
void SaveLiveTradersTimer();

// The channel's remembered player number and switches.
void SetChannelStatus();            // from the live player
int16_t LoadChannelStatus();        // at logon, from the user's trader; 1 when he has one
int16_t ChannelWantsIntro();        // the intro-screens switch

// The pause after a warp (option 13), skipped while NoShipDelay is set.
void MoveDelay();
constexpr uint32_t MoveDelayTicksPerTurn = 65536;
// The turns of delay for a mode of option 13 and the turns per warp; -1 when there is none.
int MoveDelayTurns(int mode, int turnsPerWarp);
// Has the high-resolution timer, which wraps, run the turns of delay since start?
bool MoveDelayOver(uint32_t start, uint32_t now, uint32_t turns);
extern int32_t NoShipDelay;
