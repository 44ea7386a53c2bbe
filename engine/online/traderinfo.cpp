// traderinfo.cpp - the trader's info sheet, the ship catalogue and the planet type browser.
#include "engine/online/traderinfo.h"

#include <cstdio>
#include <cstdlib>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/channel.h"
#include "engine/corporations.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/huser.h"

namespace {

constexpr int ShipDescriptionBase = 85;    // + type 1..16
constexpr int PlanetDescriptionBase = 125; // + class 0..6
// The position in the string is the planet class, so class 0 shows PLANETM.ANS and class 6 shows
// PLANETU.ANS. The order must stay in step with the class numbers.
constexpr const char PlanetLetters[] = "MKOLCHU";

// Both must agree: the channel's terminal has to take ANSI and the player must have the screens
// switched on. Otherwise the callers fall back to plain text.
bool Animations() { return UsesAnsi(0) && CurrentPlayer().AnsiOK2; }

// A field of the sheet formatted first, then padded to a width as a whole.
void Padded(int width, const char *label, long value, const char *tail = "")
{
    char text[96];
    snprintf(text, sizeof text, "%s%ld%s", label, value, tail);
    TextOut.Printf("%-*s", width, text);
}

}  // namespace

// The sheet is built from the live player and ship, and most equipment is left out when its count
// is zero. Where two items share a line, the second one ends it, and an else branch ends it when
// only the first is there.
void ShowTraderInfo()
{
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    const ScratchRecord &sc = CurrentScratch();
    TextOut.Printf("\r");
    TextOut.Printf("\x1b[0;35mTrader Name    \x1b[1;33m: \x1b[0;32m%s %s\r", RankTitle(me), me.GameName);
    TextOut.Printf("\x1b[0;35mRank and Exp   \x1b[1;33m: \x1b[1;36m%s\x1b[0;32m points\x1b[1;33m,\x1b[0;32m Alignment\x1b[1;33m=\x1b[1;36m%s \x1b[1;31m%s\r",
                   CommaInt(me.Experience), CommaInt(me.Alignment), AlignmentName(me.Alignment));
    if (me.TimesBlownUp) TextOut.Printf("\x1b[0;35mTimes Blown Up \x1b[1;33m: \x1b[0;32m%d\r", int{me.TimesBlownUp});
    // A corporation is stored under CorpIdBase plus its number, to keep it apart from player
    // numbers; the base is taken off again for display.
    if (me.MemberOfCorp)
        TextOut.Printf("\x1b[0;35mCorp           \x1b[1;33m# \x1b[0;32m%u\x1b[1;33m, \x1b[0;32m%s\r", unsigned(me.MemberOfCorp - CorpIdBase),
                       CorpName(me.MemberOfCorp));
    TextOut.Printf("\x1b[0;35mShip Name      \x1b[1;33m: \x1b[0;32m%s\r", ship.ShipName);
    TextOut.Printf("\x1b[0;35mShip Info      \x1b[1;33m: \x1b[0;32m%s %s \x1b[0;35mPorted\x1b[1;33m=\x1b[1;36m%ld \x1b[0;35mKills\x1b[1;33m=\x1b[1;36m%u\r",
                   ShipMakerName(ship.SubType), ShipClassOf(ship.ShipType), long{ship.Ports}, unsigned{ship.Kills});
    TextOut.Printf("\x1b[0;35mDate Built     \x1b[1;33m: \x1b[0;32m%s\r", FormatDate(ship.DateBuilt));
    TextOut.Printf("\x1b[0;35mTurns to Warp  \x1b[1;33m: \x1b[0;32m%u\r", unsigned(TurnsPerWarp()));
    TextOut.Printf("\x1b[0;35mCurrent Sector \x1b[1;33m: \x1b[1;36m%u\r", unsigned{me.Location});
    TextOut.Printf("\x1b[0;35mTurns left     \x1b[1;33m: ");
    // The warning colour starts below 6: 5 turns blink red and 6 are shown in cyan.
    TextOut.Printf(me.TurnsLeft < 6 ? "\x1b[1;5;31m%d\r" : "\x1b[1;36m%d\r", int{me.TurnsLeft});
    if (CurrentScratch().TowedShip) {
        // TowedShip holds either a ship number or a player number, and only the Towing bit tells
        // which. Testing it first is essential, as the same number could name a record in both
        // files. The record is loaded into a local copy, so the sheet changes nothing.
        if (sc.FlagsC & Towing) {
            ShipRecord towed;
            LoadShip(sc.TowedShip, &towed);
            TextOut.Printf("\x1b[0;35mTractor Beam   \x1b[1;33m: \x1b[1;36mON, towing (ship) %s\r", towed.ShipName);
        } else {
            PlayerRecord trader;
            LoadPlayer(sc.TowedShip, &trader);
            TextOut.Printf("\x1b[0;35mTractor Beam   \x1b[1;33m: \x1b[1;36mON, towing %s\r", trader.GameName);
        }
    }
    if (ship.Holds) {
        TextOut.Printf("\x1b[0;35mTotal Holds    \x1b[1;33m: \x1b[1;36m%d -", int{ship.Holds});
        if (ship.OreInv) TextOut.Printf("\x1b[0;32m Fuel Ore\x1b[1;33m=\x1b[1;36m%d", int{ship.OreInv});
        if (ship.OrgInv) TextOut.Printf("\x1b[0;32m Organics\x1b[1;33m=\x1b[1;36m%d", int{ship.OrgInv});
        if (ship.EquInv) TextOut.Printf("\x1b[0;32m Equipment\x1b[1;33m=\x1b[1;36m%d", int{ship.EquInv});
        if (ship.ColInv) TextOut.Printf("\x1b[0;32m Colonists\x1b[1;33m=\x1b[1;36m%d", int{ship.ColInv});
        if (FreeHolds(ship)) TextOut.Printf("\x1b[0;32m Empty\x1b[1;33m=\x1b[1;36m%u", unsigned(FreeHolds(ship)));
        TextOut.Printf("\r");
    }
    TextOut.Printf("\x1b[0;35mFighters       \x1b[1;33m: ");
    TextOut.Printf(ship.Fighters <= 9 ? "\x1b[1;5;31m%s\x1b[0m\r" : "\x1b[1;36m%s\r", CommaInt(ship.Fighters));
    if (ship.Shields > 0) TextOut.Printf("\x1b[0;35mShield points  \x1b[1;33m: \x1b[1;36m%s\r", CommaInt(ship.Shields));
    if (ship.MinesArmid) Padded(40, "\x1b[0;35mArmid Mines  T1\x1b[1;33m: \x1b[1;36m", ship.MinesArmid, "  ");
    if (ship.MinesLimpet) Padded(40, "\x1b[0;35mLimpet Mines T2\x1b[1;33m: \x1b[1;36m", ship.MinesLimpet);
    // Neither of the two mine fields ends the line itself, so one return is added here if at least
    // one was printed.
    if (ship.MinesArmid || ship.MinesLimpet) TextOut.Printf("\r");
    if (ship.Beacons) TextOut.Printf("\x1b[0;35mMarker Beacons \x1b[1;33m: \x1b[1;36m%u\r", unsigned{ship.Beacons});
    if (ship.Photons) Padded(40, "\x1b[0;35mPhoton Missiles\x1b[1;33m: \x1b[1;36m", ship.Photons);
    if (ship.GenesisTorps)
        TextOut.Printf("\x1b[0;35mGenesis Torps  \x1b[1;33m: \x1b[1;36m%d\r", int{ship.GenesisTorps});
    else if (ship.Photons)
        TextOut.Printf("\r");
    // The return travels as the tail, inside the padded text. The label's 38 bytes, one digit and
    // the return make exactly 40, so no blanks follow onto the next line.
    if (ship.AtomicD) Padded(40, "\x1b[0;35mAtomic Detn.   \x1b[1;33m: \x1b[1;36m", ship.AtomicD, "\r");
    if (ship.Corbomite) TextOut.Printf("\x1b[0;35mCorbomite Level\x1b[1;33m: %u\x1b[1;36m\r", unsigned{ship.Corbomite});
    if (ship.CloakingDevice) Padded(40, "\x1b[0;35mCloaking Device\x1b[1;33m: \x1b[1;36m", ship.CloakingDevice);
    if (ship.EtherProbe)
        TextOut.Printf("\x1b[0;35mEther Probes   \x1b[1;33m: \x1b[1;36m%u\r", unsigned{ship.EtherProbe});
    else if (ship.CloakingDevice)
        TextOut.Printf("\r");
    if (ship.MineDisrupt) TextOut.Printf("\x1b[0;35mMine Disruptors\x1b[1;33m: \x1b[1;36m%u\r", unsigned{ship.MineDisrupt});
    if (ship.LongScanner == 1) TextOut.Printf("\x1b[0;35mLongRange Scan \x1b[1;33m: \x1b[1;36mDensity Scanner\r");
    if (ship.PsyProbe) TextOut.Printf("%-48s", "\x1b[0;35mPsychic Probe  \x1b[1;33m: \x1b[1;36mYes");
    if (ship.PlanetScanner)
        TextOut.Printf("\x1b[0;35mPlanet Scanner \x1b[1;33m: \x1b[1;36mYes\r");
    else if (ship.PsyProbe)
        TextOut.Printf("\r");
    if (ship.LongScanner == 2) TextOut.Printf("\x1b[0;35mLongRange Scan \x1b[1;33m: \x1b[1;36mHolographic Scanner\r");
    if (ship.TranswarpDrive) {
        TextOut.Printf("\x1b[1;36mT\x1b[0;35mrans\x1b[1;36mW\x1b[0;35marp Power\r");
        // A hop of the first type takes 3 holds of fuel ore and one of the second type takes 6.
        // Whole-number division drops the rest: 100 holds give 33 hops or 16.
        TextOut.Printf("\x1b[0;35m  (Type 1 Jump)\x1b[1;33m: \x1b[1;36m%d\x1b[0;32m hops\r", ship.OreInv / 3);
        if (ship.TWarpUpgrade) TextOut.Printf("\x1b[0;35m  (Type 2 Jump)\x1b[1;33m: \x1b[1;36m%d\x1b[0;32m hops\r", ship.OreInv / 6);
    }
    TextOut.Printf("\x1b[0;35mCredits        \x1b[1;33m: \x1b[1;36m%s\r", FormatDouble(me.Credits));
}

