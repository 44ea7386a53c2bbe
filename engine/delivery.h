// delivery.h - the game's key read, and text for other players: at once at a prompt, else queued.
#pragma once

#include <cstdint>

#include "engine/records.h"   // NoChannel: the skip argument of TellSector that skips nobody

// Put in front of the game's own text for a player on line outside the game.
extern const char FederationHeader[];
// Put in front of text the host injects for a player in the game: it is not the game's own.
extern const char HostMessageHeader[];

// One key of the current channel (wait flag as HSGetChar); KeyInterrupted when text for the
// player interrupted the read. Every key goes into the channel's key history.
uint8_t GetKey(int16_t wait);
// While set for the current channel, keys go into the key history as "*" (password prompts).
void SetSecretKeys(int16_t on);

int16_t IsPlayerInGame(uint16_t player);
int16_t UsingGame(uint16_t player);     // 1 and othusn := his channel when he is in the game
int PlayerChannel(uint16_t player);     // the channel holding him live, -1 when none

// Hand the output buffer to a channel: at once when its player sits at a prompt (one interrupt
// however many texts come), else into his pending text. The buffer is left as it is.
void SendToChannel(int chan, int16_t header);
// Append text to a bounded buffer; text that does not fit replaces what is there; text of size
// bytes or more is dropped.
void AppendBounded(char *buffer, const char *text, int size);
void SetAtPrompt(int16_t on);
void FlushPending();
// The output buffer to a player wherever he is; the buffer is cleared.
void DeliverToPlayer(uint16_t player);
void RadioBroadcast(int radio);
void TellSector(uint16_t sector, int skip1, int skip2);
void EndPlayerGame(uint16_t player);
void FlagPlayerExit(uint16_t player);
// Take a channel out of the game (his ship was destroyed): saved, told, his coroutine dropped.
void ExitChannel(int chan);
// The current user's time left, "hh:mm:ss".
char *TimeLeftString();
