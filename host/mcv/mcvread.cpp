// mcvread.cpp - the message-and-option file reader: opnmsg, the text readers and option readers.
#include "host/hmsg.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "host/hmodule.h"
#include "host/huser.h"
#include "host/mcv/mcvread.h"

namespace {

// Loads compiled message files and answers the program's requests for texts and typed options by
// number. opnmsg reads and decodes a file, builds its number index and makes it current; setmbk
// switches between open files, and the readers look only in the current one. A lookup goes through
// Find, and the readers stop the program through catastro, which does not return, when a number is
// absent or an option's value does not suit. Texts are handed out as pointers into the loaded
// bytes, so they last only until clsmsg drops the file.
struct MsgFile {
    std::string name;                 // as given to opnmsg, used in every complaint
    std::vector<uint8_t> bytes;       // the whole file; entries point into it
    std::vector<mcv::Entry> entries;  // ascending by number
    std::vector<int32_t> index;       // number -> entry index, -1 when absent
};

// Held by pointer so that a MsgFile keeps its address when the vector grows, which gCurrent
// depends on. A closed file leaves a null slot, so the other handles stay valid.
std::vector<std::unique_ptr<MsgFile>> gFiles;  // handle h is gFiles[h - 1]
MsgFile *gCurrent = nullptr;
bool gUseMcvPath = false;

MsgFile *Current(const char *what, int number) {
    if (gCurrent == nullptr) catastro("NO MESSAGE FILE IS SELECTED FOR %s %d", what, number);
    return gCurrent;
}

// With entries 3 and 7 the index has 8 places: place 3 holds 0, place 7 holds 1 and the rest -1.
// Numbers below 0 or above 7 are turned away before indexing.
const mcv::Entry *Find(MsgFile *f, int number) {
    if (number < 0 || number >= static_cast<int>(f->index.size())) return nullptr;
    int32_t i = f->index[static_cast<size_t>(number)];
    return i < 0 ? nullptr : &f->entries[static_cast<size_t>(i)];
}

const mcv::Entry &Message(int msgno) {
    MsgFile *f = Current("MESSAGE", msgno);
    const mcv::Entry *e = Find(f, msgno);
    if (e == nullptr) catastro("MESSAGE %d IS NOT IN %s", msgno, f->name.c_str());
    return *e;
}

// Option optno of the current file, which must be of one of the given kinds.
const mcv::Entry &Option(int optno, mcv::Kind k1, mcv::Kind k2 = mcv::Kind(0)) {
    MsgFile *f = Current("OPTION", optno);
    const mcv::Entry *e = Find(f, optno);
    if (e == nullptr) catastro("OPTION %d IS NOT IN %s", optno, f->name.c_str());
    // When the caller names one kind, k2 is 0, which Decode lets no entry have, so the second test
    // cannot match by accident.
    if (e->kind != k1 && e->kind != k2)
        catastro("OPTION %d OF %s IS A %s, NOT A %s", optno, f->name.c_str(),
                 mcv::KindName(e->kind), mcv::KindName(k1));
    return *e;
}

// The whole text must be a number: "12x" stops at the x and is refused. Empty text needs its own
// test because end then points at the terminator, just as after a full parse. errno is cleared
// first since strtoll sets it on overflow but does not reset it.
int64_t ParseInteger(const mcv::Entry &e, int optno, int base) {
    std::string text(e.value);
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || errno != 0)
        catastro("OPTION %d OF %s IS NOT A NUMBER: \"%s\"", optno, gCurrent->name.c_str(),
                 text.c_str());
    return v;
}

// Both bounds are included. Working in 64 bits lets a value too big for the caller's type be
// caught here, before the caller narrows it.
void CheckRange(int optno, int64_t v, int64_t lo, int64_t hi, bool hex) {
    if (v >= lo && v <= hi) return;
    if (hex)
        catastro("OPTION %d OF %s IS %llX, OUTSIDE %llX TO %llX", optno, gCurrent->name.c_str(),
                 static_cast<unsigned long long>(v), static_cast<unsigned long long>(lo),
                 static_cast<unsigned long long>(hi));
    catastro("OPTION %d OF %s IS %lld, OUTSIDE %lld TO %lld", optno, gCurrent->name.c_str(),
             static_cast<long long>(v), static_cast<long long>(lo), static_cast<long long>(hi));
}

bool ReadWhole(const std::string &path, std::vector<uint8_t> &out) {
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    bool ok = !std::ferror(fp);
    std::fclose(fp);
    return ok;
}

// The view's data can serve as a C string because Decode has checked that a zero follows it.
// Writing through the pointer would change the loaded file.
char *Text(const mcv::Entry &e) { return const_cast<char *>(e.value.data()); }

}  // namespace

namespace mcv {

void UseMcvPath(bool on) { gUseMcvPath = on; }

// With the switch on and MCVPATH set to "data", "QRNZV.MCV" becomes "data/QRNZV.MCV". A name that
// contains a slash is taken as it stands.
std::string ResolvePath(const char *name) {
    std::string n(name);
    if (!gUseMcvPath || n.find('/') != std::string::npos) return n;
    const char *dir = std::getenv("MCVPATH");
    if (dir == nullptr || *dir == '\0') return n;
    std::string path(dir);
    if (path.back() != '/') path += '/';
    return path + n;
}

// Gives null where the other readers would stop the program, so a caller can probe for a number.
const Entry *CurrentEntry(int number) {
    return gCurrent == nullptr ? nullptr : Find(gCurrent, number);
}

}  // namespace mcv

