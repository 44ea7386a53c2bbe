// pending_access.cpp - stand-ins for routines of parts of the engine not built yet.
#include "engine/pending_access.h"

#include "engine/access.h"
#include "engine/config.h"
#include "engine/pending_rules.h"

// Pending: the position tables are not built yet.
void ClearNpcPositions() {}
// Pending: the position tables are not built yet.
void ClearAlienPosition(int) {}
// Pending: the position tables are not built yet.
void ClearFerrengiPosition(int) {}
// Pending: the position tables are not built yet; they start empty, as large as the
// configuration says, so that what reads and moves through them finds room.
void AllocPositionTables()
{
    PlayerLocation = static_cast<uint16_t *>(AllocZeroed(sizeof(uint16_t) * (Cfg.Users + 1u)));
    ShipInfo = static_cast<ShipInfoEntry *>(AllocZeroed(sizeof(ShipInfoEntry) * (Cfg.Ships + 1u)));
    PlanetLocation = static_cast<uint16_t *>(AllocZeroed(sizeof(uint16_t) * (Cfg.Planets + 1u)));
}
// Pending: the Ferrengi mothership's state is not built yet.
void PlaceMothershipAtStart() {}