// The picture or description is shown for any type asked for, but the figures only if the type can
// be bought or is the one the player flies. The type indexes the ship table and the text numbers
// directly, so callers must check it first, as BrowseShipCatalog does.
void ShowShipSpecs(int type)
{
    const ShipTypeDef &t = ShipTypeAt(type);
    if (Animations()) {
        char screen[16];
        snprintf(screen, sizeof screen, "SHIP%u.ANS", unsigned(type));
        ShowTextSection(screen, 0, 0);
    } else {
        TextOut.Printf("\x1b[0;32m          Ship Category #\x1b[1;33m%u   \x1b[0;32mShip Class : \x1b[1;33m%s\r", unsigned(type), t.ShipClass);
        // The texts are numbered in step with the types: type 1 uses text 86 and type 16 uses text
        // 101.
        OptionFile.Prf(ShipDescriptionBase + type);
        TextOut.Printf("\r");
    }
    if (CurrentShip().ShipType != type && !t.Buyable) {
        TextOut.Printf("\x1b[0;32mShip information: \x1b[1;5;31mUNKNOWN\x1b[0m\r");
        return;
    }
    // Converting the first term makes the whole sum run in double, so four large prices can't
    // overflow an integer on the way.
    const double base = double(t.BHoldValue) + t.DriveValue + t.CompuValue + t.HullValue;
    TextOut.Printf("\x1b[0;32mBasic Hold Cost\x1b[1;33m:\x1b[1;36m %8s", CommaInt(t.BHoldValue));
    TextOut.Printf("\x1b[0;32m        Min Holds\x1b[1;33m:\x1b[1;36m %7s", CommaInt(t.HoldStart));
    TextOut.Printf("\x1b[0;32m       Maximum Holds\x1b[1;33m:\x1b[1;36m%7s\r", CommaInt(t.HoldMax));
    TextOut.Printf("\x1b[0;32mMain Drive Cost\x1b[1;33m:\x1b[1;36m %8s", CommaInt(t.DriveValue));
    TextOut.Printf("\x1b[0;32m     Max Fighters\x1b[1;33m:\x1b[1;36m %7s    ", CommaInt(t.FightMax));
    TextOut.Printf("\x1b[0;32m Maximum Shields\x1b[1;33m:\x1b[1;36m%7s\r", CommaInt(t.ShieldMax));
    TextOut.Printf("\x1b[0;32mComputer Cost  \x1b[1;33m:\x1b[1;36m %8s", CommaInt(t.CompuValue));
    TextOut.Printf("\x1b[0;32m   Turns per Warp\x1b[1;33m:\x1b[1;36m %7u", unsigned{t.TurnsPerWarp});
    // The odds are stored in tenths, so that 12 is printed as 1.2:1 without any floating point.
    TextOut.Printf("\x1b[0;32m      Offensive Odds\x1b[1;33m:\x1b[1;36m  %d.%d\x1b[1;31m:\x1b[1;36m1\r", t.CombatOdds / 10, t.CombatOdds % 10);
    TextOut.Printf("\x1b[0;32mShip Hull Cost \x1b[1;33m:\x1b[1;36m %8s", CommaInt(t.HullValue));
    TextOut.Printf("\x1b[0;32m         Mine Max\x1b[1;33m:\x1b[1;36m %7s", CommaInt(t.MineMax));
    TextOut.Printf("\x1b[0;32m          Beacon Max\x1b[1;33m:\x1b[1;36m %6s\r", CommaInt(t.BeaconMax));
    TextOut.Printf("\x1b[0;32mShip Base Cost \x1b[1;33m:\x1b[1;36m %8s", FormatDouble(base));
    TextOut.Printf("\x1b[0;32m      Genesis Max\x1b[1;33m:\x1b[1;36m %7s", CommaInt(t.GenesisMax));
    TextOut.Printf("\x1b[0;32m     Long Range Scan\x1b[1;33m?\x1b[1;36m  %5s\r", YesNoText(t.LRScan));
    TextOut.Printf("\x1b[0;32m                           TransWarp Drive\x1b[1;33m?\x1b[1;36m   %5s", YesNoText(t.HyperDrive));
    TextOut.Printf("\x1b[0;32m      Planet Scanner\x1b[1;33m? \x1b[1;36m %5s\r", YesNoText(t.PlanetScan));
    TextOut.Printf("\x1b[0;32m                   Max Fighters Per Attack\x1b[1;33m:\x1b[1;36m %7s", CommaInt(t.MaxAttack));
    TextOut.Printf("\x1b[0;32m     Photon Missiles\x1b[1;33m? \x1b[1;36m %5s\r", YesNoText(t.PhotonMax > 0));
    TextOut.Printf("\x1b[0;32m                   Max Transporter Range  \x1b[1;33m:\x1b[1;36m %7u\r", unsigned{t.TransportRange});
}

