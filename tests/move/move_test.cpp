// move_test.cpp - the Move command: warps and their turns, refusals, the turns notice, the
// plotted course and the autopilot.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/online/movement.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "tests/move/movetest.h"

namespace {

// The tests share a small map: 30, 31, 32 and 33 form a chain with warps both ways, 34 is a second
// neighbour of 30, and no route leads to 37. Sectors run from 1 to 100. A trader starts with 100
// turns in a ship that uses 3 a warp, and the turn counts below rest on that.
class Move : public testing::Test, public MoveTest {};

TEST_F(Move, AWarpToAnAdjacentSectorTakesTheShipsTurnsAndShowsTheNewSector)
{
    int a = Play("alice", 1, 30);
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "Warping to Sector 31")) << screen;
    // The position is kept in the player's record, the ship's record and two tables, and a warp
    // has to update all four.
    EXPECT_EQ(Player(a).Location, 31) << screen;
    EXPECT_EQ(Player(a).LastSector, 30);
    EXPECT_EQ(Ship(a).Location, 31);
    EXPECT_EQ(PlayerLocation[1], 31);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 31);
    EXPECT_EQ(Player(a).TurnsLeft, 100 - 3);   // a Merchant Cruiser takes 3 turns a warp
    EXPECT_TRUE(Has(screen, "Sector  : 31 in"));
    EXPECT_TRUE(Has(screen, "(unexplored)"));
    EXPECT_TRUE(Has(screen, "Warps to Sector(s) : (30) - (32)"));
    // One bit per sector, counted from sector 1: sector 31 is bit 6 of byte 3.
    EXPECT_NE(Player(a).Explored[(31 - 1) / 8] & (1 << ((31 - 1) % 8)), 0);
}

TEST_F(Move, AWarpWaitsTheMoveDelayOfItsTurnsBeforeTheShipLeaves)
{
    int a = Play("alice", 1, 30);
    // The keys go straight to the host, because Keys would run the clock through the delay that is
    // measured here.
    host().keys(a, "31\r");
    EXPECT_EQ(Player(a).Location, 30);
    // 2.9 seconds stay just short of the three, and the 0.2 added below pass them, so the
    // departure is pinned to that gap.
    host().advanceMs(2900);   // three turns a warp: three seconds at the normal delay
    host().run();
    EXPECT_EQ(Player(a).Location, 30);
    host().advanceMs(200);
    host().run();
    EXPECT_EQ(Player(a).Location, 31);
}

TEST_F(Move, TheMoveDelayIsATimedWaitThatCostsNoCallsWhileItLasts)
{
    int a = Play("alice", 1, 30);
    host().keys(a, "31\r");
    EXPECT_TRUE(host().parked(a));
    uint64_t calls = host().statusCalls();
    // There is no run() after the clock moves, unlike in the test above: the timer alone has to
    // finish the warp.
    host().advanceMs(2900);
    EXPECT_EQ(host().statusCalls(), calls);
    EXPECT_EQ(Player(a).Location, 30);
    host().advanceMs(200);
    EXPECT_EQ(Player(a).Location, 31);
    // Ending the wait may take a few calls, but their number must not grow with the length of the
    // delay.
    EXPECT_LE(host().statusCalls() - calls, 3u);
}

TEST_F(Move, TheMoveKeyAsksForTheSectorAndAnEmptyAnswerTakesTheLastTarget)
{
    int a = Play("alice", 1, 30);
    std::string screen = Keys(a, "M");
    EXPECT_TRUE(Has(screen, "<Move>"));
    EXPECT_TRUE(Has(screen, "Warps to Sector(s) : (31) - (34)"));
    EXPECT_TRUE(Has(screen, "To which Sector ? "));
    Keys(a, "34\r");
    EXPECT_EQ(Player(a).Location, 34);

    // Set by hand to give the prompt a default. Without a last target, as in the first half, it
    // shows no number in brackets.
    Scratch(a).LastTarget = 30;
    screen = Keys(a, "M");
    EXPECT_TRUE(Has(screen, "To which Sector [30] ? "));
    Keys(a, "\r");
    EXPECT_EQ(Player(a).Location, 30);
}

