// events.h - the sysop's event table: a type, a number and the user to mail when it happens.
#pragma once

#include <cstddef>
#include <cstdint>

// One event; also the record of EVENTS.ZVP (20 of them, 800 bytes, no header).
struct ProEvent {
    int32_t Type;          // 0 an empty slot, 1..6 (EventSectorEntry .. EventPlayerDeath)
    int32_t Value;         // the sector, planet, port, ship or player waited for (1 or more)
    char Recipient[30];    // the host user-id the mail goes to
    uint8_t Reserved[2];
};
static_assert(sizeof(ProEvent) == 40);
static_assert(offsetof(ProEvent, Recipient) == 8);

constexpr int ProEventSlots = 20;
constexpr int ProEventTypes = 6;
// The used slots are always the first ones.
extern ProEvent ProEvents[ProEventSlots];
// The user-id of the sysop who set each event ("" when not known: the mail then comes from
// "Sysop").
extern char ProEventSetters[ProEventSlots][30];

const char *ProEventTypeName(int32_t type);   // "Empty", "Sector entry", ... "Player death"
// Removes a used slot, keeping the table packed (the last used event takes its place).
void RemoveProEventAt(int slot);
