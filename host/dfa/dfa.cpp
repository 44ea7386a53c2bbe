// dfa.cpp - the host's record manager over SQLite: fixed-length records with keys, positions
// that survive updates and deletes, durable writes and one program per file.
//
// What callers may rely on:
// - Duplicates of a key come in insertion order; get-equal finds the oldest.
// - dfaAbs is a record's id: the same for the record's whole life, never given to another record.
// - dfaGetAbsLock(rec, pos, key) puts the position at that very record in that key.
// - After an update, next and previous go on from the record's new place in the key; after a
//   delete, from where the record was (next gives the record that followed it).
// - A failed get or move leaves the position and the record buffer as they were; key-only
//   operations never touch the buffer.
// - Every insert, update and delete is committed when the call returns (WAL, synchronous=NORMAL:
//   a killed program loses nothing that was written).
// - A file is held by one program at a time (an exclusive lock on the file, taken at open); a
//   second program is stopped with a text naming the file. SQLite readers (a sysop's sqlite3) may
//   still look at it.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/dfa/dfafile.h"
#include "host/hdfa.h"
#include "host/hmodule.h"

namespace {

constexpr int kApplicationId = 0x5a564446;   // "ZVDF"
constexpr int kFormatVersion = 1;

// Positioning statements of one key; prepared at first use.
enum KeyOp { OpEq, OpGe, OpGt, OpLt, OpLe, OpFirst, OpLast, OpNextSame, OpPrevSame, OpCount };

// A record found by a get-equal on a unique number key, as the file holds it.
struct Found {
    sqlite3_int64 id;
    std::vector<unsigned char> rec;
};

struct Key {
    dfakey def;
    std::string column;                 // key<N>
    sqlite3_stmt *stmt[2][OpCount] = {};   // [0] key only, [1] with the record
    // The records get-equal found by a unique number key, by value. Every write to the file (or
    // to a second opening of it) empties them: this program holds the file's lock, so nothing
    // else changes it meanwhile. At most kMostFound, then emptied and filled again.
    std::unordered_map<sqlite3_int64, Found> found;
};
constexpr size_t kMostFound = 4096;

bool RemembersFound(const Key &k) { return !(k.def.flags & DFAK_DUPS) && k.def.type != DFAK_ZSTR; }

// A key value as the index holds it: a number, or the bytes of a string up to its terminator.
struct KeyValue {
    bool text = false;
    sqlite3_int64 num = 0;
    std::string str;
};

// One lock per file for the whole process, shared when the process opens a file twice.
struct FileLock {
    int fd = -1;
    int users = 0;
};
std::map<std::pair<dev_t, ino_t>, FileLock> gLocks;

// A walk by next or previous inside a read transaction: the statement that gave the current
// record, left where it stopped, so that the next move from that record is one more step of it.
// The transaction's snapshot does not change under it; it ends with the transaction.
struct Walk {
    sqlite3_stmt *st = nullptr;   // none when null
    int key = -1;
    sqlite3_int64 id = 0;         // the record it gave last
    bool forward = false, data = false;
    bool same = false;            // still among the duplicates of the value it started from
};

struct File {
    std::string name;
    sqlite3 *db = nullptr;
    unsigned reclen = 0;
    std::vector<Key> keys;
    sqlite3_stmt *insert = nullptr, *oldKeys = nullptr, *remove = nullptr, *byId = nullptr, *count = nullptr,
                 *all = nullptr, *begin = nullptr, *commit = nullptr;
    std::map<unsigned, sqlite3_stmt *> updates;   // by the set of key columns an update changes
    std::pair<dev_t, ino_t> lockId{};
    // The position: a key, and a place in its order (key value, then id). After a delete the place
    // stays where the record was, so next and previous give its neighbours.
    int curKey = -1;
    sqlite3_int64 curId = 0;
    KeyValue curVal;
    unsigned lastLen = 0;
    bool batch = false;       // a transaction of dfaBatch is open
    bool reading = false;     // dfaReadTogether: reads share one read transaction
    bool readOpen = false;    // that transaction is open
    Walk walk;                // only while readOpen
};

dfablk *gCurrent = nullptr;
std::string gLastError;
std::vector<File *> gOpen;   // every open file, for dfaReadSpan and the ends of its reads
bool gSpan = false;          // dfaReadSpan: reads of every file share a transaction per file

File &Impl(dfablk *blk) { return *static_cast<File *>(blk->impl); }

File &Current() {
    if (!gCurrent) catastro("DFA: A RECORD OPERATION WITH NO FILE SELECTED");
    return Impl(gCurrent);
}

[[noreturn]] void Fail(const File &f, const char *what) {
    catastro("DFA: %s ON %s FAILED: %s", what, f.name.c_str(), f.db ? sqlite3_errmsg(f.db) : "no database");
}

const char *TypeName(int type) {
    switch (type) {
    case DFAK_U16: return "u16";
    case DFAK_S16: return "s16";
    case DFAK_S32: return "s32";
    case DFAK_ZSTR: return "zstring";
    default: return nullptr;
    }
}

int TypeFromName(const char *name) {
    for (int t = DFAK_U16; t <= DFAK_ZSTR; ++t)
        if (std::strcmp(name, TypeName(t)) == 0) return t;
    return 0;
}

bool ValidKeys(unsigned reclen, const dfakey *keys, int nkeys, std::string *why) {
    if (reclen == 0 || reclen > 65535) {
        *why = "record length " + std::to_string(reclen) + " is outside 1..65535";
        return false;
    }
    if (nkeys < 1 || nkeys > 24) {
        *why = "a file needs 1 to 24 keys";
        return false;
    }
    for (int i = 0; i < nkeys; ++i) {
        const dfakey &k = keys[i];
        std::string which = "key " + std::to_string(k.keyno);
        if (k.keyno < 0 || k.keyno > 99) { *why = which + ": number outside 0..99"; return false; }
        for (int j = 0; j < i; ++j)
            if (keys[j].keyno == k.keyno) { *why = which + ": defined twice"; return false; }
        if (!TypeName(k.type)) { *why = which + ": unknown type"; return false; }
        int want = k.type == DFAK_S32 ? 4 : 2;
        if (k.type != DFAK_ZSTR && k.length != want) { *why = which + ": wrong length for its type"; return false; }
        if (k.type == DFAK_ZSTR && k.length < 1) { *why = which + ": empty string key"; return false; }
        if (k.offset < 0 || k.offset + k.length > static_cast<int>(reclen)) {
            *why = which + ": lies outside the record";
            return false;
        }
        if (k.flags & ~(DFAK_DUPS | DFAK_NOCASE)) { *why = which + ": unknown flags"; return false; }
        if ((k.flags & DFAK_NOCASE) && k.type != DFAK_ZSTR) { *why = which + ": only strings ignore case"; return false; }
    }
    return true;
}

// The key's value in a record, or in a caller's key buffer (offset 0): numbers read whole,
// strings bounded by the key length and cut at their terminator.
KeyValue ValueAt(const dfakey &k, const unsigned char *p) {
    KeyValue v;
    switch (k.type) {
    case DFAK_U16: { uint16_t x; std::memcpy(&x, p, 2); v.num = x; break; }
    case DFAK_S16: { int16_t x; std::memcpy(&x, p, 2); v.num = x; break; }
    case DFAK_S32: { int32_t x; std::memcpy(&x, p, 4); v.num = x; break; }
    default: {
        v.text = true;
        const void *end = std::memchr(p, 0, static_cast<size_t>(k.length));
        size_t n = end ? static_cast<size_t>(static_cast<const unsigned char *>(end) - p) : static_cast<size_t>(k.length);
        v.str.assign(reinterpret_cast<const char *>(p), n);
    }
    }
    return v;
}

KeyValue RecordValue(const Key &k, const void *rec) {
    return ValueAt(k.def, static_cast<const unsigned char *>(rec) + k.def.offset);
}

void Bind(const File &f, sqlite3_stmt *st, int idx, const KeyValue &v) {
    int rc = v.text ? sqlite3_bind_text(st, idx, v.str.data(), static_cast<int>(v.str.size()), SQLITE_TRANSIENT)
                    : sqlite3_bind_int64(st, idx, v.num);
    if (rc != SQLITE_OK) Fail(f, "BIND");
}

sqlite3_stmt *Prepare(const File &f, const std::string &sql) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(f.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        Fail(f, "PREPARE");
    return st;
}

// A statement without rows (BEGIN, COMMIT) run once more; what names it in the fatal text.
void RunOnce(File &f, sqlite3_stmt *st, const char *what) {
    if (sqlite3_step(st) != SQLITE_DONE) {
        sqlite3_reset(st);
        Fail(f, what);
    }
    sqlite3_reset(st);
}

// The read transaction of dfaReadTogether: opened by the first read, ended
// before any write (so that the write commits on its own) and when the stretch ends.
void ReadBegin(File &f) {
    if (!(f.reading || gSpan) || f.readOpen || f.batch) return;
    RunOnce(f, f.begin, "BEGIN");
    f.readOpen = true;
}

void EndWalk(File &f) {
    if (f.walk.st) sqlite3_reset(f.walk.st);
    f.walk = Walk{};
}

void ReadEnd(File &f) {
    EndWalk(f);
    if (!f.readOpen) return;
    f.readOpen = false;
    RunOnce(f, f.commit, "COMMIT");
}

void ForgetFound(File &f) {
    for (Key &k : f.keys) k.found.clear();
}

// Before a write on f: the read transactions on its file end, f's own and those of the same file
// opened a second time, so that the write commits on its own and every later read sees it; what
// get-equal found in it is forgotten.
void EndReadsBeforeWrite(File &f) {
    ReadEnd(f);
    ForgetFound(f);
    for (File *o : gOpen)
        if (o != &f && o->lockId == f.lockId) {
            ReadEnd(*o);
            ForgetFound(*o);
        }
}

sqlite3_stmt *KeyStatement(File &f, Key &k, KeyOp op, bool withData) {
    sqlite3_stmt *&slot = k.stmt[withData ? 1 : 0][op];
    if (slot) return slot;
    const std::string &c = k.column;
    const std::string sel = "SELECT id, " + c + (withData ? ", data" : "") + " FROM records ";
    const std::string asc = " ORDER BY " + c + ", id LIMIT 1";
    const std::string desc = " ORDER BY " + c + " DESC, id DESC LIMIT 1";
    std::string sql;
    switch (op) {
    case OpEq: sql = sel + "WHERE " + c + " = ?1" + asc; break;
    case OpGe: sql = sel + "WHERE " + c + " >= ?1" + asc; break;
    case OpGt: sql = sel + "WHERE " + c + " > ?1 ORDER BY " + c + ", id"; break;   // walked
    case OpLt: sql = sel + "WHERE " + c + " < ?1 ORDER BY " + c + " DESC, id DESC"; break;   // walked
    case OpLe: sql = sel + "WHERE " + c + " <= ?1" + desc; break;
    case OpFirst: sql = sel + asc; break;
    case OpLast: sql = sel + desc; break;
    case OpNextSame: sql = sel + "WHERE " + c + " = ?1 AND id > ?2 ORDER BY id"; break;   // walked
    case OpPrevSame: sql = sel + "WHERE " + c + " = ?1 AND id < ?2 ORDER BY id DESC"; break;
    default: break;
    }
    return slot = Prepare(f, sql);
}

// A record column, stopping the program on a record of the wrong length.
const void *RecordColumn(const File &f, sqlite3_stmt *st, int col, sqlite3_int64 id) {
    if (static_cast<unsigned>(sqlite3_column_bytes(st, col)) != f.reclen) {
        int got = sqlite3_column_bytes(st, col);
        sqlite3_reset(st);
        catastro("DFA: RECORD %lld OF %s HAS %d BYTES, %u EXPECTED", static_cast<long long>(id), f.name.c_str(), got,
                 f.reclen);
    }
    return sqlite3_column_blob(st, col);
}

// Copies a record column into rec.
void TakeRecord(File &f, sqlite3_stmt *st, int col, sqlite3_int64 id, void *rec) {
    std::memcpy(rec, RecordColumn(f, st, col, id), f.reclen);
    f.lastLen = f.reclen;
}

// Steps a bound positioning statement; on a row sets *id and *val (the record's own key value)
// and, with rec, reads the record. The statement is left as it is.
bool StepRow(File &f, const Key &k, sqlite3_stmt *st, sqlite3_int64 *foundId, KeyValue *foundVal, void *rec) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        Fail(f, "READ");
    }
    *foundId = sqlite3_column_int64(st, 0);
    foundVal->text = k.def.type == DFAK_ZSTR;
    if (foundVal->text) {
        const unsigned char *s = sqlite3_column_text(st, 1);
        foundVal->str.assign(s ? reinterpret_cast<const char *>(s) : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
    } else {
        foundVal->num = sqlite3_column_int64(st, 1);
    }
    if (rec) TakeRecord(f, st, 2, *foundId, rec);
    return true;
}

