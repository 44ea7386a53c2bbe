// records_test.cpp - typed record access: live copies first, saves, fatal texts, sectors, names.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/route.h"
#include "tests/access/world.h"
#include "tests/support/host.h"

namespace {

// Opens the world's data files the way the game does and adds three channels that are all out of
// the game. A test that needs a live copy calls PutPlayerTwoInGame; otherwise the records come
// from the files.
class Access : public testing::Test {
protected:
    void SetUp() override
    {
        Cfg = TestWorld::MakeConfig();
        PlayerFile.Open("QRNZVPLY.DAT", PlayerRecLen);
        ShipFile.Open("QRNZVSHP.DAT", ShipRecLen);
        PortFile.Open("QRNZVPOR.DAT", PortRecLen);
        PlanetFile.Open("QRNZVPLN.DAT", PlanetRecLen);
        AlienFile.Open("QRNZVALI.DAT", AlienRecLen);
        FerrengiFile.Open("QRNZVFER.DAT", FerrengiRecLen);
        // "rb+" reads and writes a file that must already exist and does not empty it.
        SectorFile = std::fopen("QRNZVSEC.D8A", "rb+");
        ASSERT_NE(SectorFile, nullptr);
        ClearPrinted();
        // These lists are shared by all tests of the program. They are emptied here so that a test
        // sees only its own alerts, user id checks and save notes.
        gAlerts.clear();
        gUserIdChecks.clear();
        gSaveNotes.clear();
    }

    // Player 2 is in the game on channel 1 with his ship 2; the live copies hold changes that
    // the file does not have yet.
    void PutPlayerTwoInGame()
    {
        // Both records are read from the files and changed in memory only, so file and live copy
        // differ: 2000 credits on file, 4242 live. A test can tell by the value which one it was
        // given.
        PlayerRecord p = FilePlayer(2);
        ShipRecord s = FileShip(2);
        p.Credits = 4242.0;
        s.Fighters = 777;
        channels.PutInGame(1, p, s);
    }

