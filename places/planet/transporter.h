// transporter.h - a citadel's planetary transporter (the ship's transporter, TransportToShip, is
// declared with the outgoing calls). The planet is the citadel's record held by the caller; it is
// saved here whenever it changes.
#pragma once

#include "engine/records.h"

// The citadel's B command: a transport when the planet has a transporter, else the offer of one
// for 50,000 credits.
void PlanetTransporter(PlanetRecord &planet);
// The transport itself: a sector within the transporter's range for 10 Fuel Ore of the planet a
// hop. The player and his ship arrive in the sector (the main loop treats it as an arrival), or
// are lost when a blind transport lands inside matter.
void BeamFromPlanet(PlanetRecord &planet);
// One hop more of range for 25,000 credits.
void UpgradePlanetTransporter(PlanetRecord &planet);
