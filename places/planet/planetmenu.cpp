// planetmenu.cpp - the planet display and the planet menu's handlers: products, colonists,
// fighters and the claim, with the small helpers the planet's places share.
#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/corporations.h"
#include "engine/msgfile.h"
#include "engine/online/movement.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "places/planet/planet.h"

// ---------------------------------------------------------------------------------------------
// Shared helpers.

const char *CitadelFeatureName(int level) {
    // The index is the level the planet has now, so each name is what the next level adds: at
    // level 2 the answer is Quasar Cannon, and the display shows cannon settings from level 3.
    static const char *const names[] = {"Citadel",
                                        "Combat Control Computer",
                                        "Quasar Cannon",
                                        "Planetary TransWarp Drive System",
                                        "Planetary Defense Shielding System",
                                        "Planetary Interdictor Generator"};
    // Both clamps keep the index inside the six names, so -1 reads as 0 and 6 reads as 5. A new
    // name needs the upper bound raised with it.
    if (level < 0) level = 0;
    if (level > 5) level = 5;
    return names[level];
}

// The flag byte is chosen by a pointer to member, so one helper serves every uint8_t field of the
// record. Bits outside the mask keep their value.
void SetScratchFlag(uint8_t ScratchRecord::*byte, uint8_t bits, bool on) {
    ScratchRecord &sc = CurrentScratch();
    // The bit operators widen their operands to int, hence the casts back to a byte. Clearing 0x02
    // from 0x07 leaves 0x05.
    if (on)
        sc.*byte = static_cast<uint8_t>(sc.*byte | bits);
    else
        sc.*byte = static_cast<uint8_t>(sc.*byte & ~bits);
}

// With a mask of several bits this is true as soon as one of them is set, not only when all are.
bool HasScratchFlag(uint8_t ScratchRecord::*byte, uint8_t bits) { return (CurrentScratch().*byte & bits) != 0; }

const char *PlanetNameText(const PlanetRecord &planet) {
    // The buffer is as large as the name field itself, and the precision in the format stops the
    // copy after 40 characters.
    char *t = ScratchAlloc(sizeof planet.PlanetName);
    std::snprintf(t, sizeof planet.PlanetName, "%.40s", planet.PlanetName);
    return t;
}

// The sign is handled here and the digits by the parser, so the result is wide enough for callers
// to cap it before they narrow it to 32 bits.
int64_t ReadLineNumber(int size, bool *empty) {
    char line[24] = {};
    // A caller's size larger than the local buffer is cut to 24, so the input cannot run past the
    // line.
    if (size > static_cast<int>(sizeof line)) size = sizeof line;
    InputLine(line, size, 0);
    Trim(line);
    // Set after the trim and before parsing. It is the only way for a caller to tell a blank line,
    // which may mean the default, from a typed 0, since both return 0.
    if (empty) *empty = line[0] == '\0';
    bool negative = line[0] == '-';
    int64_t value = 0;
    // The parser gets the text after the minus and the sign is put back on the result: "-25" is
    // parsed as 25 and returned as -25.
    if (!ParseLeadingNumber(negative ? line + 1 : line, &value)) return 0;
    return negative ? -value : value;
}

void ShowScreenOrText(const char *screen, int msgno) {
    // Both conditions are needed: an ANSI terminal whose player has the setting off gets the
    // numbered text.
    if (UsesAnsi(0) && CurrentPlayer().AnsiOK2) {
        ShowTextSection(screen, 0, 0);
    } else {
        OptionFile.Prf(msgno);
        TextOut.Printf("\r");
    }
}

// 60000 is the marker for a product the planet cannot make or hold colonists for, so it must be
// caught before the number is formatted.
const char *FormatOrNotAvailable(int32_t value) { return value == 60000 ? "N/A" : CommaLong(value); }

// Adds up the record as passed, without reloading it, so the total is as fresh as the caller's
// copy.
int32_t PlanetColonistTotal(const PlanetRecord &planet) {
    return planet.OreColonists + planet.OrgColonists + planet.EquColonists;
}

