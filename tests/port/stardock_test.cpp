// stardock_test.cpp - landing on the StarDock (its turn, screens, the sector told, the port free
// meanwhile), its prompt's keys, the pickpockets behind every other key, and the blast-off.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/random.h"
#include "tests/port/porttest.h"

namespace {

// Plays the StarDock through alice's keys and checks what she sees, her live record and, after the
// blast-off, the stored one. SetUpDock() has to run first: it stores both traders, starts the game
// and moves alice to the dock's sector, while bob stays out until a test brings him in to hear the
// sector messages. Land() then takes her to the prompt at which the other keys are tried. Draws
// are scripted after the landing, so that they meet the key under test.
class StarDock : public PortTest {
protected:
    void SetUpDock(const TraderSpec &alice) {
        PutTrader(1, alice);
        PutTrader(2, {.userid = "bob"});
        Start();
        a_ = TraderAt("alice", Cfg.StarDockSector);
        Live(a_).AnsiOK2 = 0;   // no landing screens: message 106
    }
    // Alice lands; her screen up to the StarDock's prompt.
    std::string Land() { return Keys(a_, "PS"); }
    int a_ = -1;
};

const char *const DockPrompt = "<StarDock> Where to? (?=Help) ";

TEST_F(StarDock, LandingCostsOneTurnAndFreesThePort) {
    SetUpDock({.userid = "alice"});
    // Bob must be in the sector before she lands, or he would miss the message.
    int b = TraderAt("bob", Cfg.StarDockSector);
    std::string t = Land();
    EXPECT_TRUE(Has(t, "Landing on Federation StarDock")) << t;
    EXPECT_TRUE(Has(t, "Your ship glides into a docking bay of the great Federation StarDock."));
    EXPECT_TRUE(Has(t, "One turn deducted, 99 turns left."));
    EXPECT_TRUE(Has(t, DockPrompt));
    // On the StarDock a trader's PlanetID is one past the last planet number, so it clashes with
    // no real planet; after a refused landing or a blast-off it is 0.
    EXPECT_EQ(Live(a_).PlanetID, Cfg.Planets + 1);
    EXPECT_EQ(Live(a_).TurnsLeft, 99);
    EXPECT_EQ(LiveShip(a_).Ports, 1);
    // She holds no port lock while inside, which is what lets bob open the port menu below.
    EXPECT_EQ(PortLock[a_], 0);
    EXPECT_TRUE(Has(Host().text(b), "alice lands on the StarDock.")) << Host().text(b);
    // The port is free while she is on the StarDock.
    EXPECT_TRUE(Has(Keys(b, "P"), "<S> Land on the StarDock"));
    Keys(b, "Q");
    // However long she stays, it was one turn.
    Keys(a_, "?");
    Keys(a_, "?");
    EXPECT_EQ(Live(a_).TurnsLeft, 99);
}

TEST_F(StarDock, WithTheLandingScreensThePlayerPausesBetweenThem) {
    SetUpDock({.userid = "alice"});
    Live(a_).AnsiOK2 = 1;
    std::string t = Land();
    EXPECT_FALSE(Has(t, "Your ship glides into a docking bay")) << t;
    EXPECT_TRUE(Has(t, "[Pause]")) << t;
    EXPECT_TRUE(Has(Keys(a_, "\r"), DockPrompt));
}

TEST_F(StarDock, WithoutTurnsTheLandingIsRefused) {
    SetUpDock({.userid = "alice", .turns = 0});
    std::string t = Land();
    EXPECT_TRUE(Has(t, "You don't have any turns left.")) << t;
    EXPECT_FALSE(Has(t, DockPrompt));
    EXPECT_TRUE(Has(t, MainPromptFor(Cfg.StarDockSector)));
    EXPECT_EQ(Live(a_).PlanetID, 0);
}

TEST_F(StarDock, TheMenuAndTheHelpTopic) {
    SetUpDock({.userid = "alice"});
    Land();
    for (const char *key : {"?", "\r", "-"}) {
        std::string t = Keys(a_, key);
        EXPECT_TRUE(Has(t, "S  Shipyards: buy, sell and register ships")) << key << t;
        EXPECT_TRUE(Has(t, "Q  Blast off from the StarDock")) << key;
        EXPECT_TRUE(Has(t, DockPrompt)) << key;
    }
    // The manual's STARDOCK MENU section, up to the HARDWARE MENU heading.
    std::string t = Keys(a_, "!");
    EXPECT_TRUE(Has(t, "STARDOCK MENU")) << t;
    EXPECT_TRUE(Has(t, "Section 7 line 3."));
    EXPECT_FALSE(Has(t, "HARDWARE MENU"));
    EXPECT_TRUE(Has(t, DockPrompt));
}

// A key that leads nowhere: rand() mod 10, and 0 costs half the credits.
struct WrongTurn {
    const char *name;
    const char *keys;
    int draw;
    const char *text;
    // A double, since credits can have a fraction: half of the odd 1001 is 500.5, which
    // whole-number halving would turn into 500.
    double credits;
};

class WrongTurns : public StarDock, public testing::WithParamInterface<WrongTurn> {};

TEST_P(WrongTurns, OneInTenIsAPickpocket) {
    const WrongTurn &c = GetParam();
    SetUpDock({.userid = "alice", .credits = 1001});
    Land();
    ScriptRandom({c.draw});
    std::string t = Keys(a_, c.keys);
    EXPECT_TRUE(Has(t, c.text)) << c.keys << t;
    EXPECT_EQ(Live(a_).Credits, c.credits) << c.keys;
    // No draw left over shows that the key took one; 42 with Enter counts as one wrong turn, not
    // one per digit.
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_TRUE(Has(t, DockPrompt));
}

INSTANTIATE_TEST_SUITE_P(
    StarDock, WrongTurns,
    testing::Values(WrongTurn{"a letter, draw 1", "Z", 1, "You wander the StarDock's crowded corridors", 1001},
                    WrongTurn{"a letter, draw 9", "Z", 9, "You wander the StarDock's crowded corridors", 1001},
                    WrongTurn{"a letter, draw 0", "Z", 0, "half of your credits", 500.5},
                    // The radio is no way out here.
                    WrongTurn{"the radio key, draw 0", "'", 0, "half of your credits", 500.5},
                    WrongTurn{"a number, draw 3", "42\r", 3, "You wander the StarDock's crowded corridors", 1001}),
    [](const testing::TestParamInfo<WrongTurn> &i) { return CaseName(i.param.name); });

TEST_F(StarDock, BlastingOffTellsTheSectorAndSavesTheTrader) {
    SetUpDock({.userid = "alice"});
    int b = TraderAt("bob", Cfg.StarDockSector);
    Land();
    // Drops the landing message, so the text checked below was written on the blast-off.
    Host().clear(b);
    std::string t = Keys(a_, "Q");
    EXPECT_TRUE(Has(t, "You return to your ship and blast off from the StarDock.")) << t;
    EXPECT_TRUE(Has(t, MainPromptFor(Cfg.StarDockSector)));
    EXPECT_EQ(Live(a_).PlanetID, 0);
    EXPECT_TRUE(Has(Host().text(b), "alice blasts off from the StarDock.")) << Host().text(b);
    // Read back from storage: the turn spent on landing has been saved, and PlanetID is 0 there
    // too, so the stored trader is no longer on the StarDock.
    PlayerRecord stored = StoredPlayer(1);
    EXPECT_EQ(stored.TurnsLeft, 99);
    EXPECT_EQ(stored.PlanetID, 0);
    EXPECT_EQ(StoredShip(1).Ports, 1);
}

}  // namespace
