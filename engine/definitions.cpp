// definitions.cpp - the four replaceable game tables' custom definition files: the members of each
// table's row, the check of a file's image and the start-up load over the game's table, shared by
// the module and the maintenance program.
#include "engine/definitions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/config.h"
#include "engine/tables.h"

namespace {

// Describes the rows of four game tables member by member, checks a file image against those
// descriptions and copies an accepted image over the live table. Tables ties each DefTable value
// to its file names, live data and members; Builtin copies the live data at program start, before
// a load can replace it. LoadDefinitionFile reads, checks and only then copies, so a failure at
// either earlier step leaves the table untouched. The check widens its ranges with the values in
// Builtin.
constexpr int32_t S32Max = 2147483647;

// The members of the planet-class row.
const MemberSpec PlanetMembers[] = {
    {"Name", 0, MemString, 0, 0, 225, 80},
    {"Category", 80, MemChar, 1, 255, 226},
    {"OreColonProd", 82, MemU16, 1, 65534, 227},
    {"OrgColonProd", 84, MemU16, 1, 65534, 227},
    {"EquColonProd", 86, MemU16, 1, 65534, 227},
    {"OreInvenMax", 88, MemS32, 1, S32Max, 228},
    {"OrgInvenMax", 92, MemS32, 1, S32Max, 228},
    {"EquInvenMax", 96, MemS32, 1, S32Max, 228},
    {"OreColonPop", 100, MemS32, 1, S32Max, 229},
    {"OrgColonPop", 104, MemS32, 1, S32Max, 229},
    {"EquColonPop", 108, MemS32, 1, S32Max, 229},
    {"FighterProd", 112, MemU16, 1, 60000, 230},
    {"HazardLevel", 114, MemU8, 0, 100, 231},
    {"Habitability", 115, MemU8, 1, 100, 231},
};

// The members of the citadel-requirement row: five for each of the six levels.
std::vector<MemberSpec> MakeCitadelMembers()
{
    // Static because each MemberSpec keeps only a pointer to its name. The longest, Lvl6Colonist,
    // takes 13 of the 16 bytes with its zero.
    static char names[CitadelLevels * 5][16];
    static const char *const parts[5] = {"Ore", "Org", "Equ", "Days", "Colonist"};
    static const int helps[5] = {232, 232, 232, 233, 234};
    std::vector<MemberSpec> v;
    for (int level = 1; level <= CitadelLevels; ++level) {
        for (int p = 0; p < 5; ++p) {
            char *name = names[(level - 1) * 5 + p];
            snprintf(name, sizeof names[0], "Lvl%d%s", level, parts[p]);
            // A level is five 16-bit numbers, 10 bytes. Level 2 with p = 3 gives Lvl2Days at
            // offset 10 + 6 = 16. Days must be at least 1, while the other amounts may be 0.
            v.push_back({name, 10 * (level - 1) + 2 * p, MemU16, p == 3 ? 1 : 0, 65534, helps[p]});
        }
    }
    return v;
}

// The members of the ship-type row. FightMax can hold more than the editor lets be typed (the
// built-in Interdictor Cruiser carries 100,000).
const MemberSpec ShipMembers[] = {
    {"ShipClass", 0, MemString, 0, 0, 235, 80},
    {"BHoldValue", 80, MemS32, 0, S32Max, 236},
    {"DriveValue", 84, MemS32, 0, S32Max, 236},
    {"CompuValue", 88, MemS32, 0, S32Max, 236},
    {"HullValue", 92, MemS32, 0, S32Max, 236},
    {"HoldMax", 96, MemU8, 1, 255, 237},
    {"HoldStart", 97, MemU8, 1, 255, 238},
    {"TurnsPerWarp", 98, MemU8, 0, 255, 239},
    {"FightMax", 100, MemS32, 1, 65534, 240, 0, S32Max},
    {"ShieldMax", 104, MemS32, 1, 65534, 241, 0, S32Max},
    {"CombatOdds", 108, MemU8, 1, 255, 242},
    {"MineMax", 110, MemU16, 0, 255, 243, 0, 65535},
    {"BeaconMax", 112, MemU16, 0, 65534, 244, 0, 65535},
    {"GenesisMax", 114, MemU8, 0, 255, 245},
    {"LRScan", 116, MemBool16, 0, 0, 246},
    {"HyperDrive", 118, MemBool16, 0, 0, 247},
    {"PlanetScan", 120, MemBool16, 0, 0, 248},
    {"Interdictor", 122, MemBool16, 0, 0, 249},
    {"!Reserved", 124, MemReserved, 0, 0, 0, 6},
    {"PhotonMax", 130, MemU8, 0, 255, 250},
    {"MaxAttack", 132, MemS32, 0, S32Max, 251},
    {"TransportRange", 136, MemU16, 0, 65534, 252, 0, 65535},
    {"!Reserved", 138, MemU16, 0, 65535, 0},
    {"NoLand", 140, MemBool16, 0, 0, 253},
    {"CombatScanner", 142, MemBool16, 0, 0, 254},
    {"Buyable", 144, MemBool16, 0, 0, 255},
};

// The StarDock's prices, in the order of the table.
const MemberSpec DockMembers[] = {
    {"GenesisTorp", 0, MemS32, 1, S32Max, 256},  {"Armid", 4, MemS32, 1, S32Max, 256},
    {"Limpet", 8, MemS32, 1, S32Max, 256},       {"Beacon", 12, MemS32, 1, S32Max, 256},
    {"Twarp", 16, MemS32, 1, S32Max, 256},       {"PsyProbe", 20, MemS32, 1, S32Max, 257},
    {"PlanetScan", 24, MemS32, 1, S32Max, 257},  {"AtomicD", 28, MemS32, 1, S32Max, 257},
    {"Corbomite", 32, MemS32, 1, S32Max, 257},   {"EtherProbe", 36, MemS32, 1, S32Max, 257},
    {"Photon", 40, MemS32, 1, S32Max, 258},      {"Cloak", 44, MemS32, 1, S32Max, 258},
    {"MineDis", 48, MemS32, 1, S32Max, 258},     {"HoloScan", 52, MemS32, 1, S32Max, 258},
    {"DenseScan", 56, MemS32, 1, S32Max, 258},   {"TWarpUpgrade", 60, MemS32, 1, S32Max, 256},
};

template <typename T, size_t N> std::vector<MemberSpec> Specs(const T (&a)[N]) { return std::vector<MemberSpec>(a, a + N); }

// What each table's files and members are, and where the game keeps the table.
struct TableDef {
    const char *Custom;   // the .ZVP file
    const char *Default;  // the shipped .DEF file
    // Points at the live table itself, so writing through it changes the game's data at once.
    void *Data;
    int32_t Rows;
    int32_t RowSize;
    std::vector<MemberSpec> Members;
};

// Indexed by DefTable, so the rows must stay in the order of that enum. The citadel table has one
// row per planet class, and the StarDock prices form a single row.
const TableDef Tables[DefTableCount] = {
    {"PTYPES.ZVP", "PTYPES.DEF", PlanetClass, PlanetClassRows, sizeof(PlanetClassDef), Specs(PlanetMembers)},
    {"CITADEL.ZVP", "CITADEL.DEF", CitadelRequirement, PlanetClassRows, sizeof(CitadelRequirementDef),
     MakeCitadelMembers()},
    {"SDEFS.ZVP", "SDEFS.DEF", ShipType, ShipTypeRows, sizeof(ShipTypeDef), Specs(ShipMembers)},
    {"SDOCK.ZVP", "SDOCK.DEF", &StardockCosts, 1, sizeof(StardockCostsDef), Specs(DockMembers)},
};

// Both factors are widened before the multiplication, so the product is not formed in 32-bit
// signed arithmetic.
size_t TableBytes(const TableDef &t) { return static_cast<size_t>(t.Rows) * static_cast<size_t>(t.RowSize); }

// The built-in tables as the program started with them: a file may hold what they hold.
struct BuiltinImages {
    std::vector<uint8_t> Image[DefTableCount];
    BuiltinImages()
    {
        for (int i = 0; i < DefTableCount; ++i) {
            const auto *p = static_cast<const uint8_t *>(Tables[i].Data);
            Image[i].assign(p, p + TableBytes(Tables[i]));
        }
    }
};
// Must stay below Tables: objects of one source file are initialized in the order of their
// definitions, and the constructor reads Tables.
const BuiltinImages Builtin;

// A member's value as a number, for the range check.
double NumberAt(const uint8_t *row, const MemberSpec &m)
{
    const uint8_t *f = row + m.Offset;
    switch (m.Type) {
    // The bytes are copied out because a row inside a byte image need not be aligned for its type.
    // A double holds every 16-bit and 32-bit integer exactly, so the comparisons lose nothing.
    case MemS16: { int16_t v; std::memcpy(&v, f, 2); return v; }
    case MemS32: { int32_t v; std::memcpy(&v, f, 4); return v; }
    case MemU16: { uint16_t v; std::memcpy(&v, f, 2); return v; }
    case MemU8: case MemChar: return *f;
    default: return 0;
    }
}

}  // namespace

