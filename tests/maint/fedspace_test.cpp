// fedspace_test.cpp - the Federation's steps: the patrol of the space lanes, evictions from
// Federation space, and the repossession of unmanned ships there.
#include <gtest/gtest.h>

#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

// Checks how a maintenance run polices Federation space, from the outside: each test builds a
// world directory, edits its records, runs the program on it and then reads the records, messages
// and logs left behind. The edits must come before RunMaint, and records are read again
// afterwards, since copies taken earlier would not show its changes. Messages are compared by
// position, so their order is part of what is tested.
TEST(MaintPatrol, WhatIsDeployedInSectorOneIsDestroyedAndItsOwnersAreTold)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    // The owners wait in quiet sectors, so that the exact message counts below are not upset by
    // other events of the run.
    PutTrader(dir, 2, "Figgy", quiet[0]);
    PutTrader(dir, 3, "Miner", quiet[1]);
    EditSector(dir, 1, [](SectorRecord &s) {
        s.Fighters = 1500;
        // Fighters and mines get different owners, which shows that each notice goes to the owner
        // of the thing destroyed.
        s.FightOwnerID = 2;
        s.MinesArmid = 10;
        s.MinesLimpet = 4;
        s.MineOwnerID = 3;
        s.Asteroids = 20;
    });
    ASSERT_EQ(RunMaint(dir).code, 0);
    SectorRecord one = Sector(dir, 1);
    EXPECT_EQ(one.Fighters, 0);
    EXPECT_EQ(one.FightOwnerID, 0);
    EXPECT_EQ(one.MinesArmid, 0);
    EXPECT_EQ(one.MinesLimpet, 0);
    EXPECT_EQ(one.MineOwnerID, 0);
    // Asteroids are cleared too, but they have no owner and add no message to the counts below.
    EXPECT_EQ(one.Asteroids, 0);
    std::vector<std::string> figgy = MessagesTo(dir, 2);
    // The size is asserted before indexing, because reading past the end of the vector would be
    // undefined. Each kind destroyed brings two messages, a report and a warning.
    ASSERT_EQ(figgy.size(), 2u);
    EXPECT_EQ(figgy[0], "We destroyed your 1,500 fighters in sector 1.");
    EXPECT_EQ(figgy[1], "DO NOT deploy fighters on the major Space Lanes!");
    std::vector<std::string> miner = MessagesTo(dir, 3);
    ASSERT_EQ(miner.size(), 4u) << "both kinds of mine, both notices";
    EXPECT_EQ(miner[0], "We destroyed your 10 mines in sector 1.");
    EXPECT_EQ(miner[1], "DO NOT deploy mines on the major Space Lanes!");
    EXPECT_EQ(miner[2], "We destroyed your 4 Limpet mines in sector 1.");
    EXPECT_EQ(miner[3], "DO NOT deploy Limpet mines on the major Space Lanes!");
}

TEST(MaintPatrol, ACorporationsFightersOnTheStarDockAreReportedToItsMembers)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    PutTrader(dir, 1, "Boss", quiet[0]);
    PutTrader(dir, 2, "Hand", quiet[1]);
    // The same value, 64001, goes into the members' MemberOfCorp and the sector's FightOwnerID;
    // that match makes the fighters the corporation's rather than one trader's.
    for (uint16_t n : {1, 2}) EditPlayer(dir, n, [](PlayerRecord &p) { p.MemberOfCorp = 64001; });
    AddCorporation(dir, 1, "Lane Holders", 1);
    uint16_t dock = Cfg(dir).StarDockSector;
    EditSector(dir, dock, [](SectorRecord &s) { s.Fighters = 70; s.FightOwnerID = 64001; });
    ASSERT_EQ(RunMaint(dir).code, 0);
    EXPECT_EQ(Sector(dir, dock).Fighters, 0);
    // Both members are told, not just the boss, and the text says "your Corp's" instead of "your".
    for (uint16_t n : {1, 2}) {
        std::vector<std::string> notes = MessagesTo(dir, n);
        ASSERT_EQ(notes.size(), 2u) << n;
        EXPECT_EQ(notes[0], "We destroyed your Corp's 70 fighters in sector " + std::to_string(dock) + ".");
    }
}