TEST_F(Move, IllegalDestinationsAreRefusedAndCostNothing)
{
    int a = Play("alice", 1, 30);
    // These cover a number below the range, text, the first number past the last sector, and
    // Enter. Enter is illegal here only because there is no last target to fall back on.
    for (const char *typed : {"0\r", "abc\r", "101\r", "\r"}) {
        SCOPED_TRACE(typed);
        // A refusal ends the command, so M has to be typed again for each entry.
        Keys(a, "M");
        std::string screen = Keys(a, typed);
        EXPECT_TRUE(Has(screen, "Illegal number.")) << screen;
        EXPECT_EQ(Player(a).Location, 30);
        EXPECT_EQ(Player(a).TurnsLeft, 100);
    }
    std::string screen = Keys(a, "30\r");
    EXPECT_TRUE(Has(screen, "You are already in that sector!"));
    EXPECT_EQ(Player(a).TurnsLeft, 100);
}

TEST_F(Move, WithFewerTurnsThanAWarpCostsTheMoveIsRefused)
{
    int a = Play("alice", 1, 30);
    // One turn short of the 3 needed. The refusal leaves the 2 turns alone and raises
    // StopAutopilot, so an automatic flight would end here as well.
    Player(a).TurnsLeft = 2;
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "You don't have enough turns left."));
    EXPECT_EQ(Player(a).Location, 30);
    EXPECT_EQ(Player(a).TurnsLeft, 2);
    EXPECT_NE(Scratch(a).FlagsA & StopAutopilot, 0);
}

TEST_F(Move, TheTurnsLeftAreToldOnceBelowSixAndAtTen)
{
    // The values lie on both sides of each limit: 5 is told and 6 is not, 10 is told and 11 is
    // not. The row with 0 also shows that a warp using up the very last turns is allowed.
    struct Case {
        int left;
        bool told;
    } cases[] = {{7, false}, {5, true}, {10, true}, {0, true}, {11, false}, {6, false}};
    int a = Play("alice", 1, 30);
    uint16_t to = 31;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left);
        // The warp takes 3 turns before the notice is given, so they are added beforehand to
        // arrive with the number in the row.
        Player(a).TurnsLeft = static_cast<uint16_t>(c.left + 3);
        std::string screen = Keys(a, std::to_string(to) + "\r");
        ASSERT_EQ(Player(a).Location, to);
        // Beginning with "You have " keeps the text for 0 turns from matching inside "10 turns
        // left."
        std::string notice = "You have " + std::to_string(c.left) + " turns left.";
        EXPECT_EQ(CountOf(screen, notice), c.told ? 1 : 0) << screen;
        // The ship goes back and forth between two neighbours, so each row is a single warp.
        to = to == 31 ? 30 : 31;
    }
}

TEST_F(Move, AnAvoidedSectorIsWarnedOfAndNoStaysPut)
{
    int a = Play("alice", 1, 30);
    // The mark is set directly in the bit map, so the test does not depend on the mine offer that
    // also sets it.
    Player(a).Avoided[(31 - 1) / 8] |= 1 << ((31 - 1) % 8);
    Keys(a, "M");
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "DANGER You have marked sector 31 to be avoided!"));
    screen = Keys(a, "N");
    EXPECT_EQ(Player(a).Location, 30);
    // Declining ended the command, so the second attempt starts over and has to meet the warning
    // again.
    Keys(a, "M");
    Keys(a, "31\r");
    screen = Keys(a, "Y");
    EXPECT_TRUE(Has(screen, "Danger Warning Overridden"));
    EXPECT_EQ(Player(a).Location, 31);
}

TEST_F(Move, ADistantSectorOffersTheAutopilotAlongThePlottedCourse)
{
    int a = Play("alice", 1, 30);
    std::string screen = Keys(a, "33\r");
    EXPECT_TRUE(Has(screen, "That Warp Lane is not adjacent."));
    EXPECT_TRUE(Has(screen, "Computing shortest path..."));
    // Three hops at 3 turns each make the 9 turns, the same number that is taken off after the
    // flight.
    EXPECT_TRUE(Has(screen, "The shortest path (3 hops, 9 turns) from sector 30 to sector 33 is:"));
    EXPECT_TRUE(Has(screen, "30 > (31) > (32) > (33)"));
    EXPECT_TRUE(Has(screen, "Engage the Autopilot? (Y/N/Single step/Express) [Y] "));
    // The plotted course is kept in the scratch data until it is flown; on arrival the hops fall
    // to 0 and the target becomes the last target.
    EXPECT_EQ(Scratch(a).CourseHops, 3);
    EXPECT_EQ(Scratch(a).CourseTarget, 33);

    screen = Keys(a, "\r");   // Enter is Y
    EXPECT_TRUE(Has(screen, "<Auto Pilot Engaging>"));
    EXPECT_TRUE(Has(screen, "Auto Warping to Sector 31"));
    EXPECT_TRUE(Has(screen, "Auto Warping to Sector 32"));
    EXPECT_TRUE(Has(screen, "Auto Warping to Sector 33"));
    EXPECT_TRUE(Has(screen, "Arriving sector: 33  Autopilot disengaging"));
    EXPECT_FALSE(Has(screen, "Stop in this sector"));   // nothing on the way to stop for
    EXPECT_EQ(Player(a).Location, 33);
    EXPECT_EQ(Player(a).TurnsLeft, 100 - 9);
    EXPECT_EQ(Scratch(a).FlagsA & AutopilotOn, 0);
    EXPECT_EQ(Scratch(a).CourseHops, 0);
    EXPECT_EQ(Scratch(a).LastTarget, 33);
    EXPECT_TRUE(Has(screen, "Command? "));
}

