// worldtest.h - helpers of the world builder's tests: options pointing at the shipped sources,
// and reading and editing a world's files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"
#include "host/dfa/dfafile.h"
#include "host/hdfa.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

// Options for a world in dir made from the shipped rumours and content, and a stand-in message
// file (the tests do not need the compiled one).
WorldOptions TestWorldOptions(const std::string &dir, int sectors, uint32_t seed);

inline std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void PutBytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline Config ReadConfigFile(const std::string &dir) {
    Config c;
    std::memset(&c, 0, sizeof c);
    std::string b = FileBytes(InDir(dir, ConfigFileName));
    if (b.size() == sizeof c) std::memcpy(&c, b.data(), sizeof c);
    return c;
}

inline void WriteConfigFile(const std::string &dir, const Config &c) {
    PutBytes(InDir(dir, ConfigFileName), std::string(reinterpret_cast<const char *>(&c), sizeof c));
}

inline std::vector<SectorRecord> ReadSectors(const std::string &dir) {
    std::string b = FileBytes(InDir(dir, SectorFileName));
    std::vector<SectorRecord> s(b.size() / sizeof(SectorRecord));
    std::memcpy(s.data(), b.data(), s.size() * sizeof(SectorRecord));
    return s;
}

inline void WriteSectors(const std::string &dir, const std::vector<SectorRecord> &s) {
    PutBytes(InDir(dir, SectorFileName),
             std::string(reinterpret_cast<const char *>(s.data()), s.size() * sizeof(SectorRecord)));
}

template <typename T>
std::vector<T> ReadRecords(const std::string &dir, const char *file, int keyno) {
    std::vector<std::vector<unsigned char>> raw;
    std::string why;
    EXPECT_TRUE(DfaReadAll(InDir(dir, file).c_str(), keyno, &raw, &why)) << why;
    std::vector<T> out(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) std::memcpy(&out[i], raw[i].data(), sizeof(T));
    return out;
}

// Changes one record, found by the 16-bit number of its first key.
template <typename T>
void EditRecord(const std::string &dir, const char *file, uint16_t number, const std::function<void(T &)> &edit,
                int keyno = 0) {
    std::string path = InDir(dir, file);
    dfablk *blk = dfaOpen(path.c_str(), sizeof(T), nullptr);
    T r;
    ASSERT_EQ(dfaAcqLock(&r, &number, keyno, DFA_GETEQ, 0), 1) << file << " #" << number;
    edit(r);
    EXPECT_EQ(dfaUpdate(&r), 1);
    dfaClose(blk);
}
