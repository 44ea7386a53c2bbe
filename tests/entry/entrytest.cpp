// entrytest.cpp - worlds for the entry tests, their edits, the harness and the entry menu.
#include "tests/entry/entrytest.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/online/entry.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hdfa.h"
#include "host/hinput.h"
#include "host/huser.h"
#include "tests/support/game.h"
#include "tests/support/records.h"

namespace fs = std::filesystem;

namespace {

// The entry menu that stands in for the front menu.
void EntryMenu()
{
    // Caller looks for this word to know that a channel has reached the menu.
    TextOut.Printf("menu\r");
    for (;;) {
        HSWaitLine();
        if (!sameas(input, "t")) continue;
        HSBeginChar();
        // Set before entry and cleared below on both paths, whether the entry was refused or the
        // player left.
        InGame[usrnum] = 1;
        int16_t result = EnterGame();
        // Printing the result lets a test read it from the channel's output; MakeTrader waits for
        // "[entry 0]".
        TextOut.Printf("\r[entry %d]\r", result);
        if (result == 0) {
            // The player stays in the game until q, so a test can inspect the live records through
            // Live before they are saved.
            while (GetKey(1) != 'q') {}
            UserGameBlock &block = *pUsers[usrnum];
            SavePlayer(&block.Player, 1);
            // A player without a ship has ShipID 0, and then there is no ship record to save.
            if (block.Ship.ShipID) SaveShip(&block.Ship, 1);
            TextOut.Printf("[left]\r");
        }
        InGame[usrnum] = 0;
        HSEndChar();
    }
}

}  // namespace

void EntryTest::MakeWorld(const WorldSize &size)
{
    // Kept from the first call only, so building a second world in one test does not change the
    // directory TearDown returns to.
    if (startDir_.empty()) startDir_ = fs::current_path().string();
    if (!dir_.empty()) fs::remove_all(dir_);
    dir_ = NewWorld("--sectors 100 --seed 7 --users " + std::to_string(size.users) + " --ships " +
                    std::to_string(size.ships) + " --planets " + std::to_string(size.planets) +
                    (size.homePlanets ? " --home-planets" : ""));
    cfg_ = ReadConfigFile(dir_);
}

void EntryTest::TearDown()
{
    // The order matters: the harness stops before its files go, and the process leaves the world's
    // directory before it is removed. The error code keeps a failed cleanup from throwing.
    if (h_) h_->shutdown();
    h_.reset();
    std::error_code ec;
    fs::current_path(startDir_, ec);
    fs::remove_all(dir_, ec);
}

void EntryTest::EditConfig(const std::function<void(Config &)> &edit) const
{
    EditConfigFile(dir_, edit);
    // The method is const for its callers, yet the cached copy must follow the file, since
    // PutTrader checks ship numbers against it.
    const_cast<Config &>(cfg_) = ReadConfigFile(dir_);
}

void EntryTest::EditPlayer(uint16_t n, const std::function<void(PlayerRecord &)> &edit) const
{
    EditStored<PlayerRecord>(Path("QRNZVPLY.DAT"), n, edit);
}

void EntryTest::EditShip(uint16_t n, const std::function<void(ShipRecord &)> &edit) const
{
    EditStored<ShipRecord>(Path("QRNZVSHP.DAT"), n, edit);
}

void EntryTest::EditPlanet(uint16_t n, const std::function<void(PlanetRecord &)> &edit) const
{
    EditStored<PlanetRecord>(Path("QRNZVPLN.DAT"), n, edit);
}

void EntryTest::DeleteShipRecord(uint16_t n) const
{
    dfablk *blk = dfaOpen(Path("QRNZVSHP.DAT").c_str(), sizeof(ShipRecord), nullptr);
    ASSERT_NE(blk, nullptr);
    ShipRecord s{};
    // The get makes this record the current one, and dfaDelete takes no number but deletes
    // whatever is current.
    ASSERT_EQ(dfaAcqLock(&s, &n, 0, DFA_GETEQ, 0), 1);
    EXPECT_EQ(dfaDelete(), 1);
    dfaClose(blk);
}

void EntryTest::InsertRecord(const std::string &file, const void *rec, unsigned length) const
{
    // The length must equal the one the file was created with, or the open stops the program.
    dfablk *blk = dfaOpen(Path(file).c_str(), length, nullptr);
    ASSERT_NE(blk, nullptr) << file;
    EXPECT_EQ(dfaInsert(rec), 1) << file;
    dfaClose(blk);
}

