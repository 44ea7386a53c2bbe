// docktest.h - a trader landed on the StarDock, his screen cleared at its prompt.
#pragma once

#include <string>

#include "tests/port/porttest.h"

class DockTest : public PortTest {
protected:
    // Alice (player 1, ship 1) and Bob (player 2) stored; Alice landed on the StarDock without the
    // landing pictures, her screen cleared. Bob is in the game in the StarDock sector when asked.
    void Dock(const TraderSpec &alice, bool withBob = false);
    int a_ = -1;
    int b_ = -1;
};

constexpr const char *DockPrompt = "<StarDock> Where to? (?=Help) ";
constexpr const char *YardPrompt = "<Shipyard> Your option (?) ? ";
constexpr const char *EmporiumPrompt = "<Hardware Emporium> So, what are you looking for? (?) ? ";
