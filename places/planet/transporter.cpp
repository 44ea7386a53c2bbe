// transporter.cpp - moving a trader without flying: the ship's transporter beams him into another
// unmanned ship of his within its range; a citadel's planetary transporter, bought and upgraded
// here, beams his ship to a sector for Fuel Ore of the planet, blind or on a locating beam.
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/session.h"
#include "engine/online/shipstatus.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/planet/transporter.h"
#include "places/port/trading.h"
#include "places/stardock/shipyards.h"

namespace {

// TransportHops returns this when the route search reports zero or less. A missing course then
// fails the same comparison with the range that turns down a long one, as long as the range is
// under 500.
constexpr uint16_t NoCourseHops = 500;
constexpr uint8_t CorporateFlagShipType = 5;
constexpr uint8_t ImperialStarShipType = 9;
constexpr int32_t CommissionAlignment = 1000;
// The offer and the receipt in PlanetTransporter spell out 50,000 as plain text, and the upgrade
// texts do the same with 25,000. A new price has to be changed there as well as here.
constexpr double TransporterPrice = 50000;
constexpr double TransporterUpgradePrice = 25000;
// NotEnoughFuel has the same 10 written into its message, so the two must change together.
constexpr int32_t FuelPerHop = 10;

const char *const BlockPair = "\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m";

// The picture is shown only when both the channel and the player's own setting allow ANSI.
// Otherwise nothing is printed or cleared, and the text that follows simply continues on the old
// screen.
void ShowControlScreen() {
    if (UsesAnsi(0) && CurrentPlayer().AnsiOK2) {
        ClearScreen();
        ShowTextSection("TRANSCTL.ANS", 0, 0);
    }
}

// The hops to a sector for a transport: 0 in the sector itself, else the plotted course, and
// "no course" is out of every range.
uint16_t TransportHops(uint16_t from, uint16_t to) {
    // This has to be answered before the route is asked for, because a result of zero from there
    // is read below as no course and would put the trader's own sector out of range.
    if (from == to) return 0;
    const int hops = ReportHopsAway(from, to);
    return hops <= 0 ? NoCourseHops : static_cast<uint16_t>(hops);
}

void Lacking() {
    TextOut.Printf("\x1b[0;32mYou try to transmit an order in, but you appear to be lacking\r");
    TextOut.Printf("\x1b[0;32min credits.  Try again when you have more than \x1b[1;33m%s\x1b[0;32m credits.\r",
                   CreditsText(TransporterPrice));
}

void NotEnoughFuel(int32_t need) {
    TextOut.Printf("\x1b[0;32mThis planet does not have enough \x1b[1;33mFuel Ore\x1b[0;32m to transport you.\r");
    TextOut.Printf("\x1b[0;32m(\x1b[1;33m10\x1b[0;32m Fuel Ore are needed for each hop, you needed \x1b[1;33m%u\x1b[0;32m units)\r",
                   static_cast<unsigned>(need));
}

}  // namespace

