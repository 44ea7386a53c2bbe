// records_test.cpp - the database editor: a record changed field by field and written back with
// what the game wrote meanwhile kept, the position tables and the sector map in line, related
// records following, values that would break the game refused.
#include <cstring>

#include "engine/access.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "host/hmodule.h"
#include "tests/sysop/sysoptest.h"

namespace {

using Database = SysopTest;

// Run by rtkick as a timer of the game. It reads the sector, changes two fields and writes the
// record back, leaving the beacon and the warps as they were stored.
void FerrengiArriveInSector5()
{
    SectorRecord s;
    ReadSector(5, &s);
    s.Fighters = 4321;
    s.FightOwnerID = IdFerrengi;
    WriteSector(&s, 0);
}

TEST_F(Database, ASectorEditKeepsWhatAnotherChannelsTimerWroteToTheSameSector) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "E");
    // The record's kind and number may come on one line; other tests type them as two answers.
    std::string page = Say(sysop, "T 5");
    EXPECT_TRUE(Has(page, "<Sector>")) << page;
    EXPECT_TRUE(Has(Say(sysop, "3"), "Beacon (up to 40 characters"));
    // While the sysop types, a timer of the game writes the same sector.
    rtkick(1, FerrengiArriveInSector5);
    // The timer was set for one second, so two seconds are enough for it to run while the Beacon
    // question is still open.
    Host().advance(2);
    EXPECT_TRUE(Has(Say(sysop, "Keep out"), "Beacon is now Keep out."));
    Say(sysop, "6");
    EXPECT_TRUE(Has(Say(sysop, "77"), "Warp3 is now 77."));
    // Leaving the record with X saves it. The save has to bring the sysop's two fields together
    // with the fighters the timer wrote; storing the copy read at the start would lose the 4321.
    Say(sysop, "X");
    SectorRecord s;
    ReadSector(5, &s);
    EXPECT_STREQ(s.Beacon, "Keep out");
    // Warp3 on the page is index 2 in the record and in SectorMap.
    EXPECT_EQ(s.Warp[2], 77);
    EXPECT_EQ(s.Fighters, 4321);
    EXPECT_EQ(s.FightOwnerID, IdFerrengi);
    EXPECT_EQ(SectorMap[5][2], 77);   // the route finder sees it at once
}

TEST_F(Database, LeavingWithoutAChangeWritesNothingAndAnUnlockedGameRefusesTheChange) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "T");
    Say(sysop, "5");
    rtkick(1, FerrengiArriveInSector5);
    Host().advance(2);
    // Nothing was changed, so X must not write. Were the copy read before the timer stored here,
    // the fighters would be gone.
    Say(sysop, "X");
    SectorRecord s;
    ReadSector(5, &s);
    EXPECT_EQ(s.Fighters, 4321);
    Say(sysop, "X");
    Say(sysop, "L");   // open again
    Say(sysop, "E");
    Say(sysop, "T");
    Say(sysop, "5");
    // The record can be opened in an unlocked game; choosing a field to change is what gets
    // refused.
    EXPECT_TRUE(Has(Say(sysop, "8"), "Lock the game first!"));
}

TEST_F(Database, TypedValuesAreCheckedBeforeTheyAreStored) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "T");
    Say(sysop, "5");
    Say(sysop, "11");   // Asteroids, a percentage
    EXPECT_TRUE(Has(Say(sysop, "101"), "Must be from 0 to 100."));
    std::string again = Say(sysop, "?");   // a field with help: the help and the question again
    EXPECT_TRUE(Has(again, "Navigation-hazard points")) << again;
    EXPECT_TRUE(Has(again, "Asteroids (0 to 100"));
    // A word is no number: nothing is stored and the question comes again.
    std::string word = Say(sysop, "lots");
    EXPECT_FALSE(Has(word, "is now")) << word;
    EXPECT_TRUE(Has(word, "Asteroids (0 to 100"));
    // X at a value's question gives up that question but not the record, so the next line chooses
    // a field again.
    Say(sysop, "X");
    std::string ignored = Say(sysop, "07");   // numbers with a leading 0 choose nothing
    EXPECT_FALSE(Has(ignored, "(0 to")) << ignored;
    EXPECT_TRUE(Has(Say(sysop, "1"), "That field is read-only."));
    Say(sysop, "X");
    SectorRecord s;
    ReadSector(5, &s);
    EXPECT_NE(s.Asteroids, 101);

    Say(sysop, "P");
    Say(sysop, "1");
    Say(sysop, "N");
    Say(sysop, "8");   // Location of a player: only sectors of the universe
    // SetUp makes a world of 100 sectors, which puts 101 just past the end.
    EXPECT_TRUE(Has(Say(sysop, "101"), "Must be from 1 to 100.")) << Host().text(sysop);
    EXPECT_FALSE(Has(Say(sysop, "?"), "is now"));
    Say(sysop, "X");
    Say(sysop, "10");   // MemberOfCorp: 0 or a corporation
    EXPECT_TRUE(Has(Say(sysop, "63000"), "Must be 0 (none) or from 64001 to 64049."));
    // A corporation is given by its number in the 64001 to 64049 range, not by a small index such
    // as 2.
    EXPECT_TRUE(Has(Say(sysop, "64002"), "MemberOfCorp is now 64002."));
}

