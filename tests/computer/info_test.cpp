// info_test.cpp - the info sheet, the catalogues, the status screen, jettison, the Interdictor
// switch and the rankings.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/online/computer.h"
#include "engine/postables.h"
#include "engine/tables.h"
#include "host/hout.h"
#include "host/htime.h"
#include "tests/computer/shiptest.h"

namespace {

// Drives the information screens and a few ship commands by typed keys, then compares the text and
// the records behind it. Most tests set a field of the live ship or trader after Play and before
// the keys, so the screen has to reflect that value. The keys keep a menu open from one call to
// the next, which is why later calls often leave out the letters that opened it. Ship types live
// in a table shared by the tests, so it is put back after each one, or a changed type would leak
// into the next.
class Info : public testing::Test, public ShipTest {
protected:
    void TearDown() override { ResetBuiltinTables(); }
};

// One row of the limits table: the values put into the live records, and whether each of them
// should blink.
struct WarningCase {
    uint16_t turns;
    int32_t fighters;
    bool turnsBlink, fightersBlink;
};

class InfoWarnings : public Info, public testing::WithParamInterface<WarningCase> {};

// The sheet blinks red turns below 6 and fighters of 9 or fewer (ESC sequences kept).
TEST_P(InfoWarnings, BlinkAtTheirLimits)
{
    const WarningCase &c = GetParam();
    int a = Play("alice", 1, 40);
    Player(a).TurnsLeft = c.turns;
    Ship(a).Fighters = c.fighters;
    // The host is driven directly here because the test needs the raw output with its colour
    // sequences. The return closing each expected string keeps a 5 from matching the start of a
    // longer number.
    host().keys(a, "I");
    host().run();
    std::string raw = host().output(a);
    EXPECT_EQ(Has(raw, "\x1b[1;5;31m" + std::to_string(c.turns) + "\r"), c.turnsBlink) << raw;
    EXPECT_EQ(Has(raw, "\x1b[1;5;31m" + std::to_string(c.fighters) + "\x1b[0m\r"), c.fightersBlink) << raw;
}

// The two rows sit on either side of both limits: 5 turns and 9 fighters blink, 6 and 10 do not.
INSTANTIATE_TEST_SUITE_P(Limits, InfoWarnings,
                         testing::Values(WarningCase{5, 9, true, true}, WarningCase{6, 10, false, false}));

TEST_F(Info, TheSheetNamesTheShipTheCargoAndTheDrive)
{
    int a = Play("alice", 1, 40);
    // Seven ore leave 13 of the 20 holds empty. A jump burns 3 ore per hop, so 7 ore reach 2 hops
    // with 1 left over.
    Ship(a).OreInv = 7;
    Ship(a).TranswarpDrive = 1;
    Ship(a).Photons = 2;
    std::string screen = Keys(a, "I");
    EXPECT_TRUE(Has(screen, "Ship Name      : alice's ship")) << screen;
    EXPECT_TRUE(Has(screen, "Total Holds    : 20 - Fuel Ore=7 Empty=13")) << screen;
    EXPECT_TRUE(Has(screen, "  (Type 1 Jump): 2 hops")) << screen;
    EXPECT_TRUE(Has(screen, "Photon Missiles: 2")) << screen;
    EXPECT_TRUE(Has(screen, "Turns to Warp  : 3")) << screen;
}

TEST_F(Info, TheCatalogueListsTypesOneToSixteenAndZeroShowsTheList)
{
    int a = Play("alice", 1, 40);
    // The first C opens the computer, the second the catalogue, and 0 asks for the list. The
    // catalogue then stays open, so the next keys are just a type number.
    std::string screen = Keys(a, "CC0\r");
    EXPECT_TRUE(Has(screen, " <1> ")) << screen;
    EXPECT_TRUE(Has(screen, "<16> ")) << screen;
    EXPECT_FALSE(Has(screen, "<17>"));
    EXPECT_FALSE(Has(screen, "<0>"));
    screen = Keys(a, "1\r");
    EXPECT_TRUE(Has(screen, "Ship Category #1")) << screen;
    EXPECT_TRUE(Has(screen, "workhorse")) << screen;
    EXPECT_TRUE(Has(screen, "Turns per Warp:")) << screen;
    screen = Keys(a, "Q");
    EXPECT_TRUE(Has(screen, "You shut off the Vid Term")) << screen;
}

TEST_F(Info, ATypeThatCannotBeBoughtIsUnknownUnlessFlown)
{
    int a = Play("alice", 1, 40);
    const int unbuyable = 9;
    // This changes the shared table, not a copy; TearDown restores it.
    ShipType[unbuyable].Buyable = 0;
    std::string screen = Keys(a, "CC" + std::to_string(unbuyable) + "\r");
    EXPECT_TRUE(Has(screen, "Ship information: UNKNOWN")) << screen;
    // Once the trader flies the type himself, the same number shows its data although it still
    // cannot be bought.
    Ship(a).ShipType = static_cast<uint8_t>(unbuyable);
    screen = Keys(a, std::to_string(unbuyable) + "\r");
    EXPECT_FALSE(Has(screen, "UNKNOWN")) << screen;
}

TEST_F(Info, ThePlanetTypesShowTheirClassAndDescription)
{
    int a = Play("alice", 1, 40);
    std::string screen = Keys(a, "CJ5");
    EXPECT_TRUE(Has(screen, "Planet Category H")) << screen;
    EXPECT_TRUE(Has(screen, "volcanic")) << screen;
    screen = Keys(a, "?");
    EXPECT_TRUE(Has(screen, " <6> ")) << screen;
    EXPECT_TRUE(Has(Keys(a, "Q"), "You shut off the Vid Term"));
}

TEST_F(Info, JettisonIsRefusedInFedSpaceAndEvilTradersPayForColonistsOnceADay)
{
    int a = Play("alice", 1, 5);
    Ship(a).ColInv = 4;
    std::string screen = Keys(a, "J");
    EXPECT_TRUE(Has(screen, "does not allow cargo dumping in FedSpace")) << screen;
    // Q leaves the command prompt, so that the channel can be put into play again, this time in
    // sector 40 outside FedSpace.
    Keys(a, "Q");
    a = Play("alice", 1, 40);
    Player(a).Alignment = -100;
    Ship(a).ColInv = 4;
    screen = Keys(a, "JY");
    EXPECT_TRUE(Has(screen, "4 holds of Colonists jettisoned into the cold void of space.")) << screen;
    EXPECT_TRUE(Has(screen, "For killing these Colonists, ")) << screen;
    // One point of alignment is lost for each colonist: -100 less 4 is -104.
    EXPECT_EQ(Player(a).Alignment, -104);
    // A second load on the same day still goes overboard, but brings neither the message nor a
    // further loss, so the alignment stays at -104.
    Ship(a).ColInv = 2;
    screen = Keys(a, "JY");
    EXPECT_FALSE(Has(screen, "For killing these Colonists")) << screen;
    EXPECT_EQ(Player(a).Alignment, -104);
    EXPECT_EQ(Ship(a).ColInv, 0);
}

TEST_F(Info, TheStatusScreenNamesTheGameAndItsMissiles)
{
    Cfg.PMissileDuration = 0;
    int a = Play("alice", 1, 40);
    std::string screen = Keys(a, "V");
    EXPECT_TRUE(Has(screen, "Zorvane 3000 Game Configuration and Status")) << screen;
    EXPECT_TRUE(Has(screen, "Photon Missiles are disabled.")) << screen;
    EXPECT_TRUE(Has(screen, "Ver# 2.03a")) << screen;
}

TEST_F(Info, TheInterdictorSwitchNeedsTheGenerator)
{
    int a = Play("alice", 1, 40);
    EXPECT_TRUE(Has(Keys(a, "B"), "Your ship isn't equipped with an Interdictor generator."));
    // Type 16 carries the generator, so the same B command now asks its question and Y switches it
    // on.
    Ship(a).ShipType = 16;
    std::string screen = Keys(a, "BY");
    EXPECT_TRUE(Has(screen, "Your Interdictor generator is now ON")) << screen;
    EXPECT_EQ(Ship(a).InterdictorOn, 1);
}

TEST_F(Info, TheTraderRankingsStopAtNoExperienceAndMarkALostShip)
{
    int a = Play("alice", 1, 40);
    int b = Play("bob", 2, 48);
    // Bob's 500 experience puts him above alice, who has 100 from the fixture. A non-zero KillerID
    // is what marks his ship as destroyed.
    Player(b).Experience = 500;
    Player(b).KillerID = 1;
    std::string screen = Keys(a, "CLT");
    EXPECT_TRUE(Has(screen, "Zorvane 3000 Trader Rankings:")) << screen;
    size_t bob = screen.find("bob"), alice = screen.find("alice");
    ASSERT_NE(bob, std::string::npos) << screen;
    ASSERT_NE(alice, std::string::npos) << screen;
    EXPECT_LT(bob, alice);
    EXPECT_TRUE(Has(screen, "# Ship Destroyed #")) << screen;
}

// The numbered rows of a listing, without ANSI sequences.
std::vector<std::string> RankRows(const std::string &text)
{
    std::vector<std::string> rows;
    std::string line;
    // The loop runs one step past the end and takes that step as a return, so a last line without
    // a line end is still examined.
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : '\r';
        // Skips to the letter that ends the sequence; the loop's own increment then steps over
        // that letter.
        if (c == '\x1b') {
            while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) i++;
            continue;
        }
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // A row counts when its first non-blank character is a digit and a space follows somewhere
        // after it; headings and blank lines drop out.
        size_t digit = line.find_first_not_of(' ');
        if (digit != std::string::npos && std::isdigit(static_cast<unsigned char>(line[digit])) &&
            line.find(' ', digit) != std::string::npos)
            rows.push_back(line);
        line.clear();
    }
    return rows;
}

