// citadel.cpp - a planet's citadel: building it level by level, and its menu for the owner: the
// treasury, shields, military reaction, Quasar Cannon, planetary TransWarp, interdictor, and the
// traders who rest in it with their ships.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/mainmenu.h"
#include "engine/online/movement.h"
#include "engine/online/sectordisplay.h"
#include "engine/online/shipstatus.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/planet/planet.h"
#include "places/planet/transporter.h"

namespace {

constexpr int MaxPasswordTries = 3;

// A packed date cannot be added to. cofdat turns it into a running day number, so that
// BuildOrUpgradeCitadel can add building days across the end of a month.
int TodayNumber() { return cofdat(today()); }

// A trader resting in the citadel: not the current player, in the planet's sector by the
// position table, landed on this planet, and not in the game. His record is read into buf.
bool RestingHere(unsigned n, const PlanetRecord &planet, PlayerRecord *buf) {
    // The tests that need no record come first, so most traders are ruled out without a load. buf
    // is therefore filled only on the way to the last test, and a caller may use it just when the
    // answer is true. Without a position table nobody counts as resting.
    if (n == CurrentPlayer().GameID || !PlayerLocation || PlayerLocation[n] != planet.Location) return false;
    if (IsPlayerInGame(static_cast<uint16_t>(n))) return false;
    LoadPlayer(static_cast<uint16_t>(n), buf);
    return buf->PlanetID == planet.PlanetID;
}

// A level number typed at a 0..100 prompt, asked until it is in range (empty reads as 0).
uint8_t AskPercent() {
    for (;;) {
        TextOut.Printf("\x1b[0;35mWhat level do you want \x1b[1;33m(0-100)\x1b[0;35m ? ");
        int64_t n = ReadLineNumber(5);
        // The range is tested on the wide number before it is narrowed to a byte; otherwise 300
        // would be stored as 44.
        if (n >= 0 && n <= 100) return static_cast<uint8_t>(n);
    }
}

void ShowTreasuryLine(const PlanetRecord &planet) {
    char credits[32];
    // The first amount is copied out because FormatDouble is called twice for one line, and the
    // text must survive the second call.
    std::snprintf(credits, sizeof credits, "%s", FormatDouble(CurrentPlayer().Credits));
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits, and the Treasury has \x1b[1;33m%s\r", credits,
                   FormatDouble(planet.Treasury));
}

void ShowShieldLine(const PlanetRecord &planet) {
    char ship[20];
    std::snprintf(ship, sizeof ship, "%s", CommaLong(CurrentShip().Shields));
    // The two figures are in different units: one planetary shield stands for ten of the ship's.
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m shields, and the Planetary Shielding System has \x1b[1;33m%s\r", ship,
                   CommaUns(planet.Shields));
}

bool AnotherChannelExchanging(const PlanetRecord &planet) {
    for (int ch = 0; ch < nterms; ++ch) {
        // The player's own channel is skipped, and the tables are tested before they are indexed,
        // so a channel without a loaded player counts as not exchanging.
        if (ch == usrnum || !InGame || !InGame[ch] || !pUsers || !pUsers[ch]) continue;
        // The flag is set by ExchangeShips for as long as it runs. Comparing the planets lets
        // exchanges on different planets go on at the same time.
        if ((SCRATCH[ch].FlagsC & ExchangingShips) && pUsers[ch]->Player.PlanetID == planet.PlanetID) return true;
    }
    return false;
}

// The ship's password: 1 when it matches. Three wrong answers in a session lock the player out
// of every further try; each wrong one is logged, never the password itself.
bool ShipPasswordAccepted(const ShipRecord &target) {
    ScratchRecord &sc = CurrentScratch();
    // The counter belongs to the channel's scratch record and not to one ship, so wrong answers
    // for several ships add up. A right answer does not set it back.
    if (sc.PasswordTries >= MaxPasswordTries) {
        TextOut.Printf("\x1b[1;5;31mSECURITY LOCKOUT!\x1b[0m\x1b[0;32m  Too many invalid passwords, try again another time.\r");
        return false;
    }
    TextOut.Printf("\x1b[0;35mEnter password for \x1b[1;36m%.44s\x1b[0;35m : ", target.ShipName);
    char typed[12] = {};
    // Secret entry is switched on for this one input and off again before any branch, so no later
    // prompt inherits it.
    SetSecretKeys(1);
    InputLine(typed, 11, 0);
    SetSecretKeys(0);
    Trim(typed);
    // The stored field may be filled to its last byte without a terminator. The copy is one byte
    // longer and zeroed, which makes it a proper string for the comparison.
    char stored[sizeof target.PW + 1] = {};
    std::memcpy(stored, target.PW, sizeof target.PW);
    // Upper and lower case count as equal, and blanks around the typed text have been trimmed.
    if (strcasecmp(typed, stored) == 0) return true;
    ++sc.PasswordTries;
    GameLog("%s gave a wrong password for ship #%u", CurrentPlayer().GameName, unsigned{target.ShipID});
    TextOut.Printf("\x1b[1;5;31mSECURITY BREACH!\x1b[0m\x1b[0;32m  Invalid Password, unable to exchange.\r");
    return false;
}

// One offer taken: 1 when the ships were exchanged.
bool TakeShip(const PlanetRecord &planet, uint16_t otherId, uint16_t shipId) {
    // ship and me are references to the live records, so assigning to them changes what the player
    // flies at once. The resting trader is handled through local copies that are written back.
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    ShipRecord target;
    LoadShip(shipId, &target);
    if (target.PW[0] != '\0' && !ShipPasswordAccepted(target)) return false;
    // The password prompt may have taken a while, so the ship is loaded again and the tests below
    // see its present state, including whether it is still open for exchange.
    LoadShip(shipId, &target);
    PlayerRecord other;
    if (target.ShipType == 5 && !IsCorpCEO()) {
        TextOut.Printf("\x1b[0;32mYou cannot use the CEO's FlagShip.\r");
        return false;
    }
    // An alignment of 1000 is enough, while 999 is refused.
    if (target.ShipType == 9 && me.Alignment < 1000) {
        TextOut.Printf("\x1b[0;32mYou cannot use an Imperial StarShip.\r");
        return false;
    }
    // Read again after the password: he may have come back, been evicted or moved on.
    if (IsPlayerInGame(otherId) || !RestingHere(otherId, planet, &other) || other.ShipID != shipId ||
        !target.TransferShip) {
        TextOut.Printf("\x1b[1;5;31mWhoops!\x1b[0m\x1b[0;32m  That Trader just entered the game.. aborting exchange.\r");
        return false;
    }
    // The old ship has to be copied before ship is overwritten below, or its fighters, holds and
    // cargo would be lost. It is left open for exchange, so teammates can trade for it later.
    ShipRecord old = ship;
    old.TransferShip = 1;
    // The link runs both ways, from ship to pilot and from player to ship, and all four ends are
    // changed. With the player in ship 7 and the other trader in ship 12, ship 12 gets the player
    // as pilot and ship 7 the other trader, and then the ship numbers in both player records
    // follow.
    SetShipPilot(target.ShipID, me.GameID);
    SetShipPilot(old.ShipID, other.GameID);
    other.ShipID = old.ShipID;
    SavePlayer(&other, 1);
    SaveShip(&old, 1);
    ship = target;
    me.ShipID = target.ShipID;
    SaveShip(&ship, 1);
    SavePlayer(&me, 1);
    // The other trader is out of the game at this point, so he learns of the swap from a message.
    SendMessage(other.GameID, me.GameID, "\x1b[0;32mI traded ships with you!");
    return true;
}

}  // namespace

