// session.cpp - the game session on the player's coroutine: entry, the entry checks, the
// announcements, the main loop, leaving; the hang-up clean-up; the channel's remembered player
// and switches; host messages for a player in the game; the move delay.
#include "engine/online/session.h"

#include <cstring>

#include "engine/access.h"
#include "engine/online/arrival.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/online/entry.h"
#include "engine/logs.h"
#include "engine/online/mainmenu.h"
#include "engine/messages.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/postables.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hchan.h"
#include "host/hmodule.h"
#include "host/hout.h"
#include "host/htime.h"
#include "host/huser.h"

// Carries one player through his stay: RunGame admits him, runs the entry checks and the menu
// loop, and ends in LeaveGame, while HangupGame does the closing work for a lost connection. The
// state lives in arrays indexed by channel, chiefly InGame, ContextActive and the scratch flags,
// which decide who is announced and whose records are saved. Live records are also written by a
// repeating timer. The rest keeps the channel's remembered switches and times the delay of a move.
int32_t NoShipDelay = 0;

namespace {

PlayerRecord &Me() { return pUsers[usrnum]->Player; }
ShipRecord &MyShip() { return pUsers[usrnum]->Ship; }
ScratchRecord &MyScratch() { return SCRATCH[usrnum]; }

// The byte is passed as a member pointer, so the same helper serves any of the scratch record's
// flag bytes.
bool Flag(uint8_t bits, uint8_t ScratchRecord::*byte) { return (MyScratch().*byte & bits) != 0; }
void ClearFlag(uint8_t bits, uint8_t ScratchRecord::*byte) {
    MyScratch().*byte = static_cast<uint8_t>(MyScratch().*byte & ~bits);
}

uint16_t StatusSwitches(const PlayerRecord &p) {
    uint16_t bits = 0;
    if (p.Noise) bits |= StatusPageOnMessages;
    if (p.AnsiOK2) bits |= StatusIntroScreens;
    return bits;
}

void CloseHelpFile(int chan) {
    if (SCRATCH[chan].HelpFile) {
        std::fclose(SCRATCH[chan].HelpFile);
        // Cleared so that a second call for the same channel does not close the file twice.
        SCRATCH[chan].HelpFile = nullptr;
    }
}

// "\r\x1b[1;36m<his name>\x1b[0;32m<what he does>" for the others in the player's sector; the buffer
// must hold nothing of his own.
void TellMySector(const char *deed) {
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m%s", Me().GameName, deed);
    TellSector(Me().Location, usrnum, NoChannel);
}

constexpr const char *EntersText = " enters the game.\r";
constexpr const char *ExitsText = " exits the game.\r";
constexpr const char *WormholeText = " appears from a wormhole!\r";

void PayTax() {
    PlayerRecord &me = Me();
    // Exactly 100,000 credits are still free, and a negative alignment pays nothing. For example,
    // 3,000,000 credits give a tax of 150,000 and 150000 / 1500 = 100 points of alignment.
    if (!(me.Credits > 100000.0) || me.Alignment < 0) return;
    long tax = static_cast<long>(me.Credits * 0.05);
    TextOut.Printf("\r\x1b[1;5;31mTax time!\x1b[0m\x1b[1;36m You are being taxed \x1b[1;33m%s\x1b[1;36m credits (5%%)\r",
                   CommaLong(tax));
    TextOut.Printf("\x1b[1;36mto help support the Federation's struggle against the Ferrengi.\r");
    me.Credits -= static_cast<double>(tax);
    long gain = tax / 1500;
    if (gain <= 0) return;
    TextOut.Printf("\x1b[0;32mFor this generous contribution ");
    if (gain >= 32000)
        TextOut.Printf("the Federation thanks you for your aid!\r");
    else
        AddAlignment(me.GameID, static_cast<int32_t>(gain), 1, 0);
}

}  // namespace

