// session_flow_test.cpp - game entry as a caller meets it from the front menu: a first caller
// makes a trader and plays, quits with his records written, and comes back later for his turns.
#include <string>

#include "engine/channel.h"
#include "engine/online/entry.h"
#include "tests/entry/entrytest.h"

namespace {

class SessionFlow : public EntryTest {};

TEST_F(SessionFlow, AFirstCallerMakesATraderPlaysAndComesBackForHisTurns)
{
    EditConfig([](Config &c) { c.TurnBase = 240; });
    Start({.hour = 9}, true);
    int ch = FrontMenuCaller("alice");
    Host().type(ch, "T");
    std::string seen = Keys(ch, "NY\r");
    ASSERT_TRUE(Has(seen, "What do you want to name your ship?")) << seen;
    seen = Keys(ch, "Voyager\rY");
    EXPECT_TRUE(Has(seen, "(?=Help)? : ")) << seen;
    Live(ch).TurnsLeft = 10;
    seen = Answers(ch, {"Q", "Y"});
    EXPECT_TRUE(Has(seen, "Returning to Zorvane BBS")) << seen;
    PlayerRecord stored = FilePlayer(1);
    EXPECT_STREQ(stored.UserID, "alice");
    EXPECT_EQ(stored.TurnsLeft, 10);
    EXPECT_EQ(stored.LastHourOn, 9);
    EXPECT_STREQ(FileShip(1).ShipName, "Voyager");

    Host().setDateTime(2025, 6, 2, 15, 0, 0);
    Host().type(ch, "T");
    seen = Answers(ch, {"N", "\r", "\r"});
    EXPECT_TRUE(Has(seen, "You have 70 turns this Stardate.")) << seen;
    EXPECT_TRUE(Has(seen, "(?=Help)? : ")) << seen;
    EXPECT_EQ(Live(ch).TurnsLeft, 70);
}

}  // namespace
