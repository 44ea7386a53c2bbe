// landing_test.cpp - landing on a planet, moving its goods and colonists, claiming it and lifting
// off; a second trader against the planet's fighters; the detonator's odds.
#include <functional>
#include <optional>
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "tests/planet/planettest.h"

namespace {

// Plays landings on planet 2 by typed keys and checks the live trader, the stored records and the
// text that each side sees. PlanetTwoOf sets up traders, game and planet in the order they depend
// on, with alice as player 1 and bob as player 2; owner 0 leaves the planet unclaimed. PlayerAt
// then gives the channel whose keys drive the landing. Tests that depend on chance queue their
// draws with ScriptRandom just before the keys that use them, since a draw taken earlier would
// shift all the later ones.
class LandingTest : public PlanetTest {
protected:
    // Alice stored (and Bob, when he is given), the game started, and planet 2 of the owner,
    // changed by `edit`, made in an empty sector: that sector.
    uint16_t PlanetTwoOf(uint16_t owner, const std::function<void(PlanetRecord &)> &edit = {},
                         const std::optional<TraderSpec> &bob = {}) {
        PutTrader(1, {.userid = "alice"});
        if (bob) PutTrader(2, *bob);
        Start();
        uint16_t sector = EmptySector();
        MakePlanet(2, sector, owner, edit);
        return sector;
    }
    // Level-2 defenses of these fighters, reacting at this rate.
    static std::function<void(PlanetRecord &)> Defended(int32_t fighters, uint8_t react = 0) {
        // The lambda copies both numbers, so it stays valid after Defended returns. A react of 0
        // leaves the record's own FighterReact as it was.
        return [=](PlanetRecord &p) {
            p.DefenseLvl = 2;
            p.Fighters = fighters;
            if (react) p.FighterReact = react;
        };
    }
};

TEST_F(LandingTest, ATraderLandsMovesGoodsAndColonistsClaimsAndLiftsOff) {
    uint16_t sector = PlanetTwoOf(0, [](PlanetRecord &p) {
        p.OreInv = 50;
        p.OrgColonists = 100;
    });
    int ch = PlayerAt("alice", sector);

    std::string t = Keys(ch, "L");
    EXPECT_TRUE(Has(t, "Landing sequence engaged...")) << t;
    EXPECT_TRUE(Has(t, "Planet #2 in sector")) << t;
    EXPECT_TRUE(Has(t, "Planet command (?=help) [D] ")) << t;
    EXPECT_EQ(Live(ch).PlanetID, 2);
    EXPECT_EQ(Planet(2).OwnerID, 1) << "an unowned planet goes to its lander";

    // The 1 picks Fuel Ore and the 5 is the amount, so 5 units move and the planet goes from 50 to
    // 45.
    t = Keys(ch, "TNT15\r");
    EXPECT_TRUE(Has(t, "You load the Fuel Ore aboard your ship.")) << t;
    EXPECT_EQ(LiveShip(ch).OreInv, 5);
    EXPECT_EQ(Planet(2).OreInv, 45);

    // Again 1 is Fuel Ore; the 9 is more than the 5 aboard, so nothing may move.
    t = Keys(ch, "TNL19\r");
    EXPECT_TRUE(Has(t, "You don't have that many holds of Fuel Ore!")) << t;
    EXPECT_EQ(Planet(2).OreInv, 45);

    // The 2 picks the Organics colonists and the 3 is the number of groups, which takes them from
    // 100 to 97.
    t = Keys(ch, "SNT23\r");
    EXPECT_TRUE(Has(t, "The Colonists file aboard your ship, eager to head out.")) << t;
    EXPECT_EQ(LiveShip(ch).ColInv, 3);
    EXPECT_EQ(Planet(2).OrgColonists, 97);

    // Ten groups go from job 2, Organics, to job 3, Equipment: 97 becomes 87, and Equipment rises
    // from 0 to 10.
    t = Keys(ch, "PN2");
    t += Keys(ch, "10\r3");
    EXPECT_TRUE(Has(t, "The Colonists drop what they were doing and start their new jobs.")) << t;
    EXPECT_EQ(Planet(2).OrgColonists, 87);
    EXPECT_EQ(Planet(2).EquColonists, 10);

    t = Keys(ch, "O");
    EXPECT_TRUE(Has(t, "Done!")) << t;

    t = Keys(ch, "Q");
    EXPECT_TRUE(Has(t, "Blasting off from Test World 2")) << t;
    // This visit took goods from the planet, so lifting off costs a turn, 100 to 99; the next test
    // only leaves goods and pays none.
    EXPECT_TRUE(Has(t, "One turn deducted, 99 turns left.")) << t;
    EXPECT_TRUE(Has(t, MainPromptFor(sector))) << t;
    EXPECT_EQ(Live(ch).PlanetID, 0);
    EXPECT_EQ(StoredPlayer(1).PlanetID, 0);
    EXPECT_EQ(StoredShip(1).OreInv, 5);
}

TEST_F(LandingTest, LeavingOnlyCostsNoTurnAndTheOtherTraderSeesTheLanding) {
    uint16_t sector = PlanetTwoOf(1, {}, TraderSpec{.userid = "bob"});
    int a = PlayerAt("alice", sector);
    int b = PlayerAt("bob", sector);
    LiveShip(a).OreInv = 4;
    // Bob's text is emptied first, so that what is found afterwards can only come from the
    // landing.
    Host().clear(b);
    Keys(a, "L");
    EXPECT_TRUE(Has(Host().text(b), "alice lands on Test World 2.")) << Host().text(b);
    // Enter without an amount leaves all 4 units.
    Keys(a, "TNL1\r");
    EXPECT_EQ(Planet(2).OreInv, 4);
    Host().clear(b);
    std::string t = Keys(a, "Q");
    EXPECT_FALSE(Has(t, "One turn deducted")) << t;
    EXPECT_EQ(Live(a).TurnsLeft, 100);
    EXPECT_TRUE(Has(Host().text(b), "alice lifts off from Test World 2.")) << Host().text(b);
}

TEST_F(LandingTest, ASecondTraderMustDestroyThePlanetsFightersToLand) {
    uint16_t sector = PlanetTwoOf(1, Defended(10), TraderSpec{.userid = "bob", .fighters = 30});
    int ch = PlayerAt("bob", sector);
    std::string t = Keys(ch, "L");
    EXPECT_TRUE(Has(t, "You have to destroy the fighters defending the planet to land.")) << t;
    EXPECT_TRUE(Has(t, "Fighters: 30 / 10")) << t;
    EXPECT_EQ(Live(ch).PlanetID, 2) << "landing is under way";

    // Four kills, then two losses (a draw of k or more), then the rest of the kills.
    const int k = ShipTypeAt(1).CombatOdds;
    // With k at 0, a draw of 0 would count as a loss too and the script below would mean nothing.
    ASSERT_GT(k, 0);
    // The 12 draws match the 12 fighters sent: 4 + 6 = 10 kills clear the planet, and 2 losses
    // take bob from 30 to 28.
    ScriptRandom({0, 0, 0, 0, k, k, 0, 0, 0, 0, 0, 0});
    t = Keys(ch, "A12\r");
    EXPECT_TRUE(Has(t, "You lost 2 fighter(s)")) << t;
    EXPECT_TRUE(Has(t, "You destroyed 10 enemy fighters.")) << t;
    EXPECT_TRUE(Has(t, "You destroyed all the fighters, the planet is cleared to invade!")) << t;
    EXPECT_TRUE(Has(t, "Planet command (?=help) [D] ")) << t;
    EXPECT_EQ(Planet(2).Fighters, 0);
    EXPECT_EQ(LiveShip(ch).Fighters, 28);
    EXPECT_EQ(Planet(2).OwnerID, 1) << "winning the landing does not take the planet";
    Keys(ch, "Q");
}

TEST_F(LandingTest, TheFightersReactionIsCappedAtAQuarterMoreThanTheLandersFighters) {
    uint16_t sector = PlanetTwoOf(1, Defended(40, 100), TraderSpec{.userid = "bob", .fighters = 20});
    int ch = PlayerAt("bob", sector);
    // 25 planet fighters fall before any damage is done.
    ScriptRandom(std::vector<int>(25, 0));
    std::string t = Keys(ch, "L");
    EXPECT_TRUE(Has(t, "Fighter Attack!")) << t;
    EXPECT_TRUE(Has(t, "Combat computer reports damages of 0 battle points!")) << t;
    EXPECT_EQ(Planet(2).Fighters, 15);
    t += Keys(ch, "\r");
    EXPECT_TRUE(Has(t, "Fighters: 20 / 15")) << t;
    t = Keys(ch, "R");
    EXPECT_TRUE(Has(t, "You turn tail and retreat from this planet.")) << t;
    EXPECT_TRUE(Has(t, "You were repelled!")) << t;
    // PlanetID was already set when the landing began, so a retreat has to clear it again or the
    // trader would still count as being on the planet.
    EXPECT_EQ(Live(ch).PlanetID, 0);
}

TEST_F(LandingTest, AShipWithNoFightersMeetsNoWaveAtAll) {
    // A quarter more than no fighters is still 0, so even a rate of 100 sends no wave: the planet
    // keeps its 40 and the ship its 5 shields.
    uint16_t sector = PlanetTwoOf(1, Defended(40, 100), TraderSpec{.userid = "bob", .fighters = 0});
    int ch = PlayerAt("bob", sector);
    LiveShip(ch).Shields = 5;
    std::string t = Keys(ch, "L");
    EXPECT_FALSE(Has(t, "Fighter Attack!")) << t;
    EXPECT_EQ(Planet(2).Fighters, 40);
    EXPECT_EQ(LiveShip(ch).Shields, 5);
    Keys(ch, "R");
}

TEST_F(LandingTest, TheDetonatorDestroysThePlanetAndTheTraderRisesFromTheRubble) {
    uint16_t sector = PlanetTwoOf(1, [](PlanetRecord &p) { p.OreColonists = 399; });
    int ch = PlayerAt("alice", sector);
    LiveShip(ch).AtomicD = 1;
    Keys(ch, "L");
    // 399 groups: a is 0, never defused, and the trader survives any draw.
    ScriptRandom({0});
    std::string t = Keys(ch, "ZDY");
    t += Keys(ch, "\r");
    EXPECT_TRUE(Has(t, "For blowing up this planet")) << t;
    // The planet's place is kept both in PlanetLocation and in its record; both must become 0, or
    // the two would disagree about whether it exists.
    EXPECT_EQ(PlanetLocation[2], 0);
    EXPECT_EQ(Planet(2).Location, 0);
    EXPECT_EQ(LiveShip(ch).AtomicD, 0);
    EXPECT_EQ(Live(ch).PlanetID, 0);
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(sector))) << Host().text(ch);
}

TEST_F(LandingTest, KillingColonistsTakesThemFromEquipmentFirst) {
    uint16_t sector = PlanetTwoOf(1, [](PlanetRecord &p) {
        p.EquColonists = 2;
        p.OrgColonists = 1;
        p.OreColonists = 10;
    });
    int ch = PlayerAt("alice", sector);
    Keys(ch, "L");
    // Five odd draws kill five groups; the six fighters sent are then lost on even ones.
    ScriptRandom({1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0});
    std::string t = Keys(ch, "ZAY6\r0\rQ");
    EXPECT_FALSE(Has(t, "For killing off")) << t;
    PlanetRecord p = Planet(2);
    EXPECT_EQ(p.EquColonists, 0);
    EXPECT_EQ(p.OrgColonists, 0);
    EXPECT_EQ(p.OreColonists, 8);
    EXPECT_EQ(LiveShip(ch).Fighters, 24);
}

}  // namespace
