// definitions.cpp - the four replaceable game tables (planet classes, citadel requirements, ship
// types, StarDock prices): custom definition files loaded at start, edited live, saved to their
// .ZVP files and restored from the shipped .DEF defaults.
//
// A definition file is the raw image of its table. Every file is checked before it is taken:
// its size, its texts terminated, every member inside the range the editor allows (a value the
// built-in table itself holds is allowed too); a file that fails is refused whole with an audit
// line, and the table keeps what it had. Saving writes a temporary file, checks every step and
// renames it over the old one, so a failed save never leaves a truncated file to load.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/tables.h"
#include "host/hostapi.h"
#include "sysop/definitions.h"
#include "sysop/pro.h"
#include "sysop/structedit.h"

int32_t CustomShipTypes = 0, CustomPlanetClasses = 0, CustomCitadelReqs = 0, CustomStardockCosts = 0;

namespace {

enum : int {
    MsgDefsHeader = 143, MsgDefsPrompt = 144, MsgPlanetRow = 148, MsgPlanetHeader = 149, MsgPlanetPrompt = 150,
    MsgCantCreate = 170, MsgSaved = 171, MsgNoDefault = 172, MsgRestored = 173, MsgCitadelRow = 174,
    MsgCitadelHeader = 175, MsgCitadelPrompt = 176, MsgShipRow = 184, MsgShipHeader = 185, MsgShipPrompt = 186,
    MsgDockHeader = 201, MsgDockPrompt = 203,
};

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
    static char names[CitadelLevels * 5][16];
    static const char *const parts[5] = {"Ore", "Org", "Equ", "Days", "Colonist"};
    static const int helps[5] = {232, 232, 232, 233, 234};
    std::vector<MemberSpec> v;
    for (int level = 1; level <= CitadelLevels; ++level) {
        for (int p = 0; p < 5; ++p) {
            char *name = names[(level - 1) * 5 + p];
            snprintf(name, sizeof names[0], "Lvl%d%s", level, parts[p]);
            v.push_back({name, 10 * (level - 1) + 2 * p, MemU16, p == 3 ? 1 : 0, 65534, helps[p]});
        }
    }
    return v;
}
const std::vector<MemberSpec> CitadelMembers = MakeCitadelMembers();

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

// What each table's file, editor and texts are.
struct TableDef {
    const char *Custom;        // the .ZVP file
    const char *Default;       // the shipped .DEF file
    void *Data;
    int32_t Rows;
    int32_t RowSize;
    int32_t *Flag;
    const char *LoadedText;    // the audit line's text when a custom file is loaded
    const char *What;          // messages 171, 173
    const char *Title;         // the editor's
    std::vector<MemberSpec> Members;
    int32_t PageSize;
    int RowPrompt;             // 0: one row, edited directly
    int Header, Prompt;
};

TableDef Tables[DefTableCount] = {
    {"PTYPES.ZVP", "PTYPES.DEF", PlanetClass, PlanetClassRows, sizeof(PlanetClassDef), &CustomPlanetClasses,
     "RI Ziv loaded custom planet type definitions.", "planet definitions", "Planet definition",
     Specs(PlanetMembers), 0, MsgPlanetRow, MsgPlanetHeader, MsgPlanetPrompt},
    {"CITADEL.ZVP", "CITADEL.DEF", CitadelRequirement, PlanetClassRows, sizeof(CitadelRequirementDef),
     &CustomCitadelReqs, "RI Ziv loaded custom citadel requirements.", "citadel requirements", "Citadel definition",
     CitadelMembers, 15, MsgCitadelRow, MsgCitadelHeader, MsgCitadelPrompt},
    {"SDEFS.ZVP", "SDEFS.DEF", ShipType, ShipTypeRows, sizeof(ShipTypeDef), &CustomShipTypes,
     "RI Ziv loaded custom ship definitions.", "ship definitions", "Ship definition", Specs(ShipMembers), 13,
     MsgShipRow, MsgShipHeader, MsgShipPrompt},
    {"SDOCK.ZVP", "SDOCK.DEF", &StardockCosts, 1, sizeof(StardockCostsDef), &CustomStardockCosts,
     "RI Ziv loaded custom stardock costs.", "Stardock costs", "Stardock costs", Specs(DockMembers), 0, 0,
     MsgDockHeader, MsgDockPrompt},
};

size_t TableBytes(const TableDef &t) { return static_cast<size_t>(t.Rows) * static_cast<size_t>(t.RowSize); }

// The built-in tables as the module was loaded with them: a file may hold what they hold.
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
const BuiltinImages Builtin;