int32_t CitadelColonistTotal(const PlanetRecord &planet) { return PlanetColonistTotal(planet); }

// Owner 0 means that nobody owns the planet. It is tested first, so an unclaimed planet opens its
// citadel to nobody, whatever IsNotOwner makes of a zero.
bool OwnsCitadel(const PlanetRecord &planet) { return planet.OwnerID != 0 && !IsNotOwner(planet.OwnerID); }

// The work is done in two passes: the needs are shown and confirmed, then the planet is loaded
// again and checked before any goods are taken. The level itself is not raised here; what is
// stored is the day on which the work is finished.
void BuildOrUpgradeCitadel(PlanetRecord *planet) {
    const int level = planet->DefenseLvl;
    if (level >= CitadelLevels) {
        TextOut.Printf("\x1b[0;32mThis Citadel cannot be upgraded further.\r");
        return;
    }
    // Zero means that no work is going on. Any other value blocks a second order until the current
    // one is done.
    if (planet->DaysTilComplete != 0) {
        // CitadelFeatureName takes the present level and names what comes next, which is why the
        // same argument serves here, in the question and in the closing line.
        TextOut.Printf("\x1b[0;32mYou may not upgrade while the %s is being built.\r", CitadelFeatureName(level));
        return;
    }
    if (level == 0) {
        TextOut.Printf("\x1b[1;37;44m<Build Citadel>\x1b[0m\r\r");
        OptionFile.Prf(70);
    } else {
        TextOut.Printf("\x1b[1;37;44m<Upgrade Citadel>\x1b[0m\r\r");
        // The description texts follow one another by level, so level 1 shows 112 and level 2
        // shows 113. The first build has its own text outside that row.
        OptionFile.Prf(111 + level);
    }
    CitadelLevelNeed need{};
    // The needs are looked up for the level to be reached, one above the present one, and depend
    // on the planet's class.
    CitadelNeedFor(planet->Class, level + 1, &need);
    TextOut.Printf("            \x1b[1;33m%s\x1b[0;32m Colonists to support the construction,\r", CommaUns(need.Colonist));
    TextOut.Printf("            \x1b[1;33m%s\x1b[0;32m units of Fuel Ore,\r", CommaUns(need.Ore));
    TextOut.Printf("            \x1b[1;33m%s\x1b[0;32m units of Organics,\r", CommaUns(need.Org));
    TextOut.Printf("            \x1b[1;33m%s\x1b[0;32m units of Equipment,\r", CommaUns(need.Equ));
    TextOut.Printf("            \x1b[1;33m%s\x1b[0;32m days to construct.\r\r", CommaUns(need.Days));
    TextOut.Printf("\x1b[0;35mDo you wish to construct a %s? ", CitadelFeatureName(level));
    if (!GetYesNo()) return;
    LoadPlanet(planet->PlanetID, planet);
    // Someone else with rights to the planet may have ordered the same work during the question.
    // Without this test the goods would be taken twice.
    if (planet->DefenseLvl != level || planet->DaysTilComplete != 0) {
        TextOut.Printf("\x1b[0;32mYou may not upgrade while the %s is being built.\r", CitadelFeatureName(planet->DefenseLvl));
        return;
    }
    // All four needs are tested before giving up, so the player sees everything that is short in
    // one go.
    bool short_ = false;
    // Colonists have to be present but are not used up; further down only ore, organics and
    // equipment are deducted.
    if (CitadelColonistTotal(*planet) < need.Colonist) {
        TextOut.Printf("\x1b[0;32mYou need \x1b[1;33m%s\x1b[0;32m Colonists.\r", CommaUns(need.Colonist));
        short_ = true;
    }
    if (planet->OreInv < need.Ore) {
        TextOut.Printf("\x1b[0;32mYou need \x1b[1;33m%s\x1b[0;32m units of \x1b[1;36mFuel Ore\x1b[0;32m.\r", CommaUns(need.Ore));
        short_ = true;
    }
    if (planet->OrgInv < need.Org) {
        TextOut.Printf("\x1b[0;32mYou need \x1b[1;33m%s\x1b[0;32m units of \x1b[1;36mOrganics\x1b[0;32m.\r", CommaUns(need.Org));
        short_ = true;
    }
    if (planet->EquInv < need.Equ) {
        TextOut.Printf("\x1b[0;32mYou need \x1b[1;33m%s\x1b[0;32m units of \x1b[1;36mEquipment\x1b[0;32m.\r", CommaUns(need.Equ));
        short_ = true;
    }
    if (short_) {
        TextOut.Printf("\r\x1b[0;32mTry again later when you have enough of everything on this planet.\r\r");
        return;
    }
    // None of these can go below zero, since each stock was compared with its need on the same
    // freshly loaded record.
    planet->OreInv -= need.Ore;
    planet->OrgInv -= need.Org;
    planet->EquInv -= need.Equ;
    // Despite its name the field holds a day number and not a countdown: work of 4 days ordered on
    // day 9000 stores 9004. The casts keep the low 16 bits for the field.
    planet->DaysTilComplete = static_cast<int16_t>(static_cast<uint16_t>(TodayNumber() + need.Days));
    SavePlanet(planet);
    SavePlayer(&CurrentPlayer(), 1);
    TextOut.Printf("\r\x1b[0;32mThanks to the miracles of modern technology, your %s will be completed in \x1b[1;33m%d\x1b[0;32m days!\r",
                   CitadelFeatureName(level), need.Days);
}

