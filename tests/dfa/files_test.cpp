// files_test.cpp - the record manager's files: creating, opening with the wrong length or none,
// one program at a time, a killed writer, and a file a sysop can read with SQLite.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/dfa/dfafile.h"
#include "tests/dfa/dfatest.h"

namespace {

using ::testing::ExitedWithCode;

// The last argument of dfaCreate decides between refusing and replacing: 0 leaves an existing file
// alone, while 1 replaces it unless it is still open. The count of 0 at the end shows that the
// record inserted before the replacement went with the old contents.
TEST(DfaFiles, CreateRefusesAnExistingFileUnlessTold) {
    TempDir dir;
    std::string path = MakeFixtureFile(dir);
    const dfakey key{0, 0, 2, DFAK_U16, 0};
    EXPECT_EQ(dfaCreate(path.c_str(), 24, &key, 1, 0), 0);
    EXPECT_NE(std::string(DfaLastError()).find("already exists"), std::string::npos);
    {
        dfablk *b = dfaOpen(path.c_str(), 24, nullptr);
        FixRec r = Fix(1, "x");
        ASSERT_EQ(dfaInsert(&r), 1);
        EXPECT_EQ(dfaCreate(path.c_str(), 24, &key, 1, 1), 0) << "an open file is not replaced";
        dfaClose(b);
    }
    ASSERT_EQ(dfaCreate(path.c_str(), 24, &key, 1, 1), 1);
    dfablk *b = dfaOpen(path.c_str(), 24, nullptr);
    EXPECT_EQ(dfaCountRec(), 0);
    dfaClose(b);
}

TEST(DfaFiles, CreateRefusesBadKeys) {
    TempDir dir;
    std::string p = dir.Path("BAD.DAT");
    // A key reads as number, offset, length, type and flags, and each row breaks one rule only, so
    // the message can be matched to it. In the first row a 2-byte key at offset 23 would end at
    // byte 25 of a 24-byte record.
    struct { dfakey key; const char *why; } cases[] = {
        {{0, 23, 2, DFAK_U16, 0}, "outside the record"},
        {{0, 0, 4, DFAK_U16, 0}, "wrong length"},
        {{0, 0, 2, 9, 0}, "unknown type"},
        {{0, 0, 2, DFAK_U16, DFAK_NOCASE}, "only strings"},
        {{0, 0, 0, DFAK_ZSTR, 0}, "empty string key"},
        {{-1, 0, 2, DFAK_U16, 0}, "number outside"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(dfaCreate(p.c_str(), 24, &c.key, 1, 0), 0) << c.why;
        EXPECT_NE(std::string(DfaLastError()).find(c.why), std::string::npos) << DfaLastError();
        // A refused create must leave nothing on disk; a leftover file would also make the next
        // row fail for already existing instead of for its own key.
        EXPECT_NE(access(p.c_str(), F_OK), 0);
    }
    // The two keys cover different bytes but share number 0, and that repeat is what gets refused.
    // The call after it passes a count of 0, and the message check applies to that call.
    const dfakey twice[] = {{0, 0, 2, DFAK_U16, 0}, {0, 2, 2, DFAK_U16, 0}};
    EXPECT_EQ(dfaCreate(p.c_str(), 24, twice, 2, 0), 0);
    EXPECT_EQ(dfaCreate(p.c_str(), 24, twice, 0, 0), 0);
    EXPECT_NE(std::string(DfaLastError()).find("1 to 24 keys"), std::string::npos);
}

TEST(DfaFiles, AMissingFileStopsNamingIt) {
    TempDir dir;
    std::string p = dir.Path("QRNZVPLY.DAT");
    // EXPECT_EXIT runs the open in a child process, so the stop ends only the child, and the
    // pattern is matched against what it wrote to standard error.
    EXPECT_EXIT(dfaOpen(p.c_str(), 1408, nullptr), ExitedWithCode(kCatastroStatus), "CANNOT OPEN .*QRNZVPLY.DAT");
}

TEST(DfaFiles, AWrongRecordLengthStopsNamingBothLengths) {
    TempDir dir;
    std::string p = MakeFixtureFile(dir, "QRNZVSHP.DAT");
    EXPECT_EXIT(dfaOpen(p.c_str(), 140, nullptr), ExitedWithCode(kCatastroStatus),
                "QRNZVSHP.DAT HOLDS RECORDS OF 24 BYTES, BUT 140 ARE EXPECTED");
}

TEST(DfaFiles, AFileOfAnotherKindStops) {
    TempDir dir;
    std::string p = dir.Path("JUNK.DAT");
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the open below.
    std::ofstream(p) << "this is not a record file at all, just some text that fills a page";
    EXPECT_EXIT(dfaOpen(p.c_str(), 24, nullptr), ExitedWithCode(kCatastroStatus), "CANNOT OPEN .*JUNK.DAT");
    DfaFileInfo info;
    std::string why;
    // Unlike dfaOpen, DfaInspect reports failure by its return value and a reason, so it can be
    // called here without a child process.
    EXPECT_FALSE(DfaInspect(p.c_str(), &info, &why));
    EXPECT_FALSE(why.empty());
}

// Starts a child process that holds the file open until it is told to let go.
struct Holder {
    pid_t pid = -1;
    // Write end of the pipe the child waits on; -1 means already released, which makes a second
    // Release do nothing.
    int release = -1;
    // Returns only once the child has opened the file and sent its byte, so a test never races the
    // child for the file.
    explicit Holder(const std::string &path) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) std::abort();
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // If the child kept this end, its read of the go pipe could not reach end of file when
            // the parent goes away.
            close(go[1]);
            dfablk *b = dfaOpen(path.c_str(), sizeof(FixRec), nullptr);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(1);
            if (read(go[0], &c, 1) < 0) _exit(1);
            dfaClose(b);
            // _exit ends the child without unwinding, so its copies of the test's objects are not
            // destroyed here.
            _exit(0);
        }
        // With this copy closed, a child that dies during its open makes the read below return 0
        // and abort, not hang.
        close(ready[1]);
        close(go[0]);
        char c;
        if (read(ready[0], &c, 1) != 1) std::abort();
        close(ready[0]);
        release = go[1];
    }
    void Release() {
        if (release < 0) return;
        char c = 'g';
        if (write(release, &c, 1) != 1) std::abort();
        close(release);
        release = -1;
        int status = 0;
        // Waiting for the exit guarantees that the child has let go of the file before the caller
        // opens it again.
        waitpid(pid, &status, 0);
    }
    // Covers a test that leaves early; the second call after an explicit Release returns at once.
    ~Holder() { Release(); }
};

