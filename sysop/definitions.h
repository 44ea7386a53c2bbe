// definitions.h - the replaceable game tables' definition files: their members (shared by the
// editors and the check of a file), loading, saving and restoring one table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One member of an editor as a table states it.
struct MemberSpec {
    const char *Name;
    int32_t Offset;
    int32_t Type;       // MemberType of structedit.h
    int32_t Min, Max;   // what the editor accepts
    int32_t Help;
    int32_t Width = 0;  // 0: the type's default
    int32_t LoadMax = 0; // a file may hold up to this (0: Max), for values the built-in table holds
};

enum DefTable : int { DefPlanetClasses = 0, DefCitadelReqs = 1, DefShipTypes = 2, DefStardockCosts = 3, DefTableCount = 4 };

const std::vector<MemberSpec> &DefinitionMembers(DefTable which);
// The table's custom (.ZVP) or default (.DEF) file name, without the data directory.
const char *DefinitionFile(DefTable which, bool custom);
// Checks a table's image in place (texts are terminated); false and why when a member is out of range.
bool CheckDefinitionImage(DefTable which, uint8_t *image, std::string *why);
// Start-up load of the custom file: 1 when it was taken.
int LoadDefinitionFile(DefTable which);
// S and D of a table's menu, with their messages: 1 done.
int SaveDefinitionFile(DefTable which);
int RestoreDefinitionFile(DefTable which);