// The loop is left only with Q. Input that is neither a number, Q nor an interruption brings up
// the list, so a question mark needs no case of its own.
void BrowseShipCatalog()
{
    TextOut.Printf("\x1b[1;37;44m<Examine Ship Stats>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;32mYou call up the Ship Catalog and browse through Starship specs.\r\r");
    for (;;) {
        TextOut.Printf("\x1b[0;35mWhich ship are you interested in\x1b[1;33m (?=List) \x1b[0;35m? ");
        char input[8] = {};
        InputSectorOrCommand(input);
        if (input[0] >= '1' && input[0] <= '9') {
            int type = std::atoi(input);
            // A number outside the catalogue is dropped without a message and the question is
            // asked again. This check is what keeps ShowShipSpecs from being given an invalid
            // type.
            if (IsCatalogueShipType(type)) {
                TextOut.Printf("\r");
                ShowShipSpecs(type);
                SendOutput(usrnum);
            }
            continue;
        }
        if (input[0] == 'Q') {
            TextOut.Printf("\x1b[0;32mYou shut off the Vid Term\r");
            return;
        }
        // An interrupted input repeats the question without the list. The cast is needed so that a
        // code above 127 can match where char is signed.
        if (static_cast<uint8_t>(input[0]) == KeyInterrupted) continue;
        TextOut.Printf("\r");
        // The list stops at the first number that is not in the catalogue, so the types must run
        // from 1 without a gap for all of them to appear.
        for (int i = 1; IsCatalogueShipType(i); i++)
            TextOut.Printf("\x1b[0;32m%s<\x1b[0;35m%d\x1b[0;32m> \x1b[1;33m%-13s\r", i < 10 ? " " : "", i, ShipTypeAt(i).ShipClass);
        TextOut.Printf("\x1b[0;32m <\x1b[0;35mQ\x1b[0;32m>\x1b[0;32m to leave ShipSpecs.\r\r");
        SendOutput(usrnum);
    }
}

