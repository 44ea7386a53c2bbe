// mainttest.cpp - the maintenance program's tests: worlds, records, runs.
#include "tests/maint/mainttest.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "host/dfa/dfafile.h"
#include "host/hdfa.h"
#include "host/htime.h"
#include "host/hinput.h"
#include "tests/support/records.h"
#include "tests/support/support.h"

namespace {

// Builds small worlds on disk, edits their record files directly, runs the maintenance program
// over them through the shell and reads the results back for the tests. One template world is
// built on first use and then copied, so a test can change its copy freely. The edit helpers work
// on closed files between runs: set the world up, run the program, then read. Finding sectors the
// patrol leaves alone takes a trial run over a further copy.
std::string Q(const std::string &s) { return "'" + s + "'"; }

// Starts the program with the world as its current directory, which lets it find its files by bare
// name. MCVPATH is taken out of the environment so that the caller's setting has no influence, and
// input comes from /dev/null so that a prompt meets the end of input instead of waiting.
MaintRun Run(const std::string &dir, const std::string &exe, const std::string &env)
{
    std::string out = dir + "/run.out", err = dir + "/run.err";
    std::string cmd = "cd " + Q(dir) + " && env -u MCVPATH NO_COLOR=1 " + env + " " + Q(exe) + " >" + Q(out) +
                      " 2>" + Q(err) + " </dev/null";
    int rc = std::system(cmd.c_str());
    MaintRun r;
    // Exit statuses lie in 0..255, so -1 cannot be mistaken for one; it stands for a shell that
    // did not end normally.
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

const std::string &Template()
{
    // Built once per test process, on the first call. The fixed seed keeps the world the same from
    // run to run. Callers must copy it and not write to it, since later tests start from it.
    static const std::string dir =
        NewWorld("--sectors 40 --seed 5 --users 10 --ships 16 --ports 8 --planets 12");
    return dir;
}

template <typename Rec>
void EditIn(const std::string &path, uint16_t n, const std::function<void(Rec &)> &edit)
{
    EditStored<Rec>(path, n, edit);
}

} // namespace

std::string MaintWorld() { return CopyOfWorld(Template()); }

MaintRun RunMaint(const std::string &dir) { return Run(dir, ZV_QRNZVEXT, ""); }

// The draws travel as one comma-separated environment value: 10, 0 and 0 become "10,0,0". The
// scripted build reads it at its start and adds the number of unused draws to standard error.
MaintRun RunMaintScripted(const std::string &dir, const std::vector<int> &draws)
{
    std::string list;
    for (int d : draws) list += (list.empty() ? "" : ",") + std::to_string(d);
    return Run(dir, ZV_QRNZVEXT_SCRIPTED, "ZV_DRAWS=" + list);
}

std::vector<int> Zeros(int n) { return std::vector<int>(static_cast<size_t>(n), 0); }

// Uses the host's own date routines so that the result can be compared with LastDayOn. The purge
// tests subtract from it and depend on it to the exact day.
uint16_t GameDayToday() { return static_cast<uint16_t>(cofdat(static_cast<uint16_t>(today() + 6144u))); }

Config Cfg(const std::string &dir) { return ReadConfigFile(dir); }
void EditCfg(const std::string &dir, const std::function<void(Config &)> &edit) { EditConfigFile(dir, edit); }

PlayerRecord Player(const std::string &dir, uint16_t n) { return ReadStored<PlayerRecord>(dir + "/QRNZVPLY.DAT", n); }
void EditPlayer(const std::string &dir, uint16_t n, const std::function<void(PlayerRecord &)> &edit)
{
    EditIn<PlayerRecord>(dir + "/QRNZVPLY.DAT", n, edit);
}
ShipRecord Ship(const std::string &dir, uint16_t n) { return ReadStored<ShipRecord>(dir + "/QRNZVSHP.DAT", n); }
void EditShip(const std::string &dir, uint16_t n, const std::function<void(ShipRecord &)> &edit)
{
    EditIn<ShipRecord>(dir + "/QRNZVSHP.DAT", n, edit);
}
PortRecord Port(const std::string &dir, uint16_t n) { return ReadStored<PortRecord>(dir + "/QRNZVPOR.DAT", n); }
void EditPort(const std::string &dir, uint16_t n, const std::function<void(PortRecord &)> &edit)
{
    EditIn<PortRecord>(dir + "/QRNZVPOR.DAT", n, edit);
}
PlanetRecord Planet(const std::string &dir, uint16_t n) { return ReadStored<PlanetRecord>(dir + "/QRNZVPLN.DAT", n); }
void EditPlanet(const std::string &dir, uint16_t n, const std::function<void(PlanetRecord &)> &edit)
{
    EditIn<PlanetRecord>(dir + "/QRNZVPLN.DAT", n, edit);
}

// Sectors lie in a flat file of equal-sized records, numbered from 1: sector 1 is at offset 0,
// sector 3 at twice the record size. A file that is too short fails the test and gives back a
// zeroed record.
SectorRecord Sector(const std::string &dir, uint16_t n)
{
    SectorRecord s;
    std::memset(&s, 0, sizeof s);
    std::string bytes = Slurp(dir + "/QRNZVSEC.D8A");
    size_t at = static_cast<size_t>(n - 1) * sizeof s;
    // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form;
    // the condition below then keeps the copy within the bytes read.
    EXPECT_GE(bytes.size(), at + sizeof s) << "sector " << n;
    if (bytes.size() >= at + sizeof s) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
}

// Reads the whole file, changes one record and writes everything back. Do not use it while
// something else is writing the file, or that change is lost.
void EditSector(const std::string &dir, uint16_t n, const std::function<void(SectorRecord &)> &edit)
{
    std::string bytes = Slurp(dir + "/QRNZVSEC.D8A");
    size_t at = static_cast<size_t>(n - 1) * sizeof(SectorRecord);
    // Stops before the copy could go past the end. It leaves this helper only; the calling test
    // goes on, marked as failed.
    ASSERT_GE(bytes.size(), at + sizeof(SectorRecord));
    SectorRecord s = Sector(dir, n);
    edit(s);
    std::memcpy(bytes.data() + at, &s, sizeof s);
    WriteBytes(dir + "/QRNZVSEC.D8A", bytes);
}

namespace {
template <typename Rec>
std::vector<Rec> AllOf(const std::string &path, int keyno)
{
    std::vector<std::vector<unsigned char>> raw;
    std::string why;
    EXPECT_TRUE(DfaReadAll(path.c_str(), keyno, &raw, &why)) << why;
    std::vector<Rec> out;
    for (const auto &r : raw) {
        Rec rec;
        std::memset(&rec, 0, sizeof rec);
        // Copies the smaller of the two sizes: a shorter stored record keeps zeros in its
        // remaining fields and a longer one is cut.
        std::memcpy(&rec, r.data(), r.size() < sizeof rec ? r.size() : sizeof rec);
        out.push_back(rec);
    }
    return out;
}
} // namespace

std::vector<CorpRecord> Corporations(const std::string &dir) { return AllOf<CorpRecord>(dir + "/QRNZVCOR.DAT", 0); }

void AddCorporation(const std::string &dir, uint16_t n, const char *name, uint16_t ceo)
{
    // dfaInsert below names no file: it works on the one opened here.
    dfablk *blk = dfaOpen((dir + "/QRNZVCOR.DAT").c_str(), sizeof(CorpRecord), nullptr);
    ASSERT_NE(blk, nullptr);
    CorpRecord c;
    std::memset(&c, 0, sizeof c);
    // Corporation 1 gets the number 64001, the value tests must put into MemberOfCorp, or into a
    // planet's OwnerID, to tie a record to it.
    c.CorpID = static_cast<uint16_t>(64000 + n);
    stzcpy(c.CorpName, name, sizeof c.CorpName);
    c.CEO = ceo;
    // Not fatal, so that the file is closed even when the insert fails; left open, it could stay
    // locked against the program.
    EXPECT_EQ(dfaInsert(&c), 1);
    dfaClose(blk);
}

std::vector<MessageRecord> Messages(const std::string &dir) { return AllOf<MessageRecord>(dir + "/QRNZVMES.DAT", 0); }

std::vector<std::string> MessagesTo(const std::string &dir, uint16_t recipient)
{
    std::vector<std::string> texts;
    for (const MessageRecord &m : Messages(dir))
        if (m.Recipient == recipient) texts.push_back(Plain(m.Text));
    return texts;
}

// Links player slot n and ship n in both directions, through ShipID and OwnerID. Call it before
// other edits of the same records, since it overwrites fields such as LastDayOn, Experience and
// Fighters.
void PutTrader(const std::string &dir, uint16_t n, const char *name, uint16_t sector)
{
    uint16_t day = GameDayToday();
    EditPlayer(dir, n, [&](PlayerRecord &p) {
        stzcpy(p.UserID, name, sizeof p.UserID);
        stzcpy(p.GameName, name, sizeof p.GameName);
        p.Location = sector;
        p.ShipID = n;
        p.LastDayOn = day;
        p.Experience = 100;
    });
    EditShip(dir, n, [&](ShipRecord &s) {
        std::string ship = std::string(name) + "'s ship";
        stzcpy(s.ShipName, ship.c_str(), sizeof s.ShipName);
        s.OwnerID = n;
        s.Location = sector;
        s.ShipType = 1;
        s.Holds = 20;
        s.Fighters = 30;
    });
}

// Sets an owner without pointing any player's ShipID at the ship, which is what makes it unflown.
void PutShip(const std::string &dir, uint16_t n, uint16_t owner, uint16_t sector)
{
    EditShip(dir, n, [&](ShipRecord &s) {
        std::string ship = "Drifter " + std::to_string(n);
        stzcpy(s.ShipName, ship.c_str(), sizeof s.ShipName);
        s.OwnerID = owner;
        s.Location = sector;
        s.ShipType = 1;
    });
}

void PutPlanet(const std::string &dir, uint16_t n, const char *name, uint16_t sector, uint16_t owner)
{
    EditPlanet(dir, n, [&](PlanetRecord &p) {
        stzcpy(p.PlanetName, name, sizeof p.PlanetName);
        p.Location = sector;
        p.OwnerID = owner;
    });
}

std::string Plain(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // For ESC [1;31mHi the inner search stops at the m and the loop goes on with H, giving
        // "Hi". An unfinished sequence drops the rest of the text; an ESC without the bracket
        // stays.
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t j = i + 2;
            while (j < text.size() && !std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
            i = j;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<uint16_t> PatrolledSectors(const std::string &out)
{
    std::vector<uint16_t> sectors;
    // The program's console output marks a patrolled sector with this byte, followed by the
    // number. A mark without a positive number after it is skipped, and a sector seen twice is
    // listed twice.
    for (size_t at = out.find('\xAF'); at != std::string::npos; at = out.find('\xAF', at + 1)) {
        int n = std::atoi(out.c_str() + at + 1);
        if (n > 0) sectors.push_back(static_cast<uint16_t>(n));
    }
    return sectors;
}

std::vector<uint16_t> QuietSectors(const std::string &dir)
{
    // The trial run changes the copy, so the caller's world stays as it was.
    std::string probe = CopyOfWorld(dir);
    MaintRun r = RunMaint(probe);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<uint16_t> lanes = PatrolledSectors(r.out);
    Config c = Cfg(dir);
    std::vector<uint16_t> quiet;
    // Goes upwards from 11, so the result is sorted and holds no duplicates; tests rely on that
    // when they take different indexes for different sectors.
    for (uint16_t s = 11; s <= c.Sectors; ++s) {
        bool lane = false;
        for (uint16_t l : lanes) lane = lane || l == s;
        if (!lane && s != c.StarDockSector && s != c.FerrHomeBase) quiet.push_back(s);
    }
    return quiet;
}

// Accepts both LF and CR LF endings. "a\r\nb" gives "a" and "b": a last line without a line break
// counts, a final line break adds no empty line, and blank lines in between are kept.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}
