// display_test.cpp - the sector display: explored marks, the port, planets, the computer-run
// ships and the Federation, traders and unmanned ships, fighters and mines, snoop mode, and a
// Ferrengi slot without its record; the colours of the header, a trader's line and the warps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/postables.h"
#include "engine/online/sectordisplay.h"
#include "engine/ranks.h"
#include "tests/move/movetest.h"

namespace {

// The tests place records and table entries in a sector, let a trader look at it with D, and
// search the result. Keys gives the text without its colour codes, while Raw keeps them for the
// colour test. Things in a sector are found through the location tables, so a record alone is not
// enough for a Ferrengi, an alien or an unmanned ship to appear.
class Display : public testing::Test, public MoveTest {
protected:
    static bool Avoided(int ch, int s) { return Player(ch).Avoided[(s - 1) / 8] & (1 << ((s - 1) % 8)); }
    // Keys typed, then the bytes queued for the screen, colours and all (the clock runs on
    // through a move delay as in Keys).
    std::string Raw(int ch, const std::string &keys)
    {
        // Whatever is still queued is thrown away first, so the bytes returned come from these
        // keys alone.
        host().clear(ch);
        host().keys(ch, keys);
        // The clock moves in quarter seconds until no status is queued. The limit of 1000 rounds,
        // 250 seconds of host time, ends the loop if a wait never does.
        for (int i = 0; i < 1000 && host().queuedStatuses(ch) > 0; i++) {
            host().advanceMs(250);
            host().run();
        }
        std::string raw = host().raw(ch);
        host().clear(ch);
        return raw;
    }
};

TEST_F(Display, TheFirstSightOfASectorIsUnexploredAndMarksIt)
{
    int a = Play("alice", 1, 30);
    std::string screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "Sector  : 30 in ")) << screen;
    EXPECT_TRUE(Has(screen, "(unexplored)"));
    // The first display marked the sector as explored, so the same key now gives a header without
    // the note.
    screen = Keys(a, "D");
    EXPECT_FALSE(Has(screen, "(unexplored)"));
    EXPECT_TRUE(Has(screen, "Warps to Sector(s) : (31) - (34)"));
    // Going to 31 and back explores just that sector, so of the two warps from 30 only 34 keeps
    // its brackets.
    Keys(a, "31\r");
    screen = Keys(a, "30\r");
    EXPECT_TRUE(Has(screen, "Warps to Sector(s) : 31 - (34)"));   // explored warps stand bare
}

TEST_F(Display, BeaconPortPlanetsAndTheFederation)
{
    SectorRecord rec = Sector(31);
    snprintf(rec.Beacon, sizeof rec.Beacon, "Keep out!");
    // The sector names its port by number; the port's own record is changed separately below and
    // has to be saved as well.
    rec.PortID = 5;
    Put(rec);
    PortRecord port = GetPort(5);
    port.Class = 9;   // a StarDock outside the StarDock sector
    port.DaysTilComplete = 3;
    SavePort(&port);
    SetPlanetLocation(1, 31);   // Terra
    Cfg.CValiantLocation = 31;
    Cfg.CLexingtonLocation = 31;

    int a = Play("alice", 1, 31);
    std::string screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "Beacon  : Keep out!"));
    EXPECT_TRUE(Has(screen, std::string("Ports   : ") + port.PortName + ", Class 9 ("));
    EXPECT_TRUE(Has(screen, "(Corrupt StarDock: #5)   (Under Construction - 3 days left)"));
    EXPECT_TRUE(Has(screen, "Planets : (M) Terra"));
    EXPECT_TRUE(Has(screen, "Federals: Fleet Admiral Korvath, w/ 50,000 ftrs,"));
    EXPECT_TRUE(Has(screen, "in The U.S.S. Valiant (Dorvel Ind Federation StarShip)"));
    // The label stands once. Nine blanks take the place of "Federals:" on the next line, so the
    // names stay in one column.
    EXPECT_TRUE(Has(screen, "          Admiral Brannoc, w/ 65,000 ftrs,"));   // nine blanks for the second
    // Only two of the Federals were moved here, so a third name would mean that the location test
    // is not applied.
    EXPECT_FALSE(Has(screen, "Captain Zyrain"));
}

