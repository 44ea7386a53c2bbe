// returning_test.cpp - a returning trader: his turns back by the hours away, the daily reward,
// the death wait and who caused it, and a new ship after a loss or for a ship that is missing.
#include <cstring>
#include <string>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/online/entry.h"
#include "engine/postables.h"
#include "host/htime.h"
#include "tests/entry/entrytest.h"

namespace {

// The day number of the game date (twelve years on) of a real date.
uint16_t GameDay(int year, int month, int day) { return static_cast<uint16_t>(cofdat(dos_pack_date(year + 12, month, day))); }

// Most tests here prepare a trader in the files or make one, move the host's clock, and send him
// through entry with Return. Last days on are written with GameDay because the game's calendar
// runs twelve years ahead of the host's clock.
class ReturningTest : public EntryTest {
protected:
    // A returning trader through entry: no daily log, Enter at both pauses; his screen.
    std::string Return(int ch)
    {
        // Answers joins the screens of all the steps, so a check can look for text from any of
        // them. The result ends wherever entry stops next: at "[entry N]" or at the christening of
        // a new ship.
        Host().type(ch, "t");
        return Answers(ch, {"N", "\r", "\r"});
    }
};

// Each round sets the live turns and leaves with "q", which saves them, so the next entry works
// from a known number in the file.
TEST_F(ReturningTest, TurnsComeBackByTheHoursAwayNeverAboveTheAllowance)
{
    EditConfig([](Config &c) { c.TurnBase = 240; });
    Start({.hour = 9});
    int ch = MakeTrader("alice");
    Live(ch).TurnsLeft = 10;
    Keys(ch, "q");

    Host().setDateTime(2025, 6, 2, 15, 0, 0);       // six hours later: 10 + 6 x 240 / 24
    std::string seen = Return(ch);
    EXPECT_TRUE(Has(seen, "You have been on today.")) << seen;
    EXPECT_TRUE(Has(seen, "You have 70 turns this Stardate.")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 0]")) << seen;
    // The hour is stamped at each entry and is the base of the next sum: from 15 to 20 is five
    // hours at 240 / 24 = 10 turns each, hence the 50 below.
    EXPECT_EQ(Live(ch).LastHourOn, 15);
    Live(ch).TurnsLeft = 200;
    Keys(ch, "q");

    Host().setDateTime(2025, 6, 2, 20, 0, 0);       // 200 + 50 is capped at 240
    seen = Return(ch);
    EXPECT_TRUE(Has(seen, "You have 240 turns this Stardate.")) << seen;
    Live(ch).TurnsLeft = 0;
    Keys(ch, "q");

    // Whole hours are compared, so 20:00 to 20:30 counts as 0 and gives no part of an hour's
    // turns.
    Host().setDateTime(2025, 6, 2, 20, 30, 0);      // within the hour: nothing back
    seen = Return(ch);
    EXPECT_TRUE(Has(seen, "You don't have any turns left today. You will not be allowed to move.")) << seen;
    EXPECT_TRUE(Has(seen, "You have 0 turns this Stardate.")) << seen;
}

TEST_F(ReturningTest, DaysAwayAreWelcomedWithARewardAndAFullAllowance)
{
    Start({.hour = 9});
    int ch = MakeTrader("alice");
    Live(ch).TurnsLeft = 3;
    Keys(ch, "q");
    // Noted before he returns, so the reward is checked as a difference and not against the
    // starting values.
    int32_t experience = FilePlayer(1).Experience, alignment = FilePlayer(1).Alignment;

    Host().setDateTime(2025, 6, 5, 8, 0, 0);
    std::string seen = Return(ch);
    EXPECT_TRUE(Has(seen, "We haven't seen you in 3 days, welcome back.")) << seen;
    EXPECT_TRUE(Has(seen, "For playing your turns today, you receive 1 experience point(s).")) << seen;
    EXPECT_TRUE(Has(seen, "and Your alignment went up by 1 point(s).")) << seen;
    // A new day gives the full allowance; the 3 turns he had left are not added to it.
    EXPECT_TRUE(Has(seen, "You have 250 turns this Stardate.")) << seen;
    PlayerRecord stored = FilePlayer(1);           // saved at once
    EXPECT_EQ(stored.LastDayOn, GameDay(2025, 6, 5));
    EXPECT_EQ(stored.Experience, experience + 1);
    EXPECT_EQ(stored.Alignment, alignment + 1);
    Keys(ch, "q");

    Host().setDateTime(2025, 6, 6, 8, 0, 0);
    seen = Return(ch);
    EXPECT_TRUE(Has(seen, "You were in the game yesterday.")) << seen;
}

// For a dead trader LastDayOn lies ahead and holds the day he may return: 4 June less 2 June makes
// the 2 days he is told. The killer's number is a player slot, from which eve's name is found.
TEST_F(ReturningTest, ADeadTraderWaitsAndIsToldWhoDestroyedHim)
{
    PutTrader(1, "dave", 1, 5005);
    PutTrader(2, "eve", 2, 7);
    EditPlayer(1, [](PlayerRecord &p) {
        p.KillerID = 2;
        p.LastDayOn = GameDay(2025, 6, 4);
    });
    Start({.year = 2025, .month = 6, .day = 2});
    int ch = Caller("dave");
    std::string seen = Return(ch);
    EXPECT_TRUE(Has(seen, "eve destroyed your ship!")) << seen;
    EXPECT_TRUE(Has(seen, "You must wait for 2 day(s) to get back in.")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 1]")) << seen;
}

// The same cause has two wordings, one while he must still wait and one when he is let back in.
struct KillerCase {
    uint16_t killer;
    const char *waiting;
    const char *back;
};

TEST_F(ReturningTest, AfterTheWaitADeadTraderGetsANewShip)
{
    // Killers that are no player come first, then dave's own number, then another trader's. The
    // Ferrengi are named, while IdSpacePirates is reported as someone deleted and IdRogueMercs as
    // an accident.
    const KillerCase cases[] = {
        {IdFerrengi, "The Ferrengi destroyed your ship!", "You have been ambushed by the Ferrengi!"},
        {IdSpacePirates, "destroyed by someone who has been deleted.", "destroyed by a person who has been deleted."},
        {IdRogueMercs, "Your ship was destroyed by accident!", "Your ship was destroyed by accident!"},
        {1, "You destroyed your own ship!", "You managed to destroy your ship your last time on."},
        {2, "eve destroyed your ship!", "eve destroyed your ship!"},
    };
    for (const KillerCase &c : cases) {
        // Each case changes the files and needs a world of its own; the first pass replaces the
        // one from SetUp.
        MakeWorld(WorldSize{});
        PutTrader(1, "dave", 1, 5005);
        PutTrader(2, "eve", 2, 7);
        EditPlayer(1, [&](PlayerRecord &p) {
            p.KillerID = c.killer;
            // One day ahead of the start, so the first call is turned away and the second, on 3
            // June, gets through.
            p.LastDayOn = GameDay(2025, 6, 3);
            p.TimesBlownUp = 1;
        });
        Start({.year = 2025, .month = 6, .day = 2});
        int ch = Caller("dave");
        EXPECT_TRUE(Has(Return(ch), c.waiting)) << c.killer;
        Host().hangup(ch);
        Host().setDateTime(2025, 6, 3, 12, 0, 0);
        ch = Caller("dave");
        std::string seen = Return(ch);
        EXPECT_TRUE(Has(seen, c.back)) << c.killer << seen;
        EXPECT_TRUE(Has(seen, "You must now christen your new")) << seen;
        seen = Keys(ch, "Phoenix\rY");
        EXPECT_TRUE(Has(seen, "[entry 0]")) << seen;
        PlayerRecord &me = Live(ch);
        EXPECT_EQ(me.KillerID, 0);
        EXPECT_EQ(me.Credits, cfg_.InitialCreds);
        EXPECT_EQ(me.ShipID, 3);                    // ships 1 and 2 stand in space
        EXPECT_EQ(me.TimesBlownUp, 1);              // an old trader keeps his record
        ShipRecord ship = FileShip(3);              // saved at once
        EXPECT_STREQ(ship.ShipName, "Phoenix");
        // A replacement is type 2 with 10 holds, unlike a new trader's first ship, which is type 1
        // with the holds set in the configuration.
        EXPECT_EQ(ship.ShipType, 2);
        EXPECT_EQ(ship.Holds, 10);
        EXPECT_EQ(ship.OwnerID, 1);
        EXPECT_EQ(PlayerLocation[1], 1);
        EXPECT_EQ(ShipInfo[3].ShipPilot, 1);
        EXPECT_EQ(ShipClaim[ch], 0);
        // Called by hand to end this harness before the next pass makes its world. The test
        // framework calls it once more at the end, so it has to bear being repeated.
        TearDown();
    }
}

// Three losses are more than the two allowed. His last day on is already past, so the refusal
// can't come from the death wait.
TEST_F(ReturningTest, ATournamentLoserIsOut)
{
    PutTrader(1, "dave", 1, 5005);
    EditPlayer(1, [](PlayerRecord &p) {
        p.KillerID = IdFerrengi;
        p.TimesBlownUp = 3;
        p.LastDayOn = GameDay(2025, 6, 1);
    });
    EditConfig([](Config &c) {
        c.TDaysOpen = 100;
        c.TMaxKills = 2;
    });
    Start({.year = 2025, .month = 6, .day = 2});
    std::string seen = Return(Caller("dave"));
    EXPECT_TRUE(Has(seen, "Sorry, you have been blown up too many times and are")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 1]")) << seen;
    EXPECT_EQ(ShipInfo[2].ShipLocation, 0);         // no ship slot taken
}

TEST_F(ReturningTest, AMissingShipIsReplacedAtEntry)
{
    PutTrader(1, "gina", 6, 9);
    DeleteShipRecord(6);
    Start();
    // Start finds that ship 6 has no record and marks the trader's slot as claimed instead of
    // placing him in sector 9. He gets a real sector only when the new ship is made.
    EXPECT_EQ(PlayerLocation[1], SlotClaimed);
    int ch = Caller("gina");
    std::string seen = Return(ch);
    EXPECT_TRUE(Has(seen, "You must now christen your new")) << seen;
    EXPECT_TRUE(Has(ReadFile("QRNZV.LOG"), "Missing ship #6!  Giving player null ship."));
    seen = Keys(ch, "Phoenix\rY");
    EXPECT_TRUE(Has(seen, "[entry 0]")) << seen;
    // The new ship takes the first free slot, 1, and not the number of the lost one.
    EXPECT_EQ(Live(ch).ShipID, 1);
    EXPECT_EQ(PlayerLocation[1], 1);
}

TEST_F(ReturningTest, AHangUpDuringTheNewShipsChristeningGivesItBackAndSavesNothing)
{
    PutTrader(1, "gina", 6, 9);
    // The first visit of a day is saved at once, reward included. Having been on today avoids that
    // save, so the file shows only what the hang-up does.
    EditPlayer(1, [](PlayerRecord &p) { p.LastDayOn = GameDay(2025, 6, 2); });   // on today already
    DeleteShipRecord(6);
    Start({.year = 2025, .month = 6, .day = 2});
    int ch = Caller("gina");
    ASSERT_TRUE(Has(Return(ch), "What do you want to name your ship?"));
    EXPECT_EQ(ShipInfo[1].ShipLocation, SlotClaimed);
    Host().hangup(ch);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 0);
    // The file still names the missing ship, so his next entry can offer a replacement again.
    EXPECT_EQ(FilePlayer(1).ShipID, 6);
    EXPECT_EQ(FileShip(1).OwnerID, 0);
}

}  // namespace
