// output.h - pacing and placing output for the current channel, yielding, and the abort key.
#pragma once

#include <cstdint>

#include "host/huser.h"

// Is ch one of the host's channels (and not "none", as in timer code)?
inline bool IsChannel(int ch) { return ch >= 0 && ch < nterms; }

// Yield until the channel's output queue has room: 512 free bytes, or with the flag set an empty
// queue (the typed-ahead input is discarded first).
void WaitForOutput(int16_t emptyQueue);
// The host's line wrapping: the account's screen width with the flag, else none.
void SetScreenWidth(int16_t on);
int InputWaiting();             // raw input bytes waiting
int16_t OutputPending();        // bytes still queued for output
int OutputFree();               // free room in the output queue
void GotoXY(int column, int row);
void ClearScreen();
// One host cycle for a channel; nothing in timer code.
void GameYield();
// Yields that wait: one host cycle, which the host holds back (the channel costs nothing) until
// what the caller waits for. Each caller still tests its own condition again afterwards.
// Until the output queue has freeBytes free, or a key is typed (an abort).
void YieldForRoom(int freeBytes);
// Until at most pendingBytes are queued for output, or a key is typed.
void YieldForDrain(int pendingBytes);
// The waits built of them: back once the queue has freeBytes free, or at most pendingBytes queued.
inline void WaitForOutputRoom(int freeBytes)
{
    while (OutputFree() < freeBytes) YieldForRoom(freeBytes);
}
inline void DrainOutputTo(int pendingBytes)
{
    while (OutputPending() > pendingBytes) YieldForDrain(pendingBytes);
}
// Until SignalWaiters(event) (a key does not wake it).
void YieldForSignal(int event);
void SignalWaiters(int event);
// The events waited for: the shared locks coming free.
constexpr int NavLockFreed = 1;
constexpr int RankingLockFreed = 2;
// Flag set: the account's ANSI bit; clear: the player's AnsiOK in the game.
int16_t UsesAnsi(int16_t account);
// 1 when Enter was typed during a listing (its pending output is dropped), else 0.
int16_t CheckAbort();
// Send what waits in the output buffer to the channel.
void SendOutput(int ch);
// Characters that still fit in the output buffer (its last byte holds the zero).
long OutputRoom();
// Append a text as it stands, cut at the room left; never sends.
void AppendOutput(const char *text);
