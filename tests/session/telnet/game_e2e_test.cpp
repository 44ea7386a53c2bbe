// game_e2e_test.cpp - the built game module in zvhost, played over real telnet connections on
// 127.0.0.1: a first caller makes a trader and quits, another sees him come and go.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/telnet.h"
#include "tests/support/support.h"

namespace {

TEST(GameOverTelnet, AFirstCallerMakesATraderOthersSeeHimComeAndGo) {
    GameHost host;
    ASSERT_TRUE(host.Start(NewWorld("--sectors 100 --seed 3 --users 20 --ships 40"), 3));
    Terminal alice, bob;
    NewCallerInTheGame(alice, host, "alice", "Voyager");

    NewCallerInTheGame(bob, host, "bob", "Dauntless");
    EXPECT_TRUE(alice.Expect("bob enters the game."));

    alice.Send("?");
    EXPECT_TRUE(alice.Expect("<Help>"));
    EXPECT_TRUE(alice.Expect("A Attack another ship"));
    alice.Send("Q");
    EXPECT_TRUE(alice.Expect("Confirmed? (Y/N)? "));
    alice.Send("Y");
    EXPECT_TRUE(alice.Expect("Returning to"));
    EXPECT_TRUE(alice.Expect("(T,I,H,X,?): "));
    EXPECT_TRUE(bob.Expect("alice exits the game."));

    // Back in the game, his trader is found; a hang-up is told to the sector as an exit.
    alice.Line("T");
    ASSERT_TRUE(alice.Expect("Show today's log?"));
    alice.Send("N\r\r");   // no daily log; on past the pauses of a returning trader
    EXPECT_TRUE(alice.Expect("(?=Help)? : "));
    EXPECT_TRUE(bob.Expect("alice enters the game."));
    alice.HangUp();
    EXPECT_TRUE(bob.Expect("alice exits the game."));

    bob.Send("Q");
    bob.Send("Y");
    EXPECT_TRUE(bob.Expect("(T,I,H,X,?): "));
    bob.Line("X");
    EXPECT_TRUE(bob.Expect("Safe travels, trader."));
    EXPECT_TRUE(bob.Expect("Main menu ("));
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
