// combattest.h - the combat tests' fixture: a game directory, the harness, traders written into
// the world's files, and a small test menu whose players act when a key is pressed.
//
// The test menu stands in for the front menu as the class-6 entry. It reads lines:
//   play P     plays as trader P (his records from the files made live on this channel) in
//              character mode: "prompt>" and a key read at a prompt; d runs the test's action for
//              this channel and prints "done"; q leaves ("left"); other keys print as [k]
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/game.h"      // FilePlayer, PutPlayer, PlaceTrader: records of the running game
#include "tests/support/support.h"   // GameDir, CountOf

class CombatTest : public testing::Test {
protected:
    CombatTest();
    ~CombatTest() override;
    zvh::Harness h;

    // Logs a user on, enters the module and plays as trader n (see MakeTrader); his screen is
    // cleared at the prompt.
    int Play(const std::string &userid, uint16_t n);
    // Runs the action inside that channel's game when its player presses d, until it is over or
    // has ended the session.
    void Act(int ch, std::function<void()> action);
    // Keys typed at a prompt of a running action, run until the action is over (its output may
    // wait for room on the way) or has ended the session.
    void Finish(int ch, const std::string &keys);
};

// The action the test menu runs for the channel whose player presses d.
extern std::function<void()> TestAction;

// Trader n of user `userid`, flying ship n of `type` in `sector`, written to the files; his
// position-table entries follow.
PlayerRecord MakeTrader(uint16_t n, const std::string &userid, uint16_t sector, uint8_t type);
// The data files' records, bypassing the live copies: FilePlayer, PutPlayer and the others of
// tests/support/game.h.

// The texts of a player's stored messages and their senders, in the file's order.
struct StoredMessage {
    std::string text;
    uint16_t sender;
};
std::vector<StoredMessage> StoredMessages(uint16_t player);
// A sector's navigation hazard.
int Hazard(uint16_t sector);

// A sector's six warps (0 = none) with no fighters and no mines; the route map follows.
void SetWarps(uint16_t sector, std::initializer_list<uint16_t> warps);
// A sector's fighters and Armid mines with their owners.
void Guard(uint16_t sector, int32_t fighters, uint16_t fighterOwner, uint8_t mines, uint16_t mineOwner);
// A planet in a sector, its position entry following.
PlanetRecord MakePlanet(uint16_t n, const char *name, uint16_t sector);