// The rows a table shows (the ship-type table's count of types in use).
int32_t RowsInUse(DefTable which)
{
    if (which == DefShipTypes) return ShipTypeCount > 0 && ShipTypeCount <= ShipTypeRows ? ShipTypeCount : ShipTypeRows;
    return Tables[which].Rows;
}

// A member's value as a number, for the range check.
double NumberAt(const uint8_t *row, const MemberSpec &m)
{
    const uint8_t *f = row + m.Offset;
    switch (m.Type) {
    case MemS16: { int16_t v; std::memcpy(&v, f, 2); return v; }
    case MemS32: { int32_t v; std::memcpy(&v, f, 4); return v; }
    case MemU16: { uint16_t v; std::memcpy(&v, f, 2); return v; }
    case MemU8: case MemChar: return *f;
    default: return 0;
    }
}

void FinishLoad(DefTable which)
{
    if (which == DefPlanetClasses) LinkPlanetClasses();
}

// A file's image read whole: false (and why) when it is missing, of the wrong size or unreadable.
bool ReadImage(const std::string &path, size_t size, std::vector<uint8_t> *image, std::string *why, bool *missing)
{
    *missing = false;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        *missing = true;
        *why = "cannot be opened";
        return false;
    }
    image->assign(size + 1, 0);
    size_t got = fread(image->data(), 1, size + 1, f);
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) {
        *why = "cannot be read";
        return false;
    }
    if (got != size) {
        *why = "holds " + std::to_string(got > size ? size + 1 : got) + (got > size ? " or more" : "") +
               " bytes, not " + std::to_string(size);
        return false;
    }
    image->resize(size);
    return true;
}

}  // namespace

const std::vector<MemberSpec> &DefinitionMembers(DefTable which) { return Tables[which].Members; }
const char *DefinitionFile(DefTable which, bool custom) { return custom ? Tables[which].Custom : Tables[which].Default; }

bool CheckDefinitionImage(DefTable which, uint8_t *image, std::string *why)
{
    const TableDef &t = Tables[which];
    for (int32_t r = 0; r < t.Rows; ++r) {
        uint8_t *row = image + static_cast<size_t>(r) * static_cast<size_t>(t.RowSize);
        for (const MemberSpec &m : t.Members) {
            if (m.Type == MemString) {
                row[m.Offset + m.Width - 1] = 0;
                continue;
            }
            if (m.Type != MemS16 && m.Type != MemS32 && m.Type != MemU16 && m.Type != MemU8 && m.Type != MemChar)
                continue;
            if (m.Name[0] == '!') continue;
            double v = NumberAt(row, m);
            double lo = m.Min, hi = m.LoadMax ? m.LoadMax : m.Max;
            for (int32_t b = 0; b < t.Rows; ++b) {
                double known = NumberAt(Builtin.Image[which].data() + static_cast<size_t>(b) * t.RowSize, m);
                if (known < lo) lo = known;
                if (known > hi) hi = known;
            }
            if (v < lo || v > hi) {
                *why = "row " + std::to_string(r) + ": " + m.Name + " is " + std::to_string(static_cast<long long>(v)) +
                       ", outside " + std::to_string(static_cast<long long>(lo)) + ".." + std::to_string(static_cast<long long>(hi));
                return false;
            }
        }
    }
    return true;
}

// Loads one table's custom file at start: 1 taken, 0 none or refused.
int LoadDefinitionFile(DefTable which)
{
    TableDef &t = Tables[which];
    std::string path = MakePath(t.Custom);
    std::vector<uint8_t> image;
    std::string why;
    bool missing = false;
    if (!ReadImage(path, TableBytes(t), &image, &why, &missing) || !CheckDefinitionImage(which, image.data(), &why)) {
        if (!missing) shocst(spr("RI ZIV: REFUSED %s", t.Custom), "%s %s; the built-in table stays.", path.c_str(), why.c_str());
        return 0;
    }
    shocst(spr("RI ZIV: LOADED %s", t.Custom), "%s", t.LoadedText);
    std::memcpy(t.Data, image.data(), image.size());
    FinishLoad(which);
    *t.Flag = 1;
    return 1;
}

