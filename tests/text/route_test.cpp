// route_test.cpp - the warp map, the sector bitmaps and course plotting over small universes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/route.h"
#include "tests/support/host.h"

namespace {

// Lays out small warp maps, runs CalcRoute on channel 0 and checks the hop count, the course slots
// and the lock it leaves behind. The search works outward level by level through SectorMap, holds
// NavLock under its channel number and calls the yield hook every RouteLevelsPerYield levels. Map,
// lock, hook and settings are globals, so SetUp resets them all and TearDown drops the hook before
// another test can trigger it. Warps reach the map through SetSectorWarps, which ignores sectors
// beyond Cfg.Sectors, so a larger universe must be set before it is filled.
class Route : public ::testing::Test {
protected:
    TestChannels channels{2};

    void SetUp() override {
        Cfg = Config{};
        Cfg.Sectors = 20;
        Cfg.MaxCourseLength = 30;
        std::memset(SectorMap, 0, sizeof SectorMap);
        NavLock = NoChannel;
        RouteLevelsPerYield = 10;
        YieldHook = nullptr;
    }
    void TearDown() override { YieldHook = nullptr; }

    // Sets one-way warps and replaces whatever the sector had, because the unused slots of the
    // zeroed record are written too. The list must not be longer than rec.Warp; k is not checked.
    static void Warps(uint16_t s, std::initializer_list<uint16_t> to) {
        SectorRecord rec{};
        rec.Number = s;
        int k = 0;
        for (uint16_t w : to) rec.Warp[k++] = w;
        SetSectorWarps(rec);
    }
    // Two-way warps along a chain a, a+1, ..., b.
    static void Chain(uint16_t a, uint16_t b) {
        for (uint16_t s = a; s <= b; ++s) {
            std::vector<uint16_t> w;
            if (s > a) w.push_back(static_cast<uint16_t>(s - 1));
            if (s < b) w.push_back(static_cast<uint16_t>(s + 1));
            SectorRecord rec{};
            rec.Number = s;
            for (size_t k = 0; k < w.size(); ++k) rec.Warp[k] = w[k];
            SetSectorWarps(rec);
        }
    }
    // Course slots count from 1 and leave out the starting sector, so slot 1 is the first hop and
    // slot CourseHops the destination.
    std::vector<uint16_t> Course() {
        ScratchRecord &sc = channels.Scratch(0);
        return std::vector<uint16_t>(sc.Course + 1, sc.Course + 1 + sc.CourseHops);
    }
};

TEST_F(Route, ShortestCourse) {
    Warps(1, {2, 5});
    Warps(2, {3});
    Warps(3, {4});
    Warps(5, {4});
    // Two hops through 5 beat three through 2 and 3, although 2 stands in the lower slot. The
    // return value is the number of hops, 0 for no course.
    EXPECT_EQ(CalcRoute(1, 4, 0, nullptr), 2);
    EXPECT_EQ(Course(), (std::vector<uint16_t>{5, 4}));
    EXPECT_EQ(NavLock, NoChannel);
}

TEST_F(Route, TieGoesToTheEarliestReachedSectorAndLowerSlot) {
    // Sector 3 sits in the first slot and is reached before 2, so it is the one that claims sector
    // 4 on the next level.
    Warps(1, {3, 2});
    Warps(2, {4});
    Warps(3, {4});
    EXPECT_EQ(CalcRoute(1, 4, 0, nullptr), 2);
    EXPECT_EQ(Course(), (std::vector<uint16_t>{3, 4}));
    // This replaces the warp from 3 to 4. Sector 3 is expanded before 2, so the second level is
    // reached in the order 6, 7, 8 and 6 gets to 9 first.
    Warps(3, {6, 7});
    Warps(6, {9});
    Warps(7, {9});
    Warps(2, {8});
    Warps(8, {9});
    EXPECT_EQ(CalcRoute(1, 9, 0, nullptr), 3);
    EXPECT_EQ(Course(), (std::vector<uint16_t>{3, 6, 9}));
}

TEST_F(Route, NeighbourFoundEvenWithCourseLengthZero) {
    Cfg.MaxCourseLength = 0;
    Chain(1, 5);
    // A length of 0 still allows one level, enough for a neighbour but not for a sector two hops
    // away.
    EXPECT_EQ(CalcRoute(1, 2, 0, nullptr), 1);
    EXPECT_EQ(Course(), (std::vector<uint16_t>{2}));
    EXPECT_EQ(CalcRoute(1, 3, 0, nullptr), 0);
}

TEST_F(Route, CourseLengthIsTheDeepestSearch) {
    Cfg.MaxCourseLength = 4;
    Chain(1, 10);
    EXPECT_EQ(CalcRoute(1, 5, 0, nullptr), 4);
    EXPECT_EQ(Course(), (std::vector<uint16_t>{2, 3, 4, 5}));
    EXPECT_EQ(CalcRoute(1, 6, 0, nullptr), 0);
    // The course of four hops found just before must not survive the failed search.
    EXPECT_EQ(channels.Scratch(0).CourseHops, 0);
}

TEST_F(Route, NoCourseToItselfOrAcrossAGap) {
    Chain(1, 5);
    Chain(7, 9);
    EXPECT_EQ(CalcRoute(3, 3, 0, nullptr), 0);
    // A leftover step that the failing search has to reset.
    channels.Scratch(0).CourseStep = 4;
    EXPECT_EQ(CalcRoute(1, 8, 0, nullptr), 0);
    EXPECT_EQ(channels.Scratch(0).CourseHops, 0);
    EXPECT_EQ(channels.Scratch(0).Course[1], 0);
    EXPECT_EQ(channels.Scratch(0).CourseStep, 0);
}

TEST_F(Route, DepthCappedAtTheCourseSlots) {
    Cfg.Sectors = 100;
    Cfg.MaxCourseLength = 255;
    Chain(1, 100);
    ScratchRecord &other = channels.Scratch(1);
    // Fills the neighbouring channel's record with a pattern, so that a course running past
    // channel 0's slots would show up in the comparison below.
    std::memset(&other, 0xA5, sizeof other);
    // From 1 to 54 takes 53 hops, the deepest search possible even though the setting asks for
    // 255; sector 55 is one hop too far.
    EXPECT_EQ(CalcRoute(1, 54, 0, nullptr), 53);
    EXPECT_EQ(channels.Scratch(0).Course[53], 54);
    EXPECT_EQ(channels.Scratch(0).Course[1], 2);
    EXPECT_EQ(CalcRoute(1, 55, 0, nullptr), 0);
    ScratchRecord untouched;
    std::memset(&untouched, 0xA5, sizeof untouched);
    EXPECT_EQ(std::memcmp(&other, &untouched, sizeof other), 0);
    // The refusal names the depth actually searched.
    CalcRoute(1, 55, 1, nullptr);
    EXPECT_NE(Printed().find("No route within 53 warps from sector \x1b[1;33m1"), std::string::npos);
}

TEST_F(Route, AvoidedSectorsAreReachedButNeverCrossed) {
    Warps(1, {2, 5});
    Warps(2, {3});
    Warps(3, {4});
    Warps(5, {4});
    uint8_t avoided[SectorBitmapBytes] = {};
    // The bitmaps count from bit 0, so sector n is bit n - 1.
    BitSet(avoided, 5 - 1);
    EXPECT_EQ(CalcRoute(1, 4, 0, avoided), 3);
    EXPECT_EQ(Course(), (std::vector<uint16_t>{2, 3, 4}));
    // The destination itself may be avoided.
    EXPECT_EQ(CalcRoute(1, 5, 0, avoided), 1);
    // The start is expanded even when avoided.
    BitSet(avoided, 1 - 1);
    EXPECT_EQ(CalcRoute(1, 4, 0, avoided), 3);
    // Every course runs through an avoided sector: none.
    BitSet(avoided, 2 - 1);
    EXPECT_EQ(CalcRoute(1, 4, 0, avoided), 0);
}

TEST_F(Route, VerboseFailureOffersToClearTheAvoids) {
    Chain(1, 4);
    PlayerRecord &me = channels.Player(0);
    me.Avoided[0] = 0x02;  // sector 2
    // These bits stand for sectors 801 to 808, far outside this universe of 20, and show that the
    // whole bitmap is cleared.
    me.Avoided[100] = 0xFF;
    ScriptKeys("y");
    // Answering yes clears the avoids but does not search again, so this call still reports no
    // course.
    EXPECT_EQ(CalcRoute(1, 4, 1, me.Avoided), 0);
    std::string out = Printed();
    EXPECT_NE(out.find("Interlink established with Federation Navigation system...\r"), std::string::npos);
    EXPECT_NE(out.find("Transmission complete, ready for warp calculations.\r"), std::string::npos);
    EXPECT_NE(out.find("\r\x1b[0;32m*** \x1b[1;5;31mError\x1b[0;32m - No route within 30 warps from sector "
                       "\x1b[1;33m1\x1b[0;32m to sector \x1b[1;33m4.\r"),
              std::string::npos);
    EXPECT_NE(out.find("Reload Sector Transit Information and Clear Avoids? \x1b[1;36mYes\r"), std::string::npos);
    uint8_t clear[SectorBitmapBytes] = {};
    EXPECT_EQ(std::memcmp(me.Avoided, clear, sizeof clear), 0);
    EXPECT_EQ(channels.Scratch(0).CourseHops, 0);
    // After a yes, slot 1 holds Cfg.Sectors + 1 while the hop count stays 0; after a no it holds
    // 0. The slot alone therefore does not prove that a course exists.
    EXPECT_EQ(channels.Scratch(0).Course[1], 21);
    // Now the course is found.
    EXPECT_EQ(CalcRoute(1, 4, 1, me.Avoided), 3);
}

TEST_F(Route, VerboseFailureAnsweredNoKeepsTheAvoids) {
    Chain(1, 4);
    PlayerRecord &me = channels.Player(0);
    me.Avoided[0] = 0x02;
    // Enter counts as No at this question.
    ScriptKeys("\r");
    EXPECT_EQ(CalcRoute(1, 4, 1, me.Avoided), 0);
    EXPECT_EQ(me.Avoided[0], 0x02);
    EXPECT_EQ(channels.Scratch(0).Course[1], 0);
}

TEST_F(Route, TerseModeDropsTheNavigationTexts) {
    Chain(1, 4);
    // Terse wins over the verbose argument, and the course is still found.
    channels.Scratch(0).FlagsB |= Terse;
    EXPECT_EQ(CalcRoute(1, 4, 1, nullptr), 3);
    EXPECT_EQ(Printed(), "");
}

TEST_F(Route, FromAndToOutsideTheUniverseFindNothing) {
    Chain(1, 20);
    for (auto [from, to] : std::vector<std::pair<uint16_t, uint16_t>>{{0, 5}, {5, 0}, {1, 21}, {21, 1}, {60000, 3}}) {
        EXPECT_EQ(CalcRoute(from, to, 0, nullptr), 0) << from << "->" << to;
        // The early refusals must not leave the lock held, or the next search would wait for it.
        EXPECT_EQ(NavLock, NoChannel);
    }
}

TEST_F(Route, WarpsOutsideTheUniverseAreDroppedFromTheMap) {
    // Bad numbers become 0 in their own slot and the rest do not move up, so 3 stays in slot 4.
    // Slot order matters because it settles ties.
    Warps(1, {2, 21, 0, 9000, 3, 65535});
    EXPECT_EQ(SectorMap[1][0], 2);
    EXPECT_EQ(SectorMap[1][1], 0);
    EXPECT_EQ(SectorMap[1][3], 0);
    EXPECT_EQ(SectorMap[1][4], 3);
    EXPECT_EQ(SectorMap[1][5], 0);
    SectorRecord bad{};
    bad.Number = 21;
    bad.Warp[0] = 1;
    SetSectorWarps(bad);  // no such sector: nothing changes
    EXPECT_EQ(SectorMap[21][0], 0);
}

TEST_F(Route, LoadSectorMapReadsTheFileAndDropsBadWarps) {
    Cfg.Sectors = 3;
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    for (uint16_t s = 1; s <= 3; ++s) {
        SectorRecord rec{};
        rec.Number = s;
        // The first slots form a ring, 1 to 2 to 3 and back to 1.
        rec.Warp[0] = static_cast<uint16_t>(s == 3 ? 1 : s + 1);
        rec.Warp[1] = static_cast<uint16_t>(s == 2 ? 4 : 0);      // one past the universe
        rec.Warp[5] = static_cast<uint16_t>(s == 1 ? 5001 : 0);   // past any universe
        std::fwrite(&rec, sizeof rec, 1, f);
    }
    SectorMap[2][3] = 7;  // left over from an earlier map
    // The file position is still at the end after the writes, so LoadSectorMap has to go to the
    // start itself.
    LoadSectorMap(f);
    EXPECT_EQ(SectorMap[1][0], 2);
    EXPECT_EQ(SectorMap[1][5], 0);
    EXPECT_EQ(SectorMap[2][0], 3);
    EXPECT_EQ(SectorMap[2][1], 0);
    EXPECT_EQ(SectorMap[2][3], 0);
    EXPECT_EQ(SectorMap[3][0], 1);
    EXPECT_EQ(CalcRoute(1, 3, 0, nullptr), 2);
    std::fclose(f);
}

// Writes two records where three sectors are configured, so reading the third one fails. The death
// check runs the load in a child process, which lets the test go on and close the file.
TEST(RouteDeath, ShortSectorFileStopsTheHost) {
    TestChannels channels(1);
    Cfg = Config{};
    Cfg.Sectors = 3;
    FILE *f = std::tmpfile();
    SectorRecord rec{};
    std::fwrite(&rec, sizeof rec, 1, f);
    std::fwrite(&rec, sizeof rec, 1, f);
    EXPECT_DEATH(LoadSectorMap(f), "UNABLE TO READ SECTOR #3!");
    std::fclose(f);
}

TEST_F(Route, SearchYieldsEveryOptionLevels) {
    Chain(1, 20);
    int yields = 0;
    // The hook captures nothing, so it reaches the local count through this static pointer.
    static int *counter;
    counter = &yields;
    YieldHook = [] { ++*counter; };
    RouteLevelsPerYield = 2;
    EXPECT_EQ(CalcRoute(1, 8, 0, nullptr), 7);  // levels 1..7: yields at 2, 4, 6
    EXPECT_EQ(yields, 3);
    yields = 0;
    RouteLevelsPerYield = 1;
    EXPECT_EQ(CalcRoute(1, 8, 0, nullptr), 7);
    EXPECT_EQ(yields, 7);
    // A search that finds nothing runs its empty levels too, and they count.
    yields = 0;
    Cfg.MaxCourseLength = 30;
    RouteLevelsPerYield = 5;
    // Sector 3 now leads only back to 2, which cuts off 4 and beyond. The search runs dry after
    // two levels but still counts on to 30, giving 30 / 5 = 6 yields.
    Chain(1, 3);
    SectorRecord cut{};
    cut.Number = 4;
    SetSectorWarps(cut);
    EXPECT_EQ(CalcRoute(1, 8, 0, nullptr), 0);
    EXPECT_EQ(yields, 6);  // levels 1..30
}

TEST_F(Route, WaitsWhileAnotherChannelHoldsTheLock) {
    Chain(1, 6);
    NavLock = 1;  // channel 1 is in the middle of a search
    static int waits;
    waits = 0;
    YieldHook = [] {
        if (++waits == 3) NavLock = NoChannel;  // its search ends
    };
    // Five levels stay below the ten needed for a search yield, so the three calls counted all
    // come from waiting for the lock.
    EXPECT_EQ(CalcRoute(1, 6, 0, nullptr), 5);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(NavLock, NoChannel);
}

TEST_F(Route, LockHeldByTheSearcherWhileItYields) {
    Chain(1, 20);
    RouteLevelsPerYield = 1;
    static std::vector<uint16_t> seen;
    seen.clear();
    YieldHook = [] { seen.push_back(NavLock); };
    EXPECT_EQ(CalcRoute(1, 5, 0, nullptr), 4);
    // One entry for each of the four levels, each showing channel 0 as the holder.
    EXPECT_EQ(seen, (std::vector<uint16_t>{0, 0, 0, 0}));
    ReleaseNavLock(1);
    NavLock = 1;
    // A release from a channel that does not hold the lock has no effect, so one channel cannot
    // end another's search.
    ReleaseNavLock(0);
    EXPECT_EQ(NavLock, 1);
    ReleaseNavLock(1);
    EXPECT_EQ(NavLock, NoChannel);
}

TEST_F(Route, BitmapsIgnoreSectorsOutsideTheUniverse) {
    PlayerRecord &me = channels.Player(0);
    // The whole record is compared with this copy, so a stray write to either bitmap or any other
    // field is noticed.
    PlayerRecord before = me;
    SetExplored(0);
    SetAvoided(0);
    SetAvoided(21);
    SetExplored(-3);
    EXPECT_EQ(std::memcmp(&me, &before, sizeof me), 0);
    EXPECT_EQ(IsAvoided(0), 0);
    EXPECT_EQ(IsAvoided(21), 0);
    EXPECT_EQ(IsExplored(0), 0);
    SetExplored(1);
    EXPECT_EQ(me.Explored[0], 0x01);
    SetAvoided(9);
    // Sector 9 is bit 8, the lowest bit of the second byte.
    EXPECT_EQ(me.Avoided[1], 0x01);
    EXPECT_EQ(IsAvoided(9), 1);
    ClearAvoided(9);
    EXPECT_EQ(IsAvoided(9), 0);
    EXPECT_EQ(IsExplored(1), 1);
    ClearExplored(1);
    EXPECT_EQ(me.Explored[0], 0);
    Cfg.Sectors = 5000;
    SetExplored(5000);
    // Sector 5000 is bit 4999: 624 x 8 = 4992 leaves 7, the top bit of byte 624.
    EXPECT_EQ(me.Explored[624], 0x80);
    EXPECT_EQ(IsExplored(5000), 1);
    EXPECT_EQ(IsExplored(5001), 0);
}

TEST(Bits, SetClearTest) {
    uint8_t map[4] = {};
    BitSet(map, 0);
    // Bit 15 falls in byte 1 as its top bit, 0x80. BitTest answers 1 for it and not the mask
    // value.
    BitSet(map, 15);
    EXPECT_EQ(map[0], 0x01);
    EXPECT_EQ(map[1], 0x80);
    EXPECT_EQ(BitTest(map, 15), 1);
    EXPECT_EQ(BitTest(map, 14), 0);
    BitClear(map, 15);
    EXPECT_EQ(map[1], 0);
}

}  // namespace