// Each pass of the loop lists the ships, takes a number, runs the checks and, if they pass, swaps
// the trader into the chosen ship. The loop goes on after a successful beam, so he can move from
// ship to ship until he quits. A wrong number, an unavailable ship or too great a distance lets
// him choose again, while a failed password or a refused rank ends the command.
void TransportToShip() {
    PlayerRecord &me = CurrentPlayer();
    ShowControlScreen();
    TextOut.Printf("\x1b[1;37;44m<Transport to Ship>\x1b[0m\r");
    // The warning concerns the ship he is about to leave: beaming out clears its pilot, so it
    // counts as unmanned from then on.
    if (InFedSpace()) {
        TextOut.Printf("\r\x1b[1;5;31mWARNING!\x1b[0m\x1b[0;32m  Any unmanned ships in FedSpace will be automatically\r");
        TextOut.Printf("repossessed if left there overnight (no littering!).\r");
        PausePrompt();
    } else {
        TextOut.Printf("\r");
    }
    // Taken from the ship he stands in now, and not constant: it is replaced after each beam,
    // since the next one starts from another ship.
    uint16_t range = ShipTypeAt(CurrentShip().ShipType).TransportRange;
    if (range > 0)
        TextOut.Printf("\x1b[0;32mYour %s\x1b[0;32m has a transport range of \x1b[1;33m%u\x1b[0;32m hops.\r",
                       ShipClassOf(CurrentShip().ShipType), unsigned{range});
    else
        TextOut.Printf("\x1b[0;32mYour %s\x1b[0;32m can only beam intrasector.\r", ShipClassOf(CurrentShip().ShipType));
    TextOut.Printf("\r");
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have enough turns left to transport!\x1b[0m\r");
        return;
    }
    for (;;) {
        ListOwnedShips();
        TextOut.Printf("\r\x1b[0;35mChoose which ship to beam to (Q=Quit) ");
        char line[4];
        InputLine(line, sizeof line, 1);
        Trim(line);
        if (!line[0] || std::strcmp(line, "Q") == 0) {
            TextOut.Printf("\r");
            return;
        }
        // Text without a leading number converts to 0 and is refused together with zero, negative
        // and too large numbers. A negative entry is shown as 0 in the message.
        const long typed = std::strtol(line, nullptr, 10);
        if (typed <= 0 || typed > Cfg.Ships) {
            TextOut.Printf("\x1b[1;36m%u\x1b[0;32m is an invalid ship number.\r", static_cast<unsigned>(typed < 0 ? 0 : typed));
            continue;
        }
        const uint16_t n = static_cast<uint16_t>(typed);
        const ShipInfoEntry *pos = ShipPosition(n);
        // A ship number is real only if it has a position entry with a sector in it. Location 0
        // and SlotClaimed both mark an entry with no ship to board.
        const bool exists = pos && pos->ShipLocation != 0 && pos->ShipLocation != SlotClaimed;
        ShipRecord target{};
        bool ours = false;
        char pw[11] = {};
        if (exists) {
            LoadShip(n, &target);
            // A ship without an owner is ruled out first, so it does not count as his whatever
            // IsNotOwner would answer for owner 0.
            ours = target.OwnerID != 0 && !IsNotOwner(target.OwnerID);
            // The password is asked only for a ship of his own that has one. A lockout ends the
            // whole command before the prompt appears.
            if (ours && target.PW[0]) {
                if (ShipPasswordLockedOut()) return;
                TextOut.Printf("\x1b[0;35mEnter the password for \x1b[1;36m%s\x1b[0;35m: ", target.ShipName);
                // Secret input is switched on for this one line and must be switched off right
                // after it, or the prompts that follow would stay in that mode.
                SetSecretKeys(1);
                InputLine(pw, sizeof pw, 1);
                SetSecretKeys(0);
            }
        }
        // The test of exists has to stand first, because pos may be null when it is false. A
        // missing ship, a manned one and a stranger's all get the same answer, so the reply does
        // not tell which it was.
        if (!exists || pos->ShipPilot != 0 || !ours) {
            TextOut.Printf("\x1b[0;32mThat is not an available ship.\r");
            continue;
        }
        const uint16_t distance = TransportHops(me.Location, target.Location);
        if (pos->ShipPilot != 0) {
            TextOut.Printf("\x1b[0;32mThat is not an available ship.\r");
            return;
        }
        if (distance > range) {
            TextOut.Printf("\x1b[0;32mYour %s\x1b[0;32m only has a transport range of \x1b[1;33m%u\x1b[0;32m hops.\r",
                           ShipClassOf(CurrentShip().ShipType), unsigned{range});
            continue;
        }
        // The verdict on the password comes only after ownership and distance have passed, so a
        // ship out of range sends him back to the list even if he mistyped it.
        if (!ShipPasswordMatches(target, pw)) {
            TextOut.Printf("\x1b[1;5;31mSECURITY BREACH!  \x1b[0;32mInvalid password, unable to link transporters.\r");
            return;
        }
        // Owning the ship is not enough for these two types. An Imperial StarShip needs an
        // alignment of 1000 or more, so 999 is refused, and a Corporate FlagShip takes only the
        // CEO of a corporation.
        if (target.ShipType == ImperialStarShipType && me.Alignment < CommissionAlignment) {
            TextOut.Printf("\x1b[0;32mYou are not a commissioned officer.  Access denied!\r");
            return;
        }
        if (target.ShipType == CorporateFlagShipType && !IsCorpCEO()) {
            TextOut.Printf("\x1b[0;32mYour retinal scan does not match that of the CEO.  Access denied!\r");
            return;
        }
        TextOut.Printf("\r\x1b[0;33mSecurity code accepted, engaging transporter control.\r");
        // This is a reference to the current ship's buffer, not a copy. The ship left behind must
        // lose its pilot and be saved before the assignment further down overwrites the buffer
        // with the target; from then on the same name means the new ship.
        ShipRecord &old = CurrentShip();
        SetShipPilot(old.ShipID, 0);
        SaveShip(&old, 1);
        ScratchRecord &work = CurrentScratch();
        // The tow belongs to the ship left behind, so the towed ship's number and the flag are
        // cleared together. One without the other would leave a tow half ended.
        work.TowedShip = 0;
        work.FlagsC = static_cast<uint8_t>(work.FlagsC & ~Towing);
        me.ShipID = n;
        me.PlanetID = 0;
        SetPlayerSector(target.Location);
        SetShipPilot(n, me.GameID);
        SetShipCloaked(n, false);
        // The target becomes the current ship here, and the range is read again from its type, so
        // the next pass measures from the new ship.
        old = target;
        range = ShipTypeAt(old.ShipType).TransportRange;
        UseTurns(1, true);
        SaveShip(&old, 1);
        SavePlayer(&me, 1);
    }
}

