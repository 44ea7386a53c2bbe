// gamerules.cpp - sector contents and density, alignment titles, random names, Ferrengi classes.
#include "engine/gamerules.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"

// ---------------------------------------------------------------------------------------------
// What stands in a sector

int FerrengiInSector(uint16_t s) {
    // Looks at the ship slots only; the sector of FerrengiMother does not count here, though it
    // does in FerrengiWeight.
    for (int slot = 0; slot < FerrengiSlots; ++slot)
        if (FerrengiLocation[slot] == s) return 1;
    return 0;
}

int AlienInSector(uint16_t s) { return AliensInSector(s) > 0 ? 1 : 0; }

int FederalInSector(uint16_t s) {
    return s == Cfg.CIntrepidLocation || s == Cfg.CValiantLocation || s == Cfg.CLexingtonLocation;
}

int PlanetsInSector(uint16_t s) { return static_cast<int>(CountPlanetsAt(1, Cfg.Planets, s)); }

int AliensInSector(uint16_t s) {
    int count = 0;
    for (int slot = 0; slot < AlienSlots; ++slot)
        if (AlienLocation[slot] == s) ++count;
    return count;
}

// Adds up everything Ferrengi in the sector: the mother's sector with ships in slots 3 and 25
// gives 77 + 40 + 100 = 217.
int FerrengiWeight(uint16_t s) {
    int weight = FerrengiMother.Sector == s ? 77 : 0;
    for (int slot = 0; slot < FerrengiSlots; ++slot)
        if (FerrengiLocation[slot] == s) weight += slot < 20 ? 40 : 100;
    return weight;
}

// Sums fixed weights for everything in the sector. One manned ship, a port with a positive PortID,
// two planets and ten fighters give 40 + 100 + 1000 + 50 = 1190.
double SectorDensity(uint16_t s) {
    double density = 0;
    for (unsigned n : ShipsIn(s)) {
        const ShipInfoEntry &ship = ShipInfo[n];
        // A cloaked ship adds nothing, so the density does not give it away.
        if (ship.Flags & ShipCloaked) continue;
        density += ship.ShipPilot != 0 ? 40 : 38;
    }
    SectorRecord sec;
    ReadSector(s, &sec);
    if (sec.Beacon[0] != '\0') density += 1;
    if (sec.PortID > 0) density += 100;
    if (sec.PortID < 0) density += 50;
    density += 500.0 * PlanetsInSector(s);
    density += 40.0 * AliensInSector(s);
    density += FerrengiWeight(s);
    if (Cfg.CValiantLocation == s) density += 512;
    if (Cfg.CIntrepidLocation == s) density += 489;
    if (Cfg.CLexingtonLocation == s) density += 462;
    density += 5.0 * sec.Fighters;
    density += 10.0 * sec.MinesArmid;
    density += 2.0 * sec.MinesLimpet;
    density += 21.0 * sec.Asteroids;
    return density;
}

int ExploredPercent() {
    const PlayerRecord &me = CurrentPlayer();
    unsigned sectors = Cfg.Sectors;
    // Keeps the loop within MaxSectors bits of the explored map, whatever the configuration says.
    if (sectors > MaxSectors) sectors = MaxSectors;
    unsigned explored = 0;
    // Sector 1 is bit 0 of byte 0, so sector 10 is bit 1 of byte 1.
    for (unsigned s = 1; s <= sectors; ++s)
        if (me.Explored[(s - 1) / 8] & (1u << ((s - 1) % 8))) ++explored;
    // Also covers a universe of 0 sectors, which would otherwise divide by zero. Below this line
    // the result is cut down, so 4999 of 5000 sectors is 99, and 100 means every sector.
    if (explored == sectors) return 100;
    return static_cast<int>(explored * 100u / sectors);
}

// ---------------------------------------------------------------------------------------------
// Alignment titles: the thresholds are 100 x 3 to the power k.

const char *AlignmentName(int32_t a) {
    struct Step { int32_t beyond; const char *good; const char *evil; };
    static const Step steps[] = {
        {656100, "Saintly", "Demonic"},  {218700, "Princely", "Evil"},
        {72900, "Knightly", "Brutal"},   {24300, "Gallant", "Loathsome"},
        {8100, "Forgiving", "Conniving"}, {2700, "Giving", "Dastardly"},
        {900, "Unselfish", "Mean"},      {300, "Nice", "Harsh"},
        {100, "Polite", "Crass"},
    };
    if (a < -4500000 || a > 4500000) return "Off the Scale";
    // The steps run from the highest down and the first match wins, so their order matters. A
    // threshold itself belongs to the title below it: 101 is Polite, 100 is still Tolerant.
    for (const Step &step : steps) {
        if (a > step.beyond) return step.good;
        if (a < -step.beyond) return step.evil;
    }
    if (a > 0) return "Tolerant";
    if (a < 0) return "Rude";
    return "Neutral";
}

