// check_test.cpp - the world checker finds each fault seeded into a sound world, the rumour source
// is read and its rules kept, and the qrnzvnew program does what its options say.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/records.h"
#include "tests/dfa/dfatest.h"
#include "tests/world/worldtest.h"
#include "tools/qrnzvnew/rumours.h"

namespace fs = std::filesystem;

namespace {

// Puts each violation on its own indented line for failure messages; an empty list gives an empty
// string.
std::string Join(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += "  " + l + "\n";
    return out;
}

// Rewrites every record of a file through fn (false drops the record), in key-0 order.
template <typename T>
void RewriteFile(const std::string &dir, const char *file, const std::function<bool(T &)> &fn) {
    // All records must be in memory before dfaCreate below replaces the file. They are read by the
    // first key the world's file table lists for it, which sets the order they are inserted in.
    std::vector<T> recs = ReadRecords<T>(dir, file, WorldFileNamed(file).keys[0].keyno);
    const WorldFile &wf = WorldFileNamed(file);
    std::string path = InDir(dir, file);
    ASSERT_TRUE(dfaCreate(path.c_str(), wf.reclen, wf.keys.data(), static_cast<int>(wf.keys.size()), 1));
    // dfaInsert takes no file argument and works on the file made current here, so no other file
    // may be opened before the loop has ended.
    dfablk *blk = dfaOpen(path.c_str(), wf.reclen, nullptr);
    // The callback may alter the record and also decides whether it is kept. Because every kept
    // record is inserted anew, the keys are rebuilt to match the altered fields.
    for (T &r : recs)
        if (fn(r)) {
            EXPECT_EQ(dfaInsert(&r), 1);
        }
    dfaClose(blk);
}

void EditConfig(const std::string &dir, const std::function<void(Config &)> &fn) {
    Config c = ReadConfigFile(dir);
    fn(c);
    WriteConfigFile(dir, c);
}

// Hands over all sectors at once, so a fault can touch one or many. The vector counts from 0 and
// sectors from 1: s[41] is sector 42. The configuration is there to look up places such as the
// home base and is not written back.
void EditSectors(const std::string &dir, const std::function<void(std::vector<SectorRecord> &, const Config &)> &fn) {
    std::vector<SectorRecord> s = ReadSectors(dir);
    fn(s, ReadConfigFile(dir));
    WriteSectors(dir, s);
}

// The first trading port of a world.
uint16_t FirstTradingPort(const std::string &dir) {
    // Skips records without a location, which are the free ones, and ports whose class lies
    // outside 1 to 8. A result of 0 means that no such port was found.
    for (const PortRecord &p : ReadRecords<PortRecord>(dir, PortFileName, 0))
        if (p.Location && p.Class >= 1 && p.Class <= 8) return p.PortID;
    return 0;
}

// One way to damage a world and what the checker must say about it. The seed gets the directory of
// a private copy and may change any file in it.
struct Fault {
    const char *name;
    std::function<void(const std::string &dir)> seed;
    const char *expect;      // a piece of the text that names the violation
};

// Builds one sound world for the whole suite and gives each test copies of it to damage. Nothing
// may write to the original, or later tests would start from a world already broken.
class BrokenWorlds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pristine_ = new TempDir;
        // Size and seed are fixed because the fault table counts on this world: 100 sectors make
        // 101 a warp beyond the end, and its rows also name 200 players, 600 ships and the six
        // warps of sector 1.
        WorldOptions opts = TestWorldOptions(pristine_->Path("world"), 100, 2024);
        std::string err;
        ASSERT_TRUE(BuildWorld(opts, &err)) << err;
        // The world must pass the checker before any damage; otherwise a violation found later
        // might not come from the seeded fault.
        ASSERT_TRUE(CheckWorld(opts.dir).empty()) << Join(CheckWorld(opts.dir));
    }
    static void TearDownTestSuite() { delete pristine_; }
    // A fresh copy of the sound world.
    std::string Copy(const TempDir &into) {
        std::string dir = into.Path("world");
        // The target is inside a TempDir owned by the caller, which has to stay alive for as long
        // as the copy is in use.
        fs::copy(pristine_->Path("world"), dir, fs::copy_options::recursive);
        return dir;
    }
    static TempDir *pristine_;
};
TempDir *BrokenWorlds::pristine_ = nullptr;