// Runs a positioning statement for its first row (see StepRow).
bool Seek(File &f, Key &k, KeyOp op, const KeyValue *val, sqlite3_int64 id, sqlite3_int64 *foundId,
          KeyValue *foundVal, void *rec) {
    ReadBegin(f);
    sqlite3_stmt *st = KeyStatement(f, k, op, rec != nullptr);
    if (f.walk.st == st) EndWalk(f);
    if (val) Bind(f, st, 1, *val);
    if (op == OpNextSame || op == OpPrevSame) sqlite3_bind_int64(st, 2, id);
    bool found = StepRow(f, k, st, foundId, foundVal, rec);
    sqlite3_reset(st);
    return found;
}

// Seek's get-equal on a key that remembers what it found: a value asked for before is answered
// from the record it found then.
bool SeekRemembered(File &f, Key &k, const KeyValue &want, sqlite3_int64 *foundId, KeyValue *foundVal, void *rec) {
    auto it = k.found.find(want.num);
    if (it != k.found.end()) {
        *foundId = it->second.id;
        *foundVal = want;
        if (rec) {
            std::memcpy(rec, it->second.rec.data(), f.reclen);
            f.lastLen = f.reclen;
        }
        return true;
    }
    if (!Seek(f, k, OpEq, &want, 0, foundId, foundVal, rec)) return false;
    if (rec) {
        if (k.found.size() >= kMostFound) k.found.clear();
        const auto *bytes = static_cast<const unsigned char *>(rec);
        k.found.emplace(want.num, Found{*foundId, std::vector<unsigned char>(bytes, bytes + f.reclen)});
    }
    return true;
}