TEST_F(Move, AnsweringNoToTheAutopilotStaysAndKeepsTheLastTarget)
{
    int a = Play("alice", 1, 30);
    Scratch(a).LastTarget = 34;
    Keys(a, "33\r");
    Keys(a, "N");
    EXPECT_EQ(Player(a).Location, 30);
    EXPECT_EQ(Player(a).TurnsLeft, 100);
    // Plotting a course to 33 must not replace the 34 remembered before; a completed flight does
    // replace it.
    EXPECT_EQ(Scratch(a).LastTarget, 34);
}

TEST_F(Move, ASectorWithoutCourseOffersNoAutopilot)
{
    int a = Play("alice", 1, 30);
    std::string screen = Keys(a, "37\r");
    EXPECT_TRUE(Has(screen, "No route within")) << screen;
    // This N answers the route finder, not the autopilot's question, which must never appear.
    screen = Keys(a, "N");   // the route finder's offer to clear the avoided sectors
    EXPECT_FALSE(Has(screen, "Engage the Autopilot?"));
    EXPECT_EQ(Player(a).Location, 30);
    EXPECT_NE(Scratch(a).FlagsA & StopAutopilot, 0);
}

TEST_F(Move, SingleStepAsksAtEverySectorOnTheWay)
{
    int a = Play("alice", 1, 30);
    Keys(a, "33\r");
    std::string screen = Keys(a, "S");
    EXPECT_EQ(Player(a).Location, 31);
    EXPECT_TRUE(Has(screen, "Stop in this sector (Y,N,E,I,R,S,D,P,?) (?=Help) [N] ? "));
    screen = Keys(a, "?");
    EXPECT_TRUE(Has(screen, "Express: fly on without stopping again"));   // the stop prompt's help
    // Enter takes the default N, meaning do not stop, and so flies one sector further. The help
    // before it left the prompt open.
    screen = Keys(a, "\r");
    EXPECT_EQ(Player(a).Location, 32);
    EXPECT_TRUE(Has(screen, "Stop in this sector"));
    screen = Keys(a, "Y");
    // Y ends the flight at 32, one warp short of the target, and the command prompt returns.
    EXPECT_EQ(Player(a).Location, 32);
    EXPECT_EQ(Scratch(a).FlagsA & AutopilotOn, 0);
    EXPECT_TRUE(Has(screen, "Command? "));
}

TEST_F(Move, ExpressAtTheStopPromptFliesOnWithoutAsking)
{
    int a = Play("alice", 1, 30);
    Keys(a, "33\r");
    Keys(a, "S");
    Keys(a, "E");
    // E is followed by a question, and it is this Y that sends the ship on. Keeping only the
    // output from here leaves out the stop prompt already shown at 31.
    std::string screen = Keys(a, "Y");
    EXPECT_EQ(Player(a).Location, 33);
    EXPECT_FALSE(Has(screen, "Stop in this sector"));
    EXPECT_TRUE(Has(screen, "Arriving sector: 33"));
}

TEST_F(Move, ThePortOfASectorOnTheWayStopsTheAutopilotUnlessExpress)
{
    SectorRecord mid = Sector(31);
    // A port in 31 is the only difference from the undisturbed flight to 33 tested above.
    mid.PortID = 5;
    Put(mid);
    int a = Play("alice", 1, 30);
    Keys(a, "33\r");
    std::string screen = Keys(a, "Y");
    EXPECT_EQ(Player(a).Location, 31);
    EXPECT_TRUE(Has(screen, "Ports   : "));
    EXPECT_TRUE(Has(screen, "Stop in this sector"));
    Keys(a, "N");
    EXPECT_EQ(Player(a).Location, 33);

    // The way back leads through 31 and its port again, but express passes it.
    Keys(a, "30\r");
    Keys(a, "E");
    EXPECT_EQ(Player(a).Location, 30);
}