extern "C" {

uint32_t opnmsg(const char *name) {
    std::string path = mcv::ResolvePath(name);
    auto f = std::make_unique<MsgFile>();
    f->name = name;
    if (!ReadWhole(path, f->bytes))
        catastro("UNABLE TO OPEN MESSAGE FILE %s: %s", path.c_str(), std::strerror(errno));
    std::string why;
    if (!mcv::Decode(f->bytes, f->entries, why))
        catastro("MESSAGE FILE %s IS NOT USABLE: %s", path.c_str(), why.c_str());
    // Entries ascend, so the last has the highest number. An empty file gets an index of one place
    // holding -1.
    int top = f->entries.empty() ? 0 : f->entries.back().number;
    f->index.assign(static_cast<size_t>(top) + 1, -1);
    for (size_t i = 0; i < f->entries.size(); ++i)
        f->index[f->entries[i].number] = static_cast<int32_t>(i);

    // The first free slot is reused, so a handle may come back for a different file after clsmsg.
    size_t slot = 0;
    while (slot < gFiles.size() && gFiles[slot]) ++slot;
    if (slot == gFiles.size()) gFiles.emplace_back();
    gFiles[slot] = std::move(f);
    gCurrent = gFiles[slot].get();
    return static_cast<uint32_t>(slot + 1);
}

void clsmsg(uint32_t handle) {
    if (handle == 0 || handle > gFiles.size() || !gFiles[handle - 1]) return;
    // Compared before the reset, while the pointer still identifies the file; otherwise gCurrent
    // would be left dangling.
    if (gCurrent == gFiles[handle - 1].get()) gCurrent = nullptr;
    gFiles[handle - 1].reset();
}

// Handle 0 deselects, after which the readers stop the program until a file is chosen. Unlike
// clsmsg, an unknown handle is fatal.
void setmbk(uint32_t handle) {
    if (handle == 0) {
        gCurrent = nullptr;
        return;
    }
    if (handle > gFiles.size() || !gFiles[handle - 1])
        catastro("MESSAGE FILE HANDLE %u IS NOT OPEN", handle);
    gCurrent = gFiles[handle - 1].get();
}

char *getMsgBlk(int msgno) { return Text(Message(msgno)); }

char *rawmsg(int msgno) { return Text(Message(msgno)); }

int32_t numopt(int optno, int32_t lo, int32_t hi) {
    const mcv::Entry &e = Option(optno, mcv::Kind::Number, mcv::Kind::Long);
    int64_t v = ParseInteger(e, optno, 10);
    CheckRange(optno, v, lo, hi, false);
    return static_cast<int32_t>(v);
}

// Accepts the same two kinds as numopt; their order decides only which kind name a complaint
// gives.
int32_t lngopt(int optno, int32_t lo, int32_t hi) {
    const mcv::Entry &e = Option(optno, mcv::Kind::Long, mcv::Kind::Number);
    int64_t v = ParseInteger(e, optno, 10);
    CheckRange(optno, v, lo, hi, false);
    return static_cast<int32_t>(v);
}

// Parsing in 64 bits keeps "FFFFFFFF" as 4294967295, so the full unsigned range can be compared.
uint32_t hexopt(int optno, uint32_t lo, uint32_t hi) {
    const mcv::Entry &e = Option(optno, mcv::Kind::Hex);
    int64_t v = ParseInteger(e, optno, 16);
    CheckRange(optno, v, lo, hi, true);
    return static_cast<uint32_t>(v);
}

// The match is exact, so "Yes" stops the program.
int ynopt(int optno) {
    const mcv::Entry &e = Option(optno, mcv::Kind::YesNo);
    if (e.value == "YES") return 1;
    if (e.value == "NO") return 0;
    catastro("OPTION %d OF %s IS NEITHER YES NOR NO", optno, gCurrent->name.c_str());
}

char chropt(int optno) {
    const mcv::Entry &e = Option(optno, mcv::Kind::Char);
    if (e.value.size() != 1)
        catastro("OPTION %d OF %s IS NOT ONE CHARACTER", optno, gCurrent->name.c_str());
    return e.value[0];
}

// Looks the entry up without a kind check, so it copies the value of any kind. The copy comes from
// malloc and outlives clsmsg.
char *stgopt(int optno) {
    MsgFile *f = Current("OPTION", optno);
    const mcv::Entry *e = Find(f, optno);
    if (e == nullptr) catastro("OPTION %d IS NOT IN %s", optno, f->name.c_str());
    char *copy = static_cast<char *>(std::malloc(e->value.size() + 1));
    if (copy == nullptr)
        catastro("UNABLE TO ALLOCATE %u BYTES", static_cast<unsigned>(e->value.size() + 1));
    std::memcpy(copy, e->value.data(), e->value.size());
    copy[e->value.size()] = '\0';
    return copy;
}

int tokopt(int optno, ...) {
    const mcv::Entry &e = Option(optno, mcv::Kind::Token);
    std::string value(e.value);
    va_list ap;
    va_start(ap, optno);
    int found = 0;
    for (int i = 1;; ++i) {
        const char *tok = va_arg(ap, const char *);
        if (tok == nullptr) break;
        // Case is ignored. For tokens "NORMAL", "DOUBLE" and the value "double" the result is 2.
        // The closing null is what ends the loop when nothing matches.
        if (strcasecmp(tok, value.c_str()) == 0) {
            found = i;
            break;
        }
    }
    va_end(ap);
    return found;
}

int hasmkey(int optno) {
    const mcv::Entry &e = Option(optno, mcv::Kind::Key);
    // The entry holds the key's name, not an answer; haskey decides for the current user at each
    // call.
    return haskey(std::string(e.value).c_str()) ? 1 : 0;
}

}  // extern "C"
