// porttest.cpp - ports, planets and live records for the port tests.
#include "tests/port/porttest.h"

#include <cctype>
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "host/htime.h"
#include "tests/support/records.h"

// Sets up ports, planets and traders for the port tests by writing the records themselves instead
// of playing up to them. Stored player files are edited before Start(); sectors, ports and planets
// are saved through the engine afterwards, and a trader's live copies are reached by channel, so
// he must be in the game first. Keys() then drives the game and returns what he saw. Tearing down
// drops scripted draws that a test left unused, before the base fixture's own teardown.
void PortTest::TearDown() {
    ClearScriptedRandom();
    GameTest::TearDown();
}

void PortTest::LastOnAt(uint16_t n, const zvh::HarnessOptions &start) const {
    EditStored<PlayerRecord>(Path("QRNZVPLY.DAT"), n, [&](PlayerRecord &p) {
        // Day numbers of the game date, twelve years on.
        p.LastDayOn = static_cast<uint16_t>(cofdat(dos_pack_date(start.year + 12, start.month, start.day)));
    });
}

// Nothing is reserved: two calls without a port placed between them give the same sector. A failed
// search records a failure and returns 0, and the test runs on.
uint16_t PortTest::FreeSector(uint16_t after) const {
    for (uint16_t s = static_cast<uint16_t>(after + 1); s <= Cfg.Sectors; ++s) {
        if (s == Cfg.StarDockSector || s == Cfg.PortZero[0] || s == Cfg.PortZero[1]) continue;
        // A destroyed port leaves a negative PortID, such as -3, so testing for exactly 0 does not
        // take its sector for a free one.
        if (GetSector(s).PortID == 0) return s;
    }
    ADD_FAILURE() << "no sector without a port";
    return 0;
}

uint16_t PortTest::SparePortId(int k) const { return static_cast<uint16_t>(Cfg.Ports - k); }

PortRecord PortTest::NewPort(uint16_t id, uint16_t sector) const {
    PortRecord p = GetPort(id);
    uint16_t keep = p.PortID;
    std::memset(&p, 0, sizeof p);
    p.PortID = keep;
    p.Location = sector;
    p.Class = 1;
    std::strcpy(p.PortName, "Test Harbour");
    std::strcpy(p.LastPorted, "Old Bucket");
    p.LastDayPorted = today();
    p.LastTimePorted = now();
    // With the production stamps at the present moment, docking finds no time to regenerate for,
    // and the stocks a test sets stay exact.
    p.LastDayProd = today();
    p.LastMinProd = static_cast<int16_t>(now());
    p.OreProd = p.OrgProd = p.EquProd = 1000;
    p.Profit = 10000;
    return p;
}

void PortTest::SetSectorPort(uint16_t sector, int16_t portId) const {
    SectorRecord s = GetSector(sector);
    s.PortID = portId;
    WriteSector(&s, 0);
}

void PortTest::PlacePort(const PortRecord &port) const {
    EXPECT_EQ(SavePort(&port), 1);
    SetSectorPort(port.Location, static_cast<int16_t>(port.PortID));
}

PlayerRecord &PortTest::Live(int ch) const { return pUsers[ch]->Player; }
ShipRecord &PortTest::LiveShip(int ch) const { return pUsers[ch]->Ship; }

int PortTest::TraderAt(const std::string &userid, uint16_t sector) {
    int ch = InGameCaller(userid);
    // Moved as the game moves a trader: his live copies and the position tables together.
    Live(ch).Location = sector;
    LiveShip(ch).Location = sector;
    SetPlayerLocation(Live(ch).GameID, sector);
    SetShipLocation(LiveShip(ch).ShipID, sector);
    return ch;
}

void PortTest::PlacePlanet(uint16_t id, uint16_t sector, uint16_t owner) {
    ASSERT_NE(PlanetLocation, nullptr);
    SetPlanetLocation(id, sector);
    PlanetRecord p = GetPlanet(id);
    p.Location = sector;
    p.OwnerID = owner;
    std::snprintf(p.PlanetName, sizeof p.PlanetName, "Test World %u", id);
    p.LastDayProduction = today();
    p.LastMinProduction = now();
    EXPECT_EQ(SavePlanet(&p), 1);
}

std::string PortTest::Keys(int ch, const std::string &keys) {
    Host().clear(ch);
    Host().keys(ch, keys);
    return Host().text(ch);
}

// Any other character is dropped and starts a new word: "ten days' production" becomes
// TenDaysProduction. Two descriptions that differ in punctuation alone would give the same name,
// which a test suite refuses.
std::string CaseName(const std::string &description) {
    std::string name;
    bool upper = true;
    for (char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
