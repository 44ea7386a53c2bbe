// world_test.cpp - the world builder: worlds of every size that the checker accepts, the same
// seed giving the same universe, refusing to overwrite, refreshing content, and records of every
// type kept byte for byte in their files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/configcheck.h"
#include "engine/records.h"
#include "host/dfa/dfafile.h"
#include "tests/dfa/dfatest.h"
#include "tests/world/worldtest.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

namespace fs = std::filesystem;

namespace {

// Builds worlds in temporary directories and reads their files back to check them. BuildWorld
// reports failure through its result and an error text, while CheckWorld returns a list of faults
// that must be empty; Join makes that list printable. Other tests compare worlds by seed, try a
// rebuild with and without force, pass bad sizes, and refresh content over an edited world. The
// record tests use the dfa calls directly: dfaOpen selects the file that the following calls work
// on, until dfaClose.
std::string Join(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += l + "\n";
    return out;
}

class WorldSizes : public ::testing::TestWithParam<int> {};

// The parameter is the number of sectors. The same checks run for each size, so expected values
// are either fixed or derived from it.
TEST_P(WorldSizes, ANewWorldPassesTheCheck) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("world"), GetParam(), 42);
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    std::vector<std::string> faults = CheckWorld(opts.dir);
    EXPECT_TRUE(faults.empty()) << Join(faults);

    Config c = ReadConfigFile(opts.dir);
    EXPECT_EQ(CheckConfigLimits(c), nullptr);
    EXPECT_EQ(c.Sectors, GetParam());
    EXPECT_EQ(c.MaxCourseLength, 45);
    EXPECT_GT(c.StarDockSector, 10);
    EXPECT_GT(c.FerrHomeBase, 10);
    EXPECT_EQ(c.Creation, static_cast<int16_t>(LocalToday()));
    EXPECT_EQ(c.DaysToFill, 15);
    EXPECT_EQ(c.NewPlayerPlanets, 0);
    EXPECT_NE(c.UGPassword[0], 0);
    // Sectors are stored as bare 104-byte records with no header, so 100 sectors make a file of
    // exactly 10400 bytes.
    EXPECT_EQ(fs::file_size(InDir(opts.dir, SectorFileName)), static_cast<uintmax_t>(GetParam()) * 104);

    std::vector<SectorRecord> sectors = ReadSectors(opts.dir);
    // Record numbers count from 1 and vectors from 0, so sector n is at index n - 1. Together with
    // the location of ports[0] below, this checks the link between sector 1 and port 1 from both
    // ends.
    EXPECT_EQ(sectors[0].PortID, 1);
    const SectorRecord &home = sectors[c.FerrHomeBase - 1];
    EXPECT_GT(home.Fighters, 0);
    EXPECT_EQ(home.FightOwnerID, IdFerrengi);
    EXPECT_EQ(home.FighterMode, FighterOffensive);

    std::vector<PortRecord> ports = ReadRecords<PortRecord>(opts.dir, PortFileName, 0);
    // Stops here on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(ports.size(), c.Ports);
    EXPECT_EQ(ports[0].Location, 1);
    EXPECT_EQ(ports[1].Location, c.PortZero[0]);
    EXPECT_EQ(ports[2].Location, c.PortZero[1]);
    // Follows the link in two steps, from the dock's sector to its port number and from there to
    // the port record, taking 1 off each number to get an index.
    EXPECT_EQ(ports[sectors[c.StarDockSector - 1].PortID - 1].Class, PortClassStarDock);
    int trading = 0;
    // A port record with location 0 is in no sector and does not count, nor does a class outside 1
    // to 8. With 100 sectors, more than 20 trading ports must remain.
    for (const PortRecord &p : ports) trading += p.Location && p.Class >= 1 && p.Class <= 8;
    EXPECT_GT(trading, GetParam() / 5);

    std::vector<PlanetRecord> planets = ReadRecords<PlanetRecord>(opts.dir, PlanetFileName, 0);
    ASSERT_EQ(planets.size(), c.Planets);
    EXPECT_STREQ(planets[0].PlanetName, "Terra");
    EXPECT_EQ(planets[0].Location, 1);
    EXPECT_GT(planets[0].OreColonists, 0);
    // The second planet record exists but lies in no sector, so the file is filled to its
    // configured size beyond the planets in use.
    EXPECT_EQ(planets[1].Location, 0);
    // Player and ship files also hold their full number of records from the start, whereas the
    // corporation file begins empty.
    EXPECT_EQ(ReadRecords<PlayerRecord>(opts.dir, PlayerFileName, 0).size(), c.Users);
    EXPECT_EQ(ReadRecords<ShipRecord>(opts.dir, ShipFileName, 0).size(), c.Ships);
    EXPECT_TRUE(ReadRecords<CorpRecord>(opts.dir, CorpFileName, 0).empty());
}

