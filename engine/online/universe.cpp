// universe.cpp - the universe tick: Ferrengi and aliens made and moved, the Federation's three
// starships on patrol, the Ferrengi mothership jumping away from traders.
#include "engine/online/universe.h"

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/movement.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "host/hmodule.h"
#include "host/hout.h"
#include "host/huser.h"

namespace {

// Runs the computer's side of the galaxy once a minute, whether or not anyone plays. UniverseTick
// fills empty Ferrengi and alien slots, rolls dice for their moves, and sends the Federation ships
// and the mothership on their way, then books its own next run. Sectors are kept in tables in
// memory, in the live configuration and in FerrengiMother, so a mover must announce the departure,
// change the stored place and announce the arrival to the right sectors. Movers that find no
// fitting sector leave things as they are.
constexpr int TickSeconds = 60;
constexpr int SpawnChance = 5;        // an empty slot fills on one tick in five
// Rolled for each starship by itself, so with a tick a minute a given ship tries to move about
// once in half an hour.
constexpr int FedShipChance = 30;
// Applies only while no trader is in her sector; a trader there makes her jump on the very next
// tick.
constexpr int MotherJumpChance = 50;
// Extra draws when a random warp slot is empty. With one warp in six slots, the first draw and 20
// more all miss in about 2 percent of cases, and the ship then stays.
constexpr int WarpRedraws = 20;

const char *const FedShipNames[FedShipCount] = {"Captain Zyrain", "Admiral Brannoc", "Fleet Admiral Korvath"};

bool IsSectorOfUniverse(uint16_t s) { return s >= 1 && s <= Cfg.Sectors; }

// Is a trader in the game in the mothership's sector?
bool TraderWithMother()
{
    for (int c = 0; c < nterms; c++) {
        // A channel counts only if it is in the game and has a block, so both are tested before
        // the player's location is read.
        const UserGameBlock *block = pUsers ? pUsers[c] : nullptr;
        if (InGame[c] && block && static_cast<int32_t>(block->Player.Location) == FerrengiMother.Sector) return true;
    }
    return false;
}

}  // namespace

const char *FedShipName(int ship) { return ship >= 0 && ship < FedShipCount ? FedShipNames[ship] : ""; }

// Hands out the configuration field itself, so assigning to the result moves the ship. Numbers
// other than 1 and 2 all give the first ship's field; a caller must check the range before.
uint16_t &FedShipSector(int ship)
{
    switch (ship) {
    case 1: return Cfg.CLexingtonLocation;
    case 2: return Cfg.CValiantLocation;
    default: return Cfg.CIntrepidLocation;
    }
}

// Whole division: at age 2 no Ferrengi slot is used yet, at age 30 there are 10, until the cap is
// reached. Aliens below get one slot for each unit of age.
int FerrengiSlotsInUse(uint16_t gameAge) { return gameAge / 3 < FerrengiSlots ? gameAge / 3 : FerrengiSlots; }
int AlienSlotsInUse(uint16_t gameAge) { return gameAge < AlienSlots ? gameAge : AlienSlots; }

void UniverseTick()
{
    const int ferrengi = FerrengiSlotsInUse(Cfg.GameAge);
    const int aliens = AlienSlotsInUse(Cfg.GameAge);
    // The tick belongs to no player, so no channel is current while it prints and moves.
    curusr(-1);
    CheckContexts(3);
    for (int i = 0; i < ferrengi; i++) {
        // Location 0 marks an empty slot. The move test below reads the location again, so a
        // newcomer may move in the tick that made him.
        if (FerrengiLocation[i] == 0 && RandMod(SpawnChance) == 0) SpawnFerrengi(static_cast<uint16_t>(i));
        // Drawn before the tests. The chance is compared with 0 ahead of the remainder, which
        // would otherwise divide by zero.
        const int r = GameRand();
        // A move chance of 0 means the Ferrengi stay where they are.
        if (Cfg.FerrengiMoveChance != 0 && r % Cfg.FerrengiMoveChance == 0 && FerrengiLocation[i] != 0)
            MoveFerrengi(static_cast<uint16_t>(i), 0);
    }
    for (int i = 0; i < aliens; i++) {
        if (AlienLocation[i] == 0 && RandMod(SpawnChance) == 0) SpawnAlien(static_cast<uint16_t>(i));
        const int r = GameRand();
        if (Cfg.AliensMoveChance != 0 && r % Cfg.AliensMoveChance == 0 && AlienLocation[i] != 0) MoveAlien(i);
    }
    if (RandMod(FedShipChance) == 0) MoveFedShip(0, 0);
    // A sector of -1 means there is no mothership to move.
    if (FerrengiMother.Sector != -1) {
        if (TraderWithMother()) JumpFerrengiMother();
        else if (RandMod(MotherJumpChance) == 0) JumpFerrengiMother();
    }
    if (RandMod(FedShipChance) == 0) MoveFedShip(1, 0);
    if (RandMod(FedShipChance) == 0) MoveFedShip(2, 0);
    clrprf();
    // A kick fires once, so the tick has to book itself again; a return before this line would
    // stop the universe for good.
    rtkick(TickSeconds, UniverseTick);
    CheckContexts(4);
}

