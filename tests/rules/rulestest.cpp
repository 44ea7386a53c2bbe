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

// Starts the game module under a harness with four channels and lets a test run its own code in a
// channel's coroutine. StartOn puts the function in one slot shared by all channels and types
// "run"; TestEntry, looping on that channel's lines, takes it out, calls it and prints "<done>",
// which RunOn waits for. The slot holds a single function, so handing over a second one before the
// first is taken replaces it.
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
            // The slot is emptied before the call, so a function that yields lets another channel
            // be given its own, and a stray "run" finds nothing to repeat.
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
    // An earlier "<done>" still on the screen would end the wait below too soon.
    h.clear(ch);
    StartOn(ch, std::move(fn));
    // A function that yields between records may look idle to run(): go on until it is done.
    for (int i = 0; i < 100000 && h.text(ch).find("<done>") == std::string::npos; ++i) h.cycle();
    h.run();
    std::string seen = h.take(ch);
    // The echo "run" and its return are 4 characters, dropped only when they open the text.
    return seen.rfind("run\r", 0) == 0 ? seen.substr(4) : seen;
}

PlayerRecord MakeTrader(uint16_t n, const char *name, uint16_t sector, uint16_t corp) {
    return PlaceTrader(n, {"user" + std::to_string(n), name, sector, 1, corp}, [](PlayerRecord &p, ShipRecord &s) {
        p.TurnsLeft = 100;
        s.Holds = 20;
    });
}

void PutCorp(uint16_t corpNumber, const char *name, uint16_t ceo) {
    CorpRecord c{};
    c.CorpID = static_cast<uint16_t>(64000 + corpNumber);
    snprintf(c.CorpName, sizeof c.CorpName, "%s", name);
    c.CEO = ceo;
    CorpRecord old;
    // Corporation 3 has id 64003. A successful lookup also positions the file on the record that
    // Update then replaces; an unknown id is inserted.
    if (CorpFile.AcqEQ(&old, &c.CorpID, CorKeyCorpID)) {
        CorpFile.Update(&c);
    } else if (!CorpFile.Insert(&c)) {
        throw std::runtime_error("corporation not written");
    }
}