// Level 0 means there is no transporter, and then the visit can only end in a purchase or a
// refusal: buying one does not beam him anywhere. With level 1 or more the call goes straight on
// to BeamFromPlanet.
void PlanetTransporter(PlanetRecord &planet) {
    PlayerRecord &me = CurrentPlayer();
    ShowControlScreen();
    if (planet.TransporterLevel != 0) {
        TextOut.Printf("\x1b[0;32mYou enter your ship as the conveyor drones position the ship on the\r");
        TextOut.Printf("\x1b[0;32mimmense transport pad.  The huge transference generators engage...\r");
        BeamFromPlanet(planet);
        return;
    }
    TextOut.Printf("\x1b[0;32mThis Citadel does not have a Transporter installed.\r\r");
    TextOut.Printf("\x1b[0;32mYou can order one from Quarnel Transport for a paltry\r");
    TextOut.Printf("\x1b[1;33m50,000\x1b[0;32m and get a free beamed installation!  Upgrades are\r");
    TextOut.Printf("\x1b[0;32malso available, more information can be obtained from the\r");
    TextOut.Printf("\x1b[0;32muser manuals of the Transporter once you buy one.\r\r");
    TextOut.Printf("\x1b[0;35mWould you like to place a subspace order for one? (Y/N) ");
    if (!GetYesNo()) return;
    // Exactly 50,000 credits are enough and leave him with none.
    if (me.Credits < TransporterPrice) {
        Lacking();
        return;
    }
    TextOut.Printf("\x1b[0;32mYou send an order for a Planetary Transporter to QNT and the moment\r");
    TextOut.Printf("\x1b[0;32mthe transaction clears the Galactic Bank, you notice a sparkle\r");
    TextOut.Printf("\x1b[0;32mon the docking pad of your Citadel.  The level 1 P-Transporter arrives\r");
    TextOut.Printf("\x1b[0;32mquickly and is immediately ready to use!\r\r");
    TextOut.Printf("\x1b[1;33m50,000\x1b[0;32m credits have been deducted from your personal funds.\r");
    me.Credits -= TransporterPrice;
    // The level is also the range in hops, so a new transporter reaches the neighbouring sectors.
    // Planet and player are both saved, as the sale changes one record on each side.
    planet.TransporterLevel = 1;
    SavePlanet(&planet);
    SavePlayer(&me, 1);
}

