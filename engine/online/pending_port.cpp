// pending_port.cpp - stand-ins for the routines of other parts that the port and StarDock menus
// and the port trade call.
#include "engine/online/pending_port.h"

// Pending: the sector hazards are not built yet.
void OfferLimpetRemoval() {}

// Pending: the port assault is not built yet.
void AttackPort() {}
// Pending: thievery is not built yet.
void Thievery(int16_t) {}
// Pending: the Federation ports are not built yet.
void BuyAtPortZero(PortRecord *, int16_t) {}

// Pending: the shipyards are not built yet.
void ShipyardsMenu() {}
// Pending: the Hardware Emporium is not built yet.
void HardwareEmporium() {}
// Pending: the library is not built yet.
void LibramUniversitatus() {}
// Pending: the bar is not built yet.
void SinglesBar() {}
// Pending: the tavern is not built yet.
void Tavern() {}
// Pending: the bank is not built yet.
void GalacticBank() {}
// Pending: the CinePlex is not built yet.
void CinePlex() {}
// Pending: the police station is not built yet.
void FedPoliceHQ() {}
// Pending: the underground is not built yet.
void Underground() {}
