// standins.cpp - stand-ins for what the core and the frame call of places not built yet, grouped
// by the place that will fill each (declared in engine/outgoing.h).
#include "engine/outgoing.h"

#include "engine/access.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/online/movement.h"
#include "engine/online/shipstatus.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "host/hmodule.h"

void ShowNotAvailable() { TextOut.Printf("\r\x1b[0;32mSorry, that is not available at this time.\r"); }

// Pending: the Federation ports are not built yet.
void BuyAtPortZero(PortRecord *, int16_t) { ShowNotAvailable(); }
// Pending: thievery is not built yet.
void Thievery(int16_t) { ShowNotAvailable(); }
// Pending: port construction is not built yet.
void ConstructStarbase() { ShowNotAvailable(); }
// Pending: the port assault is not built yet.
void AttackPort() { ShowNotAvailable(); }

// Pending: the shipyards are not built yet.
void ShipyardsMenu() { ShowNotAvailable(); }
// Pending: the Hardware Emporium is not built yet.
void HardwareEmporium() { ShowNotAvailable(); }
// Pending: the library is not built yet.
void LibramUniversitatus() { ShowNotAvailable(); }
// Pending: the bar is not built yet.
void SinglesBar() { ShowNotAvailable(); }

// Pending: mines are not built yet.
void MineControl() { ShowNotAvailable(); }
// Pending: beacons are not built yet.
void LaunchMarkerBeacon() { ShowNotAvailable(); }
// Pending: Genesis torpedoes are not built yet.
void LaunchGenesisTorpedo() { ShowNotAvailable(); }

// Pending: transporters are not built yet.
void TransportToShip() { ShowNotAvailable(); }

// Pending: the planetary transporter is not built yet.
void PlanetTransporter(PlanetRecord *) { ShowNotAvailable(); }

// Pending: the shipyards are not built yet; their list of the player's unmanned ships in a sector
// stands in here for the tow command.
int ListOwnShipsInSector(uint16_t sector)
{
    TextOut.Printf("\x1b[0;35mShip Sect Name                  Fighters Shields Hops Type\r");
    TextOut.Printf("\x1b[1;37;44m-----------------------------------------------------------------------------\x1b[0m\r");
    const PlayerRecord &me = CurrentPlayer();
    int listed = 0;
    for (uint16_t owner : {me.GameID, me.MemberOfCorp}) {
        if (owner == 0) continue;
        for (unsigned n = 1; n <= Cfg.Ships; n++) {
            if (ShipInfo[n].ShipLocation != sector || ShipInfo[n].ShipPilot != 0 || n == CurrentShip().ShipID) continue;
            ShipRecord ship;
            LoadShip(static_cast<uint16_t>(n), &ship);
            if (ship.OwnerID != owner) continue;
            ShowOwnedShipRow(ship);
            listed++;
        }
    }
    return listed;
}
