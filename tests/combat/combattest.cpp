// combattest.cpp - the combat tests' game directories, traders, sectors and the test menu.
#include "tests/combat/combattest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "host/hostapi.h"
#include "tests/support/game.h"
#include "tests/support/records.h"

// Sets up a running game for the combat tests and lets a test run code inside a player's session.
// A test writes traders, sectors and planets to the files, then Play logs a user on and makes the
// records live. Act stores a function in TestAction and presses d, and the test prompt calls it on
// that channel. ActionsDone tells Act and Finish when the function has returned.
std::function<void()> TestAction;

namespace {
// Goes up only after an action returns, so an action that ends the session leaves it unchanged.
int ActionsDone = 0;
}

namespace {

void PrintKey(uint8_t k) { TextOut.Printf("[%c]", k); }

void Play(uint16_t n)
{
    PlayTraderAtTestPrompt(n, [](uint8_t k) {
        if (k == 'd') {
            // Calling an empty std::function would throw, so d with no action set just prints
            // "done".
            if (TestAction)
                TestAction();
            ActionsDone++;
            TextOut.Printf("done\r");
            return;
        }
        PrintKey(k);
    });
}

void TestMenu()
{
    // Printed once per coroutine, before the loop, so seeing "menu" again means that a new
    // coroutine has started.
    TextOut.Printf("menu\r");
    for (;;) {
        HSWaitLine();
        char line[INPSIZ];
        snprintf(line, sizeof line, "%s", input);
        // Other lines are ignored without an answer; the offset 5 skips "play " so that atoi
        // starts at the number.
        if (strncmp(line, "play ", 5) == 0)
            Play(static_cast<uint16_t>(atoi(line + 5)));
    }
}

}  // namespace

CombatTest::CombatTest() : h({.channels = 4, .dir = GameDir()})
{
    StartModule(h, TestMenu);
    EnsurePositionTables();
    // Scripted draws and the action are global, so they are reset here and again in the destructor
    // to keep tests apart.
    ClearScriptedRandom();
    TestAction = nullptr;
}

CombatTest::~CombatTest()
{
    TestAction = nullptr;
    ClearScriptedRandom();
}

int CombatTest::Play(const std::string &userid, uint16_t n)
{
    int ch = EnterModule(h, userid);
    h.type(ch, "play " + std::to_string(n));
    h.clear(ch);
    return ch;
}

void CombatTest::Act(int ch, std::function<void()> action)
{
    TestAction = std::move(action);
    // The count has to be read before the key is sent, or an action that finishes at once would be
    // missed and the loop would wait in vain.
    int before = ActionsDone;
    h.keys(ch, "d");
    // An action that yields (a long message list deleted, a course searched) waits one host
    // cycle each time: run until it is over or has ended the session.
    for (int i = 0; i < 10000 && ActionsDone == before && HSHasCoroutine(ch); i++)
        h.cycle();
    h.run();
}

// Waits as Act does but leaves TestAction alone, because the keys belong to an action that is
// already running.
void CombatTest::Finish(int ch, const std::string &keys)
{
    int before = ActionsDone;
    h.keys(ch, keys);
    for (int i = 0; i < 10000 && ActionsDone == before && HSHasCoroutine(ch); i++)
        h.cycle();
    h.run();
}

PlayerRecord MakeTrader(uint16_t n, const std::string &userid, uint16_t sector, uint8_t type)
{
    std::string name = userid;
    // The user id must not be empty: its first letter is raised to make the trader's name, alice
    // becoming Alice.
    name[0] = static_cast<char>(toupper(name[0]));
    return PlaceTrader(n, {userid, name, sector, type, 0}, [&](PlayerRecord &p, ShipRecord &s) {
        p.LastSector = sector;
        p.PlanetID = 0;
        p.Credits = 1000;
        p.Experience = 1000;
        p.Alignment = 100;
        p.TurnsLeft = 100;
        p.AnsiOK = 1;
        // The loss history is reset so that a trader made again in a loop starts with no earlier
        // deaths.
        p.TimesBlownUp = 0;
        p.BlownUpToday = 0;
        p.LastDateBlownUp = 0;
        p.KillerID = p.GoodClaimant = p.BadClaimant = 0;
        std::memset(p.Avoided, 0, sizeof p.Avoided);
        snprintf(s.ShipName, sizeof s.ShipName, "Ship of %s", name.c_str());
        s.Fighters = 100;
        s.Shields = 50;
        s.Holds = 20;
        s.OreInv = 5;
        s.CloakingDevice = 1;
        s.Cloaked = 1;
        s.Photons = 2;
    });
}

std::vector<StoredMessage> StoredMessages(uint16_t player)
{
    std::vector<StoredMessage> found;
    MessageRecord m;
    // The key order groups messages by recipient, so the walk stops at the first record that
    // belongs to somebody else.
    for (int got = MessagesFile.AcqEQ(&m, &player, MesKeyRecipient); got && m.Recipient == player;
         got = MessagesFile.AcqNext(&m, MesKeyRecipient))
        found.push_back({m.Text, m.Sender});
    return found;
}

int Hazard(uint16_t sector) { return GetSector(sector).Asteroids; }

void SetWarps(uint16_t sector, std::initializer_list<uint16_t> warps)
{
    SectorRecord rec;
    ReadSector(sector, &rec);
    // Slots beyond the given list stay 0; the list may hold at most the six warps of a sector.
    std::memset(rec.Warp, 0, sizeof rec.Warp);
    int slot = 0;
    for (uint16_t w : warps)
        rec.Warp[slot++] = w;
    // Because the guards are wiped too, Guard has to be called after SetWarps, not before it.
    rec.Fighters = 0;
    rec.FightOwnerID = 0;
    rec.MinesArmid = 0;
    rec.MineOwnerID = 0;
    WriteSector(&rec, 1);
}

void Guard(uint16_t sector, int32_t fighters, uint16_t fighterOwner, uint8_t mines, uint16_t mineOwner)
{
    SectorRecord rec;
    ReadSector(sector, &rec);
    rec.Fighters = fighters;
    rec.FightOwnerID = fighterOwner;
    rec.MinesArmid = mines;
    rec.MineOwnerID = mineOwner;
    WriteSector(&rec, 0);
}

PlanetRecord MakePlanet(uint16_t n, const char *name, uint16_t sector)
{
    PlanetRecord p = FilePlanet(n);
    p.PlanetID = n;
    p.Location = sector;
    stzcpy(p.PlanetName, name, sizeof p.PlanetName);
    PutPlanet(p);
    // The file and the position table are separate, so both are written.
    SetPlanetLocation(n, sector);
    return p;
}
