// sectordisplay.cpp - the sector display: header, computer-run ships, traders, unmanned ships,
// deployed fighters, hazards and mines, the warps and the offer to avoid a mined sector.
#include "engine/online/sectordisplay.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hmodule.h"

// Draws one sector from top to bottom, combining its record with the tables that place ships,
// aliens and Ferrengi. DisplaySector checks the number, reads the record once and calls the Show
// helpers in screen order; each prints its own heading only when it has something to list. Drawing
// has side effects: the header marks the sector explored, several helpers raise the autopilot's
// stop flag in the player's scratch record, and the Ferrengi step takes stale or cloaked entries
// off the map. The snoop argument travels through the helpers and switches between the player's
// view and an outside one.
const char BlockPair[] = "\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m";

namespace {

// Both ends of the range count as corporations. The number shown to players is the id less
// CorpIdBase, so CorpIdBase + 3 prints as 3.
bool IsCorpOwner(uint16_t id) { return id >= CorpIdBase && id <= CorpIdTop; }
bool IsMine(uint16_t id) { return id != 0 && id == CurrentPlayer().GameID; }
// Without the zero test a player in no corporation, whose MemberOfCorp is 0, would match
// everything that has no owner.
bool IsMyCorp(uint16_t id) { return id != 0 && id == CurrentPlayer().MemberOfCorp; }

// The autopilot stops at what one of its alerts asks for (never in snoop mode).
void AlertStop(uint8_t alert, int16_t snoop)
{
    ScratchRecord &sc = CurrentScratch();
    // FlagsB holds the alerts that are switched on, FlagsA the resulting stop. The stop is only
    // set here, so a later alert that is off cannot cancel an earlier one.
    if (!snoop && (sc.FlagsB & alert)) sc.FlagsA |= StopAutopilot;
}

// For sights that halt the autopilot whatever alerts are switched on, such as Ferrengi and
// asteroids.
void StopAutopilotNow() { CurrentScratch().FlagsA |= StopAutopilot; }

// The first slot from `from` on of an alien or Ferrengi table that is in the sector; N when none.
template <size_t N>
int NextSlotAt(const int16_t (&table)[N], int from, uint16_t sector)
{
    // The table's signed words are searched as unsigned ones, which the language allows for two
    // forms of the same type. The sector gets the same bit pattern, so equal values still match.
    const uint16_t value = static_cast<uint16_t>(static_cast<int16_t>(sector));
    return static_cast<int>(FirstAt(reinterpret_cast<const uint16_t *>(table), static_cast<unsigned>(from), N - 1, value));
}

// The title of a trader or an alien, with its colour: evil (red) below 0 alignment, else good.
const char *TitleColour(int32_t alignment) { return alignment < 0 ? "\x1b[0;31m" : "\x1b[1;36m"; }
// The sign of the alignment picks the ladder and the experience the rung: -1 gives an evil title,
// 0 already a good one.
const char *Title(int32_t alignment, int32_t experience)
{
    return alignment < 0 ? EvilRankTitle(experience) : GoodRankTitle(experience);
}
void ShowTitle(int32_t alignment, int32_t experience)
{
    TextOut.Printf("%s%s ", TitleColour(alignment), Title(alignment, experience));
}

void ShowSectorHeader(uint16_t sector, const SectorRecord &rec, int16_t snoop)
{
    // Taken before SetExplored below, so that the heading can still say unexplored on the first
    // visit.
    const bool firstSight = !snoop && !IsExplored(sector);
    TextOut.Printf("\r\x1b[1;32mSector  \x1b[1;33m: \x1b[1;36m%u \x1b[0;32min %s%s", unsigned{sector},
                   RegionName(rec.Nebula),
                   snoop ? "\x1b[1;30m (snoop)\r" : firstSight ? "\x1b[1;30m (unexplored)\r" : "\r");
    if (firstSight) SetExplored(sector);
    if (rec.Beacon[0] != '\0') TextOut.Printf("\x1b[0;35mBeacon  \x1b[1;33m: \x1b[0;31m%.40s\r", rec.Beacon);

    if (rec.PortID != 0) {
        TextOut.Printf("\x1b[0;35mPorts   \x1b[1;33m: ");
        AlertStop(AutopilotAlert1, snoop);
        // PortID has three meanings: 0 is no port, a negative value the debris of a destroyed one,
        // and a positive value the number of the port's record. Only the last may be passed to
        // GetPort.
        if (rec.PortID < 0) {
            TextOut.Printf("\x1b[1;5;31m<=-DANGER -=>\x1b[0m\x1b[1;33m Scanners indicate massive debris and heavy\r");
            TextOut.Printf("\x1b[1;33m                        radiation due to recent destruction of the\r");
            TextOut.Printf("\x1b[1;33m                        StarPort that occupied this sector. Safety\r");
            TextOut.Printf("\x1b[1;33m                        officer advises immediate retreat from sector.\r");
        } else {
            PortRecord port = GetPort(static_cast<uint16_t>(rec.PortID));
            TextOut.Printf("\x1b[1;36m%.39s\x1b[1;33m, \x1b[0;35mClass \x1b[1;36m%d \x1b[0;35m(%s\x1b[0;35m)", port.PortName,
                           int{port.Class}, PortClassName(port.Class));
            // The StarDock class is valid in the configured sector alone; anywhere else the port
            // is flagged with its id.
            if (port.Class == PortClassStarDock) {
                if (sector == Cfg.StarDockSector)
                    TextOut.Printf(" \x1b[0;33m(StarDock)");
                else
                    TextOut.Printf(" \x1b[1;5;31m(Corrupt StarDock: #%d)\x1b[0m", int{port.PortID});
            }
            if (port.DaysTilComplete != 0)
                TextOut.Printf("\x1b[1;33m   (Under Construction - %d days left)", int{port.DaysTilComplete});
            TextOut.Printf("\r");
        }
    }

    if (PlanetsInSector(sector) > 0) {
        AlertStop(AutopilotAlert2, snoop);
        bool first = true;
        for (unsigned n : PlanetsIn(sector)) {
            PlanetRecord planet = GetPlanet(static_cast<uint16_t>(n));
            TextOut.Printf(first ? "\x1b[0;35mPlanets \x1b[1;33m: \x1b[1;36m" : "\x1b[1;36m          ");
            first = false;
            // The category is a single character, made into a string because the formats below
            // print it with %s.
            char letter[2] = {PlanetClassAt(planet.Class).Category, '\0'};
            // Level 5 is the first to show as shielded; a planet at level 4 gets the plain line.
            if (planet.DefenseLvl >= 5)
                TextOut.Printf("\x1b[1;31m<<<< \x1b[0;32m(\x1b[1;33m%s\x1b[0;32m) \x1b[0;34m%.40s \x1b[1;31m>>>> "
                               "\x1b[0;32m(Shielded)\r",
                               letter, planet.PlanetName);
            else
                TextOut.Printf("\x1b[0;32m(\x1b[1;33m%s\x1b[0;32m) %.40s\r", letter, planet.PlanetName);
        }
    }
}

// The two lines of a computer-run commander: name and fighters, ship and class.
void ShowCommander(const char *name, int32_t fighters, const char *ship, const char *cls)
{
    TextOut.Printf("\x1b[1;36m %s\x1b[1;33m, \x1b[0;32mwith \x1b[1;33m%s\x1b[0;32m ftrs\x1b[1;33m,\r", name,
                   CommaLong(fighters));
    TextOut.Printf("\x1b[0;32m           in \x1b[0;36m%s\x1b[1;31m (%s)\r", ship, cls);
}

// Lists three groups: Ferrengi, aliens and Federals. The Ferrengi table and the mother ship share
// one heading through the listed flag, while the other two groups each track their own first line.
void ShowSectorNpcs(uint16_t sector, int16_t snoop)
{
    bool listed = false;
    // The search resumes one slot further on in the loop's step, so the continue statements below
    // also move on and an entry just removed cannot be met again.
    for (int slot = NextSlotAt(FerrengiLocation, 0, sector); slot < FerrengiSlots;
         slot = NextSlotAt(FerrengiLocation, slot + 1, sector)) {
        FerrengiRecord fer;
        if (!LoadFerrengi(slot, &fer)) {
            // A slot whose Ferrengi is gone from the file: off the map, and the sysop is told.
            FerrengiLocation[slot] = 0;
            shocst("QRNZV ERROR", "ZV: MISSING FERRENGI #%u!", static_cast<unsigned>(slot));
            continue;
        }
        if (!listed) {
            TextOut.Printf("\x1b[0;33mFerrengi\x1b[1;33m:\x1b[1;36m");
            if (!snoop) StopAutopilotNow();
        } else {
            TextOut.Printf("         ");
        }
        listed = true;
        // A negative fighter count stands for a cloaked Ferrengi. It is shown this once, then set
        // to location 0 in both the table and the file, so the next display no longer finds it
        // here.
        if (fer.Fighters < 0) {
            TextOut.Printf("%s \x1b[1;31mCLOAKED %s\r", BlockPair, BlockPair);
            fer.Location = 0;
            FerrengiLocation[slot] = 0;
            SaveFerrengi(&fer);
            continue;
        }
        ShowCommander(fer.Commander, fer.Fighters, fer.FerrengiShipName, FerrengiClassName(slot));
    }

    // The mother ship is kept outside the slot table, so it needs its own test; it prints the
    // heading only when no slot has done so.
    if (FerrengiMother.Sector == sector) {
        if (!listed) {
            TextOut.Printf("\x1b[0;33mFerrengi\x1b[1;33m:\x1b[1;36m");
            if (!snoop) StopAutopilotNow();
        } else {
            TextOut.Printf("         ");
        }
        ShowCommander("Overlord Kvir Rylach", FerrengiMother.Fighters, "Venom", "\x1b[1;31mFerrengi Scorpion");
    }

    bool first = true;
    for (int slot = NextSlotAt(AlienLocation, 0, sector); slot < AlienSlots; slot = NextSlotAt(AlienLocation, slot + 1, sector)) {
        AlienRecord alien;
        // A slot that fails to load is skipped before the heading and the alert, so neither
        // appears for an alien that cannot be shown. Unlike a missing Ferrengi, it keeps its place
        // in the table.
        if (!LoadAlien(slot, &alien)) continue;
        if (first) {
            TextOut.Printf("\x1b[0;33mAliens  \x1b[1;33m: \x1b[1;36m");
            AlertStop(AutopilotAlert3, snoop);
        } else {
            TextOut.Printf("          ");
        }
        first = false;
        ShowTitle(alien.Alignment, alien.Experience);
        TextOut.Printf("%.24s\x1b[1;33m, \x1b[0;32mwith \x1b[1;33m%s\x1b[0;32m ftrs\x1b[1;33m,\r", alien.AlienName,
                       CommaLong(alien.Fighters));
        TextOut.Printf("\x1b[0;32m           in \x1b[0;36m%.24s \x1b[0;32m(%s %s)\r", alien.AlienShipName,
                       ShipMakerName(alien.SubType), ShipTypeAt(alien.ShipType).ShipClass);
    }

    struct Federal {
        uint16_t where;
        const char *first, *second;
    };
    const char *const fedClass = "\x1b[0;32m(Dorvel Ind \x1b[1;30mFederation \x1b[1;37mS\x1b[1;30mtar\x1b[1;37mS"
                                 "\x1b[1;30mhip\x1b[0;32m)\r";
    // Built at each call, so the locations are the current ones from the configuration; names and
    // fighter counts are fixed text.
    const Federal federals[] = {
        {Cfg.CIntrepidLocation,
         "\x1b[1;36m Captain Zyrain\x1b[1;33m,\x1b[0;32m w/ \x1b[1;33m75,000\x1b[0;32m ftrs\x1b[1;33m,\r",
         "\x1b[0;32m           in\x1b[0;36m The U.S.S. Intrepid "},
        {Cfg.CValiantLocation,
         "\x1b[1;36m Fleet Admiral Korvath\x1b[1;33m,\x1b[0;32m w/ \x1b[1;33m50,000\x1b[0;32m ftrs\x1b[1;33m,\r",
         "\x1b[0;32m           in\x1b[0;36m The U.S.S. Valiant "},
        {Cfg.CLexingtonLocation,
         "\x1b[1;36m Admiral Brannoc\x1b[1;33m,\x1b[0;32m w/ \x1b[1;33m65,000\x1b[0;32m ftrs\x1b[1;33m,\r",
         "\x1b[0;32m           in\x1b[0;36m The U.S.S. Lexington "},
    };
    first = true;
    for (const Federal &f : federals) {
        // The ships are tested one by one rather than stopping at the first match, since two or
        // three may share a sector and then stand under one heading.
        if (f.where != sector) continue;
        TextOut.Printf(first ? "\x1b[0;33mFederals\x1b[1;33m:" : "         ");
        first = false;
        TextOut.Printf("%s%s%s", f.first, f.second, fedClass);
    }
}

void ShowSectorTraders(uint16_t sector, int16_t snoop)
{
    bool first = true;
    for (unsigned n : ShipsIn(sector)) {
        const ShipInfoEntry &info = ShipInfo[n];
        // Cloaked ships stay hidden, ships without a pilot belong to ShowSectorShips, and the
        // viewer is not listed to himself.
        if ((info.Flags & ShipCloaked) || info.ShipPilot == 0 || info.ShipPilot == CurrentPlayer().GameID)
            continue;
        // What the line shows of the pilot, taken before any text goes out (output may wait
        // for room while others play); a live pilot is read in place, not copied whole.
        PlayerRecord buf;
        const PlayerRecord *found = FindPlayer(info.ShipPilot, &buf);
        if (!found) LoadPlayer(info.ShipPilot, &buf);   // stops the game: the record is missing
        const PlayerRecord &pilot = found ? *found : buf;
        // A pilot on a planet is not listed in space. The test stands before AlertStop, so he does
        // not halt a passing autopilot either.
        if (pilot.PlanetID != 0) continue;
        const int32_t alignment = pilot.Alignment, experience = pilot.Experience;
        const uint16_t memberOf = pilot.MemberOfCorp;
        char name[sizeof pilot.GameName];
        std::memcpy(name, pilot.GameName, sizeof name);
        ShipRecord ship;
        LoadShip(static_cast<uint16_t>(n), &ship);
        AlertStop(AutopilotAlert3, snoop);
        const char *lead = first ? "\x1b[0;33mTraders \x1b[1;33m: \x1b[1;36m" : "          ";
        first = false;
        // Stays empty for a trader without a corporation, which lets one format serve both cases;
        // member of CorpIdBase + 7 shows as [7].
        char corp[48] = "";
        if (memberOf != 0)
            snprintf(corp, sizeof corp, " [\x1b[1;36m%u\x1b[0;34m]", unsigned(memberOf - CorpIdBase));
        TextOut.Printf("%s%s%s %.29s\x1b[0;34m%s\x1b[1;33m,\x1b[0;32m w/ \x1b[1;33m%s\x1b[0;32m ftrs\x1b[1;33m,\r", lead,
                       TitleColour(alignment), Title(alignment, experience), name, corp, CommaLong(ship.Fighters));
        TextOut.Printf("           \x1b[0;32min \x1b[0;36m%.44s\x1b[0;32m \x1b[0;32m(%s %s)\r", ship.ShipName,
                       ShipMakerName(ship.SubType), ShipTypeAt(ship.ShipType).ShipClass);
    }
}

// The counterpart of ShowSectorTraders: it takes the ships whose pilot is 0, so no ship can appear
// in both lists. Cloaked ones are left out here too.
void ShowSectorShips(uint16_t sector, int16_t snoop)
{
    bool first = true;
    for (unsigned n : ShipsIn(sector)) {
        const ShipInfoEntry &info = ShipInfo[n];
        if (info.ShipPilot != 0 || (info.Flags & ShipCloaked)) continue;
        ShipRecord ship;
        LoadShip(static_cast<uint16_t>(n), &ship);
        AlertStop(AutopilotAlert3, snoop);
        TextOut.Printf(first ? "\x1b[0;33mShips   \x1b[1;33m: \x1b[1;36m" : "          ");
        first = false;
        char owner[64];
        // Corporations are labelled by number; other owner ids go through OwnerName.
        if (IsCorpOwner(ship.OwnerID))
            snprintf(owner, sizeof owner, "Corp \x1b[0;34m[\x1b[1;36m%u\x1b[0;34m]", unsigned(ship.OwnerID - CorpIdBase));
        else
            snprintf(owner, sizeof owner, "%s", OwnerName(ship.OwnerID));
        TextOut.Printf("\x1b[1;36m%.44s \x1b[0;35m[\x1b[0;31mOwned by\x1b[0;35m] %s\x1b[1;33m\x1b[0;32m w/ \x1b[1;33m%s"
                       "\x1b[0;32m ftrs\x1b[1;33m,\r",
                       ship.ShipName, owner, CommaLong(ship.Fighters));
        TextOut.Printf("           \x1b[0;32m(%s %s\x1b[0;32m)\r", ShipMakerName(ship.SubType),
                       ShipTypeAt(ship.ShipType).ShipClass);
    }
}

void ShowSectorFighters(const SectorRecord &rec, int16_t snoop)
{
    if (rec.Fighters == 0) return;
    TextOut.Printf("\x1b[0;35mFighters\x1b[1;33m: \x1b[1;36m%s", CommaLong(rec.Fighters));
    uint16_t owner = rec.FightOwnerID;
    // The order of the tests decides the wording: the player's own, his corporation's, another
    // corporation's, then anyone else. In snoop mode the first two are passed over, so the owner
    // is named even when it is the viewer.
    if (!snoop && IsMine(owner))
        TextOut.Printf(" \x1b[0;35m(yours)");
    else if (IsCorpOwner(owner) && !snoop && IsMyCorp(owner))
        TextOut.Printf(" \x1b[0;35m(belong to your Corp)");
    else if (IsCorpOwner(owner))
        TextOut.Printf(" \x1b[1;33m(belong to Corp#%u, %s)", unsigned(owner - CorpIdBase), CorpName(owner));
    else
        TextOut.Printf(" \x1b[1;33m(belong to %s)", OwnerName(owner));
    TextOut.Printf(" \x1b[0;33m[%s]\r", FighterModeName(rec.FighterMode));
}

void ShowSectorHazards(const SectorRecord &rec, int16_t snoop)
{
    // Asteroids and Armid mines halt the autopilot without asking its alerts.
    if (rec.Asteroids > 0) {
        StopAutopilotNow();
        TextOut.Printf("\x1b[0;35mNavHaz  \x1b[1;33m: \x1b[1;5;31m");
        TextOut.Printf("\x1b[1;5;31m%d\x1b[0;35m%% \x1b[0;34m(\x1b[0;36mSpace Debris/Asteroids\x1b[0;34m)\x1b[0;32m\r",
                       int{rec.Asteroids});
    }
    // One owner field covers both kinds of mine in a sector, so the same id decides the Armid and
    // the Limpet line.
    uint16_t owner = rec.MineOwnerID;
    bool armid = rec.MinesArmid > 0;
    if (armid) {
        StopAutopilotNow();
        TextOut.Printf("\x1b[0;35mMines   \x1b[1;33m: \x1b[1;5;31m%d \x1b[0;35m(\x1b[0;32mType \x1b[1;33mI "
                       "\x1b[0;32mArmid\x1b[0;35m) ",
                       int{rec.MinesArmid});
        if (!snoop && IsMine(owner))
            TextOut.Printf(" \x1b[0;35m(yours)\r");
        else if (!snoop && IsMyCorp(owner))
            TextOut.Printf(" \x1b[0;35m(belong to your Corp)\r");
        else if (owner == IdFerrengi)
            TextOut.Printf(" \x1b[1;33m(belong to the Ferrengi)\r");
        else
            TextOut.Printf(" \x1b[1;5;31m(NOT yours!)\x1b[0m\r");
    }
    // Limpets are shown only to their owner and his corporation. Others get no line here, though
    // the density scan still reports them as an anomaly.
    if (rec.MinesLimpet > 0 && !snoop && (IsMine(owner) || IsMyCorp(owner))) {
        // After an Armid line this one is a continuation without the heading; alone, it carries
        // the heading itself. Both formats take the same single number and must stay alike in
        // that.
        TextOut.Printf(armid ? "        : \x1b[1;5;31m%d \x1b[0;35m(\x1b[0;32mType \x1b[1;33mII \x1b[0;32mLimpet\x1b[0;35m) "
                             : "\x1b[0;35mMines   \x1b[1;33m: \x1b[1;5;31m%d \x1b[0;35m(\x1b[0;32mType \x1b[1;33mII "
                               "\x1b[0;32mLimpet\x1b[0;35m) ",
                       int{rec.MinesLimpet});
        TextOut.Printf(IsMine(owner) ? " \x1b[0;35m(yours)\r" : " \x1b[0;35m(belong to your Corp)\r");
    }
}

void OfferAvoidMinedSector(const SectorRecord &rec)
{
    // Asks only about hostile Armid mines in a sector not yet avoided. Limpets alone never raise
    // the question, which would give them away.
    if (rec.MinesArmid == 0 || !IsNotOwner(rec.MineOwnerID) || IsAvoided(rec.Number)) return;
    TextOut.Printf("\r\x1b[0;32mMined Sector: Do you wish to Avoid this sector in the future? (Y/N) ");
    if (GetYesNo()) SetAvoided(rec.Number);
}

}  // namespace

