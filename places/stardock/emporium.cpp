// emporium.cpp - the StarDock's Hardware Emporium (mines, beacons, probes, torpedoes, scanners,
// cloaks, photon missiles and the TransWarp drive at the StarDock's prices), its library of alien
// and Ferrengi ship screens, and the single's bar.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "places/port/trading.h"
#include "places/stardock/emporium.h"

namespace {

// The counted items: the ship's field, its limit and the pitch with its place for the price.
enum class Field { AtomicD, Beacons, Corbomite, Cloaks, EtherProbes, MineDisruptors, Limpets, Armids, Genesis, Photons };

// One row of the counter's stock. The key picks the item, price and field tell BuyCounted what to
// charge and which ship count to raise, and the pitch is shown before the quantity is asked.
struct CountedItem {
    char key;
    const char *name;
    // A pointer to a member, not a price: it is applied to StardockCosts at the moment of sale, so
    // the table can stay constant while the prices themselves come from the loaded cost table.
    int32_t StardockCostsDef::*price;
    Field field;
    const char *pitch;
};

// A key here must differ from the others and from the letters and signs HardwareEmporium handles
// itself, since its switch runs first and its search does not stop at the first match. A pitch may
// have one %s for the price; the one for Photon Missiles has none and is printed as it stands.
const CountedItem CountedItems[] = {
    {'A', "Atomic Detonators", &StardockCostsDef::AtomicD, Field::AtomicD,
     "\x1b[0;32mWe have the standard Nuerevy Atomic Detonator in stock, just\r"
     "\x1b[0;32mremember that these are VERY unstable!  They have enough punch\r"
     "\x1b[0;32mto obliterate a planet, but they can just as easily blow you up!\r"
     "\x1b[0;32mWe sell them for \x1b[1;33m%s\x1b[0;32m credits each.\r"},
    {'B', "Beacons", &StardockCostsDef::Beacon, Field::Beacons,
     "\x1b[0;32mWe have the standard Sovremny Marker Beacon in stock, just\r"
     "\x1b[0;32mremember that these can be knocked out easily.\r"
     "\x1b[0;32mWe sell them for \x1b[1;33m%s\x1b[0;32m credits each.\r"},
    {'C', "Corbomite Transducers", &StardockCostsDef::Corbomite, Field::Corbomite,
     "\x1b[0;32mCorbomite Transducers can provide a VERY nasty shock to someone\r"
     "\x1b[0;32mtrying to destroy your ship.  Each Corbomite device in your ship\r"
     "\x1b[0;32mwill cause a tremendous nuclear reaction equivalent to 20 battle\r"
     "\x1b[0;32mpoints when your ship is destroyed.  They only cost \x1b[1;33m%s\x1b[0;32m credits\r"
     "\x1b[0;32meach and you can line every nook and cranny of your ship with them!\r"},
    {'D', "Cloaking Devices", &StardockCostsDef::Cloak, Field::Cloaks,
     "\x1b[0;32mCorellian Cloaking Devices do a very effective job of hiding you\r"
     "\x1b[0;32mfrom prying eyes.  No one, not even your teammates, will be able\r"
     "\x1b[0;32mto find your ship when cloaked.  This devices are only effective\r"
     "\x1b[0;32mwhen you're not moving though.  You can engage them when you are\r"
     "\x1b[0;32mgoing to be sitting still for extended periods of time. Just\r"
     "\x1b[0;32mremember these self-powered devices only operate one time each.\r"
     "\x1b[0;32mThese cost \x1b[1;33m%s\x1b[0;32m credits each.\r"},
    {'E', "Ether Probes", &StardockCostsDef::EtherProbe, Field::EtherProbes,
     "\x1b[0;32mWe have Arrylex Ether Probes in stock.  One of these will give\r"
     "\x1b[0;32myou a nice, detailed report along any course in Hyperspace.  Don't\r"
     "\x1b[0;32mforget that they can be easily knocked out by hostile forces!\r"
     "\x1b[0;32mWe sell them for \x1b[1;33m%s\x1b[0;32m credits each.\r"},
    {'S', "Mine Disruptors", &StardockCostsDef::MineDis, Field::MineDisruptors,
     "\x1b[0;32mEver had one of those days?  No matter where you went, Boom, Bash, you\r"
     "\x1b[0;32mkept running into someone's mines!  Well these little Klygin Disruptors\r"
     "\x1b[0;32mcan help you out!  You merely launch one into an adjacent sector you know\r"
     "\x1b[0;32mhas mines in it and these disruptors cause a reaction with the explosive\r"
     "\x1b[0;32mmaterial in the mines.  One of these can take out as many as 12 mines!\r"
     "\x1b[0;32mThese cost \x1b[1;33m%s\x1b[0;32mcredits each.\r"},
    {'L', "Limpet Mines", &StardockCostsDef::Limpet, Field::Limpets,
     "\x1b[0;32mAh yes! The revolutionary Marlin Limpet Mine!  Quite a little beauty\r"
     "\x1b[0;32mthese are.  Just deploy them in a public area and wait for your competition\r"
     "\x1b[0;32mto sail through the sector.  They attach noiselessly and are virtually\r"
     "\x1b[0;32mundetectable except by your personal scanner.  We do, of course, offer\r"
     "\x1b[0;32mscanning services here at the Stardock and at Federation ports to clean\r"
     "\x1b[0;32mYOUR ship should you run afoul of some of these.  They're quite a bargain\r"
     "\x1b[0;32mat only \x1b[1;33m%s\x1b[0;32m credits each.\r"},
    {'M', "Armid Mines", &StardockCostsDef::Armid, Field::Armids,
     "\x1b[0;32mWe stock the traditional Armid Mines that do up to \x1b[1;33m30 \x1b[0;32mpoints of\r"
     "\x1b[0;32mdamage.  These cost \x1b[1;33m%s\x1b[0;32m credits each, but they are the smart\r"
     "\x1b[0;32mvariety that won't seek you or your companions.\r"},
    {'T', "Genesis Torpedoes", &StardockCostsDef::GenesisTorp, Field::Genesis,
     "\x1b[0;32mPlanning on starting a colony eh?  Well we have the traditional\r"
     "\x1b[0;32mOstrel Genesis Torpedo.  They cost \x1b[1;33m%s\x1b[0;32m credits, but we think\r"
     "\x1b[0;32mthat's pretty cheap for what you get.\r"},
    {'P', "Photon Missiles", &StardockCostsDef::Photon, Field::Photons,
     "\x1b[0;32mThe Photon Missile is a deadly offensive weapon indeed even though\r"
     "\x1b[0;32mit does no physical damage.  More dangerous than a powerful attack,\r"
     "\x1b[0;32mthe Photon Missile dampens the Alpha wave currents in most modern\r"
     "\x1b[0;32mequipment.  When one of these jewels is detonated, your opponent's\r"
     "\x1b[0;32mdefenses will be rendered USELESS!  Please note that heavy shields\r"
     "\x1b[0;32mcan block the Alpha wave effect of the Photon Missile.  Unshielded\r"
     "\x1b[0;32mships and even planets can be rendered helpless with the blast of\r"
     "\x1b[0;32mone of these.\r"},
};

// What the ship holds of an item, its limit (never above what the field can hold), and the sale.
int32_t Held(const ShipRecord &s, Field f) {
    switch (f) {
    case Field::AtomicD: return s.AtomicD;
    case Field::Beacons: return s.Beacons;
    case Field::Corbomite: return s.Corbomite;
    case Field::Cloaks: return s.CloakingDevice;
    case Field::EtherProbes: return s.EtherProbe;
    case Field::MineDisruptors: return s.MineDisrupt;
    case Field::Limpets: return s.MinesLimpet;
    case Field::Armids: return s.MinesArmid;
    case Field::Genesis: return s.GenesisTorps;
    case Field::Photons: return s.Photons;
    }
    // Reached only with a value outside the enum, as each named item returns above. A new Field
    // needs a case here and in both Limit and AddHeld, or it would count as none held, have a
    // limit of 0 and never be added.
    return 0;
}

int32_t Limit(const ShipRecord &s, Field f) {
    const ShipTypeDef &type = ShipTypeAt(s.ShipType);
    int32_t limit = 0;
    // The largest count an 8-bit field can take. Items kept in 16 bits raise it to 65535 in their
    // case, and these widths have to agree with the casts in AddHeld.
    int32_t fieldMax = 255;
    switch (f) {
    case Field::AtomicD: limit = 5; break;
    case Field::Beacons: limit = type.BeaconMax; fieldMax = 65535; break;
    case Field::Corbomite: limit = 1500; fieldMax = 65535; break;
    case Field::Cloaks: limit = 5; break;
    case Field::EtherProbes: limit = 25; fieldMax = 65535; break;
    case Field::MineDisruptors: limit = 10; fieldMax = 65535; break;
    // Limpets and Armids share the type's MineMax as a figure but are counted apart, so a ship
    // with a maximum of 50 may carry 50 of each.
    case Field::Limpets:
    case Field::Armids: limit = type.MineMax; break;
    case Field::Genesis: limit = type.GenesisMax; break;
    case Field::Photons: limit = type.PhotonMax; break;
    }
    // The smaller of the two bounds wins. A type that allowed 300 mines would still be held to
    // 255, because a higher count would wrap in the ship's 8-bit field.
    return limit < fieldMax ? limit : fieldMax;
}

// There is no check here: the sum is narrowed to the field's width, so 250 + 10 in an 8-bit field
// would become 4. The caller must pass no more than the room worked out from Limit.
void AddHeld(ShipRecord &s, Field f, int32_t n) {
    switch (f) {
    case Field::AtomicD: s.AtomicD = static_cast<uint8_t>(s.AtomicD + n); break;
    case Field::Beacons: s.Beacons = static_cast<uint16_t>(s.Beacons + n); break;
    case Field::Corbomite: s.Corbomite = static_cast<uint16_t>(s.Corbomite + n); break;
    case Field::Cloaks: s.CloakingDevice = static_cast<uint8_t>(s.CloakingDevice + n); break;
    case Field::EtherProbes: s.EtherProbe = static_cast<uint16_t>(s.EtherProbe + n); break;
    case Field::MineDisruptors: s.MineDisrupt = static_cast<uint16_t>(s.MineDisrupt + n); break;
    case Field::Limpets: s.MinesLimpet = static_cast<uint8_t>(s.MinesLimpet + n); break;
    case Field::Armids: s.MinesArmid = static_cast<uint8_t>(s.MinesArmid + n); break;
    case Field::Genesis: s.GenesisTorps = static_cast<uint8_t>(s.GenesisTorps + n); break;
    case Field::Photons: s.Photons = static_cast<uint8_t>(s.Photons + n); break;
    }
}

void BuyCounted(const CountedItem &item) {
    ShipRecord &ship = CurrentShip();
    // Photon Missiles have two conditions of their own: the ship's type must be able to carry
    // them, and the game must have a nonzero missile duration. Both are tested before the pitch,
    // so the player is not asked for a quantity he cannot have.
    if (item.field == Field::Photons) {
        if (ShipTypeAt(ship.ShipType).PhotonMax == 0) {
            TextOut.Printf("\x1b[0;32mSorry, your ship is not equipped to handle Photon Missiles!\r");
            return;
        }
        if (Cfg.PMissileDuration == 0) {
            TextOut.Printf("\x1b[0;32mPhoton missiles are disabled (Sysop option).\r");
            return;
        }
    }
    const int32_t held = Held(ship, item.field);
    const int32_t limit = Limit(ship, item.field);
    // A ship can hold more than the present limit, for example 7 with a limit of 5. The room is
    // then 0 and not -2, so the offer shows a maximum of 0.
    const int32_t room = held >= limit ? 0 : limit - held;
    // The credits are already taken when this returns a positive count, so the goods must be added
    // right after it. A result of 0 means that nothing was paid and nothing is owed.
    const int32_t n = BuyHardwareItem(item.pitch, item.name, StardockCosts.*item.price, room);
    if (n > 0) AddHeld(ship, item.field, n);
}

// This and the two replies below only print. They do not end the purchase, so the caller has to
// return or ask again itself before it reaches the lines that take the credits.
void Sigh() { TextOut.Printf("\x1b[0;32mSigh, another poor trader.  Come back when you have the cash!\r"); }
void Two() { TextOut.Printf("\x1b[0;32mYou don't need two!\r"); }
void Installed() { TextOut.Printf("\x1b[0;32mOk!  We'll get that installed in your ship right away!\r"); }

const char *Price(double credits) { return CreditsText(credits); }

void BuyLongRangeScanner() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (!ShipTypeAt(ship.ShipType).LRScan) {
        TextOut.Printf("\x1b[0;32mSorry, your ship is not equipped for a Long Range Scanner!\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mWe have both the expensive IonStar Holographic Scanner and the cheaper\r");
    TextOut.Printf("\x1b[0;32mHollet Density Scanner in stock.  The Density Scanner will only display\r");
    TextOut.Printf("\x1b[0;32mthe relative density of the adjacent sectors whereas the Holographic\r");
    TextOut.Printf("\x1b[0;32mScanners display as nice as if you were really there!\r\r");
    TextOut.Printf("\x1b[0;35mThe Holographic costs \x1b[1;33m%-6s \x1b[0;35mcredits,\r", Price(StardockCosts.HoloScan));
    TextOut.Printf("\x1b[0;35mand the Density costs \x1b[1;33m%-6s \x1b[0;35mcredits.\r\r", Price(StardockCosts.DenseScan));
    TextOut.Printf("\x1b[0;35mWhich would you like? \x1b[1;33m(H/D/Quit)\x1b[0;35m ");
    const uint8_t key = GetKeyFrom("HDQ", 1, 1);
    if (key == 'Q') return;
    // LongScanner is 0 for none, 1 for the density scanner and 2 for the holographic one. Any
    // scanner rules out buying the density model, but only the holographic rules out the
    // holographic, so an owner of the cheaper one may still move up.
    if ((key == 'D' && ship.LongScanner != 0) || (key == 'H' && ship.LongScanner == 2)) {
        Two();
        return;
    }
    // Moving up from the density scanner costs the full holographic price; nothing is allowed for
    // the old one, which the new value simply replaces.
    const int32_t price = key == 'H' ? StardockCosts.HoloScan : StardockCosts.DenseScan;
    if (price > me.Credits) {
        Sigh();
        return;
    }
    me.Credits -= price;
    ship.LongScanner = key == 'H' ? 2 : 1;
    TextOut.Printf("\x1b[0;32mOk!  We'll get that sent over to your ship, installation is free!\r");
}

void BuyTransWarpDrive() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (!ShipTypeAt(ship.ShipType).HyperDrive) {
        TextOut.Printf("\x1b[0;32mSorry, your ship is not equipped for a TransWarp Drive!\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;32mAh yes, the awesome Quendrix TransWarp Drive.  Truly an incredible\r");
    TextOut.Printf("\x1b[0;32mpiece of equipment.  We have them in stock, of course and they come\r");
    TextOut.Printf("\x1b[0;32mwith a full, money back guarantee.  If they should ever blow you up,\r");
    TextOut.Printf("\x1b[0;32mjust bring back the unused portion for a full refund.\r\r");
    const double type1 = StardockCosts.Twarp;
    // Each sum is made in double, so two large 32-bit prices cannot overflow.
    const double type2 = static_cast<double>(StardockCosts.Twarp) + StardockCosts.TWarpUpgrade;
    // Upgrading later costs 10,000 more than buying Type 2 at once. If the drive were 50,000 and
    // the upgrade 20,000, Type 2 would be 70,000, while Type 1 followed by the upgrade would come
    // to 50,000 + 30,000 = 80,000.
    const double upgrade = static_cast<double>(StardockCosts.TWarpUpgrade) + 10000;
    for (;;) {
        TextOut.Printf("\x1b[0;35m  Type 1: TransWarp a single ship, costs \x1b[1;33m%s \x1b[0;35mcredits\r", Price(type1));
        TextOut.Printf("\x1b[0;35m  Type 2: TransWarp your ship plus a ship in tow, costs \x1b[1;33m%s \x1b[0;35mcredits\r",
                       Price(type2));
        TextOut.Printf("\r\x1b[0;35m  Upgrade Type 1 to Type 2, costs \x1b[1;33m%s \x1b[0;35m credits\r", Price(upgrade));
        TextOut.Printf("  \x1b[0;35mWhich would you like? \x1b[1;33m(1/2/U/Quit)\x1b[0;35m ");
        const uint8_t key = GetKeyFrom("12UQ", 1, 1);
        if (key == 'Q') return;
        // The upgrade needs a drive that has not been upgraded yet and enough credits, tested in
        // that order. Each refusal goes back to the price list, so the player can pick something
        // else without leaving the counter.
        if (key == 'U') {
            if (!ship.TranswarpDrive) {
                TextOut.Printf("\x1b[0;32mYou need to OWN a Type 1 before it can be upgraded...\r");
                continue;
            }
            if (ship.TWarpUpgrade) {
                Two();
                continue;
            }
            if (me.Credits < upgrade) {
                Sigh();
                continue;
            }
            ship.TWarpUpgrade = 1;
            TextOut.Printf("\x1b[0;32mOk!  We'll get that upgrade install on your TransWarp drive right away!\r");
            me.Credits -= upgrade;
            return;
        }
        // Any drive already aboard bars both types, so a Type 1 owner can reach Type 2 only
        // through the upgrade.
        if (ship.TranswarpDrive) {
            Two();
            continue;
        }
        const double price = key == '1' ? type1 : type2;
        // Too few credits for a whole drive ends the visit to this counter, unlike a refused
        // upgrade, which asks again.
        if (price > me.Credits) {
            Sigh();
            return;
        }
        me.Credits -= price;
        ship.TranswarpDrive = 1;
        // The upgrade mark is written for both types, so buying Type 1 also clears a mark that was
        // still set while the ship had no drive.
        ship.TWarpUpgrade = key == '1' ? 0 : 1;
        Installed();
        TextOut.Printf("\x1b[0;32mDon't forget, you'll need lots of Fuel Ore for this.\r");
        return;
    }
}

void BuyPsychicProbe() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[0;32mAh yes, the Trantorian Psychic Probe.  Getting a little suspicious\r");
    TextOut.Printf("\x1b[0;32mabout the prices you've been getting at the Starports eh?  Well\r");
    TextOut.Printf("\x1b[0;32mthis jewel will let you know how close you really came to their\r");
    TextOut.Printf("\x1b[0;32mbottom dollar.  These pay for themselves very quickly!\r\r");
    TextOut.Printf("\x1b[0;35mI can let you have one for \x1b[1;33m%s \x1b[0;35mcredits, interested? ", Price(StardockCosts.PsyProbe));
    // The probe fits any ship, so no type is checked. The question comes before the ownership
    // test, so a trader who already has one hears so only after saying yes, and he is not charged.
    if (!GetYesNo()) return;
    if (ship.PsyProbe) {
        Two();
        return;
    }
    if (StardockCosts.PsyProbe > me.Credits) {
        Sigh();
        return;
    }
    me.Credits -= StardockCosts.PsyProbe;
    ship.PsyProbe = 1;
    Installed();
}

void BuyPlanetScanner() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    // The type is tested before the sales talk, so a ship that cannot take the scanner gets no
    // offer.
    if (!ShipTypeAt(ship.ShipType).PlanetScan) {
        TextOut.Printf("\x1b[0;32mSorry, your ship is not equipped for a Planet Scanner!\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mPlanet Scanners can come in handy indeed!  Many a Trader have\r");
    TextOut.Printf("\x1b[0;32msaved their hide by scanning a planet before trying to land on\r");
    TextOut.Printf("\x1b[0;32mit.  A suprise blast from a Quasar Cannon can ruin your whole\r");
    TextOut.Printf("\x1b[0;32mday!  These priceless units will give you a good idea about the\r");
    TextOut.Printf("\x1b[0;32mfriendliness of a planet before you try to set down on it.\r\r");
    TextOut.Printf("\x1b[0;35mI can let you have one for \x1b[1;33m%s\x1b[0;35m credits, interested? ", Price(StardockCosts.PlanetScan));
    if (!GetYesNo()) return;
    // Credits are tested before ownership here, the reverse of the Psychic Probe: a trader who has
    // a scanner but too little money is told that he is poor, not that he needs no second one.
    // Neither answer costs him anything.
    if (StardockCosts.PlanetScan > me.Credits) {
        Sigh();
        return;
    }
    if (ship.PlanetScanner) {
        Two();
        return;
    }
    me.Credits -= StardockCosts.PlanetScan;
    ship.PlanetScanner = 1;
    Installed();
}

// The library's numbered files past the derelicts: (number, screen, game age it needs).
struct FerrengiFile {
    // Counted from the last derelict. With five derelicts, offset 1 is file 6 and offset 4 is file
    // 9.
    int offset;
    const char *screen;
    // The lowest game age at which the file opens. It has to match the tests in ListLibraryFiles,
    // which are written as "more than": an age of 38 here is the same as age > 37 there.
    int age;
};
const FerrengiFile FerrengiFiles[] = {{1, "FERR4.ANS", 38}, {2, "FERR1.ANS", 0}, {3, "FERR2.ANS", 61}, {4, "FERR3.ANS", 91}};

}  // namespace

