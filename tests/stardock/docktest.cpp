// docktest.cpp - a trader landed on the StarDock.
#include "tests/stardock/docktest.h"

#include "engine/config.h"

// Stores both traders before the start, then lands Alice with P and S and clears the screens, so
// tests read only what follows.
void DockTest::Dock(const TraderSpec &alice, bool withBob) {
    PutTrader(1, alice);
    PutTrader(2, {.userid = "bob"});
    Start();
    a_ = TraderAt("alice", Cfg.StarDockSector);
    if (withBob) b_ = TraderAt("bob", Cfg.StarDockSector);
    Live(a_).AnsiOK2 = 0;
    Keys(a_, "PS");
    Host().clear(a_);
    if (b_ >= 0) Host().clear(b_);
}
