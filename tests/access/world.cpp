// world.cpp - the record-access tests' small world.
#include "tests/access/world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/btrieve.h"
#include "host/hdfa.h"
#include "host/htime.h"
#include "tools/mcvc/mcvc.h"

namespace {

struct FileDef {
    const char *name;
    unsigned reclen;
    std::vector<dfakey> keys;
};

const std::vector<FileDef> &DataFileDefs()
{
    static const std::vector<FileDef> defs = {
        {"QRNZVPLY.DAT", PlayerRecLen,
         {{0, 0, 2, DFAK_U16, 0}, {1, 2, 30, DFAK_ZSTR, DFAK_DUPS | DFAK_NOCASE},
          {2, 32, 30, DFAK_ZSTR, DFAK_DUPS | DFAK_NOCASE}, {3, 1322, 2, DFAK_U16, DFAK_DUPS},
          {4, 1326, 2, DFAK_U16, DFAK_DUPS}, {5, 1360, 4, DFAK_S32, DFAK_DUPS},
          {6, 1372, 4, DFAK_S32, DFAK_DUPS}, {7, 1336, 4, DFAK_S32, DFAK_DUPS}}},
        {"QRNZVSHP.DAT", ShipRecLen,
         {{0, 0, 2, DFAK_U16, 0}, {1, 122, 2, DFAK_U16, DFAK_DUPS}, {2, 82, 2, DFAK_U16, DFAK_DUPS}}},
        {"QRNZVPOR.DAT", PortRecLen, {{0, 0, 2, DFAK_U16, 0}, {1, 2, 2, DFAK_U16, DFAK_DUPS}}},
        {"QRNZVPLN.DAT", PlanetRecLen,
         {{0, 0, 2, DFAK_U16, 0}, {1, 2, 2, DFAK_U16, DFAK_DUPS}, {2, 120, 2, DFAK_U16, DFAK_DUPS}}},
        {"QRNZVCOR.DAT", CorpRecLen, {{0, 0, 2, DFAK_U16, 0}}},
        {"QRNZVMES.DAT", MessageRecLen, {{0, 160, 2, DFAK_U16, DFAK_DUPS}}},
        {"QRNZVALI.DAT", AlienRecLen,
         {{0, 0, 25, DFAK_ZSTR, DFAK_DUPS}, {1, 50, 2, DFAK_S16, DFAK_DUPS}, {2, 52, 2, DFAK_U16, 0},
          {3, 68, 4, DFAK_S32, DFAK_DUPS}}},
        {"QRNZVFER.DAT", FerrengiRecLen,
         {{0, 0, 25, DFAK_ZSTR, DFAK_DUPS}, {1, 50, 2, DFAK_S16, DFAK_DUPS}, {2, 52, 2, DFAK_U16, 0}}},
    };
    return defs;
}

void CreateFile(const FileDef &d)
{
    ASSERT_TRUE(dfaCreate(d.name, d.reclen, d.keys.data(), static_cast<int>(d.keys.size()), 0)) << d.name;
}

// Inserts records 1..count of a file whose key 0 is the u16 at offset 0.
template <typename Rec, typename Fill>
void FillNumbered(const char *name, unsigned count, Fill fill)
{
    dfablk *blk = dfaOpen(name, sizeof(Rec), nullptr);
    dfaSetBlk(blk);
    for (unsigned n = 1; n <= count; ++n) {
        Rec r;
        std::memset(&r, 0, sizeof r);
        fill(r, static_cast<uint16_t>(n));
        EXPECT_TRUE(dfaInsert(&r)) << name << " #" << n;
    }
    dfaClose(blk);
}

} // namespace

Config TestWorld::MakeConfig()
{
    Config c;
    std::memset(&c, 0, sizeof c);
    c.Creation = static_cast<int16_t>(today());
    c.Sectors = Sectors;
    c.MaxCourseLength = 20;
    c.Users = Users;
    c.Ships = Ships;
    c.Ports = Ports;
    c.Planets = Planets;
    c.Nebulae = 5;
    c.TurnBase = 250;
    c.InitialFigs = 30;
    c.InitialCreds = 10000.0;
    c.InitialHolds = 20;
    c.DaysTilDeletion = 30;
    c.FerrRegenRate = 10;
    c.ColonistRepoRate = 50;
    c.DailyLogLimit = 500;
    c.CIntrepidLocation = 2;
    c.CValiantLocation = 3;
    c.CLexingtonLocation = 4;
    c.MaxPlanetSect = 5;
    c.MaxCorpMembers = 10;
    std::strcpy(c.UGPassword, "SECRETWORD");
    c.FerrHomeBase = 35;
    c.StarDockSector = 20;
    c.PortZero[0] = 12;
    c.PortZero[1] = 13;
    c.FerrengiMoveChance = 20;
    c.AliensMoveChance = 20;
    c.AllowAliases = 1;
    c.ShowStardock = 1;
    c.FedspaceShipLimit = 5;
    c.DeathDelay = 1;
    c.PMissileDuration = 20;
    c.CloakFailPercent = 5;
    c.AsteroidDecay = 5;
    c.DaysToFill = 15;
    return c;
}