TEST_F(Display, AFerrengiSlotWithoutItsRecordIsSkippedClearedAndReported)
{
    // The table claims a Ferrengi in slot 5, but no record was inserted for it.
    FerrengiLocation[5] = 31;
    int a = Play("alice", 1, 31);
    std::string screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "Sector  : 31"));
    EXPECT_TRUE(Has(screen, "Warps to Sector(s)"));   // the display went on
    EXPECT_FALSE(Has(screen, "Ferrengi"));
    EXPECT_EQ(FerrengiLocation[5], 0);
    bool reported = false;
    // One alert has to carry both texts; others may stand beside it.
    for (const std::string &alert : host().alerts())
        reported |= Has(alert, "QRNZV ERROR") && Has(alert, "ZV: MISSING FERRENGI #5!");
    EXPECT_TRUE(reported);
    // A slot without a record must not count as an encounter, unlike the real Ferrengi of the next
    // test.
    EXPECT_EQ(Scratch(a).FlagsA & StopAutopilot, 0);
}

TEST_F(Display, FerrengiStopTheAutopilotAndACloakedOneLeavesTheMap)
{
    FerrengiRecord fer{};
    snprintf(fer.Commander, sizeof fer.Commander, "Daimohn Grask");
    snprintf(fer.FerrengiShipName, sizeof fer.FerrengiShipName, "Profit");
    fer.Location = 31;
    // Slot 25 is inserted before slot 3, yet slot 3 is expected on the label's line and slot 25 on
    // the indented one. The list therefore follows the slots and not the order of insertion.
    fer.Slot = 25;
    fer.Fighters = 1200;
    ASSERT_TRUE(FerrengiFile.Insert(&fer));
    fer.Slot = 3;
    // A fighter count of -1 is what makes this Ferrengi appear as cloaked.
    fer.Fighters = -1;
    ASSERT_TRUE(FerrengiFile.Insert(&fer));
    FerrengiLocation[3] = 31;
    FerrengiLocation[25] = 31;

    int a = Play("alice", 1, 31);
    std::string screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "Ferrengi:\xDB\xDB CLOAKED \xDB\xDB\r"));
    EXPECT_TRUE(Has(screen, "          Daimohn Grask, with 1,200 ftrs,"));
    EXPECT_TRUE(Has(screen, "in Profit (Ferrengi Battle Cruiser)"));
    EXPECT_NE(Scratch(a).FlagsA & StopAutopilot, 0);
    // Showing the cloaked ship once takes it off the map, in the table as well as in its record.
    // The second display therefore starts with Grask on the label's own line.
    EXPECT_EQ(FerrengiLocation[3], 0);
    EXPECT_EQ(GetFerrengi(3)->Location, 0);
    screen = Keys(a, "D");
    EXPECT_FALSE(Has(screen, "CLOAKED"));
    EXPECT_TRUE(Has(screen, "Ferrengi: Daimohn Grask"));
}

