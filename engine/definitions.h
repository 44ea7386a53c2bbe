// definitions.h - the custom definition files (.ZVP) of the four replaceable game tables (planet
// classes, citadel requirements, ship types, StarDock prices): what each file holds member by
// member, the check of a file's image, and the start-up load of a file over the game's table.
//
// The module and the maintenance program load the same files through here, so both play with
// the same ship names and limits. Nothing here writes an audit line or a text: the loader says
// what it did and why, and each program tells it in its own way. The sysop's editor
// (sysop/definitions.h) edits, saves and restores the tables on top of this.
//
// A definition file is the raw image of its table, with no header. A file is taken whole or not
// at all: its size must be the table's, its texts are cut to their fields, and every number must
// lie inside the range the editor allows (or inside what the built-in table itself holds). A file
// that fails leaves the table as it was and is itself never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Member types of the record editor and of the tables' members.
enum MemberType : int32_t {
    MemS16 = 0, MemS32 = 1, MemChar = 2, MemU8 = 3, MemBool16 = 4, MemU16 = 5, MemString = 6,
    MemEnum = 7, MemDouble = 8, MemFloat = 9, MemReserved = 10, MemBool8 = 11,
};

// One member of a table's row as the file and the editor see it.
struct MemberSpec {
    const char *Name;    // a first "!" marks a read-only member (never checked)
    int32_t Offset;
    int32_t Type;        // MemberType
    int32_t Min, Max;    // what the editor accepts
    int32_t Help;
    int32_t Width = 0;   // 0: the type's default
    int32_t LoadMax = 0; // a file may hold up to this (0: Max), for values the built-in table holds
};

enum DefTable : int { DefPlanetClasses = 0, DefCitadelReqs = 1, DefShipTypes = 2, DefStardockCosts = 3, DefTableCount = 4 };

const std::vector<MemberSpec> &DefinitionMembers(DefTable which);
// The table's custom (.ZVP) or default (.DEF) file name, without the data directory.
const char *DefinitionFile(DefTable which, bool custom);
// The game's table itself, its rows, a row's size and the size of its file (rows x row size).
void *DefinitionData(DefTable which);
int32_t DefinitionRows(DefTable which);
int32_t DefinitionRowSize(DefTable which);
size_t DefinitionBytes(DefTable which);

// Checks a table's image in place (texts are terminated); false and why when a member is out of
// range.
bool CheckDefinitionImage(DefTable which, uint8_t *image, std::string *why);
// Reads the whole file at `path` as an image of the table: false and why when it cannot be
// opened (*missing set), cannot be read, or is not exactly the table's size. Not checked.
bool ReadDefinitionImage(DefTable which, const std::string &path, std::vector<uint8_t> *image, std::string *why,
                         bool *missing);
// Puts a checked image over the game's table; the planet classes' citadel links are set again.
void TakeDefinitionImage(DefTable which, const std::vector<uint8_t> &image);

// What the start-up load of one custom file did.
enum DefLoadResult : int { DefNone = 0, DefLoaded = 1, DefRefused = 2 };
struct DefinitionLoad {
    DefLoadResult Result = DefNone;  // none: there is no such file
    std::string Path;                // the file, behind the data directory
    std::string Why;                 // refused: what is wrong with it
};
// Loads the table's custom file from the data directory over the game's table when there is one
// and it passes the check; a refused file leaves the table and the file as they were.
DefinitionLoad LoadDefinitionFile(DefTable which);
