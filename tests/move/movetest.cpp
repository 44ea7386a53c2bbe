// movetest.cpp - the movement tests' test map and the commands of their command prompt.
#include "tests/move/movetest.h"

#include "engine/channel.h"
#include "engine/online/arrival.h"
#include "engine/online/courseplot.h"
#include "engine/online/sectordisplay.h"
#include "host/huser.h"

namespace {

// Turns the letters D, C, X and E typed at the test's command prompt into direct calls of the
// display, course plot and arrival code for the channel in usrnum; other keys do nothing here.
void Command(char k)
{
    const PlayerRecord &p = pUsers[usrnum]->Player;
    if (k == 'D')
        DisplaySector(p.Location, 1, 0);
    else if (k == 'C')
        PlotCourse(0);
    else if (k == 'X')
        DisplaySector(p.Location, 1, 1);
    else if (k == 'E') {
        // The flag is up only while ArrivalLoop runs; left set, it would still be there for the
        // channel's next command.
        SCRATCH[usrnum].FlagsC |= EnteringGame;
        ArrivalLoop(1, 0);
        SCRATCH[usrnum].FlagsC &= static_cast<uint8_t>(~EnteringGame);
    }
}

const TestMap Map = {
    {30, {31, 34}}, {31, {30, 32}}, {32, {31, 33}}, {33, {32}},
    {34, {30, 35}}, {35, {36}},     {36, {35}},     {37, {}},
};

}  // namespace

MoveTest::MoveTest() : CommandPromptTest(GameDir(), {.onCommand = Command}, Map) {}
