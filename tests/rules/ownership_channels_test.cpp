// ownership_channels_test.cpp - owner ids, Federation space, sector counts, turn use, navigation
// hazard and the host's account deletion, for a player in the game.
#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "host/hostapi.h"
#include "tests/rules/rulestest.h"

namespace {

// Checks rules about who owns what, where traders stand and how turns run down, by building
// traders in the game's files and calling engine functions directly. Where a rule depends on the
// current player, Play puts him on a channel and RunOn calls the function inside that channel's
// coroutine. RunOn also returns the channel's output, so a bare "<done>" means that the function
// said nothing. After Play the live copy in pUsers is the one to change and check, while
// FilePlayer shows what has reached the file.
class Ownership : public testing::Test, public RulesTest {};

TEST_F(Ownership, AnIdIsHisWhenItIsHisNumberOrHisCorporation) {
    MakeTrader(3, "Alice", 11, 64003);
    int a = Play("alice", 3);
    // His number 3 and the corporation id 64003 that MakeTrader gave him are his; the ids one
    // higher, 4 and 64004, are not. Id 0 counts as not his either.
    struct Case { uint16_t id; bool notOwner; } cases[] = {
        {3, false}, {4, true}, {0, true}, {64003, false}, {64004, true}, {65006, true},
    };
    std::string seen = RunOn(a, [&] {
        for (const Case &c : cases) EXPECT_EQ(IsNotOwner(c.id), c.notOwner) << c.id;
    });
    EXPECT_EQ(seen, "<done>");
    // With no channel current nobody is the owner of a corporation's goods.
    EXPECT_TRUE(IsNotOwner(64003));
}

TEST_F(Ownership, FederationSpaceIsSectorsOneToTenAndTheStarDock) {
    MakeTrader(3, "Alice");
    int a = Play("alice", 3);
    // Keep sector 0 last: the checks after the run expect the position table and the live record
    // to hold the last sector set.
    struct Case { uint16_t sector; bool fed; } cases[] = {
        {1, true}, {10, true}, {11, false}, {Cfg.StarDockSector, true}, {Cfg.Sectors, false}, {0, true},
    };
    RunOn(a, [&] {
        for (const Case &c : cases) {
            SetPlayerSector(c.sector);
            EXPECT_EQ(InFedSpace(), c.fed) << c.sector;
        }
    });
    EXPECT_EQ(PlayerLocation[3], 0);   // the last sector set, in the position table too
    EXPECT_EQ(pUsers[a]->Player.Location, 0);
}

TEST_F(Ownership, PlayersInASectorCountTheLastPlayerNumberAndNotTheExcludedOne) {
    uint16_t last = Cfg.Users;
    MakeTrader(1, "First", 12);
    MakeTrader(7, "Seventh", 12);
    MakeTrader(last, "Last", 12);
    MakeTrader(8, "Elsewhere", 13);
    // Players 1, 7 and the last one stand in sector 12, which makes 3; leaving out 7 or the last
    // gives 2. Excluding 0 leaves nobody out.
    EXPECT_EQ(CountPlayersInSector(0, 12), 3);
    EXPECT_EQ(CountPlayersInSector(7, 12), 2);
    EXPECT_EQ(CountPlayersInSector(last, 12), 2);
    EXPECT_EQ(CountPlayersInSector(0, 14), 0);
}

TEST_F(Ownership, AnotherPlayerInTheSectorCountsOnlyInSpace) {
    MakeTrader(3, "Alice", 12);
    PlayerRecord landed = MakeTrader(4, "Bob", 12);
    // MakeTrader returns a copy of the record, so the planet counts only once PutPlayer has
    // written it back.
    landed.PlanetID = 9;
    PutPlayer(landed);
    int a = Play("alice", 3);
    RunOn(a, [] {
        EXPECT_FALSE(OtherPlayerInSector(12));   // only Bob, and he is on a planet
        EXPECT_FALSE(OtherPlayerInSector(13));
    });
    MakeTrader(5, "Carol", 12);
    RunOn(a, [] { EXPECT_TRUE(OtherPlayerInSector(12)); });
}

TEST_F(Ownership, TurnsRunningLowAreTold) {
    MakeTrader(3, "Alice");
    int a = Play("alice", 3);
    // The notice comes when turns fall from above 25 to 25 or fewer, or when 1 to 10 are left.
    // Using 5 of 3 turns stops at 0 instead of wrapping round the unsigned field.
    struct Case { uint16_t before, used, after; bool told; } cases[] = {
        {3, 5, 0, false},    // run out: nothing is said
        {30, 6, 24, true},   // fell to 25 or below from above it
        {24, 1, 23, false},  // already below 25, still above 10
        {11, 1, 10, true},   // 10 or fewer
        {5, 1, 4, true},
        {26, 1, 25, true},
        {25, 0, 25, false},
        {30, 30, 0, true},   // from above 25 to 0
    };
    for (const Case &c : cases) {
        // The trace number joins both inputs: 30 turns with 6 used shows as 3006.
        SCOPED_TRACE(c.before * 100 + c.used);
        pUsers[a]->Player.TurnsLeft = c.before;
        std::string seen = RunOn(a, [&] { UseTurns(c.used); });
        EXPECT_EQ(pUsers[a]->Player.TurnsLeft, c.after);
        std::string told = "You have " + std::to_string(c.after) + " turns left.\r";
        EXPECT_EQ(seen, c.told ? told + "<done>" : "<done>");
    }
}

TEST_F(Ownership, AMoveTellsTheTurnsItselfAndUncountedTurnsStay) {
    MakeTrader(3, "Alice");
    int a = Play("alice", 3);
    pUsers[a]->Player.TurnsLeft = 8;
    // 8 less 2 leaves 6, low enough for the notice, so the silence comes from the false argument.
    EXPECT_EQ(RunOn(a, [] { UseTurns(2, false); }), "<done>");
    EXPECT_EQ(pUsers[a]->Player.TurnsLeft, 6);
    Options.CountTurns = false;
    EXPECT_EQ(RunOn(a, [] { UseTurns(2); }), "<done>");
    EXPECT_EQ(pUsers[a]->Player.TurnsLeft, 6);
}

TEST_F(Ownership, TheTurnNoticeLeavesAtOnce) {
    MakeTrader(3, "Alice");
    int a = Play("alice", 3);
    pUsers[a]->Player.TurnsLeft = 9;
    std::string seen = RunOn(a, [] {
        TextOut.Printf("before ");
        UseTurns(1);
        EXPECT_EQ(prfptr, prfbuf);          // sent, not left waiting for the next yield
    });
    EXPECT_EQ(seen, "before You have 8 turns left.\r<done>");
}

TEST_F(Ownership, NavigationHazardRisesToAHundredButNeverInSectorOneOrAtTheStarDock) {
    SectorRecord s;
    ReadSector(20, &s);
    s.Asteroids = 80;
    WriteSector(&s, 0);
    // 80 and 30 would make 110, so the value stops at 100.
    AddNavHazard(20, 30);
    ReadSector(20, &s);
    EXPECT_EQ(s.Asteroids, 100);
    AddNavHazard(21, 5);
    ReadSector(21, &s);
    EXPECT_EQ(s.Asteroids, 5);
    for (uint16_t fed : {uint16_t{1}, Cfg.StarDockSector}) {
        AddNavHazard(fed, 50);
        ReadSector(fed, &s);
        EXPECT_EQ(s.Asteroids, 0) << fed;
    }
}

TEST_F(Ownership, ADeletedAccountMarksItsTraderAbsentSinceDayZero) {
    PlayerRecord p = MakeTrader(5, "Eve");
    p.LastDayOn = 16000;
    PutPlayer(p);
    PlayerRecord q = MakeTrader(6, "Frank");
    q.LastDayOn = 16000;
    PutPlayer(q);
    h.createAccount("user5");
    h.deleteAccount("USER5");      // user-ids compare without case
    EXPECT_EQ(FilePlayer(5).LastDayOn, 0);
    EXPECT_EQ(FilePlayer(6).LastDayOn, 16000);
    EXPECT_STREQ(FilePlayer(5).GameName, "Eve");   // nothing else is removed
}

TEST_F(Ownership, ATraderInTheGameIsSavedBeforeHisDeletedAccountMarksHim) {
    PlayerRecord p = MakeTrader(5, "Eve");
    p.LastDayOn = 16000;
    PutPlayer(p);
    int e = Play("user5", 5);
    // Only the live copy gets 777, so finding it in the file proves that he was saved. The zero
    // day proves that the mark came after, since a later save would put the live copy's day back.
    pUsers[e]->Player.Credits = 777;
    h.deleteAccount("user5");      // the host logs him off first: his game saves him
    EXPECT_EQ(InGame[e], 0);
    EXPECT_EQ(FilePlayer(5).LastDayOn, 0);
    EXPECT_EQ(FilePlayer(5).Credits, 777);
}

TEST_F(Ownership, ClearingTheRouteForgetsTheCourse) {
    MakeTrader(3, "Alice");
    int a = Play("alice", 3);
    SCRATCH[a].CourseHops = 4;
    SCRATCH[a].CourseStep = 2;
    SCRATCH[a].Course[1] = 17;
    SCRATCH[a].Course[2] = 18;
    RunOn(a, [] { ClearRoute(); });
    EXPECT_EQ(SCRATCH[a].CourseHops, 0);
    EXPECT_EQ(SCRATCH[a].CourseStep, 0);
    EXPECT_EQ(SCRATCH[a].Course[1], 0);
    ClearRoute();   // with no channel current: nothing to clear, and nothing breaks
}

} // namespace