    TestWorld world;
    TestChannels channels{3, TestChannels::OutOfTheGame};
};

TEST_F(Access, LoadPlayerOfAPlayerInTheGameReturnsHisUnsavedChanges)
{
    PutPlayerTwoInGame();
    PlayerRecord p;
    LoadPlayer(2, &p);
    EXPECT_EQ(p.Credits, 4242.0);
    EXPECT_EQ(FilePlayer(2).Credits, 2000.0);
    ShipRecord s;
    // The last argument only marks the place of the call: it is printed at the end of the fatal
    // text, as "/17" further down.
    LoadShip(2, &s, 0);
    EXPECT_EQ(s.Fighters, 777);
    EXPECT_EQ(GetShip(2).Fighters, 777);
    // Nobody holds player 3 or ship 3 live: they come from the file.
    LoadPlayer(3, &p);
    EXPECT_EQ(p.Credits, 3000.0);
    EXPECT_EQ(GetShip(3).Fighters, 300);
}

TEST_F(Access, LiveCopiesCountOnlyForChannelsInTheGame)
{
    PutPlayerTwoInGame();
    // The block of channel 1 still holds player and ship. Clearing the flag alone is enough for
    // them to be ignored and for the file to be read again.
    InGame[1] = 0;
    PlayerRecord p;
    LoadPlayer(2, &p);
    EXPECT_EQ(p.Credits, 2000.0);
    EXPECT_EQ(LivePlayer(2), nullptr);
    EXPECT_EQ(LiveShip(2), nullptr);
}

// For a player in the game the flag decides how far a save goes: 0 updates the live copy alone, 1
// updates it and then the file.
TEST_F(Access, SavePlayerWithFlagZeroChangesOnlyTheLiveCopy)
{
    PutPlayerTwoInGame();
    PlayerRecord p;
    LoadPlayer(2, &p);
    p.TurnsLeft = 99;
    EXPECT_EQ(SavePlayer(&p, 0), 1);
    EXPECT_EQ(pUsers[1]->Player.TurnsLeft, 99);
    EXPECT_EQ(FilePlayer(2).TurnsLeft, 0);
    // The save has the user id checked once, for channel 1, where the player is.
    EXPECT_EQ(gUserIdChecks, std::vector<int>{1});

    EXPECT_EQ(SavePlayer(&p, 1), 1);
    EXPECT_EQ(FilePlayer(2).TurnsLeft, 99);
    // The whole record is written, so the credits that so far existed only in the live copy reach
    // the file along with the turns.
    EXPECT_EQ(FilePlayer(2).Credits, 4242.0);
}

// Source and target of the save are the same record here. The copy onto itself must do no harm and
// the write to the file must still happen.
TEST_F(Access, SavePlayerOfTheLiveCopyItselfWritesItThrough)
{
    PutPlayerTwoInGame();
    PlayerRecord *live = LivePlayer(2);
    ASSERT_NE(live, nullptr);
    live->TurnsLeft = 12;
    EXPECT_EQ(SavePlayer(live, 1), 1);
    EXPECT_EQ(FilePlayer(2).TurnsLeft, 12);
}

TEST_F(Access, SavePlayerOfAPlayerNotInTheGameGoesToTheFile)
{
    PlayerRecord p;
    LoadPlayer(4, &p);
    p.TurnsLeft = 7;
    // With no live copy to hold the change, even flag 0 writes to the file; otherwise the change
    // would be lost. No channel is involved, so no user id is checked.
    EXPECT_EQ(SavePlayer(&p, 0), 1);
    EXPECT_EQ(FilePlayer(4).TurnsLeft, 7);
    EXPECT_TRUE(gUserIdChecks.empty());
    EXPECT_EQ(gSaveNotes, std::vector<std::string>{"User4"});
}

TEST_F(Access, SavingARecordHeldInTheFileObjectsOwnBufferWritesTheChange)
{
    // The record is found into the player file's buffer and changed there; the save's own
    // re-find must not overwrite it with the old record before the update.
    uint16_t n = 3;
    // With a null target the record found stays in the file object's own buffer, and the pointer
    // below looks straight into it.
    ASSERT_TRUE(PlayerFile.AcqEQ(nullptr, &n, PlyKeyGameID));
    auto *inBuffer = reinterpret_cast<PlayerRecord *>(PlayerFile.Buffer());
    inBuffer->TurnsLeft = 55;
    EXPECT_EQ(SavePlayer(inBuffer, 1), 1);
    EXPECT_EQ(FilePlayer(3).TurnsLeft, 55);

    // The ship file has its own buffer and its own save path, so the same case is tried there.
    n = 5;
    ASSERT_TRUE(ShipFile.AcqEQ(nullptr, &n, ShpKeyShipID));
    auto *shipInBuffer = reinterpret_cast<ShipRecord *>(ShipFile.Buffer());
    shipInBuffer->Fighters = 4321;
    EXPECT_EQ(SaveShip(shipInBuffer, 1), 1);
    EXPECT_EQ(FileShip(5).Fighters, 4321);
}

TEST_F(Access, SaveShipWithFlagZeroChangesOnlyTheLiveShip)
{
    PutPlayerTwoInGame();
    ShipRecord s = GetShip(2);
    s.Holds = 44;
    EXPECT_EQ(SaveShip(&s, 0), 1);
    EXPECT_EQ(pUsers[1]->Ship.Holds, 44);
    EXPECT_EQ(FileShip(2).Holds, 0);
    EXPECT_EQ(SaveShip(&s, 1), 1);
    EXPECT_EQ(FileShip(2).Holds, 44);
    // The record came from the live ship, so its 777 fighters go to the file together with the
    // holds.
    EXPECT_EQ(FileShip(2).Fighters, 777);
}

// Ship 0 is refused with a return of 0, a text for the user and an alert, but the program goes on.
// Only the copy's number was changed, so ship 6 on file must keep its 600 fighters and not get the
// 1.
TEST_F(Access, SaveShipOfShipZeroIsRefusedWithItsTexts)
{
    ShipRecord s = GetShip(6);
    s.ShipID = 0;
    s.Fighters = 1;
    EXPECT_EQ(SaveShip(&s, 1), 0);
    EXPECT_EQ(Printed(), "\r\x1b[1;5;31m** Trying to save ship #0! **\x1b[0m\x1b[0;32m\rPlease inform your Sysop!\r");
    EXPECT_EQ(gAlerts, std::vector<std::string>{"ZV BETA DEBUG|Attempted to save ship #0 from: 0000:0000"});
    EXPECT_EQ(FileShip(6).Fighters, 600);
}

// The result tells where the record is. For player 2 it points into his channel's block, so a
// change through it changes the live player. For player 3 it is the caller's buffer, filled from
// the file. An unknown number or 0 gives null, where LoadPlayer would stop the program.
TEST_F(Access, FindPlayerGivesTheLiveCopyTheFileOrNothing)
{
    PutPlayerTwoInGame();
    PlayerRecord buf;
    EXPECT_EQ(FindPlayer(2, &buf), &pUsers[1]->Player);
    PlayerRecord *p = FindPlayer(3, &buf);
    ASSERT_EQ(p, &buf);
    EXPECT_STREQ(p->GameName, "Trader 3");
    EXPECT_EQ(FindPlayer(99, &buf), nullptr);
    EXPECT_EQ(FindPlayer(0, &buf), nullptr);
}

TEST_F(Access, RefreshTakesTheLiveCopyOfAPlayerOrShipInTheGame)
{
    PutPlayerTwoInGame();
    PlayerRecord p = FilePlayer(2);
    RefreshPlayer(&p);
    EXPECT_EQ(p.Credits, 4242.0);
    ShipRecord s = FileShip(2);
    RefreshShip(&s);
    EXPECT_EQ(s.Fighters, 777);
    // Player 3 is not in the game, so his record keeps the values of the file.
    PlayerRecord other = FilePlayer(3);
    RefreshPlayer(&other);
    EXPECT_EQ(other.Credits, 3000.0);
}

TEST_F(Access, LoadPortReadsNegativeStocksAsZeroWithoutWriting)
{
    PortRecord p = FilePort(2);
    p.OrgInv = -5;
    uint16_t n = 2;
    // The update goes to the record found last, so port 2 has to be found before the negative
    // stock can be written.
    ASSERT_TRUE(PortFile.AcqEQ(nullptr, &n, PorKeyPortID));
    ASSERT_TRUE(PortFile.Update(&p));
    PortRecord loaded;
    LoadPort(2, &loaded);
    EXPECT_EQ(loaded.OrgInv, 0);
    EXPECT_EQ(loaded.OreInv, 100);
    // The correction is made in the caller's record only; the file keeps its -5.
    EXPECT_EQ(FilePort(2).OrgInv, -5);
    EXPECT_EQ(GetPort(2).OrgInv, -5);   // only LoadPort reads them as zero
}

// A missing port makes the save return 0 and is not fatal, unlike a missing planet, alien or
// Ferrengi. Callers have to look at the result.
TEST_F(Access, SavePortOfAPortThatIsGoneWritesNothing)
{
    PortRecord p = GetPort(1);
    p.PortID = 50;
    EXPECT_EQ(SavePort(&p), 0);
    p = GetPort(1);
    std::strcpy(p.PortName, "Renamed");
    EXPECT_EQ(SavePort(&p), 1);
    EXPECT_STREQ(FilePort(1).PortName, "Renamed");
}

TEST_F(Access, PlanetsAreLoadedAndSaved)
{
    PlanetRecord p = GetPlanet(1);
    EXPECT_STREQ(p.PlanetName, "Terra");
    p.Fighters = 5000;
    EXPECT_EQ(SavePlanet(&p), 1);
    PlanetRecord again;
    LoadPlanet(1, &again);
    EXPECT_EQ(again.Fighters, 5000);
}

// These slots may be empty, so reading one is no error: the Get functions give an empty optional
// and LoadAlien returns 0. Saving or deleting in an empty slot is fatal, as the table of the next
// test shows.
TEST_F(Access, AliensAndFerrengiComeAndGoBySlot)
{
    EXPECT_FALSE(GetAlien(7).has_value());
    AlienRecord a{};
    a.Slot = 7;
    std::strcpy(a.AlienName, "Zog");
    ASSERT_TRUE(AlienFile.Insert(&a));
    ASSERT_TRUE(GetAlien(7).has_value());
    a.Fighters = 321;
    EXPECT_EQ(SaveAlien(&a), 1);
    AlienRecord loaded;
    ASSERT_EQ(LoadAlien(7, &loaded), 1);
    EXPECT_EQ(loaded.Fighters, 321);
    DeleteAlien(7);
    EXPECT_EQ(LoadAlien(7, &loaded), 0);

    FerrengiRecord f{};
    f.Slot = 39;
    ASSERT_TRUE(FerrengiFile.Insert(&f));
    f.Loot = 900;
    EXPECT_EQ(SaveFerrengi(&f), 1);
    EXPECT_EQ(GetFerrengi(39)->Loot, 900u);
    DeleteFerrengi(39);
    EXPECT_FALSE(GetFerrengi(39).has_value());
}

// A record that must exist and does not stops the program with its text.
TEST_F(Access, MissingRecordsAreFatalWithTheirTexts)
{
    struct Case {
        void (*op)();
        const char *text;
    };
    // The texts are regular expressions, so the brackets around the address are escaped. The
    // SCRATCH entries pass a null pointer or the file object's own buffer: ports, planets, aliens
    // and Ferrengi refuse these, while SavePlayer and SaveShip accept their file's buffer.
    const Case cases[] = {
        {[] { GetPort(9); }, "ZV: UNABLE TO READ PORT #9!"},
        {[] { PortRecord p; LoadPort(9, &p); }, "ZV: UNABLE TO READ PORT #9!"},
        {[] { GetPlanet(9); }, "ZV: UNABLE TO READ PLANET #9! \\(0000:0000\\)"},
        {[] { PlanetRecord p{}; p.PlanetID = 9; SavePlanet(&p); }, "ZV: UNABLE TO READ PLANET #9!"},
        {[] { PlayerRecord p; LoadPlayer(9, &p); }, "ZV: UNABLE TO READ PLAYER #9! \\(@0000:0000\\)"},
        {[] { ShipRecord s; LoadShip(9, &s, 17); }, "ZV: UNABLE TO READ SHIP #9! \\(@0000:0000\\)/17"},
        {[] { PlayerRecord p{}; p.GameID = 9; SavePlayer(&p, 1); }, "ZV: UNABLE TO ACQUIRE PLAYER #9 \\(0000:0000\\)"},
        {[] { ShipRecord s{}; s.ShipID = 9; SaveShip(&s, 1); }, "ZV: UNABLE TO ACQUIRE SHIP #9"},
        {[] { AlienRecord a{}; a.Slot = 4; SaveAlien(&a); }, "ZV: UNABLE TO READ ALIEN #4!"},
        {[] { DeleteAlien(4); }, "ZV: UNABLE TO READ ALIEN #4!"},
        {[] { FerrengiRecord f{}; f.Slot = 4; SaveFerrengi(&f); }, "ZV: UNABLE TO READ FERRENGI #4!"},
        {[] { DeleteFerrengi(4); }, "ZV: UNABLE TO READ FERRENGI #4!"},
        {[] { SavePort(reinterpret_cast<PortRecord *>(PortFile.Buffer())); }, "ZV: CAN'T UPDATE SCRATCH PORT!"},
        {[] { SavePlanet(nullptr); }, "ZV: CAN'T UPDATE SCRATCH PLANET!"},
        {[] { SaveAlien(reinterpret_cast<AlienRecord *>(AlienFile.Buffer())); }, "ZV: CAN'T UPDATE SCRATCH ALIEN!"},
        {[] { SaveFerrengi(nullptr); }, "ZV: CAN'T UPDATE SCRATCH FERRENGI!"},
    };
    // Each call ends its process, so it runs in a child. The parent keeps its open files and goes
    // on with the next entry.
    for (const Case &c : cases) EXPECT_EXIT(c.op(), testing::ExitedWithCode(kFatalStubStatus), c.text) << c.text;
}

// Sectors count from 1 and the file has no record for sector 0: sector n starts at (n - 1) *
// SectorRecLen. In the test world each sector's fighters equal its number, so a read from the
// wrong place shows at once.
TEST_F(Access, SectorNIsReadFromItsPlaceInTheFile)
{
    for (uint16_t n : {uint16_t{1}, uint16_t{17}, uint16_t{TestWorld::Sectors}}) {
        SectorRecord s;
        ReadSector(n, &s);
        EXPECT_EQ(s.Number, n);
        EXPECT_EQ(s.Fighters, n);
    }
    EXPECT_EXIT(GetSector(0), testing::ExitedWithCode(kFatalStubStatus), "ZV: CAN'T READ SECTOR #0! \\(@0000:0000\\)");
    EXPECT_EXIT(GetSector(TestWorld::Sectors + 1), testing::ExitedWithCode(kFatalStubStatus),
                "ZV: CAN'T READ SECTOR #41!");
}

// The place in the file comes from the record's own Number. The neighbours 8 and 10 and the size
// of the file show that nothing else was touched or added.
TEST_F(Access, WriteSectorWritesTheSectorItsNumberNames)
{
    SectorRecord s = GetSector(9);
    std::strcpy(s.Beacon, "Keep out");
    WriteSector(&s, 0);
    EXPECT_STREQ(GetSector(9).Beacon, "Keep out");
    EXPECT_EQ(GetSector(8).Fighters, 8);
    EXPECT_EQ(GetSector(10).Fighters, 10);
    EXPECT_EQ(Slurp("QRNZVSEC.D8A").size(), TestWorld::Sectors * SectorRecLen);
}

// The stream has the whole small file in its buffer (the map was read through it) when sectors
// are written and read in turn: every read, through the file or through the stream, sees the
// last write.
TEST_F(Access, EveryReadOfASectorSeesTheLastWrite)
{
    LoadSectorMap(SectorFile);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (uint16_t n : {uint16_t{5}, uint16_t{1}, uint16_t{TestWorld::Sectors}}) {
            SectorRecord s = GetSector(n);
            // Round and sector are both part of the value, so a stale read cannot pass: sector 5
            // holds 1005 after the first round and 2005 after the second.
            s.Fighters = round * 1000 + n;
            s.Warp[0] = static_cast<uint16_t>(round + 1);
            WriteSector(&s, 0);
            EXPECT_EQ(GetSector(n).Fighters, round * 1000 + n);
        }
        EXPECT_EQ(GetSector(6).Fighters, 6);
        LoadSectorMap(SectorFile);
        // The first warp was set to round + 1 above, so the map read through the stream shows
        // whether it has this round's write or an older one.
        EXPECT_EQ(SectorMap[5][0], round + 1);
        EXPECT_EQ(SectorMap[TestWorld::Sectors][0], round + 1);
        EXPECT_EQ(GetSector(5).Fighters, round * 1000 + 5);
    }
    std::string file = Slurp("QRNZVSEC.D8A");
    SectorRecord last;
    // The last sector, number 40, starts after 39 records. After round 3 it must hold 3040
    // fighters in the file itself.
    std::memcpy(&last, file.data() + (TestWorld::Sectors - 1) * SectorRecLen, sizeof last);
    EXPECT_EQ(last.Fighters, 3000 + static_cast<int>(TestWorld::Sectors));
}