// Next or previous in the key of the position: first the later (or earlier) duplicates of its
// value, where the key allows duplicates, then the values beyond. Inside a read transaction the
// statement that found the record is kept, and a move on from that very record steps it again.
bool Move(File &f, bool forward, void *rec) {
    if (f.curKey < 0 || f.curId == 0) return false;
    Key &k = f.keys[static_cast<size_t>(f.curKey)];
    const bool data = rec != nullptr;
    Walk &w = f.walk;
    sqlite3_int64 id = 0;
    KeyValue val;
    bool found = false;
    bool same = (k.def.flags & DFAK_DUPS) != 0;
    if (w.st && w.key == f.curKey && w.id == f.curId && w.forward == forward && w.data == data) {
        found = StepRow(f, k, w.st, &id, &val, rec);
        same = w.same;
        if (found) w.id = id;
        else EndWalk(f);
        if (!found && !same) return false;   // nothing beyond
        same = false;                        // the duplicates are done: on to the values beyond
    } else {
        EndWalk(f);
        ReadBegin(f);
    }
    while (!found) {
        const KeyOp op = same ? (forward ? OpNextSame : OpPrevSame) : (forward ? OpGt : OpLt);
        sqlite3_stmt *st = KeyStatement(f, k, op, data);
        Bind(f, st, 1, f.curVal);
        if (same) sqlite3_bind_int64(st, 2, f.curId);
        found = StepRow(f, k, st, &id, &val, rec);
        if (found && f.readOpen) w = Walk{st, f.curKey, id, forward, data, same};
        else sqlite3_reset(st);
        if (!found && !same) return false;
        same = false;
    }
    f.curId = id;
    f.curVal = val;
    return true;
}