// Asks until the player gives a number that he can pay for and the ship has room for, or gives
// none. It takes the credits itself but does not touch the ship's items, so the caller must add
// the number returned.
int32_t BuyHardwareItem(const char *pitch, const char *name, int32_t price, int32_t room) {
    PlayerRecord &me = CurrentPlayer();
    // The pitch as it stands, with the price where it has a place for it.
    const char *at = std::strstr(pitch, "%s");
    if (at)
        TextOut.Printf("\r%.*s%s%s\r", static_cast<int>(at - pitch), pitch, Price(price), at + 2);
    else
        TextOut.Printf("\r%s\r", pitch);
    // A price of nothing (a custom price table) sells nothing rather than divide by it.
    if (price <= 0) {
        TextOut.Printf("\x1b[0;32mSorry, we're fresh out of those today.\r");
        return 0;
    }
    for (;;) {
        // The division is cut to whole units: 1,050 credits at 100 each buy 10, and with room for
        // 4 the maximum shown is 4. The count is kept in 64 bits because a rich trader and a low
        // price can give more than 32 bits hold. Negative credits are shown as a maximum of 0.
        int64_t affordable = static_cast<int64_t>(me.Credits / price);
        if (affordable < 0) affordable = 0;
        const int64_t most = room < affordable ? room : affordable;
        TextOut.Printf("\x1b[0;32mHow many %s do you want \x1b[1;36m(Max %s)\x1b[1;33m [0] \x1b[0;32m? ", name,
                       CommaLong(static_cast<long>(most)));
        char line[5];
        InputLine(line, sizeof line, 0);
        const long n = std::strtol(line, nullptr, 10);
        // An empty answer, a word, 0 or a negative number all leave without buying, which is the
        // [0] shown as the default.
        if (n <= 0) return 0;
        // Counted again after the reply: the credits may have moved meanwhile.
        affordable = static_cast<int64_t>(me.Credits / price);
        if (n > affordable) {
            TextOut.Printf("\x1b[1;36mYou don't have enough money.  The most you can buy is %s.\r",
                           CommaLong(static_cast<long>(most)));
            continue;
        }
        // Money and room are tested apart so that each refusal names its own reason. With no room
        // left, any positive number is refused and the question returns until the player enters 0.
        if (n > room) {
            TextOut.Printf("\x1b[1;5;31mYour ship can only carry %s more %s.\r", CommaLong(room), name);
            continue;
        }
        // The product is made in double, so a high price times a large quantity does not overflow
        // a 32-bit integer.
        me.Credits -= static_cast<double>(price) * n;
        return static_cast<int32_t>(n);
    }
}