const std::vector<MemberSpec> &DefinitionMembers(DefTable which) { return Tables[which].Members; }
const char *DefinitionFile(DefTable which, bool custom) { return custom ? Tables[which].Custom : Tables[which].Default; }
void *DefinitionData(DefTable which) { return Tables[which].Data; }
int32_t DefinitionRows(DefTable which) { return Tables[which].Rows; }
int32_t DefinitionRowSize(DefTable which) { return Tables[which].RowSize; }
size_t DefinitionBytes(DefTable which) { return TableBytes(Tables[which]); }

bool CheckDefinitionImage(DefTable which, uint8_t *image, std::string *why)
{
    const TableDef &t = Tables[which];
    for (int32_t r = 0; r < t.Rows; ++r) {
        uint8_t *row = image + static_cast<size_t>(r) * static_cast<size_t>(t.RowSize);
        for (const MemberSpec &m : t.Members) {
            if (m.Type == MemString) {
                // Cuts the text in the caller's image: for a width of 80 at offset 0, byte 79
                // becomes zero. A shorter text that already ends in a zero keeps its characters.
                row[m.Offset + m.Width - 1] = 0;
                continue;
            }
            // Flags and reserved bytes pass without a range check; NumberAt would give 0 for them.
            if (m.Type != MemS16 && m.Type != MemS32 && m.Type != MemU16 && m.Type != MemU8 && m.Type != MemChar)
                continue;
            if (m.Name[0] == '!') continue;
            double v = NumberAt(row, m);
            // LoadMax replaces Max when it is set: FightMax may be loaded up to 2147483647, though
            // the editor stops at 65534.
            double lo = m.Min, hi = m.LoadMax ? m.LoadMax : m.Max;
            // Widens the range by this member's value in every built-in row, not just the same
            // row. With a range of 1..100 and a built-in value of 0 somewhere, 0 passes in all
            // rows. The start-up copy is used, so an earlier load cannot shift the limits.
            for (int32_t b = 0; b < t.Rows; ++b) {
                double known = NumberAt(Builtin.Image[which].data() + static_cast<size_t>(b) * t.RowSize, m);
                if (known < lo) lo = known;
                if (known > hi) hi = known;
            }
            if (v < lo || v > hi) {
                *why = "row " + std::to_string(r) + ": " + m.Name + " is " + std::to_string(static_cast<long long>(v)) +
                       ", outside " + std::to_string(static_cast<long long>(lo)) + ".." + std::to_string(static_cast<long long>(hi));
                // The first bad member ends the check, so texts in later rows of a refused image
                // may still lack their terminating zero.
                return false;
            }
        }
    }
    return true;
}

