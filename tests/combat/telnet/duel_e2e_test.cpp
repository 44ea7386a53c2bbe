// duel_e2e_test.cpp - two callers over real telnet connections fly to the same sector outside
// Federation space; one attacks the other's ship with the A command, and the other sees the
// weapons powered up and the wave come in.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"
#include "tests/support/records.h"
#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

// Hops from sector 1 to every sector along the warps (-1 unreached), sector n at index n.
std::vector<int> HopsFromSectorOne(const std::string &dir, unsigned count, std::vector<SectorRecord> &sectors)
{
    sectors.resize(count);
    std::ifstream(dir + "/QRNZVSEC.D8A", std::ios::binary)
        .read(reinterpret_cast<char *>(sectors.data()), static_cast<std::streamsize>(count * sizeof(SectorRecord)));
    std::vector<int> hops(count + 1, -1);
    std::deque<uint16_t> next{1};
    hops[1] = 0;
    while (!next.empty()) {
        uint16_t s = next.front();
        next.pop_front();
        for (uint16_t w : sectors[s - 1u].Warp)
            if (w != 0 && w <= count && hops[w] < 0) {
                hops[w] = hops[s] + 1;
                next.push_back(w);
            }
    }
    return hops;
}

TEST(DuelOverTelnet, OneTraderAttacksAnotherInTheSameSectorWhoSeesTheShots)
{
    std::string dir = NewWorld("--sectors 100 --seed 3 --users 20 --ships 40", NoMoveDelay);
    Config cfg = ReadConfigFile(dir);
    std::vector<SectorRecord> sectors;
    std::vector<int> hops = HopsFromSectorOne(dir, cfg.Sectors, sectors);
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
    ASSERT_TRUE(alice.Open(host.Port()));
    ASSERT_TRUE(bob.Open(host.Port()));
    SignUp(alice, "alice");
    NewTrader(alice, "Nightfall");
    SignUp(bob, "bob");
    NewTrader(bob, "Dawnstar");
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
