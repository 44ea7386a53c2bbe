// planettest.cpp - planets and traders placed for the planet tests.
#include "tests/planet/planettest.h"

#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/postables.h"
#include "host/htime.h"

// Sets the scene for planet tests in a game already started: finds a bare sector, overwrites a
// planet's record, puts a trader beside it. PlayerAt brings a caller into the game and passes the
// channel to MoveTo, which changes the live records. MakePlanet and MoveTo update position entries
// besides the records, so both must name the same sector.
uint16_t PlanetTest::EmptySector(uint16_t after) const {
    for (uint16_t s = FreeSector(after); s != 0; s = FreeSector(s))
        if (PlanetsInSector(s) == 0) return s;
    ADD_FAILURE() << "no empty sector";
    return 0;
}

void PlanetTest::MakePlanet(uint16_t id, uint16_t sector, uint16_t owner, const std::function<void(PlanetRecord &)> &edit) {
    PlanetRecord p = GetPlanet(id);
    // The number is saved across the memset, which clears every other field.
    uint16_t keep = p.PlanetID;
    std::memset(&p, 0, sizeof p);
    p.PlanetID = keep;
    p.Location = sector;
    p.OwnerID = owner;
    p.Class = 0;
    std::snprintf(p.PlanetName, sizeof p.PlanetName, "Test World %u", unsigned{id});
    std::snprintf(p.Creator, sizeof p.Creator, "Nobody");
    p.LastDayProduction = today();
    p.LastMinProduction = now();
    // Runs after the defaults, so it can override them, and before the save.
    if (edit) edit(p);
    EXPECT_EQ(SavePlanet(&p), 1);
    SetPlanetLocation(id, sector);
}

PlanetRecord PlanetTest::Planet(uint16_t id) const { return GetPlanet(id); }

void PlanetTest::MoveTo(int ch, uint16_t sector) const {
    PlayerRecord &p = Live(ch);
    ShipRecord &s = LiveShip(ch);
    p.Location = sector;
    s.Location = sector;
    SetPlayerLocation(p.GameID, sector);
    SetShipLocation(s.ShipID, sector);
    SetShipPilot(s.ShipID, p.GameID);
}

int PlanetTest::PlayerAt(const std::string &userid, uint16_t sector) {
    int ch = InGameCaller(userid);
    MoveTo(ch, sector);
    return ch;
}
