// shipyards.cpp - the StarDock shipyards: buying a ship with or without a trade-in, the trade-in
// valuation, the registrar's new names, selling the ships that orbit the StarDock, and the limit
// on wrong ship passwords shared with the transporter.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/entry.h"
#include "engine/online/frontmenu.h"
#include "engine/online/shipstatus.h"
#include "engine/online/traderinfo.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/huser.h"
#include "places/port/trading.h"
#include "places/stardock/shipyards.h"

namespace {

// Runs a menu loop that hands each key to a routine working on the current player, his ship and
// the ship file. A ship traded in or sold is valued twice by ShipTradeInValue, once printed as an
// offer and once quietly after the answers, because ships and credits may change while a prompt
// waits. Credits and records are altered only after these second checks. The count of wrong
// passwords lives in the player's scratch record.
constexpr uint8_t CorporateFlagShipType = 5;
constexpr uint8_t ImperialStarShipType = 9;
constexpr int32_t CommissionAlignment = 1000;
constexpr double RegistrarFee = 5000;
constexpr int ShipMakersDrawn = 26;

// Adds four parts of the type's table row. The list, the choice and the final charge each call
// this anew, so they agree as long as the table does not change.
int32_t ShipPrice(int type) {
    const ShipTypeDef &row = ShipTypeAt(type);
    return row.BHoldValue + row.DriveValue + row.CompuValue + row.HullValue;
}

// A ship's name typed by the player: at most 29 characters as typed, trimmed.
void ReadShipName(char *name, int size) {
    InputLine(name, size, 0);
    Trim(name);
}

// Adds to the total whether or not it prints, so a quiet valuation matches a printed one of the
// same ship. Fractions are kept here and cut once, at the end of ShipTradeInValue.
void ValueLine(bool print, double *total, const char *label, double value, double factor) {
    const double worth = value * factor;
    *total += worth;
    if (print) TextOut.Printf("\x1b[0;32m%s\x1b[1;33m:\x1b[1;36m%9s\r", label, CreditsText(worth));
}

const char *const TradeInRemarks[10] = {
    "",
    "\x1b[0;32m\"Why not sell your ship to the Ferrengi for target practice!\"\r",
    "\x1b[0;32m\"How do you manage to get anywhere in that thing?\"\r",
    "\x1b[0;32m\"That ship of yours will need a major overhaul.\"\r",
    "\x1b[0;32m\"Your ship won't get a real good trade in, I'm afraid.\"\r",
    "\x1b[0;32m\"Your ship has seen better days.\"\r",
    "\x1b[0;32m\"Your ship will need a minor overhaul.\"\r",
    "\x1b[0;32m\"Your ship needs a little work.\"\r",
    "\x1b[0;32m\"Your ship is in decent shape.\"\r",
    "\x1b[0;32m\"Fairly clean ship you have there.\"\r",
};

// The ship list in the type table's order, dimmed where the player cannot have it.
void ShowShipList(double budget) {
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\x1b[1;36m      Cost       Ship Class\r");
    for (int type = 1; IsCatalogueShipType(type); ++type) {
        const int32_t price = ShipPrice(type);
        // Prices are whole credits, so cutting the fraction off the budget gives the same answer
        // as the test in ChooseShipType: with 5000.75 a ship at 5000 is bright and one at 5001 is
        // dim.
        const char *colour = price <= std::trunc(budget) ? "\x1b[1;32m" : "\x1b[1;30m";
        // Rank only dims the row. The player can still pick the type, and BuyShip turns him down
        // afterwards.
        if (type == CorporateFlagShipType && !IsCorpCEO()) colour = "\x1b[1;30m";
        if (type == ImperialStarShipType && me.Alignment < CommissionAlignment) colour = "\x1b[1;30m";
        TextOut.Printf("\x1b[0;32m<\x1b[0;35m%2u\x1b[0;32m> %s%10s  %s\r", static_cast<unsigned>(type), colour,
                       CommaLong(price), ShipTypeAt(type).ShipClass);
    }
    TextOut.Printf("\x1b[0;32m <\x1b[0;35mQ\x1b[0;32m> to leave\r");
    TextOut.Printf("\r");
}

// The type chosen, 0 when the player left.
int ChooseShipType(double tradeIn) {
    for (;;) {
        const double budget = tradeIn + CurrentPlayer().Credits;
        TextOut.Printf("\x1b[0;35mWhich ship are you interested in \x1b[1;33m(?=List)\x1b[0;35m ? ");
        char command[8];
        InputSectorOrCommand(command);
        if (command[0] == 'Q') {
            TextOut.Printf("\r");
            return 0;
        }
        // Only input starting with 1 to 9 is read as a number: "12" gives 12, while "?", an empty
        // line and "07" give 0 and so bring up the list.
        const int type = command[0] >= '1' && command[0] <= '9' ? std::atoi(command) : 0;
        if (!IsCatalogueShipType(type)) {
            ShowShipList(budget);
            continue;
        }
        const int32_t price = ShipPrice(type);
        TextOut.Printf("\r\x1b[0;32mShip Category #\x1b[1;33m%u  \x1b[0;32mShip Class : \x1b[1;33m%s\r\r",
                       static_cast<unsigned>(type), ShipTypeAt(type).ShipClass);
        TextOut.Printf("\x1b[0;32mThe cost for one of those is \x1b[1;33m%s\r", CommaLong(price));
        if (price > budget) {
            TextOut.Printf("\x1b[1;36mYou can not afford it!\r\r");
            continue;
        }
        TextOut.Printf("\x1b[0;35mWant to buy it? ");
        if (GetYesNo()) return type;
        TextOut.Printf("\x1b[0;32mThen don't waste my time!\r");
    }
}

// Is the ship one of the player's (or his corporation's), unmanned, orbiting the StarDock?
bool ForSaleHere(uint16_t n, const ShipRecord &ship) {
    // A ship's place is kept both in the position table and in its record, and the two must agree
    // on the StarDock. The ship the player is flying is refused.
    const ShipInfoEntry *pos = ShipPosition(n);
    return pos && pos->ShipLocation == Cfg.StarDockSector && pos->ShipPilot == 0 &&
           ship.Location == Cfg.StarDockSector && ship.OwnerID != 0 && !IsNotOwner(ship.OwnerID) &&
           n != CurrentShip().ShipID;
}

// One walk of the ship file by owner, listing the unmanned ships in the sector; the count shown.
int ListOwnerShipsInSector(uint16_t owner, uint16_t sector) {
    int shown = 0;
    ShipRecord ship;
    if (!ShipFile.AcqEQ(&ship, &owner, ShpKeyOwnerID)) return 0;
    do {
        if (ship.OwnerID != owner) break;
        const ShipInfoEntry *pos = ShipPosition(ship.ShipID);
        // Other channels use the same ship file and may move its current record during the yield,
        // so the row is read again by its position before AcqNext steps on. If that fails, the
        // list ends with the count so far.
        const int32_t at = ShipFile.Abs();
        if (pos && pos->ShipPilot == 0 && ship.Location == sector && ship.ShipID != CurrentShip().ShipID) {
            ShowOwnedShipRow(ship);
            ++shown;
        }
        GameYield();
        if (!ShipFile.GetAbs(&ship, at, ShpKeyOwnerID)) break;
    } while (ShipFile.AcqNext(&ship, ShpKeyOwnerID));
    return shown;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ship passwords: three wrong ones in a session, and the ships' security answers no more.

bool ShipPasswordLockedOut() {
    // To be asked before a password prompt, as ShipPasswordMatches does not refuse by itself. With
    // a limit of 3, counts 0 to 2 pass and 3 is locked out.
    if (CurrentScratch().ShipPWTries < ShipPasswordTries) return false;
    TextOut.Printf("\x1b[1;5;31mSECURITY LOCKOUT!  \x1b[0m\x1b[0;32mToo many invalid passwords: no ship's security will\r"
                   "\x1b[0;32manswer you again until your next visit.\r");
    return true;
}

bool ShipPasswordMatches(const ShipRecord &ship, const char *typed) {
    // One byte longer than the field and zeroed: a password that fills PW has no terminator of its
    // own, and strcasecmp needs one.
    char stored[sizeof ship.PW + 1] = {};
    std::memcpy(stored, ship.PW, sizeof ship.PW);
    if (strcasecmp(stored, typed) == 0) return true;
    ScratchRecord &work = CurrentScratch();
    // The count stops at the limit, so it cannot wrap round to zero. A correct password leaves it
    // as it is and does not win back earlier tries.
    if (work.ShipPWTries < ShipPasswordTries) ++work.ShipPWTries;
    return false;
}

// ---------------------------------------------------------------------------------------------

void ShipyardsMenu() {
    if (UsesAnsi(0) && CurrentPlayer().AnsiOK2) {
        ClearScreen();
        ShowTextSection("SHIPYDOP.ANS", 0, 0);
    } else {
        TextOut.Printf("\r\x1b[0;32mYou walk past row after row of space ships, most of them are shiny\r");
        TextOut.Printf("\x1b[0;32mand brand new, but some show signs of wear and use.  You even recognize\r");
        TextOut.Printf("\x1b[0;32ma few of the registration names on some of the older ships.  Apparently\r");
        TextOut.Printf("\x1b[0;32mthey have used as well as new ships for sale here.\r\r");
    }
    for (;;) {
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits.\r", CreditsText(CurrentPlayer().Credits));
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mShipyard\x1b[0;35m> Your option \x1b[1;33m(?) \x1b[0;35m? ");
        char command[8];
        InputSectorOrCommand(command);
        switch (static_cast<uint8_t>(command[0])) {
        case KeyInterrupted: break;
        case 'B': BuyShip(); break;
        case 'E': BrowseShipCatalog(); break;
        case 'P': BuyAtPortZero(nullptr, 0); break;
        case 'R': ShipRegistrar(); break;
        case 'S': SellShip(); break;
        case '!': ShowHelpTopic("SHIPYARDS MENU", "TAVERN MENU"); break;
        case '?': OptionFile.Prf(102); break;
        case 'Q': TextOut.Printf("\x1b[0;32mYou leave the shipyards.\r"); return;
        default: TextOut.Printf("\x1b[0;32mYou can't seem to find anyone to talk to.\r"); break;
        }
    }
}

// Wear sets one factor for the whole ship. Ports plus five times Kills, less 30, is held between 0
// and 800 and raised by 100; that many thousandths are lost, so the factor runs from 0.9 down to
// 0.1. With Ports 50 and Kills 20, w is 120, then 220, and the ship fetches 0.78 of its worth.
int32_t ShipTradeInValue(const ShipRecord &ship, int quiet) {
    const bool print = quiet == 0;
    int64_t w = int64_t{ship.Ports} + 5 * int64_t{ship.Kills} - 30;
    if (w < 0) w = 0;
    w += 100;
    if (w > 900) w = 900;
    const double f = 1.0 - static_cast<double>(w) / 1000.0;
    if (print) {
        // Rounds w up to full hundreds and counts back from 10: w 100 gives entry 9, 220 gives 3
        // and so entry 7, and 900 gives entry 1.
        TextOut.Printf("%s", TradeInRemarks[10 - (w + 99) / 100]);
        TextOut.Printf("\x1b[0;32m\"Here's what we'll offer for it\":\r\r");
    }
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    const StardockCostsDef &cost = StardockCosts;
    double total = 0;
    double holds = 0;
    // Each further hold is worth 18 more than the one before, starting at 200: three holds come to
    // 200 + 218 + 236 = 654. The number aboard counts here, not the type's BHoldValue that goes
    // into the price of a new ship.
    for (int i = 0; i < ship.Holds; ++i) holds += 18.0 * i + 200;
    ValueLine(print, &total, "Ship Hull Value ", type.HullValue, f);
    ValueLine(print, &total, "Ship Holds Value", holds, f);
    ValueLine(print, &total, "Main Drive Value", type.DriveValue, f);
    ValueLine(print, &total, "Computer Value  ", type.CompuValue, f);
    // Fighters count 180 each and shields 80, whatever the cost table says; 100 fighters at a
    // factor of 0.9 add 16,200. The items below take their unit price from StardockCosts.
    if (ship.Fighters > 0) ValueLine(print, &total, "Fighters        ", ship.Fighters * 180.0, f);
    if (ship.Shields > 0) ValueLine(print, &total, "Shields         ", ship.Shields * 80.0, f);
    if (ship.GenesisTorps) ValueLine(print, &total, "Genesis Torps   ", static_cast<double>(ship.GenesisTorps) * cost.GenesisTorp, f);
    if (ship.MinesArmid) ValueLine(print, &total, "Armid Mines     ", static_cast<double>(ship.MinesArmid) * cost.Armid, f);
    if (ship.MinesLimpet) ValueLine(print, &total, "Limpet Mines    ", static_cast<double>(ship.MinesLimpet) * cost.Limpet, f);
    if (ship.Beacons) ValueLine(print, &total, "Marker Beacons  ", static_cast<double>(ship.Beacons) * cost.Beacon, f);
    if (ship.TranswarpDrive) {
        if (ship.TWarpUpgrade)
            ValueLine(print, &total, "Type 2 TransWarp Drive ", static_cast<double>(cost.Twarp) + cost.TWarpUpgrade, f);
        else
            ValueLine(print, &total, "Type 1 TransWarp Drive ", cost.Twarp, f);
    }
    if (ship.PsyProbe > 0) ValueLine(print, &total, "Psychic Probe   ", cost.PsyProbe, f);
    if (ship.PlanetScanner) ValueLine(print, &total, "Planet Scanner  ", cost.PlanetScan, f);
    if (ship.AtomicD) ValueLine(print, &total, "Atomic Detonator", static_cast<double>(ship.AtomicD) * cost.AtomicD, f);
    if (ship.Corbomite) ValueLine(print, &total, "Corbomite Devs. ", static_cast<double>(ship.Corbomite) * cost.Corbomite, f);
    if (ship.EtherProbe) ValueLine(print, &total, "Ethereal Probes ", static_cast<double>(ship.EtherProbe) * cost.EtherProbe, f);
    if (ship.Photons) ValueLine(print, &total, "Photon Missiles ", static_cast<double>(ship.Photons) * cost.Photon, f);
    if (ship.CloakingDevice) ValueLine(print, &total, "Cloaking Devices", static_cast<double>(ship.CloakingDevice) * cost.Cloak, f);
    if (ship.MineDisrupt) ValueLine(print, &total, "Mine Disruptors ", static_cast<double>(ship.MineDisrupt) * cost.MineDis, f);
    if (ship.LongScanner == 2) ValueLine(print, &total, "Holo Scanners   ", cost.HoloScan, f);
    if (ship.LongScanner == 1) ValueLine(print, &total, "Density Scanner ", cost.DenseScan, f);
    if (print) {
        TextOut.Printf("\x1b[1;36m                 =========\r");
        TextOut.Printf("\x1b[0;32mTrade-in  Value \x1b[1;33m:\x1b[1;31m%9s\r", CreditsText(total));
        TextOut.Printf("\r\x1b[0;35mStill interested? ");
    }
    // Converting a double outside the range of int32_t is undefined, so the total is held to the
    // limits first. The fraction is then dropped: 588.6 pays 588.
    if (total >= 2147483647.0) return 2147483647;
    if (total <= -2147483647.0) return -2147483647;
    return static_cast<int32_t>(total);
}

// Quotes, lets the player choose, then checks again before anything is changed. A trade-in
// overwrites the current ship's record; an outright purchase takes a new slot and leaves the ship
// unmanned in orbit. Credits move after the last refusal on either path.
void BuyShip() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;37;44m<Buy a New Ship>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;32mYou find a salesperson and ask about buying a new ship.\r\r");
    TextOut.Printf("\x1b[0;35mWelcome to the 'yards, you want to trade in that old ship? ");
    const bool tradeIn = GetYesNo() != 0;
    int32_t t = 0;
    if (tradeIn) {
        t = ShipTradeInValue(CurrentShip(), 0);
    } else {
        TextOut.Printf("\x1b[0;32mOh!  Big spender, eh?  Okay, let's get you another ship.\r");
        TextOut.Printf("\x1b[0;35mYou ready to deal? ");
    }
    // One answer serves both paths: the "Still interested?" printed by the valuation or the "You
    // ready to deal?" above.
    if (!GetYesNo()) return;
    TextOut.Printf("\r");

    const int type = ChooseShipType(t);
    if (type == 0) return;
    if (type == ImperialStarShipType && me.Alignment < CommissionAlignment) {
        TextOut.Printf("\x1b[0;32mHey!  Only those with Federal Commissions can buy a StarShip!\r");
        return;
    }
    if (type == CorporateFlagShipType && !IsCorpCEO()) {
        TextOut.Printf("\x1b[0;32mOnly Corporate Chairs can purchase Flagships!\r");
        return;
    }
    uint16_t owner = me.GameID;
    if (me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[0;32mShould this be a (\x1b[1;33mC\x1b[0;32m)orporate ship or (\x1b[1;33mP\x1b[0;32m)ersonal ship? ");
        if (GetKeyFrom("CP", 1, 1) == 'C') owner = me.MemberOfCorp;
    }
    char name[30];
    for (;;) {
        TextOut.Printf("\x1b[0;35mWhat do you want to name this ship? (30 chars)\r\x1b[0;33m");
        ReadShipName(name, sizeof name);
        if (!name[0]) continue;
        if (IsReservedShipName(name)) {
            TextOut.Printf("\x1b[0;32mSorry, that is not a valid ship name.\r");
            continue;
        }
        break;
    }

    // Built from a blank record, so with a trade-in nothing aboard the old ship, nor its password,
    // carries over to the new one.
    ShipRecord fresh{};
    std::snprintf(fresh.ShipName, sizeof fresh.ShipName, "%s", name);
    fresh.ShipType = static_cast<uint8_t>(type);
    fresh.OwnerID = owner;
    fresh.DateBuilt = GameToday();
    fresh.SubType = static_cast<uint8_t>(type == StarMasterType ? 0 : RandMod(ShipMakersDrawn));
    fresh.Holds = ShipTypeAt(type).HoldStart;
    fresh.Location = me.Location;

    const int32_t price = ShipPrice(type);
    if (tradeIn) {
        // Values the ship again, unprinted, because it may have changed while the player was
        // choosing and typing. Any difference from the offer, up or down, ends the deal before
        // anything is altered.
        const int32_t again = ShipTradeInValue(CurrentShip(), 1);
        if (again != t) {
            TextOut.Printf("\x1b[0;32mHey, your ship's value just went down quite a bit.\r");
            TextOut.Printf("I don't think I want to pay \x1b[1;33m%s\x1b[0;32m credits for it now, pal.\r\r", CommaLong(t));
            return;
        }
    }
    // The credits are counted again at the moment of the deal: a transfer may have taken some.
    if (price > t + me.Credits) {
        TextOut.Printf("\x1b[1;36mYou can not afford it!\r\r");
        return;
    }
    if (tradeIn) {
        // The new ship keeps the old one's number, so no slot is claimed and the player stays
        // aboard. The assignment changes the record in memory; the SaveShip after the payment
        // writes it.
        fresh.ShipID = CurrentShip().ShipID;
        SetShipLocation(fresh.ShipID, me.Location);
        SetShipCloaked(fresh.ShipID, false);
        SetShipPilot(fresh.ShipID, me.GameID);
        CurrentShip() = fresh;
    } else {
        // A new number is claimed first, and with none free the purchase ends here, before the
        // credits are touched.
        const uint16_t slot = ClaimShipSlot(1);
        if (slot == NoSlotFree) {
            TextOut.Printf("\x1b[0;32mWell, I'll be!  Looks like we don't have any more ships\r");
            TextOut.Printf("\x1b[0;32min stock!  You'll have to come back some other day to get one.\r");
            return;
        }
        fresh.ShipID = slot;
        SetShipLocation(slot, me.Location);
        SetShipCloaked(slot, false);
        SetShipPilot(slot, 0);
        SaveShip(&fresh, 1);
        ReleaseShipClaim(1);
    }
    // With a price of 100,000 and a trade-in of 30,000 the player pays 70,000 net; the test above
    // lets this take him to exactly 0.
    me.Credits -= price;
    me.Credits += t;
    SavePlayer(&me, 1);
    SaveShip(&CurrentShip(), 1);

    TextOut.Printf("\x1b[0;32mDo wish to set a ship password? ");
    if (GetYesNo()) {
        TextOut.Printf("\x1b[0;35mEnter password \x1b[0;33m(up to 10 chars)\x1b[0;35m : \x1b[1;37;44m");
        char pw[10];
        SetSecretKeys(1);
        InputLine(pw, sizeof pw, 1);
        SetSecretKeys(0);
        if (tradeIn) {
            // The field is cleared and the text copied without its terminator, so unused bytes
            // stay zero. An empty entry leaves the first byte zero, which SellShip takes as no
            // password.
            std::memset(CurrentShip().PW, 0, sizeof CurrentShip().PW);
            std::memcpy(CurrentShip().PW, pw, std::strlen(pw));
            SaveShip(&CurrentShip(), 1);
        } else {
            // The bought ship is not the current one, so its record is read back from the file
            // after the typing, and the password is set in that newest copy.
            ShipRecord stored;
            LoadShip(fresh.ShipID, &stored);
            std::memset(stored.PW, 0, sizeof stored.PW);
            std::memcpy(stored.PW, pw, std::strlen(pw));
            SaveShip(&stored, 1);
        }
    }
    TextOut.Printf("\r");
    if (tradeIn) return;
    TextOut.Printf("\x1b[0;32mBefore you leave, the salesperson reminds you to move the\r");
    TextOut.Printf("ship out of FedSpace as soon as possible, since the Feds\r");
    TextOut.Printf("will repossess any unmanned ships left there overnight (no\r");
    TextOut.Printf("littering!).\r");
    // The buyer's own text goes out first, so that the launch line printed next is alone in
    // TextOut when TellSector passes it on.
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36mAn unmanned %s\x1b[0m\x1b[1;36m is launched into orbit around the dock.\r", ShipClassOf(fresh.ShipType));
    TellSector(me.Location, usrnum, NoChannel);
    PausePrompt();
    TextOut.Printf("\r");
}

void ShipRegistrar() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\x1b[0;32mYou enter the Federation Ship Registrar's Office and sit down.\r");
    TextOut.Printf("\x1b[0;32mA clerk looks you over suspiciously and then holds out his hand.\r\r");
    TextOut.Printf("\x1b[0;35m\"That'll be \x1b[1;33m5,000\x1b[0;35m creds to process a different ship name.\"\r");
    TextOut.Printf("\x1b[0;35m\"Still interested?\" ");
    if (!GetYesNo()) {
        TextOut.Printf("\x1b[0;32m\"Don't waste my time, then!\"\r");
        return;
    }
    if (me.Credits < RegistrarFee) {
        TextOut.Printf("\x1b[0;32m\"You don't have the credits!\"\r");
        return;
    }
    char name[30];
    for (;;) {
        TextOut.Printf("\r\x1b[0;35mWhat do you want to name your ship? (30 chars)\r\x1b[0;32m");
        ReadShipName(name, sizeof name);
        if (!name[0] || CheckProfanity(name)) continue;
        TextOut.Printf("\r\x1b[0;32m%s\x1b[1;36m is what you want? ", name);
        if (!GetYesNo()) continue;
        if (IsReservedShipName(name)) {
            TextOut.Printf("\x1b[0;32mSorry, that is not a valid ship name.\r");
            continue;
        }
        break;
    }
    // Checked a second time because the credits may have dropped while the player typed; the debit
    // below must not take them under zero.
    if (me.Credits < RegistrarFee) {
        TextOut.Printf("\x1b[0;32m\"You don't have the credits!\"\r");
        return;
    }
    GameLog("%s: Changed ship name to %s", me.UserID, name);
    me.Credits -= RegistrarFee;
    ShipRecord &ship = CurrentShip();
    // Clears the whole field, so no tail of a longer old name stays behind the terminator.
    std::memset(ship.ShipName, 0, sizeof ship.ShipName);
    std::snprintf(ship.ShipName, sizeof ship.ShipName, "%s", name);
    SavePlayer(&me, 1);
    SaveShip(&ship, 1);
}

void SellShip() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;37;44m<Sell an old Ship>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;32mYou flag down a used ship salesperson and get ready to deal.\r\r");
    TextOut.Printf("\x1b[1;36m                      --<  Available Ships in Orbit Scan  >--\r");
    if (ListOwnShipsInSector(Cfg.StarDockSector) == 0) {
        TextOut.Printf("\x1b[0;32mYou do not own any other ships orbiting the Stardock!\r");
        return;
    }
    uint16_t n = 0;
    ShipRecord ship;
    for (;;) {
        TextOut.Printf("\x1b[0;35m\rChoose which ship to sell (Q=Quit) ");
        char line[5];
        InputLine(line, sizeof line, 1);
        if (std::strcmp(line, "Q") == 0) return;
        const long typed = std::strtol(line, nullptr, 10);
        // Text that is not a number reads as 0 and is refused. The range is tested on the long,
        // before the cast to 16 bits could wrap a large number round to a valid ship.
        if (typed <= 0 || typed > Cfg.Ships) {
            TextOut.Printf("\x1b[1;36m%s\x1b[0;32m is an invalid ship number!\r", line);
            continue;
        }
        n = static_cast<uint16_t>(typed);
        const ShipInfoEntry *pos = ShipPosition(n);
        // Location 0 marks an empty slot and SlotClaimed one that is still being filled, so
        // neither has a ship to load.
        if (!pos || pos->ShipLocation == 0 || pos->ShipLocation == SlotClaimed) {
            TextOut.Printf("\x1b[0;32mThat is not an available ship.\r");
            continue;
        }
        LoadShip(n, &ship);
        if (!ForSaleHere(n, ship)) {
            TextOut.Printf("\x1b[0;32mThat is not an available ship.\r");
            continue;
        }
        break;
    }
    if (ship.PW[0]) {
        if (ShipPasswordLockedOut()) return;
        TextOut.Printf("\x1b[0;35m\rEnter the password for \x1b[1;36m%s\x1b[0;35m : ", ship.ShipName);
        char pw[11];
        SetSecretKeys(1);
        InputLine(pw, sizeof pw, 1);
        SetSecretKeys(0);
        if (!ShipPasswordMatches(ship, pw)) {
            TextOut.Printf("\x1b[1;5;31mSECURITY BREACH!  \x1b[0m\x1b[0;32mInvalid password!\r");
            return;
        }
    }
    TextOut.Printf("\r");
    ShipTradeInValue(ship, 0);
    if (!GetYesNo()) {
        TextOut.Printf("\x1b[0;32mWell, stop wasting my time then!\r");
        return;
    }
    // The ship may have been boarded or moved while the question waited. It is read afresh, valued
    // in its present state, and must pass ForSaleHere again.
    LoadShip(n, &ship);
    TextOut.Printf("\r");
    const int32_t value = ShipTradeInValue(ship, 1);
    if (!ForSaleHere(n, ship)) {
        TextOut.Printf("\x1b[0;32mHey, that ship just left!  Sorry.\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;32mThe shipmaster takes possession of your %s\x1b[0;32m and you are\r", ShipClassOf(ship.ShipType));
    TextOut.Printf("\x1b[1;33m%s\x1b[0;32m credits richer!\r\r", CommaLong(value));
    SendOutput(usrnum);
    char soldName[sizeof ship.ShipName];
    std::memcpy(soldName, ship.ShipName, sizeof soldName);
    // Blanking the position entry frees the number: its location becomes 0, which the check above
    // reads as no ship. The record is overwritten with a blank one under the same number, so it no
    // longer counts as this owner's.
    SetShipInfo(n, ShipInfoEntry{});
    ShipRecord cleared{};
    cleared.ShipID = n;
    SaveShip(&cleared, 1);
    me.Credits += value;
    ScratchRecord &work = CurrentScratch();
    // A sold ship cannot stay in tow. The number and the Towing bit are cleared together, and the
    // other bits of FlagsC are kept.
    if (work.TowedShip == n) {
        work.TowedShip = 0;
        work.FlagsC = static_cast<uint8_t>(work.FlagsC & ~Towing);
    }
    SavePlayer(&me, 1);
    SaveShip(&CurrentShip(), 1);
    TextOut.Printf("\r\x1b[0;32mThe ship \x1b[1;36m%s\x1b[0;32m has just been towed onto the StarDock.\r", soldName);
    TellSector(me.Location, usrnum, NoChannel);
}

// Walks the ship file once for the player and, if he belongs to a corporation, once under its
// number, as the key finds one owner at a time. SellShip takes a result of 0 as nothing to sell.
int ListOwnShipsInSector(uint16_t sector) {
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;35mShip Sect Name                  Fighters Shields Hops Type\r");
    TextOut.Printf("\x1b[1;37;44m-----------------------------------------------------------------------------\x1b[0m\r");
    int shown = ListOwnerShipsInSector(me.GameID, sector);
    if (me.MemberOfCorp != 0) shown += ListOwnerShipsInSector(me.MemberOfCorp, sector);
    return shown;
}
