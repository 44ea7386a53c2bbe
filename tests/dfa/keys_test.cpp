// keys_test.cpp - every key type and operation of the record manager on a small fixture, with
// duplicates, walks across updates and deletes, and positions saved and restored.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/dfa/dfatest.h"

namespace {

class DfaKeys : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = MakeFixtureFile(dir_);
        blk_ = dfaOpen(path_.c_str(), sizeof(FixRec), nullptr);
        ASSERT_NE(blk_, nullptr);
    }
    void TearDown() override { dfaClose(blk_); }

    int32_t Add(const FixRec &r) {
        dfaSetBlk(blk_);
        EXPECT_EQ(dfaInsert(&r), 1) << r.num;
        return dfaAbs();
    }
    // Record numbers met walking key k from the current position with op (next or previous).
    std::vector<int> Walk(int op) {
        std::vector<int> seen;
        FixRec r;
        while (dfaQueryNP(op)) {
            EXPECT_EQ(dfaGetAbsLock(&r, dfaAbs(), CurrentKey, 0), 1);
            seen.push_back(r.num);
        }
        return seen;
    }
    std::vector<int> Forward(int key) {
        CurrentKey = key;
        std::vector<int> seen;
        FixRec r;
        if (!dfaAcqLock(&r, nullptr, key, 12, 0)) return seen;
        seen.push_back(r.num);
        for (int n : Walk(DFA_QRYNXT)) seen.push_back(n);
        return seen;
    }
    std::vector<int> Backward(int key) {
        CurrentKey = key;
        std::vector<int> seen;
        FixRec r;
        if (!dfaAcqLock(&r, nullptr, key, 13, 0)) return seen;
        seen.push_back(r.num);
        for (int n : Walk(DFA_QRYPRV)) seen.push_back(n);
        return seen;
    }

    TempDir dir_;
    std::string path_;
    dfablk *blk_ = nullptr;
    int CurrentKey = 0;
};

using V = std::vector<int>;

TEST_F(DfaKeys, EachKeyTypeSortsInItsOwnOrder) {
    Add(Fix(3, "charlie", 5, 2, -70000, "b"));
    Add(Fix(1, "Alpha", -2, 65535, 100000, "B"));
    Add(Fix(2, "bravo", 300, 7, 0, "a"));
    Add(Fix(4, "DELTA", -300, 0, -1, "A"));
    EXPECT_EQ(Forward(0), (V{1, 2, 3, 4}));
    EXPECT_EQ(Forward(1), (V{1, 2, 3, 4}));          // without case: Alpha bravo charlie DELTA
    EXPECT_EQ(Forward(2), (V{4, 1, 3, 2}));          // signed 16: -300 -2 5 300
    EXPECT_EQ(Forward(3), (V{4, 3, 2, 1}));          // unsigned 16: 0 2 7 65535
    EXPECT_EQ(Forward(4), (V{3, 4, 2, 1}));          // signed 32: -70000 -1 0 100000
    EXPECT_EQ(Forward(6), (V{4, 1, 2, 3}));          // with case: A B a b
    EXPECT_EQ(Backward(4), (V{1, 2, 4, 3}));
    EXPECT_EQ(dfaCountRec(), 4);
}