TEST_F(Database, APlayerMovedTakesHisShipAlongAndANewShipGetsHimAsPilotAtTheSave) {
    PutTrader(1, "alice", 3);
    Start();
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "P");
    Say(sysop, "1");
    Say(sysop, "8");
    Say(sysop, "9");   // Location 9
    Say(sysop, "15");
    Say(sysop, "4");   // ShipID 4
    // ShipID is already changed on the page, yet the ship's own record and the pilot table follow
    // when the player is saved.
    EXPECT_EQ(ShipInfo[4].ShipPilot, 0);   // nothing before the save
    Say(sysop, "X");
    PlayerRecord p;
    LoadPlayer(1, &p);
    EXPECT_EQ(p.Location, 9);
    EXPECT_EQ(p.ShipID, 4);
    // The position table in memory has to agree with the stored record, or the game would look for
    // the player in the old sector.
    EXPECT_EQ(PlayerLocation[1], 9);
    EXPECT_EQ(ShipInfo[4].ShipPilot, 1);
    // Ship 1, which PutTrader gave him, loses its pilot, so he does not fly two ships at once.
    EXPECT_EQ(ShipInfo[1].ShipPilot, 0);
}

TEST_F(Database, APortMovedChangesTheSectorsPortEntriesAndCannotLandOnAnotherPort) {
    Start();
    PortRecord port;
    LoadPort(2, &port);
    uint16_t from = port.Location;
    uint16_t to = 0, taken = 0;
    // Looks for the first sector without a port and the first one holding a port other than 2, and
    // stops once both are found.
    for (uint16_t s = 11; s <= 100 && (!to || !taken); ++s) {
        SectorRecord rec;
        ReadSector(s, &rec);
        if (rec.PortID == 0 && !to) to = s;
        if (rec.PortID > 0 && rec.PortID != 2 && !taken) taken = s;
    }
    ASSERT_TRUE(from && to && taken);
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "O");
    Say(sysop, "2");
    // The first 2 chose the port, this one chooses its Location field.
    Say(sysop, "2");
    // The refused sector leaves the question open, so the free sector can be typed as the next
    // answer.
    EXPECT_TRUE(Has(Say(sysop, std::to_string(taken)), "That sector holds another port"));
    EXPECT_TRUE(Has(Say(sysop, std::to_string(to)), "Location is now"));
    Say(sysop, "X");
    SectorRecord a, b;
    ReadSector(from, &a);
    ReadSector(to, &b);
    // The port's sector is stored on both sides. The old sector has to drop the entry when the new
    // one gets it, or port 2 would stand in two places.
    EXPECT_EQ(a.PortID, 0);
    EXPECT_EQ(b.PortID, 2);
}

TEST_F(Database, AShipsPasswordIsNeverShownAndIsOnlySetOrCleared) {
    PutTrader(1, "alice");
    Start();
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "S");
    Say(sysop, "1");
    Say(sysop, "4");
    std::string set = Say(sysop, "hush");
    EXPECT_TRUE(Has(set, "Password is now ******** (set).")) << set;
    // The empty line brings the page up again, and there too the password must stay hidden.
    EXPECT_FALSE(Has(Say(sysop, ""), "hush"));
    Say(sysop, "X");
    ShipRecord s;
    LoadShip(1, &s);
    EXPECT_STREQ(s.PW, "hush");
    Say(sysop, "S");
    Say(sysop, "1");
    Say(sysop, "4");
    // A single dash clears the password, so it cannot be set as one.
    EXPECT_TRUE(Has(Say(sysop, "-"), "Password is now (none)."));
}

}  // namespace

namespace {

TEST_F(Database, APlanetMovesWithItsPositionEntryUnlessTradersAreLandedOnIt) {
    PutTrader(1, "alice", 3);
    Start();
    PlanetRecord planet;
    LoadPlanet(2, &planet);
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "L");
    Say(sysop, "2");
    Say(sysop, "2");
    EXPECT_TRUE(Has(Say(sysop, "42"), "Location is now 42."));
    Say(sysop, "X");
    // PlanetLocation is checked apart from the stored record, as both hold the planet's sector and
    // have to move together.
    EXPECT_EQ(PlanetLocation[2], 42);
    LoadPlanet(2, &planet);
    EXPECT_EQ(planet.Location, 42);

    PlayerRecord p;
    LoadPlayer(1, &p);
    p.PlanetID = 2;
    p.Location = 42;
    // Puts alice on planet 2 behind the editor's back. Her sector is set to the planet's 42 so
    // that the two records agree.
    SavePlayer(&p, 1);
    Say(sysop, "L");
    Say(sysop, "2");
    Say(sysop, "2");
    // Moving the planet alone would leave the landed trader in sector 42 with her planet in 43.
    EXPECT_TRUE(Has(Say(sysop, "43"), "Traders are landed on that planet"));
    Say(sysop, "X");
    EXPECT_EQ(PlanetLocation[2], 42);
}

}  // namespace
