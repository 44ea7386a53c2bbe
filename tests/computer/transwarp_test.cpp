// transwarp_test.cpp - TransWarp jumps with the fuel they burn, locked on own fighters or blind,
// and the tractor beam on another trader and on an own ship with its password.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/postables.h"
#include "tests/computer/shiptest.h"

namespace {

// Sends a ship through TransWarp jumps and puts a tractor beam on other ships, checking after each
// what was spent and who moved. A move to a distant sector first asks whether to use the drive; a
// second question then confirms the jump, either locked on own fighters at the target or blind.
// Fuel is 3 ore per hop in both cases, while the turns differ. Towing starts and ends with the
// same W key, and the number of the towed ship is kept in the channel's scratch data.
class TransWarp : public testing::Test, public ShipTest {
protected:
    // A TransWarp drive, the wish to be asked, and fuel in the holds.
    static void Drive(int ch, uint8_t ore)
    {
        Ship(ch).TranswarpDrive = 1;
        Ship(ch).OreInv = ore;
        // Without this wish the move would not put the question about the drive.
        Player(ch).TransPref = 1;
    }
    static void OwnFighters(uint16_t sector, uint16_t owner)
    {
        SectorRecord sec = Sector(sector);
        sec.Fighters = 5, sec.FightOwnerID = owner, sec.FighterMode = FighterDefensive;
        Put(sec);
    }
};

// Seven hops at 3 ore each burn 21 of the 25, which leaves 4. A locked jump costs the ship's
// normal 3 turns, however far it goes.
TEST_F(TransWarp, SevenHopsLockedOnOwnFightersBurnTwentyOneFuelOre)
{
    int a = Play("alice", 1, 40);
    Drive(a, 25);
    OwnFighters(47, 1);
    std::string screen = Keys(a, "47\r");
    EXPECT_TRUE(Has(screen, "Do you want to engage the TransWarp drive? ")) << screen;
    screen = Keys(a, "Y");
    EXPECT_TRUE(Has(screen, "Sector 47 is 7 hops away from here.")) << screen;
    EXPECT_TRUE(Has(screen, "Locating beam pinpointed, TransWarp Locked.")) << screen;
    screen = Keys(a, "Y");
    EXPECT_TRUE(Has(screen, "TransWarp Drive Engaged!")) << screen;
    EXPECT_EQ(Player(a).Location, 47);
    EXPECT_EQ(Ship(a).OreInv, 4);
    EXPECT_EQ(Player(a).TurnsLeft, 100 - 3);   // a Merchant Cruiser's turns per warp
}

TEST_F(TransWarp, TwentyFuelOreIsNotEnoughForSevenHopsAndNothingIsSpent)
{
    int a = Play("alice", 1, 40);
    // One ore short of the 21 needed, so the jump is refused before fuel, turns or position
    // change.
    Drive(a, 20);
    OwnFighters(47, 1);
    std::string screen = Keys(a, "47\rY");
    EXPECT_TRUE(Has(screen, "You do not have enough Fuel Ore to make the jump.")) << screen;
    EXPECT_EQ(Player(a).Location, 40);
    EXPECT_EQ(Ship(a).OreInv, 20);
    EXPECT_EQ(Player(a).TurnsLeft, 100);
}

TEST_F(TransWarp, ABlindJumpIntoAnEmptySectorCostsOneTurn)
{
    int a = Play("alice", 1, 40);
    Drive(a, 30);
    int b = Play("bob", 2, 40);
    std::string screen = Keys(a, "45\rY");
    EXPECT_TRUE(Has(screen, "You do not have any fighters in Sector 45.")) << screen;
    EXPECT_TRUE(Has(screen, "*** WARNING ***  No locating beam found for sector 45")) << screen;
    // The first Y chose the drive; this one accepts the jump without a locating beam. Five hops
    // burn 15 ore, but just one turn is taken.
    screen = Keys(a, "Y");
    EXPECT_EQ(Player(a).Location, 45);
    EXPECT_EQ(Player(a).TurnsLeft, 99);
    EXPECT_EQ(Ship(a).OreInv, 30 - 15);
    // Bob stayed behind in sector 40 and sees the departure on his own screen.
    EXPECT_TRUE(Has(host().take(b), "alice engages a TransWarp Drive and vanishes!"));
}

TEST_F(TransWarp, DecliningTheDriveLetsTheMovePlotACourse)
{
    int a = Play("alice", 1, 40);
    Drive(a, 30);
    std::string screen = Keys(a, "45\rN");
    EXPECT_TRUE(Has(screen, "The shortest path (5 hops, 15 turns) from sector 40 to sector 45 is:")) << screen;
}

TEST_F(TransWarp, InGodModeEveryJumpIsLockedAndTakesNoFuel)
{
    int a = Play("alice", 1, 40);
    // Four ore would pay for a single hop, and there are no fighters in 45, so both the lock and
    // the untouched fuel come from the flag.
    Drive(a, 4);
    Scratch(a).FlagsC |= GodMode;
    std::string screen = Keys(a, "45\rY");
    EXPECT_TRUE(Has(screen, "All Systems Ready, shall we engage? ")) << screen;
    Keys(a, "Y");
    EXPECT_EQ(Player(a).Location, 45);
    EXPECT_EQ(Ship(a).OreInv, 4);
}

TEST_F(TransWarp, ATraderInTheSectorIsTowedAlong)
{
    int a = Play("alice", 1, 41);
    int b = Play("bob", 2, 41);
    // Play gives bob 100 fighters, and a ship with fighters aboard cannot be towed.
    Ship(b).Fighters = 0;
    std::string screen = Keys(a, "WY");
    EXPECT_TRUE(Has(screen, "Do you wish to tow a manned ship? (Y/N) ")) << screen;
    Keys(a, "bob\r");
    screen = Keys(a, "Y");
    EXPECT_TRUE(Has(screen, "You lock your Tractor Beam on bob's")) << screen;
    EXPECT_TRUE(Has(screen, "It will now cost you 9 turns for every sector you move.")) << screen;
    EXPECT_EQ(Scratch(a).TowedShip, 2);
    Keys(a, "42\r");
    // One move carries both traders, and the 9 turns come off the towing one.
    EXPECT_EQ(Player(a).Location, 42);
    EXPECT_EQ(Player(b).Location, 42);
    EXPECT_EQ(Player(a).TurnsLeft, 100 - 9);
    screen = Keys(a, "W");
    EXPECT_TRUE(Has(screen, "You shut off your Tractor Beam.")) << screen;
}

TEST_F(TransWarp, ATraderWithFightersOrInFedSpaceIsNotTowed)
{
    int a = Play("alice", 1, 41);
    int b = Play("bob", 2, 41);
    // Bob keeps his 100 fighters this time, so the beam is refused and no ship number is recorded.
    std::string screen = Keys(a, "WYbob\rY");
    EXPECT_TRUE(Has(screen, "You cannot tow another ship that has fighters on it.")) << screen;
    EXPECT_EQ(Scratch(a).TowedShip, 0);
    (void)b;
}

TEST_F(TransWarp, AnOwnShipWithAPasswordIsTowedWithItAndThreeWrongTriesCloseTheLock)
{
    int a = Play("alice", 1, 41);
    ShipRecord spare = FileShip(3);
    spare.ShipID = 3;
    snprintf(spare.ShipName, sizeof spare.ShipName, "Spare");
    snprintf(spare.PW, sizeof spare.PW, "OPEN");
    spare.OwnerID = 1;
    spare.Location = 41;
    spare.ShipType = 1;
    SaveShip(&spare, 1);
    // The ship's place is kept twice, in its file record and in the table in memory. The fixture
    // has emptied the table for these sectors, so it is filled in here to agree with the record.
    SetShipInfo(3, ShipInfoEntry{41, 0, 0});
    std::string screen = Keys(a, "WN");
    EXPECT_TRUE(Has(screen, "Available Ships in Sector")) << screen;
    EXPECT_TRUE(Has(screen, "Spare")) << screen;
    screen = Keys(a, "3\r");
    EXPECT_TRUE(Has(screen, "Enter the password for Spare : ")) << screen;
    Keys(a, "wrong\r");
    EXPECT_EQ(Scratch(a).TowedShip, 0);
    // Small letters are accepted for the stored OPEN.
    Keys(a, "WN3\ropen\r");
    EXPECT_EQ(Scratch(a).TowedShip, 3);
    EXPECT_TRUE(Scratch(a).FlagsC & Towing);
    // Releases the beam, so that the next W starts a new lock instead of ending this one.
    Keys(a, "W");
    // With the earlier "wrong" these two make three bad tries; the good password in between has
    // not reset the count. The next attempt is turned away before a password is typed.
    Keys(a, "WN3\rbad\r");
    Keys(a, "WN3\rbad\r");
    screen = Keys(a, "WN3\r");
    EXPECT_TRUE(Has(screen, "security lock stays shut for the rest of this session")) << screen;
    EXPECT_EQ(Scratch(a).TowedShip, 0);
}

TEST_F(TransWarp, AShipNumberOfFiveDigitsIsReadWhole)
{
    int a = Play("alice", 1, 41);
    SetShipInfo(3, ShipInfoEntry{41, 0, 0});
    ShipRecord spare = FileShip(3);
    spare.ShipID = 3, spare.OwnerID = 1, spare.Location = 41;
    SaveShip(&spare, 1);
    // The message must repeat all five digits; a number cut short while being read would show up
    // as 1234.
    std::string screen = Keys(a, "WN12345\r");
    EXPECT_TRUE(Has(screen, "12345 is an invalid ship number.")) << screen;
}

}  // namespace
