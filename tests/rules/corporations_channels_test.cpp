// corporations_channels_test.cpp - corporation ids and names, the chief executive, and what a
// dissolved corporation leaves to the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/postables.h"
#include "tests/rules/rulestest.h"

namespace {

// Checks how corporations are numbered, named and led, how their members are found, and what
// dissolving one does to members and property. The tests put corporations, traders, sectors,
// planets and ships into the game's records, bring some traders into the game with Play, and run
// code in a trader's name with RunOn. They then compare the live copies in pUsers with the file
// records, because a player in the game has both. Dissolution builds on this fixture with one
// corporation that its tests share.
class Corporations : public testing::Test, public RulesTest {};

TEST(CorpKey, NumbersBecomeIdsAndIdsStay) {
    // A plain number gets 64000 added, and a value already in id form passes unchanged, so callers
    // may hand over either.
    EXPECT_EQ(CorpKey(3), 64003);
    EXPECT_EQ(CorpKey(64003), 64003);
    EXPECT_EQ(CorpKey(64000), 64000);
    // 64000 would be corporation number 0, which is not a valid id although CorpKey lets it
    // through.
    EXPECT_FALSE(IsCorpId(64000));
    EXPECT_TRUE(IsCorpId(64001));
    EXPECT_TRUE(IsCorpId(64999));
    EXPECT_FALSE(IsCorpId(65001));
}

TEST_F(Corporations, NamesAndTheChiefExecutive) {
    PutCorp(3, "Star Traders", 5);
    MakeTrader(5, "Ann", 11, 64003);
    MakeTrader(6, "Ben", 11, 64003);
    MakeTrader(7, "Cid");
    EXPECT_STREQ(CorpName(3), "Star Traders");
    EXPECT_STREQ(CorpName(64003), "Star Traders");
    // The text repeats the argument as it was given, so 8 and 64008 produce different names for
    // the same missing corporation.
    EXPECT_STREQ(CorpName(8), "Unknown corp #8");
    EXPECT_STREQ(CorpName(64008), "Unknown corp #64008");
    EXPECT_TRUE(CorpExists(3));
    EXPECT_FALSE(CorpExists(8));
    int ann = Play("ann", 5);
    int ben = Play("ben", 6);
    int cid = Play("cid", 7);
    // PutCorp named player 5 as chief executive, so Ann passes and Ben, a plain member, does not.
    RunOn(ann, [] { EXPECT_TRUE(IsCorpCEO()); });
    RunOn(ben, [] { EXPECT_FALSE(IsCorpCEO()); });
    RunOn(cid, [] { EXPECT_FALSE(IsCorpCEO()); });   // in no corporation
}

TEST_F(Corporations, MembersAreFoundByTheirCorporation) {
    MakeTrader(9, "Ivy", 11, 64004);
    MakeTrader(2, "Bea", 11, 64004);
    MakeTrader(5, "Eli", 11, 64003);
    std::vector<uint16_t> members = CorpMembers(64004);
    // Sorted so that the test does not depend on the order in which members are found.
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<uint16_t>{2, 9}));
    EXPECT_EQ(CorpMembers(64005).size(), 0u);
}

class Dissolution : public Corporations {
protected:
    // Only records are made here; each test decides who is in the game. Eve belongs to 64002 and
    // serves as the control that must stay unchanged.
    void SetUp() override {
        PutCorp(4, "Iron Hand", 5);
        MakeTrader(5, "Ann", 11, 64004);   // the chief executive, who dissolves it
        MakeTrader(6, "Ben", 11, 64004);   // in the game on another channel
        MakeTrader(7, "Cid", 11, 64004);   // not in the game
        MakeTrader(8, "Dee", 11, 64004);
        MakeTrader(9, "Eve", 11, 64002);   // another corporation's
    }
};