// Without a channel the listing never yields, and once it has read one in 32 of the ships one by
// one it takes the ship types from one pass over the ship file: every row still shows what a
// listing in a channel shows, which reads each ship by its number (the live copy of a ship in
// play), in the same order of traders and ties.
TEST_F(Info, TheRankingsWithoutAChannelShowWhatAChannelShows)
{
    int a = Play("alice", 1, 40);
    Ship(a).ShipType = 9;   // in play only: the file still holds type 1
    // Enough traders to pass the one-in-32 mark with a few to spare: 640 ships would give 20 + 8 =
    // 28. They take the numbers 2 to traders + 1, after alice's 1, and the two assertions make
    // sure that the files have room for them.
    const unsigned traders = Cfg.Ships / 32u + 8u;
    ASSERT_LT(traders + 1, Cfg.Users);
    ASSERT_LT(traders + 1, Cfg.Ships);
    for (uint16_t n = 2; n <= traders + 1; n++) {
        PlayerRecord p = FilePlayer(n);
        p.GameID = n;
        snprintf(p.GameName, sizeof p.GameName, "Trader %u", unsigned{n});
        // Integer division makes the ties: 3, 4 and 5 all get 510, then 6, 7 and 8 get 520. Nobody
        // falls below 500, so alice with her 100 comes last.
        p.Experience = 500 + (n / 3) * 10;   // in threes of the same experience
        p.Alignment = n % 2 ? -5 : 5;
        p.Location = 41;
        p.ShipID = n;
        p.KillerID = n == 7 ? 1 : 0;
        p.MemberOfCorp = n % 4 == 0 ? CorpIdBase + 3 : 0;
        SavePlayer(&p, 1);
        SetPlayerLocation(n, 41);
        ShipRecord s = FileShip(n);
        s.ShipID = n;
        // Runs through the types 1 to 16, so that a row given another trader's ship would show up:
        // trader 2 flies type 3, trader 16 type 1.
        s.ShipType = static_cast<uint8_t>(1 + n % 16);
        SaveShip(&s, 1);
    }
    std::vector<std::string> seen = RankRows(Keys(a, "CLT"));
    ASSERT_EQ(seen.size(), traders + 1);
    // Her row must name the type set in play, not the type 1 still in the file.
    EXPECT_TRUE(Has(seen.back(), "alice") && Has(seen.back(), "Imperial StarShip")) << seen.back();

    // A channel number of -1 stands for no channel. The buffer is emptied first so that it holds
    // nothing but the listing, which is copied out before the second clearing, and the old channel
    // is put back before the comparison.
    const int channel = usrnum;
    usrnum = -1;
    clrprf();
    TraderRankings(1);
    std::vector<std::string> listed = RankRows(prfbuf);
    clrprf();
    usrnum = channel;
    EXPECT_EQ(listed, seen);
}