// ---------------------------------------------------------------------------------------------
// Corporation totals

namespace {

// Calls add for each player record of the corporation, in key order. Records with the same key
// stand together, so the walk ends at the first one of another corporation. The same buffer is
// refilled for every member, so add must not keep a reference to it.
template <class Add> void ForMembers(uint16_t corp, Add add) {
    // Both the search and the loop's comparison need the key form of the number.
    corp = CorpKey(corp);
    PlayerRecord p;
    bool found = PlayerFile.AcqEQ(&p, &corp, PlyKeyCorp) != 0;
    while (found && p.MemberOfCorp == corp) {
        add(p);
        found = PlayerFile.QueryNext() && PlayerFile.GetCurrent(&p, PlyKeyCorp);
    }
}

} // namespace

// Members with a KillerID are left out, as in the experience total.
int32_t CorpAlignmentTotal(uint16_t corp) {
    int32_t total = 0;
    ForMembers(corp, [&](const PlayerRecord &p) { if (p.KillerID == 0) total += p.Alignment; });
    return total;
}

int32_t CorpExperienceTotal(uint16_t corp) {
    int32_t total = 0;
    ForMembers(corp, [&](const PlayerRecord &p) { if (p.KillerID == 0) total += p.Experience; });
    return total;
}

// Counts members with a KillerID too, unlike the two totals, so a total divided by this count is
// not the average of those it sums.
int CorpMemberCount(uint16_t corp) {
    int count = 0;
    ForMembers(corp, [&](const PlayerRecord &) { ++count; });
    return count;
}

// ---------------------------------------------------------------------------------------------
// Random names

namespace {

const char Consonants[] = "bcdfghjklmnpqrstvwxyz";
const char Vowels[] = "aeiou";
const char *const Sounds[] = {"ch", "sh", "th"};

// One piece of a name appended at `out`; returns the characters written.
int AddConsonant(char *out) {
    // About one consonant in six is a two-letter sound, so the caller needs room for two
    // characters.
    if (GameRand() % 6 == 1) {
        const char *sound = Sounds[GameRand() % 3];
        out[0] = sound[0];
        out[1] = sound[1];
        return 2;
    }
    // The size less one leaves out the terminating zero, which would otherwise be drawn at times
    // and cut the name short.
    out[0] = Consonants[GameRand() % (sizeof Consonants - 1)];
    return 1;
}

int AddVowel(char *out) {
    out[0] = Vowels[GameRand() % 5];
    return 1;
}

// A name from a pattern of C (consonant) and V (vowel) pieces and blanks between words; each
// word starts with a capital.
const char *NameFrom(const char *pattern) {
    // A consonant piece gives at most two letters and a vowel or blank one, so the text is never
    // longer than twice the pattern.
    char *name = ScratchAlloc(2 * strlen(pattern));
    int at = 0;
    bool wordStart = true;
    for (const char *p = pattern; *p; ++p) {
        if (*p == ' ') {
            name[at++] = ' ';
            wordStart = true;
            continue;
        }
        // The start of the piece is kept because a sound moves at by two, and only its first
        // letter is raised: the pieces sh, a, b, o give Shabo.
        int begin = at;
        at += *p == 'C' ? AddConsonant(name + at) : AddVowel(name + at);
        if (wordStart) name[begin] = static_cast<char>(toupper(static_cast<unsigned char>(name[begin])));
        wordStart = false;
    }
    name[at] = '\0';
    return name;
}

} // namespace

const char *RandomConsonant() {
    char *piece = ScratchAlloc(2);
    piece[AddConsonant(piece)] = '\0';
    return piece;
}

const char *RandomVowel() {
    char *piece = ScratchAlloc(1);
    piece[AddVowel(piece)] = '\0';
    return piece;
}

const char *RandomAlienName() { return NameFrom("CVCV CVVCVC"); }
const char *RandomShipName() { return NameFrom("VCVVC CVCVCVC"); }
const char *RandomFerrengiName() { return NameFrom("CVCCVC CVVCCVVC"); }

// ---------------------------------------------------------------------------------------------
// Ferrengi classes

