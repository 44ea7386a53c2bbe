// construction.cpp - traders found ports where there are none, enlarge the production of ports
// that stand, and destroy them in waves of fighters while the port fires back.
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/cargo.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/battle.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/port/construction.h"
#include "places/port/trading.h"

namespace {

// What each class of port buys (B) and sells (S) of Fuel Ore, Organics and Equipment, its price
// and the days the maintenance takes to build it.
struct PortPlan {
    // The letters stand in the order ore, organics, equipment, so letter i belongs to product i in
    // the loops of BuildStarPort.
    const char *letters;
    int32_t cost;
    // Besides the building time, this sets the experience and alignment the founder earns.
    int16_t days;
};
// Indexed directly by the class the player types, which is why entry 0 is a filler. Class 3, for
// example, is SBB: it sells ore, buys organics and equipment, costs 48,000 credits and takes 8
// days.
const PortPlan PortPlans[9] = {
    {"", 0, 0},
    {"BBS", 39250, 6}, {"BSB", 41500, 7}, {"SBB", 48000, 8}, {"SSB", 37500, 5},
    {"SBS", 34000, 4}, {"BSS", 32500, 3}, {"SSS", 30000, 2}, {"BBB", 50000, 10},
};
// A new port gets -60 for each product its plan buys and 50 for each it sells.
constexpr int16_t BuyingVariance = -60;
constexpr int16_t SellingVariance = 50;
constexpr int16_t NewPortProduction = 100;
constexpr int16_t NewPortRecovery = 100;
// The refusal in UpgradeStarPort names 3200 in its text, so the two must agree. The limit also
// keeps an upgraded production well inside 16 bits.
constexpr int32_t MaxPortProduction = 3200;
// A negative port number in a sector means wreckage. ConstructStarbase and AttackPort test for
// below zero, and BuildStarPort accepts only 0, so nothing can be built there while the mark
// stands.
constexpr int16_t DebrisPortID = -2;

const char *const ProductWords[3] = {"Ore", "Organics", "Equipment"};

// These ports stand outside the ordinary rules here: they cannot be upgraded, are rated at a fixed
// power, and lose neither production nor existence in an attack.
bool IsSpecialClass(uint8_t cls) { return cls == PortClassSpecial || cls == PortClassStarDock; }

void SaveTrader() {
    SavePlayer(&CurrentPlayer(), 1);
    SaveShip(&CurrentShip(), 1);
}

}  // namespace

// The sector's port number decides the course: below zero is debris and ends the matter, zero
// leads to founding a port, and a positive number is the port to be upgraded.
void ConstructStarbase() {
    SectorRecord sector;
    ReadSector(CurrentPlayer().Location, &sector);
    if (sector.PortID < 0) {
        TextOut.Printf("\x1b[1;33mCaptain!  We must leave this sector!\r");
        TextOut.Printf("\x1b[1;33mRad levels are way too high to build here!\r");
        return;
    }
    if (sector.PortID == 0) {
        BuildStarPort();
        return;
    }
    // A trader at the port holds its record across his prompts: an upgrade meanwhile would be
    // written over when he leaves, so it waits until the port is free, and holds it meanwhile.
    if (IsPortInUse(sector.PortID)) {
        TextOut.Printf("\x1b[0;32m\rSomeone is using the port here!  Please try again in a moment.\r");
        return;
    }
    // The port is claimed in this channel's slot before its record is loaded, so the copy worked
    // on is one read under the claim.
    PortLock[usrnum] = sector.PortID;
    PortRecord port;
    LoadPort(static_cast<uint16_t>(sector.PortID), &port);
    UpgradeStarPort(&port);
    // UpgradeStarPort has many ways out, and all of them come back through here, so the claim is
    // released in this one place. If it were skipped, the port would go on looking occupied.
    PortLock[usrnum] = 0;
}

