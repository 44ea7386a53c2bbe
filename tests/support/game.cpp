// game.cpp - the module started in the harness, and callers driven into it.
#include "tests/support/game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/online/movement.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "host/hinput.h"
#include "host/hostapi.h"
#include "tests/support/records.h"
#include "tests/support/support.h"

namespace {

// Fragments looked for anywhere in the screen text to tell that a prompt has come up.
const char *const FrontMenuPrompt = "(T,I,H,";
const char *const MainPromptEnd = "(?=Help)? : ";

}  // namespace

void StartModule(zvh::Harness &h, void (*entry)(), void (*onResume)())
{
    h.start(_init__qrnzv);
    // The test's menu is registered after the start and before the wait, so it is in place when
    // the first caller enters.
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
    // Enter is sent only while the prompt is missing, four times at most; a screen that never gets
    // there fails the test with its text instead of looping on.
    for (int i = 0; i < 4 && !Has(h.text(ch), FrontMenuPrompt); ++i) h.keys(ch, "\r");
    EXPECT_TRUE(Has(h.text(ch), FrontMenuPrompt)) << h.text(ch);
    h.clear(ch);
    return ch;
}

void EnterTheGame(zvh::Harness &h, int ch)
{
    h.type(ch, "T");
    // The search covers all text since the last clear, so an older main prompt still on the screen
    // would end the loop too early. FrontMenuCaller leaves a cleared screen for this.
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
        // The prompt flag stands only during the read, so onKey runs as ordinary game code, not as
        // a caller waiting at a prompt.
        SetAtPrompt(0);
        // 235 is the key value of an interrupted read, not something typed: it never reaches
        // onKey, and the loop prints the prompt afresh.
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
    if (!PlayerLocation || !ShipInfo || !PlanetLocation) AllocPositionTables();
}


PlayerRecord PlaceTrader(uint16_t n, const TraderSetup &t, const std::function<void(PlayerRecord &, ShipRecord &)> &edit)
{
    // Both records start from what the files hold, so fields not set here keep their stored
    // values, and records n must already exist in both files.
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
    // The edit runs last and can override the fields above. The position entries below are taken
    // from the edited records, so a Location changed here reaches them too.
    if (edit) edit(p, s);
    PutPlayer(p);
    PutShip(s);
    EnsurePositionTables();
    SetPlayerLocation(n, p.Location);
    // Only the lowest bit of Cloaked counts: 3 sets ShipCloaked, 2 does not.
    SetShipInfo(n, ShipInfoEntry{s.Location, n, static_cast<uint16_t>(s.Cloaked & 1 ? ShipCloaked : 0)});
    return p;
}

void PlayTraderAtTestPrompt(uint16_t n, void (*onKey)(uint8_t key))
{
    UserGameBlock &block = *pUsers[usrnum];
    LoadPlayer(n, &block.Player);
    // The ship is found through the player's ShipID, so the player has to be loaded first.
    LoadShip(block.Player.ShipID, &block.Ship);
    std::memset(&SCRATCH[usrnum], 0, sizeof SCRATCH[usrnum]);
    PlayAtTestPrompt(onKey);
}

SectorRecord FileSector(uint16_t n)
{
    SectorRecord rec;
    ReadSector(n, &rec);
    return rec;
}

void PutSector(const SectorRecord &rec) { WriteSector(&rec, 1); }

void MakeTestMap(const TestMap &map)
{
    for (const auto &[n, warps] : map) {
        SectorRecord clean{};
        clean.Number = n;
        // The nebula is read from the stored sector before PutSector overwrites it.
        clean.Nebula = FileSector(n).Nebula;
        // The list must fit the Warp array; slots left over stay 0. Warps are one-way, so a
        // two-way link needs both entries, such as {1,{2}} and {2,{1}}.
        for (size_t k = 0; k < warps.size(); k++) clean.Warp[k] = warps[k];
        PutSector(clean);
    }
}