TEST_F(BrokenWorlds, EachSeededFaultIsNamed) {
    // Each row gives a name for failure messages, the damage, and a piece of the expected text.
    // One kind of damage can upset several rules, so other violations may be reported beside the
    // expected one. Edits that could trip a neighbouring rule are kept narrow, so that the message
    // really belongs to the fault in the row.
    const std::vector<Fault> faults = {
        {"too few sectors", [](const std::string &d) { EditConfig(d, [](Config &c) { c.Sectors = 20; }); }, "Sectors is 20"},
        {"long courses", [](const std::string &d) { EditConfig(d, [](Config &c) { c.MaxCourseLength = 60; }); },
         "MaxCourseLength is 60"},
        {"still Ferrengi", [](const std::string &d) { EditConfig(d, [](Config &c) { c.FerrengiMoveChance = 0; }); },
         "FerrengiMoveChance is 0"},
        {"no password", [](const std::string &d) { EditConfig(d, [](Config &c) { c.UGPassword[0] = 0; }); }, "UGPassword is empty"},
        {"no StarDock", [](const std::string &d) { EditConfig(d, [](Config &c) { c.StarDockSector = 0; }); }, "StarDockSector is 0"},
        {"ships for all", [](const std::string &d) { EditConfig(d, [](Config &c) { c.Ships = c.Users - 1; }); }, "fewer than Users"},
        {"few turns", [](const std::string &d) { EditConfig(d, [](Config &c) { c.TurnBase = 10; }); }, "TurnBase is 10"},
        {"short config", [](const std::string &d) { PutBytes(InDir(d, ConfigFileName), FileBytes(InDir(d, ConfigFileName)).substr(0, 175)); },
         "QRNZV.CFG: 175 bytes, 176 expected"},
        {"wrong sector number",
         [](const std::string &d) { EditSectors(d, [](auto &s, const Config &) { s[41].Number = 7; }); }, "sector 42: its Number is 7"},
        {"warp beyond", [](const std::string &d) { EditSectors(d, [](auto &s, const Config &) { s[50].Warp[5] = 101; }); },
         "sector 51: warp to 101, beyond the last sector"},
        {"self warp", [](const std::string &d) { EditSectors(d, [](auto &s, const Config &) { s[60].Warp[0] = 61; }); },
         "sector 61: warps to itself"},
        {"gap in warps",
         [](const std::string &d) {
             // Sector 1 has all six warps in use, so clearing the third leaves used warps behind
             // an empty one. Clearing the last would leave them packed and seed no fault.
             EditSectors(d, [](auto &s, const Config &) {
                 s[0].Warp[2] = 0;   // sector 1 has six warps: a hole in the middle
             });
         },
         "sector 1: warps are not packed"},
        {"cut off sector",
         [](const std::string &d) {
             // Removes every warp that leads to sector 77 but leaves its own warps alone, so ships
             // could leave it and none could arrive. Reachability has to be followed along the
             // direction of the warps, starting from sector 1.
             EditSectors(d, [](auto &s, const Config &) {
                 for (auto &r : s)
                     for (int i = 0; i < 6; ++i)
                         if (r.Warp[i] == 77) r.Warp[i] = 0;
                 // Closes the holes just made, keeping the order of the other warps. Without it
                 // the same sectors would also break the packing rule.
                 for (auto &r : s) std::stable_partition(r.Warp, r.Warp + 6, [](uint16_t w) { return w != 0; });
             });
         },
         "sector 77 cannot be reached from sector 1"},
        {"short sector file",
         [](const std::string &d) { PutBytes(InDir(d, SectorFileName), FileBytes(InDir(d, SectorFileName)).substr(0, 104 * 99)); },
         "QRNZVSEC.D8A: 10296 bytes, 10400 expected"},
        {"no Ferrengi fighters",
         [](const std::string &d) { EditSectors(d, [](auto &s, const Config &c) { s[c.FerrHomeBase - 1].Fighters = 0; }); },
         "holds no Ferrengi fighters"},
        {"bad region", [](const std::string &d) { EditSectors(d, [](auto &s, const Config &) { s[12].Nebula = 61; }); }, "Nebula 61"},
        {"bad fighter mode",
         [](const std::string &d) { EditSectors(d, [](auto &s, const Config &) { s[13].FighterMode = 3; }); }, "FighterMode 3"},
        {"asteroids at home",
         [](const std::string &d) { EditSectors(d, [](auto &s, const Config &) { s[0].Asteroids = 10; }); },
         "sector 1: must be free of asteroids"},
        {"lost port",
         [](const std::string &d) { EditSectors(d, [](auto &s, const Config &c) { s[c.PortZero[0] - 1].PortID = 0; }); },
         "port 2: its sector"},
        {"no production",
         [](const std::string &d) {
             EditRecord<PortRecord>(d, PortFileName, FirstTradingPort(d), [](PortRecord &p) { p.OrgProd = 0; });
         },
         "Organics: production 0"},
        {"overfull port",
         [](const std::string &d) {
             // One unit above ten times the production: with a production of 200 the stock becomes
             // 2001.
             EditRecord<PortRecord>(d, PortFileName, FirstTradingPort(d), [](PortRecord &p) { p.EquInv = static_cast<int16_t>(p.EquProd * 10 + 1); });
         },
         "Equipment: stock"},
        {"wrong sign",
         [](const std::string &d) {
             // The sign of the variation has to agree with what the port's class buys or sells, so
             // turning it round contradicts the class while the size stays the same.
             EditRecord<PortRecord>(d, PortFileName, FirstTradingPort(d), [](PortRecord &p) { p.OreVary = static_cast<int16_t>(-p.OreVary); });
         },
         "does not match class"},
        {"bad date",
         [](const std::string &d) { EditRecord<PortRecord>(d, PortFileName, 1, [](PortRecord &p) { p.LastDayProd = 0; }); },
         "port 1: LastDayProd is not a valid date"},
        {"Federation port moved",
         [](const std::string &d) { EditRecord<PortRecord>(d, PortFileName, 2, [](PortRecord &p) { p.Class = 3; }); },
         "port 2 must be a Federation port"},
        {"StarDock closed",
         [](const std::string &d) { EditRecord<PortRecord>(d, PortFileName, 4, [](PortRecord &p) { p.Class = 0; }); },
         "holds no StarDock port"},
        {"no free port",
         [](const std::string &d) {
             // Free port records are those with Location 0. Dropping them leaves the ports in use
             // untouched but no record to spare.
             RewriteFile<PortRecord>(d, PortFileName, [](PortRecord &p) { return p.Location != 0; });
         },
         "no free port record"},
        {"missing player",
         [](const std::string &d) { RewriteFile<PlayerRecord>(d, PlayerFileName, [](PlayerRecord &p) { return p.GameID != 17; }); },
         "numbers must run 1..200"},
        {"extra ship",
         [](const std::string &d) {
             // Only the configuration is changed; the ship file keeps its 600 records, so the two
             // counts disagree by one.
             EditConfig(d, [](Config &c) { c.Ships = static_cast<uint16_t>(c.Ships - 1); });
         },
         "QRNZVSHP.DAT: 600 ship records, the configuration says 599"},
        {"bad ship type",
         [](const std::string &d) { EditRecord<ShipRecord>(d, ShipFileName, 9, [](ShipRecord &s) { s.ShipType = 25; }); },
         "ship 9: ShipType 25"},
        {"Terra renamed",
         [](const std::string &d) { EditRecord<PlanetRecord>(d, PlanetFileName, 1, [](PlanetRecord &p) { std::strcpy(p.PlanetName, "Earth"); }); },
         "planet 1 must be Terra"},
        {"bad planet class",
         [](const std::string &d) {
             // Planet 5 also gets a location, a name and today's date, so that it counts as a
             // planet in use and its class is what stands out.
             EditRecord<PlanetRecord>(d, PlanetFileName, 5, [](PlanetRecord &p) {
                 p.Location = 20;
                 p.Class = 9;
                 std::strcpy(p.PlanetName, "Odd");
                 p.LastDayProduction = LocalToday();
             });
         },
         "planet 5: Class 9"},
        {"weightless rumour",
         [](const std::string &d) {
             // Returns true for every record, so the file keeps its size and only the weight of
             // TERRA changes.
             RewriteFile<RumourRecord>(d, RumourFileName, [](RumourRecord &r) {
                 if (std::strcmp(r.Subject, "TERRA") == 0) r.Weight = 0;
                 return true;
             });
         },
         "(TERRA): the weight 0 must be above 0"},
        {"lower-case subject",
         [](const std::string &d) {
             // The new text is as long as the old one, so the copy stays inside the field.
             RewriteFile<RumourRecord>(d, RumourFileName, [](RumourRecord &r) {
                 if (std::strcmp(r.Subject, "MINES") == 0) std::strcpy(r.Subject, "Mines");
                 return true;
             });
         },
         "the subject must be upper case"},
        {"no underground",
         [](const std::string &d) {
             // False drops a record, so every rumour on this subject goes, not just the first.
             RewriteFile<RumourRecord>(d, RumourFileName, [](RumourRecord &r) { return std::strcmp(r.Subject, "UNDERGROUND") != 0; });
         },
         "subject UNDERGROUND is missing"},
        {"missing file", [](const std::string &d) { fs::remove(InDir(d, MessageFileName)); }, "QRNZVMES.DAT: cannot be read"},
        {"wrong record length",
         [](const std::string &d) {
             // Replaces the file with an empty one made for another record length. A failed
             // assertion here leaves only this lambda, and the loop then reports that the expected
             // violation is missing.
             const dfakey k{2, 52, 2, DFAK_U16, 0};
             ASSERT_TRUE(dfaCreate(InDir(d, FerrengiFileName).c_str(), 88, &k, 1, 1));
         },
         "QRNZVFER.DAT: records of 88 bytes, 80 expected"},
        {"wrong key",
         [](const std::string &d) {
             // Here the key definition is at issue: the file is made anew with a key 0 that allows
             // duplicates, and the checker must object to the key and not to the record length.
             const dfakey k{0, 0, 2, DFAK_U16, DFAK_DUPS};
             ASSERT_TRUE(dfaCreate(InDir(d, CorpFileName).c_str(), 72, &k, 1, 1));
         },
         "QRNZVCOR.DAT: key 0 is not defined as the game expects"},
        {"no module name", [](const std::string &d) { fs::remove(InDir(d, ModuleFileName)); }, "QRNZV.MDF: missing"},
        {"no message file", [](const std::string &d) { fs::remove(InDir(d, MessageBookName)); }, "QRNZV.MCV: missing"},
    };
    // Every fault starts from its own fresh copy, so no damage carries over to the next row. The
    // check uses EXPECT, so one unnamed fault does not keep the remaining rows from being tried.
    for (const Fault &f : faults) {
        TempDir tmp;
        std::string dir = Copy(tmp);
        f.seed(dir);
        std::vector<std::string> found = CheckWorld(dir);
        bool named = false;
        for (const std::string &line : found) named = named || line.find(f.expect) != std::string::npos;
        EXPECT_TRUE(named) << f.name << ": expected \"" << f.expect << "\" among:\n" << Join(found);
    }
}

