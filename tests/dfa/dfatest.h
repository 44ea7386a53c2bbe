// dfatest.h - a small fixture file for the record manager's tests, in a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/hdfa.h"

#include "tests/support/fatal.h"

// catastro() of the test programs (tests/support/fatal.cpp) prints the text and ends the process
// with this status.
constexpr int kCatastroStatus = kFatalStubStatus;

// A fresh temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    const std::string &dir() const { return dir_; }

private:
    std::string dir_;
};

// 24-byte fixture record: one field per key type.
struct FixRec {
    uint16_t num;      // 0   key 0 u16 unique
    char name[10];     // 2   key 1 zstring, no case, duplicates
    int16_t small;     // 12  key 2 s16, duplicates
    uint16_t group;    // 14  key 3 u16, duplicates
    int32_t big;       // 16  key 4 s32, duplicates
    char code[4];      // 20  key 6 zstring with case, duplicates (key 5 is not defined)
};
static_assert(sizeof(FixRec) == 24);

FixRec Fix(uint16_t num, const char *name, int16_t small = 0, uint16_t group = 0, int32_t big = 0,
           const char *code = "");

// Creates the fixture file; returns its path.
std::string MakeFixtureFile(const TempDir &dir, const char *name = "FIX.DAT");