TEST(MaintEvict, AHeavilyArmedTraderIsTowedToAClearSectorOutsideFedSpace)
{
    std::string dir = MaintWorld();
    PutTrader(dir, 4, "Gunner", 3);
    // The two traders stand on either side of the limit: 101 fighters is too many, while 100 is
    // still allowed and leaves Modest in sector 3.
    EditShip(dir, 4, [](ShipRecord &s) { s.Fighters = 101; });
    PutTrader(dir, 5, "Modest", 3);
    EditShip(dir, 5, [](ShipRecord &s) { s.Fighters = 100; });
    ASSERT_EQ(RunMaint(dir).code, 0);
    Config c = Cfg(dir);
    PlayerRecord gunner = Player(dir, 4);
    // Sectors 1 to 30 are ruled out as destinations. The StarDock is checked separately, because
    // its sector may be numbered above 30.
    EXPECT_GE(gunner.Location, 31);
    EXPECT_LE(gunner.Location, c.Sectors);
    EXPECT_NE(gunner.Location, c.StarDockSector);
    // The player and the ship each store a location, and the tow must move both or the trader
    // would be parted from his ship.
    EXPECT_EQ(Ship(dir, 4).Location, gunner.Location);
    EXPECT_EQ(Player(dir, 5).Location, 3);
    // With no message at all, at(0) throws and fails the test instead of reading out of bounds.
    EXPECT_EQ(MessagesTo(dir, 4).at(0),
              "The Federation towed you out of FedSpace for violating the limited armaments regulations.");
    EXPECT_TRUE(Has(Plain(Slurp(dir + "/QRNZVUSR.LOG")), "Gunner was towed out of FedSpace\r\nfor violating the limited armaments regulations."));
    EXPECT_TRUE(Has(Plain(Slurp(dir + "/QRNZV.LOG")), "  - Gunner was evicted out of FedSpace (too heavily armed)"));
}

// With room for two, three of five traders in sector 3 are towed out, each drawn among those left.
TEST(MaintEvict, TradersBeyondTheLimitAreTowedOutOneAtATime)
{
    std::string dir = MaintWorld();
    // With a limit of 2 and five traders in the sector, 5 - 2 = 3 must go.
    EditCfg(dir, [](Config &c) { c.FedspaceShipLimit = 2; });
    for (uint16_t n = 1; n <= 5; ++n) PutTrader(dir, n, ("Crowd" + std::to_string(n)).c_str(), 3);
    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    Config c = Cfg(dir);
    // Who is towed depends on the draw, so the test sorts the traders by where they ended up and
    // counts them, rather than expecting certain names.
    int left = 0;
    for (uint16_t n = 1; n <= 5; ++n) {
        PlayerRecord p = Player(dir, n);
        if (p.Location == 3) {
            left++;
            // A trader who may stay hears nothing.
            EXPECT_TRUE(MessagesTo(dir, n).empty());
            continue;
        }
        EXPECT_GE(p.Location, 31);
        EXPECT_NE(p.Location, c.StarDockSector);
        EXPECT_EQ(Ship(dir, n).Location, p.Location);
        EXPECT_EQ(MessagesTo(dir, n).at(0), "The Federation towed you out of FedSpace for violating U.F.P. regulation FS-32.4b");
    }
    EXPECT_EQ(left, 2);
    // The log count confirms from the other side that three were evicted, each logged once.
    EXPECT_EQ(CountOf(Plain(Slurp(dir + "/QRNZV.LOG")), "was evicted out of FedSpace (too many ships)"), 3);
}

TEST(MaintRepossess, UnflownShipsInFedSpaceAreImpoundedAndFlownOnesStay)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    uint16_t dock = Cfg(dir).StarDockSector;
    // In Federation space like the ships below, but flown, so what keeps it is its pilot and not
    // its place.
    PutTrader(dir, 1, "Pilot", 5);        // his own ship 1, in sector 5, flown by him
    PutTrader(dir, 2, "Owner", quiet[0]);
    PutShip(dir, 10, 2, dock);            // Owner's spare ship left at the StarDock
    PutShip(dir, 11, 0, 2);               // nobody's
    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Ship(dir, 1).Location, 5);
    EXPECT_EQ(Ship(dir, 1).OwnerID, 1);
    EXPECT_EQ(Ship(dir, 10).Location, 0);
    // Impounding clears the owner as well as the location, so the ship no longer belongs to
    // anyone.
    EXPECT_EQ(Ship(dir, 10).OwnerID, 0);
    EXPECT_EQ(Ship(dir, 11).Location, 0);
    std::vector<std::string> notes = MessagesTo(dir, 2);
    ASSERT_EQ(notes.size(), 2u);
    // The ship type's name between these two pieces is left unchecked, so this test does not
    // depend on the ship table.
    EXPECT_TRUE(Has(notes[0], "We repossessed your unmanned ")) << notes[0];
    EXPECT_TRUE(Has(notes[0], " that was in sector " + std::to_string(dock) + ".")) << notes[0];
    EXPECT_EQ(notes[1], "DO NOT litter FedSpace with abandoned ships!");
    // Ship 11 has owner 0, which must not be taken for a player number to write to.
    EXPECT_TRUE(MessagesTo(dir, 0).empty()) << "nobody is told for an ownerless ship";
    std::string game = Plain(Slurp(dir + "/QRNZV.LOG"));
    // The flown ship is logged with its pilot and left alone, while the repossessed one is logged
    // with its owner's name.
    EXPECT_TRUE(Has(game, "  - Ship [Pilot's ship] is in sector 5, Pilot: 1")) << game;
    EXPECT_TRUE(Has(game, "  - Feds repo'd unmanned ship Drifter 10 owned by Owner")) << game;
}

} // namespace