void PlayAtCommandPrompt(uint16_t n, uint16_t sector, const CommandTrader &t)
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
    std::snprintf(s.ShipName, sizeof s.ShipName, "%s's ship", usaptr->userid);
    s.ShipType = 1;
    s.Fighters = 100;
    s.Shields = 50;
    s.Holds = 20;
    s.Location = sector;
    s.OwnerID = n;
    // Runs after the defaults so that a test can replace them, and before the save, so that with
    // toFiles the files get the edited records.
    if (t.edit) t.edit(p, s);
    SCRATCH[usrnum] = ScratchRecord{};
    // The position entries use the sector argument, not a Location that the edit may have set.
    SetPlayerLocation(n, sector);
    SetShipInfo(n, ShipInfoEntry{sector, n, 0});
    InGame[usrnum] = 1;
    if (t.toFiles) {
        SavePlayer(&p, 1);
        SaveShip(&s, 1);
    }
    HSBeginChar();
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("Command? ");
        // AtCommandPrompt is raised just around the read and dropped before the command is carried
        // out.
        SCRATCH[usrnum].FlagsD |= AtCommandPrompt;
        char command[8];
        InputSectorOrCommand(command);
        SCRATCH[usrnum].FlagsD &= static_cast<uint8_t>(~AtCommandPrompt);
        SetAtPrompt(0);
        char k = command[0];
        // A first digit of 1 to 9 makes the whole text a sector number, so "11" moves to sector
        // 11; a leading 0 falls through to onCommand.
        if (k >= '1' && k <= '9')
            MoveCommand(static_cast<uint16_t>(std::atoi(command)));
        else if (k == 'M')
            MoveCommand(0);
        else if (k == 'Q')
            break;
        else if (t.onCommand)
            t.onCommand(k);
    }
    InGame[usrnum] = 0;
    // Takes the trader off the position tables again, so that he no longer shows in the sector
    // after leaving.
    SetPlayerLocation(n, 0);
    SetShipInfo(n, ShipInfoEntry{});
    HSEndChar();
    TextOut.Printf("left\r");
}

namespace {

// The menu is a plain function without arguments, so the constructor hands it the trader through
// this variable. All channels share it.
CommandTrader gCommandTrader;

void CommandPromptMenu()
{
    for (;;) {
        HSWaitLine();
        int player = 0, sector = 0;
        // Both numbers must be read, so "play 1 11" plays player 1 in sector 11 and any other line
        // is ignored. After Q the menu waits for the next line.
        if (std::sscanf(input, "play %d %d", &player, &sector) == 2)
            PlayAtCommandPrompt(static_cast<uint16_t>(player), static_cast<uint16_t>(sector), gCommandTrader);
    }
}

}  // namespace

// The harness options read the member dir, which works because dir is declared before h_ and so is
// initialised first.
CommandPromptTest::CommandPromptTest(const std::string &gameDir, const CommandTrader &trader, const TestMap &map)
    : dir(gameDir), h_(new zvh::Harness({.channels = 4, .dir = dir}))
{
    gCommandTrader = trader;
    StartModule(*h_, CommandPromptMenu);
    // The map is written through the running game's sector file, so the module must have started.
    MakeTestMap(map);
}

CommandPromptTest::~CommandPromptTest()
{
    // Callers left in the middle of a prompt hang up, so that nothing of theirs waits on.
    for (int ch : channels_) h_->hangup(ch);
    // Lets the module work through the hang-ups while the harness still exists.
    h_->run();
    delete h_;
}

int CommandPromptTest::Play(const std::string &userid, uint16_t player, uint16_t sector)
{
    int ch = EnterModule(*h_, userid);
    channels_.push_back(ch);
    h_->type(ch, "play " + std::to_string(player) + " " + std::to_string(sector));
    h_->clear(ch);
    return ch;
}

std::string CommandPromptTest::Keys(int ch, const std::string &keys)
{
    h_->keys(ch, keys);
    // The move delay and a long course search yield without output: the clock runs on until
    // the channel waits for a key again.
    for (int i = 0; i < 1000 && h_->queuedStatuses(ch) > 0; i++) {
        // Each round moves the clock on by 250 ms, so 1000 rounds allow 250 seconds of game time
        // before the wait gives up.
        h_->advanceMs(250);
        h_->run();
    }
    return h_->take(ch);
}

// These are the live records: a change takes effect in the running game at once but does not by
// itself reach the files.
PlayerRecord &CommandPromptTest::Player(int ch) { return pUsers[ch]->Player; }
ShipRecord &CommandPromptTest::Ship(int ch) { return pUsers[ch]->Ship; }
ScratchRecord &CommandPromptTest::Scratch(int ch) { return SCRATCH[ch]; }