// All questions come first, and nothing is written until the last is answered. Then a free port
// record is found, the sector and the credits are checked again, and port, sector and trader are
// saved together.
void BuildStarPort() {
    PlayerRecord &me = CurrentPlayer();
    int cls = 0;
    for (;;) {
        ClearScreen();
        SendOutput(usrnum);
        OptionFile.Prf(79);
        SendOutput(usrnum);
        TextOut.Printf("\x1b[0;35mWhat Class of port do you want to build? \x1b[1;33m(1-8, H for Help, Q to Quit)\x1b[0;35m [?] ");
        const uint8_t key = GetKeyFrom("H12345678Q", 1, 1);
        if (key == 'Q') return;
        if (key == 'H') {
            OptionFile.Prf(71);
            PausePrompt();
            continue;
        }
        // Q and H have been dealt with, so the key is a digit from 1 to 8 and serves as the index
        // into the plans.
        cls = key - '0';
        break;
    }
    const PortPlan &plan = PortPlans[cls];
    TextOut.Printf("\r\x1b[0;32mPort Class \x1b[1;36m%c\x1b[0;32m will require \x1b[1;36m%s\x1b[0;32m credits.\r", '0' + cls,
                   CommaLong(plan.cost));
    for (int i = 0; i < 3; ++i)
        TextOut.Printf("\x1b[1;36m%s\x1b[0;32m units of %s/day for \x1b[1;36m%u\x1b[0;32m days.\r",
                       plan.letters[i] == 'B' ? "20" : "10", ProductWords[i], static_cast<unsigned>(plan.days));
    if (PlanetsInSector(me.Location) == 0) {
        TextOut.Printf("\x1b[1;5;31mYou are going to need a planet in this sector to do this!\r");
        return;
    }
    if (plan.cost > me.Credits) {
        TextOut.Printf("\x1b[0;32mAh, you don't have the funds for this.  Were you trying to cheat?\r");
        return;
    }
    TextOut.Printf("\x1b[0;35mDo you want to initiate construction on this port? ");
    if (!GetYesNo()) return;
    char name[40];
    // A name that is blank after trimming is asked for again, so there is no way to cancel from
    // here on.
    do {
        TextOut.Printf("\x1b[0;35mWhat do you want to name this StarPort?\r");
        TextOut.Printf("\x1b[0;32m[---------------------------------------]\r");
        InputLine(name, sizeof name, 0);
        Trim(name);
    } while (!name[0]);

    PortRecord port;
    // The number of port records is fixed, and an unused one is known by location 0. The search by
    // that key finds one to reuse; AttackPort puts a destroyed port's record back by setting its
    // location to 0.
    const uint16_t freeLocation = 0;
    if (!PortFile.AcqEQ(&port, &freeLocation, PorKeyLocation)) {
        TextOut.Printf("\r\x1b[1;36mSorry... All of the StarPort Licenses have been granted.\r");
        TextOut.Printf("\x1b[1;36mYou'll have to wait until some other port goes out of business.\r");
        TextOut.Printf("\x1b[1;36m(Or gets destroyed!)\r");
        return;
    }
    // The sector is read only now, after the prompts, because someone else may have founded a port
    // here in the meantime. Any number but 0 stops the deal, wreckage included.
    SectorRecord sector;
    ReadSector(me.Location, &sector);
    if (sector.PortID != 0) {
        TextOut.Printf("\r\x1b[1;36mSorry... There seems to be a port in this sector now.\r");
        return;
    }
    // The credits are counted again at the deal: a transfer may have moved them meanwhile.
    if (plan.cost > me.Credits) {
        TextOut.Printf("\x1b[0;32mAh, you don't have the funds for this.  Were you trying to cheat?\r");
        return;
    }
    // The record keeps its own number through the clearing. Everything else left from a former
    // port must go, or it would show up in the new one.
    const uint16_t id = port.PortID;
    std::memset(&port, 0, sizeof port);
    port.PortID = id;
    port.Location = me.Location;
    std::snprintf(port.PortName, sizeof port.PortName, "%s", name);
    port.Class = static_cast<uint8_t>(cls);
    port.LastDayPorted = 1;
    port.LastTimePorted = 1;
    port.OreInv = port.OrgInv = port.EquInv = 1;
    port.OreProd = port.OrgProd = port.EquProd = NewPortProduction;
    for (int i = 0; i < 3; ++i) PortVaryOf(port, i) = plan.letters[i] == 'B' ? BuyingVariance : SellingVariance;
    // As long as this is not zero, UpgradeStarPort turns traders away.
    port.DaysTilComplete = plan.days;
    port.OreRecovery = port.OrgRecovery = port.EquRecovery = NewPortRecovery;
    port.LastDayProd = today();
    port.LastMinProd = static_cast<int16_t>(now());
    me.Credits -= plan.cost;
    // Port and sector point at each other, the port by its location and the sector by the port
    // number. Both must be written, or the port could not be found from one of the two sides.
    sector.PortID = static_cast<int16_t>(id);
    WriteSector(&sector, 0);
    SavePort(&port);
    SaveTrader();

    UserLog("\x1b[0;32mStarport \x1b[1;36m%s\x1b[0;32m began construction at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s", port.PortName,
            FormatTime12(now()), FormatDate(GameToday()));
    GameLog("Starport %s began construct in sector %u", port.PortName, unsigned{me.Location});
    GameLog("User building it is %s", me.GameName);
    TextOut.Printf("\x1b[0;32mFor building this Starport, ");
    // The multiplication comes first and the remainder is dropped. Class 7 with 2 days gives 300 /
    // 40 = 7 experience, and class 8 with 10 days gives 1500 / 40 = 37. Alignment rises by twice
    // the days, here 4 and 20.
    AddExperience(me.GameID, plan.days * 150 / 40, 1);
    AddAlignment(me.GameID, plan.days * 2, 1, 1);
}

