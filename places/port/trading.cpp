// trading.cpp - docking at a port and trading there, the planetary trade agreement, the goods
// traded from (ship or planet), and the port claim.
#include "places/port/trading.h"

#include <cstdlib>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/session.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

void UnderConstruction() {
    TextOut.Printf("\x1b[1;36mThe workers thank you for stopping by, but this port is still\r");
    TextOut.Printf("\x1b[1;36munder construction.  Try back later when it's done!\r");
}

// A thief caught here before is recognised on a quarter of his visits (only he is drawn for).
bool CaughtStealingBefore(const PortRecord &port) {
    if (CurrentPlayer().GameID != port.LastRobbedID || RandMod(4) != 0) return false;
    BustedAtPort(2000);
    TextOut.Printf("\x1b[0;32m(\x1b[0;33mYou suddenly remember that you were caught stealing here before\x1b[0;32m)\r");
    return true;
}

// The sector a planet stands in, by the position table; 0 when there is none.
uint16_t PlanetSector(unsigned planet) {
    // The tests run left to right, so the table is indexed only when it exists and the number lies
    // in 1..Cfg.Planets. The 0 for a missing planet doubles as "no sector", which callers compare
    // with the player's location.
    return PlanetLocation && planet >= 1 && planet <= Cfg.Planets ? PlanetLocation[planet] : 0;
}

bool AtFederationPort(uint16_t sector) {
    return sector == 1 || sector == Cfg.PortZero[0] || sector == Cfg.PortZero[1];
}

}  // namespace

const char *CreditsText(double credits) {
    // Converting a double outside the range of the integer type is undefined, so the sum is first
    // held to 9e18 either way, just inside the 64-bit limit of about 9.22e18. The cast then drops
    // the fraction, so 1234.9 is shown as 1,234.
    if (credits >= 9e18) credits = 9e18;
    if (credits <= -9e18) credits = -9e18;
    return CommaLong(static_cast<long>(credits));
}

int IsPortInUse(int16_t port) {
    // Zero and negative numbers never count as held, even if a channel's entry has that value. The
    // scan leaves no channel out, so a port held by the caller's own channel counts as in use too.
    if (port <= 0 || !PortLock) return 0;
    for (int c = 0; c < nterms; ++c)
        if (PortLock[c] == port) return 1;
    return 0;
}

