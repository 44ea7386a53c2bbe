// fighters.cpp - fighters deployed in a sector: laying and collecting them, the toll a passing
// trader pays, the Federation's penalty for deploying in FedSpace, and the scans of deployed
// fighters, Armid mines and Limpet mines.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/huser.h"
#include "places/combat/fighters.h"

namespace {

// Is the fighter command of some channel in the game handling this sector's fighters?
bool FightersInHand(uint16_t sector) {
    // InGame is tested for null first, so the call also works while that table doesn't exist yet.
    // The sector mark of a channel that has left the game doesn't count, so a mark left behind by
    // such a channel doesn't block the sector.
    for (int ch = 0; ch < nterms; ++ch)
        if (InGame && InGame[ch] && SCRATCH[ch].FighterSector == sector) return true;
    return false;
}

// Fighters with owner 0, or a count of zero or less, are open to whoever asks. The refusal is
// printed here, so a caller just returns on true.
bool NotUnderControl(const SectorRecord &s) {
    if (s.Fighters > 0 && s.FightOwnerID != 0 && IsNotOwner(s.FightOwnerID)) {
        TextOut.Printf("\x1b[0;32mThese fighters are not under your control.\r");
        return true;
    }
    return false;
}

// The others in the sector hear that the player collected (or deployed) fighters.
void TellSectorOthers(bool collects) {
    const PlayerRecord &me = CurrentPlayer();
    // The player's own pending text goes out first; what is printed after this is meant for the
    // others in the sector.
    SendOutput(usrnum);
    if (collects)
        TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m collects the deployed fighters.\r", me.GameName);
    else
        TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m deploys some fighters.\r", me.GameName);
    TellSector(me.Location, usrnum, NoChannel);
}

// Changes the current ship in memory and leaves saving to the caller. The tenth is an integer
// division: 75 holds lose 7 and become 68, 1,005 fighters lose 100, and a ship with fewer than 10
// holds keeps them all.
void FederationPenalty() {
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r");
    OptionFile.Prf(77);
    Cfg.CIntrepidLocation = CurrentPlayer().Location;
    ship.Holds = static_cast<uint8_t>(ship.Holds - ship.Holds / 10);
    ship.Fighters -= ship.Fighters / 10;
    uint8_t *cargo[] = {&ship.OreInv, &ship.OrgInv, &ship.EquInv, &ship.ColInv};
    while (CargoUnitsUsed() > ship.Holds) {
        // A draw that hits an empty cargo type is simply repeated. The loop must end: while the
        // cargo exceeds the holds, at least one of the four types is above zero.
        uint8_t *c = cargo[RandMod(4)];
        if (*c > 0) --*c;
    }
}

// Expects the caller to have marked the sector as in hand. The questions take time, so the sector
// is read again after them and compared with the values noted at the start; a refusal returns
// before the fighter counts change.
void DropTakeFightersHeld(uint16_t sector) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const int32_t shipBefore = ship.Fighters;
    SectorRecord s;
    ReadSector(sector, &s);
    TextOut.Printf("\x1b[1;37;44m<Drop/Take Fighters>\x1b[0m\r\r");
    // With no fighters left, an old owner or mode means nothing. Clearing them in the local copy
    // lets the ownership test and the toll test below treat the sector as free.
    if (s.Fighters <= 0) {
        s.FightOwnerID = 0;
        s.FighterMode = 0;
    }
    if (NotUnderControl(s)) return;
    const int32_t sectorBefore = s.Fighters;
    if (s.FighterMode == FighterToll && s.Fighters > 0) {
        // Tolls are paid out and saved before the player is asked for a number, so he keeps them
        // even if the deployment is refused later.
        if (s.TollCollected > 0) {
            TextOut.Printf("\x1b[0;32mThese fighters have collected \x1b[1;33m%s\x1b[0;32m credits toll!\r", FormatDouble(s.TollCollected));
            TextOut.Printf("\x1b[0;32mYou transfer the credits to your ship.\r");
            me.Credits += s.TollCollected;
            s.TollCollected = 0;
            WriteSector(&s, 0);
            SavePlayer(&me, 1);
        } else {
            TextOut.Printf("\x1b[0;32mThese fighters have not collected any tolls.\r");
        }
    }
    const int32_t fightMax = ShipTypeAt(ship.ShipType).FightMax;
    // Ship and sector fighters form one pool that is dealt out anew, so the number typed is the
    // new total in the sector and not an addition. The sum is 64 bits wide because two 32-bit
    // counts can exceed 32 bits.
    const int64_t available = static_cast<int64_t>(ship.Fighters) + (s.Fighters > 0 ? s.Fighters : 0);
    // What the ship can't carry has to stay in the sector. With 3,000 aboard, 2,000 deployed and a
    // limit of 4,000, the pool is 5,000 and 1,000 are left over.
    int64_t spare = available - fightMax;
    if (spare < 0) spare = 0;
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m fighters available.\r", CommaLong(static_cast<long>(available)));
    char maxText[20];
    std::snprintf(maxText, sizeof maxText, "%s", CommaLong(fightMax));
    TextOut.Printf("\x1b[0;32mYour ship can support up to \x1b[1;33m%s\x1b[0;32m Fighters, leaving \x1b[1;33m%s\x1b[0;32m.\r", maxText,
                   CommaLong(static_cast<long>(spare)));
    TextOut.Printf("\x1b[0;32mHow many fighters do you want defending this sector? \x1b[1;33m");
    char line[16] = {};
    InputLine(line, 12, 0);
    Trim(line);
    // Read wide: anything outside 0..2^31-1 is refused, never wrapped.
    bool negative = line[0] == '-';
    int64_t number = 0;
    ParseLeadingNumber(negative ? line + 1 : line, &number);
    // A typed -5 becomes negative and is refused below, while -0 stays zero and counts as an order
    // to collect.
    if (negative && number > 0) number = -number;

