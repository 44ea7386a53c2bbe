// movetest.cpp - the movement tests' world, test map and test menu.
#include "tests/move/movetest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/access.h"
#include "engine/online/arrival.h"
#include "engine/online/courseplot.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/online/sectordisplay.h"
#include "host/hostapi.h"
#include "tests/support/game.h"

namespace {

void Play(uint16_t n, uint16_t sector)
{
    PlayerRecord &p = pUsers[usrnum]->Player;
    ShipRecord &s = pUsers[usrnum]->Ship;
    p = PlayerRecord{};
    s = ShipRecord{};
    p.GameID = n;
    stzcpy(p.UserID, usaptr->userid, sizeof p.UserID);
    stzcpy(p.GameName, usaptr->userid, sizeof p.GameName);
    p.Location = p.LastSector = sector;
    p.TurnsLeft = 100;
    p.ShipID = n;
    s.ShipID = n;
    snprintf(s.ShipName, sizeof s.ShipName, "%s's ship", usaptr->userid);
    s.ShipType = 1;
    s.Fighters = 100;
    s.Shields = 50;
    s.Holds = 20;
    s.Location = sector;
    s.OwnerID = n;
    SCRATCH[usrnum] = ScratchRecord{};
    PlayerLocation[n] = sector;
    ShipInfo[n] = ShipInfoEntry{sector, n, 0};
    InGame[usrnum] = 1;
    HSBeginChar();
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("Command? ");
        SCRATCH[usrnum].FlagsD |= AtCommandPrompt;
        char command[8];
        InputSectorOrCommand(command);
        SCRATCH[usrnum].FlagsD &= static_cast<uint8_t>(~AtCommandPrompt);
        SetAtPrompt(0);
        char k = command[0];
        if (k >= '1' && k <= '9')
            MoveCommand(static_cast<uint16_t>(atoi(command)));
        else if (k == 'M')
            MoveCommand(0);
        else if (k == 'D')
            DisplaySector(p.Location, 1, 0);
        else if (k == 'C')
            PlotCourse(0);
        else if (k == 'X')
            DisplaySector(p.Location, 1, 1);
        else if (k == 'E') {
            SCRATCH[usrnum].FlagsC |= EnteringGame;
            ArrivalLoop(1, 0);
            SCRATCH[usrnum].FlagsC &= static_cast<uint8_t>(~EnteringGame);
        }
        else if (k == 'Q')
            break;
    }
    InGame[usrnum] = 0;
    PlayerLocation[n] = 0;
    ShipInfo[n] = ShipInfoEntry{};
    HSEndChar();
    TextOut.Printf("left\r");
}

void TestMenu()
{
    for (;;) {
        HSWaitLine();
        int player = 0, sector = 0;
        if (sscanf(input, "play %d %d", &player, &sector) == 2)
            Play(static_cast<uint16_t>(player), static_cast<uint16_t>(sector));
    }
}

// The test map: sectors 30..37 with nothing in them and only the warps named.
void ShapeTestMap()
{
    const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> map = {
        {30, {31, 34}}, {31, {30, 32}}, {32, {31, 33}}, {33, {32}},
        {34, {30, 35}}, {35, {36}},     {36, {35}},     {37, {}},
    };
    for (const auto &[n, warps] : map) {
        SectorRecord rec = MoveTest::Sector(n);
        SectorRecord clean{};
        clean.Number = n;
        clean.Nebula = rec.Nebula;
        for (size_t k = 0; k < warps.size(); k++) clean.Warp[k] = warps[k];
        MoveTest::Put(clean);
    }
}

}  // namespace

MoveTest::MoveTest() : dir(GameDir()), h_(new zvh::Harness({.channels = 4, .dir = dir}))
{
    StartModule(*h_, TestMenu);
    ShapeTestMap();
}

MoveTest::~MoveTest()
{
    delete h_;
}

int MoveTest::Play(const std::string &userid, uint16_t player, uint16_t sector)
{
    int ch = EnterModule(*h_, userid);
    h_->type(ch, "play " + std::to_string(player) + " " + std::to_string(sector));
    h_->clear(ch);
    return ch;
}

std::string MoveTest::Keys(int ch, const std::string &keys)
{
    h_->keys(ch, keys);
    // The move delay and a long course search yield without output: the clock runs on until
    // the channel waits for a key again.
    for (int i = 0; i < 1000 && h_->queuedStatuses(ch) > 0; i++) {
        h_->advanceMs(250);
        h_->run();
    }
    return h_->take(ch);
}

SectorRecord MoveTest::Sector(uint16_t n)
{
    SectorRecord rec;
    ReadSector(n, &rec);
    return rec;
}

void MoveTest::Put(const SectorRecord &rec) { WriteSector(&rec, 1); }
