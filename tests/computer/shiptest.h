// shiptest.h - the computer tests' fixture: a copy of a small world, the harness, a small map of
// sectors made for the tests, and a test menu that plays a trader at a command prompt
// (CommandPromptTest of tests/support/game.h).
//
// The test menu stands in for the front menu. Its line "play P S" makes the channel's live
// trader player P (named after the account) with ship P, a Merchant Cruiser with 100 fighters,
// 50 shields, 20 holds, 100 turns and 100 experience, radio channel 1, in sector S (both records
// written to the files too), then reads keys at "Command? " like the main prompt:
//   C the computer     M / digits  the Move command     S long range scan   E Ether Probe
//   I the info sheet   J jettison   B Interdictor   V game status   W tow control   Q leaves
//
// The test map (the world's sectors 40..49 emptied of ports, hazards and fighters, and of the
// planets, ships and traders in them; no alien, Ferrengi or mothership anywhere):
//   40 - 41 - 42 - 43 - 44 - 45 - 46 - 47      40 - 48 - 49
#pragma once

#include <string>

#include "tests/support/game.h"      // FilePlayer, FileShip
#include "tests/support/support.h"   // Has, CountOf, Slurp

class ShipTest : public CommandPromptTest {
public:
    ShipTest();
    // Keys typed and the host run until idle, with the clock standing still.
    std::string Now(int ch, const std::string &keys);
};
