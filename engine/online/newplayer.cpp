// newplayer.cpp - the making of a new trader: his slots, his name and its checks, his ship, and
// the home planet the Federation grants him when the game is set up so.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/online/entry.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/frontmenu.h"
#include "engine/gamerules.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hinput.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Turns a caller who has no player record into a trader, checks the name he takes, and can give
// him a home planet. NewPlayer claims a player slot and a ship slot, then gets a name through
// ChooseAlias or AskAlias, both of which rely on ValidateTraderName, and saves both records before
// it releases the claims. PlaceHomePlanet looks for a sector and hands it to CreateHomePlanet,
// which needs the GameID that NewPlayer assigns. They all work on the current channel's block,
// pUsers[usrnum].
constexpr int HomePlanetTries = 50;
constexpr int FirstOpenSector = 11;   // sectors 1..10 are Federation space

const char *AccountUserID() { return usaptr ? usaptr->userid : ""; }

// Each early return of NewPlayer goes through here, so a refused caller holds no slot. The
// releases pass 0 here, where the finished path passes 1.
void GiveBackSlots()
{
    ReleasePlayerClaim(0);
    ReleaseShipClaim(0);
}

std::string Upper(const char *text)
{
    std::string u(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented letters can have in a signed char.
    for (char &c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Matches anywhere in the text and minds case, so both sides must already be upper case: "XSYSOPX"
// holds "SYSOP".
bool Holds(const std::string &text, const std::string &word) { return text.find(word) != std::string::npos; }

void RefuseWord(const char *lead, const std::string &word)
{
    TextOut.Printf("%s\x1b[0;32mSorry, you cannot use the word %s in your name.\r", lead, word.c_str());
}

// Is the name that of a living trader (a record with an account)? Records of purged traders keep
// their old names but are free slots, so their names are free again.
bool NameTaken(const std::string &upper)
{
    PlayerRecord p{};
    if (PlayerFile.AcqEQ(&p, KeyText(upper.c_str(), sizeof p.GameName), PlyKeyGameName) != 1) return false;
    // Several records can share one name, so the walk goes on in key order until the name changes.
    // If the first "ZED" has an empty UserID and the second has an account, the answer is still
    // true.
    do {
        if (!sameas(p.GameName, upper.c_str())) return false;
        if (p.UserID[0] != '\0') return true;
    } while (PlayerFile.AcqNext(&p, PlyKeyGameName) == 1);
    return false;
}

// Ask for an alias until one is accepted and confirmed.
void AskAlias(PlayerRecord &me)
{
    for (;;) {
        TextOut.Printf("\x1b[0;35mWhat Alias do you want to use? ");
        // The typed line goes straight into the player's record, so a refused name stays there
        // until the next answer overwrites it. The loop ends only on a name that was both accepted
        // and confirmed.
        InputLine(me.GameName, sizeof me.GameName, 0);
        if (!ValidateTraderName(me.GameName)) continue;
        TextOut.Printf("\r\x1b[0;32mThat alias would look like this in the game:\r");
        TextOut.Printf("\x1b[1;33mCommander %s is attacking with 10,000 fighters!\r\r", me.GameName);
        TextOut.Printf("\x1b[0;32m%s\x1b[0;35m is what you want? (Y/N): ", me.GameName);
        if (GetYesNo()) return;
    }
}

}  // namespace

// Returns 0 when the trader has been made, and 1 when he was turned away or declined; the records
// are saved only in the first case.
int16_t NewPlayer()
{
    UserGameBlock &block = *pUsers[usrnum];
    PlayerRecord &me = block.Player;
    ScratchRecord &sc = SCRATCH[usrnum];
    uint16_t today = GameDayNumber();

    // Both slots are claimed before any question is asked, so they stay his while he answers.
    // Every return below must therefore release both claims.
    uint16_t playerSlot = ClaimPlayerSlot(1);
    uint16_t shipSlot = ClaimShipSlot(1);
    sc.FlagsC &= static_cast<uint8_t>(~EnteringGame);

    // A TDaysOpen of 0 means no limit. With 30, a game aged 29 still takes new players and one
    // aged 30 does not.
    if (Cfg.TDaysOpen != 0 && Cfg.GameAge >= Cfg.TDaysOpen) {
        GiveBackSlots();
        TextOut.Printf("\x1b[0;33mI'm sorry, but game is in tournament mode and is no longer\r");
        TextOut.Printf("\x1b[0;33maccepting new players.  If you have any questions, write\r");
        TextOut.Printf("\x1b[0;33mmail to the Sysop.\r");
        return 1;
    }
    // One claim may have succeeded while the other failed, so both are given back. If both failed,
    // the log names only the players.
    if (playerSlot == NoSlotFree || shipSlot == NoSlotFree) {
        GiveBackSlots();
        TextOut.Printf("\x1b[0;33mI'm sorry, but the game is full.\r\x1b[0;33mPlease leave a message for the Sysop so\r"
                       "\x1b[0;33mhe can save a space for you when one opens up.\r");
        if (playerSlot == NoSlotFree)
            GameLog("%s : New player not allowed - game full (players used up).", AccountUserID());
        else
            GameLog("%s : New player not allowed - game full (ships used up).", AccountUserID());
        return 1;
    }
    TextOut.Printf("\x1b[0;32mYou were not found in the player database.\r");
    TextOut.Printf("\x1b[1;37;44mWould you like to start a new character in this game?  (Type \x1b[1;33mY\x1b[1;37;44m "
                   "or \x1b[1;33mN\x1b[1;37;44m) \x1b[0m");
    if (!GetYesNo()) {
        GiveBackSlots();
        TextOut.Printf("\r\x1b[0;32mVery well, hope you decide to join the game later!\r\x1b[0;32mShutting down...\r");
        return 1;
    }
    TextOut.Printf("\r\x1b[1;33mGreat!\x1b[0;32m You're on your way to becoming a Galactic Power!\r\r");
    TextOut.Printf("\x1b[0;32mNotice:  If you don't play for \x1b[1;33m%d\x1b[0;32m days, your ship\r",
                   Cfg.DaysTilDeletion);
    TextOut.Printf("\x1b[0;32mand your assets will be removed to make room for someone else.\r\r");

    // Either branch leaves an accepted name in me.GameName, which the save below depends on.
    if (Cfg.AllowAliases) {
        ChooseAlias();
    } else {
        // His user-id must pass the same checks as any name; a refused one asks for another.
        stzcpy(me.GameName, AccountUserID(), sizeof me.GameName);
        if (!ValidateTraderName(me.GameName)) AskAlias(me);
    }

    sc.FlagsA |= NewTrader;
    me.GameID = playerSlot;
    // Messages still stored for the slot were for the trader purged from it (his corporation's
    // memos among them), not for the new one.
    DeleteMessages(playerSlot);
    me.ShipID = shipSlot;
    me.AnsiOK = usaptr ? (usaptr->ansi & 1) : 0;
    me.Noise = 1;
    // The ship has to be set up before SaveShip writes block.Ship.
    InitShip(shipSlot);
    SavePlayer(&me, 1);
    SaveShip(&block.Ship, 1);
    GameLog("%s (#%u): New player in Zorvane", AccountUserID(), unsigned{me.GameID});
    GameLog("Under the assumed name of %s", me.GameName);

    // Set after SavePlayer, so the record just written does not hold these two values; they sit in
    // the channel's copy until it is saved again.
    me.LastDayOn = today;
    me.LastHourOn = CurrentHour();
    // The claims end only after both records are saved, so neither slot is let go before its
    // record exists.
    ReleasePlayerClaim(1);
    ReleaseShipClaim(1);
    return 0;
}

// Enter and B both take the user-id. If that name is refused the question comes back, and only N
// leads on to AskAlias, which does not return without a good name.
void ChooseAlias()
{
    PlayerRecord &me = pUsers[usrnum]->Player;
    me.GameName[0] = '\0';
    TextOut.Printf("\x1b[1;36mDo you wish to make up a new Alias for your Trader Name,\r");
    TextOut.Printf("\x1b[1;36mor would you rather use your BBS name of \x1b[1;33m%s?\r", AccountUserID());
    for (;;) {
        TextOut.Printf("\x1b[1;33mUse \x1b[0;35m(\x1b[0;32mN\x1b[0;35m)\x1b[1;33mew Name or \x1b[0;35m(\x1b[0;32mB\x1b[0;35m)"
                       "\x1b[1;33mBS Name \x1b[1;36m[B] \x1b[1;33m? ");
        uint8_t key = GetKeyFrom("\rBN", 0, 0);
        TextOut.Printf("%c\r", key == 'N' ? 'N' : 'B');
        if (key == 'N') break;
        stzcpy(me.GameName, AccountUserID(), sizeof me.GameName);
        if (ValidateTraderName(me.GameName)) return;
    }
    AskAlias(me);
}

int16_t IsSpecialSenderName(const char *name)
{
    // Relies on the owner ids running without a gap from the first to the last, both included.
    for (uint16_t id = IdDeployedFighters; id <= IdRogueMercs; ++id)
        if (sameas(name, OwnerName(id))) return 1;
    // The prefix is six characters long, so name[6] is the first one after it. "Corp #12" is
    // refused, while "Corp #" and "Corp #12a" get past this test.
    if (sameto("Corp #", name) && name[6] != '\0') {
        const char *digit = name + 6;
        while (std::isdigit(static_cast<unsigned char>(*digit))) ++digit;
        if (*digit == '\0') return 1;
    }
    // Only the start is compared, so a longer name beginning this way counts as well.
    return sameto("Unkn plyr", name) ? 1 : 0;
}

// Trims the caller's buffer in place, even when the name is then refused. The first check that
// fails ends the work with 0; the file lookup comes last, after the checks on the text alone.
int16_t ValidateTraderName(char *name)
{
    Trim(name);
    if (!name[0]) {
        TextOut.Printf("\x1b[0;32mSorry, you must enter something for a name.\r");
        return 0;
    }
    if (CheckProfanity(name)) return 0;
    std::string upper = Upper(name);
    if (Holds(upper, "SYSOP") && !HasSysopKey()) {
        RefuseWord("", "SYSOP");
        return 0;
    }
    // Titles are matched as parts of the name, not as whole words. No title in the tables may be
    // empty, since an empty string is found in every name and would refuse them all.
    for (int level = 0; level < RankLevels; ++level) {
        for (const char *title : {GoodRankTitles[level], EvilRankTitles[level]}) {
            std::string word = Upper(title);
            if (Holds(upper, word)) {
                RefuseWord("\r", word);
                return 0;
            }
        }
    }
    // The names the game gives its own owners and senders, and the names of living traders.
    if (IsSpecialSenderName(name) || NameTaken(upper)) {
        TextOut.Printf("\r\x1b[0;32mSorry, you cannot use the name %s, it's already in use.\r", upper.c_str());
        return 0;
    }
    return 1;
}

// Gives 1 for a refused name but prints nothing, so any message is up to the caller.
int16_t IsReservedShipName(const char *name)
{
    return Holds(Upper(name), "SYSOP") && !HasSysopKey() ? 1 : 0;
}

void PlaceHomePlanet()
{
    TextOut.Printf("\x1b[1;5;31mPlease wait...\x1b[0m ");
    // With fewer than 11 sectors there is no open one, and the range passed to RandMod below would
    // be zero or negative.
    if (Cfg.Sectors < FirstOpenSector) return;
    // The tries are bounded so that a crowded universe cannot hold the caller here; if all 50
    // fail, he simply gets no planet.
    for (int tries = 0; tries < HomePlanetTries; ++tries) {
        // With 1000 sectors the range is 990, so a draw of 0 to 989 becomes sector 11 to 1000.
        uint16_t s = static_cast<uint16_t>(RandMod(Cfg.Sectors - FirstOpenSector + 1) + FirstOpenSector);
        if (s == Cfg.StarDockSector || PlanetsInSector(s) >= Cfg.MaxPlanetSect) continue;
        if (GetSector(s).Fighters > 0) continue;
        // Both directions are checked because the way out from sector 1 need not be the way back.
        if (CourseIsClear(1, s, nullptr) && CourseIsClear(s, 1, nullptr)) {
            CreateHomePlanet(s);
            return;
        }
    }
}

void CreateHomePlanet(uint16_t s)
{
    UserGameBlock &block = *pUsers[usrnum];
    PlayerRecord &me = block.Player;
    int cls = RandomPlanetClass(s);
    // A channel claim: a hang-up while the planet is being named frees the slot again.
    uint16_t slot = ClaimPlanetSlot(1);
    if (slot == NoSlotFree) return;

    // Zeroed first, so every field not set below starts at nothing.
    PlanetRecord planet{};
    planet.PlanetID = slot;
    planet.OwnerID = me.GameID;
    planet.Class = static_cast<uint8_t>(cls);
    planet.LastDayProduction = today();
    planet.LastMinProduction = now();
    planet.Location = s;
    stzcpy(planet.Creator, "<System>", sizeof planet.Creator);
    // A draw of 0 to 49 gives 25 to 74 colonists for each product.
    planet.OreColonists = RandMod(50) + 25;
    planet.OrgColonists = RandMod(50) + 25;
    planet.EquColonists = RandMod(50) + 25;

    OptionFile.Prf(64);
    // A name of blanks is empty after the trim, so it is asked for again.
    do {
        TextOut.Printf("\x1b[0;35mWhat do you want to name this planet? (%s\x1b[0;35m)\r", PlanetClassAt(cls).Name);
        TextOut.Printf("\x1b[0;32m[---------------------------------------]\r");
        InputLine(planet.PlanetName, sizeof planet.PlanetName, 0);
        Trim(planet.PlanetName);
    } while (!planet.PlanetName[0]);

    // The planet is saved and placed before its claim is released, so the slot is not let go while
    // its record is missing.
    SavePlanet(&planet);
    SetPlanetLocation(slot, s);
    ReleasePlanetClaim(1);
    // Player and ship are moved to the planet's sector both in the channel's records and through
    // the location setters; the two must agree.
    me.PlanetID = slot;
    me.Location = s;
    block.Ship.Location = s;
    SetShipLocation(block.Ship.ShipID, s);
    SetPlayerLocation(me.GameID, s);
}
