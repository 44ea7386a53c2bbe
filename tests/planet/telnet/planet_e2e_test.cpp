// planet_e2e_test.cpp - planets and corporations over real telnet connections on 127.0.0.1: one
// trader lands on a planet of a neighbouring sector while another watches from orbit, takes Fuel
// Ore aboard and lifts off for a turn; she forms a corporation and the other joins it with its
// password, and she hears of it at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"
#include "tests/support/records.h"
#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

constexpr uint16_t ThePlanet = 2;

// Planet 2 alone in the sector, unowned, with Fuel Ore to take.
void PlanetAloneIn(const std::string &dir, const Config &cfg, uint16_t sector)
{
    const std::string file = dir + "/QRNZVPLN.DAT";
    for (uint16_t n = 1; n <= cfg.Planets; ++n) {
        PlanetRecord p = ReadStored<PlanetRecord>(file, n);
        if (n != ThePlanet && p.Location == sector)
            EditStored<PlanetRecord>(file, n, [](PlanetRecord &q) { q.Location = 0; });
    }
    EditStored<PlanetRecord>(file, ThePlanet, [&](PlanetRecord &p) {
        p.Location = sector;
        p.OwnerID = 0;
        p.Class = 0;
        p.DefenseLvl = 0;
        p.DaysTilComplete = 0;
        p.Fighters = 0;
        p.OreInv = 100;
        std::snprintf(p.PlanetName, sizeof p.PlanetName, "Harbor Rock");
    });
}

std::string PromptIn(uint16_t sector) { return "]:[" + std::to_string(sector) + "] (?=Help)? : "; }

TEST(PlanetsOverTelnet, ATraderLandsTakesOreLiftsOffAndTwoTradersFormACorporation)
{
    std::string dir = NewWorld("--sectors 100 --seed 5 --users 20 --ships 40", NoMoveDelay);
    Config cfg = ReadConfigFile(dir);
    std::vector<SectorRecord> sectors = SectorsOf(dir, cfg.Sectors);
    uint16_t next = sectors[0].Warp[0];
    ASSERT_NE(next, 0);
    PlanetAloneIn(dir, cfg, next);

    GameHost host;
    ASSERT_TRUE(host.Start(dir, 2));
    Terminal alice, bob;
    NewCallerInTheGame(alice, host, "alice", "Voyager");
    NewCallerInTheGame(bob, host, "bob", "Rover");
    for (Terminal *t : {&bob, &alice}) {
        t->Line(std::to_string(next));
        ASSERT_TRUE(t->Expect(PromptIn(next)));
    }

    // Alice lands; bob sees her come down on the planet.
    alice.Send("L");
    ASSERT_TRUE(alice.Expect("Landing sequence engaged..."));
    ASSERT_TRUE(alice.Expect("Planet #2 in sector " + std::to_string(next) + ": Harbor Rock"));
    ASSERT_TRUE(alice.Expect("Planet command (?=help) [D] "));
    ASSERT_TRUE(bob.Expect("alice lands on Harbor Rock."));

    // Five holds of Fuel Ore taken aboard; lifting off costs the turn.
    alice.Send("T");
    ASSERT_TRUE(alice.Expect("Display planet? "));
    alice.Send("N");
    ASSERT_TRUE(alice.Expect("ake Product? [T] "));
    alice.Send("T");
    ASSERT_TRUE(alice.Expect("Equipment? "));
    alice.Send("1");
    ASSERT_TRUE(alice.Expect("empty holds) ? "));
    alice.Line("5");
    ASSERT_TRUE(alice.Expect("You load the Fuel Ore aboard your ship."));
    ASSERT_TRUE(alice.Expect("Planet command (?=help) [D] "));
    alice.Send("Q");
    ASSERT_TRUE(alice.Expect("Blasting off from Harbor Rock"));
    ASSERT_TRUE(alice.Expect("One turn deducted"));
    ASSERT_TRUE(alice.Expect(PromptIn(next)));
    ASSERT_TRUE(bob.Expect("alice lifts off from Harbor Rock."));

    // Alice forms a corporation.
    alice.Send("T");
    ASSERT_TRUE(alice.Expect("Corporate command"));
    alice.Send("M");
    ASSERT_TRUE(alice.Expect("Enter Corp name: "));
    alice.Line("Star Traders");
    ASSERT_TRUE(alice.Expect("is what you want? "));
    alice.Send("Y");
    ASSERT_TRUE(alice.Expect("Enter Corp password: "));
    alice.Line("secret");
    ASSERT_TRUE(alice.Expect("is what you want? "));
    alice.Send("Y");
    ASSERT_TRUE(alice.Expect("Corporate command"));

    // Bob joins with its password; she hears of it while she waits at her prompt.
    bob.Send("T");
    ASSERT_TRUE(bob.Expect("Corporate command"));
    bob.Send("J");
    ASSERT_TRUE(bob.Expect("Which Corp number do you wish to join? "));
    bob.Line("1");
    ASSERT_TRUE(bob.Expect("Enter the Password to join - "));
    bob.Line("secret");
    ASSERT_TRUE(bob.Expect("Welcome aboard!  You're in!"));
    ASSERT_TRUE(alice.Expect("bob joined your Corp on"));

    for (Terminal *t : {&alice, &bob}) {
        t->Send("Q");
        ASSERT_TRUE(t->Expect(PromptIn(next)));
        QuitAndLogOff(*t);
    }
    EXPECT_EQ(host.Stop(), 0);

    PlanetRecord planet = ReadStored<PlanetRecord>(dir + "/QRNZVPLN.DAT", ThePlanet);
    EXPECT_EQ(planet.OwnerID, 1) << "the planet went to its lander";
    EXPECT_EQ(ReadStored<PlayerRecord>(dir + "/QRNZVPLY.DAT", 2).MemberOfCorp, 64001);
}

}  // namespace