TEST_F(Info, AvoidedSectorsAreMarkedListedAndCleared)
{
    int a = Play("alice", 1, 40);
    // Inside the computer V marks a sector to avoid; at the command prompt the same key shows the
    // game status.
    Keys(a, "C");
    std::string screen = Keys(a, "V45\r");
    EXPECT_TRUE(Has(screen, "Sector 45 will now be avoided in future navigation calculations.")) << screen;
    screen = Keys(a, "V999\r");
    EXPECT_FALSE(Has(screen, "avoided")) << screen;
    screen = Keys(a, "X");
    EXPECT_TRUE(Has(screen, "        45")) << screen;
    screen = Keys(a, "V0\rYY");
    EXPECT_TRUE(Has(screen, "Avoided sectors Cleared.")) << screen;
    EXPECT_TRUE(Has(Keys(a, "X"), "No Sectors are currently being avoided."));
}

TEST_F(Info, TheRadioChannelPromptOffersZeroButRefusesIt)
{
    int a = Play("alice", 1, 40);
    Keys(a, "CN4");
    std::string screen = Keys(a, "0\r");
    EXPECT_TRUE(Has(screen, "Valid numbers are from 1 to 10000.")) << screen;
    // The refusal has led back to the menu, so the 4 picks the radio item again and 250 is the
    // channel.
    screen = Keys(a, "4250\r");
    EXPECT_TRUE(Has(screen, "on channel 250 now.")) << screen;
}

}  // namespace
