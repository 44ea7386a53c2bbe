// shiptest.cpp - the computer tests' world, test map and test menu.
#include "tests/computer/shiptest.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/online/computer.h"
#include "engine/online/hyperspace.h"
#include "engine/online/movement.h"
#include "engine/online/scanners.h"
#include "engine/online/shipstatus.h"
#include "engine/online/traderinfo.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/prompts.h"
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
    p.Experience = 100;
    p.Radio1 = 1;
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
    SavePlayer(&p, 1);
    SaveShip(&s, 1);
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
        else if (k == 'C')
            ComputerMenu();
        else if (k == 'S')
            LongRangeScan();
        else if (k == 'E')
            LaunchEtherProbe();
        else if (k == 'I')
            ShowTraderInfo();
        else if (k == 'J')
            JettisonCargo();
        else if (k == 'B')
            ToggleInterdictor();
        else if (k == 'V')
            ShowGameStatus();
        else if (k == 'W')
            TowControl();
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

void ShapeTestMap()
{
    const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> map = {
        {40, {41, 48}}, {41, {40, 42}}, {42, {41, 43}}, {43, {42, 44}}, {44, {43, 45}},
        {45, {44, 46}}, {46, {45, 47}}, {47, {46}},     {48, {40, 49}}, {49, {48}},
    };
    for (const auto &[n, warps] : map) {
        SectorRecord rec = ShipTest::Sector(n);
        SectorRecord clean{};
        clean.Number = n;
        clean.Nebula = rec.Nebula;
        for (size_t k = 0; k < warps.size(); k++) clean.Warp[k] = warps[k];
        ShipTest::Put(clean);
    }
    // Nobody else stands in the test map.
    for (unsigned n = 1; n <= Cfg.Planets; n++)
        if (PlanetLocation[n] >= 40 && PlanetLocation[n] <= 49) PlanetLocation[n] = 0;
    for (unsigned n = 1; n <= Cfg.Ships; n++)
        if (ShipInfo[n].ShipLocation >= 40 && ShipInfo[n].ShipLocation <= 49) ShipInfo[n] = ShipInfoEntry{};
    for (unsigned n = 1; n <= Cfg.Users; n++)
        if (PlayerLocation[n] >= 40 && PlayerLocation[n] <= 49) PlayerLocation[n] = 0;
    for (auto &a : AlienLocation) a = 0;
    for (auto &f : FerrengiLocation) f = 0;
    FerrengiMother.Sector = -1;
}

}  // namespace

ShipTest::ShipTest() : dir(GameDir()), h_(new zvh::Harness({.channels = 4, .dir = dir}))
{
    StartModule(*h_, TestMenu);
    ShapeTestMap();
}

ShipTest::~ShipTest()
{
    // Callers left in the middle of a prompt hang up, so that nothing of theirs waits on.
    for (int ch : channels_) h_->hangup(ch);
    h_->run();
    delete h_;
}

int ShipTest::Play(const std::string &userid, uint16_t player, uint16_t sector)
{
    int ch = EnterModule(*h_, userid);
    channels_.push_back(ch);
    h_->type(ch, "play " + std::to_string(player) + " " + std::to_string(sector));
    h_->clear(ch);
    return ch;
}

std::string ShipTest::Keys(int ch, const std::string &keys)
{
    h_->keys(ch, keys);
    for (int i = 0; i < 1000 && h_->queuedStatuses(ch) > 0; i++) {
        h_->advanceMs(250);
        h_->run();
    }
    return h_->take(ch);
}

std::string ShipTest::Now(int ch, const std::string &keys)
{
    h_->keys(ch, keys);
    h_->run();
    return h_->take(ch);
}

SectorRecord ShipTest::Sector(uint16_t n)
{
    SectorRecord rec;
    ReadSector(n, &rec);
    return rec;
}

void ShipTest::Put(const SectorRecord &rec) { WriteSector(&rec, 1); }

PlayerRecord ShipTest::FilePlayer(uint16_t n)
{
    PlayerRecord rec{};
    PlayerFile.AcqEQ(&rec, &n, PlyKeyGameID);
    return rec;
}

ShipRecord ShipTest::FileShip(uint16_t n)
{
    ShipRecord rec{};
    ShipFile.AcqEQ(&rec, &n, ShpKeyShipID);
    return rec;
}
