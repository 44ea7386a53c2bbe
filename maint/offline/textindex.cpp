// textindex.cpp - the display-text index belongs to the module; the shared start-up as the
// maintenance program links it never opens one.
#include "engine/textindex.h"

void OpenTextIndex() {}