// With the copy the game keeps of the file, reads come from it and follow every write; the file
// gets every write too, and a sector past the file is still a fatal read.
TEST_F(Access, TheKeptCopyOfTheSectorsFollowsEveryWrite)
{
    // From here on reads are served from memory, so the test reads the file's bytes directly to
    // see that each write went there too.
    KeepSectorCopy();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (uint16_t n : {uint16_t{1}, uint16_t{7}, uint16_t{TestWorld::Sectors}}) {
            SectorRecord s = GetSector(n);
            EXPECT_EQ(s.Number, n);
            s.Fighters = round * 100 + n;
            WriteSector(&s, 0);
            EXPECT_EQ(GetSector(n).Fighters, round * 100 + n);
            std::string file = Slurp("QRNZVSEC.D8A");
            SectorRecord onFile;
            // Sector 1 is at offset 0 and sector 7 behind six records.
            std::memcpy(&onFile, file.data() + (n - 1u) * SectorRecLen, sizeof onFile);
            EXPECT_EQ(onFile.Fighters, round * 100 + n);
        }
        EXPECT_EQ(GetSector(6).Fighters, 6);
    }
    EXPECT_EXIT(GetSector(TestWorld::Sectors + 1), testing::ExitedWithCode(kFatalStubStatus),
                "ZV: CAN'T READ SECTOR #");
    // The last round left 207 in sector 7, two times 100 plus 7. Without the copy the same value
    // must come from the file.
    DropSectorCopy();
    EXPECT_EQ(GetSector(7).Fighters, 207); // from the file again
}

