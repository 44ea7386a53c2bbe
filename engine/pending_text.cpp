// pending_text.cpp - stand-ins for the code that the route finder calls.
#include "engine/pending_text.h"

#include "engine/channel.h"
#include "engine/output.h"

// Pending: the cargo and course helpers are not built yet.
void ClearRoute() {
    if (!SCRATCH || !IsChannel(usrnum)) return;
    SCRATCH[usrnum].CourseHops = 0;
    SCRATCH[usrnum].Course[1] = 0;
    SCRATCH[usrnum].CourseStep = 0;
}
