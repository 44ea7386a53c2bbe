// mothership.cpp - the Ferrengi mothership: fought only from a captured Ferrengi ship, and her
// taunts over the Federation Comm-Link before she jumps away from traders.
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/battle.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hout.h"
#include "host/huser.h"
#include "places/combat/combat.h"

namespace {

constexpr int32_t MotherShields = 100;     // fresh in every attack
constexpr uint8_t MotherOdds = 25;
// With fewer fighters than this she stays silent.
constexpr int32_t TauntingFighters = 10000;

// Rows is the bound of the random pick, so it must not exceed the number of texts filled in: an
// entry left out would be null and PrintTaunt would search a null string.
struct TauntTable {
    int Rows;
    const char *Text[9];
};

// Taunts for a trader flying a captured Ferrengi ship, and for everybody else.
const TauntTable FerrengiTaunts[2] = {
    {9,
     {"Your tiny human brain is incapable of understanding your own danger, %s!",
      "I scoff at %s and the Federation's vain attempts to stop me.",
      "Eat my ion trail, %s.  You're nothing but a hairless ape.",
      "As soon as our battle station is complete, no human will remain alive in this galaxy",
      "The depths of space are a very cold place to die, %s.",
      "%s!  Tell Zyrain I'll be back for him.",
      "Flee this galaxy while you can, wretched humans.",
      "I have seen the future and you have no part in it, %s.",
      "If you think you can defeat me, %s, I will be waiting in The Simurgh Zone."}},
    {9,
     {"You can't hope to damage me in that pitiful human craft, %s.  Give it up!",
      "Eat my ion trail, %s.  You're nothing but a hairless ape.",
      "You humans are all alike, polluting space in those awful human ships.",
      "As soon as our battle station is complete, no human will remain alive in this galaxy",
      "The depths of space are an extremely cold place to die, %s.",
      "%s!  Tell Zyrain I'll be back for him.",
      "Flee this galaxy while you can, wretched humans.",
      "I have seen the future and you have no part in it, %s.",
      "If you think you can defeat me, %s, I will be waiting in Triskelion Spur."}},
};

// A taunt with the trader's name for its %s (rows without one print as they stand).
void PrintTaunt(const char *text, const char *name)
{
    // The taunt is handed to Printf as data and not as the format, so a row without a mark needs
    // no argument. Only the first mark is replaced, and the text continues two characters after
    // it, just past the %s.
    const char *mark = std::strstr(text, "%s");
    if (!mark) {
        TextOut.Printf("%s", text);
        return;
    }
    TextOut.Printf("%.*s%s%s", static_cast<int>(mark - text), text, name, mark + 2);
}

}  // namespace

