// definitions.h - the sysop's side of the replaceable game tables' definition files: the start-up
// load with its audit lines, and saving and restoring one table (the files, their members and the
// load itself are the shared core's, engine/definitions.h).
#pragma once

#include "engine/definitions.h"

// S and D of a table's menu, with their messages: 1 done.
int SaveDefinitionFile(DefTable which);
int RestoreDefinitionFile(DefTable which);
