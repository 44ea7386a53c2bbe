// launch_test.cpp - beacons that collide, a Genesis torpedo that makes a planet, mines laid and
// collected under one owner, and beaming into another ship of one's own.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "tests/port/porttest.h"

namespace {

// Drives a running game with typed keys and checks the outcome on the players' screens, in the
// live tables and in the stored records. InSpace seats Alice and Bob in one sector, so that what
// Alice does there can also be read on Bob's screen. Tests then set up the ship, sector or
// configuration they need, send keys as Alice and read the results. Traders are put in place
// before Start, and sector_, a_ and b_ hold no usable value until FreeSector and TraderAt have
// filled them.
class Launch : public PortTest {
protected:
    // Alice and Bob in the game in a sector outside Federation space, Bob's screen cleared.
    void InSpace() {
        // Alice is player 1 and Bob player 2; the owner and pilot numbers checked in the tests are
        // these.
        PutTrader(1, {.userid = "alice"});
        PutTrader(2, {.userid = "bob"});
        Start();
        sector_ = FreeSector();
        a_ = TraderAt("alice", sector_);
        b_ = TraderAt("bob", sector_);
        Live(a_).AnsiOK2 = 0;
        Live(a_).Alignment = 0;
        Live(a_).Experience = 0;
        // Emptied last, so that text later found on Bob's screen comes from what Alice does and
        // not from his own arrival.
        Host().clear(b_);
    }
    uint16_t sector_ = 0;
    int a_ = -1;
    int b_ = -1;
};

TEST_F(Launch, TwoBeaconsInOneSectorDestroyEachOther) {
    InSpace();
    // Two are needed: the first stays in the sector, and the second is used up in the collision,
    // which leaves 2 - 1 - 1 = 0 aboard.
    LiveShip(a_).Beacons = 2;
    std::string t = Keys(a_, "RY");
    EXPECT_TRUE(Has(t, "What message should be on this beacon? (41 chars)")) << t;
    t = Keys(a_, "Traders welcome\r");
    EXPECT_TRUE(Has(t, "Beacon Launched!")) << t;
    EXPECT_STREQ(GetSector(sector_).Beacon, "Traders welcome");
    t = Keys(a_, "RYKeep out\r");
    EXPECT_TRUE(Has(t, "Your beacon collides with the one that was already here both detonate!")) << t;
    // An empty string is how a sector without a beacon reads, so the first beacon is gone as well
    // as the second.
    EXPECT_EQ(GetSector(sector_).Beacon[0], '\0');
    EXPECT_EQ(LiveShip(a_).Beacons, 0);
    EXPECT_TRUE(Has(Keys(a_, "R"), "You do not have any Marker Beacons."));
}

// InSpace is not used here, because it picks a sector outside Federation space; the trader goes to
// sector 5 instead. The refusal must leave the beacon aboard.
TEST_F(Launch, NoBeaconsInFederationSpace) {
    PutTrader(1, {.userid = "alice"});
    Start();
    a_ = TraderAt("alice", 5);
    LiveShip(a_).Beacons = 1;
    EXPECT_TRUE(Has(Keys(a_, "R"), "The Federation does not allow beacons in their space."));
    EXPECT_EQ(LiveShip(a_).Beacons, 1);
}

TEST_F(Launch, AGenesisTorpedoMakesAPlanetInTheSector) {
    InSpace();
    // Room for five planets keeps the crowded-sector warning from coming up between the keys and
    // the naming prompt.
    Cfg.MaxPlanetSect = 5;
    LiveShip(a_).GenesisTorps = 1;
    SectorRecord s = GetSector(sector_);
    s.Asteroids = 25;
    WriteSector(&s, 0);
    // Counted beforehand, since the test looks for one planet more than there was, not for a fixed
    // number. Planet numbers run from 1 to Cfg.Planets inclusive.
    const int before = [&] {
        int n = 0;
        for (uint16_t p = 1; p <= Cfg.Planets; ++p) n += PlanetLocation[p] == sector_;
        return n;
    }();
    std::string t = Keys(a_, "UY");
    EXPECT_TRUE(Has(t, "a brand new planet turns slowly in space")) << t;
    EXPECT_TRUE(Has(t, "What do you want to name this planet?")) << t;
    t = Keys(a_, "Eden\r");
    EXPECT_TRUE(Has(t, "For building this planet you receive 25 experience point(s).")) << t;
    EXPECT_TRUE(Has(t, "and Your alignment went up by 10 point(s).")) << t;
    EXPECT_TRUE(Has(Host().text(b_), "alice launches a Genesis Torpedo into the sector!")) << Host().text(b_);
    uint16_t made = 0;
    int after = 0;
    for (uint16_t p = 1; p <= Cfg.Planets; ++p)
        if (PlanetLocation[p] == sector_) {
            ++after;
            if (std::string(GetPlanet(p).PlanetName) == "Eden") made = p;
        }
    EXPECT_EQ(after, before + 1);
    // 0 is no planet's number, so it means that no planet named Eden was found; the test stops
    // before reading a record by it.
    ASSERT_NE(made, 0);
    PlanetRecord planet = GetPlanet(made);
    EXPECT_EQ(planet.Location, sector_);
    EXPECT_EQ(planet.OwnerID, 1);
    EXPECT_STREQ(planet.Creator, "alice");
    // The number was claimed while the prompts were open; once the planet exists the claim is
    // dropped, so a later hang-up has nothing to give back.
    EXPECT_EQ(PlanetClaim[a_], 0);
    // Making the planet uses up 10 of the 25 asteroids.
    EXPECT_EQ(GetSector(sector_).Asteroids, 15);
    EXPECT_EQ(LiveShip(a_).GenesisTorps, 0);
    EXPECT_EQ(StoredShip(1).GenesisTorps, 0);
}

TEST_F(Launch, ANineHoldShipCannotFireATorpedo) {
    InSpace();
    LiveShip(a_).GenesisTorps = 1;
    // One hold below the minimum of 10, so the torpedo is refused and stays aboard.
    LiveShip(a_).Holds = 9;
    EXPECT_TRUE(Has(Keys(a_, "UY"), "Your ship must have at least 10 holds"));
    EXPECT_EQ(LiveShip(a_).GenesisTorps, 1);
}

TEST_F(Launch, AbortingAtTheCrowdedSectorWarningGivesTheNumberBack) {
    InSpace();
    // With a limit of 0 one new planet is already too many, so the warning appears whatever the
    // sector holds.
    Cfg.MaxPlanetSect = 0;
    LiveShip(a_).GenesisTorps = 1;
    std::string t = Keys(a_, "UY");
    EXPECT_TRUE(Has(t, "It is potentially hazardous to place more than")) << t;
    const uint16_t claimed = PlanetClaim[a_];
    ASSERT_NE(claimed, 0);
    // While the prompt waits, the claimed number is marked NoSlotFree: neither 0, which would let
    // it be handed out again, nor a real sector, which would show an unfinished planet there.
    EXPECT_EQ(PlanetLocation[claimed], NoSlotFree);
    // At this warning Y means abort, unlike the Y in "UY" that confirms the launch.
    Keys(a_, "Y");
    EXPECT_EQ(PlanetLocation[claimed], 0);
    EXPECT_EQ(PlanetClaim[a_], 0);
    EXPECT_EQ(LiveShip(a_).GenesisTorps, 1);
}

TEST_F(Launch, AHangUpAtTheWarningGivesTheNumberBack) {
    InSpace();
    Cfg.MaxPlanetSect = 0;
    LiveShip(a_).GenesisTorps = 1;
    Keys(a_, "UY");
    // Kept in a local because the number is needed after the hang-up, when the claim may no longer
    // name it.
    const uint16_t claimed = PlanetClaim[a_];
    ASSERT_NE(claimed, 0);
    Host().hangup(a_);
    EXPECT_EQ(PlanetLocation[claimed], 0);
}

TEST_F(Launch, MinesAreLaidAndCollectedAndTheSectorHearsOfIt) {
    InSpace();
    LiveShip(a_).MinesArmid = 10;
    std::string t = Keys(a_, "H1");
    EXPECT_TRUE(Has(t, "You have 10 mines available.")) << t;
    EXPECT_TRUE(Has(t, "How many Std mines do you want defending this sector?")) << t;
    // The answer is how many mines the sector should hold afterwards, not how many to add: 4 from
    // 10 leaves 6 aboard.
    t = Keys(a_, "4\r");
    EXPECT_TRUE(Has(t, "Done.  You have 6 mine(s) on board.")) << t;
    EXPECT_EQ(GetSector(sector_).MinesArmid, 4);
    EXPECT_EQ(GetSector(sector_).MineOwnerID, 1);
    EXPECT_TRUE(Has(Host().text(b_), "alice deploys some space mines.")) << Host().text(b_);
    Host().clear(b_);
    // These keys are H, then 1 for the kind of mine, then the amount 0, not ten. A target of 0
    // takes the 4 mines back, so 6 + 4 = 10 are aboard again.
    Keys(a_, "H10\r");
    EXPECT_EQ(GetSector(sector_).MinesArmid, 0);
    EXPECT_EQ(LiveShip(a_).MinesArmid, 10);
    EXPECT_EQ(StoredShip(1).MinesArmid, 10);
    EXPECT_TRUE(Has(Host().text(b_), "alice collects the deployed space mines.")) << Host().text(b_);
    // With none there, nobody hears of it.
    Host().clear(b_);
    Keys(a_, "H10\r");
    EXPECT_FALSE(Has(Host().text(b_), "mines"));
    // 300 is read as 250 before it is held against the 10 there are.
    t = Keys(a_, "H1300\r");
    // H, 1 and 300 were typed. The cut to 250 comes first, and 250 is still more than the 10
    // aboard, so both messages appear.
    EXPECT_TRUE(Has(t, "Max of 250 of each type of mine.")) << t;
    EXPECT_TRUE(Has(t, "You don't have that many mines available.")) << t;
}

TEST_F(Launch, LimpetsCannotJoinSomeoneElsesArmids) {
    InSpace();
    SectorRecord s = GetSector(sector_);
    s.MinesArmid = 5;
    // A sector has one MineOwnerID for both kinds of mine, so Alice's Limpets beside Bob's Armids
    // would leave one kind under the wrong owner.
    s.MineOwnerID = 2;
    WriteSector(&s, 0);
    LiveShip(a_).MinesLimpet = 3;
    std::string t = Keys(a_, "H2");
    EXPECT_TRUE(Has(t, "These mines are not under your control.")) << t;
    EXPECT_EQ(GetSector(sector_).MinesLimpet, 0);
}

TEST_F(Launch, TheShipTransporterBeamsIntoAnUnmannedShipInRange) {
    InSpace();
    ShipRecord spare = GetShip(5);
    spare.ShipID = 5;
    std::snprintf(spare.ShipName, sizeof spare.ShipName, "Lifeboat");
    spare.ShipType = 2;
    spare.OwnerID = 1;
    spare.Location = sector_;
    std::snprintf(spare.PW, sizeof spare.PW, "OPEN");
    SaveShip(&spare, 1);
    // The location and pilot are also set through their own calls, besides the saved record; pilot
    // 0 makes the ship unmanned.
    SetShipLocation(5, sector_);
    SetShipPilot(5, 0);
    std::string t = Keys(a_, "X");
    EXPECT_TRUE(Has(t, "<Transport to Ship>")) << t;
    EXPECT_TRUE(Has(t, "has a transport range of 5 hops.")) << t;
    t = Keys(a_, "5\rclosed\r");
    EXPECT_TRUE(Has(t, "SECURITY BREACH!  Invalid password, unable to link transporters.")) << t;
    EXPECT_EQ(Live(a_).ShipID, 1);
    // A wrong password ends the command, so X is typed again. The lower-case "open" matches the
    // stored "OPEN": case does not count.
    t = Keys(a_, "X5\ropen\r");
    EXPECT_TRUE(Has(t, "Security code accepted, engaging transporter control.")) << t;
    EXPECT_EQ(Live(a_).ShipID, 5);
    EXPECT_EQ(LiveShip(a_).ShipID, 5);
    // The pilot numbers must change together with the player's ship, or the ship left behind would
    // still count as manned.
    EXPECT_EQ(ShipInfo[5].ShipPilot, 1);
    EXPECT_EQ(ShipInfo[1].ShipPilot, 0);
    // One turn of the 100 is spent, for the beaming that worked; the wrong password cost nothing.
    EXPECT_EQ(Live(a_).TurnsLeft, 99);
    EXPECT_EQ(StoredPlayer(1).ShipID, 5);
    // From the Scout (range 0) the old ship is still in reach: it is in the sector.
    t = Keys(a_, "1\r");
    // No X was typed before the 1: after a successful beam the transporter prompt stays open for
    // another ship, until Q leaves it.
    EXPECT_TRUE(Has(t, "Security code accepted")) << t;
    EXPECT_EQ(Live(a_).ShipID, 1);
    Keys(a_, "Q");
}

TEST_F(Launch, AShipWithNoCourseToItIsOutOfRange) {
    InSpace();
    ShipRecord far = GetShip(5);
    far.ShipID = 5;
    far.ShipType = 1;
    far.OwnerID = 1;
    // The target lies in the highest sector, away from Alice's, so reaching it would need a
    // course.
    far.Location = Cfg.Sectors;
    SaveShip(&far, 1);
    SetShipLocation(5, Cfg.Sectors);
    SetShipPilot(5, 0);
    // No warps lead anywhere from here: nothing is reachable.
    SectorRecord s = GetSector(sector_);
    for (uint16_t &w : s.Warp) w = 0;
    WriteSector(&s, 1);
    std::string t = Keys(a_, "X5\r");
    // The search for a course that is not there yields between its levels.
    for (int i = 0; i < 5; ++i) Host().advance(1);
    // The refusal may be written after Keys has returned, while the clock is advanced, so the
    // later screen text is added before the check.
    t += Host().text(a_);
    EXPECT_TRUE(Has(t, "only has a transport range of 5 hops.")) << t;
    EXPECT_EQ(Live(a_).ShipID, 1);
    // Being out of range costs no turn.
    EXPECT_EQ(Live(a_).TurnsLeft, 100);
}

}  // namespace
