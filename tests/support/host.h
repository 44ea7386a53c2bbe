// host.h - the host as unit tests of the shared core and of pieces of the module's code see it,
// without the host server (library zvtesthost): its channels with their user records, accounts and
// per-channel areas, its output buffer, clock and operator alerts; over them the frame's output and
// key input; and, in zvtestseams, the core's seams with their calls recorded. The fatal stop is
// the tests' one stub (fatal.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/channel.h"

// The channels of a test: `count` of them, channel 0 current, the output buffer empty. Each has a
// zeroed host user record and account, a per-channel area once the module declares its size
// (dclvda), and the module's channel tables: a game block, a work record and the prompt flag, all
// zeroed. InTheGame puts every channel in the game as player c+1 (channel 0 plays player 1);
// OutOfTheGame leaves them out of it with their game blocks all zero, as the start-up does. The
// start-up (InitCommon) may make tables of its own over these. When the object goes there is no
// channel and none is current.
class TestChannels {
public:
    enum Players { InTheGame, OutOfTheGame };
    explicit TestChannels(int count = 2, Players players = InTheGame);
    ~TestChannels();
    TestChannels(const TestChannels &) = delete;
    TestChannels &operator=(const TestChannels &) = delete;

    // The live records of chan, in the game's tables as they are now.
    PlayerRecord &Player(int chan);
    ScratchRecord &Scratch(int chan);
    // A player and his ship live on chan, in the game.
    void PutInGame(int chan, const PlayerRecord &player, const ShipRecord &ship);
    // The host's user record of chan in this module state, its account of this user-id.
    void SetUser(int chan, int state, const char *userid);
    // The host hands chan's per-channel area to another use: its bytes change.
    void ReuseArea(int chan);
};

// What was printed into the host's output buffer (the frame's TextOut prints there, cut where
// the buffer ends), and the buffer emptied.
std::string Printed();
void ClearPrinted();

// The host's clock: the real date and time, or a date and a time a test fixes (DOS-packed, as
// today() and now() return them); RealClock() lets both run again.
void FixDate(uint16_t date);
void FixTime(uint16_t time);
void RealClock();

// The operator alerts (shocst), "title|detail" each, oldest first; a test clears them.
extern std::vector<std::string> gAlerts;

// The frame's key input: keys a test scripts come first, then Enter at every read (a test stops
// when a prompt reads Enter 100000 times in a row). Every yield runs the hook when there is one.
void ScriptKeys(const std::string &keys);
extern void (*YieldHook)();

// Calls of the core's seams (zvtestseams): the user-id checks of live players (their channels)
// and the save notes (user-ids).
extern std::vector<int> gUserIdChecks;
extern std::vector<std::string> gSaveNotes;