// Sells production in a loop, one product at a time, until the trader quits or a purchase is
// refused. The caller must have claimed the port beforehand and releases it afterwards. The record
// passed in is reloaded and changed along the way.
void UpgradeStarPort(PortRecord *port) {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;37;44m(Upgrade StarPort)\x1b[0m\r");
    if (port->DaysTilComplete != 0) {
        TextOut.Printf("\x1b[1;36mThe workers thank you for stopping by, but this port is still\r");
        TextOut.Printf("\x1b[1;36munder construction.  Try back later when it's done!\r");
        return;
    }
    for (;;) {
        if (IsSpecialClass(port->Class)) {
            TextOut.Printf("\x1b[1;36mYou can not upgrade a Class 0 or Class 9 port.\r");
            return;
        }
        OptionFile.Prf(133);
        TextOut.Printf("\x1b[0;35mChoice ? ");
        const uint8_t key = GetKeyFrom("123Q", 1, 1);
        if (key == 'Q') return;
        const int i = key - '1';
        if (PortProdOf(*port, i) > MaxPortProduction) {
            TextOut.Printf("\x1b[1;5;31mThis port cannot be upgraded further in that category!\r");
            return;
        }
        // One unit of daily production costs ten times the product's base price.
        const int32_t unit = ProductBasePrice(i) * 10;
        TextOut.Printf("\x1b[0;32mThat will cost \x1b[1;36m%u\x1b[0;32m per unit to upgrade the \x1b[1;33m%s.\r",
                       static_cast<unsigned>(unit), ProductName(i));
        // Credits at or below zero show a maximum of 0. The cap at 4e9 is needed for the cast,
        // since converting a larger double than an unsigned can hold is undefined.
        const double most = me.Credits > 0 ? me.Credits / unit : 0;
        TextOut.Printf("\x1b[0;35mHow many units do you want to invest? \x1b[1;33m(%u max, 0 to quit)\x1b[0;35m ",
                       static_cast<unsigned>(most > 4e9 ? 4e9 : most));
        char line[5];
        InputLine(line, sizeof line, 1);
        const long n = std::strtol(line, nullptr, 10);
        // Zero, a negative number or text that is no number leaves the upgrade altogether, not
        // just this product.
        if (n <= 0 || n > 10000) return;
        // Read again after the prompts, so the tests below and the save rest on the current
        // record. Saving the older copy would undo whatever was written to the port while he was
        // typing.
        LoadPort(port->PortID, port);
        const double cost = static_cast<double>(n) * unit;
        if (cost > me.Credits) {
            TextOut.Printf("\x1b[1;5;31mYou don't have enough credits to do that!\r");
            return;
        }
        // The limit itself may be reached: with a production of 3150, 50 units are accepted and 51
        // are refused.
        if (PortProdOf(*port, i) + n > MaxPortProduction) {
            TextOut.Printf("\x1b[0;32mThe port can only be upgraded to a maximum of\r");
            TextOut.Printf("\x1b[0;32m3200 units of production in that category.\r");
            return;
        }
        // Regeneration has to run while the old production still stands. After the increase it
        // would reckon the time already passed with units that were only bought now.
        RegeneratePort(port, 0);
        PortProdOf(*port, i) = static_cast<int16_t>(PortProdOf(*port, i) + n);
        me.Credits -= cost;
        SavePort(port);
        SaveTrader();
        // Ore counts once, organics twice and equipment three times. 50 units of equipment make
        // 150, which gives 15 experience and 7 alignment; 10 units of ore give 1 experience and no
        // alignment. Small purchases come to zero and are passed over without a message.
        const int32_t e = static_cast<int32_t>(n) * (i + 1);
        if (e / 10 > 0) {
            TextOut.Printf("\x1b[0;32mFor upgrading this StarPort, ");
            AddExperience(me.GameID, e / 10, 1);
        }
        if (e / 20 > 0) AddAlignment(me.GameID, e / 20, 1, 1);
        TextOut.Printf("\x1b[1;33mStarPort upgraded!\r\r");
    }
}

// An ordinary port's power is ten times its production plus its stock, summed over the three
// products and divided by 20. With a production of 100 and a stock of 1 in each, that is 3003 / 20
// = 150. If each stock is ten times its production, the power equals the total production.
int32_t GuessPortPower(const PortRecord &port) {
    int32_t power = 9990;
    if (!IsSpecialClass(port.Class)) {
        int64_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            // PortProdOf hands out a reference that can be written through, so it needs a record
            // that is not constant. The copy leaves the caller's port untouched.
            PortRecord copy = port;
            const int64_t prod = PortProdOf(copy, i);
            const int64_t stock = PortStock(i, port);
            // A negative production or stock counts as nothing, so it cannot cancel out the
            // strength of the other products.
            sum += (prod > 0 ? prod : 0) * 10 + (stock > 0 ? stock : 0);
        }
        power = static_cast<int32_t>(sum / 20);
        // The return fire draws modulo the power: a port of nothing still fires with one.
        if (power < 1) power = 1;
    }
    DebugLog("GuessPortPower: %ld", static_cast<long>(power));
    return power;
}

