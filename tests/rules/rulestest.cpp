// rulestest.cpp - the rule tests' world, the harness start and the test entry.
#include "tests/rules/rulestest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "engine/config.h"
#include "host/hostapi.h"
#include "tests/support/game.h"
#include "tests/support/records.h"

namespace {

std::function<void()> gRun;

void TestEntry() {
    for (;;) {
        HSWaitLine();
        char line[INPSIZ];
        snprintf(line, sizeof line, "%s", input);
        if (strncmp(line, "play ", 5) == 0) {
            uint16_t n = static_cast<uint16_t>(atoi(line + 5));
            UserGameBlock &block = *pUsers[usrnum];
            LoadPlayer(n, &block.Player);
            if (block.Player.ShipID != 0) LoadShip(block.Player.ShipID, &block.Ship);
            InGame[usrnum] = 1;
        } else if (strcmp(line, "run") == 0 && gRun) {
            std::function<void()> fn = std::move(gRun);
            gRun = nullptr;
            HSBeginChar();
            fn();
            HSEndChar();
            TextOut.Printf("<done>");
        }
    }
}

} // namespace

RulesTest::RulesTest(bool frontMenu) : h({.channels = 4, .dir = GameDir()}) {
    StartModule(h, frontMenu ? nullptr : TestEntry);
    EnsurePositionTables();
}

int RulesTest::Enter(const std::string &userid) { return EnterModule(h, userid); }

int RulesTest::EnterGame(uint16_t n) { return InGameCaller(h, "user" + std::to_string(n)); }

int RulesTest::Play(const std::string &userid, uint16_t player) {
    int ch = Enter(userid);
    h.type(ch, "play " + std::to_string(player));
    h.clear(ch);
    return ch;
}

void RulesTest::StartOn(int ch, std::function<void()> fn) {
    gRun = std::move(fn);
    h.type(ch, "run");
}

std::string RulesTest::RunOn(int ch, std::function<void()> fn) {
    h.clear(ch);
    StartOn(ch, std::move(fn));
    // A function that yields between records may look idle to run(): go on until it is done.
    for (int i = 0; i < 100000 && h.text(ch).find("<done>") == std::string::npos; ++i) h.cycle();
    h.run();
    std::string seen = h.take(ch);
    return seen.rfind("run\r", 0) == 0 ? seen.substr(4) : seen;
}

PlayerRecord FilePlayer(uint16_t n) { return FileRecord<PlayerRecord>(PlayerFile, n); }
void PutPlayer(const PlayerRecord &p) { PutRecord(PlayerFile, p, p.GameID); }
ShipRecord FileShip(uint16_t n) { return FileRecord<ShipRecord>(ShipFile, n); }
void PutShip(const ShipRecord &s) { PutRecord(ShipFile, s, s.ShipID); }
PlanetRecord FilePlanet(uint16_t n) { return FileRecord<PlanetRecord>(PlanetFile, n); }
void PutPlanet(const PlanetRecord &p) { PutRecord(PlanetFile, p, p.PlanetID); }

PlayerRecord MakeTrader(uint16_t n, const char *name, uint16_t sector, uint16_t corp) {
    PlayerRecord p = FilePlayer(n);
    snprintf(p.GameName, sizeof p.GameName, "%s", name);
    snprintf(p.UserID, sizeof p.UserID, "user%u", static_cast<unsigned>(n));
    p.Location = sector;
    p.MemberOfCorp = corp;
    p.ShipID = n;
    p.TurnsLeft = 100;
    PutPlayer(p);
    PlayerLocation[n] = sector;
    ShipRecord s = FileShip(n);
    s.OwnerID = n;
    s.Location = sector;
    s.Holds = 20;
    s.ShipType = 1;
    PutShip(s);
    ShipInfo[n] = {sector, n, 0};
    return p;
}

void PutCorp(uint16_t corpNumber, const char *name, uint16_t ceo) {
    CorpRecord c{};
    c.CorpID = static_cast<uint16_t>(64000 + corpNumber);
    snprintf(c.CorpName, sizeof c.CorpName, "%s", name);
    c.CEO = ceo;
    CorpRecord old;
    if (CorpFile.AcqEQ(&old, &c.CorpID, CorKeyCorpID)) {
        CorpFile.Update(&c);
    } else if (!CorpFile.Insert(&c)) {
        throw std::runtime_error("corporation not written");
    }
}
