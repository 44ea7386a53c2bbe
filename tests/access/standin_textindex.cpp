// standin_textindex.cpp - the display-text index belongs to the module; the shared start-up as
// these tests link it never opens one.
#include "engine/textindex.h"

void OpenTextIndex() {}