// The bands are tested from the top down, so each needs only its lower bound. The first is meant
// for the fixed rating of 9990: an ordinary port at 3200 in each product, with stocks of ten times
// that, comes to 9600 and falls in the next one.
void ShowPortDefenses(int32_t power) {
    if (power >= 9990) {
        TextOut.Printf("\x1b[1;5;31mCaptain!@!@!  That's a class 0 port!  We don't stand a chance!\r");
        TextOut.Printf("\x1b[1;5;31mYou don't really want to do this, do you?");
    } else if (power >= 1021) {
        TextOut.Printf("\x1b[1;5;31mIt's huge, Captain!  We're in trouble!\r");
    } else if (power >= 1001) {
        TextOut.Printf("\x1b[0;35mClass 5 shielding evident\x1b[1;33m, \x1b[0;35mTouernik Starburst defenses.\r");
    } else if (power >= 960) {
        TextOut.Printf("\x1b[0;35mClass 4 shielding evident\x1b[1;33m, \x1b[0;35mSunstorm Ion battery.\r");
    } else if (power >= 910) {
        TextOut.Printf("\x1b[0;35mClass 3 shielding evident\x1b[1;33m, \x1b[0;35mTri-phase matter-xmitter.\r");
    } else if (power >= 860) {
        TextOut.Printf("\x1b[0;35mClass 2 shielding evident\x1b[1;33m, \x1b[0;35mHalos missile battery.\r");
    } else if (power >= 601) {
        TextOut.Printf("\x1b[0;35mClass 1 shielding evident\x1b[1;33m, \x1b[0;35mneutron laser array.\r");
    } else {
        TextOut.Printf("\x1b[0;35mNo shielding evident\x1b[1;33m, \x1b[0;35mplasma lasers on dock.\r");
    }
}

