// world.cpp - the record-access tests' small world.
#include "tests/access/world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/btrieve.h"
#include "host/hdfa.h"
#include "host/htime.h"
#include "tests/support/records.h"
#include "tools/mcvc/mcvc.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

namespace {

// Inserts records 1..count of a file whose key 0 is the u16 at offset 0.
template <typename Rec, typename Fill>
void FillNumbered(const char *name, unsigned count, Fill fill)
{
    // dfaInsert is given no file, so the opened block has to be made the current one before the
    // loop.
    dfablk *blk = dfaOpen(name, sizeof(Rec), nullptr);
    dfaSetBlk(blk);
    for (unsigned n = 1; n <= count; ++n) {
        Rec r;
        // Clearing the whole record, padding included, leaves at zero what fill does not set.
        std::memset(&r, 0, sizeof r);
        fill(r, static_cast<uint16_t>(n));
        EXPECT_TRUE(dfaInsert(&r)) << name << " #" << n;
    }
    dfaClose(blk);
}

} // namespace

// NewWorldConfig supplies the configuration and the fixed values below are laid over it, so tests
// can rely on places such as the StarDock in sector 20. It is asked for five ports, but Ports is
// then set to 4, the number of records the constructor puts in QRNZVPOR.DAT.
Config TestWorld::MakeConfig()
{
    WorldOptions opts;
    opts.sectors = Sectors;
    opts.users = Users;
    opts.ships = Ships;
    opts.ports = 5;
    opts.planets = Planets;
    Config c;
    std::string err;
    if (!NewWorldConfig(opts, &c, &err)) ADD_FAILURE() << err;
    c.Ports = Ports;
    c.MaxCourseLength = 20;
    c.Nebulae = 5;
    c.CIntrepidLocation = 2;
    c.CValiantLocation = 3;
    c.CLexingtonLocation = 4;
    std::strcpy(c.UGPassword, "SECRETWORD");
    c.FerrHomeBase = 35;
    c.StarDockSector = 20;
    c.PortZero[0] = 12;
    c.PortZero[1] = 13;
    return c;
}

TestWorld::TestWorld(bool build)
{
    // mkdtemp writes the finished name into this array, so it must be writable.
    char tmpl[] = "/tmp/zvaccess.XXXXXX";
    const char *d = mkdtemp(tmpl);
    if (!d) std::abort();
    dir_ = d;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
    // The steps below use relative names; going on after a failure would write the world into the
    // caller's directory.
    if (chdir(dir_.c_str()) != 0) std::abort();
    if (!build) return;

    WriteConfigFile(MakeConfig());
    WriteOptionFile(ShippedOptionSource());
    for (const WorldFile &f : WorldDataFiles()) {
        // The rumour file is left out, so a test begins without one.
        if (std::string(f.name) == RumourFileName) continue;
        // The empty files must exist with their keys before FillNumbered opens them.
        if (!dfaCreate(f.name, f.reclen, f.keys.data(), static_cast<int>(f.keys.size()), 0)) ADD_FAILURE() << f.name;
    }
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
        // Ships 1 to 5 belong to the trader of the same number; 6 to 8 have no owner.
        r.OwnerID = n <= Users ? n : 0;
        r.Fighters = 100 * n;
        r.ShipType = 1;
    });
    FillNumbered<PortRecord>("QRNZVPOR.DAT", Ports, [](PortRecord &r, uint16_t n) {
        r.PortID = n;
        // Ports 1 to 4 lie in sectors 5 to 8.
        r.Location = static_cast<uint16_t>(n + 4);
        std::snprintf(r.PortName, sizeof r.PortName, "Port %u", unsigned{n});
        r.Class = 1;
        r.OreInv = 100;
        r.OrgInv = 200;
        r.EquInv = 300;
    });
    FillNumbered<PlanetRecord>("QRNZVPLN.DAT", Planets, [](PlanetRecord &r, uint16_t n) {
        r.PlanetID = n;
        // Planet 1 is Terra in sector 1; records 2 and 3 have no place and no name.
        r.Location = n == 1 ? 1 : 0;
        std::strcpy(r.PlanetName, n == 1 ? "Terra" : "");
    });

    // The sector file is plain records back to back, so sector n starts at (n - 1) *
    // sizeof(SectorRecord).
    FILE *f = std::fopen("QRNZVSEC.D8A", "wb");
    for (unsigned n = 1; n <= Sectors; ++n) {
        SectorRecord s;
        std::memset(&s, 0, sizeof s);
        s.Number = static_cast<uint16_t>(n);
        // The warps form a ring: sector 1 leads to 2 and 40, sector 40 to 1 and 39, so each sector
        // can be reached from any other.
        s.Warp[0] = static_cast<uint16_t>(n == Sectors ? 1 : n + 1);
        s.Warp[1] = static_cast<uint16_t>(n == 1 ? Sectors : n - 1);
        s.Fighters = static_cast<int32_t>(n);
        std::fwrite(&s, sizeof s, 1, f);
    }
    std::fclose(f);
}

TestWorld::~TestWorld()
{
    // The working directory is restored before the scratch directory is removed, so the process is
    // not left in a deleted one.
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    // The error_code form is used because a destructor must not throw.
    std::filesystem::remove_all(dir_, ec);
}

void TestWorld::WriteConfigFile(const Config &cfg) const
{
    WriteBytes(Path("QRNZV.CFG"), std::string(reinterpret_cast<const char *>(&cfg), sizeof cfg));
}

void TestWorld::WriteOptionFile(const std::string &source) const
{
    mcvc::Result r = mcvc::Compile(source, "QRNZV.MSG");
    // A failed ASSERT returns from this function, so no QRNZV.MCV is written from a source that
    // does not compile.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    WriteBytes(Path("QRNZV.MCV"), std::string(r.bytes.begin(), r.bytes.end()));
}

// The constructor calls this after changing directory, so a relative ZV_MSG_SOURCE would be looked
// up in the scratch directory.
std::string TestWorld::ShippedOptionSource() { return Slurp(ZV_MSG_SOURCE); }