int SaveDefinitionFile(DefTable which)
{
    TableDef &t = Tables[which];
    std::string path = MakePath(t.Custom);
    std::string temp = path + ".new";
    FILE *f = fopen(temp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        std::vector<uint8_t> image(static_cast<const uint8_t *>(t.Data), static_cast<const uint8_t *>(t.Data) + TableBytes(t));
        // The planet classes' citadel links carry nothing in a file.
        if (which == DefPlanetClasses)
            for (int32_t r = 0; r < t.Rows; ++r) std::memset(&image[static_cast<size_t>(r) * t.RowSize + 116], 0, 4);
        ok = fwrite(image.data(), 1, image.size(), f) == image.size();
        ok = fflush(f) == 0 && ok;
        ok = fclose(f) == 0 && ok;
        ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) std::remove(temp.c_str());
    }
    if (!ok) {
        OptionFile.Prf(MsgCantCreate, path.c_str());
        return 0;
    }
    OptionFile.Prf(MsgSaved, t.What, path.c_str());
    return 1;
}

int RestoreDefinitionFile(DefTable which)
{
    TableDef &t = Tables[which];
    std::string path = MakePath(t.Default);
    std::vector<uint8_t> image;
    std::string why;
    bool missing = false;
    if (!ReadImage(path, TableBytes(t), &image, &why, &missing)) {
        if (missing) {
            OptionFile.Prf(MsgNoDefault, path.c_str());
        } else {
            shocst(spr("RI ZIV: REFUSED %s", t.Default), "%s %s", path.c_str(), why.c_str());
            OptionFile.Prf(MsgNoDefault, path.c_str());
        }
        return 0;
    }
    if (!CheckDefinitionImage(which, image.data(), &why)) {
        shocst(spr("RI ZIV: REFUSED %s", t.Default), "%s %s", path.c_str(), why.c_str());
        OptionFile.Prf(MsgNoDefault, path.c_str());
        return 0;
    }
    std::memcpy(t.Data, image.data(), image.size());
    std::remove(MakePath(t.Custom));
    OptionFile.Prf(MsgRestored, t.What);
    FinishLoad(which);
    *t.Flag = 0;
    return 1;
}

void LoadProDefinitions()
{
    curusr(-1);
    CustomShipTypes = CustomPlanetClasses = CustomCitadelReqs = CustomStardockCosts = 0;
    for (int i = 0; i < DefTableCount; ++i) LoadDefinitionFile(static_cast<DefTable>(i));
    LoadProEvents();
}

namespace {

const char *CitadelReqLabel(int32_t row)
{
    static char label[128];
    const PlanetClassDef &pc = PlanetClassAt(row);
    snprintf(label, sizeof label, "Citadel req for: %.*s", static_cast<int>(strnlen(pc.Name, sizeof pc.Name)), pc.Name);
    return label;
}

void EditDefinitionTable(DefTable which)
{
    TableDef &t = Tables[which];
    int32_t rows = RowsInUse(which);
    auto *editor = new CStructEdit(t.Title, static_cast<int32_t>(t.Members.size()), t.Data, rows, t.RowSize);
    for (const MemberSpec &m : t.Members) editor->AddMember(m.Name, m.Offset, m.Type, m.Min, m.Max, m.Help, m.Width);
    editor->Modified = t.Flag;
    editor->MayEdit = GameLockedForMember;
    editor->PageSize = t.PageSize;
    if (which == DefCitadelReqs) {
        editor->LabelMember = -1;
        editor->LabelCallback = CitadelReqLabel;
    }
    SetProEditor(editor);
    if (!t.RowPrompt) {
        editor->EditItem(0);
    } else {
        editor->ListItems();
        for (;;) {
            long row = PromptRecordNumber(t.RowPrompt, 0, rows - 1);
            if (row < 0) break;
            editor->EditItem(static_cast<int32_t>(row));
            if (Pro.Editor != editor) return;
            editor->ListItems();
        }
    }
    if (which == DefPlanetClasses) LinkPlanetClasses();
    DropProEditor();
}

DefTable MenuTable = DefPlanetClasses;

bool TableKey(char key)
{
    switch (key) {
    case 'D': RestoreDefinitionFile(MenuTable); return true;
    case 'E': EditDefinitionTable(MenuTable); return true;
    case 'S': SaveDefinitionFile(MenuTable); return true;
    default: return false;
    }
}

void TableMenu(DefTable which)
{
    MenuTable = which;
    RunProMenu(Tables[which].Header, Tables[which].Prompt, TableKey, false);
}

bool DefinitionsKey(char key)
{
    switch (key) {
    case 'C': TableMenu(DefCitadelReqs); return true;
    case 'H': TableMenu(DefShipTypes); return true;
    case 'P': TableMenu(DefPlanetClasses); return true;
    case 'S': TableMenu(DefStardockCosts); return true;
    default: return false;
    }
}

}  // namespace

void DefinitionsMenu() { RunProMenu(MsgDefsHeader, MsgDefsPrompt, DefinitionsKey, true); }