// 5000 is the largest number of sectors that the configuration limits accept.
INSTANTIATE_TEST_SUITE_P(Sectors, WorldSizes, ::testing::Values(100, 1000, 5000));

TEST(World, TheSameSeedGivesTheSameUniverse) {
    TempDir dir;
    std::string err;
    // Worlds a and b share seed 77 and differ only in directory; the third differs in seed as
    // well, to show that the seed matters.
    WorldOptions a = TestWorldOptions(dir.Path("a"), 300, 77), b = TestWorldOptions(dir.Path("b"), 300, 77),
                 other = TestWorldOptions(dir.Path("c"), 300, 78);
    ASSERT_TRUE(BuildWorld(a, &err)) << err;
    ASSERT_TRUE(BuildWorld(b, &err)) << err;
    ASSERT_TRUE(BuildWorld(other, &err)) << err;
    EXPECT_EQ(FileBytes(InDir(a.dir, SectorFileName)), FileBytes(InDir(b.dir, SectorFileName)));
    EXPECT_NE(FileBytes(InDir(a.dir, SectorFileName)), FileBytes(InDir(other.dir, SectorFileName)));
    Config ca = ReadConfigFile(a.dir), cb = ReadConfigFile(b.dir);
    // The creation day comes from the clock and not from the seed, so it is cleared before the
    // comparison.
    ca.Creation = cb.Creation = 0;
    EXPECT_EQ(std::memcmp(&ca, &cb, sizeof ca), 0);
    std::vector<PortRecord> pa = ReadRecords<PortRecord>(a.dir, PortFileName, 0);
    std::vector<PortRecord> pb = ReadRecords<PortRecord>(b.dir, PortFileName, 0);
    // The loop indexes both vectors by the size of the first, so the sizes must be equal before it
    // runs.
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i) {
        pa[i].LastMinProd = pb[i].LastMinProd = 0;   // the clock of the making
        EXPECT_EQ(std::memcmp(&pa[i], &pb[i], sizeof pa[i]), 0) << "port " << i + 1;
    }
}

TEST(World, AnExistingWorldIsReplacedOnlyWhenForced) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("w"), 60, 1);
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    std::string before = FileBytes(InDir(opts.dir, SectorFileName));
    // A new seed makes a replaced world visible: the sector file would no longer match the bytes
    // saved above.
    opts.seed = 2;
    EXPECT_FALSE(BuildWorld(opts, &err));
    EXPECT_NE(err.find("already holds a world"), std::string::npos) << err;
    // The refused build must leave the old sector file byte for byte as it was.
    EXPECT_EQ(FileBytes(InDir(opts.dir, SectorFileName)), before);
    opts.force = true;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    EXPECT_NE(FileBytes(InDir(opts.dir, SectorFileName)), before);
    EXPECT_TRUE(CheckWorld(opts.dir).empty()) << Join(CheckWorld(opts.dir));
}

TEST(World, BadSizesAreRefused) {
    TempDir dir;
    // Each row sets the sizes at issue, leaves the others 0, and names the option that the error
    // must mention. The third row gives 300 users only 200 ships, and the error is expected to
    // name --ships rather than --users.
    struct { int sectors, users, ships, ports, planets; const char *why; } cases[] = {
        {30, 0, 0, 0, 0, "--sectors"},  {5001, 0, 0, 0, 0, "--sectors"},  {100, 300, 200, 0, 0, "--ships"},
        {100, 0, 0, 4, 0, "--ports"},   {100, 0, 0, 0, 1, "--planets"},   {100, 40000, 0, 0, 0, "--users"},
    };
    for (auto &c : cases) {
        WorldOptions opts = TestWorldOptions(dir.Path("bad"), c.sectors, 1);
        opts.users = c.users;
        opts.ships = c.ships;
        opts.ports = c.ports;
        opts.planets = c.planets;
        std::string err;
        EXPECT_FALSE(BuildWorld(opts, &err)) << c.why;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
    // All the refused builds used this one directory, so a configuration file here would mean that
    // one of them had begun writing before its sizes were checked.
    EXPECT_FALSE(fs::exists(InDir(dir.Path("bad"), ConfigFileName)));
}

TEST(World, SizesAndHomePlanetsFollowTheOptions) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("w"), 200, 5);
    // The four sizes differ from each other, so two options swapped on their way into the
    // configuration would show up.
    opts.users = 50;
    opts.ships = 70;
    opts.ports = 90;
    opts.planets = 30;
    opts.homePlanets = true;
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    Config c = ReadConfigFile(opts.dir);
    EXPECT_EQ(c.Users, 50);
    EXPECT_EQ(c.Ships, 70);
    EXPECT_EQ(c.Ports, 90);
    EXPECT_EQ(c.Planets, 30);
    EXPECT_EQ(c.NewPlayerPlanets, 1);
    EXPECT_TRUE(CheckWorld(opts.dir).empty()) << Join(CheckWorld(opts.dir));
}

