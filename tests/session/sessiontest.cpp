// sessiontest.cpp - worlds for the session tests and the harness started on them.
#include "tests/session/sessiontest.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/hdfa.h"
#include "host/htime.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *PlayerFileName = "QRNZVPLY.DAT";
constexpr const char *ShipFileName = "QRNZVSHP.DAT";
constexpr const char *ConfigName = "QRNZV.CFG";
constexpr const char *MessageBookName = "QRNZV.MCV";

int Shell(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

template <typename T>
void EditStored(const std::string &path, uint16_t number, const std::function<void(T &)> &edit) {
    dfablk *blk = dfaOpen(path.c_str(), sizeof(T), nullptr);
    ASSERT_NE(blk, nullptr) << path;
    T r;
    ASSERT_EQ(dfaAcqLock(&r, &number, 0, DFA_GETEQ, 0), 1) << path << " #" << number;
    edit(r);
    EXPECT_EQ(dfaUpdate(&r), 1);
    dfaClose(blk);
}

template <typename T>
T ReadStored(const std::string &path, uint16_t number) {
    T r;
    std::memset(&r, 0, sizeof r);
    dfablk *blk = dfaOpen(path.c_str(), sizeof(T), nullptr);
    EXPECT_NE(blk, nullptr) << path;
    if (!blk) return r;
    EXPECT_EQ(dfaAcqLock(&r, &number, 0, DFA_GETEQ, 0), 1) << path << " #" << number;
    dfaClose(blk);
    return r;
}

void Copy(char *field, size_t size, const std::string &text) {
    std::memset(field, 0, size);
    std::strncpy(field, text.c_str(), size - 1);
}

}  // namespace

int CountOf(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::string SourceFile(const std::string &relative) { return Slurp(std::string(ZV_SOURCE_DIR) + "/" + relative); }

std::string ManualFixture() {
    std::string m = "Welcome to the trader's manual.\nRead on, trader.\n\n";
    const char *titles[] = {"MAIN MENU", "AUTOPILOT MENU  (AUTO PILOT MENU)", "COMPUTER MENU", "PLANET MENU",
                            "CITADEL MENU", "CORPORATION MENU", "STARDOCK MENU", "HARDWARE MENU",
                            "SHIPYARDS MENU", "TAVERN MENU", "FEDPOLICE HEADQUARTERS MENU", "BANK MENU"};
    int section = 0;
    for (const char *title : titles) {
        m += std::string(title) + "\n";
        int lines = section == 0 ? 30 : 3;
        for (int i = 1; i <= lines; ++i) m += "Section " + std::to_string(section + 1) + " line " + std::to_string(i) + ".\n";
        m += "\n";
        ++section;
    }
    return m;
}

std::string MainPromptFor(unsigned sector) {
    return "]:[" + std::to_string(sector) + "] (?=Help)? : ";
}

void GameTest::SetUp() {
    startDir_ = fs::current_path().string();
    char tmpl[] = "/tmp/zvsession.XXXXXX";
    const char *d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    dir_ = d;
    ASSERT_EQ(Shell(std::string(ZV_QRNZVNEW) + " --dir " + dir_ + " --force --sectors 100 --seed 7 --users 20 --ships 40 --mcv " + ZV_MCV_FILE), 0);
    WriteFile("QRNZVUSR.DOC", ManualFixture());
    WriteFile("ZVHELLO.MSG", "Zorvane 3000 plain intro\n");
    WriteFile("ZVHELLO.ANS", "ANSI intro one\n");
    WriteFile("ZVHELLO2.ANS", "ANSI intro two\n");
    WriteFile("ZVHELLO3.ANS", "ANSI intro three\n");
}

void GameTest::TearDown() {
    if (h_) h_->shutdown();
    h_.reset();
    std::error_code ec;
    fs::current_path(startDir_, ec);
    fs::remove_all(dir_, ec);
}

void GameTest::WriteFile(const std::string &name, const std::string &bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string GameTest::ReadFile(const std::string &name) const { return Slurp(Path(name)); }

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

void GameTest::EditConfig(const std::function<void(Config &)> &edit) const {
    std::string b = ReadFile(ConfigName);
    ASSERT_EQ(b.size(), sizeof(Config));
    Config c;
    std::memcpy(&c, b.data(), sizeof c);
    edit(c);
    WriteFile(ConfigName, std::string(reinterpret_cast<const char *>(&c), sizeof c));
}

Config GameTest::ConfigValue() const {
    Config c;
    std::memset(&c, 0, sizeof c);
    std::string b = ReadFile(ConfigName);
    EXPECT_EQ(b.size(), sizeof c);
    if (b.size() == sizeof c) std::memcpy(&c, b.data(), sizeof c);
    return c;
}

void GameTest::SetOption(const std::string &from, const std::string &to) const {
    std::string src = Slurp(std::string(ZV_SOURCE_DIR) + "/data/QRNZV.MSG");
    size_t at = src.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    src.replace(at, from.size(), to);
    WriteFile("QRNZV.MSG", src);
    ASSERT_EQ(Shell(std::string(ZV_MCVC_EXE) + " " + Path("QRNZV.MSG") + " " + Path(MessageBookName)), 0);
}

void GameTest::Start(zvh::HarnessOptions opt) {
    opt.dir = dir_;
    h_ = std::make_unique<zvh::Harness>(opt);
    h_->start(_init__qrnzv);
    h_->waitReady();
}

int GameTest::FrontMenuCaller(const std::string &userid, const zvh::LogonOptions &o) {
    int ch = h_->logon(userid, o);
    h_->type(ch, "Z");
    // Past the pauses of the intro screen and the blurb, to the front menu's prompt.
    for (int i = 0; i < 4 && !Has(h_->text(ch), "(T,I,H,"); ++i) h_->keys(ch, "\r");
    EXPECT_TRUE(Has(h_->text(ch), "(T,I,H,")) << h_->text(ch);
    h_->clear(ch);
    return ch;
}

void GameTest::EnterTheGame(int ch) {
    h_->type(ch, "T");
    for (int i = 0; i < 8 && !Has(h_->text(ch), "(?=Help)? : "); ++i) h_->keys(ch, "\r");
    EXPECT_TRUE(Has(h_->text(ch), "(?=Help)? : ")) << h_->text(ch);
}

int GameTest::InGameCaller(const std::string &userid, const zvh::LogonOptions &o) {
    int ch = FrontMenuCaller(userid, o);
    EnterTheGame(ch);
    h_->clear(ch);
    return ch;
}

PlayerRecord GameTest::StoredPlayer(uint16_t n) const { return ReadStored<PlayerRecord>(Path(PlayerFileName), n); }

ShipRecord GameTest::StoredShip(uint16_t n) const { return ReadStored<ShipRecord>(Path(ShipFileName), n); }
