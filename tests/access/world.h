// world.h - a small world for the record-access tests: Config, the sector file, the eight data
// files with their keys and records, and the option file, in a fresh working directory.
#pragma once

#include <string>

#include "engine/configrec.h"
#include "engine/records.h"
#include "tests/support/fatal.h"     // kFatalStubStatus: catastro()'s exit status
#include "tests/support/records.h"   // FilePlayer, FileShip, FilePort: the files past the live copies
#include "tests/support/support.h"   // Slurp, WriteBytes

// A fresh directory that becomes the working directory; removed afterwards.
class TestWorld {
public:
    static constexpr unsigned Sectors = 40;
    static constexpr unsigned Users = 5;
    static constexpr unsigned Ships = 8;
    static constexpr unsigned Ports = 4;
    static constexpr unsigned Planets = 3;

    // Makes the world's files; `build` false leaves the directory empty.
    explicit TestWorld(bool build = true);
    ~TestWorld();
    TestWorld(const TestWorld &) = delete;
    TestWorld &operator=(const TestWorld &) = delete;

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    const std::string &dir() const { return dir_; }

    // A valid configuration of this world; WriteConfigFile puts one in QRNZV.CFG.
    static Config MakeConfig();
    void WriteConfigFile(const Config &cfg) const;
    void WriteOptionFile(const std::string &source) const;   // compiles an option-file source
    static std::string ShippedOptionSource();                 // data/QRNZV.MSG

private:
    std::string dir_;
    std::string oldCwd_;
};
