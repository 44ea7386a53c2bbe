// aliens.cpp - the alien traders: born at the Federation's gates and ports, and ambushing traders
// of the other side who arrive where they are.
#include <cstdio>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/outgoing.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "places/combat/combat.h"

namespace {

// Bounds the search for a ship type, so that a table in which no type qualifies cannot keep the
// loop running.
constexpr int ShipTypeDraws = 99;
constexpr uint8_t NoAlienShipType = 5;   // the Corporate FlagShip is no alien's

int32_t AtMost(int32_t v, int32_t max) { return v < max ? v : max; }

}  // namespace

// Builds the newcomer in memory and touches the location table and the file only at the end. Each
// early return therefore leaves the slot's former alien in place.
void SpawnAlien(uint16_t slot)
{
    if (slot >= AlienSlots) return;
    const int32_t age = Cfg.GameAge;
    AlienRecord a{};
    std::snprintf(a.AlienName, sizeof a.AlienName, "%s", RandomAlienName());
    std::snprintf(a.AlienShipName, sizeof a.AlienShipName, "%s", RandomShipName());
    const uint16_t birthplaces[6] = {Cfg.PortZero[0], Cfg.PortZero[1], Cfg.StarDockSector, 10, 8, 6};
    const uint16_t where = birthplaces[RandMod(6)];
    a.Location = static_cast<int16_t>(where);
    a.Slot = slot;
    int type = 0;
    for (int i = 0; i < ShipTypeDraws && type == 0; i++) {
        const int t = RandMod(8) + 1;
        if (t != NoAlienShipType && ShipTypeInTable(t) && ShipTypeAt(t).Buyable) type = t;
    }
    if (type == 0) return;
    const ShipTypeDef &row = ShipTypeAt(type);
    a.ShipType = static_cast<uint8_t>(type);
    a.SubType = static_cast<uint8_t>(RandMod(25));
    // Strength grows with the age of the game but is cut to what the ship can carry. At age 30 the
    // shield draw runs from 1 to 300, and a type with ShieldMax 200 stops it there.
    a.Shields = AtMost(RandMod(age * 10) + 1, row.ShieldMax);
    a.Fighters = AtMost(RandMod(age * 20) + 30, row.FightMax);
    a.Holds = static_cast<uint16_t>(AtMost(RandMod(age) + 6, row.HoldMax));
    // The ceiling is itself drawn, from 2 to 31 times the age, which makes veterans rarer than
    // beginners.
    const int32_t e = (RandMod(30) + 2) * age;
    a.Experience = RandMod(e) + 1;
    a.Corbomite = static_cast<uint16_t>(a.Experience / 50);
    // Runs from -349 to 250, so evil aliens are somewhat more common than good ones.
    a.Alignment = RandMod(600) - 349;
    const int32_t days = RandMod(age) + 2;
    const int32_t purse = RandMod(1000) + 2;
    a.Credits = static_cast<double>(days) * purse;
    // Good aliens carry a quarter of the Corbomite: 300 experience gives 6, and this leaves 1.
    if (a.Alignment > 0) a.Corbomite = static_cast<uint16_t>(a.Corbomite / 4);
    // A birthplace outside this universe (an unset port-zero sector) bears nobody.
    if (where == 0 || where > Cfg.Sectors) return;
    AlienLocation[slot] = a.Location;
    uint16_t key = slot;
    AlienRecord old;
    // The slot is the key, so its old record is removed before the new one is inserted. Delete
    // acts on the record that AcqEQ has just found.
    if (AlienFile.AcqEQ(&old, &key, AliKeySlot)) AlienFile.Delete();
    AlienFile.Insert(&a);
}

void AlienAmbush()
{
    if (RandMod(10) != 0) return;
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    if (me.GameID == 0) return;
    // In Federation space, traders who are not evil and have less than 1000 experience are left
    // alone.
    if (InFedSpace() && me.Alignment >= 0 && me.Experience < 1000) return;
    for (int s = 0; s < AlienSlots; s++) {
        if (AlienLocation[s] != static_cast<int16_t>(me.Location)) continue;
        AlienRecord a;
        if (!LoadAlien(s, &a)) continue;
        if (!((me.Alignment > 5 && a.Alignment < 0) || (me.Alignment < -5 && a.Alignment > 0))) continue;
        // A ship too strong for this alien ends the whole search, not just this alien's turn. An
        // alien with 700 fighters (100) attacks a ship with 800 (100) but not one with 808 (101).
        if (a.Fighters / 7 < ship.Fighters / 8) return;
        const int16_t strong = me.Experience >= 500 || a.Experience - me.Experience >= 100;
        const int32_t wave = EnemyWaveSize(strong, a.Fighters);
        if (wave <= 0) return;
        BattleRecord b{};
        SetAttackerFromAlien(&b, a);
        b.AttackerFighters = wave;
        const bool destroyed = SufferEnemyWave(a.AlienName, 1, b);
        // The alien's losses are stored before the outcome is looked at, so they count even when
        // the player's ship is lost.
        a.Fighters -= b.AttackerLosses;
        SaveAlien(&a);
        if (destroyed) {
            ShipDestroyed();
            return;
        }
        SaveCurrentPlayer();
        return;
    }
}
