// game.cpp - the module started in the harness, and callers driven into it.
#include "tests/support/game.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "host/hinput.h"
#include "tests/support/records.h"
#include "tests/support/support.h"

namespace {

const char *const FrontMenuPrompt = "(T,I,H,";
const char *const MainPromptEnd = "(?=Help)? : ";

}  // namespace

void StartModule(zvh::Harness &h, void (*entry)(), void (*onResume)())
{
    h.start(_init__qrnzv);
    if (entry) HSInit(onResume, entry, LogonNotice, nullptr);
    h.waitReady();
}

int EnterModule(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = h.logon(userid, o);
    h.type(ch, "Z");
    h.clear(ch);
    return ch;
}

int FrontMenuCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = h.logon(userid, o);
    h.type(ch, "Z");
    for (int i = 0; i < 4 && !Has(h.text(ch), FrontMenuPrompt); ++i) h.keys(ch, "\r");
    EXPECT_TRUE(Has(h.text(ch), FrontMenuPrompt)) << h.text(ch);
    h.clear(ch);
    return ch;
}

void EnterTheGame(zvh::Harness &h, int ch)
{
    h.type(ch, "T");
    for (int i = 0; i < 8 && !Has(h.text(ch), MainPromptEnd); ++i) h.keys(ch, "\r");
    EXPECT_TRUE(Has(h.text(ch), MainPromptEnd)) << h.text(ch);
}

int InGameCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = FrontMenuCaller(h, userid, o);
    EnterTheGame(h, ch);
    h.clear(ch);
    return ch;
}

void PlayAtTestPrompt(void (*onKey)(uint8_t key))
{
    InGame[usrnum] = 1;
    HSBeginChar();
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("prompt>");
        uint8_t k = GetKey(1);
        SetAtPrompt(0);
        if (k == 235) {
            TextOut.Printf("<235>");
            continue;
        }
        if (k == 'q') break;
        onKey(k);
    }
    InGame[usrnum] = 0;
    HSEndChar();
    TextOut.Printf("left\r");
}

void EnsurePositionTables()
{
    if (!PlayerLocation)
        PlayerLocation = static_cast<uint16_t *>(AllocZeroed(sizeof(uint16_t) * (Cfg.Users + 1u)));
    if (!ShipInfo)
        ShipInfo = static_cast<ShipInfoEntry *>(AllocZeroed(sizeof(ShipInfoEntry) * (Cfg.Ships + 1u)));
    if (!PlanetLocation)
        PlanetLocation = static_cast<uint16_t *>(AllocZeroed(sizeof(uint16_t) * (Cfg.Planets + 1u)));
}

PlayerRecord FilePlayer(uint16_t n) { return FileRecord<PlayerRecord>(PlayerFile, n); }
ShipRecord FileShip(uint16_t n) { return FileRecord<ShipRecord>(ShipFile, n); }
PlanetRecord FilePlanet(uint16_t n) { return FileRecord<PlanetRecord>(PlanetFile, n); }
void PutPlayer(const PlayerRecord &p) { PutRecord(PlayerFile, p, p.GameID); }
void PutShip(const ShipRecord &s) { PutRecord(ShipFile, s, s.ShipID); }
void PutPlanet(const PlanetRecord &p) { PutRecord(PlanetFile, p, p.PlanetID); }

PlayerRecord PlaceTrader(uint16_t n, const TraderSetup &t, const std::function<void(PlayerRecord &, ShipRecord &)> &edit)
{
    PlayerRecord p = FilePlayer(n);
    ShipRecord s = FileShip(n);
    p.GameID = n;
    stzcpy(p.UserID, t.userid.c_str(), sizeof p.UserID);
    stzcpy(p.GameName, t.name.c_str(), sizeof p.GameName);
    p.Location = t.sector;
    p.MemberOfCorp = t.corp;
    p.ShipID = n;
    s.ShipID = n;
    s.OwnerID = n;
    s.Location = t.sector;
    s.ShipType = t.shipType;
    if (edit) edit(p, s);
    PutPlayer(p);
    PutShip(s);
    EnsurePositionTables();
    PlayerLocation[n] = p.Location;
    ShipInfo[n] = ShipInfoEntry{s.Location, n, static_cast<uint16_t>(s.Cloaked & 1 ? ShipCloaked : 0)};
    return p;
}

void PlayTraderAtTestPrompt(uint16_t n, void (*onKey)(uint8_t key))
{
    UserGameBlock &block = *pUsers[usrnum];
    LoadPlayer(n, &block.Player);
    LoadShip(block.Player.ShipID, &block.Ship);
    std::memset(&SCRATCH[usrnum], 0, sizeof SCRATCH[usrnum]);
    PlayAtTestPrompt(onKey);
}
