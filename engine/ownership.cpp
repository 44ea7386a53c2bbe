// ownership.cpp - the current player, owner ids, Federation space, turns, sector counts and hazards.
#include "engine/ownership.h"

#include <cstdio>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/postables.h"
#include "host/huser.h"

namespace {

// A channel whose player is in the game is being served (a channel in the front menu holds only
// what its last game left in its block).
bool ChannelIsCurrent() {
    // The tests run left to right, so neither array is indexed until it is known to exist and
    // usrnum is known to be in range.
    return pUsers != nullptr && InGame != nullptr && IsChannel(usrnum) && InGame[usrnum] && pUsers[usrnum] != nullptr;
}

// Stand-ins for the live records when no channel is current; emptied at every use.
PlayerRecord gNoPlayer;
ShipRecord gNoShip;
ScratchRecord gNoScratch;

} // namespace

PlayerRecord &CurrentPlayer() {
    if (ChannelIsCurrent()) return pUsers[usrnum]->Player;
    // Blanked on each call, so whatever a caller wrote through an earlier reference is dropped and
    // never read as a player's data.
    gNoPlayer = PlayerRecord{};
    return gNoPlayer;
}

ShipRecord &CurrentShip() {
    if (ChannelIsCurrent()) return pUsers[usrnum]->Ship;
    gNoShip = ShipRecord{};
    return gNoShip;
}

ScratchRecord &CurrentScratch() {
    // Needs only a valid channel, not a player in the game, so a channel in the front menu still
    // gets its own scratch record.
    if (SCRATCH != nullptr && IsChannel(usrnum)) return SCRATCH[usrnum];
    gNoScratch = ScratchRecord{};
    return gNoScratch;
}

bool IsNotOwner(uint16_t id) {
    const PlayerRecord &me = CurrentPlayer();
    if (id < CorpIdBase) return id != me.GameID;
    return id != me.MemberOfCorp;
}

bool InFedSpace() {
    uint16_t at = CurrentPlayer().Location;
    return at < 11 || at == Cfg.StarDockSector;
}

void SetPlayerSector(uint16_t sector) {
    PlayerRecord &me = CurrentPlayer();
    me.Location = sector;
    // The record and the table must change together: InFedSpace reads the record, while the sector
    // counts read the table.
    SetPlayerLocation(me.GameID, sector);
}

void ClearRoute() {
    ScratchRecord &work = CurrentScratch();
    work.CourseHops = 0;
    work.CourseStep = 0;
    work.Course[1] = 0;
}

int CountPlayersInSector(uint16_t excluded, uint16_t sector) {
    const unsigned there = CountPlayersAt(1, Cfg.Users, sector);
    // Subtract the excluded player only if the count included him: with 3 there and him among them
    // the result is 2, but a number of 0 or above Cfg.Users takes nothing off.
    const bool counted =
        PlayerLocation && excluded >= 1 && excluded <= Cfg.Users && PlayerLocation[excluded] == sector;
    return static_cast<int>(there - counted);
}

bool OtherPlayerInSector(uint16_t sector) {
    uint16_t me = CurrentPlayer().GameID;
    for (unsigned n : PlayersIn(sector)) {
        if (n == me) continue;
        PlayerRecord other;
        // The position table gives only the sector, so whether he has landed must come from his
        // record.
        LoadPlayer(static_cast<uint16_t>(n), &other);
        if (other.PlanetID == 0) return true;
    }
    return false;
}

int ShipTypeOfUser() { return CurrentShip().ShipType; }

void UseTurns(uint16_t n, bool tell) {
    if (!TurnsCounted()) return;
    PlayerRecord &me = CurrentPlayer();
    uint16_t before = me.TurnsLeft;
    // Stops at 0, since the unsigned difference would wrap: 3 turns less 5 would become 65534.
    me.TurnsLeft = n > before ? 0 : static_cast<uint16_t>(before - n);
    uint16_t left = me.TurnsLeft;
    bool low = left != 0 && left <= 10;
    // True only on the step across 25: going from 27 to 24 tells him, 24 to 23 is silent, and from
    // 10 down to 1 `low` tells him every time.
    bool fellBelow25 = left <= 25 && before > 25;
    if (tell && (low || fellBelow25)) {
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%u\x1b[0;32m turns left.\r", static_cast<unsigned>(left));
        if (IsChannel(usrnum)) SendOutput(usrnum);
    }
}

void AddNavHazard(uint16_t sector, int points) {
    if (sector == 1 || sector == Cfg.StarDockSector) return;
    SectorRecord s;
    ReadSector(sector, &s);
    // Summed as int so the limits apply before narrowing to a byte: 90 + 20 is stored as 100, and
    // 5 with -10 points as 0.
    int hazard = s.Asteroids + points;
    if (hazard > 100) hazard = 100;
    if (hazard < 0) hazard = 0;
    s.Asteroids = static_cast<uint8_t>(hazard);
    WriteSector(&s, 0);
}

void AccountDeleted(const char *userid) {
    PlayerRecord p;
    // Sized as the record's field and zero-filled, so a longer name is cut and the bytes after a
    // shorter one are zero.
    char key[sizeof p.UserID] = {};
    snprintf(key, sizeof key, "%s", userid);
    if (!PlayerFile.AcqEQ(&p, key, PlyKeyUserID)) return;
    p.LastDayOn = 0;
    PlayerFile.Update(&p);
}
