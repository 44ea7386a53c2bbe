// death_test.cpp - the current player's own ship destroyed: the pod home or death, the end of his
// game inside his session and from a timer, and a trader's death.
#include <gtest/gtest.h>

#include <string>

#include "engine/access.h"
#include "engine/online/arrival.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hostapi.h"
#include "tests/combat/combattest.h"

namespace {

// Checks what happens when the current player loses his own ship. Each test writes a trader to the
// files, plays him, and calls ShipDestroyed, KillPlayer or ArriveInSector, either inside his
// session through Act or from outside with usrnum set by hand as a timer would. It then compares
// his output, the saved records and the position tables. ExpectEnded comes last, since it types a
// new line and so starts a new coroutine on the channel.
class Death : public CombatTest {
protected:
    std::string closing;
    // gtest calls SetUp after the fixture's constructor has started the module, so the option file
    // can be read here. The tests count this text in the output to see that the session was closed
    // exactly once.
    void SetUp() override { closing = OptionFile.GetMsgBlk(59); }
    // Alice, flying a ship of `type`, came from `last` into 55.
    int Alice(uint8_t type, uint16_t last)
    {
        PlayerRecord alice = MakeTrader(1, "alice", 55, type);
        // MakeTrader sets the last sector to the trader's own, so it is changed and written back
        // before Play makes the record live.
        alice.LastSector = last;
        PutPlayer(alice);
        return Play("alice", 1);
    }
    // The session has ended: out of the game, no coroutine, and the next line starts afresh.
    void ExpectEnded(int ch)
    {
        EXPECT_EQ(InGame[ch], 0);
        EXPECT_FALSE(HSHasCoroutine(ch));
        h.clear(ch);
        h.type(ch, "again");
        // The echoed line is followed by "menu", which TestMenu prints only on starting, so the
        // old coroutine cannot have taken the line.
        EXPECT_EQ(h.take(ch), "again\rmenu\r");
    }
};

TEST_F(Death, AnEscapePodTakesHimBackAndTheFatalSectorIsAvoided)
{
    int a = Alice(3, 54);
    // Two witnesses: bob in the sector of the wreck sees the pod leave, and carol in 54 sees it
    // arrive.
    MakeTrader(2, "bob", 55, 1);
    MakeTrader(3, "carol", 54, 1);
    int b = Play("bob", 2);
    int c = Play("carol", 3);
    int hazard = Hazard(55);
    Act(a, [] { ShipDestroyed(); });
    EXPECT_EQ(Hazard(55), hazard + 1);

    std::string raw = h.raw(a);
    std::string seen = h.take(a);
    EXPECT_NE(seen.find("Your Missile Frigate has been destroyed!\r\r"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Your trusty Escape Pod is functioning normally.\r"
                        "For getting blown up you LOSE 100 experience point(s).\r"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("Sector 55 will now be avoided in future navigation calculations\r"), std::string::npos);
    EXPECT_EQ(CountOf(raw, closing), 1);
    EXPECT_EQ(seen.find("done"), std::string::npos);   // nothing after it ran
    EXPECT_EQ(h.take(b), "Alice's escape pod warps out of the sector!\r<235>prompt>");
    EXPECT_EQ(h.take(c), "Alice warps into the sector.\r<235>prompt>");

    PlayerRecord p = FilePlayer(1);
    EXPECT_EQ(p.Location, 54);
    // A tenth of the 1000 points is lost, while the credits stay whole when a player loses his own
    // ship this way.
    EXPECT_EQ(p.Experience, 900);
    EXPECT_EQ(p.Credits, 1000);
    EXPECT_EQ(p.TimesBlownUp, 1);
    EXPECT_EQ(p.BlownUpToday, 1);
    EXPECT_EQ(p.PlanetID, 0);
    // The bitmap counts from 0, so sector 55 is bit 54.
    EXPECT_TRUE(BitTest(p.Avoided, 55 - 1));
    ShipRecord s = FileShip(1);
    // The pod takes over ship record 1, and the cloak that MakeTrader switched on has to be gone
    // from both the record and the table.
    EXPECT_EQ(s.ShipType, EscapePodType);
    EXPECT_STREQ(s.ShipName, "Meridon");
    EXPECT_EQ(s.Location, 54);
    EXPECT_EQ(s.Cloaked, 0);
    EXPECT_EQ(s.Fighters, 1);
    // The position tables are checked beside the files because they are separate copies that have
    // to agree.
    EXPECT_EQ(PlayerLocation[1], 54);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 54);
    EXPECT_EQ(ShipInfo[1].Flags & ShipCloaked, 0);
    ExpectEnded(a);
}

TEST_F(Death, APodWithoutAPlaceToGoBackToLandsInSectorOne)
{
    // With no last sector, or with 101, the pod goes to sector 1, while 100 is still accepted, so
    // the last two cases mark the upper limit.
    struct Case {
        uint16_t last, home;
    } cases[] = {{0, 1}, {101, 1}, {100, 100}};
    for (const Case &c : cases) {
        int a = Alice(3, c.last);
        Act(a, [] { ShipDestroyed(); });
        EXPECT_EQ(FilePlayer(1).Location, c.home) << c.last;
        EXPECT_EQ(FileShip(1).Location, c.home) << c.last;
        // Hangs up so that the next round can log alice on afresh.
        h.hangup(a);
    }
}

TEST_F(Death, WithoutAPodHeStartsOverFromScratchAndKeepsHisCredits)
{
    Cfg.DeathDelay = 2;
    // cofdat turns the packed date into a day number, to which the delay of 2 days can be added.
    uint16_t gameDay = static_cast<uint16_t>(cofdat(static_cast<uint16_t>(GameToday())));
    uint16_t day = today();
    // Two losses already counted today make this one the third, which kills in any ship type. The
    // other two cases die on a first loss because of the ship they fly, and without the exploding
    // craft message.
    struct Case {
        const char *what;
        uint8_t type;
        int16_t lossesToday;
        bool trauma;
    } cases[] = {
        {"the third loss today", 3, 2, true},
        {"a Scout Marauder", ScoutMarauderType, 0, false},
        {"an escape pod", EscapePodType, 0, false},
    };
    for (const Case &c : cases) {
        PlayerRecord alice = MakeTrader(1, "alice", 55, c.type);
        alice.LastSector = 54;
        alice.LastDateBlownUp = day;
        alice.BlownUpToday = c.lossesToday;
        // An odd negative value shows the rounding: half of -301 is cut toward zero to -150. The
        // experience is halved as well, from 1000 to 500.
        alice.Alignment = -301;
        PutPlayer(alice);
        int a = Play("alice", 1);
        Act(a, [] { ShipDestroyed(); });
        std::string raw = h.raw(a);
        std::string seen = h.take(a);
        EXPECT_EQ(seen.find("exploding the craft!") != std::string::npos, c.trauma) << c.what;
        EXPECT_NE(seen.find("You will have to start over from scratch!\r"
                            "Maybe you'll have better luck with a different ship!\r"),
                  std::string::npos)
            << c.what;
        EXPECT_EQ(seen.find("Escape Pod is functioning"), std::string::npos) << c.what;
        EXPECT_EQ(CountOf(raw, closing), 1) << c.what;

        PlayerRecord p = FilePlayer(1);
        EXPECT_EQ(p.Location, SlotClaimed) << c.what;
        EXPECT_EQ(p.ShipID, 0) << c.what;
        EXPECT_EQ(p.Credits, 1000) << c.what;
        EXPECT_EQ(p.Experience, 500) << c.what;
        EXPECT_EQ(p.Alignment, -150) << c.what;
        // He caused his own death, so he is recorded as his own killer.
        EXPECT_EQ(p.KillerID, 1) << c.what;
        EXPECT_EQ(p.TimesBlownUp, 1) << c.what;
        EXPECT_EQ(p.LastDayOn, static_cast<uint16_t>(gameDay + 2)) << c.what;
        EXPECT_EQ(PlayerLocation[1], SlotClaimed) << c.what;
        ShipRecord s = FileShip(1);
        EXPECT_EQ(s.Location, 0) << c.what;
        // The dead player's ship loses its owner here, unlike in a death through DestroyShip,
        // where the owner is kept.
        EXPECT_EQ(s.OwnerID, 0) << c.what;
        EXPECT_EQ(ShipInfo[1].ShipLocation, 0) << c.what;
        EXPECT_EQ(ShipInfo[1].ShipPilot, 0) << c.what;
        ExpectEnded(a);
        h.hangup(a);
    }
}

TEST_F(Death, KillPlayerFromATimerEndsTheSessionAndReturns)
{
    Cfg.DeathDelay = 0;
    MakeTrader(2, "bob", 55, 3);
    int b = Play("bob", 2);
    // The boarding timer makes the victim's channel current and acts outside every coroutine.
    bool returned = false;
    // Outside a coroutine nothing selects the channel, so it is set by hand and put back to -1
    // afterwards, before the harness runs on.
    usrnum = b;
    KillPlayer(2, 2, 1);
    returned = true;
    usrnum = -1;
    EXPECT_TRUE(returned);
    h.run();
    EXPECT_EQ(CountOf(h.raw(b), closing), 1);
    EXPECT_EQ(FilePlayer(2).Location, SlotClaimed);
    EXPECT_EQ(FilePlayer(2).ShipID, 0);
    EXPECT_EQ(FileShip(2).OwnerID, 0);
    // Bob's was the only session, so no coroutine stack may remain once it has ended.
    EXPECT_EQ(HSStacksMapped(), 0);
    ExpectEnded(b);
}

TEST_F(Death, AShipLostToATimerEndsTheSessionAndReturns)
{
    PlayerRecord bob = MakeTrader(2, "bob", 55, 3);
    bob.LastSector = 54;
    PutPlayer(bob);
    int b = Play("bob", 2);
    usrnum = b;
    // The same call that never returns inside a session has to come back here, since no coroutine
    // of the victim is running that could be left.
    ShipDestroyed();
    usrnum = -1;
    h.run();
    std::string raw = h.raw(b);
    EXPECT_NE(raw.find("Escape Pod is functioning normally."), std::string::npos);
    EXPECT_EQ(CountOf(raw, closing), 1);
    EXPECT_EQ(FilePlayer(2).Location, 54);
    EXPECT_EQ(FileShip(2).ShipType, EscapePodType);
    ExpectEnded(b);
}

TEST_F(Death, KillPlayerWithItsEndEndsTheCurrentSessionAtOnce)
{
    MakeTrader(1, "alice", 55, 3);
    int a = Play("alice", 1);
    // With 1 as the last argument the call does not return to the action, which is why "done" must
    // be missing.
    Act(a, [] { KillPlayer(1, 1, 1); });
    std::string raw = h.raw(a);
    EXPECT_EQ(CountOf(raw, closing), 1);
    EXPECT_EQ(raw.find("done"), std::string::npos);
    EXPECT_EQ(FilePlayer(1).Location, SlotClaimed);
    ExpectEnded(a);
}

TEST_F(Death, KillPlayerWithoutItsEndReturnsToTheCaller)
{
    MakeTrader(1, "alice", 55, 3);
    MakeTrader(2, "bob", 56, 3);
    int a = Play("alice", 1);
    // With 0 as the last argument the caller carries on: alice sees "done" and her prompt, and
    // bob, who is not playing, is changed in the files.
    Act(a, [] { KillPlayer(1, 2, 0); });
    EXPECT_EQ(h.take(a), "done\rprompt>");
    PlayerRecord p = FilePlayer(2);
    EXPECT_EQ(p.KillerID, 1);
    EXPECT_EQ(p.Location, SlotClaimed);
    EXPECT_EQ(FileShip(2).Location, 0);
}

TEST_F(Death, MinesThatDestroyTheShipOnArrivalSendThePodBack)
{
    int a = Alice(3, 54);
    Guard(55, 0, 0, 10, 7);   // ten foreign Armid mines: half of them always go off
    // Read after Guard, so that writing the sector back keeps the ten mines while the asteroids
    // and Limpet mines are removed as other sources of damage.
    SectorRecord sector = GetSector(55);
    sector.Asteroids = 0;
    sector.MinesLimpet = 0;
    WriteSector(&sector, 0);
    Act(a, [] {
        // With no shields or fighters left, the five mines that go off are enough to destroy the
        // ship.
        pUsers[usrnum]->Ship.Shields = 0;
        pUsers[usrnum]->Ship.Fighters = 0;
        pUsers[usrnum]->Ship.Photons = 0;
        ArriveInSector(54, 0);
    });
    std::string raw = h.raw(a);
    std::string seen = h.take(a);
    EXPECT_NE(seen.find("5 space mine(s) detonate near you!"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Life Support knocked out!"), std::string::npos);
    EXPECT_NE(seen.find("Your trusty Escape Pod is functioning normally."), std::string::npos);
    EXPECT_EQ(seen.find("done"), std::string::npos);
    EXPECT_EQ(CountOf(raw, closing), 1);
    EXPECT_EQ(FilePlayer(1).Location, 54);
    EXPECT_TRUE(BitTest(FilePlayer(1).Avoided, 55 - 1));
    ExpectEnded(a);
}

}  // namespace