    // The sector may have changed while the player was typing, so ownership is tested again on a
    // fresh record.
    ReadSector(sector, &s);
    if (number < 0) {
        TextOut.Printf("\x1b[0;32mPositive numbers only, please.\r");
        return;
    }
    if (NotUnderControl(s)) return;
    // The limit holds only for sectors with planets, and exactly 50,000 is still allowed.
    if (number > 50000 && PlanetsInSector(sector) > 0) {
        TextOut.Printf("\x1b[1;5;31mYou can only deploy \x1b[1;33m50,000\x1b[1;5;31m fighters in this sector!\r");
        return;
    }
    // The second test protects the later cast to int32_t, since the pool itself may be larger than
    // a 32-bit count.
    if (number > available || number > INT32_MAX) {
        TextOut.Printf("\x1b[1;5;31mYou don't have that many fighters available.\r");
        return;
    }
    // The rest of the pool must fit aboard. In the example of 5,000 with a limit of 4,000, asking
    // for 500 would leave 4,500 and is refused; 1,000 is the least that passes.
    if (available - number > fightMax) {
        TextOut.Printf("\x1b[1;5;31mToo many fighters in your fleet!  You are limited to %s fighters.\r", maxText);
        return;
    }
    // Zero collects the whole force. The limit test above has already shown that the ship can hold
    // the pool. Owner and mode are cleared along with the count, so the sector is free for the
    // next player.
    if (number == 0) {
        ship.Fighters += s.Fighters > 0 ? s.Fighters : 0;
        s.Fighters = 0;
        s.FightOwnerID = 0;
        s.TollCollected = 0;
        s.FighterMode = 0;
        WriteSector(&s, 0);
        SaveShip(&ship, 1);
        TextOut.Printf("\x1b[1;36mDone.  You have \x1b[1;33m%s\x1b[1;36m fighter(s) in close support.\r", CommaLong(ship.Fighters));
        TellSectorOthers(true);
        return;
    }
    uint16_t owner = me.GameID;
    if (me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[0;32mShould these be (\x1b[1;33mC\x1b[0;32m)orporate fighters or (\x1b[1;33mP\x1b[0;32m)ersonal fighters? ");
        // Enter counts as corporate, as only P keeps the player himself as owner.
        if (GetKeyFrom("CP\r", 1, 1) != 'P') owner = me.MemberOfCorp;
    }
    TextOut.Printf("\x1b[0;32mShould they be (\x1b[1;33mD\x1b[0;32m)efensive, (\x1b[1;33mO\x1b[0;32m)ffensive or Charge a (\x1b[1;33mT\x1b[0;32m)oll ? ");
    uint8_t modeKey = GetKeyFrom("DOT", 1, 1);
    uint8_t mode = modeKey == 'O' ? FighterOffensive : modeKey == 'T' ? FighterToll : FighterDefensive;

    // Two more questions may have passed since the last read, so the record is fetched again
    // before it is changed and written.
    ReadSector(sector, &s);
    if (NotUnderControl(s)) return;
    // The pool was computed from the ship's count at the start. If that count has changed since,
    // dealing out the old pool would create or lose fighters.
    if (ship.Fighters != shipBefore) {
        TextOut.Printf("\x1b[1;5;31mWhoops!  You don't have that many fighters any more!\x1b[0m\r");
        return;
    }
    // Both sides are raised to at least zero, so a negative count and an empty sector compare as
    // equal.
    if ((s.Fighters > 0 ? s.Fighters : 0) != (sectorBefore > 0 ? sectorBefore : 0)) {
        TextOut.Printf("\x1b[1;5;31mWhoops!  Someone else is controlling these fighters right now!\r");
        TextOut.Printf("\x1b[1;5;31mTry again in a few minutes, please.\x1b[0m\r");
        return;
    }
    // In FedSpace the deployment is dropped: the sector record isn't written, and only the ship,
    // reduced by the penalty, is saved.
    if (InFedSpace()) {
        FederationPenalty();
        SaveShip(&ship, 1);
        return;
    }
    TellSectorOthers(false);
    // Ship and sector together again hold exactly the pool: from 5,000 with 1,200 deployed, 3,800
    // stay aboard.
    ship.Fighters = static_cast<int32_t>(available - number);
    s.Fighters = static_cast<int32_t>(number);
    s.FightOwnerID = owner;
    s.TollCollected = 0;
    s.FighterMode = mode;
    TextOut.Printf("\x1b[1;36mDone.  You have \x1b[1;33m%s\x1b[1;36m fighter(s) in close support.\r", CommaLong(ship.Fighters));
    WriteSector(&s, 0);
    SaveShip(&ship, 1);
}

// Output pacing of the scans: wait while much is unsent, and a yield every 30 sectors.
void PaceScan(unsigned n) {
    DrainOutputTo(512);
    if (n % 30 == 0) GameYield();
}

// Owner ids of players and corporations share one number range: 64000 reads as personal, 64001 as
// corporate.
const char *PersonalOrCorp(uint16_t owner, const char *personal, const char *corporate) {
    return owner < 64001 ? personal : corporate;
}

void ScanAborted() { TextOut.Printf("\x1b[1;5;31mScan aborted!\x1b[0m\r"); }

// Both mine types share the field MineOwnerID, so one loop serves both scans. An abort leaves the
// loop but still prints the total gathered up to that point.
void DeployedMineScan(bool limpets) {
    if (limpets)
        TextOut.Printf("\r\x1b[1;37;44m      Deployed  Limpet  Scan        \x1b[0m\r\r");
    else
        TextOut.Printf("\r\x1b[1;37;44m       Deployed  Mine  Scan         \x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36m Sector      Mines     Personal/Corp\r");
    TextOut.Printf("====================================\r");
    long sum = 0;
    // The counter is wider than a sector number; a 16-bit one would wrap to 0 and loop forever if
    // Sectors were 65535.
    for (unsigned n = 1; n <= Cfg.Sectors; ++n) {
        PaceScan(n);
        if (CheckAbort()) {
            ScanAborted();
            break;
        }
        SectorRecord s;
        ReadSector(static_cast<uint16_t>(n), &s);
        int count = limpets ? s.MinesLimpet : s.MinesArmid;
        if (count <= 0 || IsNotOwner(s.MineOwnerID)) continue;
        TextOut.Printf("%6u%12s%s\r", n, CommaLong(count),
                       PersonalOrCorp(s.MineOwnerID, "\x1b[0;32m       Personal", "\x1b[0;35m       Corporate"));
        sum += count;
    }
    if (sum == 0)
        TextOut.Printf("\x1b[1;5;31mNo mines deployed.\x1b[0m\r");
    else
        TextOut.Printf("\x1b[1;33m%18s\x1b[1;36m Total\r", CommaLong(sum));
}

}  // namespace

int CargoUnitsUsed() {
    const ShipRecord &ship = CurrentShip();
    // The four counts are single bytes but are added as int, so the sum can go past 255 without
    // wrapping.
    return ship.OreInv + ship.OrgInv + ship.EquInv + ship.ColInv;
}

// Returns 1 when the trader may pass, either because he paid or because the toll fighters are
// gone, and 0 when he refuses or can't pay.
int16_t PayFighterToll() {
    PlayerRecord &me = CurrentPlayer();
    const uint16_t sector = me.Location;
    SectorRecord s;
    ReadSector(sector, &s);
    // Five credits a fighter with a minimum of 10: one fighter asks 10, 300 ask 1,500. The
    // multiplication is done in double, so a large force doesn't overflow 32 bits.
    double toll = static_cast<double>(static_cast<int64_t>(s.Fighters * 5.0));
    if (toll < 10) toll = 10;
    const uint16_t owner = s.FightOwnerID;
    TextOut.Printf("\x1b[0;35mThese fighters will let you pass for a toll of \x1b[1;33m%s\x1b[0;35m credits.\r", FormatDouble(toll));
    TextOut.Printf("\x1b[0;35mDo you want to pay it? ");
    if (!GetYesNo()) return 0;
    if (toll > me.Credits) {
        TextOut.Printf("\x1b[0;32mYou do not have enough credits.\r");
        return 0;
    }
    // Read again after the question: the toll goes to the same fighters, still charging it.
    ReadSector(sector, &s);
    // A new owner, another mode or no fighters cancels the toll. If just the number of fighters
    // has changed, the quoted amount stands.
    if (s.Fighters <= 0 || s.FighterMode != FighterToll || s.FightOwnerID != owner) {
        TextOut.Printf("\x1b[0;32mThe toll fighters have gone; you pass without paying.\r");
        return 1;
    }
    me.Credits -= toll;
    s.TollCollected += toll;
    WriteSector(&s, 0);
    SavePlayer(&me, 1);
    SendMessage(owner, IdNoSender,
                "\x1b[1;36m%.29s\x1b[0;32m paid the toll of \x1b[1;33m%s\x1b[0;32m credits to your fighters in sector \x1b[1;33m%u.",
                me.GameName, FormatDouble(toll), unsigned{sector});
    return 1;
}

void DropTakeFighters() {
    const uint16_t sector = CurrentPlayer().Location;
    if (FightersInHand(sector)) {
        TextOut.Printf("\x1b[1;5;31mSomeone else is controlling these fighters right now.\r");
        TextOut.Printf("\x1b[1;5;31mTry again in a few minutes, please.\x1b[0m\r");
        return;
    }
    // The mark is set after the test, as FightersInHand also looks at this channel and would find
    // its own mark. The work is done in a separate function so that each of its early returns
    // comes back here and the mark is cleared.
    CurrentScratch().FighterSector = sector;
    DropTakeFightersHeld(sector);
    CurrentScratch().FighterSector = 0;
}

void DeployedFighterScan() {
    TextOut.Printf("\x1b[1;37;44m                 Deployed  Fighter  Scan                   \x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36m Sector    Fighters    Personal/Corp    Mode        Tolls  \r");
    TextOut.Printf("===========================================================\r");
    double fighters = 0, tolls = 0;
    for (unsigned n = 1; n <= Cfg.Sectors; ++n) {
        PaceScan(n);
        if (CheckAbort()) {
            ScanAborted();
            break;
        }
        SectorRecord s;
        ReadSector(static_cast<uint16_t>(n), &s);
        if (s.Fighters <= 0 || IsNotOwner(s.FightOwnerID)) continue;
        char count[20];
        std::snprintf(count, sizeof count, "%s", FormatBigNumber(s.Fighters));
        TextOut.Printf("%6u%12s     %s       %-10s   ", n, count, PersonalOrCorp(s.FightOwnerID, "\x1b[0;32mPersonal", "\x1b[0;35mCorporate "),
                       FighterModeName(s.FighterMode));
        // Tolls are shown and added up just for fighters in toll mode; the others print N/A.
        // Either branch ends the line begun above.
        if (s.FighterMode == FighterToll) {
            TextOut.Printf("%6s\r", FormatBigNumber(s.TollCollected));
            tolls += s.TollCollected;
        } else {
            TextOut.Printf("N/A\r");
        }
        fighters += s.Fighters;
    }
    if (fighters <= 0) {
        TextOut.Printf("\x1b[1;5;31mNo fighters deployed.\r");
        return;
    }
    char sum[24];
    std::snprintf(sum, sizeof sum, "%s", FormatBigNumber(fighters));
    TextOut.Printf("%18s Total%33s Total\r", sum, FormatBigNumber(tolls));
}

void DeployedArmidScan() {
    ClearScreen();
    DeployedMineScan(false);
}

// Walks the ship file by its Limpet owner key and returns the number of ships listed, so a sector
// holding two such ships appears twice.
int ListActiveLimpets(uint16_t owner) {
    GameYield();
    // The ships are gathered first: the listing yields, and the ship file's place is shared.
    std::vector<uint16_t> sectors;
    ShipRecord s;
    bool found = ShipFile.AcqEQ(&s, &owner, ShpKeyLimpetOwner) != 0;
    // In key order the ships of one owner stand together, so the first record with another owner
    // ends the search.
    while (found && s.LimpetOwner == owner) {
        // Ships at location 0 are neither listed nor counted.
        if (s.Location != 0) sectors.push_back(s.Location);
        found = ShipFile.AcqNext(&s, ShpKeyLimpetOwner) != 0;
    }
    for (uint16_t sector : sectors) {
        SendOutput(usrnum);
        DrainOutputTo(512);
        TextOut.Printf("%6u%s\r", unsigned{sector}, PersonalOrCorp(owner, "\x1b[0;32m      Personal", "\x1b[0;35m      Corporate"));
    }
    return static_cast<int>(sectors.size());
}

void LimpetScan() {
    const PlayerRecord &me = CurrentPlayer();
    ClearScreen();
    TextOut.Printf("\r\x1b[1;37;44mActivated  Limpet  Scan \x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36m Sector    Personal/Corp\r");
    TextOut.Printf("========================\r");
    int total = ListActiveLimpets(me.GameID);
    // The key search matches one owner id at a time, so the corporation's mines need a second
    // pass; the total covers both.
    if (me.MemberOfCorp != 0) total += ListActiveLimpets(me.MemberOfCorp);
    if (total == 0)
        TextOut.Printf("\x1b[1;5;31mNo Active Limpet mines detected.\x1b[0m\r");
    else
        TextOut.Printf("\x1b[1;33m%6s\x1b[1;36m Total\r", CommaLong(total));
    DeployedMineScan(true);
}

void MineScan() {
    TextOut.Printf("\x1b[0;35m Scan which mine type, \x1b[1;33m1\x1b[0;35m Armid or \x1b[1;33m2\x1b[0;35m Limpet? ");
    // Enter leaves without a scan, since neither branch below matches it.
    uint8_t key = GetKeyFrom("12\r", 1, 1);
    if (key == '1')
        DeployedArmidScan();
    else if (key == '2')
        LimpetScan();
}
