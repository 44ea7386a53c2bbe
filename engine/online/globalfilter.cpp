// globalfilter.cpp - the global-command filter on the host's input line.
#include "engine/config.h"
#include "host/hinput.h"

int IsGlobalAllowed() { return IsGlobalAllowedText(input); }
