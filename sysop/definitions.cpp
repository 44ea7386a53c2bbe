// definitions.cpp - the sysop's side of the four replaceable game tables (planet classes, citadel
// requirements, ship types, StarDock prices): the custom files loaded at start with their audit
// lines, the tables edited live, saved to their .ZVP files and restored from the shipped .DEF
// defaults. The files' members, their check and the load are the shared core's.
//
// A file that fails the check is refused whole with an audit line, and the table keeps what it
// had. Saving writes a temporary file, checks every step and renames it over the old one, so a
// failed save never leaves a truncated file to load.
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

// What each table's editor, menu and texts are.
struct EditorDef {
    int32_t *Flag;             // the table's custom flag
    const char *LoadedText;    // the audit line's text when a custom file is loaded
    const char *What;          // messages 171, 173
    const char *Title;         // the editor's
    int32_t PageSize;
    int RowPrompt;             // 0: one row, edited directly
    int Header, Prompt;
};

const EditorDef Editors[DefTableCount] = {
    {&CustomPlanetClasses, "RI Ziv loaded custom planet type definitions.", "planet definitions", "Planet definition",
     0, MsgPlanetRow, MsgPlanetHeader, MsgPlanetPrompt},
    {&CustomCitadelReqs, "RI Ziv loaded custom citadel requirements.", "citadel requirements", "Citadel definition",
     15, MsgCitadelRow, MsgCitadelHeader, MsgCitadelPrompt},
    {&CustomShipTypes, "RI Ziv loaded custom ship definitions.", "ship definitions", "Ship definition", 13,
     MsgShipRow, MsgShipHeader, MsgShipPrompt},
    {&CustomStardockCosts, "RI Ziv loaded custom stardock costs.", "Stardock costs", "Stardock costs", 0, 0,
     MsgDockHeader, MsgDockPrompt},
};

// The rows a table shows (the ship-type table's count of types in use).
int32_t RowsInUse(DefTable which)
{
    if (which == DefShipTypes) return ShipTypeCount > 0 && ShipTypeCount <= ShipTypeRows ? ShipTypeCount : ShipTypeRows;
    return DefinitionRows(which);
}

// Loads one table's custom file at start with its audit line: taken, refused or none.
void LoadCustomTable(DefTable which)
{
    DefinitionLoad load = LoadDefinitionFile(which);
    const char *name = DefinitionFile(which, true);
    if (load.Result == DefRefused)
        shocst(spr("RI ZIV: REFUSED %s", name), "%s %s; the built-in table stays.", load.Path.c_str(), load.Why.c_str());
    if (load.Result != DefLoaded) return;
    shocst(spr("RI ZIV: LOADED %s", name), "%s", Editors[which].LoadedText);
    *Editors[which].Flag = 1;
}

}  // namespace

int SaveDefinitionFile(DefTable which)
{
    const EditorDef &e = Editors[which];
    std::string path = MakePath(DefinitionFile(which, true));
    std::string temp = path + ".new";
    FILE *f = fopen(temp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        const auto *data = static_cast<const uint8_t *>(DefinitionData(which));
        std::vector<uint8_t> image(data, data + DefinitionBytes(which));
        // The planet classes' citadel links carry nothing in a file.
        if (which == DefPlanetClasses)
            for (int32_t r = 0; r < DefinitionRows(which); ++r)
                std::memset(&image[static_cast<size_t>(r) * DefinitionRowSize(which) + 116], 0, 4);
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
    OptionFile.Prf(MsgSaved, e.What, path.c_str());
    return 1;
}

int RestoreDefinitionFile(DefTable which)
{
    const EditorDef &e = Editors[which];
    const char *name = DefinitionFile(which, false);
    std::string path = MakePath(name);
    std::vector<uint8_t> image;
    std::string why;
    bool missing = false;
    if (!ReadDefinitionImage(which, path, &image, &why, &missing) || !CheckDefinitionImage(which, image.data(), &why)) {
        if (!missing) shocst(spr("RI ZIV: REFUSED %s", name), "%s %s", path.c_str(), why.c_str());
        OptionFile.Prf(MsgNoDefault, path.c_str());
        return 0;
    }
    TakeDefinitionImage(which, image);
    std::remove(MakePath(DefinitionFile(which, true)));
    OptionFile.Prf(MsgRestored, e.What);
    *e.Flag = 0;
    return 1;
}

void LoadProDefinitions()
{
    curusr(-1);
    CustomShipTypes = CustomPlanetClasses = CustomCitadelReqs = CustomStardockCosts = 0;
    for (int i = 0; i < DefTableCount; ++i) LoadCustomTable(static_cast<DefTable>(i));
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
    const EditorDef &e = Editors[which];
    const std::vector<MemberSpec> &members = DefinitionMembers(which);
    int32_t rows = RowsInUse(which);
    auto *editor = new CStructEdit(e.Title, static_cast<int32_t>(members.size()), DefinitionData(which), rows,
                                   DefinitionRowSize(which));
    for (const MemberSpec &m : members) editor->AddMember(m.Name, m.Offset, m.Type, m.Min, m.Max, m.Help, m.Width);
    editor->Modified = e.Flag;
    editor->MayEdit = GameLockedForMember;
    editor->PageSize = e.PageSize;
    if (which == DefCitadelReqs) {
        editor->LabelMember = -1;
        editor->LabelCallback = CitadelReqLabel;
    }
    SetProEditor(editor);
    if (!e.RowPrompt) {
        editor->EditItem(0);
    } else {
        editor->ListItems();
        for (;;) {
            long row = PromptRecordNumber(e.RowPrompt, 0, rows - 1);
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
    RunProMenu(Editors[which].Header, Editors[which].Prompt, TableKey, false);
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