TEST(DfaFiles, AFileHeldByOneProgramIsRefusedToAnother) {
    TempDir dir;
    std::string p = MakeFixtureFile(dir, "QRNZVPLY.DAT");
    Holder holder(p);
    EXPECT_EXIT(dfaOpen(p.c_str(), sizeof(FixRec), nullptr), ExitedWithCode(kCatastroStatus),
                "QRNZVPLY.DAT IS IN USE BY ANOTHER PROGRAM");
    // A sysop may still read it with SQLite while the game holds it.
    DfaFileInfo info;
    std::string why;
    EXPECT_TRUE(DfaInspect(p.c_str(), &info, &why)) << why;
    holder.Release();
    dfablk *b = dfaOpen(p.c_str(), sizeof(FixRec), nullptr);
    EXPECT_NE(b, nullptr);
    // The same program may open the file twice (each open keeps its own position).
    dfablk *again = dfaOpen(p.c_str(), sizeof(FixRec), nullptr);
    dfaClose(again);
    dfaClose(b);
}

// The writer reports n only after inserting record n and rewriting record n-1, so whatever the
// parent has read from the pipe must be found in the file after the kill.
TEST(DfaFiles, AKilledWriterLosesNothingCommitted) {
    TempDir dir;
    std::string p = MakeFixtureFile(dir);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(done[0]);
        // The handle is not needed: opening makes the file current, and the calls below work on
        // the current file.
        dfaOpen(p.c_str(), sizeof(FixRec), nullptr);
        for (uint16_t n = 1;; ++n) {
            FixRec r = Fix(n, "writer", static_cast<int16_t>(n), n % 7);
            if (!dfaInsert(&r)) _exit(2);
            if (n > 1) {   // rewrite the previous record too: updates must survive as well
                uint16_t prev = static_cast<uint16_t>(n - 1);
                FixRec old{};
                if (!dfaAcqLock(&old, &prev, 0, DFA_GETEQ, 0)) _exit(2);
                old.big = 1000 + prev;
                if (!dfaUpdate(&old)) _exit(2);
            }
            if (write(done[1], &n, sizeof n) != sizeof n) _exit(1);
            // n has 16 bits and would wrap after 65535, so the writer stops well before that and
            // waits for the kill.
            if (n == 60000) pause();
        }
    }
    // The draining loop ends only when no write end is left open, so the parent must give up its
    // own.
    close(done[1]);
    uint16_t last = 0, n = 0;
    while (last < 400 && read(done[0], &n, sizeof n) == sizeof n) last = n;
    kill(pid, SIGKILL);
    while (read(done[0], &n, sizeof n) == sizeof n) last = n;   // everything reported before the kill
    close(done[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    dfablk *b = dfaOpen(p.c_str(), sizeof(FixRec), nullptr);
    // The kill can fall between an insert and its report, so the file may hold more records than
    // were reported.
    EXPECT_GE(dfaCountRec(), last);
    FixRec r{};
    for (uint16_t k = 1; k <= last; ++k) {
        ASSERT_EQ(dfaAcqLock(&r, &k, 0, DFA_GETEQ, 0), 1) << "record " << k << " of " << last;
        EXPECT_STREQ(r.name, "writer");
        // Record k is rewritten in round k+1. With last at 400, round 400 has set record 399 to
        // 1399, but record 400 may or may not have been rewritten yet.
        if (k < last) {
            EXPECT_EQ(r.big, 1000 + k) << k;
        }
    }
    dfaClose(b);
}

TEST(DfaFiles, ASysopCanReadTheFileWithSqlite) {
    TempDir dir;
    std::string p = MakeFixtureFile(dir, "QRNZVPLY.DAT");
    dfablk *b = dfaOpen(p.c_str(), sizeof(FixRec), nullptr);
    FixRec r = Fix(3, "Picard", -4, 2, 77);
    ASSERT_EQ(dfaInsert(&r), 1);
    dfaClose(b);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    // Key columns are named by key number, so key2 is the signed field holding -4 and key4 the one
    // holding 77; data is the whole 24-byte record.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key0, key1, key2, key4, length(data) FROM records", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 3);
    // The text belongs to the statement and is valid only until it is stepped or finalized, so it
    // is compared first.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), "Picard");
    EXPECT_EQ(sqlite3_column_int(st, 2), -4);
    EXPECT_EQ(sqlite3_column_int(st, 3), 77);
    EXPECT_EQ(sqlite3_column_int(st, 4), 24);
    sqlite3_finalize(st);
    sqlite3_close(db);

    DfaFileInfo info;
    std::string why;
    ASSERT_TRUE(DfaInspect(p.c_str(), &info, &why)) << why;
    EXPECT_EQ(info.reclen, 24u);
    EXPECT_EQ(info.records, 1);
    // There are six keys but no number 5, so position 5 in the list holds key number 6.
    ASSERT_EQ(info.keys.size(), 6u);
    EXPECT_TRUE(DfaSameKey(info.keys[1], dfakey{1, 2, 10, DFAK_ZSTR, DFAK_DUPS | DFAK_NOCASE}));
    EXPECT_TRUE(DfaSameKey(info.keys[5], dfakey{6, 20, 4, DFAK_ZSTR, DFAK_DUPS}));
}

TEST(DfaFiles, AnOperationWithNoFileStops) {
    dfaSetBlk(nullptr);
    EXPECT_EXIT(dfaCountRec(), ExitedWithCode(kCatastroStatus), "NO FILE SELECTED");
}

}  // namespace