// The numbers tried are 0, the first one past the end and one far beyond it. Each is refused
// before anything is written. The -1 fighters would stand out in any sector, and the file must not
// have grown.
TEST_F(Access, WriteSectorRefusesANumberOutsideTheUniverse)
{
    for (unsigned bad : {0u, TestWorld::Sectors + 1u, 5000u}) {
        SectorRecord s = GetSector(3);
        s.Number = static_cast<uint16_t>(bad);
        s.Fighters = -1;
        // The write is tried in a child process, but parent and child share the file on disk, so a
        // wrong write would still show in the checks below.
        EXPECT_EXIT(WriteSector(&s, 0), testing::ExitedWithCode(kFatalStubStatus),
                    "ZV: CAN'T WRITE TO SECTOR #" + std::to_string(bad) + "!");
    }
    std::string file = Slurp("QRNZVSEC.D8A");
    EXPECT_EQ(file.size(), TestWorld::Sectors * SectorRecLen);
    for (unsigned n = 1; n <= TestWorld::Sectors; ++n) EXPECT_EQ(GetSector(static_cast<uint16_t>(n)).Fighters, static_cast<int>(n));
}

TEST_F(Access, OwnerNamesForEveryKindOfId)
{
    // The ids 65001 to 65006 have fixed names. Corporations are 64000 plus their number, so 64012
    // is Corp #12, but 64000 itself is no corporation. Small ids are player numbers. An id with no
    // owner gives a text with its number and does not stop the program.
    const std::pair<uint16_t, const char *> cases[] = {
        {65001, "Deployed Fighters"}, {65002, "The Ferrengi"},     {65003, "Shipboard Computer"},
        {65004, "The Federation"},    {65005, "Space Pirates"},    {65006, "Rogue Mercenaries"},
        {64012, "Corp #12"},          {64999, "Corp #999"},        {3, "Trader 3"},
        {65007, "Unkn plyr #65007!  Inform sysop!"}, {64000, "Unkn plyr #64000!  Inform sysop!"},
        {0, "Unkn plyr #0!  Inform sysop!"},         {99, "Unkn plyr #99!  Inform sysop!"},
    };
    for (auto [id, text] : cases) EXPECT_STREQ(OwnerName(id), text) << id;
}

