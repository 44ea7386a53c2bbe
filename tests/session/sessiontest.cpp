// sessiontest.cpp - worlds for the session tests and the harness started on them.
#include "tests/session/sessiontest.h"

#include <cstring>
#include <filesystem>

#include "host/htime.h"
#include "tests/support/records.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *PlayerFileName = "QRNZVPLY.DAT";
constexpr const char *ShipFileName = "QRNZVSHP.DAT";

// The field is zeroed first so that nothing of an older, longer text stays behind, and one byte
// less than its size is copied, so it always ends in a zero. The size must be at least 1, as size
// - 1 would wrap round for 0.
void Copy(char *field, size_t size, const std::string &text) {
    std::memset(field, 0, size);
    std::strncpy(field, text.c_str(), size - 1);
}

}  // namespace

std::string ManualFixture() {
    std::string m = "Welcome to the trader's manual.\nRead on, trader.\n\n";
    const char *titles[] = {"MAIN MENU", "AUTOPILOT MENU  (AUTO PILOT MENU)", "COMPUTER MENU", "PLANET MENU",
                            "CITADEL MENU", "CORPORATION MENU", "STARDOCK MENU", "HARDWARE MENU",
                            "SHIPYARDS MENU", "TAVERN MENU", "FEDPOLICE HEADQUARTERS MENU", "BANK MENU"};
    int section = 0;
    for (const char *title : titles) {
        m += std::string(title) + "\n";
        // The first section is longer than one screen page, so that the help tests meet a pause in
        // it; three lines are enough for the others. Tests name these lines by number, so the
        // counts cannot change alone.
        int lines = section == 0 ? 30 : 3;
        for (int i = 1; i <= lines; ++i) m += "Section " + std::to_string(section + 1) + " line " + std::to_string(i) + ".\n";
        m += "\n";
        ++section;
    }
    return m;
}

// The text starts after the time left, which changes during a run and cannot be compared.
std::string MainPromptFor(unsigned sector) {
    return "]:[" + std::to_string(sector) + "] (?=Help)? : ";
}

void GameTest::SetUp() {
    // Has to be remembered before the harness exists, since that changes the current directory and
    // TearDown must find the way back.
    startDir_ = fs::current_path().string();
    // The fixed seed is given so that the tests start from the same world each time. Tests rely on
    // the 100 sectors when they use 500 as a sector that does not exist.
    dir_ = NewWorld("--sectors 100 --seed 7 --users 20 --ships 40");
    WriteFile("QRNZVUSR.DOC", ManualFixture());
    WriteFile("ZVHELLO.MSG", "Zorvane 3000 plain intro\n");
    WriteFile("ZVHELLO.ANS", "ANSI intro one\n");
    WriteFile("ZVHELLO2.ANS", "ANSI intro two\n");
    WriteFile("ZVHELLO3.ANS", "ANSI intro three\n");
}

void GameTest::TearDown() {
    // A test may end without having called Start, and h_ is then null.
    if (h_) h_->shutdown();
    h_.reset();
    std::error_code ec;
    // The process has to leave the world's directory before it is deleted. Both calls report
    // through ec instead of throwing, so a failed clean-up does not end the test run.
    fs::current_path(startDir_, ec);
    fs::remove_all(dir_, ec);
}

void GameTest::WriteFile(const std::string &name, const std::string &bytes) const { WriteBytes(Path(name), bytes); }

std::string GameTest::ReadFile(const std::string &name) const { return Slurp(Path(name)); }

// The two records must agree: the player names ship n, the ship names owner n, and both hold the
// same sector.
void GameTest::PutTrader(uint16_t n, const TraderSpec &t) const {
    EditStored<PlayerRecord>(Path(PlayerFileName), n, [&](PlayerRecord &p) {
        Copy(p.UserID, sizeof p.UserID, t.userid);
        Copy(p.GameName, sizeof p.GameName, t.name.empty() ? t.userid : t.name);
        p.Location = t.sector;
        p.ShipID = n;
        p.Credits = t.credits;
        p.Alignment = t.alignment;
        p.Experience = t.experience;
        p.TurnsLeft = t.turns;
        p.PlanetID = t.planet;
        p.Radio1 = t.radio1;
        p.Radio2 = t.radio2;
        p.AnsiOK = 1;
        p.AnsiOK2 = 1;
        p.Noise = 1;
        // The harness starts at 10:00 on 2 June 2025; the game date is twelve years on.
        p.LastDayOn = static_cast<uint16_t>(cofdat(dos_pack_date(2037, 6, 2)));
        p.LastHourOn = 10;
    });
    EditStored<ShipRecord>(Path(ShipFileName), n, [&](ShipRecord &s) {
        Copy(s.ShipName, sizeof s.ShipName, t.userid + "'s ship");
        s.Location = t.sector;
        s.OwnerID = n;
        s.ShipType = t.shipType;
        s.Holds = 20;
        s.Fighters = t.fighters;
        s.CloakingDevice = t.cloaks;
        s.Cloaked = t.cloaked;
    });
}

void GameTest::EditConfig(const std::function<void(Config &)> &edit) const { EditConfigFile(dir_, edit); }

Config GameTest::ConfigValue() const { return ReadConfigFile(dir_); }

// The options are rewritten from the shipped source at each call, so a second call does not keep
// the change made by the first.
void GameTest::SetOption(const std::string &from, const std::string &to) const { CompileOptionFile(dir_, {{from, to}}); }

void GameTest::Start(zvh::HarnessOptions opt) {
    // The directory is set here whatever the caller put into his options, so the harness runs on
    // the world that the other methods edit.
    opt.dir = dir_;
    h_ = std::make_unique<zvh::Harness>(opt);
    StartModule(*h_);
}

int GameTest::FrontMenuCaller(const std::string &userid, const zvh::LogonOptions &o) {
    // The leading :: picks the free function of the test support. Without it the name would mean
    // this method, whose parameters do not fit the call.
    return ::FrontMenuCaller(*h_, userid, o);
}

void GameTest::EnterTheGame(int ch) { ::EnterTheGame(*h_, ch); }

int GameTest::InGameCaller(const std::string &userid, const zvh::LogonOptions &o) {
    return ::InGameCaller(*h_, userid, o);
}

// Reads the file, not the live record, so changes made in the game show up here only after they
// have been saved.
PlayerRecord GameTest::StoredPlayer(uint16_t n) const { return ReadStored<PlayerRecord>(Path(PlayerFileName), n); }

ShipRecord GameTest::StoredShip(uint16_t n) const { return ReadStored<ShipRecord>(Path(ShipFileName), n); }
