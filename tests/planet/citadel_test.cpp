// citadel_test.cpp - a citadel built level by level, its treasury, the owner's rule, and a trader
// who rests in it and comes back into the game there.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/tables.h"
#include "host/htime.h"
#include "tests/planet/planettest.h"

namespace {

using CitadelTest = PlanetTest;

// Plays the citadel commands by typed keys and checks the text shown, the live trader and the
// records on file. A test stores its traders, calls Start, makes planet 2 in an empty sector and
// only then puts a trader there, so that the records exist before the session that uses them. Need
// asks the game itself what a level requires, so the tests work with those figures and not with
// copies of them. To change the planet during a session, a test reads its record afresh, alters it
// and saves it whole.
CitadelLevelNeed Need(int level) {
    CitadelLevelNeed n{};
    EXPECT_TRUE(CitadelNeedFor(0, level, &n));
    return n;
}

TEST_F(CitadelTest, ACitadelIsBuiltLevelByLevelWithItsRequirements) {
    PutTrader(1, {.userid = "alice"});
    Start();
    uint16_t sector = EmptySector();
    const CitadelLevelNeed one = Need(1);
    // The stocks are exactly what level 1 requires, so a correct charge leaves 0 of each good
    // while the colonists stay as they were.
    MakePlanet(2, sector, 1, [&](PlanetRecord &p) {
        p.OreColonists = one.Colonist;
        p.OreInv = one.Ore;
        p.OrgInv = one.Org;
        p.EquInv = one.Equ;
    });
    int ch = PlayerAt("alice", sector);
    Keys(ch, "L");
    std::string t = Keys(ch, "C");
    EXPECT_TRUE(Has(t, "<Build Citadel>")) << t;
    EXPECT_TRUE(Has(t, "Do you wish to construct a Citadel? ")) << t;
    t = Keys(ch, "Y");
    EXPECT_TRUE(Has(t, "your Citadel will be completed in " + std::to_string(one.Days) + " days!")) << t;
    PlanetRecord p = Planet(2);
    EXPECT_EQ(p.OreInv, 0);
    EXPECT_EQ(p.OrgInv, 0);
    EXPECT_EQ(p.EquInv, 0);
    EXPECT_EQ(p.OreColonists, one.Colonist) << "the colonists stay";
    // DaysTilComplete holds the day number on which the work ends, not a count of days left: a
    // level of 3 days begun on day 1000 would store 1003.
    EXPECT_EQ(static_cast<uint16_t>(p.DaysTilComplete), cofdat(today()) + one.Days);

    t = Keys(ch, "C");
    EXPECT_TRUE(Has(t, "Be patient, your Citadel is not yet finished.")) << t;

    // The level is done; the next one falls one unit of Fuel Ore short.
    const CitadelLevelNeed two = Need(2);
    p = Planet(2);
    // Level 1 with no completion day set counts as finished, so the C that was answered with "Be
    // patient" above now enters the citadel.
    p.DefenseLvl = 1;
    p.DaysTilComplete = 0;
    p.OreColonists = two.Colonist;
    p.OreInv = two.Ore - 1;
    p.OrgInv = two.Org;
    p.EquInv = two.Equ;
    SavePlanet(&p);
    t = Keys(ch, "C");
    EXPECT_TRUE(Has(t, "<Enter Citadel>")) << t;
    EXPECT_TRUE(Has(t, "Citadel command (?=Help) ")) << t;
    t = Keys(ch, "UY");
    EXPECT_TRUE(Has(t, "<Upgrade Citadel>")) << t;
    EXPECT_TRUE(Has(t, "Do you wish to construct a Combat Control Computer? ")) << t;
    EXPECT_TRUE(Has(t, "units of Fuel Ore.")) << t;
    // Organics are exactly enough, so the list of what is lacking must name the ore alone.
    EXPECT_FALSE(Has(t, "units of Organics.")) << t;
    EXPECT_TRUE(Has(t, "Try again later when you have enough of everything on this planet.")) << t;
    // A refused upgrade must not start the clock.
    EXPECT_EQ(Planet(2).DaysTilComplete, 0);

    p = Planet(2);
    p.OreInv = two.Ore;
    SavePlanet(&p);
    t = Keys(ch, "UY");
    EXPECT_TRUE(Has(t, "your Combat Control Computer will be completed in")) << t;
    t = Keys(ch, "U");
    EXPECT_TRUE(Has(t, "You may not upgrade while the Combat Control Computer is being built.")) << t;
    // A computer still under construction does not count yet, so its command is refused as if none
    // had been ordered.
    t = Keys(ch, "M");
    EXPECT_TRUE(Has(t, "This Citadel does not have a Combat Control Computer.")) << t;
    Keys(ch, "QQ");
}

TEST_F(CitadelTest, TheTreasuryTakesAndGivesCredits) {
    PutTrader(1, {.userid = "alice", .credits = 1000});
    Start();
    uint16_t sector = EmptySector();
    MakePlanet(2, sector, 1, [](PlanetRecord &p) { p.DefenseLvl = 1; });
    int ch = PlayerAt("alice", sector);
    Keys(ch, "LC");
    std::string t = Keys(ch, "T");
    // After the first T, a second T pays credits in, while Enter alone, as used further down,
    // takes them out.
    t += Keys(ch, "T");
    t += Keys(ch, "300\r");
    EXPECT_TRUE(Has(t, "You have 700 credits, and the Treasury has 300")) << t;
    EXPECT_EQ(Planet(2).Treasury, 300);
    EXPECT_EQ(StoredPlayer(1).Credits, 700) << "the deal is on file at once";
    t = Keys(ch, "T\r");
    // One credit more than the 300 held is refused. The 100 taken next leaves 200 in the treasury
    // and brings the trader from 700 to 800.
    t += Keys(ch, "301\r");
    EXPECT_TRUE(Has(t, "There isn't that much in the Treasury.")) << t;
    t = Keys(ch, "T\r");
    t += Keys(ch, "100\r");
    EXPECT_EQ(Planet(2).Treasury, 200);
    EXPECT_EQ(Live(ch).Credits, 800);
    Keys(ch, "QQ");
}

TEST_F(CitadelTest, OnlyThePlanetsOwnerMayUseItsCitadel) {
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob"});
    Start();
    uint16_t sector = EmptySector();
    MakePlanet(2, sector, 1, [](PlanetRecord &p) {
        p.DefenseLvl = 1;
        p.Treasury = 5000;
    });
    int ch = PlayerAt("bob", sector);
    Keys(ch, "L");
    std::string t = Keys(ch, "C");
    // Bob can land on the planet, but the citadel checks the owner again by itself.
    EXPECT_TRUE(Has(t, "The citadel's systems answer only to the planet's owner.")) << t;
    EXPECT_FALSE(Has(t, "Citadel command")) << t;
    // Claiming it first, as any lander may, opens the citadel.
    Keys(ch, "O");
    t = Keys(ch, "C");
    EXPECT_TRUE(Has(t, "Citadel treasury contains 5,000 credits.")) << t;
    Keys(ch, "QQ");
}

TEST_F(CitadelTest, ATraderWhoRemainsInTheCitadelComesBackThere) {
    PutTrader(1, {.userid = "alice"});
    Start();
    uint16_t sector = EmptySector();
    MakePlanet(2, sector, 1, [](PlanetRecord &p) { p.DefenseLvl = 1; });
    int ch = PlayerAt("alice", sector);
    LiveShip(ch).OreInv = 0;
    Keys(ch, "LC");
    std::string t = Keys(ch, "RYN");
    EXPECT_FALSE(Has(t, "Blasting off")) << t;
    EXPECT_EQ(StoredPlayer(1).PlanetID, 2);
    EXPECT_EQ(StoredShip(1).TransferShip, 0);

    // Hanging up ends the session, so the return has to work from the stored player, whose
    // PlanetID is 2. The new call may get another channel, which is why ch is set again.
    Host().hangup(ch);
    ch = FrontMenuCaller("alice");
    Host().type(ch, "T");
    // Enter is pressed to get past whatever comes before the planet prompt; the limit of 8 ends
    // the loop if the prompt never shows.
    for (int i = 0; i < 8 && !Has(Host().text(ch), "Planet command"); ++i) Host().keys(ch, "\r");
    t = Host().text(ch);
    EXPECT_TRUE(Has(t, "Planet #2 in sector")) << t;
    EXPECT_TRUE(Has(t, "Planet command (?=help) [D] ")) << t;
    // The trader is put back on the planet where he rested and does not go through a landing
    // again.
    EXPECT_FALSE(Has(t, "Landing sequence engaged")) << t;
    EXPECT_EQ(Live(ch).PlanetID, 2);
    t = Keys(ch, "Q");
    EXPECT_TRUE(Has(t, "Blasting off from Test World 2")) << t;
    EXPECT_EQ(Live(ch).PlanetID, 0);
}

}  // namespace
