// porttest.h - a trader at a port of his own making: the session tests' world and harness, with
// ports, planets and the trader's live records set up in the running game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/records.h"
#include "tests/session/sessiontest.h"

class PortTest : public GameTest {
protected:
    void TearDown() override;

    // Before Start(): a stored trader last on on the day the harness will start (by default the
    // harness's own first day).
    void LastOnAt(uint16_t n, const zvh::HarnessOptions &start) const;

    // After Start(): a sector 11..Sectors with no port, not the StarDock's nor a Federation port's.
    uint16_t FreeSector(uint16_t after = 10) const;
    // A trading port of class 1 at the sector, in the free port record `id`: nothing traded
    // (every variation 0), production 1000, regenerated and docked at just now.
    PortRecord NewPort(uint16_t id, uint16_t sector) const;
    // Writes the port and puts it in its sector.
    void PlacePort(const PortRecord &port) const;
    void SetSectorPort(uint16_t sector, int16_t portId) const;
    // A free port record near the end of the file.
    uint16_t SparePortId(int k = 0) const;

    // The caller's live records.
    PlayerRecord &Live(int ch) const;
    ShipRecord &LiveShip(int ch) const;
    // A caller in the game, moved to the sector (his live records and the sector's place).
    int TraderAt(const std::string &userid, uint16_t sector);

    // A planet of the owner in the sector: its record and its place in the position table.
    void PlacePlanet(uint16_t id, uint16_t sector, uint16_t owner);

    // Keys typed, and the text the caller saw meanwhile.
    std::string Keys(int ch, const std::string &keys);
};

// A test name made of a description: letters and digits kept, words joined in camel case.
std::string CaseName(const std::string &description);
