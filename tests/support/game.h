// game.h - the module's code started in the in-process host, and callers driven into it: into the
// module (a test's own menu or the front menu), to the front menu's prompt, into the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/records.h"
#include "host/server/harness.h"

extern "C" void _init__qrnzv(void);

// Starts the module in the harness and waits out its first second. With `entry` the test's own
// menu stands in for the front menu (and `onResume`, when given, runs at every resumption).
void StartModule(zvh::Harness &h, void (*entry)() = nullptr, void (*onResume)() = nullptr);

// A user logged on who enters the module from the host's menu; his screen is cleared.
int EnterModule(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o = {});
// With the module's own front menu: a caller past the intro screens and the blurb, at the front
// menu's prompt, his screen cleared.
int FrontMenuCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o = {});
// T at the front menu, then Enter at every question and pause of game entry (No to each) until the
// main prompt shows; what the screen showed is kept.
void EnterTheGame(zvh::Harness &h, int ch);
// A caller with a stored trader, through T to the main prompt, his screen cleared.
int InGameCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o = {});

// Inside a test menu: the current channel plays in the game at a marked prompt "prompt>" in
// character mode; an interrupted read prints "<235>" and the prompt again, q leaves ("left"),
// every other key goes to `onKey`.
void PlayAtTestPrompt(void (*onKey)(uint8_t key));

// The position tables, empty, where the start-up has not made them.
void EnsurePositionTables();

// Records of the running game's data files, past the live copies: read, and rewritten whole.
PlayerRecord FilePlayer(uint16_t n);
ShipRecord FileShip(uint16_t n);
PlanetRecord FilePlanet(uint16_t n);
void PutPlayer(const PlayerRecord &p);
void PutShip(const ShipRecord &s);
void PutPlanet(const PlanetRecord &p);

// A trader of the running game: player n in `sector` flying ship n (his own, of `shipType`),
// written to both files as the file had them with these fields set, then `edit` for the rest;
// his position-table entries follow (the ship's cloak bit from its record). The player as
// written comes back.
struct TraderSetup {
    std::string userid;
    std::string name;              // GameName
    uint16_t sector = 11;
    uint8_t shipType = 1;
    uint16_t corp = 0;             // MemberOfCorp
};
PlayerRecord PlaceTrader(uint16_t n, const TraderSetup &t,
                         const std::function<void(PlayerRecord &, ShipRecord &)> &edit = {});

// Inside a test menu: player n (and his ship) become the current channel's live records with a
// cleared work record, and he plays at the test prompt (PlayAtTestPrompt).
void PlayTraderAtTestPrompt(uint16_t n, void (*onKey)(uint8_t key));
