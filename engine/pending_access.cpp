// pending_access.cpp - stand-ins for routines of parts of the engine not built yet.
#include "engine/pending_access.h"

// Pending: the position tables are not built yet.
void ClearNpcPositions() {}
// Pending: the position tables are not built yet.
void ClearAlienPosition(int) {}
// Pending: the position tables are not built yet.
void ClearFerrengiPosition(int) {}
// Pending: the position tables are not built yet.
void AllocPositionTables() {}
// Pending: the Ferrengi mothership's state is not built yet.
void PlaceMothershipAtStart() {}