// This works like the ship catalogue but takes a single key, which is enough while the class
// numbers have one digit.
void BrowsePlanetTypes()
{
    TextOut.Printf("\x1b[1;37;44m<Examine Planet Types>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;32mYou call up the System Databanks and browse through Planetary specs.\r");
    for (;;) {
        TextOut.Printf("\r\x1b[0;35mWhich Planet type are you interested in\x1b[1;33m (?=List) \x1b[0;35m? ");
        uint8_t key = UpperKey(GetKey(1));
        TextOut.Printf("\r");
        // The range is fixed to the seven letters of PlanetLetters and guards the index into it. A
        // further class needs this test, the letters and the description texts, numbered 125 to
        // 131 here, extended together.
        if (key >= '0' && key <= '6') {
            int cls = key - '0';
            if (Animations()) {
                char screen[16];
                snprintf(screen, sizeof screen, "PLANET%c.ANS", PlanetLetters[cls]);
                ShowTextSection(screen, 0, 0);
            } else {
                TextOut.Printf("\x1b[0;32m          Planet Category \x1b[1;33m%s\r", PlanetClassName(cls, 0));
                OptionFile.Prf(PlanetDescriptionBase + cls);
                TextOut.Printf("\r");
            }
            continue;
        }
        if (key == 'Q') {
            TextOut.Printf("\x1b[0;32mYou shut off the Vid Term\r");
            return;
        }
        if (key == KeyInterrupted) continue;
        // The list takes its length from PlanetClassRows and not from the key range above, so the
        // two have to agree for every listed number to be accepted.
        for (int i = 0; i < PlanetClassRows; i++)
            TextOut.Printf("\x1b[0;32m <\x1b[0;35m%u\x1b[0;32m> \x1b[1;33m%s\x1b[0m\r", unsigned(i), PlanetClassAt(i).Name);
        TextOut.Printf("\x1b[0;32m <\x1b[0;35mQ\x1b[0;32m> to leave Planetary Specs.\r");
    }
}
