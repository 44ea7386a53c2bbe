// planettest.h - traders landing on planets of their own making: the port tests' world and
// harness, with planets set up in the running game and callers moved to their sector.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/records.h"
#include "tests/port/porttest.h"

class PlanetTest : public PortTest {
protected:
    // After Start(): a sector 11.. with neither port nor planet.
    uint16_t EmptySector(uint16_t after = 10) const;
    // A class-M planet in the sector with the owner, changed by `edit`, written and placed.
    void MakePlanet(uint16_t id, uint16_t sector, uint16_t owner, const std::function<void(PlanetRecord &)> &edit = {});
    PlanetRecord Planet(uint16_t id) const;
    // A caller's live records and position entries moved to the sector.
    void MoveTo(int ch, uint16_t sector) const;
    // A caller in the game, in the sector.
    int PlayerAt(const std::string &userid, uint16_t sector);
};