void MoveAlien(int slot)
{
    AlienRecord a;
    // The slot is checked before LoadAlien sees it; a bad slot or a failed read is logged and
    // nothing moves.
    if (slot < 0 || slot >= AlienSlots || !LoadAlien(slot, &a)) {
        shocst("QRN: ZORVANE ERROR", "CAN'T ACQUIRE ALIEN #%u!", unsigned(slot));
        return;
    }
    const auto from = static_cast<uint16_t>(a.Location);
    if (!IsSectorOfUniverse(from)) return;
    const uint16_t to = PickEscapeSector(from, 0);
    if (to == 0) return;
    SectorRecord sec;
    ReadSector(to, &sec);
    // The alien stays put if fighters or armid mines wait in the new sector, or if HidingPlaceText
    // answers true for the old one.
    if (sec.Fighters != 0 || sec.MinesArmid != 0 || HidingPlaceText(0, 0, from)) return;
    clrprf();
    // An alignment of exactly 0 takes its title from the good ranks.
    const char *title = a.Alignment < 0 ? EvilRankTitle(a.Experience) : GoodRankTitle(a.Experience);
    TextOut.Printf("\r\x1b[1;36m%s %s\x1b[0;32m warps out of the sector.\r", title, a.AlienName);
    TellSector(from, NoChannel, NoChannel);
    // The table and the record must change together: the tick looks at AlienLocation, while the
    // next move starts from the record.
    AlienLocation[slot] = static_cast<int16_t>(to);
    a.Location = static_cast<int16_t>(to);
    SaveAlien(&a);
    TextOut.Printf("\r\x1b[1;36m%s %s\x1b[0;32m warps into the sector.\r", title, a.AlienName);
    TellSector(to, NoChannel, NoChannel);
}

void MoveFedShip(int ship, uint16_t target)
{
    if (ship < 0 || ship >= FedShipCount) return;
    uint16_t &where = FedShipSector(ship);
    // A copy, because where refers to the configuration and is overwritten at the end.
    const uint16_t c = where;
    // A ship whose sector is outside the universe (a configuration made elsewhere) stays put.
    if (!IsSectorOfUniverse(c)) return;
    uint16_t warp = SectorMap[c][RandMod(6)];
    for (int i = 0; i < WarpRedraws && warp == 0; i++) warp = SectorMap[c][RandMod(6)];
    uint16_t dest = target;
    // Target 0 means a patrol step through a random warp, which avoids fighters and armid mines. A
    // given target is taken as it is, without a look at its defences.
    if (target == 0) {
        if (warp == 0 || !IsSectorOfUniverse(warp)) return;
        SectorRecord sec;
        ReadSector(warp, &sec);
        if (sec.Fighters != 0 || sec.MinesArmid != 0) return;
        dest = warp;
    } else if (!IsSectorOfUniverse(target)) {
        return;
    }
    clrprf();
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m warps out of the sector.\r", FedShipName(ship));
    TellSector(c, NoChannel, NoChannel);
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m warps into the sector.\r", FedShipName(ship));
    TellSector(dest, NoChannel, NoChannel);
    clrprf();
    where = dest;
}

void JumpFerrengiMother()
{
    // The sectors she may jump to: 11 to the one before the last, but the StarDock's.
    const int last = Cfg.Sectors - 1;
    const bool dockAmong = Cfg.StarDockSector >= 11 && Cfg.StarDockSector <= last;
    // With 1000 sectors and the StarDock in 500, last is 999 and count 988. With 11 sectors last
    // is 10 and count 0, so she stays.
    const int count = last - 10 - (dockAmong ? 1 : 0);
    if (count <= 0) return;
    auto a = static_cast<uint16_t>(11 + RandMod(count));
    // Closes the gap left by the StarDock. In the example the draw gives 11 to 998; 499 stays, 500
    // becomes 501 and 998 becomes 999.
    if (dockAmong && a >= Cfg.StarDockSector) a++;
    FerrengiMotherTaunt();
    clrprf();
    TextOut.Printf("\r\x1b[1;36m%s's ship vanishes in a brilliant flash of warp energy!\r", "Overlord Kvir Rylach");
    // Skipped when she has no sector yet, as there is nobody to see her leave.
    if (FerrengiMother.Sector > 0) TellSector(static_cast<uint16_t>(FerrengiMother.Sector), NoChannel, NoChannel);
    clrprf();
    TextOut.Printf("\r\x1b[1;5;31mMassive subspace disturbance detected in this sector, Sir!\x1b[0m\r");
    TellSector(a, NoChannel, NoChannel);
    FerrengiMother.Sector = a;
    SectorRecord sec;
    ReadSector(a, &sec);
    if (sec.Fighters != 0) {
        // Sent before the owner is overwritten, since afterwards the record no longer tells whom
        // to warn.
        SendMessage(sec.FightOwnerID, IdDeployedFighters,
                    "\x1b[0;32mSector \x1b[1;33m%u\x1b[0;32m: \x1b[1;31mFighters disrupted from unknown source!  "
                    "\x1b[1;5;31mControl fail!\x1b[0m",
                    unsigned{a});
        sec.FightOwnerID = IdFerrengi;
        WriteSector(&sec, 0);
    }
    if (sec.MineOwnerID != 0) {
        sec.MineOwnerID = IdFerrengi;
        WriteSector(&sec, 0);
    }
}