void HardwareEmporium() {
    if (UsesAnsi(0) && CurrentPlayer().AnsiOK2) {
        ClearScreen();
        ShowTextSection("EMPOROP.ANS", 0, 0);
    } else {
        TextOut.Printf("\x1b[0;32mWelcome to the Emporium!  We've got tons of great gadgets here,\r");
        TextOut.Printf("\x1b[0;32mso look around and see if anything catches your eye.\r");
        TextOut.Printf("\x1b[0;32mHere's a list of some of our specials today:\r\r");
        OptionFile.Prf(75);
    }
    // Stays in the shop until Q. The single pieces of equipment have their own cases, and any
    // other key drops out of the switch to be looked up among the counted items. The credits are
    // printed on each round, so the player sees what the last purchase left him.
    for (;;) {
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits.\r", CreditsText(CurrentPlayer().Credits));
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mHardware Emporium\x1b[0;35m> So, what are you looking for? \x1b[1;33m(?) \x1b[0;35m? ");
        char command[8];
        InputSectorOrCommand(command);
        // The command's first character is made unsigned because a key above 127 in a signed char
        // would turn negative and miss its case label.
        const uint8_t key = static_cast<uint8_t>(command[0]);
        switch (key) {
        // An empty line, a bare return and an interrupted read all do the same as the question
        // mark: they show the price list and ask again.
        case '\0':
        case '\r':
        case KeyInterrupted:
        case '?': OptionFile.Prf(75); continue;
        case '!': ShowHelpTopic("HARDWARE MENU", "SHIPYARDS MENU"); continue;
        case 'Q': TextOut.Printf("\x1b[0;32mSee you later.\r"); return;
        case 'R': BuyLongRangeScanner(); continue;
        case 'W': BuyTransWarpDrive(); continue;
        case 'Y': BuyPsychicProbe(); continue;
        case 'F': BuyPlanetScanner(); continue;
        default: break;
        }
        // Set by a matching row even if the purchase is then refused or cancelled, so the "haven't
        // heard" reply is kept for keys that name no item.
        bool found = false;
        for (const CountedItem &item : CountedItems) {
            if (item.key != key) continue;
            BuyCounted(item);
            found = true;
        }
        if (!found) TextOut.Printf("\x1b[0;32mHmmm, haven't heard of one of those.\r");
    }
}

void ListLibraryFiles(int count) {
    TextOut.Printf("\r");
    for (int i = 1; i <= count; ++i)
        TextOut.Printf("\x1b[0;35m<\x1b[0;32m%u\x1b[0;35m> \x1b[0;33mAlien Derelict #\x1b[1;33m%u\x1b[0;33m.\r", static_cast<unsigned>(i),
                       static_cast<unsigned>(i));
    // The numbers are fixed by position and do not close up when a file is hidden. With count 5
    // and a game age of 10 the list runs 1 to 5 and then 7, so a number means the same file at any
    // age. Craft #1 has no age test and is always listed.
    const int age = Cfg.GameAge;
    if (age > 37) TextOut.Printf("\x1b[0;35m<\x1b[0;32m%u\x1b[0;35m> \x1b[0;31mFerrengi Scorpion.\r", static_cast<unsigned>(count + 1));
    TextOut.Printf("\x1b[0;35m<\x1b[0;32m%u\x1b[0;35m> \x1b[0;31mFerrengi Craft #\x1b[1;33m1\x1b[0;33m.\r", static_cast<unsigned>(count + 2));
    if (age > 60) TextOut.Printf("\x1b[0;35m<\x1b[0;32m%u\x1b[0;35m> \x1b[0;31mFerrengi Craft #\x1b[1;33m2\x1b[0;33m.\r", static_cast<unsigned>(count + 3));
    if (age > 90) TextOut.Printf("\x1b[0;35m<\x1b[0;32m%u\x1b[0;35m> \x1b[0;31mFerrengi Craft #\x1b[1;33m3\x1b[0;33m.\r", static_cast<unsigned>(count + 4));
    TextOut.Printf("\x1b[0;35m<\x1b[0;32mQ\x1b[0;35m> \x1b[0;32mTo leave the Libram Universitatus.\r\r");
}

// Shows the picture or the plain text, lists the files once and then serves requests until Q. The
// same number of derelicts is used for the list and for reading the answer, which keeps the two
// numberings in step.
void LibramUniversitatus() {
    constexpr int Derelicts = 5;
    if (UsesAnsi(0))
        ShowTextSection("LIBRARY.ANS", 0, 0);
    else
        OptionFile.Prf(104);
    ListLibraryFiles(Derelicts);
    for (;;) {
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mLibram Universitatus\x1b[0;35m> Select a file for viewing \x1b[1;36m(?)\x1b[0;35m:\x1b[1;33m ");
        char command[8];
        InputSectorOrCommand(command);
        if (command[0] == 'Q') return;
        if (command[0] == '\r' || command[0] == '?') {
            ListLibraryFiles(Derelicts);
            continue;
        }
        // Anything that does not begin with a digit is passed over without a word and the prompt
        // returns. A number that matches no file, such as 0 or 10, ends the same way further down.
        if (command[0] < '0' || command[0] > '9') continue;
        const int n = std::atoi(command);
        if (n >= 1 && n <= Derelicts) {
            char screen[16];
            // The screen's name is built from the number, so file 3 shows ALN3.ANS. Raising
            // Derelicts therefore needs a screen of that name for each added number, and it moves
            // the Ferrengi files up as well.
            std::snprintf(screen, sizeof screen, "ALN%d.ANS", n);
            ShowTextSection(screen, 0, 0);
            TextOut.Printf("\r");
            continue;
        }
        // The age is tested again because a hidden file's number can still be typed. At age 37 the
        // number 6 shows nothing, and from age 38 it shows FERR4.ANS.
        for (const FerrengiFile &file : FerrengiFiles)
            if (n == Derelicts + file.offset && Cfg.GameAge >= file.age) ShowTextSection(file.screen, 0, 0);
    }
}

void SinglesBar() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r");
    if (UsesAnsi(0)) ShowTextSection("SINGBAR.ANS", 0, 0);
    TextOut.Printf("\x1b[0;32mThis is a rather seedy looking single's bar.\r");
    TextOut.Printf("\x1b[0;32mAre you sure you want to go in there? ");
    // Turning back at the door costs nothing.
    if (!GetYesNo()) return;
    OptionFile.Prf(105);
    // Going in costs half of the credits in hand, whatever they are: 5,000 become 2,500, and a
    // trader with none loses none. Money in the bank account is not touched.
    me.Credits /= 2;
}
