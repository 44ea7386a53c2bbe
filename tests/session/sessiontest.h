// sessiontest.h - a game world in a fresh directory and the host harness started on it, with
// helpers to place traders in the world's files and read back what the game saved.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/configrec.h"
#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/game.h"
#include "tests/support/support.h"   // Has, CountOf, SourceFile

// A trader stored in the world before the module starts: player n flying ship n, last on at the
// harness's start (so the entry neither refills his turns nor rewards a new day).
struct TraderSpec {
    std::string userid = {};
    std::string name = {};         // empty: the user-id
    uint16_t sector = 1;
    double credits = 1000;
    int32_t alignment = 0;
    int32_t experience = 0;
    uint16_t turns = 100;
    uint16_t planet = 0;           // PlanetID: landed on a planet (or docked)
    int16_t radio1 = 1;
    int16_t radio2 = 0;
    uint8_t cloaks = 0;            // cloaking devices aboard
    int16_t cloaked = 0;
    int32_t fighters = 30;
    uint8_t shipType = 1;
};

// The manual the tests start with: an introduction, the twelve sections with a few lines each,
// and the main menu's end pattern on the heading that follows it.
std::string ManualFixture();

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Before Start(): the world's files.
    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string &name, const std::string &bytes) const;
    std::string ReadFile(const std::string &name) const;
    void PutTrader(uint16_t n, const TraderSpec &t) const;
    void EditConfig(const std::function<void(Config &)> &edit) const;
    Config ConfigValue() const;   // QRNZV.CFG as the world holds it
    // Rewrite QRNZV.MCV from the shipped source with one entry line replaced.
    void SetOption(const std::string &from, const std::string &to) const;

    // The harness in the world's directory with the module started and its first second run.
    void Start(zvh::HarnessOptions opt = {});
    zvh::Harness &Host() { return *h_; }
    // A caller logged on and in the front menu, his terminal cleared.
    int FrontMenuCaller(const std::string &userid, const zvh::LogonOptions &o = {});
    // T at the front menu, and Enter at every question and pause of the entry (No to each) until
    // the main prompt shows; what the terminal showed is kept.
    void EnterTheGame(int ch);
    // A caller with a stored trader, through T to the main prompt, his terminal cleared.
    int InGameCaller(const std::string &userid, const zvh::LogonOptions &o = {});

    // Records as the files hold them now.
    PlayerRecord StoredPlayer(uint16_t n) const;
    ShipRecord StoredShip(uint16_t n) const;

    std::unique_ptr<zvh::Harness> h_;
    std::string dir_;
    std::string startDir_;   // the harness changes into the world's directory
};

// The main prompt's text as the game draws it (without colours), for a player in the sector.
std::string MainPromptFor(unsigned sector);