void RunGame() {
    InGame[usrnum] = 1;
    // A nonzero result means he did not get in; the mark set above is taken back and nothing is
    // announced or saved.
    if (EnterGame()) {
        InGame[usrnum] = 0;
        CheckGameLock(1);
        return;
    }
    if (ProModsActive())
        TextOut.Printf("\r\x1b[1;37m\x1b[5m*\x1b[0m \x1b[1;32mRI Ziv\x1b[0;32m modifications enabled for this game!\r");
    ContextActive[usrnum] = 1;
    MyScratch().GameIDCopy = Me().GameID;
    LivePlayer(Me().GameID); // from now on the texts for his sector find him without a search
    const ShipTypeDef &type = ShipTypeAt(MyShip().ShipType);
    // Fighters above the ship type's limit are dropped, not stored: 12,000 with a limit of 10,000
    // become 10,000.
    if (MyShip().Fighters > type.FightMax) MyShip().Fighters = type.FightMax;
    btucmd(usrnum, Me().AnsiOK ? "[" : "]");
    int16_t backOnPlanet = GameEntryChecks();
    ClearFlag(EnteringGame, &ScratchRecord::FlagsC);
    SendOutput(usrnum);
    if (!Flag(StayInCitadel, &ScratchRecord::FlagsC)) {
        // GameEntryChecks returns 1 for a player who was on a planet, and then the entry is not
        // announced.
        if (!backOnPlanet) TellMySector(EntersText);
        while (MainMenu()) {
            SendOutput(usrnum);
            WaitForOutput(0);
        }
        SendOutput(usrnum);
        // Tested again because the flag may have been set during the menu loop; a player staying
        // in the citadel is not announced as leaving.
        if (!Flag(StayInCitadel, &ScratchRecord::FlagsC)) TellMySector(ExitsText);
    }
    TextOut.Printf("\r\x1b[0;33mReturning to %s\r\r", bbsttl ? bbsttl : "");
    LeaveGame();
    CheckGameLock(1);
}

int16_t GameEntryChecks() {
    PlayerRecord &me = Me();
    ShipRecord &ship = MyShip();
    // The location is repaired first, since the later checks use it to move and to arrive.
    if (me.Location == 0 || me.Location > Cfg.Sectors) {
        TextOut.Printf("\x1b[1;5;31mYou are being moved to sector 1.\r");
        MoveSelfTo(1);
    }
    PayTax();
    if (ship.Cloaked) {
        TextOut.Printf("\x1b[0;32mCloaking Device disengaging.\r");
        // The cloak is recorded twice, in the ship and in the table the sector displays read; both
        // must be cleared or he would stay invisible to others.
        ship.Cloaked = 0;
        SetShipCloaked(ship.ShipID, false);
        MoveSelfTo(me.Location);
    }
    int16_t result = 0;
    if (me.PlanetID != 0) {
        LandOnPlanet(1);
        // Leaves before the arrival, so a player who stays in the citadel does not meet the
        // sector's dangers.
        if (Flag(StayInCitadel, &ScratchRecord::FlagsC)) return 1;
        result = 1;
    }
    ClearFlag(Rearrive, &ScratchRecord::FlagsB);
    ArrivalLoop(1, 0);
    return result;
}

void LeaveGame() {
    PortLock[usrnum] = 0;
    stansi();
    CloseHelpFile(usrnum);
    PlayerRecord &me = Me();
    // GameID 0 means that no player is loaded, so there is nothing to write.
    if (me.GameID != 0) {
        SavePlayer(&me, 1);
        SaveShip(&MyShip(), 1);
        DeleteMessages(me.GameID);
    }
    if (!Flag(StayInCitadel, &ScratchRecord::FlagsC) && me.PlanetID != 0) {
        // His own text goes first: the buffer then carries only the text for the sector.
        SendOutput(usrnum);
        TellMySector(WormholeText);
        me.PlanetID = 0;
    }
    InGame[usrnum] = 0;
    ChannelStatus[usrnum].Switches = StatusSwitches(me);
    ContextActive[usrnum] = 0;
}

void InjectToGamePlayer() { SendToChannel(othusn, 1); }

namespace {

// A trader whose live records hold his play: in the game, past the entry checks.
bool SavesLive(int ch) {
    if (!IsChannel(ch) || !InGame[ch] || !pUsers || !pUsers[ch]) return false;
    return pUsers[ch]->Player.GameID != 0 && !(SCRATCH[ch].FlagsC & EntryCheck);
}

void SaveChannelTrader(int ch) {
    UserGameBlock &b = *pUsers[ch];
    SavePlayer(&b.Player, 1);
    // Both ids must be set, so an empty ship block is never written to the file.
    if (b.Player.ShipID != 0 && b.Ship.ShipID != 0) SaveShip(&b.Ship, 1);
}

}  // namespace

void SaveTraderRecords() {
    if (SavesLive(usrnum)) SaveChannelTrader(usrnum);
}