TEST_F(Display, OnlyVisibleTradersInSpaceAndUnmannedShipsAreListed)
{
    int a = Play("alice", 1, 31);
    int b = Play("bob", 2, 31);
    int c = Play("carol", 3, 31);
    int d = Play("dave", 4, 31);
    Player(c).PlanetID = 1;               // landed
    SetShipCloaked(4, true);      // cloaked
    Player(b).Alignment = -5;
    // Corporations are numbered from CorpIdBase upward, and the display takes the base off again:
    // CorpIdBase + 7 is shown as [7]. Owner fields work the same way, so the ship below belongs to
    // Corp [3].
    Player(b).MemberOfCorp = CorpIdBase + 7;
    ShipRecord spare = GetShip(6);
    snprintf(spare.ShipName, sizeof spare.ShipName, "Derelict");
    spare.ShipType = 2;
    spare.SubType = 1;
    spare.OwnerID = CorpIdBase + 3;
    spare.Fighters = 12;
    SaveShip(&spare, 1);
    // The record says what the ship is, and this table entry puts it into sector 31.
    SetShipInfo(6, ShipInfoEntry{31, 0, 0});
    host().take(b);
    host().take(c);
    host().take(d);

    std::string screen = Keys(a, "D");
    EXPECT_EQ(CountOf(screen, "Traders : "), 1) << screen;
    EXPECT_TRUE(Has(screen, "bob [7], w/ 100 ftrs,"));
    EXPECT_TRUE(Has(screen, "in bob's ship (Markham Space Tech Merchant Cruiser)"));
    EXPECT_FALSE(Has(screen, "carol"));
    EXPECT_FALSE(Has(screen, "dave"));
    EXPECT_FALSE(Has(screen, "alice,"));   // never the player's own ship
    EXPECT_TRUE(Has(screen, "Ships   : Derelict [Owned by] Corp [3] w/ 12 ftrs,"));
    EXPECT_TRUE(Has(screen, "(Quarnel Ltd Scout Marauder)"));
}

TEST_F(Display, FightersAndMinesNameTheirOwners)
{
    SectorRecord rec = Sector(31);
    rec.Fighters = 1234;
    rec.FightOwnerID = CorpIdBase + 4;
    rec.FighterMode = FighterOffensive;
    rec.Asteroids = 40;
    rec.MinesArmid = 7;
    rec.MinesLimpet = 2;
    rec.MineOwnerID = CorpIdBase + 4;
    Put(rec);
    int a = Play("alice", 1, 31);
    std::string screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "Fighters: 1,234 (belong to Corp#4, ")) << screen;
    EXPECT_TRUE(Has(screen, "[Offensive]"));
    EXPECT_TRUE(Has(screen, "NavHaz  : 40% (Space Debris/Asteroids)"));
    EXPECT_TRUE(Has(screen, "Mines   : 7 (Type I Armid)  (NOT yours!)"));
    EXPECT_FALSE(Has(screen, "Limpet"));
    // Hostile Armid mines end the display with the offer to avoid the sector; N answers it so that
    // the next D is read as a command.
    Keys(a, "N");

    // Only alice's membership changes. The same record now reads as friendly, and the limpets
    // appear for the first time.
    Player(a).MemberOfCorp = CorpIdBase + 4;
    screen = Keys(a, "D");
    EXPECT_TRUE(Has(screen, "Fighters: 1,234 (belong to your Corp) [Offensive]"));
    EXPECT_TRUE(Has(screen, "Mines   : 7 (Type I Armid)  (belong to your Corp)"));
    EXPECT_TRUE(Has(screen, "        : 2 (Type II Limpet)  (belong to your Corp)"));
    EXPECT_FALSE(Has(screen, "Mined Sector"));   // no offer for friendly mines

    // The sysop's snoop view calls nothing the player's and offers nothing.
    screen = Keys(a, "X");
    EXPECT_TRUE(Has(screen, "Sector  : 31 in "));
    EXPECT_TRUE(Has(screen, "(snoop)"));
    EXPECT_TRUE(Has(screen, "Fighters: 1,234 (belong to Corp#4, "));
    EXPECT_TRUE(Has(screen, "Mines   : 7 (Type I Armid)  (NOT yours!)"));
    EXPECT_FALSE(Has(screen, "Limpet"));
    EXPECT_FALSE(Has(screen, "Mined Sector"));
}

