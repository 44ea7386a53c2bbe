// rulestest.h - the rule tests' fixture: a small world, the harness, and code run on a channel.
//
// The test entry stands in for the front menu: every line "run" typed on a channel runs the
// function the test handed to RunOn, inside that channel's coroutine (so its prompts read the keys
// typed at that terminal and its yields let the other channels run), in character mode, and
// prints "<done>" after it. "play P" puts the channel in the game as player P, with his record
// and his ship as live copies.
#pragma once

#include <functional>
#include <string>

#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/game.h"      // FilePlayer, PutPlayer, PlaceTrader: records of the running game
#include "tests/support/support.h"   // GameDir: a copy of the tests' world (40 sectors), CountOf

class RulesTest {
public:
    // With frontMenu set the module keeps its own front menu and game session.
    explicit RulesTest(bool frontMenu = false);
    zvh::Harness h;

    // Logs a user on and enters the module; his screen is cleared.
    int Enter(const std::string &userid);
    // With the front menu: logs player n's account ("user<n>") on and plays him (T).
    int EnterGame(uint16_t n);
    // Logs a user on and enters the game as player `player`.
    int Play(const std::string &userid, uint16_t player);
    // Runs fn in the channel's coroutine and the host until idle; returns what the channel saw
    // (without the echo of the command).
    std::string RunOn(int ch, std::function<void()> fn);
    // Starts fn in the channel's coroutine and leaves it waiting at its first prompt.
    void StartOn(int ch, std::function<void()> fn);
};

// Records in the world's files, written and read outside any channel: FilePlayer, PutPlayer and
// the others of tests/support/game.h.
// Gives player n a name, a host account, a sector and a ship of his own number (a Merchant
// Cruiser with 20 holds), in the files and the position tables.
PlayerRecord MakeTrader(uint16_t n, const char *name, uint16_t sector = 11, uint16_t corp = 0);
void PutCorp(uint16_t corpNumber, const char *name, uint16_t ceo);