// Timers run between coroutine switches, so every live copy is whole when this runs.
void SaveLiveTraders() {
    for (int ch = 0; ch < nterms; ch++)
        if (SavesLive(ch)) SaveChannelTrader(ch);
}

void SaveLiveTradersTimer() {
    SaveLiveTraders();
    // One rtkick gives one call, so the timer sets itself again after each run, 60 seconds on.
    rtkick(60, SaveLiveTradersTimer);
}

void HangupGame() {
    PortLock[usrnum] = 0;
    CheckContexts(99);
    ReleaseClaims();
    CloseHelpFile(usrnum);
    PlayerRecord &me = Me();
    ScratchRecord &sc = MyScratch();
    // The same rule as in SavesLive: a player still in the entry checks is neither announced nor
    // saved.
    if (InGame[usrnum] && me.GameID != 0 && !(sc.FlagsC & EntryCheck)) {
        if (me.PlanetID != 0) {
            // Drops whatever was half built when the line was lost, so the sector receives only
            // the announcement.
            clrprf();
            TellMySector(WormholeText);
            me.PlanetID = 0;
            // Moving planet cargo costs its turn even when he hangs up before leaving the planet,
            // but the count never goes below 0.
            if ((sc.FlagsA & PlanetCargoMoved) && TurnsCounted() && me.TurnsLeft > 0) --me.TurnsLeft;
        }
        clrprf();
        TellMySector(ExitsText);
        SavePlayer(&me, 1);
        if (me.ShipID != 0) SaveShip(&MyShip(), 1);
    }
    ReleaseNavLock(usrnum);
    // Only the holder may free the lock, and the waiters must be woken or they would wait on a
    // channel that has gone.
    if (RankingLock == usrnum) {
        RankingLock = NoChannel;
        SignalWaiters(RankingLockFreed);
    }
    ReleaseTavernLocks();
    ContextActive[usrnum] = 0;
    InGame[usrnum] = 0;
    CheckGameLock(1);
}

void SetChannelStatus() {
    const PlayerRecord &me = Me();
    ChannelStatus[usrnum] = ChannelStatusEntry{me.GameID, StatusSwitches(me)};
}

int16_t LoadChannelStatus() {
    PlayerRecord rec{};
    const char *userid = usaptr ? usaptr->userid : "";
    // Looks the user up by his host id. Without a record he gets id 0 and the intro screens
    // switched on.
    if (!PlayerFile.AcqEQ(&rec, KeyText(userid, sizeof rec.UserID), PlyKeyUserID)) {
        ChannelStatus[usrnum] = ChannelStatusEntry{0, StatusIntroScreens};
        return 0;
    }
    ChannelStatus[usrnum] = ChannelStatusEntry{rec.GameID, StatusSwitches(rec)};
    return 1;
}

int16_t ChannelWantsIntro() {
    return (ChannelStatus[usrnum].Switches & StatusIntroScreens) ? 1 : 0;
}

// Half rounds down, so 3 turns give 1 and 1 gives 0. No delay is -1, which MoveDelay tests for.
int MoveDelayTurns(int mode, int turnsPerWarp) {
    switch (mode) {
    case MoveDelayNormal: return turnsPerWarp;
    case MoveDelayDouble: return 2 * turnsPerWarp;
    case MoveDelayHalf: return turnsPerWarp / 2;
    case MoveDelayNone: return -1;
    default: DebugLog("! Unknown delay mode: %d", mode); return turnsPerWarp;
    }
}

bool MoveDelayOver(uint32_t start, uint32_t now, uint32_t turns) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ticks.
    return static_cast<uint32_t>(now - start) >= turns * MoveDelayTicksPerTurn;
}

void MoveDelay() {
    uint32_t start = hrtval();
    int turns = MoveDelayTurns(Options.MoveDelay, TurnsPerWarp());
    if (turns < 0 || NoShipDelay) return;
    SetAtPrompt(1);
    uint32_t ticks = static_cast<uint32_t>(turns) * MoveDelayTicksPerTurn;
    // The channel may resume early, so the time is checked again and only the remainder is asked
    // for.
    while (!MoveDelayOver(start, hrtval(), static_cast<uint32_t>(turns))) {
        // A timed wait: the host holds the channel's next cycle until the delay is over.
        btudly(usrnum, ticks - static_cast<uint32_t>(hrtval() - start));
        GameYield();
    }
    SetAtPrompt(0);
    if (CheckAbort() && (MyScratch().FlagsA & AutopilotOn)) MyScratch().FlagsA |= StopAutopilot;
}