// Turns the port's losses into lost production, one point for every three fighters, taken in turn
// from ore, organics and equipment. Losses of 100 give 33 points, or 11 from each if all can bear
// it. A product is not pushed below 1. The result is 1 when none is left above that, which the
// caller takes as the port's end, and otherwise 0.
int DamagePortProduction(PortRecord *port, int32_t losses) {
    int32_t n = losses / 3;
    auto standing = [&]() {
        for (int i = 0; i < 3; ++i)
            if (PortProdOf(*port, i) > 1) return true;
        return false;
    };
    // The check for a product still standing is what ends the loop on a ruined port. Products at 1
    // are skipped without using up a point, so with all of them there the count would never fall
    // and the loop would run forever.
    for (int i = 0; n > 0 && standing(); i = (i + 1) % 3) {
        int16_t &prod = PortProdOf(*port, i);
        if (prod <= 1) continue;
        --prod;
        --n;
    }
    if (!standing()) return 1;
    // Stock may not exceed ten times the daily production. If production drops from 100 to 90, a
    // stock of 1000 is cut to 900. The shrinking stock also lowers the power the port is given for
    // the next wave.
    for (int i = 0; i < 3; ++i) {
        const int32_t cap = int32_t{PortProdOf(*port, i)} * 10;
        const int32_t stock = PortStock(i, *port);
        if (stock > cap) AddPortStock(i, cap - stock, *port);
    }
    return 0;
}