TEST_F(BrokenWorlds, ManyFaultsOfOneKindAreCounted) {
    TempDir tmp;
    std::string dir = Copy(tmp);
    // All 100 sectors get the same bad region. The checker lists the first 20 and sums up the
    // other 100 - 20 = 80 in a single line, which keeps a badly damaged world readable.
    EditSectors(dir, [](auto &s, const Config &) {
        for (auto &r : s) r.Nebula = 99;
    });
    std::vector<std::string> found = CheckWorld(dir);
    int listed = 0;
    bool counted = false;
    for (const std::string &l : found) {
        // The comparison adds 1 for each line that matches. The summary line says "nebula" in
        // lower case and is therefore not counted among the 20.
        listed += l.find("Nebula 99") != std::string::npos;
        counted = counted || l == "sector nebula: 80 more violations of this kind";
    }
    EXPECT_EQ(listed, 20);
    EXPECT_TRUE(counted) << Join(found);
}

// ---------------------------------------------------------------------------------------------

TEST(RumourSource, GoodAndBadSources) {
    // Covers what the parser passes over, a comment and a blank line, and one whole rumour: a
    // header with subject, price, weight and class, then two lines of text. A lone full stop
    // stands for an empty second line, as the check of Line2 shows.
    const std::string good =
        "# a comment\n"
        "\n"
        "@ KAL DURAK | 100 | 2 | A\n"
        "First line.\n"
        ".\n";
    std::vector<RumourRecord> out;
    std::string err;
    ASSERT_TRUE(ParseRumourText(good, "t.txt", &out, &err)) << err;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0].Subject, "KAL DURAK");
    EXPECT_EQ(out[0].Price, 100);
    EXPECT_EQ(out[0].Weight, 2);
    EXPECT_EQ(out[0].Class, 'A');
    EXPECT_EQ(out[0].Unused, 0);
    EXPECT_STREQ(out[0].Line1, "First line.");
    EXPECT_STREQ(out[0].Line2, "");

    struct { const char *src, *expect; } bad[] = {
        {"@ A | 1 | 1\nx\ny\n", "t.txt:1: the header needs four fields"},
        {"\n\nsome words\n", "t.txt:3: a rumour begins with"},
        {"@ A | x | 1 | A\nx\ny\n", "t.txt:1: the price \"x\""},
        {"@ A | 1 | 99999 | A\nx\ny\n", "t.txt:1: the weight \"99999\""},
        {"@ A | 1 | 1 | AB\nx\ny\n", "t.txt:1: the class is one letter"},
        {"@ A | 1 | 1 | A\nonly one line\n", "t.txt:1: the rumour needs two lines"},
        {"", "t.txt: no rumours"},
    };
    for (auto &b : bad) {
        EXPECT_FALSE(ParseRumourText(b.src, "t.txt", &out, &err)) << b.src;
        EXPECT_NE(err.find(b.expect), std::string::npos) << err;
    }
    std::string longLine = "@ A | 1 | 1 | A\nx\n" + std::string(79, 'y') + "\n";
    EXPECT_FALSE(ParseRumourText(longLine, "t.txt", &out, &err));
    EXPECT_NE(err.find("t.txt:3: a line holds at most 78"), std::string::npos) << err;
}