TestWorld::TestWorld(bool build)
{
    char tmpl[] = "/tmp/zvaccess.XXXXXX";
    const char *d = mkdtemp(tmpl);
    if (!d) std::abort();
    dir_ = d;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
    if (chdir(dir_.c_str()) != 0) std::abort();
    if (!build) return;

    WriteConfigFile(MakeConfig());
    WriteOptionFile(ShippedOptionSource());
    for (const FileDef &def : DataFileDefs()) CreateFile(def);
    FillNumbered<PlayerRecord>("QRNZVPLY.DAT", Users, [](PlayerRecord &r, uint16_t n) {
        r.GameID = n;
        std::snprintf(r.UserID, sizeof r.UserID, "User%u", unsigned{n});
        std::snprintf(r.GameName, sizeof r.GameName, "Trader %u", unsigned{n});
        r.Location = static_cast<uint16_t>(n);
        r.ShipID = n;
        r.Credits = 1000.0 * n;
    });
    FillNumbered<ShipRecord>("QRNZVSHP.DAT", Ships, [](ShipRecord &r, uint16_t n) {
        r.ShipID = n;
        std::snprintf(r.ShipName, sizeof r.ShipName, "Ship %u", unsigned{n});
        std::strcpy(r.PW, "HULLPASS");
        r.OwnerID = n <= Users ? n : 0;
        r.Fighters = 100 * n;
        r.ShipType = 1;
    });
    FillNumbered<PortRecord>("QRNZVPOR.DAT", Ports, [](PortRecord &r, uint16_t n) {
        r.PortID = n;
        r.Location = static_cast<uint16_t>(n + 4);
        std::snprintf(r.PortName, sizeof r.PortName, "Port %u", unsigned{n});
        r.Class = 1;
        r.OreInv = 100;
        r.OrgInv = 200;
        r.EquInv = 300;
    });
    FillNumbered<PlanetRecord>("QRNZVPLN.DAT", Planets, [](PlanetRecord &r, uint16_t n) {
        r.PlanetID = n;
        r.Location = n == 1 ? 1 : 0;
        std::strcpy(r.PlanetName, n == 1 ? "Terra" : "");
    });

    FILE *f = std::fopen("QRNZVSEC.D8A", "wb");
    for (unsigned n = 1; n <= Sectors; ++n) {
        SectorRecord s;
        std::memset(&s, 0, sizeof s);
        s.Number = static_cast<uint16_t>(n);
        s.Warp[0] = static_cast<uint16_t>(n == Sectors ? 1 : n + 1);
        s.Warp[1] = static_cast<uint16_t>(n == 1 ? Sectors : n - 1);
        s.Fighters = static_cast<int32_t>(n);
        std::fwrite(&s, sizeof s, 1, f);
    }
    std::fclose(f);
}

TestWorld::~TestWorld()
{
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TestWorld::WriteConfigFile(const Config &cfg) const
{
    WriteFileBytes(Path("QRNZV.CFG"), std::string(reinterpret_cast<const char *>(&cfg), sizeof cfg));
}

void TestWorld::WriteOptionFile(const std::string &source) const
{
    mcvc::Result r = mcvc::Compile(source, "QRNZV.MSG");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    WriteFileBytes(Path("QRNZV.MCV"), std::string(r.bytes.begin(), r.bytes.end()));
}

std::string TestWorld::ShippedOptionSource() { return ReadFileBytes(ZV_MSG_SOURCE); }

std::string ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {

template <typename Rec>
Rec FileRecord(const CBtrieveFile &file, uint16_t n)
{
    Rec r;
    std::memset(&r, 0, sizeof r);
    EXPECT_TRUE(file.AcqEQ(&r, &n, 0)) << "record " << n;
    return r;
}

} // namespace

PlayerRecord FilePlayer(uint16_t n) { return FileRecord<PlayerRecord>(PlayerFile, n); }
ShipRecord FileShip(uint16_t n) { return FileRecord<ShipRecord>(ShipFile, n); }
PortRecord FilePort(uint16_t n) { return FileRecord<PortRecord>(PortFile, n); }