TEST(World, RefreshCopiesContentAndLeavesTheWorldAlone) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("w"), 60, 9);
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    // A trader appears in the world, then new content arrives.
    EditRecord<PlayerRecord>(opts.dir, PlayerFileName, 3, [](PlayerRecord &p) {
        std::strcpy(p.UserID, "Sysop");
        std::strcpy(p.GameName, "Captain Vex");
        p.Location = 7;
    });
    fs::create_directories(dir.Path("content/screens"));
    std::ofstream(dir.Path("content/QRNZVUSR.DOC")) << "the manual, second edition";
    std::ofstream(dir.Path("content/screens/TRADER5.ANS")) << "picture";
    std::ofstream(dir.Path("content/README.md")) << "not installed";
    std::ofstream(dir.Path("content/PTYPES.DEF")) << "a sysop's own defaults";
    std::ofstream(dir.Path("new.mcv")) << "messages, second edition";
    opts.contentDir = dir.Path("content");
    opts.mcvPath = dir.Path("new.mcv");
    // Taken before the refresh, so that the sector and configuration files can be compared byte
    // for byte afterwards.
    std::string sectorsBefore = FileBytes(InDir(opts.dir, SectorFileName));
    std::string configBefore = FileBytes(InDir(opts.dir, ConfigFileName));
    ASSERT_TRUE(RefreshContent(opts, &err)) << err;
    EXPECT_EQ(FileBytes(InDir(opts.dir, "QRNZVUSR.DOC")), "the manual, second edition");
    EXPECT_EQ(FileBytes(opts.dir + "/screens/TRADER5.ANS"), "picture");
    EXPECT_EQ(FileBytes(InDir(opts.dir, MessageBookName)), "messages, second edition");
    // A defaults file found in the content directory is copied as it is. SDEFS.DEF is not in that
    // directory, and still appears at its full size of 2960 bytes.
    EXPECT_EQ(FileBytes(InDir(opts.dir, "PTYPES.DEF")), "a sysop's own defaults");
    EXPECT_EQ(fs::file_size(InDir(opts.dir, "SDEFS.DEF")), 2960u);
    // Files in the content directory are not all copied; this one must be left behind.
    EXPECT_FALSE(fs::exists(InDir(opts.dir, "README.md")));
    EXPECT_EQ(FileBytes(InDir(opts.dir, SectorFileName)), sectorsBefore);
    EXPECT_EQ(FileBytes(InDir(opts.dir, ConfigFileName)), configBefore);
    std::vector<PlayerRecord> players = ReadRecords<PlayerRecord>(opts.dir, PlayerFileName, 0);
    // Player 3 is at index 2 because the records are read in the order of key 0. The edit made
    // before the refresh must still be there.
    EXPECT_STREQ(players[2].GameName, "Captain Vex");
    EXPECT_EQ(FileBytes(InDir(opts.dir, ModuleFileName)), "Name=Zorvane 3000\n");
    // A refresh needs an existing world and must fail on a directory where none was built.
    EXPECT_FALSE(RefreshContent(TestWorldOptions(dir.Path("nowhere"), 60, 1), &err));
}

TEST(World, TheTableDefaultsAreImagesOfTheBuiltinTables) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("w"), 60, 9);
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    std::string ships = FileBytes(InDir(opts.dir, "SDEFS.DEF"));
    ASSERT_EQ(ships.size(), 2960u);
    // Building the string from a bare pointer stops at the first zero byte, which cuts the name
    // out of the longer record.
    EXPECT_EQ(std::string(ships.data()), "\x1b[1;5;34m*** Escape Pod ***\x1b[0;32m");
    // Each ship row takes 148 bytes, so row 16 begins at byte 2368, and 20 rows give the 2960
    // bytes checked above.
    EXPECT_EQ(std::string(ships.data() + 148 * 16), "\x1b[1;30;41mInterdictor Cruiser\x1b[0;32m");
    std::string planets = FileBytes(InDir(opts.dir, "PTYPES.DEF"));
    ASSERT_EQ(planets.size(), 840u);
    // Planet rows take 120 bytes with the class letter at offset 80, so the letter of row 6 is at
    // byte 800.
    EXPECT_EQ(planets[120 * 6 + 80], 'U');
    EXPECT_EQ(planets.substr(116, 4), std::string(4, '\0'));   // the citadel link is kept zero
    EXPECT_EQ(fs::file_size(InDir(opts.dir, "CITADEL.DEF")), 420u);
    std::string dock = FileBytes(InDir(opts.dir, "SDOCK.DEF"));
    ASSERT_EQ(dock.size(), 64u);
    int32_t genesis;
    // Sixteen prices of 4 bytes make up the 64 bytes; the first is copied out because a string's
    // buffer cannot simply be read as an int32_t.
    std::memcpy(&genesis, dock.data(), 4);
    EXPECT_EQ(genesis, 20000);
}