TEST_F(Display, AnAlienIsListedWithItsTitleAndShip)
{
    AlienRecord alien{};
    snprintf(alien.AlienName, sizeof alien.AlienName, "Zor Thaki");
    snprintf(alien.AlienShipName, sizeof alien.AlienShipName, "Whisper");
    alien.Location = 31;
    alien.Slot = 4;
    alien.ShipType = 2;
    // Type 2 with subtype 1 gives the same ship name as for the unmanned ship above.
    alien.SubType = 1;
    alien.Fighters = 300;
    alien.Alignment = -100;
    ASSERT_TRUE(AlienFile.Insert(&alien));
    AlienLocation[4] = 31;
    AlienLocation[9] = 31;   // no record: skipped
    int a = Play("alice", 1, 31);
    std::string screen = Keys(a, "D");
    // Slot 9 has no record and must not add a second label or an empty entry.
    EXPECT_EQ(CountOf(screen, "Aliens  : "), 1) << screen;
    EXPECT_TRUE(Has(screen, "Zor Thaki, with 300 ftrs,"));
    EXPECT_TRUE(Has(screen, "in Whisper (Quarnel Ltd Scout Marauder)"));
}

TEST_F(Display, TheHeaderTradersAndWarpsKeepTheirColours)
{
    int b = Play("bob", 2, 31);
    Player(b).Alignment = -5;
    Player(b).MemberOfCorp = CorpIdBase + 7;
    int a = Play("alice", 1, 30);
    host().take(b);
    // The rows run in order on one channel and depend on each other: the first marks 30 as
    // explored, the second moves to 31 where bob is, and the third looks at 31 again, now without
    // the unexplored note.
    struct Case {
        const char *keys;
        // These are ANSI colour sequences. An explored warp is a bare number in bright cyan, an
        // unexplored one is bright red between magenta brackets. Bob's title comes from
        // EvilRankTitle because his alignment is below zero.
        std::vector<std::string> shown;
    } cases[] = {
        {"D",
         {"\x1b[1;30m (unexplored)\r",
          "\x1b[1;32mWarps to Sector(s) \x1b[1;33m: \x1b[0;35m(\x1b[1;31m31\x1b[0;35m)\x1b[0;32m - "
          "\x1b[0;35m(\x1b[1;31m34\x1b[0;35m)\r"}},
        {"31\r",
         {std::string("\x1b[0;33mTraders \x1b[1;33m: \x1b[1;36m\x1b[0;31m") + EvilRankTitle(0) +
              " bob\x1b[0;34m [\x1b[1;36m7\x1b[0;34m]\x1b[1;33m,\x1b[0;32m w/ \x1b[1;33m100\x1b[0;32m ftrs\x1b[1;33m,\r",
          "\x1b[1;32mWarps to Sector(s) \x1b[1;33m: \x1b[1;36m30\x1b[0;32m - \x1b[0;35m(\x1b[1;31m32\x1b[0;35m)\r"}},
        {"D", {"31 \x1b[0;32min ", "\r\x1b[1;32mWarps to Sector(s) \x1b[1;33m: \x1b[1;36m30\x1b[0;32m - "}},
    };
    for (const Case &c : cases) {
        std::string raw = Raw(a, c.keys);
        for (const std::string &text : c.shown) EXPECT_TRUE(Has(raw, text)) << c.keys << ": " << raw;
    }

    int d = Play("dave", 4, 37);   // a sector without warps
    std::string raw = Raw(d, "D");
    EXPECT_TRUE(Has(raw, std::string("\x1b[1;32mWarps to Sector(s) \x1b[1;33m: ") + BlockPair + "\x1b[1;31m NONE!\r")) << raw;
    // Alice has explored 30, yet the snoop view puts it in brackets like the unexplored 32.
    raw = Raw(a, "X");   // snoop: every warp in brackets
    EXPECT_TRUE(Has(raw, "\x1b[1;30m (snoop)\r")) << raw;
    EXPECT_TRUE(Has(raw, "\x1b[1;33m: \x1b[0;35m(\x1b[1;31m30\x1b[0;35m)\x1b[0;32m - \x1b[0;35m(\x1b[1;31m32"));
}

}  // namespace
