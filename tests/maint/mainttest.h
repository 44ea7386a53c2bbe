// mainttest.h - the maintenance program's tests: a small world of the world builder, traders,
// ships and corporations put into its files, the program run over it as a sysop runs it, and its
// records, stored notices, logs and console output read back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"

// A fresh copy of a 40-sector world (10 player slots, 16 ships, 8 ports, 12 planets) with no
// traders in it.
std::string MaintWorld();

// What a run left: its exit status and its console output (colours stripped, CR as LF).
struct MaintRun {
    int code = -1;
    std::string out, err;
};
// qrnzvext run in `dir`; with draws, the scripted build takes them before its generator's own.
MaintRun RunMaint(const std::string &dir);
MaintRun RunMaintScripted(const std::string &dir, const std::vector<int> &draws);
// Draws of n zeros: "no" to every chance below 100, the first sector of every range.
std::vector<int> Zeros(int n);

// Today's day number as the game keeps LastDayOn.
uint16_t GameDayToday();

// Records of the world's files.
Config Cfg(const std::string &dir);
void EditCfg(const std::string &dir, const std::function<void(Config &)> &edit);
PlayerRecord Player(const std::string &dir, uint16_t n);
void EditPlayer(const std::string &dir, uint16_t n, const std::function<void(PlayerRecord &)> &edit);
ShipRecord Ship(const std::string &dir, uint16_t n);
void EditShip(const std::string &dir, uint16_t n, const std::function<void(ShipRecord &)> &edit);
PortRecord Port(const std::string &dir, uint16_t n);
void EditPort(const std::string &dir, uint16_t n, const std::function<void(PortRecord &)> &edit);
PlanetRecord Planet(const std::string &dir, uint16_t n);
void EditPlanet(const std::string &dir, uint16_t n, const std::function<void(PlanetRecord &)> &edit);
SectorRecord Sector(const std::string &dir, uint16_t n);
void EditSector(const std::string &dir, uint16_t n, const std::function<void(SectorRecord &)> &edit);
std::vector<CorpRecord> Corporations(const std::string &dir);
void AddCorporation(const std::string &dir, uint16_t n, const char *name, uint16_t ceo);
// Stored messages, oldest first.
std::vector<MessageRecord> Messages(const std::string &dir);
std::vector<std::string> MessagesTo(const std::string &dir, uint16_t recipient);

// A trader in slot n, in sector `sector`, flying ship n (sector and owner set), on today. Returns
// nothing; edit the records further as a test needs.
void PutTrader(const std::string &dir, uint16_t n, const char *name, uint16_t sector);
// An unflown ship n of `owner` in a sector.
void PutShip(const std::string &dir, uint16_t n, uint16_t owner, uint16_t sector);
// Planet n in a sector with an owner.
void PutPlanet(const std::string &dir, uint16_t n, const char *name, uint16_t sector, uint16_t owner);

// Text with the escape sequences (ESC [ ... letter) taken out.
std::string Plain(const std::string &text);

// Sectors the Federation patrols in this world (from a run over a copy of it), and sectors away
// from them: 11..Sectors, not patrolled, not the StarDock's nor the Ferrengi home base, in order.
std::vector<uint16_t> PatrolledSectors(const std::string &consoleOut);
std::vector<uint16_t> QuietSectors(const std::string &dir);
// The lines of a text file.
std::vector<std::string> Lines(const std::string &text);