// Reached with the U key in BeamFromPlanet, which returns right afterwards. Each call sells one
// level, and a further one needs the command again.
void UpgradePlanetTransporter(PlanetRecord &planet) {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\x1b[0;32mThe cost for a field upgrade to this transporter is \x1b[1;33m25,000\x1b[0;35m.\r");
    TextOut.Printf("\x1b[0;32mEach upgrade will increase the range by one sector.\r\r");
    TextOut.Printf("\x1b[0;35mDo you want to upgrade this transporter? (Y/N) ");
    if (!GetYesNo()) return;
    if (me.Credits < TransporterUpgradePrice) {
        Lacking();
        return;
    }
    me.Credits -= TransporterUpgradePrice;
    TextOut.Printf("\x1b[0;32mYou send an upgrade order for a Planetary Transporter to QNT and even\r");
    TextOut.Printf("\x1b[0;32mfaster than original purchase, the upgrade arrives on your docking\r");
    TextOut.Printf("\x1b[0;32mpad.  What service!\r\r");
    TextOut.Printf("\x1b[1;33m25,000\x1b[0;32m credits have been deducted from your personal funds.\r");
    // The limit keeps the counter from wrapping round to 0, which would read as no transporter
    // installed.
    if (planet.TransporterLevel < UINT16_MAX) ++planet.TransporterLevel;
    SavePlanet(&planet);
    SavePlayer(&me, 1);
}

// The checks run from the cheapest to the final confirmation, and a refusal at any of them leaves
// ore and turns as they were. Payment is taken and saved before the outcome is known, so a blind
// transport that ends in matter has cost its ore and its turn too.
void BeamFromPlanet(PlanetRecord &planet) {
    PlayerRecord &me = CurrentPlayer();
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1;5;31mYou do not have enough turns left.\x1b[0m\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;32mThis transporter has a range of \x1b[1;37;44m%u\x1b[0;32m hops.\r", unsigned{planet.TransporterLevel});
    TextOut.Printf("\x1b[1;32mBeam to what sector? (U=Upgrade Q=Quit) ");
    char line[5];
    InputLine(line, sizeof line, 1);
    Trim(line);
    if (std::strcmp(line, "U") == 0) {
        UpgradePlanetTransporter(planet);
        return;
    }
    if (std::strcmp(line, "Q") == 0) {
        TextOut.Printf("\x1b[0;32mTransporter disengaged.\r");
        return;
    }
    const long typed = std::strtol(line, nullptr, 10);
    if (typed <= 0 || typed > Cfg.Sectors) {
        TextOut.Printf("\x1b[1;5;31mInvalid destination sector.\r");
        return;
    }
    const uint16_t t = static_cast<uint16_t>(typed);
    // An avoided sector is not forbidden. The mark only adds a question, and the remaining checks
    // apply after a yes.
    if (IsAvoided(t)) {
        TextOut.Printf("\r%s%s%s \x1b[1;31mDANGER! \x1b[1;36mYou have marked sector \x1b[1;33m%u\x1b[1;36m to be avoided!\r",
                       BlockPair, BlockPair, BlockPair, unsigned{t});
        TextOut.Printf("\r\x1b[1;36mDo you really want to transport there? (\x1b[1;33mY/N\x1b[1;36m) ");
        if (!GetYesNo()) return;
        TextOut.Printf("\x1b[1;31m-\x1b[1;33m=\x1b[1;31m- Danger Warning Overridden -\x1b[1;33m=\x1b[1;31m-\r");
    }
    const uint16_t hops = TransportHops(me.Location, t);
    // A level equal to the distance is enough: level 3 reaches a sector 3 hops away for 30 Fuel
    // Ore and is refused at 4. The planet's own sector counts 0 hops and needs no ore, though it
    // still takes a turn.
    if (planet.TransporterLevel < hops) {
        TextOut.Printf("\x1b[0;32mThis planetary transporter does not have the range.\r");
        return;
    }
    const int32_t need = hops * FuelPerHop;
    if (planet.OreInv < need) {
        NotEnoughFuel(need);
        return;
    }
    bool blind = false;
    if (!LockTransWarpBeam(t)) {
        TextOut.Printf("\x1b[1;5;31m*** WARNING ***\x1b[0m\x1b[1;33m  No locating beam found for sector \x1b[1;36m%u\r", unsigned{t});
        TextOut.Printf("\x1b[1;36mDo you want to make this transport blind? ");
        if (!GetYesNo()) {
            TextOut.Printf("\x1b[0;32mTransporter shutting down.\r");
            return;
        }
        blind = true;
    }
    TextOut.Printf("\x1b[0;32mAll Systems Ready, shall we engage? ");
    if (!GetYesNo()) {
        TextOut.Printf("\x1b[0;32mTransporter shutting down.\r");
        return;
    }
    // The questions above may have stood open for a while, with the ore used by others meanwhile.
    // The record is read afresh and the ore tested again, so that the deduction and the save work
    // on current figures. The caller's copy is refreshed with it.
    LoadPlanet(planet.PlanetID, &planet);
    if (planet.OreInv < need) {
        NotEnoughFuel(need);
        return;
    }
    planet.OreInv -= need;
    UseTurns(1, true);
    SavePlanet(&planet);
    SavePlayer(&me, 1);
    // Only a blind transport looks at the density, and any density above zero destroys the ship.
    // With a locating beam the sector's contents do not matter.
    if (blind && SectorDensity(t) > 0) {
        TextOut.Printf("\x1b[1;5;31mYOUR SHIP MATERIALIZED IN A SOLID MASS!\r");
        TextOut.Printf("\x1b[0;32mFor losing this ship, ");
        AddExperience(me.GameID, -10, 1);
        UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by atomic fusion at \x1b[1;33m%s\x1b[0;32m on "
                "\x1b[1;33m%s",
                me.GameName, ShipClassOf(CurrentShip().ShipType), FormatTime12(now()), FormatDate(GameToday()));
        TextOut.Printf("\x1b[0;32mYou barely make it into your trusty escape pod...\r");
        // His own game ends with the ship: he is not moved to the sector.
        ShipDestroyed();
        return;
    }
    // The sector is kept for the player, in the ship's record and in the table of ship positions.
    // All of them are set here, because one left behind would show the ship in two places.
    SetPlayerSector(t);
    me.PlanetID = 0;
    CurrentShip().Location = t;
    SetShipLocation(CurrentShip().ShipID, t);
    // The bit is added with an or, so the other flags in the byte survive.
    CurrentScratch().FlagsB |= Rearrive;
    SavePlayer(&me, 1);
    SaveShip(&CurrentShip(), 1);
}
