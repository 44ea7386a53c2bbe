// messages.h - messages between players, stored in QRNZVMES.DAT and keyed by recipient.
//
// A message to a corporation (64001..64999) goes to each member. Messages are kept only for
// players 1..Users and for corporations that exist; anything else is dropped without notice.
// A player sees his messages at entry and in the computer; they are deleted when his game ends,
// and kept across a hang-up.
#pragma once

#include <cstdint>

#include "engine/records.h"

constexpr int MessageTextMax = 159;   // characters of a message text

// Stores the message and shows it at once to a recipient who is on line.
void SendMessage(uint16_t recipient, uint16_t sender, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Stores the message only.
void StoreMessage(uint16_t recipient, uint16_t sender, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// The member broadcasts behind the two above. The sender is left out when he is a member playing.
void SendCorpMessage(uint16_t corp, uint16_t sender, const char *message);
void StoreCorpMessage(uint16_t corp, uint16_t sender, const char *message);

// The shipboard computer's report to the owner of fighters under attack.
void ReportFighterAttack(uint16_t recipient, uint16_t attacker, int32_t fighters, int32_t shields);

// Deletes every stored message of a player.
void DeleteMessages(uint16_t player);

// Lists the current player's stored messages (Enter stops a long list); the second form first
// says that it searches for messages since his last time on.
void ShowMessages();
void ShowNewMessages();

// Shows a message that was just stored to its recipient wherever he is on line. The module sends
// it to his channel; the maintenance program, which has no players on line, does nothing.
void ShowMessageAtOnce(const MessageRecord &message);