TEST_F(Access, OwnerNameReadsTheFileNotTheLiveCopy)
{
    // The live copy gets another name than the file, so the result shows which of the two was
    // read.
    PlayerRecord p = FilePlayer(2);
    std::strcpy(p.GameName, "Renamed Live");
    channels.PutInGame(1, p, FileShip(2));
    EXPECT_STREQ(OwnerName(2), "Trader 2");
}

// A request takes one byte more than asked for, and that need must be below the ring's 8192 bytes.
// So 8190 needs 8191 and fits, while 8191 needs 8192 and is fatal. The extra byte belongs to the
// caller too, which is why all 8191 are written.
TEST(ScratchRing, ARequestUpToTheRingLessOneByteSucceeds)
{
    char *p = ScratchAlloc(8190);   // n + 1 = 8191
    ASSERT_NE(p, nullptr);
    std::memset(p, 'x', 8191);
    EXPECT_EXIT(ScratchAlloc(8191), testing::ExitedWithCode(kFatalStubStatus),
                "ZV: CAN'T ALLOCATE HUGE SCRATCH BUFFER: 8191 BYTES!");
}

TEST(ScratchRing, ARequestThatDoesNotFitInTheRestStartsAgainAtTheRingsStart)
{
    // The test above leaves 8191 bytes used, so a need of 8000 does not fit behind them and begins
    // at the start of the ring.
    char *start = ScratchAlloc(7999);            // 8000 bytes used
    EXPECT_EQ(ScratchAlloc(190), start + 8000);  // need 191: 8191 < 8192 still fits
    char *wrapped = ScratchAlloc(0);             // 8191 used: need 1 no longer fits
    EXPECT_EQ(wrapped, start);
    // The wrapped request used one byte, and 7998 needs 7999 more, which makes 8000.
    ScratchAlloc(7998);                          // 8000 used again
    EXPECT_EQ(ScratchAlloc(191), start);         // need 192: 8192 is not below the ring's size
}

// The key's length includes the closing zero, so a long name is cut to nine characters for a key
// of ten. A short one is filled up with zeros, so that no bytes left from an earlier key take part
// in a comparison.
TEST(KeyValues, TextKeysAreZeroFilledToTheKeysLength)
{
    const char *k = KeyText("A very long name that runs past the field", 10);
    // The string is built with an explicit length, so the zeros are compared as well and do not
    // end the text early.
    EXPECT_EQ(std::string(k, 10), std::string("A very lo\0", 10));
    k = KeyText("Bob", 6);
    EXPECT_EQ(std::string(k, 6), std::string("Bob\0\0\0", 6));
}

} // namespace