TEST(RumourSource, RulesOfTheRumourFile) {
    std::vector<RumourRecord> rs;
    std::string err;
    std::string src;
    // One plain rumour for each subject in DealSubjects, the least a rumour file must have. Since
    // it passes RumourFaults by itself, any fault found below comes from what is added to it.
    for (const char *deal : DealSubjects) src += std::string("@ ") + deal + " | 10 | 1 | A\nx\ny\n";
    ASSERT_TRUE(ParseRumourText(src, "t", &rs, &err)) << err;
    EXPECT_TRUE(RumourFaults(rs).empty()) << Join(RumourFaults(rs));

    // Every one of these parses: the parser looks at form, RumourFaults at meaning. The weight -1
    // is a proper number and fails only here, and the long subject has 16 letters where 15 are
    // allowed. The last three show who hears what: B alone leaves good traders without a rumour, G
    // alone evil ones, and N does not reach even neutral ones.
    struct { const char *extra, *expect; } cases[] = {
        {"@ GOOD | 10 | 1 | A\nx\ny\n", "small talk"},                   // "GOODBYE" ends the talk
        {"@ THANK YOU | 10 | 1 | A\nx\ny\n", "small talk"},
        {"@ B | 10 | 1 | A\nx\ny\n", "small talk"},
        {"@ ABCDEFGHIJKLMNOP | 10 | 1 | A\nx\ny\n", "1 to 15 characters"},
        {"@ MINES | 0 | 1 | A\nx\ny\n", "the price 0"},
        {"@ MINES | 3277 | 1 | A\nx\ny\n", "the price 3277"},
        {"@ MINES | 10 | -1 | A\nx\ny\n", "the weight -1"},
        {"@ MINES | 10 | 1 | a\nx\ny\n", "class must be an upper-case letter"},
        {"@ MINES | 10 | 1 | A\n50% off\ny\n", "holds a '%'"},
        {"@ MINES | 10 | 1 | A\nx\n\x1b[1;33mcolour\n", "control or colour"},
        {"@ MINES | 10 | 1 | B\nx\ny\n", "no rumour a good trader may hear"},
        {"@ MINES | 10 | 1 | G\nx\ny\n", "no rumour an evil trader may hear"},
        {"@ MINES | 10 | 1 | N\nx\ny\n", "no rumour a neutral trader may hear"},
    };
    for (auto &c : cases) {
        ASSERT_TRUE(ParseRumourText(src + c.extra, "t", &rs, &err)) << err;
        std::vector<std::string> faults = RumourFaults(rs);
        bool named = false;
        for (const std::string &f : faults) named = named || f.find(c.expect) != std::string::npos;
        EXPECT_TRUE(named) << c.extra << "\n" << Join(faults);
    }
    // One more than the ten rumours a subject may have; each of them is sound taken alone.
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "@ MINES | 10 | 1 | A\nx\ny\n";
    ASSERT_TRUE(ParseRumourText(src + eleven, "t", &rs, &err));
    EXPECT_NE(Join(RumourFaults(rs)).find("11 rumours; at most 10"), std::string::npos);
    // Together B and G reach everybody, so neither is a fault here. The list still held eleven
    // rumours on MINES from the parse before, so this passes only if the parser replaces what it
    // is given and does not add to it.
    ASSERT_TRUE(ParseRumourText(src + "@ MINES | 10 | 1 | B\nx\ny\n@ MINES | 10 | 1 | G\nx\ny\n", "t", &rs, &err));
    EXPECT_TRUE(RumourFaults(rs).empty()) << "good hear G, evil hear B, neutral hear both";
    // Cuts off everything before the MAFIA rumour, and relies on UNDERGROUND standing before MAFIA
    // in DealSubjects. If MAFIA were taken out of that list, find would return npos and substr
    // would throw.
    std::string noDeal = src.substr(src.find("@ MAFIA"));
    ASSERT_TRUE(ParseRumourText(noDeal, "t", &rs, &err));
    EXPECT_NE(Join(RumourFaults(rs)).find("UNDERGROUND is missing"), std::string::npos);
}

