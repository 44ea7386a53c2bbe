// entrytest.h - a world of the world builder in a fresh directory, edited before the module
// starts, and the harness started on it with a small menu that runs game entry.
//
// The menu takes the line "t": game entry in character mode, then "[entry N]" with its result.
// When N is 0 the player is in the game: "q" saves him and his ship and leaves ("[left]").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/configrec.h"
#include "engine/records.h"
#include "host/server/harness.h"
#include "tests/support/game.h"      // FilePlayer, FileShip, FilePlanet: the files past the live copies
#include "tests/support/support.h"   // Has

struct WorldSize {
    int users = 10;
    int ships = 12;
    int planets = 20;
    bool homePlanets = false;
};

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(WorldSize{}); }
    void TearDown() override;

    // Before Start(): a world of this size (SetUp made the default one), and edits of its files.
    void MakeWorld(const WorldSize &size);
    void EditConfig(const std::function<void(Config &)> &edit) const;
    void EditPlayer(uint16_t n, const std::function<void(PlayerRecord &)> &edit) const;
    void EditShip(uint16_t n, const std::function<void(ShipRecord &)> &edit) const;
    void EditPlanet(uint16_t n, const std::function<void(PlanetRecord &)> &edit) const;
    void DeleteShipRecord(uint16_t n) const;
    void InsertRecord(const std::string &file, const void *rec, unsigned length) const;
    void EditSector(uint16_t n, const std::function<void(SectorRecord &)> &edit) const;
    // A trader of an account, flying ship `ship` in a sector.
    void PutTrader(uint16_t n, const std::string &userid, uint16_t ship, uint16_t sector) const;
    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    std::string ReadFile(const std::string &name) const;

    // The harness in the world's directory, the module started and its first second run; the
    // entry menu stands in for the front menu unless frontMenu is set.
    void Start(zvh::HarnessOptions opt = {}, bool frontMenu = false);
    zvh::Harness &Host() { return *h_; }
    // A caller logged on and in the entry menu, his screen cleared.
    int Caller(const std::string &userid, const zvh::LogonOptions &o = {});
    // With the real front menu: a caller logged on, past the intro and the blurb, at its prompt.
    int FrontMenuCaller(const std::string &userid);
    // Keys to a caller, then what his screen shows since the last take.
    std::string Keys(int ch, const std::string &keys);
    // Several answers in turn, each run until the host is idle; the screens in order.
    std::string Answers(int ch, std::initializer_list<std::string> answers);
    // A new trader made by a caller with his user-id as name and a ship of this name; ends in the
    // game ("[entry 0]"). With home planets on, the planet gets planetName.
    int MakeTrader(const std::string &userid, const std::string &shipName = "Voyager",
                   const std::string &planetName = "Homeworld");

    // The live player of a channel.
    PlayerRecord &Live(int ch) const;

    Config cfg_{};                 // the world's configuration as written before the start
    std::unique_ptr<zvh::Harness> h_;
    std::string dir_;
    std::string startDir_;
};
