// towntest.h - traders docked at the StarDock of a world made for each test, with the town's
// rumours and the configuration set up in the running game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/records.h"
#include "tests/port/porttest.h"

// A rumour of the fixture's own rumour file.
struct Rumour {
    std::string subject;
    int16_t price;
    char klass;
    int16_t weight;
    std::string line1, line2 = "";
};

class TownTest : public PortTest {
protected:
    // A caller in the game at the StarDock's sector, landed on it (his screen up to the StarDock's
    // prompt is dropped); without the full-screen pictures.
    int Docked(const std::string &userid);
    // Players stored (numbers 1.. in the order given), the module started.
    void StartWith(const std::vector<TraderSpec> &traders);
    // Keys typed, and what the caller saw until the text showed: a walk that yields without
    // printing anything looks idle to the harness, so it is run on until then.
    std::string KeysUntil(int ch, const std::string &keys, const std::string &until);
    // The rumour file's records replaced by these, in this order.
    void SetRumours(const std::vector<Rumour> &rumours);
};

inline const char *const DockPrompt = "<StarDock> Where to? (?=Help) ";
inline const char *const TavernPrompt = "<Tavern> So what do you want to do? (?) ? ";
