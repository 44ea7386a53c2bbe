// terse_test.cpp - the computer's terse mode as a program on the player's side drives it: the
// access keys, the course, the explored warps, the ports and the end line; and the computer's
// prompt around it.
#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/online/computer.h"
#include "engine/route.h"
#include "host/htime.h"
#include "tests/computer/shiptest.h"

namespace {

// Plays the part of a client program that opens the computer, sends the access keys and then
// compares the replies almost byte for byte, since such a program depends on the exact layout.
// Explored bits and ports are set up before the command that lists them. Sector s has bit s - 1 in
// the explored set, hence the subtraction wherever a bit is set.
class TerseMode : public testing::Test, public ShipTest {
protected:
    // The length is given outright, so the string does not depend on a closing zero after the
    // sixth key.
    static std::string Access() { return std::string(reinterpret_cast<const char *>(TerseAccessKeys), 6); }
    // Sector 41 gets a trading port whose stock is just regenerated.
    static void PortIn41()
    {
        // Stock is shown as a share of ten days' production: 120 of 30 x 10 is 40%, 2000 of 200 x
        // 10 is 100%, and no production at all gives 0%. A negative Vary puts a minus sign before
        // the stock, as for ore and equipment here.
        PortRecord port = GetPort(5);
        port.OreInv = 120, port.OreProd = 30, port.OreVary = -5;
        port.OrgInv = 2000, port.OrgProd = 200, port.OrgVary = 7;
        port.EquInv = 0, port.EquProd = 0, port.EquVary = -1;
        port.DaysTilComplete = 0;
        // With production stamped as of this moment, no time has passed for which the port could
        // add stock, and the figures stay as set.
        port.LastDayProd = today();
        port.LastMinProd = static_cast<int16_t>(now());
        SavePort(&port);
        SectorRecord sec = Sector(41);
        sec.PortID = 5;
        Put(sec);
    }
};

TEST_F(TerseMode, TheAccessKeysOpenItAndQEndsIt)
{
    int a = Play("alice", 1, 40);
    Keys(a, "C");
    std::string screen = Keys(a, Access());
    EXPECT_EQ(screen, ": ");
    screen = Keys(a, "XQ");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // reply begins. X does nothing but bring the prompt back.
    EXPECT_EQ(screen.rfind(": ENDINTERROG\r\r\rComputer command [TL=", 0), 0u) << screen;
    EXPECT_FALSE(Scratch(a).FlagsB & ::Terse);
}

TEST_F(TerseMode, AWrongKeyLeavesTheComputerAtItsPromptAfterABareReturn)
{
    int a = Play("alice", 1, 40);
    Keys(a, "C");
    std::string keys = Access();
    // One wrong key among the six is enough to keep the mode shut.
    keys[3] = 'X';
    std::string screen = Keys(a, keys);
    EXPECT_EQ(screen.rfind("\r\rComputer command [", 0), 0u) << screen;
    EXPECT_FALSE(Has(screen, ": "));
    EXPECT_FALSE(Has(Keys(a, "I"), "  40")) << "I is the computer's own command again";
}

TEST_F(TerseMode, IListsEveryExploredSectorWithItsWarps)
{
    int a = Play("alice", 1, 40);
    // The bits are set out of order on purpose: the listing still comes in ascending order of
    // sector.
    for (int s : {48, 40, 41}) BitSet(Player(a).Explored, static_cast<unsigned>(s - 1));
    Keys(a, "C" + Access());
    std::string screen = Keys(a, "I");
    EXPECT_TRUE(Has(screen, "\r  40   41   48\r  41   40   42\r  48   40   49\r\r: ")) << screen;
}

TEST_F(TerseMode, RGivesEachExploredTradingPortsStockAndItsShareOfTenDaysProduction)
{
    PortIn41();
    int a = Play("alice", 1, 40);
    for (int s : {40, 41}) BitSet(Player(a).Explored, static_cast<unsigned>(s - 1));
    Keys(a, "C" + Access());
    std::string screen = Keys(a, "R");
    EXPECT_TRUE(Has(screen, "\r  41 - 120   40%  2000  100% -   0    0%\r\r: ")) << screen;
    // Sector 40 is explored too but has no port, so exactly one row may end in a percentage.
    EXPECT_EQ(CountOf(screen, "%\r"), 1);
}

TEST_F(TerseMode, RSkipsAPortGuardedByHostileFighters)
{
    PortIn41();
    SectorRecord sec = Sector(41);
    sec.Fighters = 10, sec.FightOwnerID = 3;
    Put(sec);
    int a = Play("alice", 1, 40);
    BitSet(Player(a).Explored, 40);
    Keys(a, "C" + Access());
    EXPECT_EQ(Keys(a, "R"), "\r\r: ");
}

TEST_F(TerseMode, FPlotsACourseWithUnexploredHopsInBrackets)
{
    int a = Play("alice", 1, 40);
    BitSet(Player(a).Explored, 40);
    Keys(a, "C" + Access());
    std::string screen = Keys(a, "F");
    EXPECT_EQ(screen, "\rFM >");
    // An empty answer to FM starts the course at the ship's own sector, 40.
    screen = Keys(a, "\r");
    EXPECT_TRUE(Has(screen, "  TO >")) << screen;
    screen = Keys(a, "43\r");
    EXPECT_TRUE(Has(screen, "40 > 41 > (42) > (43)\r\r: ")) << screen;
    EXPECT_FALSE(Has(screen, "shortest path"));
    // The starting sector is not counted: 41, 42 and 43 make 3 hops.
    EXPECT_EQ(Scratch(a).CourseHops, 3);
}

TEST_F(TerseMode, TheComputerMenuOffersEveryCommandAndHelp)
{
    int a = Play("alice", 1, 40);
    std::string screen = Keys(a, "C");
    EXPECT_TRUE(Has(screen, "<Computer activated>")) << screen;
    screen = Keys(a, "?");
    EXPECT_TRUE(Has(screen, "Plot a course")) << screen;
    screen = Keys(a, "5\r");
    EXPECT_TRUE(Has(screen, "Display Menu? ")) << screen;
    Keys(a, "N");
    screen = Keys(a, "Q");
    EXPECT_TRUE(Has(screen, "<Computer deactivated>")) << screen;
    EXPECT_TRUE(Has(screen, "Command? "));
}

}  // namespace