// Reads record `id` into rec; false when there is none.
bool ReadById(File &f, sqlite3_int64 id, void *rec) {
    ReadBegin(f);
    sqlite3_stmt *st = f.byId;
    sqlite3_bind_int64(st, 1, id);
    int rc = sqlite3_step(st);
    bool found = false;
    if (rc == SQLITE_ROW) {
        TakeRecord(f, st, 0, id, rec);
        found = true;
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        Fail(f, "READ");
    }
    sqlite3_reset(st);
    return found;
}

int KeyIndex(const File &f, int keyno) {
    for (size_t i = 0; i < f.keys.size(); ++i)
        if (f.keys[i].def.keyno == keyno) return static_cast<int>(i);
    catastro("DFA: %s HAS NO KEY %d", f.name.c_str(), keyno);
}

// Moves the position by a Btrieve operation (the key-only ones are op + 50); with rec, reads the
// record found into it. Returns found.
bool Position(File &f, int keyno, int op, const void *keybuf, void *rec) {
    int base = op >= 50 ? op - 50 : op;
    if (base == 6 || base == 7) return Move(f, base == 6, rec);   // in the key of the position
    sqlite3_int64 id = 0;
    KeyValue val;
    bool found = false;
    int ki = KeyIndex(f, keyno);
    Key &k = f.keys[static_cast<size_t>(ki)];
    KeyOp kop;
    switch (base) {
    case 5: kop = OpEq; break;
    case 8: kop = OpGt; break;
    case 9: kop = OpGe; break;
    case 10: kop = OpLt; break;
    case 11: kop = OpLe; break;
    case 12: kop = OpFirst; break;
    case 13: kop = OpLast; break;
    default: catastro("DFA: OPERATION %d IS NOT SUPPORTED (%s)", op, f.name.c_str());
    }
    KeyValue want;
    if (kop != OpFirst && kop != OpLast) {
        if (!keybuf) return false;
        want = ValueAt(k.def, static_cast<const unsigned char *>(keybuf));
        found = kop == OpEq && RemembersFound(k) ? SeekRemembered(f, k, want, &id, &val, rec)
                                                 : Seek(f, k, kop, &want, 0, &id, &val, rec);
    } else {
        found = Seek(f, k, kop, nullptr, 0, &id, &val, rec);
    }
    if (!found) return false;
    f.curKey = ki;
    f.curId = id;
    f.curVal = val;
    return true;
}

void *Buffer(void *rec) { return rec ? rec : gCurrent->data; }

void ReleaseLock(std::pair<dev_t, ino_t> id) {
    auto it = gLocks.find(id);
    if (it == gLocks.end()) return;
    if (--it->second.users == 0) {
        close(it->second.fd);
        gLocks.erase(it);
    }
}

// Takes the exclusive lock of the file for this process; false when another program holds it.
bool TakeLock(const char *name, const struct stat &st, std::pair<dev_t, ino_t> *id) {
    *id = {st.st_dev, st.st_ino};
    auto it = gLocks.find(*id);
    if (it != gLocks.end()) {
        ++it->second.users;
        return true;
    }
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    gLocks[*id] = FileLock{fd, 1};
    return true;
}