int16_t PlanetDefensesDampened(const PlanetRecord &planet) {
    // Tested before the wave, because raised shields at level 5 or more settle the answer alone. A
    // level 5 planet with 0 shields still goes on to the wave test.
    if (planet.DefenseLvl > 4 && planet.Shields != 0) return 0;
    return InPhotonWave(0) ? 1 : 0;
}

void ShowPlanetOwner(const PlanetRecord &planet) {
    const PlayerRecord &me = CurrentPlayer();
    uint16_t owner = planet.OwnerID;
    // Terra is recognized by its planet number and comes first, so its owner field is never looked
    // at. The reserved owner ids follow, before the tests for players and corporations.
    if (planet.PlanetID == TerraPlanetID) {
        TextOut.Printf("\x1b[1;36m<UNKNOWN>\r");
    } else if (owner == IdRogueMercs) {
        TextOut.Printf("\x1b[1;33mRogue Mercenaries\r");
    } else if (owner == IdSpacePirates) {
        TextOut.Printf("\x1b[1;33mSpace Pirates\r");
    } else if (owner == IdFerrengi) {
        TextOut.Printf("\x1b[1;33mThe Ferrengi\r");
    } else if (owner != 0 && owner == me.GameID) {
        // The player's own name comes from his live record. The nonzero test above keeps an
        // unowned planet from matching a player id of 0.
        TextOut.Printf("%.29s", me.GameName);
    } else if (owner >= 64001 && owner <= 65000) {
        // Corporations own planets under ids 64001 to 65000; the number shown is the id less
        // CorpIdBase, while the name is looked up by the full id.
        TextOut.Printf("\x1b[1;36mCorp #\x1b[1;33m%d, \x1b[1;36m%s\r", owner - CorpIdBase, CorpName(owner));
    } else {
        TextOut.Printf("%s", OwnerName(owner));
    }
}

