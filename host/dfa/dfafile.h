// dfafile.h - the record manager's extras for the tools and tests: looking at a file without
// opening it for use, and the reason of the last failed create.
//
// A record file is one SQLite database: table dfa_meta (record length), table dfa_keys (one row
// per key: number, offset, length, type, case, duplicates) and table records (id = the record's
// physical position, data = the fixed-length record, one column key<N> per key with an index).
#pragma once

#include <string>
#include <vector>

#include "host/hdfa.h"

struct DfaFileInfo {
    unsigned reclen = 0;
    std::vector<dfakey> keys;   // in key-number order
    long records = 0;
};

// Reads a file's record length, key definitions and record count, read only, without taking
// the file's lock and without ever stopping the program. False with the reason in *why.
bool DfaInspect(const char *name, DfaFileInfo *info, std::string *why);

// Reads every record of a file in the order of key `keyno` (duplicates oldest first), read only,
// without the lock and without ever stopping the program. False with the reason in *why.
bool DfaReadAll(const char *name, int keyno, std::vector<std::vector<unsigned char>> *records, std::string *why);

// True when a program (this one included) has the file open for use.
bool DfaInUse(const char *name);

// Why the last dfaCreate returned 0 (empty after a success).
const char *DfaLastError();

// Key definitions equal in every field (the checker compares a file with what it should hold).
bool DfaSameKey(const dfakey &a, const dfakey &b);
