// shiptest.cpp - the computer tests' test map and the commands of their command prompt.
#include "tests/computer/shiptest.h"

#include "engine/config.h"
#include "engine/online/computer.h"
#include "engine/online/scanners.h"
#include "engine/online/shipstatus.h"
#include "engine/online/traderinfo.h"
#include "engine/outgoing.h"
#include "engine/postables.h"

namespace {

// Runs the ship command that belongs to a key typed at the test prompt, and ignores a key it does
// not know. The fixture's constructor hands this function to CommandPromptTest along with the
// trader's starting values and the map, then clears the location tables so that no planet, ship or
// trader of the generated world turns up in sectors 40 to 49.
void Command(char k)
{
    if (k == 'C')
        ComputerMenu();
    else if (k == 'S')
        LongRangeScan();
    else if (k == 'E')
        LaunchEtherProbe();
    else if (k == 'I')
        ShowTraderInfo();
    else if (k == 'J')
        JettisonCargo();
    else if (k == 'B')
        ToggleInterdictor();
    else if (k == 'V')
        ShowGameStatus();
    else if (k == 'W')
        TowControl();
}

void Seasoned(PlayerRecord &p, ShipRecord &)
{
    p.Experience = 100;
    p.Radio1 = 1;
}

// Each link is entered from both ends, so courses run either way. Distances matter to the tests:
// 47 lies 7 hops from 40.
const TestMap Map = {
    {40, {41, 48}}, {41, {40, 42}}, {42, {41, 43}}, {43, {42, 44}}, {44, {43, 45}},
    {45, {44, 46}}, {46, {45, 47}}, {47, {46}},     {48, {40, 49}}, {49, {48}},
};

}  // namespace

ShipTest::ShipTest() : CommandPromptTest(GameDir(), {.onCommand = Command, .edit = Seasoned, .toFiles = true}, Map)
{
    // Nobody else stands in the test map.
    for (unsigned n = 1; n <= Cfg.Planets; n++)
        if (PlanetLocation[n] >= 40 && PlanetLocation[n] <= 49) SetPlanetLocation(n, 0);
    // Resets the whole entry, not just the location.
    for (unsigned n = 1; n <= Cfg.Ships; n++)
        if (ShipInfo[n].ShipLocation >= 40 && ShipInfo[n].ShipLocation <= 49) SetShipInfo(n, ShipInfoEntry{});
    for (unsigned n = 1; n <= Cfg.Users; n++)
        if (PlayerLocation[n] >= 40 && PlayerLocation[n] <= 49) SetPlayerLocation(n, 0);
    for (auto &a : AlienLocation) a = 0;
    for (auto &f : FerrengiLocation) f = 0;
    FerrengiMother.Sector = -1;
}

std::string ShipTest::Now(int ch, const std::string &keys)
{
    // Keys are queued first; the run then works through them.
    host().keys(ch, keys);
    host().run();
    return host().take(ch);
}