// Puts the rumour source of the game itself through the same parser and rules, so an edit of its
// text that breaks a rule fails here. The count must also stay between 40 and 60.
TEST(RumourSource, TheShippedRumoursKeepEveryRule) {
    std::vector<RumourRecord> rs;
    std::string err;
    ASSERT_TRUE(ParseRumourSource(ZV_RUMOUR_SOURCE, &rs, &err)) << err;
    EXPECT_TRUE(RumourFaults(rs).empty()) << Join(RumourFaults(rs));
    EXPECT_GE(rs.size(), 40u);
    EXPECT_LE(rs.size(), 60u);
}

// ---------------------------------------------------------------------------------------------

struct ToolRun {
    int status;
    std::string out;
};

ToolRun RunTool(const std::string &args) {
    // Errors are joined to normal output, so a test can look for either in one string. The
    // arguments go through the shell unquoted; a path with a space in it would be split.
    std::string cmd = std::string(ZV_QRNZVNEW) + " " + args + " 2>&1";
    ToolRun r{-1, ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // Comes after the output has been read to its end, so the program is not cut off while still
    // writing. The exit code may be taken from the result only if WIFEXITED holds.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Takes one world through its life, and each step builds on the files left by the last. The exit
// codes tell the outcomes apart: 0 for success, 1 for a refusal or a world with violations, 2 for
// wrong arguments.
TEST(Program, MakesChecksRefusesAndRefreshes) {
    TempDir dir;
    std::string w = dir.Path("world");
    std::string common = " --rumours " + std::string(ZV_RUMOUR_SOURCE) + " --content " + dir.Path("content");
    fs::create_directories(dir.Path("content"));
    PutBytes(dir.Path("content/OATHTEXT.DAT"), "By the rings of Vesta!\r\n");
    // Three bytes will do for the message file: the check further down still calls the world
    // sound.
    PutBytes(dir.Path("fake.mcv"), "mcv");
    common += " --mcv " + dir.Path("fake.mcv");

    ToolRun made = RunTool("--dir " + w + " --sectors 120 --seed 9" + common);
    EXPECT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("120 sectors made from seed 9"), std::string::npos) << made.out;
    EXPECT_EQ(FileBytes(w + "/OATHTEXT.DAT"), "By the rings of Vesta!\r\n");

    ToolRun ok = RunTool("--check --dir " + w);
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find("the world is sound"), std::string::npos);

    // A world already stands in the directory, so the program must refuse to make another and
    // point to --force. The checks that follow go on using the first world.
    ToolRun again = RunTool("--dir " + w + " --seed 10" + common);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("--force"), std::string::npos) << again.out;

    // The content file changes after the world was made. Refreshing has to bring the new text into
    // the world without making it again.
    PutBytes(dir.Path("content/OATHTEXT.DAT"), "Blast your hide!\r\n");
    ToolRun refreshed = RunTool("--refresh --dir " + w + common);
    EXPECT_EQ(refreshed.status, 0) << refreshed.out;
    EXPECT_EQ(FileBytes(w + "/OATHTEXT.DAT"), "Blast your hide!\r\n");

    // A single bad setting, so the report must name it and also count exactly one violation.
    EditConfig(w, [](Config &c) { c.DailyLogLimit = 1; });
    ToolRun broken = RunTool("--check --dir " + w);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("QRNZV.CFG: DailyLogLimit is 1"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("1 violation"), std::string::npos) << broken.out;

    // 9000 is above the largest number of sectors, 5000. The bad option is a matter of usage and
    // gives 2, as does --check without a directory below.
    ToolRun usage = RunTool("--sectors 9000 --dir " + w);
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.out.find("--sectors takes a number from 31 to 5000"), std::string::npos) << usage.out;
    EXPECT_EQ(RunTool("--check").status, 2);
}

TEST(Program, AWorldHeldByTheGameCanStillBeChecked) {
    TempDir dir;
    WorldOptions opts = TestWorldOptions(dir.Path("world"), 60, 3);
    std::string err;
    ASSERT_TRUE(BuildWorld(opts, &err)) << err;
    // This process holds the player file open, as the host would.
    std::string ply = InDir(opts.dir, PlayerFileName);
    // The file stays open across both runs below. They are separate processes, so they meet the
    // open file just as they would beside a running game.
    dfablk *blk = dfaOpen(ply.c_str(), PlayerRecLen, nullptr);
    ToolRun r = RunTool("--check --dir " + opts.dir);
    EXPECT_EQ(r.status, 0) << r.out;
    // Checking only reads and must succeed beside the open file, but --force would replace the
    // world under the game, so it has to be refused with a message that the world is in use.
    ToolRun forced = RunTool("--force --dir " + opts.dir + " --rumours " + ZV_RUMOUR_SOURCE);
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.out.find("in use"), std::string::npos) << forced.out;
    // Closed only after the second run; closing earlier would let --force go through.
    dfaClose(blk);
}

}  // namespace
