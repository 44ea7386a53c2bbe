// store.cpp - accounts, mail and pending deletions in SQLite, with prepared statements only.
#include "host/server/store.h"

#include <sodium.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace zvhost {

namespace {

// A prepared statement that finalizes itself.
struct Stmt {
    // Stays null when the SQL does not compile. row() and done() test for that, so a failed
    // prepare looks to the caller like no row or a failed write, and sqlite3_finalize accepts
    // null.
    sqlite3_stmt *s = nullptr;
    Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt &text(int i, const std::string &v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as the result
        // of joinKeys() may die before the statement runs. Parameters count from 1, while the
        // columns in col() and icol() count from 0.
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt &num(int i, int64_t v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    // False both at the end of the rows and on an error; callers cannot tell the two apart.
    bool row() { return s && sqlite3_step(s) == SQLITE_ROW; }
    bool done() { return s && sqlite3_step(s) == SQLITE_DONE; }
    std::string col(int i) {
        const unsigned char *t = sqlite3_column_text(s, i);
        // An SQL NULL becomes an empty string. The explicit byte count keeps text that holds a NUL
        // byte whole.
        return t ? std::string(reinterpret_cast<const char *>(t), sqlite3_column_bytes(s, i)) : std::string();
    }
    int64_t icol(int i) { return sqlite3_column_int64(s, i); }
};

// Run at every open. IF NOT EXISTS leaves present tables as they are, so a column added here does
// not reach a database that already has the table. NOCASE makes "Bob" and "BOB" one account and
// one mailbox, for ASCII letters only. AUTOINCREMENT keeps the id of a deleted mail from being
// given out again.
const char *kSchema =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " userid TEXT PRIMARY KEY COLLATE NOCASE, pwhash TEXT NOT NULL, ansi INTEGER, width INTEGER,"
    " credits INTEGER, echo INTEGER, keys TEXT, created INTEGER, lastdt INTEGER, refill_day INTEGER);"
    "CREATE TABLE IF NOT EXISTS mail ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, sender TEXT, recipient TEXT COLLATE NOCASE, topic TEXT,"
    " body TEXT, date INTEGER, time INTEGER, seen INTEGER DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS mail_recipient ON mail(recipient);"
    "CREATE TABLE IF NOT EXISTS pending_deletions (userid TEXT);"
    "CREATE TABLE IF NOT EXISTS pending_kicks (userid TEXT);";

// Reads by position: the order must match the SELECT in find().
Account accountFrom(Stmt &q) {
    Account a;
    a.userid = q.col(0);
    a.pwhash = q.col(1);
    a.ansi = static_cast<int>(q.icol(2));
    a.width = static_cast<int>(q.icol(3));
    a.credits = static_cast<int32_t>(q.icol(4));
    a.echo = static_cast<int>(q.icol(5));
    a.keys = splitKeys(q.col(6));
    a.created = static_cast<int>(q.icol(7));
    a.lastdt = static_cast<int>(q.icol(8));
    a.refillDay = static_cast<int>(q.icol(9));
    return a;
}

// Reads by position, in the order of kMailColumns.
Mail mailFrom(Stmt &q) {
    Mail m;
    m.id = q.icol(0);
    m.from = q.col(1);
    m.to = q.col(2);
    m.topic = q.col(3);
    m.body = q.col(4);
    m.date = static_cast<int>(q.icol(5));
    m.time = static_cast<int>(q.icol(6));
    m.read = q.icol(7) != 0;
    return m;
}

// Ends in a space because mailFor() and getMail() append their WHERE clause directly.
const char *kMailColumns = "SELECT id, sender, recipient, topic, body, date, time, seen FROM mail ";

} // namespace

// sqlite3_close refuses while statements are still open; each Stmt is local to a method and is
// finalized before that method returns. The handle of a failed open is released here too.
Store::~Store() {
    if (db_) sqlite3_close(db_);
}

// Runs several statements in one string, as kSchema needs; a Stmt compiles only the first.
bool Store::exec(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The database holds password hashes: it and its WAL are readable by their owner only.
void ownerOnly(const std::string &path) {
    // Creating the file before SQLite does means it starts out with the narrow mode. The mode
    // given to open() counts only for a new file, so fchmod narrows one that was already there.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (fchmod(fd, 0600) != 0) { /* a file of another owner keeps its mode */ }
    close(fd);
    for (const char *side : {"-wal", "-shm"}) {
        std::string p = path + side;
        if (access(p.c_str(), F_OK) == 0 && chmod(p.c_str(), 0600) != 0) { /* as above */ }
    }
}

bool Store::open(const std::string &path, std::string *err) {
    // Must come before sqlite3_open, which would otherwise create the file under the process's
    // umask. ":memory:" names no file, and ownerOnly would create one called that.
    if (path != ":memory:") ownerOnly(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, to carry the message; it is null
        // only when there was no memory for it.
        if (err) *err = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // A statement that meets another connection's lock retries for up to 3000 ms before it fails.
    sqlite3_busy_timeout(db_, 3000);
    if (path != ":memory:") {
        exec("PRAGMA journal_mode=WAL;");
        exec("PRAGMA synchronous=NORMAL;");
    }
    if (!exec(kSchema)) {
        if (err) *err = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool Store::find(const std::string &userid, Account *out) {
    Stmt q(db_, "SELECT userid, pwhash, ansi, width, credits, echo, keys, created, lastdt, refill_day"
                " FROM accounts WHERE userid = ?");
    q.text(1, userid);
    if (!q.row()) return false;
    // With a null out this only tests whether the account exists. The userid returned has the
    // stored spelling, not the caller's.
    if (out) *out = accountFrom(q);
    return true;
}

bool Store::create(const Account &a) {
    Stmt q(db_, "INSERT INTO accounts (userid, pwhash, ansi, width, credits, echo, keys, created,"
                " lastdt, refill_day) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.text(1, a.userid).text(2, a.pwhash).num(3, a.ansi).num(4, a.width).num(5, a.credits);
    q.num(6, a.echo).text(7, joinKeys(a.keys)).num(8, a.created).num(9, a.lastdt).num(10, a.refillDay);
    // A userid already present, in whatever case, breaks the primary key, so the step fails and
    // nothing is written.
    return q.done();
}

bool Store::update(const Account &a) {
    Stmt q(db_, "UPDATE accounts SET ansi = ?, width = ?, credits = ?, echo = ?, keys = ?,"
                " lastdt = ?, refill_day = ? WHERE userid = ?");
    q.num(1, a.ansi).num(2, a.width).num(3, a.credits).num(4, a.echo).text(5, joinKeys(a.keys));
    q.num(6, a.lastdt).num(7, a.refillDay).text(8, a.userid);
    // An UPDATE that matches no row still ends in SQLITE_DONE; the change count is what reveals an
    // unknown userid. A matched row counts even if its values stay the same.
    return q.done() && sqlite3_changes(db_) == 1;
}

bool Store::setPassword(const std::string &userid, const std::string &hash) {
    Stmt q(db_, "UPDATE accounts SET pwhash = ? WHERE userid = ?");
    q.text(1, hash).text(2, userid);
    return q.done() && sqlite3_changes(db_) == 1;
}

bool Store::setKeys(const std::string &userid, const std::vector<std::string> &keys) {
    Stmt q(db_, "UPDATE accounts SET keys = ? WHERE userid = ?");
    q.text(1, joinKeys(keys)).text(2, userid);
    return q.done() && sqlite3_changes(db_) == 1;
}

bool Store::remove(const std::string &userid) {
    Stmt q(db_, "DELETE FROM accounts WHERE userid = ?");
    q.text(1, userid);
    // The count must be read before the mail is deleted, since that DELETE replaces it. Mail goes
    // even when no account matched; mail the user sent to others stays.
    bool ok = q.done() && sqlite3_changes(db_) == 1;
    Stmt m(db_, "DELETE FROM mail WHERE recipient = ?");
    m.text(1, userid).done();
    return ok;
}

std::vector<std::string> Store::userIds() {
    std::vector<std::string> out;
    Stmt q(db_, "SELECT userid FROM accounts ORDER BY userid");
    while (q.row()) out.push_back(q.col(0));
    return out;
}

std::string Store::sampleHash() {
    // Accounts with an empty hash are skipped; the highest rowid stands for the newest.
    Stmt q(db_, "SELECT pwhash FROM accounts WHERE pwhash != '' ORDER BY rowid DESC LIMIT 1");
    return q.row() ? q.col(0) : std::string();
}

// The table names are the store's own, never a caller's.
void Store::addPending(const char *table, const std::string &userid) {
    // SQL cannot bind a table name as a parameter, so it is joined into the text; the userid is
    // still bound.
    Stmt q(db_, (std::string("INSERT INTO ") + table + " (userid) VALUES (?)").c_str());
    q.text(1, userid).done();
}

std::vector<std::string> Store::takePending(const char *table) {
    std::vector<std::string> out;
    {
        // Oldest request first, repeats included. The inner block finalizes this SELECT before the
        // DELETE runs.
        Stmt q(db_, (std::string("SELECT userid FROM ") + table + " ORDER BY rowid").c_str());
        while (q.row()) out.push_back(q.col(0));
    }
    if (!out.empty()) exec((std::string("DELETE FROM ") + table + ";").c_str());
    return out;
}

void Store::addPendingDeletion(const std::string &userid) { addPending("pending_deletions", userid); }
std::vector<std::string> Store::takePendingDeletions() { return takePending("pending_deletions"); }
void Store::addPendingKick(const std::string &userid) { addPending("pending_kicks", userid); }
std::vector<std::string> Store::takePendingKicks() { return takePending("pending_kicks"); }

bool Store::addMail(const Mail &m) {
    // The id and the read flag in m are ignored: SQLite assigns the id, and seen starts at 0.
    Stmt q(db_, "INSERT INTO mail (sender, recipient, topic, body, date, time) VALUES (?, ?, ?, ?, ?, ?)");
    q.text(1, m.from).text(2, m.to).text(3, m.topic).text(4, m.body).num(5, m.date).num(6, m.time);
    return q.done();
}

std::vector<Mail> Store::mailFor(const std::string &userid) {
    std::vector<Mail> out;
    Stmt q(db_, (std::string(kMailColumns) + "WHERE recipient = ? ORDER BY id").c_str());
    q.text(1, userid);
    while (q.row()) out.push_back(mailFrom(q));
    return out;
}

bool Store::getMail(int64_t id, Mail *out) {
    Stmt q(db_, (std::string(kMailColumns) + "WHERE id = ?").c_str());
    q.num(1, id);
    if (!q.row()) return false;
    *out = mailFrom(q);
    return true;
}

void Store::markRead(int64_t id) {
    Stmt q(db_, "UPDATE mail SET seen = 1 WHERE id = ?");
    q.num(1, id).done();
}

void Store::deleteMail(int64_t id) {
    Stmt q(db_, "DELETE FROM mail WHERE id = ?");
    q.num(1, id).done();
}

int Store::unread(const std::string &userid) {
    Stmt q(db_, "SELECT COUNT(*) FROM mail WHERE recipient = ? AND seen = 0");
    q.text(1, userid);
    // A failed query also counts as 0.
    return q.row() ? static_cast<int>(q.icol(0)) : 0;
}

// The inverse of splitKeys(): {"A", "B"} gives "A B". A name that held a space or comma would come
// back as two keys.
std::string joinKeys(const std::vector<std::string> &keys) {
    std::string out;
    for (const std::string &k : keys) {
        if (!out.empty()) out += ' ';
        out += k;
    }
    return out;
}

// Key names are single words; they are kept upper-cased, each once.
std::vector<std::string> splitKeys(const std::string &text) {
    std::vector<std::string> out;
    std::string cur;
    // Ends the current word, dropping it if empty or already listed. "vip, sysop VIP" gives VIP at
    // the comma, nothing at the space after it, then SYSOP, and the last VIP is dropped as a
    // repeat.
    auto flush = [&] {
        if (cur.empty()) return;
        for (const std::string &k : out)
            if (k == cur) {
                cur.clear();
                return;
            }
        out.push_back(cur);
        cur.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t') flush();
        else cur += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The last word has no separator after it to end it.
    flush();
    return out;
}

// sodium_init returns 1 when it has already run, so repeated calls succeed too.
bool passwordInit() { return sodium_init() >= 0; }

std::string hashPassword(const std::string &pw, int cost) {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (cost == 1) {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        mem = crypto_pwhash_MEMLIMIT_MODERATE;
    } else if (cost >= 2) {
        ops = crypto_pwhash_OPSLIMIT_MIN;
        mem = crypto_pwhash_MEMLIMIT_MIN;
    }
    char out[crypto_pwhash_STRBYTES];
    // Fails mainly when the memory for the chosen limit cannot be had. The empty result must not
    // be taken for a hash; checkPassword() refuses it. The text holds its own salt and limits, so
    // hashes made at different costs all verify without knowing the cost.
    if (crypto_pwhash_str(out, pw.data(), pw.size(), ops, mem) != 0) return std::string();
    return out;
}

bool checkPassword(const std::string &hash, const std::string &pw) {
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), pw.data(), pw.size()) == 0;
}

const char *passwordProblem(const std::string &pw) {
    for (char c : pw) {
        // Where char is signed, bytes from 128 up are negative and would pass for control
        // characters; the cast lets UTF-8 text through. An empty password gets null as well.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return "A password may not hold control characters.";
    }
    return nullptr;
}

void wipe(std::string &s) {
    // clear() only resets the length and leaves the bytes in memory, and the compiler might drop a
    // plain memset; sodium_memzero is not optimized away.
    if (!s.empty()) sodium_memzero(s.data(), s.size());
    s.clear();
}

} // namespace zvhost