bool Exec(sqlite3 *db, const std::string &sql, std::string *why) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
    if (why) *why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return false;
}

// Reads the record length and keys of an open database; false with the reason.
bool ReadLayout(sqlite3 *db, unsigned *reclen, std::vector<dfakey> *keys, std::string *why) {
    sqlite3_stmt *st = nullptr;
    int appId = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return false;
    }
    if (sqlite3_step(st) == SQLITE_ROW) appId = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (appId != kApplicationId) {
        *why = "not a record file";
        return false;
    }
    if (sqlite3_prepare_v2(db, "SELECT reclen FROM dfa_meta", -1, &st, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return false;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) *reclen = static_cast<unsigned>(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    if (!ok) {
        *why = "no record length";
        return false;
    }
    if (sqlite3_prepare_v2(db, "SELECT keyno, offset, length, type, nocase, dups FROM dfa_keys ORDER BY keyno", -1,
                           &st, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return false;
    }
    keys->clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
        dfakey k{};
        k.keyno = sqlite3_column_int(st, 0);
        k.offset = sqlite3_column_int(st, 1);
        k.length = sqlite3_column_int(st, 2);
        const unsigned char *t = sqlite3_column_text(st, 3);
        k.type = TypeFromName(t ? reinterpret_cast<const char *>(t) : "");
        k.flags = (sqlite3_column_int(st, 4) ? DFAK_NOCASE : 0) | (sqlite3_column_int(st, 5) ? DFAK_DUPS : 0);
        keys->push_back(k);
    }
    sqlite3_finalize(st);
    if (!ValidKeys(*reclen, keys->data(), static_cast<int>(keys->size()), why)) {
        *why = "bad key definitions: " + *why;
        return false;
    }
    return true;
}

std::string KeyColumn(int keyno) { return "key" + std::to_string(keyno); }

}  // namespace

// ---------------------------------------------------------------------------------------------