void DisplayPlanet(PlanetRecord *planet, int16_t ask) {
    // On No the function leaves before the reload, so the caller's record stays as it was.
    // Handlers therefore cannot count on this display to refresh it.
    if (ask) {
        TextOut.Printf("\x1b[0;35mDisplay planet? ");
        if (!GetYesNo()) return;
    }
    // The reload overwrites the caller's record, and the reference taken next reads the fresh
    // values. Unsaved changes in that record would be lost here.
    LoadPlanet(planet->PlanetID, planet);
    const PlanetRecord &p = *planet;
    const ShipRecord &ship = CurrentShip();
    const PlanetClassDef &cls = PlanetClassAt(p.Class);
    TextOut.Printf("\r\r\x1b[0;32mPlanet \x1b[1;33m#\x1b[1;36m%d\x1b[0;32m in sector \x1b[1;33m%d\x1b[0;32m: \x1b[1;36m%.40s\r",
                   p.PlanetID, p.Location, p.PlanetName);
    TextOut.Printf("%s\r", PlanetClassName(p.Class, 1));
    TextOut.Printf("\x1b[0;35mCreated by: \x1b[1;36m%.29s\r", p.Creator);
    TextOut.Printf("\x1b[0;35mClaimed by: \x1b[1;36m");
    ShowPlanetOwner(p);
    TextOut.Printf("\r\r");
    TextOut.Printf("\x1b[0;32m  Item    Colonists  Colonists    Daily     Planet      Ship      Planet  \r");
    TextOut.Printf("\x1b[0;32m           (1000s)   2 Build 1   Product    Amount     Amount     Maximum \r");
    TextOut.Printf("\x1b[0;35m -------  ---------  ---------  ---------  ---------  ---------  ---------\r");
    SendOutput(usrnum);
    // Sums the daily output of the three products for the fighter row below the loop, which has no
    // production figure of its own.
    int32_t made = 0;
    for (int i = 0; i < 3; ++i) {
        uint16_t need = ColonProdOf(cls, i);
        int32_t daily = PlanetProduction(p, i);
        made += daily;
        char dailyText[16];
        // Each formatted text is copied to its own buffer, so the row does not depend on how long
        // the temporary texts last. A product the class cannot make shows N/A instead of a daily
        // 0.
        std::snprintf(dailyText, sizeof dailyText, "%s", need == ColonProdNone ? "N/A" : CommaLong(daily));
        char colonists[16];
        std::snprintf(colonists, sizeof colonists, "%s", FormatOrNotAvailable(PlanetColonists(i, p)));
        char needText[16];
        std::snprintf(needText, sizeof needText, "%s", FormatOrNotAvailable(need));
        TextOut.Printf("\x1b[0;32m%-9s \x1b[1;33m%9s  \x1b[0;31m%9s  %9s  \x1b[1;36m%9ld  \x1b[0;35m%9d  \x1b[0;33m%9s\r",
                       ProductName(i), colonists, needText, dailyText, static_cast<long>(PlanetStock(i, p)),
                       static_cast<int>(ShipCargo(i, ship)), CommaLong(InvenMaxOf(cls, i)));
    }
    // Fighters are built from the combined output: with 90 units a day and a FighterProd of 10 the
    // row shows 9. A class with 0 builds none, and the test also avoids dividing by zero.
    long fighterMade = cls.FighterProd ? made / cls.FighterProd : 0;
    TextOut.Printf("\x1b[0;32m%-9s \x1b[1;33m%9s  \x1b[0;31m%9s  %9s  \x1b[1;36m%9ld  \x1b[0;35m%9ld  \x1b[0;33m%9s\r", "Fighters",
                   "N/A", "N/A", CommaLong(fighterMade), static_cast<long>(p.Fighters), static_cast<long>(ship.Fighters),
                   CommaLong(1000000));
    // The citadel lines build up by level: reaction from 2, cannon from 3, TransWarp from 4,
    // shields from 5 and the interdictor from 6. A planet at level 0 skips the whole block.
    if (p.DefenseLvl != 0) {
        TextOut.Printf("\x1b[0;33m\rPlanet has a level \x1b[1;33m%d\x1b[0;33m Citadel, treasury contains \x1b[1;33m%s\x1b[0;33m credits.\r",
                       p.DefenseLvl, FormatDouble(p.Treasury));
        if (p.DefenseLvl == 1)
            TextOut.Printf("\x1b[0;35mNo defenses armed or deployed.\r");
        else
            TextOut.Printf("\x1b[0;33mMilitary reaction=\x1b[1;33m%d\x1b[0;33m%%", p.FighterReact);
        // The reaction text above leaves its line open. At level 2 this return ends it, while from
        // level 3 the cannon settings continue on the same line.
        if (p.DefenseLvl < 3) {
            TextOut.Printf("\r");
        } else {
            int32_t max = InvenMaxOf(cls, 0);
            // The division is done in double, since a whole-number division would give 0 for
            // anything below a full store. With 500 ore of a maximum of 2000 the power is 25%. A
            // maximum of 0 shows 0%.
            int power = max > 0 ? static_cast<int>(static_cast<double>(p.OreInv) / max * 100) : 0;
            TextOut.Printf(",\x1b[1;36m QCannon\x1b[0;33m power=\x1b[1;33m%d%%\x1b[0;33m, AtmosLvl=\x1b[1;33m%d%%\x1b[0;33m, SectLvl=\x1b[1;33m%d%%\r",
                           power, p.QuasarAtmos, p.QuasarSector);
        }
        static const char banner[] = "\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;5;31m=\x1b[0m\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-\x1b[1;33m=\x1b[1;36m-";
        // The range follows from the ore in store at 400 a hop, rounded down: 1000 ore gives 2
        // hops.
        if (p.DefenseLvl > 3)
            TextOut.Printf("      %s T\x1b[0;35mrans\x1b[1;36mW\x1b[0;35marp power \x1b[1;33m= \x1b[1;36m%d\x1b[0;32m hops %s\r", banner,
                           p.OreInv / 400, banner);
        if (p.DefenseLvl > 4)
            TextOut.Printf("  \x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m  \x1b[0;31mPlanetary Defense "
                           "Shielding Power Level \x1b[1;33m= \x1b[1;36m%u  \x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m\x1b[0;5;31;47m\xDB"
                           "\x1b[37;41m\xDB\x1b[0m\r",
                           p.Shields);
        if (p.DefenseLvl > 5)
            TextOut.Printf("         \x1b[0;31mPlanetary Interdictor Generator = \x1b[1;36m%s\r",
                           p.InterdictorActive ? "ACTIVE" : "INACTIVE");
        // Depends on the transporter's own level and not on the citadel's, though it is shown only
        // for a planet that has a citadel.
        if (p.TransporterLevel != 0)
            TextOut.Printf("      %s T\x1b[0;35mrans\x1b[1;36mP\x1b[0;35mort power \x1b[1;33m= \x1b[1;36m%u\x1b[0;32m hops %s\r", banner,
                           p.TransporterLevel, banner);
    }
    // Outside the citadel block on purpose of level 0: a planet building its first citadel has no
    // level yet but still shows the days left. A completion day of 20010 with today at 20000 shows
    // 10.
    if (p.DaysTilComplete != 0) {
        // The completion day is a host day number: compared unsigned, as the field is read.
        int left = static_cast<int>(static_cast<uint16_t>(p.DaysTilComplete)) - cofdat(today());
        TextOut.Printf("\r\x1b[0;32m%s under construction, \x1b[1;33m%d\x1b[0;32m day(s) till complete.\r",
                       CitadelFeatureName(p.DefenseLvl), left);
    }
    TextOut.Printf("\r");
}