// Fights one wave against the mothership. The player chooses the fighters to send, the battle is
// worked out in a BattleRecord, and the losses are then taken from his ship and from the shared
// FerrengiMother. If she falls, the rewards and the announcements follow before the losses are
// shown.
void AttackFerrengiMother()
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    if (type.CombatScanner) TextOut.Printf("\x1b[0;32mCombat scanners unable to read enemy shields!\x1b[0m\r");
    if (ship.Fighters <= 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any fighters!\r");
        return;
    }
    // The lambda tells whether she is still in the player's sector. It refers to the live records,
    // so a call made later sees a move that happened in the meantime. Zero or less means no wave
    // is sent.
    const int32_t n = AskFerrengiWave([&] { return FerrengiMother.Sector == static_cast<int32_t>(me.Location); });
    if (n <= 0) return;
    BattleRecord b{};
    SetAttackerFromPlayer(&b, me);
    b.AttackerFighters = n;
    b.DefenderFighters = FerrengiMother.Fighters;
    b.DefenderShields = MotherShields;
    b.DefenderOdds = MotherOdds;
    const int r = ResolveBattle(&b, 1);
    // Leaves before any loss is booked, so ship and mothership stay as they were.
    if (r == BattleNoAttack) return;
    TextOut.Printf("\r");
    ship.Fighters -= b.AttackerLosses;
    FerrengiMother.Fighters -= b.DefenderFighterLosses;
    // She counts as destroyed when her fighters are used up or when the battle itself reports the
    // defender wiped out, even if the subtraction leaves a remainder.
    if (FerrengiMother.Fighters <= 0 || r == BattleDefenderWiped) {
        if (UsesAnsi(0) && me.AnsiOK2) ShowTextSection("SHPBLUP.ANS", 0, 0);
        TextOut.Printf("\r\x1b[0m\x1b[1;5;31mFerrengi Scorpion destroyed!\x1b[0m\r\r");
        TextOut.Printf("\x1b[0;32mScanners are picking up a large amount of heavy\r");
        TextOut.Printf("particle activity in the debris, bombarding our ship\r");
        TextOut.Printf("with unknown forms of energy!  No damage is detected...\r");
        TextOut.Printf("yet.\r\r");
        // The victor's own text is sent off before the announcement for the others is composed.
        SendOutput(usrnum);
        // These values are assigned and not added, so whatever the ship had in these fields before
        // is replaced.
        ship.TranswarpDrive = 1;
        ship.LongScanner = 2;
        ship.PlanetScanner = 1;
        ship.PsyProbe = 1;
        ship.InterdictorOn = 1;
        TextOut.Printf("\r\x1b[1;36m%s's %s\x1b[0m\x1b[0;32m just exploded into a brilliant fireball!\r", MotherCommander,
                       MotherShipClass);
        TellSector(me.Location, usrnum, NoChannel);
        UserLog("\x1b[1;36m%s\x1b[1;5;31m DESTROYED \x1b[0m\x1b[1;36m%s's %s\x1b[0;32m on \x1b[1;33m%s", me.GameName,
                MotherCommander, MotherShipClass, FormatDate(GameToday()));
        // Sector -1 means she is nowhere: a player's location can't equal it, and the taunt
        // returns early on it. Her fighters are restored at once, ready for her next appearance.
        FerrengiMother.Sector = -1;
        FerrengiMother.Fighters = MothershipFighters;
        AddNavHazard(me.Location, 50);
    }
    // Reached after a victory as well as after an ordinary wave, so the losses are shown and the
    // player saved in both cases.
    ShowFighterLosses(&b);
    SaveCurrentPlayer();
}

void FerrengiMotherTaunt()
{
    // About one call in five goes further. The random draw comes first, so most calls end without
    // looking at her position or the channels.
    if (RandMod(5) != 0 || FerrengiMother.Sector == -1 || FerrengiMother.Fighters < TauntingFighters) return;
    int chan = -1;
    // The search stops at the first channel in the game whose player is in her sector, so one
    // trader is addressed even if several are there.
    for (int c = 0; c < nterms && chan < 0; c++) {
        const UserGameBlock *block = pUsers ? pUsers[c] : nullptr;
        if (InGame[c] && block && static_cast<int32_t>(block->Player.Location) == FerrengiMother.Sector) chan = c;
    }
    if (chan < 0) return;
    // The block can't be null here, because chan is set only after the loop has tested it.
    const UserGameBlock &target = *pUsers[chan];
    const int inFerrengi = IsFerrengiShipType(target.Ship.ShipType) ? 1 : 0;
    const TauntTable &table = FerrengiTaunts[inFerrengi ? 0 : 1];
    clrprf();
    TextOut.Printf("\r\x1b[0;32mIncoming transmission from \x1b[1;36m%s\x1b[0;32m on Federation Comm-Link:\r\x1b[1;33m",
                   MotherCommander);
    // The row is drawn within the chosen table, the first one being for traders in a Ferrengi
    // ship.
    PrintTaunt(table.Text[RandMod(table.Rows)], target.Player.GameName);
    TextOut.Printf("\r");
    // Sends the heading and the taunt printed above as one transmission.
    RadioBroadcast(0);
    DebugLog("InFerrengi: %d", inFerrengi);
}
