// pending_port.h - what the port and StarDock menus and the port trade call of parts not built
// yet. Each declaration moves to its owner's header when that part lands; the stand-ins in
// engine/online/pending_port.cpp do the least harmless thing until then.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The limpet-mine removal offered on landing at the StarDock.
void OfferLimpetRemoval();

// Places behind the port menu.
void AttackPort();
void Thievery(int16_t port);
void BuyAtPortZero(PortRecord *port, int16_t showScreen);

// Places of the StarDock.
void ShipyardsMenu();
void HardwareEmporium();
void LibramUniversitatus();
void SinglesBar();
void Tavern();
void GalacticBank();
void CinePlex();
void FedPoliceHQ();
void Underground();
