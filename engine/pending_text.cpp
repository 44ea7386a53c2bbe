// pending_text.cpp - stand-ins for the code that the text helpers, route finder and ranks call.
#include "engine/pending_text.h"

#include <cstdio>
#include <cstring>

#include "host/huser.h"

// Pending: the cargo and course helpers are not built yet.
void ClearRoute() {
    if (!SCRATCH || usrnum < 0 || usrnum >= nterms) return;
    SCRATCH[usrnum].CourseHops = 0;
    SCRATCH[usrnum].Course[1] = 0;
    SCRATCH[usrnum].CourseStep = 0;
}