namespace {

void PlanetaryTransWarp(PlanetRecord *planet) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Planetary TransWarp Drive>\x1b[0m\r\r");
    // The jump passes a series of checks, and nothing is changed until the last of them is passed.
    // After that the planet moves first, then the other traders on it, and the current player
    // last.
    uint16_t target = 0;
    for (;;) {
        TextOut.Printf("\x1b[0;35mWhat sector do you want to warp this planet to? (Q to Abort) ");
        char line[8] = {};
        InputLine(line, 5, 1);
        Trim(line);
        if (std::strcmp(line, "Q") == 0) return;
        int64_t n = 0;
        // The range is tested before the cast to 16 bits, so a large entry cannot wrap round into
        // a valid sector number.
        if (ParseLeadingNumber(line, &n) && n >= 1 && n <= Cfg.Sectors) {
            target = static_cast<uint16_t>(n);
            break;
        }
        TextOut.Printf("\x1b[1;5;31mInvalid Sector number, 1 to %d only!\r", Cfg.Sectors);
    }
    // Sectors 1 to 10 and the StarDock's sector are closed to planets.
    if (target <= 10 || target == Cfg.StarDockSector) {
        TextOut.Printf("\x1b[1;5;31mYou cannot jump your planet into FedSpace!\x1b[0m\r");
        return;
    }
    int hops = ReportHopsAway(planet->Location, target);
    // Zero hops gives nothing to travel or to pay for, so the command ends without a further
    // message.
    if (hops == 0) return;
    // A hop costs 400 units of ore, and the division rounds down: for 3 hops 1199 units give 2 and
    // are refused, while 1200 give 3 and pass.
    if (planet->OreInv / 400 < hops) {
        TextOut.Printf("\x1b[0;32mYou do not have enough \x1b[1;33mFuel Ore\x1b[0;32m on this planet to make the jump.\r");
        return;
    }
    // The lock on the target comes before the last question, so the player is not asked to confirm
    // a jump that cannot take place.
    if (!LockTransWarpBeam(target)) {
        TextOut.Printf("\x1b[0;32mYour own fighters must be in the destination to make a safe jump.\r");
        TextOut.Printf("\x1b[0;32mYou cannot \"Blind Jump\" a planet!\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mAll Systems Ready, shall we engage? ");
    if (!GetYesNo()) return;
    TextOut.Printf("\r");
    if (UsesAnsi(0) && me.AnsiOK2) ShowTextSection("TRANSWRP.ANS", 0, 0);
    // Ore may have been taken off the planet while the question stood. The reload brings the
    // present stock, and the cost is tested against it again before anything is deducted.
    LoadPlanet(planet->PlanetID, planet);
    TextOut.Printf("\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m- \x1b[1;31mPlanetary TransWarp Drive Engaged! "
                   "\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\r");
    const int32_t cost = hops * 400;
    if (planet->OreInv < cost) {
        TextOut.Printf("\x1b[1;5;31mFuel Ore has been removed from planet!  Shutting down TransWarp drive.\r");
        return;
    }
    // The old sector must be kept before Location is overwritten, because the search for the other
    // traders still needs it.
    const uint16_t from = planet->Location;
    planet->OreInv -= cost;
    planet->Location = target;
    // The position table and the planet's record both carry the sector and have to change
    // together, or lookups by sector would disagree with the record.
    SetPlanetLocation(planet->PlanetID, target);
    SavePlanet(planet);
    for (unsigned n : PlayersIn(from)) {
        if (n == me.GameID) continue;
        PlayerRecord buf;
        PlayerRecord *found = FindPlayer(static_cast<uint16_t>(n), &buf);
        // Traders who are in the old sector but not landed on this planet stay behind.
        if (!found || found->PlanetID != planet->PlanetID) continue;
        PlayerRecord p = *found;
        // A trader on the planet travels with it, so his record, the position table and his ship
        // all get the new sector.
        p.Location = target;
        SetPlayerLocation(n, target);
        SavePlayer(&p, 0);
        MoveShipTo(p.ShipID, target);
    }
    // The current player was left out of the loop because his live records are updated here
    // directly and then saved.
    SetPlayerSector(target);
    ship.Location = target;
    SetShipLocation(ship.ShipID, target);
    SaveShip(&ship, 1);
    SavePlayer(&me, 1);
    TextOut.Printf("\x1b[0;32m           Planet is now in sector \x1b[1;33m%d\r", target);
    // The player's own lines are flushed before the shared buffer takes the announcement for the
    // new sector.
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%.40s\x1b[0;32m has just materialized from the void!\r", planet->PlanetName);
    TellSector(target, usrnum, NoChannel);
}

void TreasuryTransfer(PlanetRecord *planet) {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;35mTransfer To or From the Treasury \x1b[1;33m(T/F)\x1b[0;35m [F]? ");
    char input[8] = {};
    InputSectorOrCommand(input);
    TextOut.Printf("\r");
    // Only T pays in; every other answer, an empty one included, takes money out, in line with the
    // default shown.
    const bool into = input[0] == 'T';
    ShowTreasuryLine(*planet);
    TextOut.Printf("\x1b[0;35mHow much to transfer? \x1b[1;33m");
    int64_t amount = ReadLineNumber(8);
    if (amount <= 0) return;
    // The record is read again after the prompts, because a partner may have moved money in the
    // meantime and his change would be overwritten.
    LoadPlanet(planet->PlanetID, planet);
    // A signed amount lets one set of tests and one pair of sums serve both directions. With 500
    // credits and 2000 in the treasury, taking 600 out gives x = -600, so the player ends with
    // 1100 and the treasury with 1400. Paying in 600 would leave him at -100 and is refused.
    const double x = into ? static_cast<double>(amount) : -static_cast<double>(amount);
    if (me.Credits - x < 0) {
        TextOut.Printf("\x1b[1;33mYou don't have the funds!\r");
    } else if (planet->Treasury + x < 0) {
        TextOut.Printf("\x1b[1;33mThere isn't that much in the Treasury.\r");
    } else {
        me.Credits -= x;
        planet->Treasury += x;
        SavePlanet(planet);
        SavePlayer(&me, 1);
        ShowTreasuryLine(*planet);
    }
}

void PlanetaryShieldTransfer(PlanetRecord *planet) {
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r\x1b[1;37;44m<Planetary Shielding System>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;35mTransfer To or From the Planetary Shield System \x1b[1;33m(T/F)\x1b[0;35m [T]? ");
    char input[8] = {};
    InputSectorOrCommand(input);
    TextOut.Printf("\r");
    // The default is the reverse of the treasury's: here anything but F moves shields to the
    // planet.
    const bool toShip = input[0] == 'F';
    TextOut.Printf("\x1b[0;32mIt takes ten (10) ship shields to equal one (1) Planetary Shield.\r\r");
    ShowShieldLine(*planet);
    TextOut.Printf("\x1b[0;35mHow many shields (tens of shields) to transfer? \x1b[1;33m");
    // Shields move in whole tens.
    int64_t n = ReadLineNumber(10);
    if (n <= 0) return;
    LoadPlanet(planet->PlanetID, planet);
    // x counts planetary shields and is positive towards the planet. The ship's side of each sum
    // is therefore multiplied by ten.
    const int64_t x = toShip ? -n : n;
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    // This can stop a transfer to the ship: with 250 shields aboard and a limit of 400, taking 20
    // gives 250 + 200 = 450 and is refused, while 15 gives exactly 400 and passes. The sums are
    // done in 64 bits, so a large entry does not overflow.
    if (ship.Shields - 10 * x > type.ShieldMax) {
        TextOut.Printf("\x1b[1;5;31mYour ship is structurally limited to %s shield points.\r", CommaLong(type.ShieldMax));
    } else if (ship.Shields / 10 - x < 0) {
        TextOut.Printf("\x1b[1;33mYou don't have the shields, you only have \x1b[1;36m%s\x1b[1;33m tens of shields.\r",
                       CommaLong(ship.Shields / 10));
    } else if (planet->Shields + x < 0) {
        TextOut.Printf("\x1b[1;33mThere aren't that many shields in the Planetary Shield System.\r");
    } else if (planet->Shields + x > 65000) {
        TextOut.Printf("\x1b[1;33mYou can't have more than 65000 planetary shields!\r");
    } else {
        ship.Shields = static_cast<int32_t>(ship.Shields - 10 * x);
        planet->Shields = static_cast<uint16_t>(planet->Shields + x);
        SavePlanet(planet);
        SaveShip(&ship, 1);
        ShowShieldLine(*planet);
    }
}

void SetMilitaryReaction(PlanetRecord *planet) {
    TextOut.Printf("\r\x1b[0;35mMilitary Reaction level is current set to : \x1b[1;33m%d%%\r", planet->FighterReact);
    OptionFile.Prf(117);
    uint8_t level = AskPercent();
    // The load comes after the question, so the record saved below is current apart from the one
    // field set here. The Quasar Cannon and interdictor settings follow the same order.
    LoadPlanet(planet->PlanetID, planet);
    planet->FighterReact = level;
    SavePlanet(planet);
}

void QuasarCannonControl(PlanetRecord *planet) {
    TextOut.Printf("\x1b[0;32mSelect \x1b[0;35m(\x1b[1;33mA\x1b[0;35m)\x1b[0;32mmospheric control or \x1b[0;35m(\x1b[1;33mS\x1b[0;35m)\x1b[0;32mector "
                   "control\r\r");
    TextOut.Printf("\x1b[0;35mQcannon Control Type : ");
    char input[8] = {};
    InputSectorOrCommand(input);
    TextOut.Printf("\r");
    // The two reactions are separate settings with a level of their own. An answer other than A or
    // S leaves both unchanged.
    if (input[0] == 'A') {
        TextOut.Printf("\r\x1b[0;35mThe Quasar Cannon \x1b[1;36mAtmospheric\x1b[0;35m Reaction level is currently set to  "
                       "\x1b[1;33m%d\x1b[0;32m%%\r",
                       planet->QuasarAtmos);
        OptionFile.Prf(118);
        uint8_t level = AskPercent();
        LoadPlanet(planet->PlanetID, planet);
        planet->QuasarAtmos = level;
        SavePlanet(planet);
    } else if (input[0] == 'S') {
        TextOut.Printf("\r\x1b[0;35mThe Quasar Cannon \x1b[1;36mSector\x1b[0;35m Reaction level is currently set to  "
                       "\x1b[1;33m%d\x1b[0;32m%%\r",
                       planet->QuasarSector);
        OptionFile.Prf(119);
        uint8_t level = AskPercent();
        LoadPlanet(planet->PlanetID, planet);
        planet->QuasarSector = level;
        SavePlanet(planet);
    }
}

void InterdictorControl(PlanetRecord *planet) {
    TextOut.Printf("\r\x1b[1;37;44m<Interdictor Generator Control>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;32mYour Interdictor generator is now %s\r", planet->InterdictorActive ? "ACTIVE" : "INACTIVE");
    TextOut.Printf("\x1b[0;35mDo you want to change this setting? (Y/N) ");
    if (!GetYesNo()) return;
    LoadPlanet(planet->PlanetID, planet);
    // The flag is turned over from its reloaded state, and the closing line reports the result
    // that was saved.
    planet->InterdictorActive = planet->InterdictorActive ? 0 : 1;
    SavePlanet(planet);
    TextOut.Printf("\x1b[0;32mYour Interdictor generator is now %s\r", planet->InterdictorActive ? "ACTIVE" : "INACTIVE");
}

void ListCitadelTraders(const PlanetRecord &planet) {
    int listed = 0;
    bool locked = false;
    for (unsigned n : PlayersIn(planet.Location)) {
        PlayerRecord p;
        bool here = RestingHere(n, planet, &p);
        // A yield after each trader lets other channels run during a long list. The answer is held
        // in here beforehand, and the record read for it is a local copy.
        GameYield();
        if (!here) continue;
        ShipRecord s;
        LoadShip(p.ShipID, &s);
        // The heading is printed with the first trader found, so an empty citadel gets just the
        // message at the end.
        if (listed++ == 0)
            TextOut.Printf("\x1b[1;37;44mOther Traders Here              Fighters  Shields  Holds  Ship Type        \x1b[0m\r");
        char fighters[20], shields[20];
        std::snprintf(fighters, sizeof fighters, "%s", CommaLong(s.Fighters));
        std::snprintf(shields, sizeof shields, "%s", CommaLong(s.Shields));
        // One locked ship is enough to have the meaning of the L mark explained below the list.
        if (!s.TransferShip) locked = true;
        TextOut.Printf("\x1b[1;36m%-30.29s  \x1b[0;35m%-10s\x1b[0;32m%-9s%-5s %s%s\r", p.GameName, fighters, shields, CommaUns(s.Holds),
                       s.TransferShip ? " " : "\x1b[1;5;31mL\x1b[0m", ShipClassOf(s.ShipType));
    }
    if (listed == 0)
        TextOut.Printf("\x1b[0;32mThere are no other Traders in the Citadel.\r");
    else if (locked)
        TextOut.Printf("\x1b[1;5;31mL\x1b[0;32m means you are locked out of that ship and cannot use it.\r");
    TextOut.Printf("\r");
}

void ExchangeShips(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    // One exchange at a time is allowed on a planet, so two players cannot take the same resting
    // ship while both answer prompts. This test and the refusals for the player's own ship come
    // before his flag is set, and can therefore return directly.
    if (AnotherChannelExchanging(*planet)) {
        TextOut.Printf("\x1b[0;32mSomeone else is currently exchanging ships!  Please try again in a minute.\r");
        return;
    }
    if (ship.ShipType == 9) {
        TextOut.Printf("\x1b[0;32mYou cannot trade your StarShip with others.\r");
        return;
    }
    if (ship.ShipType == 5) {
        TextOut.Printf("\x1b[0;32mYou cannot trade your FlagShip with others.\r");
        return;
    }
    // While this flag is set the planet is closed to other exchanges. It is cleared on the last
    // line, so the loop below ends with break and not with return.
    SetScratchFlag(&ScratchRecord::FlagsC, ExchangingShips, true);
    int offers = 0;
    for (unsigned n : PlayersIn(planet->Location)) {
        PlayerRecord p;
        bool here = RestingHere(n, *planet, &p);
        GameYield();
        if (!here) continue;
        // A ship left for teammates is offered to members of the same corporation only.
        if (me.MemberOfCorp == 0 || p.MemberOfCorp != me.MemberOfCorp) continue;
        ShipRecord s;
        LoadShip(p.ShipID, &s);
        // A ship its pilot has closed is passed over without a question.
        if (!s.TransferShip) continue;
        if (offers++ == 0) TextOut.Printf("\x1b[1;37;44mExchange ships:\x1b[0m\r");
        TextOut.Printf("\x1b[0;32mTrade with \x1b[1;36m%.29s's \x1b[0;32m%s? ", p.GameName, ShipClassOf(s.ShipType));
        // A no goes on to the next ship.
        if (!GetYesNo()) continue;
        TakeShip(*planet, static_cast<uint16_t>(n), p.ShipID);
        // The search ends after the first ship accepted, even when TakeShip refuses it, for
        // instance because of a wrong password.
        break;
    }
    if (offers == 0) TextOut.Printf("\x1b[0;32mThere are no other Traders in the Citadel.\r");
    TextOut.Printf("\r");
    SetScratchFlag(&ScratchRecord::FlagsC, ExchangingShips, false);
}

void EmergencyLiftoff(PlanetRecord *planet) {
    TextOut.Printf("\r\x1b[0;32mPlease verify Emergency liftoff command.\r");
    TextOut.Printf("\x1b[0;35mAre you sure you want to force the other ships to blast off? ");
    if (!GetYesNo()) return;
    int evicted = 0;
    // All player numbers are tried. RestingHere leaves out the current player and traders who are
    // in the game, so they are not launched.
    for (unsigned n = 1; n <= Cfg.Users; ++n) {
        PlayerRecord p;
        if (!RestingHere(n, *planet, &p)) continue;
        // The story is told once, before the first name, and not at all when nobody is resting
        // here.
        if (evicted++ == 0) {
            TextOut.Printf("\x1b[0;32mYou enter the code into the Citadel computer to start an\r");
            TextOut.Printf("\x1b[0;32mEmergency launch of all ships. (Except yours, of course!)\r\r");
            TextOut.Printf("\x1b[0;32mYou watch with a grin as the other ships blast off automatically.\r\r");
            TextOut.Printf("\x1b[0;35mCaptain's ships blasting off:\r");
        }
        // A planet number of 0 means not landed. The trader stays in the same sector and is merely
        // off the planet.
        p.PlanetID = 0;
        TextOut.Printf("\x1b[1;36m%.29s\r", p.GameName);
        ShipRecord s;
        LoadShip(p.ShipID, &s);
        // A trader without a valid ship has nothing to write, so a record with number 0 is
        // skipped.
        if (s.ShipID != 0) SaveShip(&s, 1);
        SavePlayer(&p, 1);
    }
    if (evicted == 0) TextOut.Printf("\x1b[0;32mThere are no other Traders in the Citadel.\r");
    TextOut.Printf("\r");
}

void RemainInCitadel(PlanetRecord *planet) {
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[0;35mDo you wish to end your turn now and remain here? ");
    if (!GetYesNo()) return;
    // Ship types 5 and 9 are closed without asking, matching ExchangeShips, which does not let
    // their pilots trade them either.
    if (ship.ShipType == 5 || ship.ShipType == 9) {
        ship.TransferShip = 0;
    } else {
        TextOut.Printf("\x1b[0;35mDo you want to allow teammates to trade ships with you? ");
        ship.TransferShip = GetYesNo() ? 1 : 0;
    }
    ShowScreenOrText("REMAIN.ANS", 82);
    // This number is what RestingHere compares, so it is what makes the trader appear in the
    // citadel for others once he has left the game.
    CurrentPlayer().PlanetID = planet->PlanetID;
    SaveShip(&ship, 1);
    // The flag is the signal for EnterCitadel to leave its menu loop as soon as this command
    // returns.
    SetScratchFlag(&ScratchRecord::FlagsC, StayInCitadel, true);
}

}  // namespace

void EnterCitadel(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    // The caller's copy may be old, so ownership and level are judged on a fresh record.
    LoadPlanet(planet->PlanetID, planet);
    if (!OwnsCitadel(*planet)) {
        TextOut.Printf("\x1b[1;5;31mThe citadel's systems answer only to the planet's owner.\x1b[0m\r");
        TextOut.Printf("\x1b[0;32mClaim the planet first (\x1b[1;33mO\x1b[0;32m at the planet prompt).\r");
        return;
    }
    // At level 0 there is no citadel to enter. Either work is already going on, or the visit
    // becomes an offer to build one; both ways lead back out without the menu.
    if (planet->DefenseLvl == 0) {
        if (planet->DaysTilComplete != 0)
            TextOut.Printf("\x1b[0;32mBe patient, your Citadel is not yet finished.\r");
        else
            BuildOrUpgradeCitadel(planet);
        return;
    }
    if (UsesAnsi(0) && me.AnsiOK2) {
        char screen[16];
        // There are six screens, so a higher level shows the sixth.
        std::snprintf(screen, sizeof screen, "CITADEL%d.ANS", planet->DefenseLvl > 6 ? 6 : planet->DefenseLvl);
        ShowTextSection(screen, 0, 0);
    }
    TextOut.Printf("\x1b[1;37;44m<Enter Citadel>\x1b[0m\r\r");
    ListCitadelTraders(*planet);
    for (;;) {
        // The mark is on only while the player sits at this prompt and comes off before the
        // command runs.
        SetAtPrompt(1);
        TextOut.Printf("\r");
        TextOut.Printf("\x1b[0;32mCitadel treasury contains \x1b[1;33m%s\x1b[0;32m credits.\r", FormatDouble(planet->Treasury));
        TextOut.Printf("\x1b[0;35mCitadel command (\x1b[1;33m?=Help\x1b[0;35m) ");
        char input[8] = {};
        InputSectorOrCommand(input);
        SetAtPrompt(0);
        TextOut.Printf("\r");
        // The wait at the prompt can be long, so each command starts from a fresh record, and the
        // level tests below use it. Commands that ask more questions load the planet again before
        // they save.
        LoadPlanet(planet->PlanetID, planet);
        uint8_t key = static_cast<uint8_t>(input[0]);
        // The prompt also accepts sector numbers, which have no meaning here. A digit is treated
        // as a request for help.
        if (input[0] >= '0' && input[0] <= '9') key = '?';
        const int level = planet->DefenseLvl;
        switch (key) {
        // An empty line, Enter or an interrupted prompt does nothing by itself but still reaches
        // the test after the switch, so a pending flag can end the menu.
        case 0:
        case 13:
        case KeyInterrupted: break;
        case '!': ShowHelpTopic("CITADEL MENU", "CORPORATION MENU"); break;
        case 'B': PlanetTransporter(*planet); break;
        case 'C': ComputerMenu(); break;
        case 'D': ListCitadelTraders(*planet); break;
        case 'E': ExchangeShips(planet); break;
        case 'G':
            // Each system comes with a level: 2 combat control, 3 Quasar Cannon, 4 TransWarp, 5
            // shields and 6 interdictor. A lower level gets a refusal and stays in the menu.
            if (level >= 5)
                PlanetaryShieldTransfer(planet);
            else
                TextOut.Printf("\x1b[0;32mThis Citadel does not have a Planetary Shielding System.\r");
            break;
        case 'I': ShowTraderInfo(); break;
        case 'L':
            if (level >= 3)
                QuasarCannonControl(planet);
            else
                TextOut.Printf("\x1b[1;36mThis Citadel does not have a Quasar Cannon\r");
            break;
        case 'M':
            if (level >= 2)
                SetMilitaryReaction(planet);
            else
                TextOut.Printf("\x1b[1;36mThis Citadel does not have a Combat Control Computer.\r");
            break;
        case 'N':
            if (level >= 6)
                InterdictorControl(planet);
            else
                TextOut.Printf("\x1b[0;32mThis Citadel does not have an Interdictor generator.\r");
            break;
        case 'P':
            if (level >= 4)
                PlanetaryTransWarp(planet);
            else
                TextOut.Printf("\x1b[0;32mThis Citadel does not have a Planetary TransWarp Drive system.\r");
            break;
        case 'Q': TextOut.Printf("\x1b[0;35mYou leave the citadel and return to your ship.\r"); return;
        case 'R': RemainInCitadel(planet); break;
        case 'S': DisplaySector(me.Location, 1, 0); break;
        case 'T': TreasuryTransfer(planet); break;
        case 'U': BuildOrUpgradeCitadel(planet); break;
        case 'V': EmergencyLiftoff(planet); break;
        case 'X': CorpMenu(); break;
        default:
            // Keys that this menu does not know are offered to the general commands first, and the
            // error text appears only when those refuse them too. The question mark also takes
            // this way.
            if (!GlobalKeys(key)) {
                SendOutput(usrnum);
                OptionFile.Prf(83);
            }
            break;
        }
        // A command may have changed where the player belongs or ended his turn. Either flag
        // closes the menu here, before another prompt is shown.
        if (HasScratchFlag(&ScratchRecord::FlagsB, Rearrive) || HasScratchFlag(&ScratchRecord::FlagsC, StayInCitadel)) return;
    }
}
