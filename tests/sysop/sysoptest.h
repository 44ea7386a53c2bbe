// sysoptest.h - a world in a fresh directory with the module started in the host harness, and
// the sysop driven into his editor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

class SysopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    // Player n flying ship n in a sector, last on at the harness's start.
    void PutTrader(uint16_t n, const std::string &userid, uint16_t sector = 1) const;

    // The module started (again) on the world.
    void Start();
    void Restart();
    zvh::Harness &Host() { return *h_; }

    // A caller with the sysop key at the front menu, his terminal cleared.
    int SysopCaller(const std::string &userid = "sysop");
    // ... inside the editor, the game Locked.
    int LockedEditor(const std::string &userid = "sysop");
    // Type a line and return what the terminal showed for it.
    std::string Say(int ch, const std::string &line);

    std::unique_ptr<zvh::Harness> h_;
    std::string dir_;
    std::string startDir_;
};

// A whole file as bytes, empty when missing.
std::string ReadWholeFile(const std::string &path);
// The sysop editor's work copy (the configuration while its editor runs).
const void *ProWorkCopy();