TEST_F(Move, TheAutopilotRunsOutOfTurnsOnTheWay)
{
    int a = Play("alice", 1, 30);
    // Two warps use 6 of the 7 turns. The one left does not pay for the third, so the ship stays
    // in 32 with the autopilot off.
    Player(a).TurnsLeft = 7;
    Keys(a, "33\r");
    std::string screen = Keys(a, "E");
    EXPECT_EQ(Player(a).Location, 32);
    EXPECT_TRUE(Has(screen, "You don't have enough turns left."));
    EXPECT_EQ(Scratch(a).FlagsA & AutopilotOn, 0);
    EXPECT_TRUE(Has(screen, "Command? "));
}

TEST_F(Move, TheCoursePlotShowsExploredSectorsPlainAndUnexploredInBrackets)
{
    int a = Play("alice", 1, 30);
    // Going to 31 and back marks it as explored, so that the plot has both kinds of sector to
    // show.
    Keys(a, "31\r");
    Keys(a, "30\r");
    std::string screen = Keys(a, "C");
    EXPECT_TRUE(Has(screen, "What is the starting sector [30] ? "));
    Keys(a, "\r");
    screen = Keys(a, "33\r");
    EXPECT_TRUE(Has(screen, "30 > 31 > (32) > (33)"));
    // A plot from the computer leaves its course in the scratch data just as a move to a distant
    // sector does.
    EXPECT_EQ(Scratch(a).CourseHops, 3);

    Keys(a, "C");
    Keys(a, "32\r");
    screen = Keys(a, "32\r");
    EXPECT_TRUE(Has(screen, "So what's the point?"));
    Keys(a, "C");
    // The starting sector is checked as soon as it is entered, before any destination is asked
    // for.
    screen = Keys(a, "0\r");
    EXPECT_TRUE(Has(screen, "Invalid sector, valid sectors are from 1 to 100, try again."));
}

TEST_F(Move, TheStopPromptOffersItsManualSectionAndThePort)
{
    int a = Play("alice", 1, 30);
    Keys(a, "33\r");
    Keys(a, "S");
    std::string screen = Keys(a, "!");
    // The manual pauses between pages, so the text before and after the pause is joined before
    // searching.
    screen += Keys(a, "\r");   // past the manual's page pause
    EXPECT_TRUE(Has(screen, "<AUTOPILOT MENU>")) << screen;
    EXPECT_TRUE(Has(screen, "When it stops it asks:"));
    EXPECT_TRUE(Has(screen, "The radio keys and the global command key work here too."));
    // The text of the computer's section must be missing: the key shows only the section for this
    // prompt.
    EXPECT_FALSE(Has(screen, "The ship's computer (C at the main command prompt"));
    EXPECT_TRUE(Has(screen, "Stop in this sector"));
    // The port key would end the flight, so it asks first, with No as the default. Only the Y
    // clears AutopilotOn.
    screen = Keys(a, "P");
    EXPECT_TRUE(Has(screen, "Shutdown Autopilot and stay here? (Y/N) [N] "));
    Keys(a, "Y");
    EXPECT_EQ(Player(a).Location, 31);
    EXPECT_EQ(Scratch(a).FlagsA & AutopilotOn, 0);
}

TEST_F(Move, AFerrengiOnTheWayShutsTheAutopilotDown)
{
    FerrengiRecord fer{};
    snprintf(fer.Commander, sizeof fer.Commander, "Daimohn Grask");
    fer.Location = 32;
    fer.Slot = 2;
    fer.Fighters = 10;
    ASSERT_TRUE(FerrengiFile.Insert(&fer));
    // The Ferrengi needs both its record and this table entry to be met in 32.
    FerrengiLocation[2] = 32;
    int a = Play("alice", 1, 30);
    Keys(a, "33\r");
    std::string screen = Keys(a, "E");   // express: only the Ferrengi stop it
    EXPECT_EQ(Player(a).Location, 32);
    EXPECT_TRUE(Has(screen, "Ferrengi Ship Encountered!  Shutting down Autopilot")) << screen;
    EXPECT_FALSE(Has(screen, "Stop in this sector"));
    EXPECT_EQ(Scratch(a).FlagsA & AutopilotOn, 0);
}