void DisplaySector(uint16_t sector, int16_t showWarps, int16_t snoop)
{
    // Sector 0 has to be refused as well: table entries that are off the map hold 0, and the
    // searches would list them all as being there.
    if (sector == 0 || sector > Cfg.Sectors) {
        shocst("QRNZV ERROR", "ZV: ATTEMPT TO DISPLAY BOGUS SECTOR #%u!", unsigned{sector});
        return;
    }
    SectorRecord rec;
    // All later steps work on this one copy, so the fighter and mine lines agree with each other
    // even if the sector changes while text is going out.
    ReadSector(sector, &rec);
    ShowSectorHeader(sector, rec, snoop);
    ShowSectorNpcs(sector, snoop);
    ShowSectorTraders(sector, snoop);
    ShowSectorShips(sector, snoop);
    ShowSectorFighters(rec, snoop);
    ShowSectorHazards(rec, snoop);
    // A look into another sector ends here, so scans and probes show no warps and make no offer.
    // The snoop view goes on wherever the viewer is.
    if (!snoop && sector != CurrentPlayer().Location) return;
    if (showWarps) ShowSectorWarps(sector, snoop);
    if (!snoop) OfferAvoidMinedSector(rec);
}

void ShowSectorWarps(uint16_t sector, int16_t snoop)
{
    // The line is put together here and goes out as one text: its pieces are fixed texts and
    // sector numbers, written as %u writes them. Six warps of the widest form and the line's
    // ends take well under its size.
    char line[384];
    char *at = line;
    // Neither helper checks for room: a longer colour code or an extra warp must be weighed
    // against the size of line.
    auto add = [&at](std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    // Ten characters hold the largest 32-bit value, 4294967295. to_chars writes no terminator, so
    // the end of the line is closed by hand below.
    auto addNumber = [&at](unsigned n) { at = std::to_chars(at, at + 10, n).ptr; };
    add("\x1b[1;32mWarps to Sector(s) \x1b[1;33m: ");
    bool first = true;
    // A number beyond the map falls back to row 0 instead of reading past the table.
    for (uint16_t w : SectorMap[sector <= MapSectors() ? sector : 0]) {
        if (w == 0) continue;
        if (!first) add("\x1b[0;32m - ");
        first = false;
        // In snoop mode the test fails for every warp, so all numbers appear in parentheses.
        if (!snoop && IsExplored(w)) {
            add("\x1b[1;36m");
            addNumber(w);
        } else {
            add("\x1b[0;35m(\x1b[1;31m");
            addNumber(w);
            add("\x1b[0;35m)");
        }
    }
    // Still true only when every slot of the row was 0.
    if (first) {
        add(BlockPair);
        add("\x1b[1;31m NONE!");
    }
    add("\r");
    *at = '\0';
    TextOut.Puts(line);
}