bool ReadDefinitionImage(DefTable which, const std::string &path, std::vector<uint8_t> *image, std::string *why,
                         bool *missing)
{
    size_t size = DefinitionBytes(which);
    *missing = false;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        *missing = true;
        *why = "cannot be opened";
        return false;
    }
    // One byte more than the table needs, so a file that is too long shows itself without being
    // read to its end.
    image->assign(size + 1, 0);
    size_t got = fread(image->data(), 1, size + 1, f);
    // The error state must be taken before fclose, after which the stream may no longer be used.
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) {
        *why = "cannot be read";
        return false;
    }
    // For a 64-byte table, a longer file gives got = 65 and the text "holds 65 or more bytes, not
    // 64"; a shorter one is reported with its exact length.
    if (got != size) {
        *why = "holds " + std::to_string(got > size ? size + 1 : got) + (got > size ? " or more" : "") +
               " bytes, not " + std::to_string(size);
        return false;
    }
    // Drops the extra byte, so the caller receives exactly the table's size.
    image->resize(size);
    return true;
}

void TakeDefinitionImage(DefTable which, const std::vector<uint8_t> &image)
{
    // The smaller size bounds the copy: a longer image cannot run past the table, and a shorter
    // one replaces only its front.
    std::memcpy(Tables[which].Data, image.data(), std::min(image.size(), DefinitionBytes(which)));
    // The copy also overwrites the links held in the planet-class rows with bytes from the file,
    // so they must be set again before the rows are used.
    if (which == DefPlanetClasses) LinkPlanetClasses();
}

DefinitionLoad LoadDefinitionFile(DefTable which)
{
    DefinitionLoad load;
    // Copied into a string at once, because MakePath returns a temporary text of the ring.
    load.Path = MakePath(Tables[which].Custom);
    std::vector<uint8_t> image;
    bool missing = false;
    // The order matters: the check walks all rows without testing the image's length, and a
    // successful read guarantees that length.
    if (!ReadDefinitionImage(which, load.Path, &image, &load.Why, &missing) ||
        !CheckDefinitionImage(which, image.data(), &load.Why)) {
        load.Result = missing ? DefNone : DefRefused;
        // A missing custom file is a normal outcome, so the reason left by the failed open is
        // removed and only refusals carry a text.
        if (missing) load.Why.clear();
        return load;
    }
    TakeDefinitionImage(which, image);
    load.Result = DefLoaded;
    return load;
}
