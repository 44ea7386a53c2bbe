// store_bench.cpp - the record manager's key-0 get, key walk, update and insert, each beside raw
// SQLite doing the same work on the same kind of table in the same run; and the world builder.
// Targets: get under 10 us, update under 50 us, within 3x raw SQLite; a 5000-sector world in 2 s.
// Run from an optimised build (build/bin of ./zv build) on a quiet machine; writes go to /tmp.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/hmodule.h"
#include "engine/records.h"
#include "host/hdfa.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

// Prints the formatted message and a newline to stderr, then ends the process with status 3. It
// never returns, so a caller need not handle a way back. C linkage keeps the symbol name plain.
extern "C" void catastro(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    std::exit(3);
}

namespace {

// Besides the size of each fixture, this is the modulus of the key sequence in the get and save
// loops and the offset for new numbers in the insert loops. The fixtures count up to it in a
// uint16_t, so it must stay below 65535 or those loops would never end.
constexpr int kPlayers = 2000;

// mkdtemp fills in the X's of the local array and returns a pointer into it; the conversion to
// std::string copies the name before the array goes. The caller removes the directory.
std::string TempDirectory() {
    char tmpl[] = "/tmp/zvbench.XXXXXX";
    const char *d = mkdtemp(tmpl);
    if (!d) std::abort();
    return d;
}

// The record depends on n alone, so both fixtures hold the same data. Player 2000 gets sector 2000
// % 97 + 1 = 61 and experience 26000 % 5000 = 1000. Sectors run from 1 to 97, so about 20 players
// share each one and a walk by sector meets many equal keys.
PlayerRecord Player(uint16_t n) {
    PlayerRecord p;
    // The raw side stores the whole struct as a blob, so the padding and the fields not set below
    // must hold defined bytes too.
    std::memset(&p, 0, sizeof p);
    p.GameID = n;
    std::snprintf(p.UserID, sizeof p.UserID, "user%u", n);
    std::snprintf(p.GameName, sizeof p.GameName, "Trader %u", n);
    p.Location = static_cast<uint16_t>(n % 97 + 1);
    p.Experience = n * 13 % 5000;
    return p;
}

// A player file of kPlayers records through the record manager.
struct DfaFixture {
    std::string dir = TempDirectory();
    dfablk *blk = nullptr;
    DfaFixture() {
        // Record length and keys come from the world builder's own table, so the file has the
        // layout of a real player file.
        const WorldFile &wf = WorldFileNamed(PlayerFileName);
        std::string path = InDir(dir, PlayerFileName);
        dfaCreate(path.c_str(), wf.reclen, wf.keys.data(), static_cast<int>(wf.keys.size()), 1);
        blk = dfaOpen(path.c_str(), wf.reclen, nullptr);
        for (uint16_t n = 1; n <= kPlayers; ++n) {
            PlayerRecord p = Player(n);
            // The call names no file: it works on the one opened just above, so the open has to
            // come first.
            dfaInsert(&p);
        }
    }
    ~DfaFixture() {
        // The file is closed before its directory is removed.
        dfaClose(blk);
        std::filesystem::remove_all(dir);
    }
};

// The same table in plain SQLite: the record as a blob, a column and an index per key.
struct RawFixture {
    std::string dir = TempDirectory();
    sqlite3 *db = nullptr;
    sqlite3_stmt *get = nullptr, *next = nullptr, *insert = nullptr;
    RawFixture() {
        sqlite3_open((dir + "/raw.db").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB, k0 INTEGER, k1 TEXT COLLATE NOCASE,"
                     " k2 TEXT COLLATE NOCASE, k3 INTEGER, k4 INTEGER, k5 INTEGER, k6 INTEGER, k7 INTEGER);"
                     "CREATE UNIQUE INDEX t0 ON t(k0); CREATE INDEX t1 ON t(k1); CREATE INDEX t2 ON t(k2);"
                     "CREATE INDEX t3 ON t(k3); CREATE INDEX t4 ON t(k4); CREATE INDEX t5 ON t(k5);"
                     "CREATE INDEX t6 ON t(k6); CREATE INDEX t7 ON t(k7);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT data FROM t WHERE k0 = ?1", -1, &get, nullptr);
        // The pair (k3, id) marks the place in the walk, since k3 alone repeats. After sector 2,
        // id 1 the next row is sector 2, id 98; after the last id of a sector, the first test
        // moves on to the next sector.
        sqlite3_prepare_v2(db, "SELECT id, data FROM t WHERE k3 > ?1 OR (k3 = ?1 AND id > ?2) ORDER BY k3, id LIMIT 1",
                           -1, &next, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO t(data, k0, k1, k2, k3, k4, k5, k6, k7) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)", -1,
                           &insert, nullptr);
        // No transaction is opened around the loop, so each insert commits by itself.
        for (uint16_t n = 1; n <= kPlayers; ++n) Write(insert, Player(n));
    }
    void Write(sqlite3_stmt *st, const PlayerRecord &p) {
        // SQLITE_STATIC makes SQLite keep the pointers instead of copying, so p must live until
        // the step below is done. The bindings outlast the reset, but each call binds all nine
        // again before it steps.
        sqlite3_bind_blob(st, 1, &p, sizeof p, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, p.GameID);
        sqlite3_bind_text(st, 3, p.UserID, static_cast<int>(strnlen(p.UserID, 30)), SQLITE_STATIC);
        sqlite3_bind_text(st, 4, p.GameName, static_cast<int>(strnlen(p.GameName, 30)), SQLITE_STATIC);
        sqlite3_bind_int(st, 5, p.Location);
        sqlite3_bind_int(st, 6, p.MemberOfCorp);
        sqlite3_bind_int(st, 7, p.BadBounty);
        sqlite3_bind_int(st, 8, p.GoodBounty);
        sqlite3_bind_int(st, 9, p.Experience);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    ~RawFixture() {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (sqlite3_stmt *s : {get, next, insert}) sqlite3_finalize(s);
        sqlite3_close(db);
        std::filesystem::remove_all(dir);
    }
};

void BM_DfaGetKey0(benchmark::State &state) {
    DfaFixture f;
    PlayerRecord p;
    uint16_t n = 1;
    for (auto _ : state) {
        // Steps through scattered keys from 1 to kPlayers: 1, 8, 57, 400, 801 and so on. The
        // product is computed as int, so it does not wrap at 16 bits.
        n = static_cast<uint16_t>(n * 7 % kPlayers + 1);
        benchmark::DoNotOptimize(dfaAcqLock(&p, &n, 0, DFA_GETEQ, 0));
    }
}
BENCHMARK(BM_DfaGetKey0);

void BM_RawGetKey0(benchmark::State &state) {
    RawFixture f;
    PlayerRecord p;
    int n = 1;
    for (auto _ : state) {
        n = n * 7 % kPlayers + 1;
        sqlite3_bind_int(f.get, 1, n);
        // The blob pointer is valid only until the statement is stepped or reset, so the copy
        // comes before the reset.
        if (sqlite3_step(f.get) == SQLITE_ROW) std::memcpy(&p, sqlite3_column_blob(f.get, 0), sizeof p);
        sqlite3_reset(f.get);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RawGetKey0);

// One step of a walk in key 3 (sector), reading each record: next, then get-current.
void BM_DfaWalkKey3(benchmark::State &state) {
    DfaFixture f;
    PlayerRecord p;
    // Sets the starting place that the first "next" in the loop moves on from.
    dfaQuery(nullptr, PlyKeyLocation, DFA_QRYFST);
    for (auto _ : state) {
        if (!dfaQueryNP(DFA_QRYNXT)) dfaQuery(nullptr, PlyKeyLocation, DFA_QRYFST);
        benchmark::DoNotOptimize(dfaGetAbsLock(&p, dfaAbs(), PlyKeyLocation, 0));
    }
}
BENCHMARK(BM_DfaWalkKey3);

void BM_RawWalkKey3(benchmark::State &state) {
    RawFixture f;
    PlayerRecord p;
    sqlite3_int64 k = -1, id = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(f.next, 1, k);
        sqlite3_bind_int64(f.next, 2, id);
        if (sqlite3_step(f.next) == SQLITE_ROW) {
            id = sqlite3_column_int64(f.next, 0);
            std::memcpy(&p, sqlite3_column_blob(f.next, 1), sizeof p);
            k = p.Location;
        } else {
            // Past the last row the place goes back to before the first: -1 is below every sector
            // number. This round reads no record and leaves p as it was.
            k = -1;
            id = 0;
        }
        sqlite3_reset(f.next);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RawWalkKey3);

// Find by key 0, change the record, write it back (a save): with a key field changed (the
// ranking, by experience) and without (credits only).
void DfaSave(benchmark::State &state, bool keyChanges) {
    DfaFixture f;
    PlayerRecord p;
    uint16_t n = 1;
    for (auto _ : state) {
        n = static_cast<uint16_t>(n * 7 % kPlayers + 1);
        // The get also makes this the current record, which dfaUpdate rewrites without being given
        // a key.
        dfaAcqLock(&p, &n, 0, DFA_GETEQ, 0);
        if (keyChanges) ++p.Experience;
        else p.Credits += 1;
        benchmark::DoNotOptimize(dfaUpdate(&p));
    }
}
void BM_DfaUpdate(benchmark::State &state) { DfaSave(state, true); }
void BM_DfaUpdateNoKey(benchmark::State &state) { DfaSave(state, false); }
BENCHMARK(BM_DfaUpdate);
BENCHMARK(BM_DfaUpdateNoKey);

void RawSave(benchmark::State &state, bool keyChanges) {
    RawFixture f;
    sqlite3_stmt *find = nullptr, *save = nullptr;
    sqlite3_prepare_v2(f.db, "SELECT id, data FROM t WHERE k0 = ?1", -1, &find, nullptr);
    // Both texts number the id as ?3, so one bind below serves either; ?2 is bound only when the
    // key column is written.
    sqlite3_prepare_v2(f.db, keyChanges ? "UPDATE t SET data = ?1, k7 = ?2 WHERE id = ?3" : "UPDATE t SET data = ?1 WHERE id = ?3",
                       -1, &save, nullptr);
    PlayerRecord p;
    int n = 1;
    for (auto _ : state) {
        n = n * 7 % kPlayers + 1;
        sqlite3_bind_int(find, 1, n);
        sqlite3_int64 id = 0;
        if (sqlite3_step(find) == SQLITE_ROW) {
            id = sqlite3_column_int64(find, 0);
            std::memcpy(&p, sqlite3_column_blob(find, 1), sizeof p);
        }
        // Ends the read before the write starts; the record has been copied out by now.
        sqlite3_reset(find);
        if (keyChanges) ++p.Experience;
        else p.Credits += 1;
        sqlite3_bind_blob(save, 1, &p, sizeof p, SQLITE_STATIC);
        if (keyChanges) sqlite3_bind_int(save, 2, p.Experience);
        sqlite3_bind_int64(save, 3, id);
        sqlite3_step(save);
        sqlite3_reset(save);
    }
    // Both must go before f is destroyed at the end of the function, as its destructor closes the
    // connection.
    sqlite3_finalize(find);
    sqlite3_finalize(save);
}
void BM_RawUpdate(benchmark::State &state) { RawSave(state, true); }
void BM_RawUpdateNoKey(benchmark::State &state) { RawSave(state, false); }
BENCHMARK(BM_RawUpdate);
BENCHMARK(BM_RawUpdateNoKey);

void BM_DfaInsert(benchmark::State &state) {
    DfaFixture f;
    uint32_t n = kPlayers;
    for (auto _ : state) {
        // The first number is 2001 + 2000 = 4001. When n reaches 63536 the sum is 65536, which the
        // cast turns into 0, and the next is 1, a number the fixture already holds.
        PlayerRecord p = Player(static_cast<uint16_t>(++n % 65000 + kPlayers));
        if (!dfaInsert(&p)) {   // the numbers came round: start the file again
            // Making the file again is kept out of the measured time. The new file starts empty,
            // and the refused record is not tried again.
            state.PauseTiming();
            dfaClose(f.blk);
            const WorldFile &wf = WorldFileNamed(PlayerFileName);
            std::string path = InDir(f.dir, PlayerFileName);
            dfaCreate(path.c_str(), wf.reclen, wf.keys.data(), static_cast<int>(wf.keys.size()), 1);
            // The fixture must get the new handle, because its destructor closes whatever blk
            // holds.
            f.blk = dfaOpen(path.c_str(), wf.reclen, nullptr);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DfaInsert);

void BM_RawInsert(benchmark::State &state) {
    RawFixture f;
    sqlite3_exec(f.db, "DROP INDEX t0", nullptr, nullptr, nullptr);   // numbers repeat here; the work is the same
    sqlite3_exec(f.db, "CREATE INDEX t0 ON t(k0)", nullptr, nullptr, nullptr);
    uint32_t n = kPlayers;
    // The temporary record lives until the end of the full expression, as long as Write's uncopied
    // pointers need it.
    for (auto _ : state) f.Write(f.insert, Player(static_cast<uint16_t>(++n % 65000 + kPlayers)));
}
BENCHMARK(BM_RawInsert);

void BM_BuildWorld5000(benchmark::State &state) {
    std::string dir = TempDirectory();
    WorldOptions opts;
    // A folder inside the temporary one, so removing dir at the end takes the world with it. All
    // rounds build in the same place from the same seed.
    opts.dir = dir + "/world";
    opts.sectors = 5000;
    opts.seed = 5;
    opts.force = true;
    opts.rumourSource = ZV_RUMOUR_SOURCE;
    std::string err;
    for (auto _ : state)
        if (!BuildWorld(opts, &err)) state.SkipWithError(err.c_str());
    std::filesystem::remove_all(dir);
}
// The count is fixed at three worlds instead of being left to the library to choose.
BENCHMARK(BM_BuildWorld5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
