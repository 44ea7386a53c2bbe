// shipyard_e2e_test.cpp - the StarDock's shops over real telnet connections on 127.0.0.1: a new
// trader lands while another waits in the sector, trades his ship in for another at the
// shipyards, buys marker beacons at the Hardware Emporium, blasts off, and finds that the
// Federation keeps beacons out of its space.
#include <gtest/gtest.h>

#include <string>

#include "engine/configrec.h"
#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

const char *const YardPrompt = "<Shipyard> Your option (?) ? ";
const char *const EmporiumPrompt = "<Hardware Emporium> So, what are you looking for? (?) ? ";

TEST(ShipyardsOverTelnet, ATraderTradesHisShipInBuysBeaconsAndBlastsOff)
{
    std::string dir = NewWorld("--sectors 100 --seed 3 --users 20 --ships 40", NoMoveDelay);
    const unsigned stardock = ReadConfigFile(dir).StarDockSector;
    ASSERT_NE(stardock, 1u);

    GameHost host;
    ASSERT_TRUE(host.Start(dir, 2));
    Terminal bob, alice;
    NewCallerInTheGame(bob, host, "bob", "Drifter");
    FlyTo(bob, stardock);

    NewCallerInTheGame(alice, host, "alice", "Voyager");
    FlyTo(alice, stardock);
    LandAtTheStarDock(alice);
    ASSERT_TRUE(bob.Expect("alice lands on the StarDock."));

    // The shipyards: her Merchant Cruiser traded in for a Scout Marauder.
    alice.Send("S");
    ASSERT_TRUE(alice.Expect(YardPrompt));
    alice.Send("B");
    ASSERT_TRUE(alice.Expect("you want to trade in that old ship? "));
    alice.Send("Y");
    std::string offer;
    ASSERT_TRUE(alice.Expect("Still interested? ", &offer));
    EXPECT_TRUE(Has(offer, "Trade-in  Value :")) << offer;
    alice.Send("Y");
    ASSERT_TRUE(alice.Expect("Which ship are you interested in (?=List) ? "));
    alice.Line("2");
    ASSERT_TRUE(alice.Expect("Ship Class : Scout Marauder"));
    ASSERT_TRUE(alice.Expect("Want to buy it? "));
    alice.Send("Y");
    ASSERT_TRUE(alice.Expect("What do you want to name this ship? (30 chars)"));
    alice.Line("Swift Arrow");
    ASSERT_TRUE(alice.Expect("Do wish to set a ship password? "));
    alice.Send("N");
    ASSERT_TRUE(alice.Expect(YardPrompt));
    alice.Send("Q");
    ASSERT_TRUE(alice.Expect(StarDockPrompt));

    // The Emporium: two marker beacons at 100 credits each.
    alice.Send("H");
    ASSERT_TRUE(alice.Expect(EmporiumPrompt));
    alice.Send("B");
    ASSERT_TRUE(alice.Expect("We sell them for 100 credits each."));
    ASSERT_TRUE(alice.Expect("How many Beacons do you want "));
    alice.Line("2");
    ASSERT_TRUE(alice.Expect(EmporiumPrompt));
    alice.Send("Q");
    ASSERT_TRUE(alice.Expect("See you later."));
    ASSERT_TRUE(alice.Expect(StarDockPrompt));
    alice.Send("Q");
    ASSERT_TRUE(alice.Expect("(?=Help)? : "));
    ASSERT_TRUE(bob.Expect("alice blasts off from the StarDock."));

    // Her new ship carries them, and the Federation keeps them out of its space.
    alice.Send("R");
    ASSERT_TRUE(alice.Expect("The Federation does not allow beacons in their space."));
    ASSERT_TRUE(alice.Expect("(?=Help)? : "));

    for (Terminal *t : {&alice, &bob}) QuitAndLogOff(*t);
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
