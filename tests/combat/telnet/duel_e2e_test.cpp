// duel_e2e_test.cpp - two callers over real telnet connections fly to the same sector outside
// Federation space; one attacks the other's ship with the A command, and the other sees the
// weapons powered up and the wave come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"
#include "tests/support/records.h"
#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

TEST(DuelOverTelnet, OneTraderAttacksAnotherInTheSameSectorWhoSeesTheShots)
{
    std::string dir = NewWorld("--sectors 100 --seed 3 --users 20 --ships 40", NoMoveDelay);
    Config cfg = ReadConfigFile(dir);
    std::vector<SectorRecord> sectors = SectorsOf(dir, cfg.Sectors);
    std::vector<int> hops = HopsFrom(sectors, 1);
    // The nearest sector outside Federation space, two hops or more away, that is not the
    // StarDock's nor the Ferrengi's home base and holds no port or beacon.
    uint16_t meet = 0;
    for (uint16_t s = 11; s <= cfg.Sectors; ++s) {
        const SectorRecord &rec = sectors[s - 1u];
        if (hops[s] < 2 || s == cfg.StarDockSector || s == cfg.FerrHomeBase || rec.PortID != 0 || rec.Beacon[0]) continue;
        if (meet == 0 || hops[s] < hops[meet]) meet = s;
    }
    ASSERT_NE(meet, 0);

    GameHost host;
    ASSERT_TRUE(host.Start(dir, 2));
    Terminal alice, bob;
    NewCallerInTheGame(alice, host, "alice", "Nightfall");
    NewCallerInTheGame(bob, host, "bob", "Dawnstar");
    FlyTo(alice, meet);
    FlyTo(bob, meet);

    alice.Send("A");
    ASSERT_TRUE(alice.Expect("<Attack>"));
    // Whatever else shares the sector is passed over; Bob's ship is attacked.
    for (;;) {
        int k = alice.ExpectAny({"Attack bob's", "(Y/N)", "How many fighters do you wish to use (0 to "});
        ASSERT_GE(k, 0) << "no offer of Bob's ship";
        if (k == 1) {
            alice.Send("N");
            continue;
        }
        if (k == 0) {
            ASSERT_TRUE(alice.Expect("(Y/N) [N]? "));
            alice.Send("Y");
            continue;
        }
        break;
    }
    std::string most;
    ASSERT_TRUE(alice.Expect(") [0]? ", &most));
    alice.Line(most);   // every fighter he has
    ASSERT_TRUE(alice.Expect("enemy fighters,"));
    ASSERT_TRUE(alice.Expect("(?=Help)? : "));

    // Bob heard the weapons powered up and his computer's report of the wave.
    ASSERT_TRUE(bob.Expect("alice is powering up weapons systems!"));
    ASSERT_TRUE(bob.Expect("alice is attacking!"));
    alice.Line("Q");
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