TEST_F(DfaKeys, GetOperationsFindByValue) {
    Add(Fix(10, "one", 1, 1, -5));
    Add(Fix(20, "two", 2, 2, 0));
    Add(Fix(30, "three", 3, 3, 5));
    FixRec r{};
    int32_t v = 0;
    EXPECT_EQ(dfaAcqLock(&r, &v, 4, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.num, 20);
    v = 1;
    EXPECT_EQ(dfaAcqLock(&r, &v, 4, DFA_GETEQ, 0), 0);
    EXPECT_EQ(r.num, 20) << "a failed get leaves the buffer alone";
    EXPECT_EQ(dfaAcqLock(&r, &v, 4, DFA_GETGE, 0), 1);
    EXPECT_EQ(r.num, 30);
    v = -6;
    EXPECT_EQ(dfaAcqLock(&r, &v, 4, DFA_GETGE, 0), 1);
    EXPECT_EQ(r.num, 10);
    v = 6;
    EXPECT_EQ(dfaAcqLock(&r, &v, 4, DFA_GETGE, 0), 0);
    struct { int op; int32_t value; int expect; } ops[] = {
        {8, 0, 30}, {10, 0, 10}, {11, 0, 20}, {11, 4, 20}, {12, 0, 10}, {13, 0, 30}, {8, 5, 0}, {10, -5, 0},
    };
    for (auto &o : ops) {
        r.num = 0;
        int found = dfaAcqLock(&r, &o.value, 4, o.op, 0);
        EXPECT_EQ(found, o.expect != 0) << "op " << o.op << " value " << o.value;
        if (found) {
            EXPECT_EQ(r.num, o.expect) << "op " << o.op << " value " << o.value;
        }
    }
    EXPECT_EQ(dfaLastLen(), sizeof(FixRec));
}

// A get-equal by the unique number key asked again finds the record as the file holds it after
// every kind of write, and the position it sets is the record's own.
TEST_F(DfaKeys, AGetEqualAskedAgainSeesEveryWriteInBetween) {
    Add(Fix(1, "ann", 1));
    int32_t two = Add(Fix(2, "bob", 2));
    Add(Fix(3, "cy", 3));
    FixRec r{};
    uint16_t n = 2;
    auto get = [&](uint16_t want) {
        n = want;
        r = FixRec{};
        return dfaAcqLock(&r, &n, 0, DFA_GETEQ, 0);
    };
    ASSERT_EQ(get(2), 1);
    ASSERT_EQ(get(2), 1);
    EXPECT_EQ(r.small, 2);
    EXPECT_EQ(dfaAbs(), two);
    EXPECT_EQ(dfaLastLen(), sizeof(FixRec));
    // The position of the get asked again walks on and is updated in place.
    EXPECT_EQ(Walk(DFA_QRYNXT), V({3}));
    ASSERT_EQ(get(2), 1);
    r.small = 20;
    ASSERT_EQ(dfaUpdate(&r), 1);
    ASSERT_EQ(get(2), 1);
    EXPECT_EQ(r.small, 20);
    // A change of the key itself: the old number is gone, the new one found.
    r.num = 7;
    ASSERT_EQ(dfaUpdate(&r), 1);
    EXPECT_EQ(get(2), 0);
    ASSERT_EQ(get(7), 1);
    EXPECT_EQ(dfaAbs(), two);
    // A delete, then a new record with the number.
    ASSERT_EQ(dfaDelete(), 1);
    EXPECT_EQ(get(7), 0);
    Add(Fix(7, "dee", 70));
    ASSERT_EQ(get(7), 1);
    EXPECT_EQ(r.small, 70);
    // A key-only query finds it too and leaves the buffer alone.
    r.small = -1;
    EXPECT_EQ(dfaQuery(&n, 0, DFA_GETEQ + 50), 1);
    EXPECT_EQ(r.small, -1);
}

// More numbers asked for than are kept at once: each is still found as it stands.
TEST_F(DfaKeys, ManyGetEqualsStayRight) {
    dfaBatch(1);
    for (uint16_t n = 1; n <= 5000; ++n) Add(Fix(n, "x", static_cast<int16_t>(n % 1000)));
    dfaBatch(0);
    FixRec r{};
    for (int round = 0; round < 2; ++round)
        for (uint16_t n = 1; n <= 5000; n += 7) {
            ASSERT_EQ(dfaAcqLock(&r, &n, 0, DFA_GETEQ, 0), 1) << n;
            ASSERT_EQ(r.num, n);
            ASSERT_EQ(r.small, n % 1000);
        }
}

TEST_F(DfaKeys, StringKeysIgnoreCaseWhereMarkedAndCompareBounded) {
    Add(Fix(1, "Kirk"));
    Add(Fix(2, "ABCDEFGHIJ"));          // fills all 10 bytes, no terminator
    Add(Fix(3, "ABCDEFGHI"));
    Add(Fix(4, "x", 0, 0, 0, "Ab"));
    FixRec r{};
    EXPECT_EQ(dfaAcqLock(&r, "KIRK", 1, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.num, 1);
    EXPECT_EQ(dfaAcqLock(&r, "kirk", 1, DFA_GETEQ, 0), 1);
    // A value longer than the key is cut to the key's length before it is compared.
    std::string longer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + std::string(100, 'Q');
    EXPECT_EQ(dfaAcqLock(&r, longer.c_str(), 1, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.num, 2);
    EXPECT_EQ(dfaAcqLock(&r, "abcdefghi", 1, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.num, 3);
    EXPECT_EQ(dfaAcqLock(&r, "AB", 6, DFA_GETEQ, 0), 0);   // case counts on key 6
    EXPECT_EQ(dfaAcqLock(&r, "Ab", 6, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.num, 4);
    EXPECT_EQ(dfaAcqLock(&r, "Ki", 1, DFA_GETGE, 0), 1);   // a prefix walk starts at the first match
    EXPECT_EQ(r.num, 1);
}

TEST_F(DfaKeys, DuplicatesComeInInsertionOrder) {
    Add(Fix(5, "", 0, 7));
    Add(Fix(2, "", 0, 7));
    Add(Fix(9, "", 0, 3));
    Add(Fix(1, "", 0, 7));
    Add(Fix(4, "", 0, 9));
    EXPECT_EQ(Forward(3), (V{9, 5, 2, 1, 4}));
    EXPECT_EQ(Backward(3), (V{4, 1, 2, 5, 9}));
    FixRec r{};
    uint16_t seven = 7;
    EXPECT_EQ(dfaAcqLock(&r, &seven, 3, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.num, 5) << "get equal gives the oldest of the duplicates";
    EXPECT_EQ(dfaAcqLock(&r, "", 1, DFA_GETEQ, 0), 1) << "empty names may repeat";
    EXPECT_EQ(r.num, 5);
}

TEST_F(DfaKeys, UniqueKeyRefusesAClash) {
    Add(Fix(1, "a"));
    Add(Fix(2, "b"));
    FixRec dup = Fix(1, "c");
    EXPECT_EQ(dfaInsert(&dup), 0);
    EXPECT_EQ(dfaCountRec(), 2);
    FixRec r{};
    uint16_t two = 2;
    ASSERT_EQ(dfaAcqLock(&r, &two, 0, DFA_GETEQ, 0), 1);
    r.num = 1;
    EXPECT_EQ(dfaUpdate(&r), 0) << "an update onto another record's number fails";
    uint16_t one = 1;
    ASSERT_EQ(dfaAcqLock(&r, &one, 0, DFA_GETEQ, 0), 1);
    EXPECT_STREQ(r.name, "a");
    ASSERT_EQ(dfaAcqLock(&r, &two, 0, DFA_GETEQ, 0), 1);
    EXPECT_STREQ(r.name, "b");
}

TEST_F(DfaKeys, KeyOnlyOperationsLeaveTheBufferAlone) {
    Add(Fix(1, "a", 0, 1));
    Add(Fix(2, "b", 0, 2));
    Add(Fix(3, "c", 0, 3));
    FixRec r{};
    uint16_t one = 1;
    ASSERT_EQ(dfaAcqLock(nullptr, &one, 0, DFA_GETEQ, 0), 1);
    FixRec *own = reinterpret_cast<FixRec *>(blk_->data);
    EXPECT_EQ(own->num, 1) << "a null record means the file's own buffer";
    uint16_t two = 2;
    EXPECT_EQ(dfaQuery(&two, 3, DFA_QRYEQ), 1);
    EXPECT_EQ(dfaQueryNP(DFA_QRYNXT), 1);
    EXPECT_EQ(dfaQuery(nullptr, 3, DFA_QRYLST), 1);
    EXPECT_EQ(dfaQuery(nullptr, 3, DFA_QRYFST), 1);
    EXPECT_EQ(dfaQuery(&two, 3, DFA_QRYGE), 1);
    EXPECT_EQ(own->num, 1);
    EXPECT_EQ(dfaGetAbsLock(&r, dfaAbs(), 3, 0), 1);
    EXPECT_EQ(r.num, 2) << "get-current reads the record the key query landed on";
    uint16_t nine = 9;
    EXPECT_EQ(dfaQuery(&nine, 3, DFA_QRYGE), 0);
    EXPECT_EQ(dfaQuery(&nine, 3, DFA_QRYEQ), 0);
}

TEST_F(DfaKeys, PositionsAreStableForARecordsLifeAndNeverReused) {
    int32_t a = Add(Fix(1, "a", 0, 5));
    int32_t b = Add(Fix(2, "b", 0, 5));
    int32_t c = Add(Fix(3, "c", 0, 5));
    EXPECT_TRUE(a != b && b != c && a != c);
    // Other inserts and deletes, and a change of its own keys, leave b's position alone.
    Add(Fix(4, "d"));
    FixRec r{};
    ASSERT_EQ(dfaGetAbsLock(&r, a, 0, 0), 1);
    ASSERT_EQ(dfaDelete(), 1);
    ASSERT_EQ(dfaGetAbsLock(&r, b, 0, 0), 1);
    r.group = 99;
    std::strcpy(r.name, "renamed");
    ASSERT_EQ(dfaUpdate(&r), 1);
    ASSERT_EQ(dfaGetAbsLock(&r, b, 1, 0), 1);
    EXPECT_EQ(r.num, 2);
    EXPECT_EQ(r.group, 99);
    // The deleted record's position fails from now on, also after new records come.
    int32_t e = Add(Fix(5, "e"));
    EXPECT_NE(e, a);
    EXPECT_EQ(dfaGetAbsLock(&r, a, 0, 0), 0);
    EXPECT_EQ(dfaGetAbsLock(&r, 0, 0, 0), 0);
    EXPECT_EQ(dfaGetAbsLock(&r, -7, 0, 0), 0);
    EXPECT_EQ(dfaAcqAbsLock(&r, c, 0, 0), 1);
    EXPECT_EQ(r.num, 3);
}

TEST_F(DfaKeys, GetByPositionLandsAtThatVeryDuplicate) {
    Add(Fix(1, "a", 0, 4));
    int32_t mid = Add(Fix(2, "b", 0, 4));
    Add(Fix(3, "c", 0, 4));
    Add(Fix(4, "d", 0, 2));
    FixRec r{};
    ASSERT_EQ(dfaGetAbsLock(&r, mid, 3, 0), 1);
    CurrentKey = 3;
    EXPECT_EQ(Walk(DFA_QRYNXT), (V{3}));
    ASSERT_EQ(dfaGetAbsLock(&r, mid, 3, 0), 1);
    EXPECT_EQ(Walk(DFA_QRYPRV), (V{1, 4}));
}

TEST_F(DfaKeys, AWalkSavedAndRestoredSurvivesOtherUse) {
    for (int i = 1; i <= 6; ++i) Add(Fix(static_cast<uint16_t>(i), "", 0, static_cast<uint16_t>(i % 2)));
    FixRec r{};
    uint16_t odd = 1;
    ASSERT_EQ(dfaAcqLock(&r, &odd, 3, DFA_GETEQ, 0), 1);
    std::vector<int> seen{r.num};
    // Between records another "channel" uses the same file in another key, then the walk resumes.
    while (true) {
        int32_t saved = dfaAbs();
        FixRec other{};
        uint16_t six = 6;
        ASSERT_EQ(dfaAcqLock(&other, &six, 0, DFA_GETEQ, 0), 1);
        ASSERT_EQ(dfaQuery(nullptr, 2, DFA_QRYLST), 1);
        ASSERT_EQ(dfaGetAbsLock(&r, saved, 3, 0), 1);
        if (!dfaQueryNP(DFA_QRYNXT)) break;
        ASSERT_EQ(dfaGetAbsLock(&r, dfaAbs(), 3, 0), 1);
        if (r.group != 1) break;
        seen.push_back(r.num);
    }
    EXPECT_EQ(seen, (V{1, 3, 5}));
}

TEST_F(DfaKeys, AfterAnUpdateTheWalkGoesOnFromTheNewPlace) {
    for (int i = 1; i <= 5; ++i) Add(Fix(static_cast<uint16_t>(i), "", 0, static_cast<uint16_t>(i * 10)));
    FixRec r{};
    uint16_t thirty = 30;
    ASSERT_EQ(dfaAcqLock(&r, &thirty, 3, DFA_GETEQ, 0), 1);
    r.group = 45;               // moves between 40 and 50
    ASSERT_EQ(dfaUpdate(&r), 1);
    CurrentKey = 3;
    EXPECT_EQ(Walk(DFA_QRYNXT), (V{5}));
    ASSERT_EQ(dfaAcqLock(&r, &thirty, 3, DFA_GETEQ, 0), 0);
    uint16_t fortyFive = 45;
    ASSERT_EQ(dfaAcqLock(&r, &fortyFive, 3, DFA_GETEQ, 0), 1);
    r.group = 0;                // to the front: a descending walk ends there
    ASSERT_EQ(dfaUpdate(&r), 1);
    EXPECT_EQ(Walk(DFA_QRYPRV), (V{}));
    ASSERT_EQ(dfaGetAbsLock(&r, dfaAbs(), 3, 0), 1);
    EXPECT_EQ(r.num, 3);
    EXPECT_EQ(Walk(DFA_QRYNXT), (V{1, 2, 4, 5}));
    EXPECT_EQ(Forward(3), (V{3, 1, 2, 4, 5}));
}

TEST_F(DfaKeys, AfterADeleteNextGivesTheRecordThatFollowed) {
    for (int i = 1; i <= 5; ++i) Add(Fix(static_cast<uint16_t>(i), "", 0, 1));
    // Delete every second record of a key-0 walk, going on with next after each delete.
    FixRec r{};
    ASSERT_EQ(dfaAcqLock(&r, nullptr, 0, 12, 0), 1);
    std::vector<int> kept;
    bool drop = true;
    while (true) {
        if (drop) ASSERT_EQ(dfaDelete(), 1);
        else kept.push_back(r.num);
        drop = !drop;
        if (!dfaQueryNP(DFA_QRYNXT)) break;
        ASSERT_EQ(dfaGetAbsLock(&r, dfaAbs(), 0, 0), 1);
    }
    EXPECT_EQ(kept, (V{2, 4}));
    EXPECT_EQ(Forward(0), (V{2, 4}));
    EXPECT_EQ(dfaCountRec(), 2);
    // Deleting among duplicates: previous still finds the one before.
    uint16_t one = 1;
    ASSERT_EQ(dfaAcqLock(&r, &one, 3, DFA_GETEQ, 0), 1);
    ASSERT_EQ(dfaQueryNP(DFA_QRYNXT), 1);
    ASSERT_EQ(dfaDelete(), 1);
    EXPECT_EQ(dfaUpdate(&r), 0) << "the current record is gone";
    EXPECT_EQ(dfaDelete(), 0);
    CurrentKey = 3;
    EXPECT_EQ(Walk(DFA_QRYPRV), (V{2}));
}

TEST_F(DfaKeys, NextAtTheEndKeepsThePosition) {
    Add(Fix(1, "a"));
    Add(Fix(2, "b"));
    FixRec r{};
    ASSERT_EQ(dfaAcqLock(&r, nullptr, 0, 13, 0), 1);
    EXPECT_EQ(dfaQueryNP(DFA_QRYNXT), 0);
    EXPECT_EQ(dfaQueryNP(DFA_QRYPRV), 1);
    ASSERT_EQ(dfaGetAbsLock(&r, dfaAbs(), 0, 0), 1);
    EXPECT_EQ(r.num, 1);
}

TEST_F(DfaKeys, TwoFilesKeepTheirOwnPositions) {
    std::string other = MakeFixtureFile(dir_, "OTHER.DAT");
    dfablk *b = dfaOpen(other.c_str(), sizeof(FixRec), nullptr);
    FixRec x = Fix(7, "seven");
    ASSERT_EQ(dfaInsert(&x), 1);                 // the opened file is current
    dfaSetBlk(blk_);
    Add(Fix(1, "one"));
    Add(Fix(2, "two"));
    FixRec r{};
    ASSERT_EQ(dfaAcqLock(&r, nullptr, 0, 12, 0), 1);
    dfaSetBlk(b);
    EXPECT_EQ(dfaCountRec(), 1);
    ASSERT_EQ(dfaAcqLock(&r, nullptr, 0, 12, 0), 1);
    EXPECT_EQ(r.num, 7);
    dfaSetBlk(blk_);
    ASSERT_EQ(dfaQueryNP(DFA_QRYNXT), 1);
    ASSERT_EQ(dfaGetAbsLock(&r, dfaAbs(), 0, 0), 1);
    EXPECT_EQ(r.num, 2);
    dfaClose(b);
}

TEST_F(DfaKeys, RecordsAreKeptByteForByte) {
    FixRec r;
    unsigned char *p = reinterpret_cast<unsigned char *>(&r);
    for (unsigned i = 0; i < sizeof r; ++i) p[i] = static_cast<unsigned char>(i * 37 + 11);
    r.num = 77;
    Add(r);
    FixRec back;
    std::memset(&back, 0, sizeof back);
    uint16_t key = 77;
    ASSERT_EQ(dfaAcqLock(&back, &key, 0, DFA_GETEQ, 0), 1);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    ASSERT_EQ(dfaInsertV(&r, 23), 0);
    r.num = 78;
    ASSERT_EQ(dfaInsertV(&r, sizeof r), 1);
}

TEST_F(DfaKeys, AnUnknownKeyNumberStops) {
    FixRec r{};
    uint16_t v = 1;
    EXPECT_EXIT(dfaAcqLock(&r, &v, 5, DFA_GETEQ, 0), ::testing::ExitedWithCode(kCatastroStatus), "HAS NO KEY 5");
    EXPECT_EXIT(dfaQuery(&v, 0, 20), ::testing::ExitedWithCode(kCatastroStatus), "OPERATION 20");
}

}  // namespace

namespace {

// A stretch of reads in one transaction: a write inside it is on file when its call returns, as
// another opening of the file sees, and the reads after the write see it too.
TEST_F(DfaKeys, AWriteAmongReadsTogetherIsOnFileAtOnce) {
    Add(Fix(1, "ANN", 5));
    Add(Fix(2, "BOB", 7));
    dfablk *other = dfaOpen(path_.c_str(), sizeof(FixRec), nullptr);
    ASSERT_NE(other, nullptr);
    dfaSetBlk(blk_);
    dfaReadTogether(1);
    FixRec r;
    uint16_t two = 2;
    ASSERT_EQ(dfaAcqLock(&r, &two, 0, 5, 0), 1);
    r.small = 9;
    ASSERT_EQ(dfaUpdate(&r), 1);
    dfaSetBlk(other);
    FixRec seen;
    ASSERT_EQ(dfaAcqLock(&seen, &two, 0, 5, 0), 1);
    EXPECT_EQ(seen.small, 9);
    seen.small = 11;
    ASSERT_EQ(dfaUpdate(&seen), 1);
    dfaSetBlk(blk_);
    uint16_t one = 1;
    ASSERT_EQ(dfaAcqLock(&r, &one, 0, 5, 0), 1);
    ASSERT_EQ(dfaAcqNP(&r, 0, DFA_QRYNXT), 1);
    EXPECT_EQ(r.small, 11) << "the write ended the stretch's transaction";
    dfaReadTogether(0);
    dfaClose(other);
}

// The host's cycle is one span of reads: a read opened the file's transaction, and a write
// through a second opening of the same file still shows at the next read; after the span no
// transaction is held, so the log can be checkpointed whole.
TEST_F(DfaKeys, AWriteInASpanOfReadsShowsAtTheNextReadAndTheSpanHoldsNothingAfter) {
    Add(Fix(1, "ANN", 5));
    Add(Fix(2, "BOB", 7));
    dfablk *other = dfaOpen(path_.c_str(), sizeof(FixRec), nullptr);
    ASSERT_NE(other, nullptr);
    dfaReadSpan(1);
    dfaSetBlk(blk_);
    FixRec r;
    uint16_t two = 2;
    ASSERT_EQ(dfaAcqLock(&r, &two, 0, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.small, 7);
    dfaSetBlk(other);
    FixRec o;
    ASSERT_EQ(dfaAcqLock(&o, &two, 0, DFA_GETEQ, 0), 1);
    o.small = 9;
    ASSERT_EQ(dfaUpdate(&o), 1);
    dfaSetBlk(blk_);
    ASSERT_EQ(dfaAcqLock(&r, &two, 0, DFA_GETEQ, 0), 1);
    EXPECT_EQ(r.small, 9) << "the write ended the span's transaction on the file";
    dfaReadSpan(0);
    // Another program's write, then a checkpoint of the whole log: a snapshot still held from
    // before the write would keep it from being copied.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    int logged = -1, moved = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &moved), SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_EQ(moved, logged) << "a read transaction of the span is still open";
    sqlite3_close(db);
    dfaClose(other);
}

// Next and previous with the record read at once walk as a key query and a read would, and the
// position takes the key asked for.
TEST_F(DfaKeys, AcquiringNextAndPreviousTakesTheKeyAskedFor) {
    Add(Fix(1, "CAT", 3));
    Add(Fix(2, "ANT", 1));
    Add(Fix(3, "BEE", 2));
    dfaSetBlk(blk_);
    FixRec r;
    ASSERT_EQ(dfaAcqLock(&r, nullptr, 0, 12, 0), 1);   // first by number: 1 CAT
    ASSERT_EQ(dfaAcqNP(&r, 1, DFA_QRYNXT), 1);          // next by number, then by name
    EXPECT_EQ(r.num, 2);
    ASSERT_EQ(dfaQueryNP(DFA_QRYNXT), 1);               // now in name order: ANT -> BEE
    ASSERT_EQ(dfaGetAbsLock(&r, dfaAbs(), 1, 0), 1);
    EXPECT_EQ(r.num, 3);
    ASSERT_EQ(dfaAcqNP(&r, 1, DFA_QRYPRV), 1);
    EXPECT_EQ(r.num, 2);
    EXPECT_EQ(dfaAcqNP(&r, 1, DFA_QRYPRV), 0);
    EXPECT_EQ(r.num, 2) << "nothing read when there is none";
}

}  // namespace

namespace {

// Inside a stretch of reads together a walk steps on from where it stopped; it must give what a
// walk outside such a stretch gives, key by key, both ways, with or without the record, among
// duplicates (names that differ only in case are duplicates of key 1) and on a unique key.
struct WalkCase {
    int key;
    int op;          // DFA_QRYNXT from the first record, DFA_QRYPRV from the last
    bool record;     // dfaAcqNP, else dfaQueryNP and a read by position
    std::vector<int> expect;
};

class DfaWalks : public DfaKeys, public ::testing::WithParamInterface<WalkCase> {
protected:
    std::vector<int> WalkOf(const WalkCase &c) {
        std::vector<int> seen;
        FixRec r{};
        if (!dfaAcqLock(&r, nullptr, c.key, c.op == DFA_QRYNXT ? 12 : 13, 0)) return seen;
        seen.push_back(r.num);
        while (c.record ? dfaAcqNP(&r, c.key, c.op) : dfaQueryNP(c.op)) {
            if (!c.record) {
                EXPECT_EQ(dfaGetAbsLock(&r, dfaAbs(), c.key, 0), 1);
            }
            seen.push_back(r.num);
        }
        return seen;
    }
};

TEST_P(DfaWalks, GoAsOutsideAStretch) {
    Add(Fix(4, "bob", 0, 7));
    Add(Fix(2, "Ann", 0, 3));
    Add(Fix(6, "BOB", 0, 7));
    Add(Fix(1, "cy", 0, 7));
    Add(Fix(5, "Bob", 0, 1));
    Add(Fix(3, "ann", 0, 3));
    const WalkCase &c = GetParam();
    EXPECT_EQ(WalkOf(c), c.expect) << "outside";
    dfaReadTogether(1);
    EXPECT_EQ(WalkOf(c), c.expect) << "inside";
    EXPECT_EQ(WalkOf(c), c.expect) << "inside, again";
    dfaReadTogether(0);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndWays, DfaWalks,
    ::testing::Values(WalkCase{0, DFA_QRYNXT, true, {1, 2, 3, 4, 5, 6}}, WalkCase{0, DFA_QRYPRV, true, {6, 5, 4, 3, 2, 1}},
                      WalkCase{0, DFA_QRYPRV, false, {6, 5, 4, 3, 2, 1}},
                      WalkCase{1, DFA_QRYNXT, true, {2, 3, 4, 6, 5, 1}}, WalkCase{1, DFA_QRYPRV, true, {1, 5, 6, 4, 3, 2}},
                      WalkCase{1, DFA_QRYNXT, false, {2, 3, 4, 6, 5, 1}},
                      WalkCase{3, DFA_QRYNXT, true, {5, 2, 3, 4, 6, 1}}, WalkCase{3, DFA_QRYPRV, true, {1, 6, 4, 3, 2, 5}},
                      WalkCase{3, DFA_QRYPRV, false, {1, 6, 4, 3, 2, 5}}));

// A walk inside a stretch of reads meets other use of the file between its steps: a get in
// another key and the way back by position, an update that moves a record behind the walk, an
// insert ahead of it and a delete of the record it would give next. Each is seen at once.
TEST_F(DfaKeys, AWalkInAStretchSeesTheWritesBetweenItsSteps) {
    for (int i = 1; i <= 5; ++i) Add(Fix(static_cast<uint16_t>(i), "", 0, static_cast<uint16_t>(i * 10)));
    dfaReadTogether(1);
    FixRec r{};
    ASSERT_EQ(dfaAcqLock(&r, nullptr, 3, 12, 0), 1);
    std::vector<int> seen{r.num};
    auto away = [&](auto &&use) {   // other use of the file, then back to the walk's record
        const int32_t at = dfaAbs();
        FixRec other{};
        use(other);
        ASSERT_EQ(dfaGetAbsLock(&r, at, 3, 0), 1);
    };
    ASSERT_EQ(dfaAcqNP(&r, 3, DFA_QRYNXT), 1);   // 2 (20)
    seen.push_back(r.num);
    away([](FixRec &o) {
        ASSERT_EQ(dfaAcqLock(&o, "", 1, DFA_GETEQ, 0), 1);
    });
    ASSERT_EQ(dfaAcqNP(&r, 3, DFA_QRYNXT), 1);   // 3 (30)
    seen.push_back(r.num);
    away([](FixRec &o) {                          // 4 moves behind the walk: 40 -> 15
        uint16_t four = 4;
        ASSERT_EQ(dfaAcqLock(&o, &four, 0, DFA_GETEQ, 0), 1);
        o.group = 15;
        ASSERT_EQ(dfaUpdate(&o), 1);
        FixRec added = Fix(6, "", 0, 35);         // ahead of it
        ASSERT_EQ(dfaInsert(&added), 1);
    });
    ASSERT_EQ(dfaAcqNP(&r, 3, DFA_QRYNXT), 1);   // 6 (35)
    seen.push_back(r.num);
    away([](FixRec &o) {                          // 5, the next one, goes
        uint16_t five = 5;
        ASSERT_EQ(dfaAcqLock(&o, &five, 0, DFA_GETEQ, 0), 1);
        ASSERT_EQ(dfaDelete(), 1);
    });
    EXPECT_EQ(dfaAcqNP(&r, 3, DFA_QRYNXT), 0);
    EXPECT_EQ(r.num, 6) << "nothing read at the end";
    dfaReadTogether(0);
    EXPECT_EQ(seen, (V{1, 2, 3, 6}));
    EXPECT_EQ(Forward(3), (V{1, 4, 2, 3, 6}));
}

// Every record in the order stored, once each; the position and the block's buffer untouched.
TEST_F(DfaKeys, ReadEachHandsEveryRecordInTheOrderStored) {
    Add(Fix(5, "e"));
    Add(Fix(1, "a"));
    Add(Fix(9, "i"));
    Add(Fix(3, "c"));
    uint16_t nine = 9;
    ASSERT_EQ(dfaAcqLock(nullptr, &nine, 0, DFA_GETEQ, 0), 1);
    ASSERT_EQ(dfaDelete(), 1);
    uint16_t one = 1;
    ASSERT_EQ(dfaAcqLock(nullptr, &one, 0, DFA_GETEQ, 0), 1);   // into the block's own buffer
    std::vector<int> seen;
    auto each = [](void *arg, const void *rec) {
        static_cast<std::vector<int> *>(arg)->push_back(static_cast<const FixRec *>(rec)->num);
    };
    for (int stretch : {0, 1}) {
        seen.clear();
        dfaReadTogether(stretch);
        EXPECT_EQ(dfaReadEach(each, &seen), 3);
        dfaReadTogether(0);
        EXPECT_EQ(seen, (V{5, 1, 3}));
        EXPECT_EQ(reinterpret_cast<const FixRec *>(blk_->data)->num, 1);
    }
    FixRec r{};
    ASSERT_EQ(dfaAcqNP(&r, 0, DFA_QRYNXT), 1);
    EXPECT_EQ(r.num, 3) << "the walk goes on from where it was";
}

}  // namespace
