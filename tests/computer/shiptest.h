// shiptest.h - the computer tests' fixture: a copy of a small world, the harness, a small map of
// sectors made for the tests, and a test menu that plays a trader at a command prompt.
//
// The test menu stands in for the front menu. Its line "play P S" makes the channel's live
// trader player P (named after the account) with ship P, a Merchant Cruiser with 100 fighters,
// 50 shields, 20 holds and 100 turns, in sector S (both records written to the files too), then
// reads keys at "Command? " like the main prompt:
//   C the computer     M / digits  the Move command     S long range scan   E Ether Probe
//   I the info sheet   J jettison   B Interdictor   V game status   W tow control   Q leaves
//
// The test map (the world's sectors 40..49 emptied of ports, hazards and fighters):
//   40 - 41 - 42 - 43 - 44 - 45 - 46 - 47      40 - 48 - 49
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/support.h"   // Has, CountOf, Slurp

class ShipTest {
public:
    ShipTest();
    ~ShipTest();
    zvh::Harness &host() { return *h_; }

    int Play(const std::string &userid, uint16_t player, uint16_t sector);
    // Keys typed at the channel, then what reached its screen (ANSI stripped) since the last look;
    // the clock runs on through move delays until the channel waits for a key again.
    std::string Keys(int ch, const std::string &keys);
    // Keys typed and the host run until idle, with the clock standing still.
    std::string Now(int ch, const std::string &keys);

    static PlayerRecord &Player(int ch) { return pUsers[ch]->Player; }
    static ShipRecord &Ship(int ch) { return pUsers[ch]->Ship; }
    static ScratchRecord &Scratch(int ch) { return SCRATCH[ch]; }
    static SectorRecord Sector(uint16_t n);
    static void Put(const SectorRecord &rec);
    // Records as the files hold them.
    static PlayerRecord FilePlayer(uint16_t n);
    static ShipRecord FileShip(uint16_t n);

    std::string dir;

private:
    zvh::Harness *h_;
    std::vector<int> channels_;
};