void EntryTest::EditSector(uint16_t n, const std::function<void(SectorRecord &)> &edit) const
{
    // Sectors lie in a flat file of fixed-size records numbered from 1, so sector 1 is at offset 0
    // and sector 3 at twice the record size. Opening for both reading and writing keeps the other
    // sectors.
    std::fstream f(Path("QRNZVSEC.D8A"), std::ios::binary | std::ios::in | std::ios::out);
    SectorRecord s{};
    f.seekg(static_cast<std::streamoff>(n - 1) * sizeof s);
    f.read(reinterpret_cast<char *>(&s), sizeof s);
    edit(s);
    // The read moved the shared file position past the record, so it is set back before writing.
    f.seekp(static_cast<std::streamoff>(n - 1) * sizeof s);
    f.write(reinterpret_cast<const char *>(&s), sizeof s);
}

void EntryTest::PutTrader(uint16_t n, const std::string &userid, uint16_t ship, uint16_t sector) const
{
    EditPlayer(n, [&](PlayerRecord &p) {
        stzcpy(p.UserID, userid.c_str(), sizeof p.UserID);
        stzcpy(p.GameName, userid.c_str(), sizeof p.GameName);
        p.Location = sector;
        p.ShipID = ship;
        p.TurnsLeft = 100;
        p.Credits = 1000;
    });
    // The player keeps the ship number even when no such ship exists. In a world of 5 ships, ship
    // 9 gives a trader who points at a missing record.
    if (ship == 0 || ship > cfg_.Ships) return;
    EditShip(ship, [&](ShipRecord &s) {
        stzcpy(s.ShipName, (userid + "'s ship").c_str(), sizeof s.ShipName);
        s.Location = sector;
        // Player and ship must name each other and share a sector, so both sides are set here.
        s.OwnerID = n;
        s.ShipType = 1;
        s.Holds = 20;
    });
}

std::string EntryTest::ReadFile(const std::string &name) const { return Slurp(Path(name)); }

void EntryTest::Start(zvh::HarnessOptions opt, bool frontMenu)
{
    opt.dir = dir_;
    h_ = std::make_unique<zvh::Harness>(opt);
    // A null menu leaves the module's own front menu in place; otherwise callers meet EntryMenu.
    StartModule(*h_, frontMenu ? nullptr : EntryMenu);
}

// The leading :: selects the free function; the bare name would find this member instead.
int EntryTest::FrontMenuCaller(const std::string &userid) { return ::FrontMenuCaller(*h_, userid); }

int EntryTest::Caller(const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = h_->logon(userid, o);
    h_->type(ch, "Z");
    EXPECT_TRUE(Has(h_->text(ch), "menu")) << h_->text(ch);
    // Drops the logon text, so later checks see only what the test itself causes.
    h_->clear(ch);
    return ch;
}

std::string EntryTest::Keys(int ch, const std::string &keys)
{
    h_->keys(ch, keys);
    return h_->take(ch);
}

std::string EntryTest::Answers(int ch, std::initializer_list<std::string> answers)
{
    std::string seen;
    // Each answer is sent after the output of the one before has been collected, and the pieces
    // are joined in order.
    for (const std::string &a : answers) seen += Keys(ch, a);
    return seen;
}

int EntryTest::MakeTrader(const std::string &userid, const std::string &shipName, const std::string &planetName)
{
    int ch = Caller(userid);
    h_->type(ch, "t");
    std::string seen = Keys(ch, "N");                  // no daily log
    EXPECT_TRUE(Has(seen, "start a new character")) << seen;
    seen = Keys(ch, "Y");
    // This question does not come up every time, so it is answered only when shown.
    if (Has(seen, "BS Name [B]")) seen = Keys(ch, "B");
    EXPECT_TRUE(Has(seen, "What do you want to name your ship?")) << seen;
    seen = Keys(ch, shipName + "\r");
    EXPECT_TRUE(Has(seen, "is what you want?")) << seen;
    seen = Keys(ch, "Y");
    // Output is appended here because without a planet question the entry result is already in the
    // earlier text.
    if (Has(seen, "name this planet")) seen += Keys(ch, planetName + "\r");
    EXPECT_TRUE(Has(seen, "[entry 0]")) << seen;
    return ch;
}

// This is the record in memory, not a copy: changes through it take effect at once and reach the
// file when the player is saved.
PlayerRecord &EntryTest::Live(int ch) const { return pUsers[ch]->Player; }
