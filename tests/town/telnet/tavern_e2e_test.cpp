// tavern_e2e_test.cpp - the tavern over real telnet connections on 127.0.0.1: two new traders fly
// to the StarDock and land, meet in the tavern, and one writes on the restroom wall what the
// other then reads there.
#include <gtest/gtest.h>

#include <string>

#include "engine/configrec.h"
#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

// Plays the restroom wall through a running game host and two telnet terminals, from making the
// world to logging off. Both traders first fly to the StarDock and enter the tavern, so both are
// in the game when alice writes. Each key is sent only after the prompt it answers has arrived,
// because output comes over a real connection at its own pace.
const char *const TavernPrompt = "<Tavern> So what do you want to do? (?) ? ";

TEST(TavernOverTelnet, OneTraderWritesOnTheRestroomWallAndAnotherReadsIt)
{
    // A fixed seed gives the same sectors on every run.
    std::string dir = NewWorld("--sectors 100 --seed 3 --users 20 --ships 40", NoMoveDelay);
    // Where the StarDock lies is decided when the world is made, so it is read from the
    // configuration.
    const unsigned stardock = ReadConfigFile(dir).StarDockSector;
    ASSERT_NE(stardock, 1u);

    GameHost host;
    ASSERT_TRUE(host.Start(dir, 2));
    Terminal bob, alice;
    NewCallerInTheGame(bob, host, "bob", "Drifter");
    FlyTo(bob, stardock);
    LandAtTheStarDock(bob);
    bob.Send("T");
    ASSERT_TRUE(bob.Expect(TavernPrompt));

    NewCallerInTheGame(alice, host, "alice", "Voyager");
    FlyTo(alice, stardock);
    LandAtTheStarDock(alice);
    alice.Send("T");
    ASSERT_TRUE(alice.Expect(TavernPrompt));

    // Alice writes on the wall.
    alice.Send("U");
    ASSERT_TRUE(alice.Expect("Do you want to read it? "));
    alice.Send("Y");
    ASSERT_TRUE(alice.Expect("(Q) Leave ? "));
    alice.Send("W");
    ASSERT_TRUE(alice.Expect("Enter your wisdom for the wall. (Return to end)"));
    alice.Line("Kilroy was here");
    alice.Line("and the ale is watered");
    // An empty line ends the writing and brings back the restroom's prompt.
    alice.Line("");
    ASSERT_TRUE(alice.Expect("(Q) Leave ? "));
    alice.Send("Q");
    ASSERT_TRUE(alice.Expect("You head back to the main room of the Tavern."));
    ASSERT_TRUE(alice.Expect(TavernPrompt));

    // Bob reads it.
    bob.Send("U");
    ASSERT_TRUE(bob.Expect("Do you want to read it? "));
    bob.Send("Y");
    ASSERT_TRUE(bob.Expect("(Q) Leave ? "));
    bob.Send("R");
    std::string wall;
    // Keeps the text that came before the match, where the separator must be.
    ASSERT_TRUE(bob.Expect("Kilroy was here", &wall));
    EXPECT_TRUE(Has(wall, "-=-=-=-=-=-=-=-")) << wall;
    ASSERT_TRUE(bob.Expect("and the ale is watered"));
    ASSERT_TRUE(bob.Expect("(Q) Leave ? "));
    bob.Send("Q");
    ASSERT_TRUE(bob.Expect(TavernPrompt));

    for (Terminal *t : {&alice, &bob}) {
        // Each Q leaves one level: the tavern, then the StarDock, then the ship's prompt can log
        // off.
        t->Send("Q");
        ASSERT_TRUE(t->Expect(StarDockPrompt));
        t->Send("Q");
        ASSERT_TRUE(t->Expect("(?=Help)? : "));
        QuitAndLogOff(*t);
    }
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
