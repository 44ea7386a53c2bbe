// store.h - the host's own database in its directory: accounts, mail and pending deletions.
#ifndef HOST_SERVER_STORE_H
#define HOST_SERVER_STORE_H

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace zvhost {

struct Account {
    std::string userid;
    std::string pwhash;           // libsodium's Argon2id text; empty: no password logon possible
    int ansi = 1;
    int width = 80;
    int32_t credits = 0;
    int echo = 1;
    std::vector<std::string> keys;
    int created = 0;              // packed date
    int lastdt = 0;               // packed date of the last logon
    int refillDay = -1;           // day number of the last daily refill
};

struct Mail {
    int64_t id = 0;
    std::string from, to, topic, body;
    int date = 0, time = 0;       // packed
    bool read = false;
};

class Store {
public:
    ~Store();
    bool open(const std::string &path, std::string *err); // ":memory:" for a private store
    bool find(const std::string &userid, Account *out);
    bool create(const Account &a);                        // false when the user-id is taken
    bool update(const Account &a);                        // everything but the password
    bool setPassword(const std::string &userid, const std::string &hash);
    bool setKeys(const std::string &userid, const std::vector<std::string> &keys);
    bool remove(const std::string &userid);               // the account and its mail
    std::vector<std::string> userIds();
    std::string sampleHash();                             // the newest stored password hash, or ""

    // The sysop's requests for a running host (or the next one): deletions and disconnects.
    void addPendingDeletion(const std::string &userid);
    std::vector<std::string> takePendingDeletions();
    void addPendingKick(const std::string &userid);
    std::vector<std::string> takePendingKicks();

    bool addMail(const Mail &m);
    std::vector<Mail> mailFor(const std::string &userid);
    bool getMail(int64_t id, Mail *out);
    void markRead(int64_t id);
    void deleteMail(int64_t id);
    int unread(const std::string &userid);

private:
    sqlite3 *db_ = nullptr;
    bool exec(const char *sql);
    void addPending(const char *table, const std::string &userid);
    std::vector<std::string> takePending(const char *table);
};

std::string joinKeys(const std::vector<std::string> &keys);
std::vector<std::string> splitKeys(const std::string &text);

// Passwords: libsodium Argon2id. cost 0 interactive, 1 moderate, 2 minimal (tests only).
bool passwordInit();
std::string hashPassword(const std::string &pw, int cost);
bool checkPassword(const std::string &hash, const std::string &pw);
const char *passwordProblem(const std::string &pw); // control bytes: what to tell the caller, or null
void wipe(std::string &s);

} // namespace zvhost

#endif
