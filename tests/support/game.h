// game.h - the module's code started in the in-process host, and callers driven into it: into the
// module (a test's own menu or the front menu), to the front menu's prompt, into the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/channel.h"
#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/records.h"   // FilePlayer, PutPlayer and the like: the running game's records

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

// A sector of the running game's sector file, read; and one written, its warps into the map.
SectorRecord FileSector(uint16_t n);
void PutSector(const SectorRecord &rec);
// A map made for a test over sectors of the world: each sector named is emptied of all but its
// nebula (no port, hazards or fighters) and given only the warps named.
using TestMap = std::vector<std::pair<uint16_t, std::vector<uint16_t>>>;
void MakeTestMap(const TestMap &map);

// Inside a test menu: the current channel plays a trader made for the test at "Command? ", read
// as the main prompt reads it (a sector number or a command letter, the prompt's flags set).
// He is player n named after the account, with 100 turns, flying ship n ("<userid>'s ship", a
// Merchant Cruiser with 100 fighters, 50 shields and 20 holds) in `sector`; his live records hold
// nothing else but what `edit` sets, and with `toFiles` both are written to the files too. His
// position-table entries stand while he plays. A number moves him there, M asks where to (the
// Move command), Q leaves ("left"); every other command goes to `onCommand`.
struct CommandTrader {
    void (*onCommand)(char command) = nullptr;
    void (*edit)(PlayerRecord &, ShipRecord &) = nullptr;
    bool toFiles = false;
};
void PlayAtCommandPrompt(uint16_t n, uint16_t sector, const CommandTrader &t);

// Tests of a trader at a command prompt: the harness with four channels in the game directory,
// the module started with a test menu for the front menu, and the test's map made. The menu's
// line "play P S" plays player P in sector S at the command prompt (PlayAtCommandPrompt). Callers
// still in the module hang up when the test ends.
class CommandPromptTest {
public:
    CommandPromptTest(const std::string &gameDir, const CommandTrader &trader, const TestMap &map);
    ~CommandPromptTest();
    CommandPromptTest(const CommandPromptTest &) = delete;
    CommandPromptTest &operator=(const CommandPromptTest &) = delete;
    zvh::Harness &host() { return *h_; }

    // Logs the user on, enters the module and plays player n in the sector; the screen is
    // cleared once the first prompt stands.
    int Play(const std::string &userid, uint16_t player, uint16_t sector);
    // Keys typed at the channel, then what reached its screen (ANSI stripped) since the last look;
    // the clock runs on through move delays until the channel waits for a key again.
    std::string Keys(int ch, const std::string &keys);

    static PlayerRecord &Player(int ch);
    static ShipRecord &Ship(int ch);
    static ScratchRecord &Scratch(int ch);
    static SectorRecord Sector(uint16_t n) { return FileSector(n); }
    static void Put(const SectorRecord &rec) { PutSector(rec); }

    std::string dir;

private:
    zvh::Harness *h_;
    std::vector<int> channels_;
};
