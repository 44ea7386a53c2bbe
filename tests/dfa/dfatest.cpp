// dfatest.cpp - the fixture of the record manager's tests (their catastro() is the kit's).
#include "tests/dfa/dfatest.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Supplies a fresh directory, filled-in records and an empty keyed file for the record manager's
// tests.
TempDir::TempDir() {
    char tmpl[] = "/tmp/zvdfa.XXXXXX";
    const char *d = mkdtemp(tmpl);
    if (!d) std::abort();
    dir_ = d;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

FixRec Fix(uint16_t num, const char *name, int16_t small, uint16_t group, int32_t big, const char *code) {
    FixRec r;
    // Zeroing first leaves NULs after short names and codes.
    std::memset(&r, 0, sizeof r);
    r.num = num;
    std::memcpy(r.name, name, std::min(std::strlen(name), sizeof r.name));   // a full field has no NUL
    r.small = small;
    r.group = group;
    r.big = big;
    std::memcpy(r.code, code, std::min(std::strlen(code), sizeof r.code));
    return r;
}

std::string MakeFixtureFile(const TempDir &dir, const char *name) {
    // Each entry gives key number, offset, length, type and flags. Number 5 is left out, so six
    // keys reach up to number 6.
    const dfakey keys[] = {
        {0, 0, 2, DFAK_U16, 0},
        {1, 2, 10, DFAK_ZSTR, DFAK_DUPS | DFAK_NOCASE},
        {2, 12, 2, DFAK_S16, DFAK_DUPS},
        {3, 14, 2, DFAK_U16, DFAK_DUPS},
        {4, 16, 4, DFAK_S32, DFAK_DUPS},
        {6, 20, 4, DFAK_ZSTR, DFAK_DUPS},
    };
    std::string path = dir.Path(name);
    if (!dfaCreate(path.c_str(), sizeof(FixRec), keys, 6, 0)) ADD_FAILURE() << "create " << path;
    return path;
}
