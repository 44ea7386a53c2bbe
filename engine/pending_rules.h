// pending_rules.h - what the cargo, ownership and game-rule helpers read of code not built yet.
//
// Each name here stands for a table of another part of the core; engine/pending_rules.cpp holds
// the least harmless stand-in. As the real header lands, its include replaces the declaration
// here and the stand-in goes.
#pragma once

#include <cstdint>

#include "engine/records.h"

// Pending: the position tables are not built yet. Index = the number, counted from 1.
extern uint16_t *PlayerLocation;          // sector of player n; 0 free; 5005 claimed or dead
struct ShipInfoEntry {
    uint16_t ShipLocation;                // sector; 0 free slot; 5005 claimed
    uint16_t ShipPilot;                   // player flying it, 0 unmanned
    uint16_t Flags;                       // ShipCloaked
};
constexpr uint16_t ShipCloaked = 0x0001;
extern ShipInfoEntry *ShipInfo;
extern uint16_t *PlanetLocation;          // sector of planet n; 0 free; 65000 being made
extern int16_t FerrengiLocation[FerrengiSlots];   // 0 empty
extern int16_t AlienLocation[AlienSlots];         // 0 empty
struct FerrengiMotherState {
    int32_t Sector;                       // -1 none
    int32_t Fighters;
};
extern FerrengiMotherState FerrengiMother;
extern int32_t FerrengiFightersLarge, FerrengiFightersMedium, FerrengiFightersSmall;