// ---------------------------------------------------------------------------------------------
// Products.

void TakeLeaveProducts(PlanetRecord *planet) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Take/Leave Products>\x1b[0m\r\r");
    DisplayPlanet(planet, 1);
    TextOut.Printf("\x1b[0;35m(\x1b[1;33mL\x1b[0;35m)eave or (\x1b[1;33mT\x1b[0;35m)ake Product? \x1b[1;33m[T] \x1b[1;36m");
    // Only L means leave; T and Enter both take.
    bool take = GetKeyFrom("TL\r", 1, 1) != 'L';
    // Taking requires a turn in hand, leaving does not. Nothing is deducted here; a completed take
    // only sets the PlanetCargoMoved flag.
    if (take && me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1;5;31mYou do not have any turns left.\x1b[0m\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mWhich product are you %s?\r\x1b[0;35m(\x1b[1;33m1\x1b[0;35m)Ore, (\x1b[1;33m2\x1b[0;35m)Org, or "
                   "(\x1b[1;33m3\x1b[0;35m) Equipment? \x1b[1;36m",
                   take ? "taking" : "leaving");
    // The keys 1 to 3 become the product indexes 0 to 2 that the cargo and stock functions use.
    int product = GetKeyFrom("123", 1, 1) - '1';
    TextOut.Printf("\x1b[0;35mHow many holds of %s do you want to %s (\x1b[1;36m[\x1b[1;33m", ProductName(product),
                   take ? "take" : "leave");
    // The default is the most the ship's side allows: its free holds when taking, its whole load
    // when leaving. The planet's side is checked only after the reload.
    int32_t def = take ? FreeHolds(ship) : ShipCargo(product, ship);
    if (take)
        TextOut.Printf("%u\x1b[1;36m]\x1b[0;35m empty holds)\x1b[0;35m ? ", static_cast<unsigned>(def));
    else
        TextOut.Printf("%d\x1b[1;36m]\x1b[0;35m on board)\x1b[0;35m ? ", static_cast<int>(def));
    bool empty = false;
    int64_t n = ReadLineNumber(10, &empty);
    // Enter alone accepts the default, while a typed 0 or a negative number cancels below. So does
    // Enter when the default itself is 0.
    if (empty) n = def;
    if (n <= 0) {
        TextOut.Printf("\r");
        return;
    }
    // The player may have sat at the prompts for a while, so stock and room are checked against a
    // fresh record and not against the one displayed.
    LoadPlanet(planet->PlanetID, planet);
    // Capped while still 64 bits wide, so the narrowing keeps the value and the negated amount
    // used below fits too.
    int32_t amount = static_cast<int32_t>(n > 1000000000 ? 1000000000 : n);
    if (!take) {
        if (amount > ShipCargo(product, ship)) {
            TextOut.Printf("\x1b[0;32mYou don't have that many holds of %s!\r\r", ProductName(product));
            return;
        }
        // Leaving is limited by both sides, what the ship carries and what the planet has room
        // for. The amount is refused, not cut down, and nothing has changed at that point.
        if (amount > PlanetRoom(product, *planet)) {
            TextOut.Printf("\x1b[0;32mThey don't have room for that many on the planet!\r\r");
            return;
        }
        // Both sides change by the same amount after all checks have passed, so no goods appear or
        // vanish. Both records are then saved below.
        AddShipCargo(product, -amount, ship);
        AddPlanetStock(product, amount, *planet);
        TextOut.Printf("\x1b[0;32mYou unload the %s from your ship.\r", ProductName(product));
    } else {
        if (amount > PlanetStock(product, *planet)) {
            TextOut.Printf("\x1b[0;32mThere aren't that many on the planet!\r\r");
            return;
        }
        if (amount > FreeHolds(ship)) {
            TextOut.Printf("\x1b[0;32mYou don't have room for that many!\r\r");
            return;
        }
        AddPlanetStock(product, -amount, *planet);
        AddShipCargo(product, amount, ship);
        SetScratchFlag(&ScratchRecord::FlagsA, PlanetCargoMoved, true);
        TextOut.Printf("\x1b[0;32mYou load the %s aboard your ship.\r", ProductName(product));
    }
    SavePlanet(planet);
    SaveShip(&ship, 1);
    TextOut.Printf("\r");
}

void TakeAllProducts(PlanetRecord *planet) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Take all>\x1b[0m\r");
    // There is no prompt in this handler, so one load at the start is enough for the whole
    // transfer.
    LoadPlanet(planet->PlanetID, planet);
    int free = FreeHolds(ship);
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    if (ship.Holds > type.HoldMax) ship.Holds = type.HoldMax;
    if (free <= 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any free holds.\r");
        return;
    }
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[0;32mYou don't have any turns left! (1 turn to load holds)\r");
        return;
    }
    // The order decides what is left behind when space runs short. With 50 free holds and stocks
    // of 30 equipment, 40 organics and 100 ore, the ship takes 30 equipment and 20 organics, and
    // no ore.
    static const int order[] = {ProductEqu, ProductOrg, ProductOre};
    for (int product : order) {
        int32_t n = PlanetStock(product, *planet);
        if (n > free) n = free;
        if (n > 0) {
            TextOut.Printf("\x1b[0;32mYou took \x1b[1;33m%ld\x1b[0;32m holds of %s.\r", static_cast<long>(n), ProductName(product));
            SetScratchFlag(&ScratchRecord::FlagsA, PlanetCargoMoved, true);
            AddPlanetStock(product, -n, *planet);
            AddShipCargo(product, n, ship);
            // The running count must drop with each load, as it is what limits the next product. A
            // product with no stock is passed over without a message.
            free -= n;
        }
        if (free <= 0) {
            TextOut.Printf("\x1b[0;35mYour holds are full.\r");
            break;
        }
    }
    SavePlanet(planet);
    SaveShip(&ship, 1);
}

// ---------------------------------------------------------------------------------------------
// Colonists.

namespace {

// Returns 0 to 2, the same numbering as the products, so a group index names the product its
// colonists make.
int AskGroup() { return GetKeyFrom("123", 1, 1) - '1'; }

}  // namespace

void LoadUnloadColonists(PlanetRecord *planet) {
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Load/Unload Colonists>\x1b[0m\r\r");
    DisplayPlanet(planet, 1);
    TextOut.Printf("\x1b[0;35m(\x1b[1;33mL\x1b[0;35m)eave or (\x1b[1;33mT\x1b[0;35m)ake Colonists? \x1b[1;33m[L] \x1b[1;36m");
    // The default is the reverse of the one for products: here Enter means leave, and only T
    // takes.
    bool take = GetKeyFrom("LT\r", 1, 1) == 'T';
    TextOut.Printf("\x1b[0;32mWhich production group are you changing?\r");
    TextOut.Printf("\x1b[0;35m(\x1b[1;33m1\x1b[0;35m)Ore, (\x1b[1;33m2\x1b[0;35m)Org or (\x1b[1;33m3\x1b[0;35m)Equipment Product? \x1b[1;36m");
    int group = AskGroup();
    // Colonists travel in the ship's holds, so a take is limited by free holds, and the default
    // for leaving is all of them on board.
    int32_t def = take ? FreeHolds(ship) : ship.ColInv;
    TextOut.Printf("\x1b[0;35mHow many groups of Colonists do you want to %s (\x1b[1;36m[\x1b[1;33m%d\x1b[1;36m]\x1b[0;35m %s) ? ",
                   take ? "take" : "leave", static_cast<int>(def), take ? "empty holds" : "on board");
    bool empty = false;
    int64_t n = ReadLineNumber(10, &empty);
    if (empty) n = def;
    if (n <= 0) {
        TextOut.Printf("\r");
        return;
    }
    int32_t amount = static_cast<int32_t>(n > 1000000000 ? 1000000000 : n);
    // Loaded after the last prompt, so the checks on either branch see the group as it is now.
    LoadPlanet(planet->PlanetID, planet);
    if (take) {
        if (amount > PlanetColonists(group, *planet)) {
            TextOut.Printf("\x1b[0;32mThere aren't that many on the planet!\r\r");
            return;
        }
        if (amount > FreeHolds(ship)) {
            TextOut.Printf("\x1b[0;32mYou don't have room for that many!\r\r");
            return;
        }
        AddPlanetColonists(group, -amount, *planet);
        AddShipCargo(ProductColonists, amount, ship);
        SavePlanet(planet);
        SaveShip(&ship, 1);
        TextOut.Printf("\x1b[0;32mThe Colonists file aboard your ship, eager to head out.\r\r");
        SetScratchFlag(&ScratchRecord::FlagsA, PlanetCargoMoved, true);
    } else {
        if (amount > ship.ColInv) {
            TextOut.Printf("\x1b[0;32mYou don't have that many colonists!\r\r");
            return;
        }
        // The room is that of the chosen group alone, so one group can refuse colonists while
        // another still has space.
        if (amount > PlanetColonistRoom(group, *planet)) {
            TextOut.Printf("\x1b[0;32mThere isn't room on the planet for that many!\r\r");
            return;
        }
        AddShipCargo(ProductColonists, -amount, ship);
        AddPlanetColonists(group, amount, *planet);
        SavePlanet(planet);
        SaveShip(&ship, 1);
        TextOut.Printf("\x1b[0;32mThe Colonists disembark to begin their new life.\r\r");
    }
}

void MoveColonists(PlanetRecord *planet) {
    TextOut.Printf("\x1b[1;37;44m<Change Colonist Population>\x1b[0m\r\r");
    DisplayPlanet(planet, 1);
    TextOut.Printf("\x1b[0;32mWhich production group are you moving Colonists from?\r");
    TextOut.Printf("\x1b[0;35m(\x1b[1;33m1\x1b[0;35m)Ore, (\x1b[1;33m2\x1b[0;35m)Org or (\x1b[1;33m3\x1b[0;35m)Equipment? \x1b[1;36m");
    int from = AskGroup();
    TextOut.Printf("\x1b[0;35mHow many groups of Colonists do you want to move? ");
    // There is no default here: a blank line returns 0 and ends the move.
    int64_t n = ReadLineNumber(10);
    if (n <= 0) return;
    int32_t amount = static_cast<int32_t>(n > 1000000000 ? 1000000000 : n);
    // An early test on the record in hand, which spares the player the second question. It decides
    // nothing final, since the same test is repeated after the reload.
    if (amount > PlanetColonists(from, *planet)) {
        TextOut.Printf("\x1b[0;32mThere aren't that many in that group!\r\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mAnd which group are you moving them to?\r");
    TextOut.Printf("\x1b[0;35m(\x1b[1;33m1\x1b[0;35m)Ore, (\x1b[1;33m2\x1b[0;35m)Org or (\x1b[1;33m3\x1b[0;35m)Equipment? \x1b[1;36m");
    int to = AskGroup();
    LoadPlanet(planet->PlanetID, planet);
    if (amount > PlanetColonists(from, *planet)) {
        TextOut.Printf("\x1b[0;32mThere aren't that many in that group!\r\r");
        return;
    }
    // Room is measured before the movers leave their old group. It counts for the receiving group
    // only.
    if (PlanetColonistRoom(to, *planet) < amount) {
        TextOut.Printf("\x1b[0;32mThere isn't room for that many in that group!\r\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mThe Colonists drop what they were doing and start their new jobs.\r\r");
    // The same amount leaves one group and joins the other, so the planet's total stays the same
    // and the ship's record needs no save.
    AddPlanetColonists(from, -amount, *planet);
    AddPlanetColonists(to, amount, *planet);
    SavePlanet(planet);
}

// ---------------------------------------------------------------------------------------------
// Fighters and the claim.

namespace {

void SomeoneElseAdjusting() {
    TextOut.Printf("\x1b[1;5;31mSomeone else is adjusting the military levels right now!\x1b[0m\r");
    TextOut.Printf("\x1b[0;32mPlease try again in a few minutes...\r");
}

// C or P of a trader in a corporation: the owner id chosen.
uint16_t AskOwner(const char *question) {
    const PlayerRecord &me = CurrentPlayer();
    // A trader without a corporation gets no question and owns things under his own id. For a
    // member, the corporation field already holds the owner id to store.
    if (me.MemberOfCorp == 0) return me.GameID;
    TextOut.Printf("%s", question);
    return GetKeyFrom("CP", 1, 1) == 'C' ? me.MemberOfCorp : me.GameID;
}

}  // namespace

void ChangePlanetMilitary(PlanetRecord *planet) {
    const PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    // Both counts are noted before any prompt. They serve as the baseline for noticing that
    // someone changed the fighters while the player was answering.
    const int32_t planetBefore = planet->Fighters;
    const int32_t shipBefore = ship.Fighters;
    TextOut.Printf("\x1b[1;37;44m<Change Military>\x1b[0m\r\r");
    DisplayPlanet(planet, 1);
    TextOut.Printf("\r\x1b[0;33mThere are currently \x1b[1;33m%s\x1b[0;33m Fighters on this planet.\r", CommaLong(planet->Fighters));
    TextOut.Printf("\x1b[0;35mDo you wish to (\x1b[1;33mL\x1b[0;35m)eave or (\x1b[1;33mT\x1b[0;35m)ake Fighters? \x1b[1;33m[T] (Q to Exit) \x1b[1;36m");
    uint8_t key = GetKeyFrom("QTL\r", 1, 1);
    if (key == 'Q') return;
    // Q has already left, so T and Enter both mean take.
    bool take = key != 'L';
    const int32_t room = ShipTypeAt(ship.ShipType).FightMax - ship.Fighters;
    long d;
    if (take) {
        // The offer is the smaller of the ship's room and the planet's fighters: a ship with a
        // maximum of 500 and 450 on board, over a planet with 200, is offered 50. A ship above its
        // maximum has negative room, which becomes 0.
        d = room < planet->Fighters ? room : planet->Fighters;
        if (d < 0) d = 0;
        TextOut.Printf("\x1b[0;35mHow many Fighters do you want to take \x1b[1;33m(%ld Max) \x1b[1;33m[%ld]\x1b[0;35m ? ", d, d);
    } else {
        d = ship.Fighters;
        TextOut.Printf("\x1b[0;35mHow many Fighters do you want to leave \x1b[1;33m(%ld on board) \x1b[1;33m[%ld]\x1b[0;35m ? ", d, d);
    }
    int64_t n = ReadLineNumber(10);
    LoadPlanet(planet->PlanetID, planet);
    // No lock is held across the prompts. Instead a difference in either count ends the order with
    // nothing moved, so the amount offered is never applied to changed numbers.
    if (planet->Fighters != planetBefore || ship.Fighters != shipBefore) {
        SomeoneElseAdjusting();
        return;
    }
    // A blank line comes back as 0 and takes the default shown in brackets. If that default is
    // also 0, there is nothing to move and the handler ends.
    if (n <= 0) n = d;
    if (n == 0) return;
    // The cap is below the 32-bit maximum, so the narrowing cannot change the sign.
    int32_t amount = static_cast<int32_t>(n > 2000000000 ? 2000000000 : n);
    if (take) {
        if (amount > planet->Fighters) {
            TextOut.Printf("\x1b[0;32mThere aren't that many Fighters here!\r\r");
        } else if (amount > ShipTypeAt(ship.ShipType).FightMax - ship.Fighters) {
            TextOut.Printf("\x1b[0;32mYou don't have room for that many!\r\r");
        } else {
            LoadPlanet(planet->PlanetID, planet);
            planet->Fighters -= amount;
            ship.Fighters += amount;
            SaveShip(&ship, 1);
            TextOut.Printf("\x1b[0;32mThe Fighters join your battle force.\r\r");
        }
    } else {
        if (amount > ship.Fighters) {
            TextOut.Printf("\x1b[0;32mYou don't have that many Fighters!\r\r");
            return;
        }
        // The limit counts the fighters already there: if PlanetFighterLimit is 1000000 and the
        // planet holds 990000, 10001 more are refused. Testing now spares the player the owner
        // question.
        if (amount > PlanetFighterLimit - planet->Fighters) {
            TextOut.Printf("\x1b[0;32mYou can't put more than one million fighters on a planet!\r\r");
            return;
        }
        uint16_t owner = planet->OwnerID;
        // Remembered because only an answered question may change the owner. A trader without a
        // corporation leaves fighters and the planet keeps the owner it had.
        bool asked = me.MemberOfCorp != 0;
        if (asked)
            owner = AskOwner("\x1b[0;32mShould these be (\x1b[1;33mC\x1b[0;32m)orporate or (\x1b[1;33mP\x1b[0;32m)ersonal fighters? ");
        // Read again after the question: what others did meanwhile counts, and so does the cap.
        LoadPlanet(planet->PlanetID, planet);
        if (planet->Fighters != planetBefore || ship.Fighters != shipBefore) {
            SomeoneElseAdjusting();
            return;
        }
        if (amount > PlanetFighterLimit - planet->Fighters) {
            TextOut.Printf("\x1b[0;32mYou can't put more than one million fighters on a planet!\r\r");
            return;
        }
        // Set only after the last reload, which would otherwise overwrite the choice with the
        // owner from the file.
        if (asked) planet->OwnerID = owner;
        TextOut.Printf("\x1b[0;32mDone!\r\r");
        planet->Fighters += amount;
        ship.Fighters -= amount;
        SaveShip(&ship, 1);
    }
    // Writes the planet's side for both directions; the ship was saved in the branch that changed
    // it.
    SavePlanet(planet);
}

void ClaimPlanet(PlanetRecord *planet) {
    TextOut.Printf("\x1b[1;37;44m<Claim Ownership of this Planet>\x1b[0m\r\r");
    uint16_t owner = AskOwner("\x1b[0;32mShould this be a (\x1b[1;33mC\x1b[0;32m)orporate or (\x1b[1;33mP\x1b[0;32m)ersonal planet? ");
    // Loaded after the question, so the new owner is the only change laid over the current record
    // and what others stored meanwhile is kept.
    LoadPlanet(planet->PlanetID, planet);
    planet->OwnerID = owner;
    TextOut.Printf("\x1b[0;32mDone!\r\r");
    SavePlanet(planet);
}