TEST_F(Move, AnInterdictorInAnotherTradersShipHoldsTheShip)
{
    int a = Play("alice", 1, 30);
    int b = Play("bob", 2, 30);
    Ship(b).InterdictorOn = 1;
    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "The Interdictor Generator in bob's ship holds you fast!")) << screen;
    EXPECT_EQ(Player(a).Location, 30);
    // The ship is held before the warp is paid for, so not a turn is lost.
    EXPECT_EQ(Player(a).TurnsLeft, 100);

    // A corporation's own interdictor lets its members go.
    Player(a).MemberOfCorp = Player(b).MemberOfCorp = CorpIdBase + 2;
    Keys(a, "31\r");
    EXPECT_EQ(Player(a).Location, 31);
}

// Traders and planets far into their tables: the first generator found holds the ship, a trader's
// before a planet's, and neither his own corporation's trader nor his own planet hold him.
TEST_F(Move, TheFirstInterdictorOfATraderOrAPlanetInTheSectorHoldsTheShip)
{
    // The test uses player 33 and planet 37, so both tables have to be large enough for those
    // numbers.
    ASSERT_GE(Cfg.Users, 40);
    ASSERT_GE(Cfg.Planets, 40);
    // An ASSERT in here returns only from the lambda, not from the test. The planet's sector goes
    // into the record and the table alike.
    auto putPlanet = [](uint16_t id, uint16_t owner, bool interdictor) {
        PlanetRecord p = GetPlanet(id);
        p.Location = 30;
        p.OwnerID = owner;
        p.DefenseLvl = interdictor ? 6 : 2;
        p.InterdictorActive = interdictor ? 1 : 0;
        snprintf(p.PlanetName, sizeof p.PlanetName, "Outpost %u", unsigned{id});
        ASSERT_EQ(SavePlanet(&p), 1);
        SetPlanetLocation(id, 30);
    };
    // A planet without a generator comes first in the table; the search must pass over it and go
    // on.
    putPlanet(3, 0, false);
    putPlanet(19, 9, true);
    putPlanet(37, 9, true);
    int a = Play("alice", 1, 30);
    int b = Play("bob", 2, 31);
    int c = Play("carol", 33, 30);
    // Bob's generator is running too, but he is in 31, so it must not count for a ship leaving 30.
    Ship(b).InterdictorOn = 1;
    Ship(c).InterdictorOn = 1;
    // Carol shares alice's corporation, so her generator is ignored and the planets are reached.
    Player(a).MemberOfCorp = Player(c).MemberOfCorp = CorpIdBase + 2;

    std::string screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "The Interdictor Generator on the surface of Outpost 19 holds you fast!")) << screen;
    PlanetRecord own = GetPlanet(19);
    // Once 19 belongs to alice it no longer holds her, and the search goes on to 37 instead of
    // ending there.
    own.OwnerID = 1;
    ASSERT_EQ(SavePlanet(&own), 1);
    screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "The Interdictor Generator on the surface of Outpost 37 holds you fast!")) << screen;

    // Outside the corporation carol's generator counts again, and it is named before that of
    // planet 37, which is still active.
    Player(c).MemberOfCorp = 0;
    screen = Keys(a, "31\r");
    EXPECT_TRUE(Has(screen, "The Interdictor Generator in carol's ship holds you fast!")) << screen;
    EXPECT_EQ(Player(a).Location, 30);
    EXPECT_EQ(Player(a).TurnsLeft, 100);
}

TEST_F(Move, TheTrafficOfASectorCountsShipsComputerTradersAndFederalsButNotTheMothership)
{
    SetShipInfo(7, ShipInfoEntry{33, 0, 0});
    SetShipInfo(8, ShipInfoEntry{33, 0, ShipCloaked});
    FerrengiLocation[1] = 33;
    AlienLocation[40] = 33;
    Cfg.CIntrepidLocation = 33;
    FerrengiMother.Sector = 33;
    // Ships 7 and 8 make two, the cloaked one included. With the Ferrengi, the alien and the
    // Intrepid that is five; counting the mothership would give six.
    EXPECT_EQ(SectorTrafficCount(33), 5);
    EXPECT_EQ(SectorTrafficCount(32), 0);
}

}  // namespace
