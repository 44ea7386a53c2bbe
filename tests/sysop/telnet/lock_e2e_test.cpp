// lock_e2e_test.cpp - the sysop editor in zvhost over real telnet connections: the sysop locks
// the game while a player is in, a second caller's T is refused, the player leaves and the game
// is Locked; unlocked, the second caller gets in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

TEST(SysopOverTelnet, TheSysopLocksTheGameWhileAPlayerIsInAndASecondCallersTIsRefused) {
    GameHost host;
    std::string dir = NewWorld("--sectors 100 --seed 3 --users 20 --ships 40");
    ASSERT_TRUE(host.Start(dir, 4));
    Terminal alice, sysop, bob;
    NewCallerInTheGame(alice, host, "alice", "Voyager");

    ASSERT_TRUE(sysop.Open(host.Port()));
    SignUp(sysop, "sysop");
    // The running host takes up the new key at once.
    Shell(std::string(ZV_HOST_BIN) + " keys --dir " + dir + " sysop SYSOP");
    sysop.Line("Z");
    ASSERT_TRUE(sysop.Expect("[Pause]"));
    sysop.Send("\r");
    ASSERT_TRUE(sysop.Expect("A word from the Sysop"));
    sysop.Send("\r");
    ASSERT_TRUE(sysop.Expect("(T,I,H,B,!,X,?): "));
    sysop.Line("!");
    ASSERT_TRUE(sysop.Expect("RI Ziv Sysop Editor"));
    EXPECT_TRUE(sysop.Expect("(the game is Open)"));
    sysop.Line("L");
    EXPECT_TRUE(sysop.Expect("Unlock the game automatically if you hang up? (Y/N)"));
    sysop.Line("N");
    EXPECT_TRUE(sysop.Expect("Game lock is now Locking."));
    sysop.Line("S");
    EXPECT_TRUE(sysop.Expect("alice"));

    ASSERT_TRUE(bob.Open(host.Port()));
    SignUp(bob, "bob");
    ToFrontMenu(bob);
    bob.Line("T");
    EXPECT_TRUE(bob.Expect("The game is locked."));

    alice.Send("Q");
    EXPECT_TRUE(alice.Expect("Confirmed? (Y/N)? "));
    alice.Send("Y");
    EXPECT_TRUE(alice.Expect("Returning to"));
    EXPECT_TRUE(sysop.Expect("The game is now Locked."));

    sysop.Line("");   // taken as the answer to the notice
    sysop.Line("L");
    EXPECT_TRUE(sysop.Expect("Game lock is now Open."));
    bob.Line("T");
    EXPECT_EQ(bob.ExpectAny({"The game is locked.", "Show today's log?"}), 1);
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