const char *FerrengiClassName(int slot) {
    // The slot number alone decides the class: below 20, from 20 to 29, and from 30 on.
    if (slot < 20) return "Ferrengi Assault Trader";
    if (slot < 30) return "Ferrengi Battle Cruiser";
    return "Ferrengi Dreadnought";
}

int FerrengiOdds(int slot) {
    if (slot < 20) return 10;
    if (slot < 30) return 12;
    return 14;
}

int32_t FerrengiFighters(int slot) {
    if (slot < 20) return FerrengiFightersSmall / 15;
    if (slot < 30) return FerrengiFightersMedium / 10;
    return FerrengiFightersLarge / 15;
}

int FerrengiClassValue(int slot) {
    if (slot <= 20) return 50;
    if (slot <= 30) return 75;
    return 100;
}

// ---------------------------------------------------------------------------------------------
// Small helpers

double PercentOf(double a, double b) { return std::floor(a / b * 100.0); }

int CurrentShipType() { return ShipTypeOfUser(); }

const char *YesNoText(int flag) { return flag ? "Yes" : "No"; }

// ---------------------------------------------------------------------------------------------
// Planets

int RandomPlanetClass(uint16_t s) {
    // Each planet already there moves the draw up by 10, from -10 with none. The first draw in an
    // empty sector thus reaches 89 at most, and class 6 there needs the second draw below.
    int b = GameRand() % 100 + 10 * PlanetsInSector(s) - 10;
    // Capped before the asteroids are taken off: a sum of 120 with 5 asteroids gives 95 and class
    // 5, not 115 and class 6.
    if (b > 100) b = 100;
    // One time in ten a fresh draw replaces the sum, and the planets in the sector no longer
    // count.
    if (GameRand() % 10 == 5) b = GameRand() % 100;
    SectorRecord sec;
    ReadSector(s, &sec);
    // Asteroids pull toward the low classes: a draw of 70 with three planets is 90, and 15
    // asteroids make it 75, class 3.
    b -= sec.Asteroids;
    if (b < 0) b = 0;
    if (b >= 98) return 6;
    if (b >= 81) return 5;
    if (b >= 76) return 4;
    if (b >= 61) return 3;
    if (b >= 51) return 2;
    if (b >= 44) return 1;
    return 0;
}

namespace {

// Whether an owner id (a player number, or a corporation from 64000 on) is this player's.
bool OwnerIs(uint16_t owner, const PlayerRecord &p) {
    // The corporation's id is compared as it stands, so MemberOfCorp must hold it in the same
    // form, from 64000 on. An owner of 0 is compared as a player number and never matches a player
    // without a corporation.
    return owner < CorpIdBase ? owner == p.GameID : owner == p.MemberOfCorp;
}

} // namespace

int OwnsPlanet(uint16_t planet) {
    PlanetRecord p;
    // A planet that is not found is a fatal error, not a no, so callers must pass the number of an
    // existing planet.
    if (!PlanetFile.AcqEQ(&p, &planet, PlnKeyPlanetID)) FatalStop("ZV: MISSING PLANET ID: #%u!", static_cast<unsigned>(planet));
    return OwnerIs(p.OwnerID, CurrentPlayer()) ? 1 : 0;
}

// The number of a player who guards the planet from its sector, or 0: for the current player's own
// planet, in sectors up to 10 and at the StarDock there is no defender.
uint16_t PlanetDefender(uint16_t planet) {
    if (OwnsPlanet(planet)) return 0;
    PlanetRecord p;
    if (!PlanetFile.AcqEQ(&p, &planet, PlnKeyPlanetID)) FatalStop("GUARD MISSING PLANET ID: #%u!", static_cast<unsigned>(planet));
    uint16_t sector = p.Location;
    uint16_t owner = p.OwnerID;
    if (sector <= 10 || sector == Cfg.StarDockSector) return 0;
    uint16_t me = CurrentPlayer().GameID;
    uint16_t defender = 0;
    for (unsigned n : PlayersIn(sector)) {
        if (n == me) continue;
        PlayerRecord guard;
        LoadPlayer(static_cast<uint16_t>(n), &guard);
        GameYield();
        // A player landed on a planet, this one or another, does not count as a guard.
        if (guard.PlanetID != 0) continue;
        // The ship's number is checked before it indexes ShipInfo. A cloaked ship does not defend.
        if (guard.ShipID != 0 && guard.ShipID <= Cfg.Ships && (ShipInfo[guard.ShipID].Flags & ShipCloaked))
            continue;
        // The loop goes on after a match, so with several guards the last one in the order of
        // PlayersIn is returned.
        if (OwnerIs(owner, guard)) defender = static_cast<uint16_t>(n);
    }
    return defender;
}