// Each wave goes through the same steps: the trader sends fighters, the battle is resolved and
// saved, and a port that survives fires back. The assault ends when he sends none, when his ship
// is destroyed, or when the port falls; only the last leads to the code below the loop.
void AttackPort() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    SectorRecord sector;
    ReadSector(me.Location, &sector);
    TextOut.Printf("\x1b[1;37;44m<Attack Port>\x1b[0m\r\r");
    if (sector.PortID < 0) {
        TextOut.Printf("\x1b[1;36mPerhaps you need some shore leave, Captain.  The port here has\r");
        TextOut.Printf("\x1b[1;36malready been destroyed...  Should we blow up the debris?\r\r");
        return;
    }
    if (sector.PortID == 0) return;
    // Kept separately because sector.PortID is replaced by the debris mark when the port falls,
    // while the event at the end still needs the port's number.
    const uint16_t id = static_cast<uint16_t>(sector.PortID);
    PortRecord port;
    LoadPort(id, &port);
    TextOut.Printf("\x1b[1;5;31mAll systems ready for assault on Star Port %s.\x1b[0m\r\r", port.PortName);
    TextOut.Printf("\x1b[1;33mCaptain, you do realize what this will mean?\r");
    TextOut.Printf("\x1b[1;33mAre you sure you want to really destroy this port? ");
    if (!GetYesNo()) {
        TextOut.Printf("\x1b[0;35mYour first officer smiles and says that he's glad you changed\r");
        TextOut.Printf("\x1b[0;35myour mind.\r");
        return;
    }
    // Worked out again after each wave the port survives, so a battered port defends itself and
    // fires with less.
    int32_t power = GuessPortPower(port);
    TextOut.Printf("\r\x1b[1;5;31mNow scanning defensive structure and armament of port...\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36mThis port has a defensive rating of %ld.\r", static_cast<long>(power / 10));
    ShowPortDefenses(power);
    TextOut.Printf("\r\x1b[1;36mThe battle begins...\r\r");

    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    for (;;) {
        TextOut.Printf("\x1b[0;35mYou have \x1b[1;33m%s\x1b[0;35m fighters and \x1b[1;33m%s\x1b[0;35m shields left.\r",
                       CommaLong(ship.Fighters), CommaLong(ship.Shields));
        TextOut.Printf("\x1b[0;35mHow many fighters do you wish to use? ");
        char line[7];
        InputLine(line, sizeof line, 0);
        const long w = std::strtol(line, nullptr, 10);
        // Too many fighters, for the ship type or for those aboard, only brings the question back.
        // Zero, a negative number or plain text breaks off the attack, and the port does not fire
        // at a trader who leaves this way.
        if (w > type.MaxAttack) {
            TextOut.Printf("\x1b[1;36mYour computer can only control \x1b[1;33m%s\x1b[1;36m fighters at once in an attack.\r",
                           CommaLong(type.MaxAttack));
            continue;
        }
        if (w <= 0) return;
        if (w > ship.Fighters) {
            TextOut.Printf("\x1b[1;5;31m\rYou don't have that many fighters.\x1b[0m\r");
            continue;
        }
        BattleRecord battle{};
        bool wiped = false;
        DebugLog("Beginning combat");
        // Against a special port no battle is fought: all the fighters sent are lost and the port
        // takes no harm. Sending 500 costs 500.
        if (IsSpecialClass(port.Class)) {
            battle.AttackerFighters = static_cast<int32_t>(w);
            battle.AttackerLosses = static_cast<int32_t>(w);
        } else {
            SetAttackerFromPlayer(&battle, me);
            // The number typed is set after the player's data has been filled in, so that it is
            // the one that stands: the wave fights, not all the fighters aboard.
            battle.AttackerFighters = static_cast<int32_t>(w);
            battle.AttackerOdds = type.CombatOdds;
            SetDefenderFromPort(&battle, port, power);
            wiped = ResolveBattle(&battle, 0) == BattleDefenderWiped;
        }
        DebugLog("Done handling combat");
        TextOut.Printf("\x1b[0;32mFor attacking this port ");
        // Charged for each wave, whatever its outcome, and against special ports as well.
        AddAlignment(me.GameID, -5, 1, 0);
        ship.Fighters -= battle.AttackerLosses;
        if (ship.Fighters < 0) ship.Fighters = 0;
        bool destroyed = false;
        // The port falls either when its defence is wiped out or when its production is ruined. If
        // it is wiped out, the production is not reduced any more, as the record is given up
        // anyway.
        if (!IsSpecialClass(port.Class)) destroyed = wiped || DamagePortProduction(&port, battle.DefenderFighterLosses);
        if (destroyed) {
            // Location 0 frees the record for BuildStarPort to use again. The sector is read anew
            // before the debris mark goes in, so that changes made to it during the fight are not
            // written over.
            port.Location = 0;
            SavePort(&port);
            ReadSector(me.Location, &sector);
            sector.PortID = DebrisPortID;
            WriteSector(&sector, 0);
        } else {
            power = GuessPortPower(port);
            SavePort(&port);
        }
        // Saved before the port answers, so the fighters lost in this wave are on record whatever
        // the barrage does.
        SaveTrader();
        TextOut.Printf("\x1b[0;32mYou lost \x1b[1;33m%ld\x1b[0;32m fighter(s).\r", static_cast<long>(battle.AttackerLosses));
        if (destroyed) break;

        TextOut.Printf("\r\x1b[1;5;31mIncoming laser barrage from \x1b[0m\x1b[1;33m%s\x1b[1;5;31m!\x1b[0m\r", port.PortName);
        // The damage runs from half the power to just under one and a half times it. A power of
        // 200 gives between 100 and 299.
        const int32_t damage = RandMod(power) + power / 2;
        ship.Shields -= damage;
        TextOut.Printf("\x1b[1;5;31mThe laser blasts rock your ship!\x1b[0m\r");
        UserLog("\x1b[1;36m%s\x1b[0;32m was attacked by Star Port \x1b[0;35m%s\x1b[0;32m at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s",
                me.GameName, port.PortName, FormatTime12(now()), FormatDate(GameToday()));
        GameLog("Port %s hit %s for %ld points.", port.PortName, me.GameName, static_cast<long>(damage));
        TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r", static_cast<long>(damage));
        if (ship.Shields >= 0) {
            TextOut.Printf("\x1b[0;32mYour ship's shields absorb the brunt of the explosion!\r\r");
            SaveTrader();
            continue;
        }
        // What the shields could not absorb costs fighters one for one. With 50 shields and 180
        // damage the shortfall is 130, and 200 fighters drop to 70. At least one must be left: a
        // shortfall equal to the fighters aboard destroys the ship.
        const int32_t shortfall = -ship.Shields;
        ship.Fighters -= shortfall;
        if (ship.Fighters >= 1) {
            TextOut.Printf("\x1b[1;33m%ld\x1b[0;32m K3-A Fighters destroyed by the blast!\r\r", static_cast<long>(shortfall));
            ship.Shields = 0;
            SaveTrader();
            continue;
        }
        // Both values are negative or zero at this point and are brought to zero before the ship's
        // loss is handled.
        ship.Fighters = 0;
        ship.Shields = 0;
        TextOut.Printf("\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\x1b[0m\r\r");
        UserLog("\x1b[1;36m%s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by Star Port \x1b[0;35m%s\x1b[0;32m at \x1b[1;33m%s\x1b[0;32m on "
                "\x1b[1;33m%s",
                me.GameName, port.PortName, FormatTime12(now()), FormatDate(GameToday()));
        GameLog("%s got blown up by Star Port: %s", me.GameName, port.PortName);
        if (ship.ShipType != EscapePodType) TextOut.Printf("\x1b[1;36mYou rush to your escape pod and abandon ship.\r");
        TextOut.Printf("\x1b[0;32mFor getting blown up ");
        AddExperience(me.GameID, -25, 1);
        // The trader's own game ends here: nothing of the assault runs after it.
        ShipDestroyed();
        return;
    }

    // Reached only through the break after a destroyed port. The record and the sector are already
    // written, so what remains is the hazard in the sector, the event, and the trader's reward and
    // penalty.
    PausePrompt();
    if (UsesAnsi(0) && me.AnsiOK2) ShowTextSection("STRPRTDS.ANS", 0, 0);
    TextOut.Printf("\x1b[1;5;31mYou destroyed the Star Port!\x1b[0m\r");
    AddNavHazard(me.Location, 3);
    TriggerProEvent(EventPortDestroyed, id);
    TextOut.Printf("\x1b[0;32mFor destroying this StarPort ");
    AddExperience(me.GameID, 50, 1);
    AddAlignment(me.GameID, -50, 1, 1);
    // Saved once more, since the save within the loop was made before the experience and alignment
    // for the destruction were given.
    SaveTrader();
    GameLog("%s destroyed the Star Port in sector %u", me.GameName, unsigned{me.Location});
    UserLog("\x1b[1;36m%s \x1b[1;5;31mDESTROYED\x1b[0;32m the Star Port in sector \x1b[1;33m%u\x1b[0;32m at \x1b[1;33m%s\x1b[0;32m on %s",
            me.GameName, unsigned{me.Location}, FormatTime12(now()), FormatDate(GameToday()));
}