void TradeAtPort() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Port>\x1b[0m\r\r\x1b[1;5;31mDocking...\x1b[0m\r");
    // Both refusals, no turns left and no port here, come before UseTurns, so neither costs the
    // player anything.
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1mYou don't have any turns left.\r");
        return;
    }
    SectorRecord sector;
    ReadSector(me.Location, &sector);
    if (sector.PortID == 0) {
        TextOut.Printf("\x1b[0;32mThere are no ports in this sector.\r");
        return;
    }
    UseTurns(1, true);
    ship.Ports += 1;
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    // The ship's holds, fighters and shields are cut back to the maximum of its type at each
    // docking, so a count that has got above the type's limit does not survive a visit.
    if (ship.Holds > type.HoldMax) ship.Holds = type.HoldMax;
    if (ship.Fighters > type.FightMax) ship.Fighters = type.FightMax;
    if (ship.Shields > type.ShieldMax) ship.Shields = type.ShieldMax;
    TextOut.Printf("\x1b[1;33mOne turn deducted, \x1b[1;36m%u\x1b[1;33m turns left.\r", me.TurnsLeft);

    // A negative port number marks the radiation trap. The turn is already spent when the question
    // is asked, so answering no saves the ship but not the turn. It must be dealt with here,
    // because the number is cast to unsigned for LoadPort further down.
    if (sector.PortID < 0) {
        TextOut.Printf("\x1b[1;5;31mCaptain!  Are you sure you want to port here?\x1b[1;36m ");
        if (!GetYesNo()) return;
        OptionFile.Prf(110);
        ship.Fighters = 0;
        ship.Shields = 0;
        GameLog("%s blundered into a high radiation area and was destroyed", me.GameName);
        UserLog("\x1b[1;36m%s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by high radiation at \x1b[1;33m%s\x1b[0;32m on "
                "\x1b[1;33m%s",
                me.GameName, FormatTime12(now()), FormatDate(GameToday()));
        ShipDestroyed();
        return;
    }
    PortRecord port;
    LoadPort(static_cast<uint16_t>(sector.PortID), &port);
    if (AtFederationPort(me.Location))
        BuyAtPortZero(&port, 1);
    else
        TradeWithPort(&port);
}

void TradeWithPort(PortRecord *port) {
    if (port->DaysTilComplete != 0) {
        UnderConstruction();
        return;
    }
    // The stock is brought up to date before the report and the haggling, so the player sees and
    // trades against the same figures.
    RegeneratePort(port, 1);
    ShowPortReport(port, 1);
    TextOut.Printf("\r");
    if (CaughtStealingBefore(*port)) return;
    // The products the port buys go first, so the credits earned and the holds emptied there can
    // be used for what it sells in the second loop. HaggleProduct gives 1 for each product where a
    // quantity was asked, so a total of 0 means that nothing could be traded at all.
    int offered = 0;
    for (int i = 0; i < 3; ++i)
        if (PortVaryOf(*port, i) < 0) offered += HaggleProduct(port, i, PortBuys);
    for (int i = 0; i < 3; ++i)
        if (PortVaryOf(*port, i) > 0) offered += HaggleProduct(port, i, PortSells);
    if (offered == 0)
        TextOut.Printf("\x1b[1;36mYou don't have anything they want, and they don't have anything you can buy.\r");
    TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;36m%s\x1b[0;32m credits and \x1b[1;36m%u\x1b[0;32m empty cargo holds.\r",
                   CreditsText(CurrentPlayer().Credits), static_cast<unsigned>(FreeHolds(CurrentShip())));
    SavePort(port);
    SaveTraderRecords();
}

int32_t AskTradeQuantity(int32_t portStock, int mode, int32_t largest, int product) {
    for (;;) {
        // Credits, free holds and goods on hand are read afresh on each round, so a refused answer
        // is asked again with current figures. The port's stock and the default are the caller's
        // values and stay the same throughout.
        const PlayerRecord &me = CurrentPlayer();
        const uint16_t planet = CurrentScratch().TradePlanet;
        const unsigned free = static_cast<unsigned>(FreeHolds(CurrentShip()));
        const int32_t onHand = TradeStockOnHand(product);
        // The verb is the port's side of the deal, and the question below turns it round: with
        // PortBuys the player reads "We are buying" and is then asked how many he wants to sell.
        const char *verb = mode == PortBuys ? "buy" : "sell";
        if (planet) {
            TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits.\r\r", CreditsText(me.Credits));
            TextOut.Printf("\x1b[0;35mWe are %sing up to \x1b[1;33m%u\x1b[0;35m.  You have \x1b[1;33m%ld\x1b[0;35m in planet "
                           "\x1b[1;36m%s\x1b[0;35m.\r",
                           verb, static_cast<unsigned>(portStock), static_cast<long>(onHand), PlanetNameOf(planet));
        } else {
            TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits and \x1b[1;33m%u\x1b[0;32m empty cargo holds.\r\r",
                           CreditsText(me.Credits), free);
            TextOut.Printf("\x1b[0;35mWe are %sing up to \x1b[1;33m%u\x1b[0;35m.  You have \x1b[1;33m%ld\x1b[0;35m in your holds.\r",
                           verb, static_cast<unsigned>(portStock), static_cast<long>(onHand));
        }
        TextOut.Printf("\x1b[0;35mHow many %ss of \x1b[1;36m%s\x1b[0;35m do you want to %s [\x1b[1;33m%u\x1b[0;35m]? ",
                       planet ? "unit" : "hold", ProductName(product), mode == PortBuys ? "sell" : "buy",
                       static_cast<unsigned>(largest));
        char line[6];
        InputLine(line, sizeof line, 1);
        Trim(line);
        // An empty answer takes the default, and that default passes through the same checks as a
        // typed number. Text without a leading number gives 0, which ends the deal just as a typed
        // 0 or a negative number does.
        const long wanted = line[0] ? std::strtol(line, nullptr, 10) : largest;
        if (wanted < 1) return 0;
        if (mode == PortSells && wanted > static_cast<long>(free))
            TextOut.Printf("\x1b[1;5;31mYou don't have enough cargo holds.\r");
        else if (mode == PortSells && wanted > portStock)
            TextOut.Printf("\x1b[1;5;31mWe're not selling that many.\r");
        else if (mode == PortBuys && wanted > portStock)
            TextOut.Printf("\x1b[1;5;31mWe don't want that many.\r");
        else if (mode == PortBuys && wanted > onHand)
            TextOut.Printf("\x1b[1;5;31mYou don't have that many in your holds.\r");
        else
            return static_cast<int32_t>(wanted);
    }
}

int32_t TradeStockOnHand(int product) {
    const uint16_t planet = CurrentScratch().TradePlanet;
    // TradePlanet decides whose goods are meant: nonzero is the planet of an agreement, 0 the
    // ship. AddTradeStock makes the same choice, so the stock counted and the stock changed belong
    // to the same place.
    if (planet) return PlanetStock(product, GetPlanet(planet));
    return ShipCargo(product, CurrentShip());
}

int AddTradeStock(int product, int32_t amount) {
    const uint16_t planet = CurrentScratch().TradePlanet;
    if (planet) {
        PlanetRecord rec;
        LoadPlanet(planet, &rec);
        // A removal is checked against the record just loaded, so taking 30 units from a stock of
        // 20 returns 0 and saves nothing. The planet is written back here at once, while a change
        // to the ship waits for SaveTraderRecords at the end of the trade.
        if (amount < 0 && PlanetStock(product, rec) < -amount) return 0;
        AddPlanetStock(product, amount, rec);
        SavePlanet(&rec);
        return 1;
    }
    // The holds are read again as well: a removal of more than is aboard (the cargo changed
    // while the player haggled) would wrap the 8-bit hold into a full one.
    ShipRecord &ship = CurrentShip();
    if (amount < 0 && ShipCargo(product, ship) < -amount) return 0;
    AddShipCargo(product, amount, ship);
    return 1;
}

void TrimCargoToHolds() {
    ShipRecord &s = CurrentShip();
    // One unit is dropped per round until the cargo fits. With 20 holds and 10 ore, 5 organics, 3
    // equipment and 6 colonists (24 in all), the 3 equipment go and then 1 of the organics.
    // Colonists are touched only when the other three are at zero.
    while (s.OreInv + s.OrgInv + s.EquInv + s.ColInv > s.Holds) {
        if (s.EquInv > 0)
            --s.EquInv;
        else if (s.OrgInv > 0)
            --s.OrgInv;
        else if (s.OreInv > 0)
            --s.OreInv;
        else
            --s.ColInv;
    }
}

const char *PlanetNameOf(uint16_t planet) {
    PlanetRecord rec = GetPlanet(planet);
    // The name is copied to scratch memory because rec ends with this function and a pointer into
    // it would dangle. The buffer has the size of the field, and snprintf ends the text within it.
    char *name = ScratchAlloc(sizeof rec.PlanetName);
    snprintf(name, sizeof rec.PlanetName, "%s", rec.PlanetName);
    return name;
}

uint16_t ChoosePlanetForTrade() {
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;32mRegistry# and Planet Name\r");
    TextOut.Printf("\x1b[1;33m-----------------------------------------------\r");
    for (unsigned n = 1; n <= Cfg.Planets; ++n)
        if (PlanetSector(n) == me.Location)
            TextOut.Printf("\x1b[0;35m    <\x1b[0;32m%3u\x1b[0;35m> \x1b[1;36m%s\r", n, PlanetNameOf(static_cast<uint16_t>(n)));
    TextOut.Printf("\r");
    TextOut.Printf("\x1b[0;35mNegotiate agreement with which planet \x1b[1;33m<Q to abort>\x1b[0;35m ? ");
    char line[5];
    InputLine(line, sizeof line, 1);
    if (line[0] == 'Q' && line[1] == '\0') return 0;
    const long n = std::strtol(line, nullptr, 10);
    if (n < 1 || n > Cfg.Planets) {
        TextOut.Printf("\x1b[0;32mInvalid registry number, aborted.\r");
        return 0;
    }
    const uint16_t planet = static_cast<uint16_t>(n);
    // The number typed need not be one of those listed, so the sector is checked again. The list
    // also shows planets of other owners, which are turned down only after the record is loaded.
    if (PlanetSector(planet) != me.Location) {
        TextOut.Printf("\x1b[0;32mThat planet is not in this sector.\r");
        return 0;
    }
    PlanetRecord rec;
    LoadPlanet(planet, &rec);
    if (IsNotOwner(rec.OwnerID)) {
        TextOut.Printf("\x1b[0;32mYou don't own that planet!  Were you expecting us to invade it\r");
        TextOut.Printf("\x1b[0;32mjust to load up the cargo you're trying to sell!  You swindler!\r");
        return 0;
    }
    if (RegeneratePlanet(&rec)) SavePlanet(&rec);
    return planet;
}

void NegotiatePlanetaryTrade(PortRecord *port) {
    if (port->DaysTilComplete != 0) {
        UnderConstruction();
        return;
    }
    if (CurrentPlayer().TurnsLeft == 0) {
        TextOut.Printf("\x1b[1mYou don't have any turns left.\r");
        return;
    }
    // The turn is taken before the planet is chosen, so aborting the choice or naming a wrong
    // planet still costs it.
    UseTurns(1, true);
    RegeneratePort(port, 1);
    ShowPortReport(port, 1);
    TextOut.Printf("\r");
    const uint16_t planet = ChoosePlanetForTrade();
    if (planet == 0) return;
    if (CaughtStealingBefore(*port)) return;
    // From here the stock helpers work on the planet instead of the ship. It is set only after the
    // last early return and cleared at the end, since a value left behind would make the next
    // ordinary trade draw on the planet's goods.
    CurrentScratch().TradePlanet = planet;
    int offered = 0;
    for (int i = 0; i < 3; ++i)
        if (PortVaryOf(*port, i) < 0) offered += HaggleProduct(port, i, PortBuys);
    if (offered == 0) TextOut.Printf("\x1b[1;36mYou don't have anything on that planet they want to buy.\r");
    TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;36m%s\x1b[0;32m credits.\r", CreditsText(CurrentPlayer().Credits));
    SavePort(port);
    SaveTraderRecords();
    CurrentScratch().TradePlanet = 0;
}
