// gametables.cpp - the module's start-up step of the game tables: the position tables from the
// data files, the player manual's section index, then the start-up values.
#include "engine/postables.h"
#include "engine/textindex.h"

void InitGameTables()
{
    RebuildPositionTables();
    IndexDocSections();
    FinishGameTables();
}