// Every record type written through its own file and keys, and read back by each key.
TEST(World, EveryRecordTypeIsKeptByteForByte) {
    TempDir dir;
    for (const WorldFile &wf : WorldDataFiles()) {
        std::string path = dir.Path(wf.name);
        ASSERT_TRUE(dfaCreate(path.c_str(), wf.reclen, wf.keys.data(), static_cast<int>(wf.keys.size()), 0))
            << DfaLastError();
        std::vector<unsigned char> rec(wf.reclen);
        // Since 131 is odd, any 256 bytes in a row are all different, so shifted or swapped bytes
        // show up. With a length of 104 the pattern begins 104, 235, 110.
        for (unsigned i = 0; i < wf.reclen; ++i) rec[i] = static_cast<unsigned char>((i * 131 + wf.reclen) & 0xff);
        for (const dfakey &k : wf.keys)
            if (k.type == DFAK_ZSTR) rec[static_cast<size_t>(k.offset + k.length - 1)] = 0;   // a terminated key value
        dfablk *blk = dfaOpen(path.c_str(), wf.reclen, nullptr);
        ASSERT_EQ(dfaInsert(rec.data()), 1) << wf.name;
        for (const dfakey &k : wf.keys) {
            std::vector<unsigned char> back(wf.reclen, 0);
            // Uses the record's own bytes at the key's offset as the search value. The buffer
            // starts as zeros in each pass, so a match cannot be left over from the previous key.
            ASSERT_EQ(dfaAcqLock(back.data(), rec.data() + k.offset, k.keyno, DFA_GETEQ, 0), 1)
                << wf.name << " key " << k.keyno;
            EXPECT_EQ(back, rec) << wf.name << " key " << k.keyno;
        }
        dfaClose(blk);
        std::vector<std::vector<unsigned char>> all;
        std::string why;
        // Reads the file again by its path after the close, to check that the record was stored
        // and not just held by the open block.
        ASSERT_TRUE(DfaReadAll(path.c_str(), wf.keys[0].keyno, &all, &why)) << why;
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0], rec) << wf.name;
    }
}

TEST(World, TwoTradersMayShareAnEmptyName) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("w"), 60, 9);
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    // Every free player record has an empty user-id and name; a sysop's edit to a taken name too.
    EditRecord<PlayerRecord>(opts.dir, PlayerFileName, 4, [](PlayerRecord &p) { std::strcpy(p.GameName, "Zed"); });
    // Differs from the name of player 4 only in case. The search for "zed" below must find both,
    // so this key ignores case and allows duplicates.
    EditRecord<PlayerRecord>(opts.dir, PlayerFileName, 5, [](PlayerRecord &p) { std::strcpy(p.GameName, "ZED"); });
    std::string path = InDir(opts.dir, PlayerFileName);
    dfablk *blk = dfaOpen(path.c_str(), PlayerRecLen, nullptr);
    PlayerRecord p;
    ASSERT_EQ(dfaAcqLock(&p, "zed", PlyKeyGameName, DFA_GETEQ, 0), 1);
    EXPECT_EQ(p.GameID, 4);
    // Steps to the next entry in the order of the name key without reading it; dfaAbs then gives
    // the position from which the record is fetched. The search above must come first, as it sets
    // where the step starts.
    ASSERT_EQ(dfaQueryNP(DFA_QRYNXT), 1);
    ASSERT_EQ(dfaGetAbsLock(&p, dfaAbs(), PlyKeyGameName, 0), 1);
    EXPECT_EQ(p.GameID, 5);
    // Many free records share the empty user-id, and the search must settle on the first of them,
    // player 1.
    ASSERT_EQ(dfaAcqLock(&p, "", PlyKeyUserID, DFA_GETEQ, 0), 1);
    EXPECT_EQ(p.GameID, 1);
    dfaClose(blk);
}

}  // namespace
