// channel.h - per-channel state: the UserGameBlock with the live records, SCRATCH, small arrays.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/records.h"

// The host's per-channel area: live player, live ship, pending text.
constexpr int PendingTextSize = 2048;
struct UserGameBlock {
    PlayerRecord Player;             // 0
    ShipRecord Ship;                 // 1408
    char Pending[PendingTextSize];   // 1548 text collected while not at a prompt
};
// The layout ends at byte 3596; the struct carries 4 bytes of tail padding for the doubles'
// alignment, so areas are declared and allocated with sizeof(UserGameBlock).
static_assert(offsetof(UserGameBlock, Ship) == 1408);
static_assert(offsetof(UserGameBlock, Pending) == 1548);
static_assert(offsetof(UserGameBlock, Pending) + PendingTextSize == 3596);
static_assert(sizeof(UserGameBlock) == 3600);
constexpr unsigned UserGameBlockSize = 3596;
constexpr unsigned ShipPWBlockOffset = 1408 + offsetof(ShipRecord, PW);  // masked in the crash dump

constexpr int MaxCourseHops = 53;

// Per-channel work record, cleared whole when the channel's player enters the game.
struct ScratchRecord {
    FILE *HelpFile;                  // help text being shown, else null
    double QuotedPrices[3];          // Federation port quotes: hold, fighter, shield point
    uint16_t TowedShip;
    uint16_t TradePlanet;
    uint16_t LastTarget;
    uint16_t PhotonSector;
    uint16_t PhotonSeconds;
    uint8_t Drinks;
    uint8_t FlagsA;
    uint8_t FlagsB;
    uint8_t FlagsC;
    uint8_t FlagsD;
    uint8_t UGTries;
    uint8_t ShipPWTries;             // wrong ship passwords typed this session
    uint16_t CourseTarget;
    uint16_t CourseHops;
    uint16_t GameIDCopy;
    uint8_t CourseStep;
    uint16_t FighterSector;
    uint16_t Course[MaxCourseHops + 1]; // Course[1..53]; Course[0] unused
    uint8_t PasswordTries;           // wrong ship and corporation passwords in this session
};

// Flag bits of ScratchRecord.FlagsA..FlagsD.
enum : uint8_t {
    // FlagsA
    CheatFlag = 0x01, NewTrader = 0x02, PlanetCargoMoved = 0x04, StopAutopilot = 0x10,
    ShipWasDestroyed = 0x20, ClearedToLand = 0x40, AutopilotOn = 0x80,
};
enum : uint8_t {
    // FlagsB
    AutopilotAlert1 = 0x01, AutopilotAlert2 = 0x02, AutopilotAlert3 = 0x04, Terse = 0x20, Rearrive = 0x80,
};
enum : uint8_t {
    // FlagsC
    EnteringGame = 0x01, FromRubble = 0x02, Towing = 0x04, StayInCitadel = 0x08, NonStop = 0x10,
    EntryCheck = 0x20, GodMode = 0x40, ExchangingShips = 0x80,
};
enum : uint8_t {
    // FlagsD
    AtCommandPrompt = 0x01,
    TowPasswordMisses = 0x06,   // two bits: wrong tow passwords this session, 0..3
};

// Switch bits of ChannelStatusEntry.Switches.
enum : uint16_t { StatusPageOnMessages = 0x01, StatusIntroScreens = 0x02 };
struct ChannelStatusEntry {
    uint16_t GameID;
    uint16_t Switches;
};
static_assert(sizeof(ChannelStatusEntry) == 4);

constexpr int CommandTrackKeys = 128;
struct CommandTrackEntry {
    uint8_t Keys[CommandTrackKeys];
    int32_t Last;                    // index of the last key written
};
static_assert(sizeof(CommandTrackEntry) == 132);

// Per-channel tables, sized nterms at start-up and never freed.
extern UserGameBlock **pUsers;
extern ScratchRecord *SCRATCH;
extern int16_t *InGame;
extern ChannelStatusEntry *ChannelStatus;
extern int16_t *AtPrompt;
extern int16_t *PortLock;
extern int32_t *ContextActive;
extern CommandTrackEntry *CommandTrack;
extern int32_t *HailSlot;
extern int32_t *HailCountdown;