extern "C" struct dfablk *dfaOpen(const char *name, unsigned reclen, const char *owner) {
    (void)owner;   // no owner names: files carry no password
    struct stat st;
    if (stat(name, &st) != 0) catastro("DFA: CANNOT OPEN %s: %s", name, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) catastro("DFA: CANNOT OPEN %s: not a regular file", name);
    std::pair<dev_t, ino_t> lockId;
    if (!TakeLock(name, st, &lockId))
        catastro("DFA: %s IS IN USE BY ANOTHER PROGRAM (the game host or the maintenance program); "
                 "it is opened by one program at a time",
                 name);
    auto *f = new File;
    f->name = name;
    f->lockId = lockId;
    std::string why;
    if (sqlite3_open_v2(name, &f->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        why = f->db ? sqlite3_errmsg(f->db) : "out of memory";
        catastro("DFA: CANNOT OPEN %s: %s", name, why.c_str());
    }
    sqlite3_extended_result_codes(f->db, 1);
    std::vector<dfakey> defs;
    unsigned found = 0;
    if (!ReadLayout(f->db, &found, &defs, &why)) catastro("DFA: CANNOT OPEN %s: %s", name, why.c_str());
    if (found != reclen)
        catastro("DFA: %s HOLDS RECORDS OF %u BYTES, BUT %u ARE EXPECTED", name, found, reclen);
    // Reads take the file's pages from a memory map (up to 256 MiB of it) instead of copying them.
    if (!Exec(f->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=268435456;", &why))
        catastro("DFA: CANNOT OPEN %s: %s", name, why.c_str());
    f->reclen = reclen;
    for (const dfakey &d : defs) {
        Key k;
        k.def = d;
        k.column = KeyColumn(d.keyno);
        f->keys.push_back(k);
    }
    std::string cols, params;
    for (size_t i = 0; i < f->keys.size(); ++i) {
        cols += ", " + f->keys[i].column;
        params += ", ?" + std::to_string(i + 2);
    }
    f->insert = Prepare(*f, "INSERT INTO records(data" + cols + ") VALUES (?1" + params + ")");
    f->oldKeys = Prepare(*f, "SELECT " + cols.substr(2) + " FROM records WHERE id = ?1");
    f->remove = Prepare(*f, "DELETE FROM records WHERE id = ?1");
    f->byId = Prepare(*f, "SELECT data FROM records WHERE id = ?1");
    f->count = Prepare(*f, "SELECT count(*) FROM records");
    f->all = Prepare(*f, "SELECT id, data FROM records ORDER BY id");
    f->begin = Prepare(*f, "BEGIN");
    f->commit = Prepare(*f, "COMMIT");

    auto *blk = new dfablk;
    blk->data = static_cast<char *>(std::calloc(1, reclen));
    blk->reclen = reclen;
    blk->impl = f;
    gCurrent = blk;
    gOpen.push_back(f);
    return blk;
}

extern "C" void dfaClose(struct dfablk *blk) {
    if (!blk) return;
    File *f = &Impl(blk);
    ReadEnd(*f);
    gOpen.erase(std::find(gOpen.begin(), gOpen.end(), f));
    for (Key &k : f->keys)
        for (auto &row : k.stmt)
            for (sqlite3_stmt *st : row) sqlite3_finalize(st);
    for (auto &u : f->updates) sqlite3_finalize(u.second);
    if (f->batch) RunOnce(*f, f->commit, "COMMIT");
    for (sqlite3_stmt *st : {f->insert, f->oldKeys, f->remove, f->byId, f->count, f->all, f->begin, f->commit})
        sqlite3_finalize(st);
    sqlite3_close(f->db);
    ReleaseLock(f->lockId);   // after SQLite has let go of the file
    delete f;
    std::free(blk->data);
    if (gCurrent == blk) gCurrent = nullptr;
    delete blk;
}

extern "C" void dfaSetBlk(struct dfablk *blk) { gCurrent = blk; }

extern "C" int dfaAcqLock(void *rec, const void *key, int keyno, int op, int nolock) {
    (void)nolock;
    File &f = Current();
    if (op < 5 || op > 13) catastro("DFA: OPERATION %d IS NOT A GET (%s)", op, f.name.c_str());
    return Position(f, keyno, op, key, Buffer(rec)) ? 1 : 0;
}

extern "C" int dfaQuery(const void *key, int keyno, int op) {
    File &f = Current();
    if (op < 55 || op > 63) catastro("DFA: OPERATION %d IS NOT A KEY QUERY (%s)", op, f.name.c_str());
    return Position(f, keyno, op, key, nullptr) ? 1 : 0;
}

extern "C" int dfaQueryNP(int op) {
    File &f = Current();
    if (op != DFA_QRYNXT && op != DFA_QRYPRV) catastro("DFA: OPERATION %d IS NOT NEXT OR PREVIOUS (%s)", op, f.name.c_str());
    return Position(f, -1, op, nullptr, nullptr) ? 1 : 0;
}

extern "C" int dfaAcqNP(void *rec, int keyno, int op) {
    File &f = Current();
    if (op != DFA_QRYNXT && op != DFA_QRYPRV) catastro("DFA: OPERATION %d IS NOT NEXT OR PREVIOUS (%s)", op, f.name.c_str());
    void *buf = Buffer(rec);
    if (!Position(f, -1, op, nullptr, buf)) return 0;
    const int ki = KeyIndex(f, keyno);
    if (ki != f.curKey) {
        f.curKey = ki;
        f.curVal = RecordValue(f.keys[static_cast<size_t>(ki)], buf);
    }
    return 1;
}

extern "C" int32_t dfaAbs(void) { return static_cast<int32_t>(Current().curId); }

extern "C" int dfaGetAbsLock(void *rec, int32_t pos, int keyno, int nolock) {
    (void)nolock;
    File &f = Current();
    int ki = KeyIndex(f, keyno);
    if (pos <= 0) return 0;
    void *buf = Buffer(rec);
    if (!ReadById(f, pos, buf)) return 0;
    f.curKey = ki;
    f.curId = pos;
    f.curVal = RecordValue(f.keys[static_cast<size_t>(ki)], buf);
    return 1;
}

extern "C" int dfaAcqAbsLock(void *rec, int32_t pos, int keyno, int nolock) {
    return dfaGetAbsLock(rec, pos, keyno, nolock);
}

namespace {

// Inserts a record with its key values; returns the statement's result code.
int InsertRecord(File &f, const void *rec) {
    sqlite3_stmt *st = f.insert;
    sqlite3_bind_blob(st, 1, rec, static_cast<int>(f.reclen), SQLITE_STATIC);
    for (size_t i = 0; i < f.keys.size(); ++i) Bind(f, st, static_cast<int>(i + 2), RecordValue(f.keys[i], rec));
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

bool SameValue(sqlite3_stmt *st, int col, const KeyValue &v) {
    if (!v.text) return sqlite3_column_type(st, col) == SQLITE_INTEGER && sqlite3_column_int64(st, col) == v.num;
    const void *old = sqlite3_column_text(st, col);
    size_t n = static_cast<size_t>(sqlite3_column_bytes(st, col));
    return old && n == v.str.size() && std::memcmp(old, v.str.data(), n) == 0;
}

// Rewrites record `id`. Only the key columns whose values change are written, so that the other
// indexes are left alone. Returns the result code, SQLITE_NOTFOUND when the record is gone.
int UpdateRecord(File &f, sqlite3_int64 id, const void *rec) {
    std::vector<KeyValue> values;
    for (const Key &k : f.keys) values.push_back(RecordValue(k, rec));
    sqlite3_bind_int64(f.oldKeys, 1, id);
    int rc = sqlite3_step(f.oldKeys);
    unsigned changed = 0;
    if (rc == SQLITE_ROW)
        for (size_t i = 0; i < f.keys.size(); ++i)
            if (!SameValue(f.oldKeys, static_cast<int>(i), values[i])) changed |= 1u << i;
    sqlite3_reset(f.oldKeys);
    if (rc == SQLITE_DONE) return SQLITE_NOTFOUND;
    if (rc != SQLITE_ROW) Fail(f, "READ");
    sqlite3_stmt *&st = f.updates[changed];
    if (!st) {
        std::string sql = "UPDATE records SET data = ?1";
        int n = 1;
        for (size_t i = 0; i < f.keys.size(); ++i)
            if (changed & (1u << i)) sql += ", " + f.keys[i].column + " = ?" + std::to_string(++n);
        st = Prepare(f, sql + " WHERE id = ?" + std::to_string(n + 1));
    }
    sqlite3_bind_blob(st, 1, rec, static_cast<int>(f.reclen), SQLITE_STATIC);
    int n = 1;
    for (size_t i = 0; i < f.keys.size(); ++i)
        if (changed & (1u << i)) Bind(f, st, ++n, values[i]);
    sqlite3_bind_int64(st, n + 1, id);
    rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

}  // namespace

extern "C" int dfaInsert(const void *rec) {
    File &f = Current();
    const void *src = rec ? rec : gCurrent->data;
    EndReadsBeforeWrite(f);
    int rc = InsertRecord(f, src);
    if ((rc & 0xff) == SQLITE_CONSTRAINT) return 0;
    if (rc != SQLITE_DONE) Fail(f, "INSERT");
    if (f.curKey < 0) f.curKey = 0;
    f.curId = sqlite3_last_insert_rowid(f.db);
    f.curVal = RecordValue(f.keys[static_cast<size_t>(f.curKey)], src);
    return 1;
}

extern "C" int dfaInsertV(const void *rec, unsigned len) {
    File &f = Current();
    if (len != f.reclen) return 0;
    return dfaInsert(rec);
}

extern "C" int dfaUpdate(const void *rec) {
    File &f = Current();
    if (f.curId == 0 || f.curKey < 0) return 0;
    const void *src = rec ? rec : gCurrent->data;
    EndReadsBeforeWrite(f);
    int rc = UpdateRecord(f, f.curId, src);
    if (rc == SQLITE_NOTFOUND) return 0;   // the record is gone
    if ((rc & 0xff) == SQLITE_CONSTRAINT) return 0;
    if (rc != SQLITE_DONE) Fail(f, "UPDATE");
    f.curVal = RecordValue(f.keys[static_cast<size_t>(f.curKey)], src);
    return 1;
}

extern "C" int dfaUpdateV(const void *rec, unsigned len) {
    File &f = Current();
    if (len != f.reclen) return 0;
    return dfaUpdate(rec);
}

extern "C" int dfaDelete(void) {
    File &f = Current();
    if (f.curId == 0) return 0;
    EndReadsBeforeWrite(f);
    sqlite3_bind_int64(f.remove, 1, f.curId);
    int rc = sqlite3_step(f.remove);
    sqlite3_reset(f.remove);
    if (rc != SQLITE_DONE) Fail(f, "DELETE");
    return sqlite3_changes(f.db) == 1 ? 1 : 0;
}

extern "C" int32_t dfaCountRec(void) {
    File &f = Current();
    int32_t n = 0;
    ReadBegin(f);
    if (sqlite3_step(f.count) == SQLITE_ROW) n = static_cast<int32_t>(sqlite3_column_int64(f.count, 0));
    else Fail(f, "COUNT");
    sqlite3_reset(f.count);
    return n;
}

extern "C" int32_t dfaReadEach(void (*each)(void *arg, const void *rec), void *arg) {
    File &f = Current();
    ReadBegin(f);
    sqlite3_stmt *st = f.all;
    int32_t n = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        each(arg, RecordColumn(f, st, 1, sqlite3_column_int64(st, 0)));
        ++n;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) Fail(f, "READ");
    return n;
}

extern "C" void dfaMode(int mode) { (void)mode; }

extern "C" void dfaBatch(int on) {
    File &f = Current();
    if ((on != 0) == f.batch) return;
    ReadEnd(f);
    RunOnce(f, on ? f.begin : f.commit, on ? "BEGIN" : "COMMIT");
    f.batch = on != 0;
}

extern "C" void dfaReadTogether(int on) {
    File &f = Current();
    f.reading = on != 0;
    if (!f.reading) ReadEnd(f);
}

extern "C" void dfaReadSpan(int on) {
    gSpan = on != 0;
    if (gSpan) return;
    for (File *f : gOpen)
        if (!f->reading) ReadEnd(*f);
}

extern "C" unsigned dfaLastLen(void) { return Current().lastLen; }

extern "C" int dfaCreate(const char *name, unsigned reclen, const struct dfakey *keys, int nkeys, int overwrite) {
    gLastError.clear();
    std::string why;
    if (!ValidKeys(reclen, keys, nkeys, &why)) {
        gLastError = std::string(name) + ": " + why;
        return 0;
    }
    struct stat st;
    if (stat(name, &st) == 0) {
        if (!overwrite) {
            gLastError = std::string(name) + " already exists";
            return 0;
        }
        if (DfaInUse(name)) {
            gLastError = std::string(name) + " is in use and cannot be replaced";
            return 0;
        }
        for (const char *suffix : {"", "-wal", "-shm"}) unlink((std::string(name) + suffix).c_str());
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        gLastError = std::string(name) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 0;
    }
    std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                      "; PRAGMA user_version=" + std::to_string(kFormatVersion) +
                      "; PRAGMA journal_mode=WAL; BEGIN;"
                      " CREATE TABLE dfa_meta(reclen INTEGER NOT NULL);"
                      " INSERT INTO dfa_meta VALUES(" + std::to_string(reclen) + ");"
                      " CREATE TABLE dfa_keys(keyno INTEGER PRIMARY KEY, offset INTEGER NOT NULL,"
                      " length INTEGER NOT NULL, type TEXT NOT NULL, nocase INTEGER NOT NULL, dups INTEGER NOT NULL);";
    std::string cols, indexes;
    for (int i = 0; i < nkeys; ++i) {
        const dfakey &k = keys[i];
        std::string col = KeyColumn(k.keyno);
        sql += " INSERT INTO dfa_keys VALUES(" + std::to_string(k.keyno) + ", " + std::to_string(k.offset) + ", " +
               std::to_string(k.length) + ", '" + TypeName(k.type) + "', " + ((k.flags & DFAK_NOCASE) ? "1" : "0") +
               ", " + ((k.flags & DFAK_DUPS) ? "1" : "0") + ");";
        cols += ", " + col + (k.type == DFAK_ZSTR ? ((k.flags & DFAK_NOCASE) ? " TEXT COLLATE NOCASE" : " TEXT")
                                                  : " INTEGER");
        indexes += std::string(" CREATE ") + ((k.flags & DFAK_DUPS) ? "" : "UNIQUE ") + "INDEX records_" + col +
                   " ON records(" + col + ");";
    }
    sql += " CREATE TABLE records(id INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL" + cols + ");" + indexes +
           " COMMIT;";
    bool ok = Exec(db, sql, &why);
    sqlite3_close(db);
    if (!ok) {
        gLastError = std::string(name) + ": " + why;
        unlink(name);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A connection that only reads. It is opened for writing where the file allows, so that closing
// it tidies the journal files away like any other connection (a read-only one leaves them).
sqlite3 *OpenForReading(const char *name, std::string *why) {
    sqlite3 *db = nullptr;
    for (int flags : {SQLITE_OPEN_READWRITE, SQLITE_OPEN_READONLY}) {
        if (sqlite3_open_v2(name, &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr) == SQLITE_OK)
            return db;
        *why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
    }
    return nullptr;
}

}  // namespace

bool DfaInspect(const char *name, DfaFileInfo *info, std::string *why) {
    struct stat st;
    if (stat(name, &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    sqlite3 *db = OpenForReading(name, why);
    if (!db) return false;
    bool ok = ReadLayout(db, &info->reclen, &info->keys, why);
    if (ok) {
        sqlite3_stmt *q = nullptr;
        ok = sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &q, nullptr) == SQLITE_OK &&
             sqlite3_step(q) == SQLITE_ROW;
        if (ok) info->records = static_cast<long>(sqlite3_column_int64(q, 0));
        else *why = sqlite3_errmsg(db);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return ok;
}

bool DfaReadAll(const char *name, int keyno, std::vector<std::vector<unsigned char>> *records, std::string *why) {
    records->clear();
    DfaFileInfo info;
    if (!DfaInspect(name, &info, why)) return false;
    bool known = false;
    for (const dfakey &k : info.keys) known = known || k.keyno == keyno;
    if (!known) {
        *why = "no key " + std::to_string(keyno);
        return false;
    }
    sqlite3 *db = OpenForReading(name, why);
    if (!db) return false;
    std::string col = KeyColumn(keyno);
    std::string sql = "SELECT data FROM records ORDER BY " + col + ", id";
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(st, 0));
        records->emplace_back(p, p + sqlite3_column_bytes(st, 0));
    }
    if (!ok || rc != SQLITE_DONE) {
        *why = sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

bool DfaInUse(const char *name) {
    struct stat st;
    if (stat(name, &st) != 0) return false;
    if (gLocks.count({st.st_dev, st.st_ino})) return true;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);   // closing drops the lock taken just now
    return held;
}

const char *DfaLastError() { return gLastError.c_str(); }

bool DfaSameKey(const dfakey &a, const dfakey &b) {
    return a.keyno == b.keyno && a.offset == b.offset && a.length == b.length && a.type == b.type &&
           a.flags == b.flags;
}