TEST_F(Dissolution, EveryMemberButTheOneDissolvingLeavesIncludingOneInTheGame) {
    int ann = Play("ann", 5);
    int ben = Play("ben", 6);
    RunOn(ann, [] { DissolveCorp(64004); });
    EXPECT_EQ(pUsers[ben]->Player.MemberOfCorp, 0);     // his live record
    EXPECT_EQ(FilePlayer(7).MemberOfCorp, 0);
    EXPECT_EQ(FilePlayer(8).MemberOfCorp, 0);
    EXPECT_EQ(FilePlayer(9).MemberOfCorp, 64002);
    EXPECT_EQ(pUsers[ann]->Player.MemberOfCorp, 64004);  // the caller settles his own record
    // Ben's file record changes when his game saves him, not before.
    EXPECT_EQ(FilePlayer(6).MemberOfCorp, 64004);
}

TEST_F(Dissolution, WithNoPlayerCurrentEveryMemberLeaves) {
    // As the maintenance program dissolves a corporation without a chief executive.
    DissolveCorp(4);
    // No channel is current, so nobody is left out and even the chief executive, player 5, loses
    // his membership. The corporation is given here by number, not by id.
    for (uint16_t n : {5, 6, 7, 8}) EXPECT_EQ(FilePlayer(n).MemberOfCorp, 0) << n;
    EXPECT_EQ(FilePlayer(9).MemberOfCorp, 64002);
}

TEST_F(Dissolution, FightersMinesPlanetsAndShipsPassToTheGame) {
    SectorRecord s;
    ReadSector(20, &s);
    s.Fighters = 500;
    s.FightOwnerID = 64004;
    s.FighterMode = FighterToll;
    s.MinesArmid = 5;
    s.MineOwnerID = 64004;
    WriteSector(&s, 0);
    // WriteSector learns the sector only from the record, so each sector is read before it is
    // changed. Sector 21 mixes another corporation's fighters with this one's mines, to show that
    // the two owners are handled separately.
    ReadSector(21, &s);
    s.Fighters = 50;
    s.FightOwnerID = 64002;
    s.FighterMode = FighterDefensive;
    s.MineOwnerID = 64004;
    WriteSector(&s, 0);
    // The last sector, planet and ship are used so that a search ending one too early fails.
    ReadSector(Cfg.Sectors, &s);
    s.Fighters = 7;
    s.FightOwnerID = 64004;
    WriteSector(&s, 0);
    PlanetRecord p = FilePlanet(Cfg.Planets);
    p.OwnerID = 64004;
    PutPlanet(p);
    ShipRecord flown = FileShip(30);                   // a corporate ship Ben flies
    flown.OwnerID = 64004;
    PutShip(flown);
    SetShipPilot(30, 6);
    ShipRecord parked = FileShip(Cfg.Ships);           // and one nobody flies
    parked.OwnerID = 64004;
    PutShip(parked);

    DissolveCorp(64004);

    ReadSector(20, &s);
    EXPECT_EQ(s.FightOwnerID, IdRogueMercs);
    // The fighters change from toll to offensive along with their owner, while their number stays
    // 500.
    EXPECT_EQ(s.FighterMode, FighterOffensive);
    EXPECT_EQ(s.Fighters, 500);
    EXPECT_EQ(s.MineOwnerID, IdRogueMercs);
    ReadSector(21, &s);
    EXPECT_EQ(s.FightOwnerID, 64002);
    EXPECT_EQ(s.FighterMode, FighterDefensive);
    EXPECT_EQ(s.MineOwnerID, IdRogueMercs);
    ReadSector(Cfg.Sectors, &s);
    EXPECT_EQ(s.FightOwnerID, IdRogueMercs);
    EXPECT_EQ(FilePlanet(Cfg.Planets).OwnerID, 0);
    // A ship with a pilot goes to him, here player 6; the parked one goes to the space pirates.
    EXPECT_EQ(FileShip(30).OwnerID, 6);
    EXPECT_EQ(FileShip(Cfg.Ships).OwnerID, IdSpacePirates);
}

TEST_F(Dissolution, AShipFlownInTheGameChangesInItsLiveCopy) {
    int ben = Play("ben", 6);
    // Ownership is set only in the live copy, so the change to 6 shows that ships in play are
    // handled there.
    pUsers[ben]->Ship.OwnerID = 64004;
    SetShipPilot(6, 6);
    int ann = Play("ann", 5);
    RunOn(ann, [] { DissolveCorp(64004); });
    EXPECT_EQ(pUsers[ben]->Ship.OwnerID, 6);
}

} // namespace
