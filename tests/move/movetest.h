// movetest.h - the movement tests' fixture: a copy of a small world, the harness, a small map of
// sectors made for the tests, and a test menu that plays a trader at a command prompt
// (CommandPromptTest of tests/support/game.h).
//
// The test menu stands in for the front menu. Its line "play P S" makes the channel's live
// trader player P (named after the account) with ship P, a Merchant Cruiser with 100 fighters,
// 50 shields and 100 turns, in sector S, and then reads keys at "Command? " like the main prompt:
//   M         the Move command          digits    the Move command to that sector
//   D         the sector display        C         the computer's course plot
//   X         the sysop's snoop display of the sector
//   E         the arrival in the sector as on entering the game (from sector 1)
//   Q         leaves the game ("left")
//
// The test map (written over the world's sectors 30..37, emptied of ports, hazards and
// fighters; "->" is a one-way warp):
//   30 - 31 - 32 - 33      30 - 34 -> 35 - 36      37 (no warps)
#pragma once

#include "tests/support/game.h"
#include "tests/support/support.h"   // Has, CountOf, Slurp

class MoveTest : public CommandPromptTest {
public:
    MoveTest();
};
