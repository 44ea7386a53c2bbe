// sysoptest.cpp - the sysop tests' world and the harness started on it.
#include "tests/sysop/sysoptest.h"

#include <cstring>
#include <filesystem>

#include "engine/tables.h"
#include "host/htime.h"
#include "tests/support/records.h"

namespace fs = std::filesystem;

namespace {

// Fills the field with zeros first and copies at most size - 1 bytes, so the text ends inside the
// field: "alice" in a field of 4 becomes "ali". A size of 0 would wrap around and must not be
// passed.
void Copy(char *field, size_t size, const std::string &text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

}  // namespace

// The built-in tables outlive a test, so they are reset here and again in TearDown.
void SysopTest::SetUp()
{
    startDir_ = fs::current_path().string();
    dir_ = NewWorld("--sectors 100 --seed 7 --users 20 --ships 40");
    ResetBuiltinTables();
    LinkPlanetClasses();
}

// The module is shut down before its directory goes, and the process steps out of that directory
// first. h_ is null when a test never called Start.
void SysopTest::TearDown()
{
    if (h_) h_->shutdown();
    h_.reset();
    ResetBuiltinTables();
    LinkPlanetClasses();
    std::error_code ec;
    fs::current_path(startDir_, ec);
    fs::remove_all(dir_, ec);
}

// Edits the data files directly, so call it before Start. The player and the ship of the same
// number point at each other.
void SysopTest::PutTrader(uint16_t n, const std::string &userid, uint16_t sector) const
{
    EditStored<PlayerRecord>(Path("QRNZVPLY.DAT"), n, [&](PlayerRecord &p) {
        Copy(p.UserID, sizeof p.UserID, userid);
        Copy(p.GameName, sizeof p.GameName, userid);
        p.Location = sector;
        p.ShipID = n;
        p.Credits = 1000;
        p.TurnsLeft = 100;
        p.Radio1 = 1;
        p.AnsiOK = 1;
        p.AnsiOK2 = 1;
        p.Noise = 1;
        p.LastDayOn = static_cast<uint16_t>(cofdat(dos_pack_date(2037, 6, 2)));
        p.LastHourOn = 10;
    });
    EditStored<ShipRecord>(Path("QRNZVSHP.DAT"), n, [&](ShipRecord &s) {
        Copy(s.ShipName, sizeof s.ShipName, userid + "'s ship");
        s.Location = sector;
        s.OwnerID = n;
        s.ShipType = 1;
        s.Holds = 20;
        s.Fighters = 30;
    });
}

void SysopTest::Start()
{
    zvh::HarnessOptions opt;
    opt.dir = dir_;
    h_ = std::make_unique<zvh::Harness>(opt);
    StartModule(*h_);
}

// Needs a running harness. Resetting the tables makes sure that what a test sees afterwards was
// read from disk.
void SysopTest::Restart()
{
    h_->shutdown();
    h_.reset();
    ResetBuiltinTables();
    LinkPlanetClasses();
    Start();
}

int SysopTest::SysopCaller(const std::string &userid)
{
    return ::FrontMenuCaller(*h_, userid, {.keys = {"SYSOP"}});
}

// Works on an empty, open game: with a player inside, the N would give Locking and the check would
// fail.
int SysopTest::LockedEditor(const std::string &userid)
{
    int ch = SysopCaller(userid);
    h_->type(ch, "!");
    h_->type(ch, "L");
    h_->type(ch, "N");
    EXPECT_TRUE(Has(h_->text(ch), "Game lock is now Locked.")) << h_->text(ch);
    h_->clear(ch);
    return ch;
}

// Clears first, so the result holds just what followed this line. It also stays on the terminal
// for the failure messages that print Host().text(ch).
std::string SysopTest::Say(int ch, const std::string &line)
{
    h_->clear(ch);
    h_->type(ch, line);
    return h_->text(ch);
}

std::string ReadWholeFile(const std::string &path) { return Slurp(path); }

#include "sysop/pro.h"
const void *ProWorkCopy() { return Pro.Work; }
