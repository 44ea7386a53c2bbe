// records.h - records of a world's data files for the tests: written into the files before the
// module starts (straight through the record manager), and read and written in the running game
// through its data-file objects, past the live copies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/btrieve.h"
#include "engine/records.h"
#include "host/hdfa.h"

// Record n (key 0) of a data file at `path`, changed by `edit` and written back; before the start.
template <typename Rec>
void EditStored(const std::string &path, uint16_t n, const std::function<void(Rec &)> &edit)
{
    dfablk *blk = dfaOpen(path.c_str(), sizeof(Rec), nullptr);
    ASSERT_NE(blk, nullptr) << path;
    Rec r;
    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(dfaAcqLock(&r, &n, 0, DFA_GETEQ, 0), 1) << path << " #" << n;
    edit(r);
    EXPECT_EQ(dfaUpdate(&r), 1) << path << " #" << n;
    dfaClose(blk);
}

// Record n (key 0) of a data file at `path`, as the file holds it.
template <typename Rec>
Rec ReadStored(const std::string &path, uint16_t n)
{
    Rec r;
    std::memset(&r, 0, sizeof r);
    dfablk *blk = dfaOpen(path.c_str(), sizeof(Rec), nullptr);
    EXPECT_NE(blk, nullptr) << path;
    if (!blk) return r;
    EXPECT_EQ(dfaAcqLock(&r, &n, 0, DFA_GETEQ, 0), 1) << path << " #" << n;
    dfaClose(blk);
    return r;
}

// Record n (key 0) of one of the running game's data files, past the live copies.
template <typename Rec>
Rec FileRecord(const CBtrieveFile &file, uint16_t n)
{
    Rec r;
    std::memset(&r, 0, sizeof r);
    EXPECT_EQ(file.AcqEQ(&r, &n, 0), 1) << "record #" << n;
    return r;
}

// Record n of one of the running game's data files rewritten, past the live copies.
template <typename Rec>
void PutRecord(const CBtrieveFile &file, const Rec &rec, uint16_t n)
{
    Rec old;
    ASSERT_EQ(file.AcqEQ(&old, &n, 0), 1) << "record #" << n;
    ASSERT_EQ(file.Update(&rec), 1) << "record #" << n;
}

// Records of the running game's data files, past the live copies: read, and rewritten whole.
inline PlayerRecord FilePlayer(uint16_t n) { return FileRecord<PlayerRecord>(PlayerFile, n); }
inline ShipRecord FileShip(uint16_t n) { return FileRecord<ShipRecord>(ShipFile, n); }
inline PlanetRecord FilePlanet(uint16_t n) { return FileRecord<PlanetRecord>(PlanetFile, n); }
inline PortRecord FilePort(uint16_t n) { return FileRecord<PortRecord>(PortFile, n); }
inline void PutPlayer(const PlayerRecord &p) { PutRecord(PlayerFile, p, p.GameID); }
inline void PutShip(const ShipRecord &s) { PutRecord(ShipFile, s, s.ShipID); }
inline void PutPlanet(const PlanetRecord &p) { PutRecord(PlanetFile, p, p.PlanetID); }
