// entry.cpp - game entry: the welcome and the access check, a returning trader's day (death wait,
// reward, turns), a new ship after a loss, and the turn refill by the hours away.
#include "engine/online/entry.h"

#include <algorithm>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/online/frontmenu.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/online/session.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/htime.h"
#include "host/huser.h"


// The new ship's name: at most this many letters, as its prompt says.
constexpr int ShipNameLetters = 30;
namespace {

constexpr int PlayKeyOption = 6;

// With no account at hand the name is an empty text, so callers can print or copy the result
// without testing it.
const char *AccountUserID() { return usaptr ? usaptr->userid : ""; }

void Welcome()
{
    TextOut.Printf("\r\x1b[0;32mInitializing...\r\r");
    TextOut.Printf("\x1b[0;32m       Hello \x1b[1;36m%s\x1b[0;32m, welcome to:\r\r", AccountUserID());
    TextOut.Printf("           \x1b[1;33mZorvane 3000\x1b[1;36m \x1b[1;31mver \x1b[1;36m%s\r", GameVersion);
    TextOut.Printf("           \x1b[1;33m(Compiled %s %s)\r\r", __DATE__, __TIME__);
    TextOut.Printf("           \x1b[0;32mTrade, build and fight your way across the stars.\r");
    TextOut.Printf("           \x1b[0;32mType \x1b[1;33m?\x1b[0;32m at a prompt for its keys, \x1b[1;33m!\x1b[0;32m for "
                   "its page of the manual.\r");
    TextOut.Printf("           \x1b[0;32mYour host: \x1b[1;36m%s\r\r", bbsttl ? bbsttl : "");
}

void OfferDailyLog()
{
    TextOut.Printf("\x1b[0;32mShow today's log? (\x1b[1;33mY/N\x1b[0;32m) [\x1b[1;36mN\x1b[0;32m] ");
    // A refusal returns before the banner; a yes lists the log of the game date, GameToday, and
    // then sends the output on.
    if (!GetYesNo()) return;
    TextOut.Printf("   \x1b[1;34m  -=-=-=-=-=-=-=-=-=-\x1b[1;36m Zorvane \x1b[1;31m3000 \x1b[1;36mver %s "
                   "\x1b[1;34m-=-=-=-=-=-=-=-=-=-  \x1b[0m   \r",
                   GameVersion);
    ShowGameLog(FormatDate(GameToday()));
    SendOutput(usrnum);
}

// Who destroyed his ship, told while he waits to come back.
void TellKillerWhileWaiting(const PlayerRecord &me)
{
    // The special killer numbers are sorted out first, because only a number that passes them is
    // compared with his own GameID or handed to OwnerName. Zero still gets a line here: this is
    // called only for a trader who is kept waiting.
    switch (me.KillerID) {
    case 0: TextOut.Printf("\x1b[1;5;31mYour ship was destroyed!\x1b[0m\r"); return;
    case IdFerrengi: TextOut.Printf("\x1b[1;5;31mThe Ferrengi destroyed your ship!\x1b[0m\r"); return;
    case IdSpacePirates:
        TextOut.Printf("\x1b[1;5;31mYour ship was destroyed by someone who has been deleted.\x1b[0m\r");
        return;
    case IdRogueMercs: TextOut.Printf("\x1b[1;5;31mYour ship was destroyed by accident!\x1b[0m\r"); return;
    default: break;
    }
    if (me.KillerID == me.GameID)
        TextOut.Printf("\x1b[1;5;31mYou destroyed your own ship!\x1b[0m\r");
    else
        TextOut.Printf("\x1b[1;33m%s\x1b[1;5;31m destroyed your ship!\r\x1b[0m", OwnerName(me.KillerID));
}

// How he died last time, told when he is back.
void TellLastDeath(const PlayerRecord &me)
{
    // Zero means there is no death to tell. ReturningPlayer calls this for every trader it lets
    // past the wait, so the ordinary case must stay silent.
    switch (me.KillerID) {
    case 0: return;
    case IdFerrengi: TextOut.Printf("\x1b[1;5;31mYou have been ambushed by the Ferrengi!\x1b[0m\r"); return;
    case IdSpacePirates:
        TextOut.Printf("\x1b[1;33mYour ship was destroyed by a person who has been deleted.\r");
        return;
    case IdRogueMercs: TextOut.Printf("\x1b[1;31mYour ship was destroyed by accident!\x1b[0m\r"); return;
    default: break;
    }
    if (me.KillerID == me.GameID)
        TextOut.Printf("\x1b[1;33mYou managed to destroy your ship your last time on.\r");
    else
        TextOut.Printf("\x1b[1;33m%s destroyed your ship!\r", OwnerName(me.KillerID));
}

// His stored ship into the live block; a ship that is not in the file leaves him without one.
void LoadOwnShip(UserGameBlock &block)
{
    PlayerRecord &me = block.Player;
    // Without a ship number the live ship stays as EnterGame cleared it.
    if (me.ShipID == 0) return;
    ShipRecord ship{};
    uint16_t id = me.ShipID;
    // The record is read into a local first, so a failed read leaves the live ship untouched. A
    // number above Cfg.Ships is not looked up at all and counts as missing.
    if (id <= Cfg.Ships && ShipFile.AcqEQ(&ship, &id, ShpKeyShipID) == 1) {
        block.Ship = ship;
        return;
    }
    GameLog("Missing ship #%u!  Giving player null ship.", unsigned{me.ShipID});
    // Clearing the number is what gets him a new ship: ReturningPlayer calls ReplaceShip for
    // ShipID 0 even when nobody killed him.
    me.ShipID = 0;
}

// A new ship for a trader who lost his; 0 when he may play on.
int16_t ReplaceShip(UserGameBlock &block)
{
    PlayerRecord &me = block.Player;
    // The limit counts only while a tournament is set. With TMaxKills 3, a trader blown up three
    // times still gets a ship and the fourth loss puts him out.
    if (Cfg.TDaysOpen != 0 && me.TimesBlownUp > Cfg.TMaxKills) {
        TextOut.Printf("\x1b[0;33mSorry, you have been blown up too many times and are\r");
        TextOut.Printf("now out of the tournament!\r");
        return 1;
    }
    // Turns are counted afresh, so none left from before the loss carry over. With LastHourOn 0
    // and LastDayOn today, he gets the hours since midnight: at 10 o'clock a TurnBase of 240 gives
    // 10 * 240 / 24 = 100. An earlier LastDayOn brings more, up to the full allowance.
    me.TurnsLeft = 0;
    me.LastHourOn = 0;
    RegenerateTurns(me);
    // In the first hour after midnight the count above can be 0; he then gets one hour's worth, 10
    // turns for a TurnBase of 240. A TurnBase below 24 still gives 0.
    if (me.TurnsLeft == 0) me.TurnsLeft = static_cast<uint16_t>(Cfg.TurnBase / 24);
    // InitShip returns nothing, so ShipID is the sign of its success: it is 0 when no slot could
    // be used, and the session then ends.
    InitShip(ClaimShipSlot(1));
    if (me.ShipID == 0) return 1;
    ReleaseShipClaim(1);
    me.KillerID = 0;
    SaveShip(&block.Ship, 1);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

uint16_t GameDayNumber() { return static_cast<uint16_t>(cofdat(static_cast<uint16_t>(GameToday()))); }

// The host packs the time with the hour above eleven bits of minutes and seconds. 13:30 is 13 *
// 2048 + 30 * 32 = 27584, and the shift gives back 13.
int16_t CurrentHour() { return static_cast<int16_t>(now() >> 11); }

int HoursSinceLastOn(const PlayerRecord &player)
{
    // The hour difference may be negative and the days make up for it: last on at 22 on day 100,
    // now 3 on day 101, gives 3 - 22 + 24 = 5. The clamp turns a stamp that lies in the future
    // into 0 and a long absence into 24.
    long hours = (CurrentHour() - player.LastHourOn) + 24L * (GameDayNumber() - long{player.LastDayOn});
    return static_cast<int>(std::clamp(hours, 0L, 24L));
}

void RegenerateTurns(PlayerRecord &player)
{
    // Multiplying before dividing keeps the fraction of an hourly share: 12 hours of a TurnBase of
    // 100 give 1200 / 24 = 50, where 12 * (100 / 24) would give 48. The time stamps are not moved
    // here, so a second call for the same absence would add the turns again.
    long turns = player.TurnsLeft + static_cast<long>(HoursSinceLastOn(player)) * Cfg.TurnBase / 24;
    player.TurnsLeft = static_cast<uint16_t>(std::min(turns, long{Cfg.TurnBase}));
}

int16_t EnterGame()
{
    UserGameBlock &block = *pUsers[usrnum];
    PlayerRecord &me = block.Player;
    ScratchRecord &sc = SCRATCH[usrnum];

    // Nothing of the channel's last player or ship stays behind in the live block.
    block.Player = PlayerRecord{};
    block.Ship = ShipRecord{};
    sc = ScratchRecord{};
    // The user-id goes in after the clearing, which would have wiped it, and is there for a user
    // who turns out to have no trader.
    stzcpy(me.UserID, AccountUserID(), sizeof me.UserID);
    sc.FlagsC |= EnteringGame;
    ClearScreen();

    // The key to play is tested before anything of the game is shown.
    if (!OptionFile.HasMKey(PlayKeyOption)) {
        Welcome();
        PausePrompt();
        TextOut.Printf("\x1b[1;31mSorry, you do not have the required access to start a\r");
        TextOut.Printf("player in Zorvane.  If you have any questions, please\r");
        TextOut.Printf("e-mail the Sysop.\r\r");
        return 1;
    }
    OfferDailyLog();
    Welcome();

    // The flag covers the lookup and whichever of ReturningPlayer and NewPlayer runs, and comes
    // off here only once the user is admitted.
    sc.FlagsC |= EntryCheck;
    PlayerRecord found{};
    bool newTrader = false;
    // The search fills a local record, and the live player is replaced only on a hit. On a miss he
    // keeps the cleared record with just the user-id for NewPlayer to build on.
    if (PlayerFile.AcqEQ(&found, KeyText(AccountUserID(), sizeof found.UserID), PlyKeyUserID) == 1) {
        me = found;
        if (ReturningPlayer()) return 1;
    } else {
        if (NewPlayer()) return 1;
        newTrader = true;
    }
    sc.FlagsC &= static_cast<uint8_t>(~EntryCheck);
    if (newTrader && Cfg.NewPlayerPlanets) PlaceHomePlanet();
    // A commission needs an alignment of at least 1, and this is tested at each admission: a
    // trader at 0 or below loses the flag on his way in.
    if (me.Alignment < 1) me.Flags &= static_cast<uint8_t>(~PlayerFlagCommissioned);
    return 0;
}

int16_t ReturningPlayer()
{
    UserGameBlock &block = *pUsers[usrnum];
    PlayerRecord &me = block.Player;
    uint16_t today = GameDayNumber();

    GameLog("%s (#%u): Ran Zorvane", AccountUserID(), unsigned{me.GameID});
    TextOut.Printf("\r");
    PausePrompt();
    // This comes before the steps that use GameID to find the trader or to compare him with his
    // killer.
    if (me.GameID == 0) {
        TextOut.Printf("\x1b[1;5;31mYour player structure is damaged.  Please write mail to Sysop.\r");
        return 1;
    }
    // Credits can hold fractions: 0.4 becomes 1, while 0 and negative amounts stay as they are.
    if (me.Credits > 0 && me.Credits < 1) me.Credits = 1;
    LoadOwnShip(block);
    ShowAvoidedSectors();

    // A LastDayOn in the future is the death wait. With LastDayOn 105 and today 103 he is told 2
    // days and turned away before messages, turns or reward.
    if (today < me.LastDayOn) {
        TellKillerWhileWaiting(me);
        TextOut.Printf("\x1b[0;32mYou must wait for \x1b[1;33m%d\x1b[0;32m day(s) to get back in.\r",
                       me.LastDayOn - today);
        return 1;
    }
    // The same-day refill happens here and the refill for a later day further down, so one entry
    // never runs both. A killed trader whose wait ends today gets neither, since ReplaceShip
    // counts his turns.
    if (today == me.LastDayOn && me.KillerID == 0) {
        TextOut.Printf("\x1b[1;33mYou have been on today.\r");
        RegenerateTurns(me);
        if (me.TurnsLeft == 0)
            TextOut.Printf("\x1b[0;32mYou don't have any turns left today. You will not be allowed to move.\r");
    }
    // today >= LastDayOn from here on.
    ShowNewMessages();
    PausePrompt();
    int days = today - me.LastDayOn;
    if (days != 0) RegenerateTurns(me);
    if (days == 1)
        TextOut.Printf("\x1b[0;32mYou were in the game yesterday.\r");
    else if (days > 1)
        TextOut.Printf("\x1b[0;35mWe haven't seen you in \x1b[1;33m%d\x1b[0;35m days, welcome back.\r", days);
    // The reward is for the first entry of a day. LastDayOn is set to today afterwards, which
    // makes the difference 0 the next time.
    if (days > 0) {
        TextOut.Printf("\x1b[0;32mFor playing your turns today, ");
        AddExperience(me.GameID, 1, 1);
        TextOut.Printf("\x1b[0;32mand ");
        AddAlignment(me.GameID, 1, 1, 0);
    }
    if (me.KillerID == 0) {
        if (days > 0) {
            // Only a trader who was not killed is stamped and saved this early. For a killed one
            // the old day must stand, because ReplaceShip still measures his absence from it.
            me.LastDayOn = today;
            SavePlayer(&me, 1);
        }
        TextOut.Printf("\x1b[0;33m\rYou have \x1b[1;33m%d\x1b[0;33m turns this Stardate.\r", me.TurnsLeft);
    }
    TellLastDeath(me);
    if ((me.ShipID == 0 || me.KillerID != 0) && ReplaceShip(block)) return 1;
    // The stamps move last: RegenerateTurns measures from them, and stamping earlier would make
    // the absence 0 hours.
    me.LastDayOn = today;
    me.LastHourOn = CurrentHour();
    return 0;
}

void InitShip(uint16_t slot)
{
    UserGameBlock &block = *pUsers[usrnum];
    PlayerRecord &me = block.Player;
    ShipRecord &ship = block.Ship;
    const bool newTrader = SCRATCH[usrnum].FlagsA & NewTrader;

    // The marker must not end up in ShipID, where ReplaceShip would take it for a ship. A slot of
    // 0 fails as well, further down, and also leaves ShipID 0.
    if (slot == NoSlotFree) {
        DebugLog("No ship slots available!  Returning.");
        me.ShipID = 0;
        return;
    }
    TextOut.Printf("\r\x1b[1;5;31mYour ship is being initialized.\x1b[0m\r");
    me.ShipID = slot;
    if (slot == 0) {
        TextOut.Printf("\rSorry, no ships are available!\r");
        return;
    }
    me.KillerID = 0;
    // Cash in hand is set, not added to, for a replacement too. His bank balance, experience and
    // alignment are reset only for a new trader.
    me.Credits = Cfg.InitialCreds;
    if (newTrader) {
        DebugLog("Setting up scratch ship record");
        me.Experience = 0;
        me.Alignment = 0;
        me.MemberOfCorp = 0;
        me.TimesBlownUp = 0;
        std::memset(me.Explored, 0, sizeof me.Explored);
        std::memset(me.Avoided, 0, sizeof me.Avoided);
        me.BankBalance = 0;
        me.BadCount = 0;
        me.BadBounty = 0;
        me.BadClaimant = 0;
        me.Reserved68[2] = me.Reserved68[3] = 0;   // the word at offset 70
        me.PlanetID = 0;
        // A new trader starts with the whole allowance. After a loss this branch is skipped, so
        // the turns ReplaceShip worked out survive.
        me.TurnsLeft = Cfg.TurnBase;
        me.AnsiOK2 = 1;
        me.Noise = 1;
        me.Radio2 = 0;
        me.Radio1 = 1;
        DebugLog("Setting extra info");
        SetChannelStatus();
    }

    // Clearing the whole record keeps shields, photons, scanner or a limpet of the lost ship from
    // passing to the new one.
    ship = ShipRecord{};
    ship.ShipID = slot;
    // The placeholder keeps the first round of the loop from complaining about a blank name, as
    // that reminder is printed whenever the name is empty.
    stzcpy(ship.ShipName, "* New ship *", sizeof ship.ShipName);
    ship.DateBuilt = GameToday();
    ship.Fighters = Cfg.InitialFigs;
    ship.SubType = static_cast<uint8_t>(RandMod(26));
    ship.OwnerID = me.GameID;
    ship.Holds = newTrader ? Cfg.InitialHolds : 10;
    ship.ShipType = newTrader ? 1 : 2;

    TextOut.Printf("\r\x1b[1;36mYou must now christen your new %s %s\r", ShipMakerName(ship.SubType),
                   ShipTypeAt(ship.ShipType).ShipClass);
    TextOut.Printf("\x1b[1;36mChoose a name carefully as you will have it for awhile!\r");
    for (;;) {
        DebugLog("Asking for ship name");
        TextOut.Printf("\r");
        if (!ship.ShipName[0]) TextOut.Printf("\x1b[0;32mYou cannot have a blank ship name.\r");
        TextOut.Printf("\x1b[1;36mWhat do you want to name your ship? (30 letters)\r\x1b[0;33m");
        InputLine(ship.ShipName, ShipNameLetters + 1, 0); // as many letters as the prompt says
        // Trimming comes before the tests so that a name of nothing but spaces counts as blank.
        Trim(ship.ShipName);
        // An empty name is asked for again at once, with the reminder above.
        if (!ship.ShipName[0] || CheckProfanity(ship.ShipName)) continue;
        if (IsReservedShipName(ship.ShipName)) {
            TextOut.Printf("\x1b[0;32mSorry, that is not an available ship name.\r");
            continue;
        }
        TextOut.Printf("\r\x1b[0;32m%s\x1b[1;36m is what you want? ", ship.ShipName);
        // A yes is the only way out of the loop; a no asks for the name again from the start.
        if (GetYesNo()) break;
    }
    GameLog("%s: Made new ship under the name %s", AccountUserID(), ship.ShipName);
    MoveSelfTo(1);
    SetShipPilot(slot, me.GameID);
    SetShipCloaked(slot, false);
}
