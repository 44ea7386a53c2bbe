// ferrengi.cpp - the Ferrengi raiders: made from their home base's fighters, wandering through
// mines and deployed fighters, hailing and boarding traders, firing at them, and fought, beaten
// and captured by them.
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/battle.h"
#include "engine/online/movement.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hmodule.h"
#include "host/hout.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/combat/combat.h"

namespace {

// Interval between two runs of the boarding timer. A hail can fall anywhere inside an interval, so
// with a countdown of 2 the trader has between 5 and 10 seconds to leave or find shelter.
constexpr int BoardingSeconds = 5;
constexpr int HailTicks = 2;          // the boarding comes on the second timer tick after the hail
// Cap on the Loot of one Ferrengi. Loot turns into Corbomite when his ship is beaten, so the cap
// also bounds the trap: 100 * 20 = 2000 points of damage.
constexpr uint32_t MostLoot = 100;

const char *TimeNow() { return FormatTime12(now()); }
const char *DateNow() { return FormatDate(GameToday()); }

// An owner of 0 means nobody, and the Ferrengi's own mines and fighters let their raiders pass, so
// neither stops a move.
bool HostileOwner(uint16_t owner) { return owner != 0 && owner != IdFerrengi; }

// The fighters a new Ferrengi of this slot may take at most.
int32_t SlotCap(int slot)
{
    // The bounds are inclusive: slot 20 still gets the small cap, slots 21 to 30 the medium one,
    // and from 31 on the large one applies.
    if (slot <= 20) return FerrengiFightersSmall;
    if (slot <= 30) return FerrengiFightersMedium;
    return FerrengiFightersLarge;
}

// A slot number alone does not identify a raider, because a slot can be filled again by a new
// Ferrengi. The commander and ship name are compared too, so an attack prepared against one is not
// carried out on his successor.
bool SameFerrengi(const FerrengiRecord &a, const FerrengiRecord &b)
{
    return a.Slot == b.Slot && std::strncmp(a.Commander, b.Commander, sizeof a.Commander) == 0 &&
           std::strncmp(a.FerrengiShipName, b.FerrengiShipName, sizeof a.FerrengiShipName) == 0;
}

// "Commander X warps out of / into the sector." to everybody in a sector.
void TellWarp(uint16_t sector, const char *commander, bool into)
{
    // The text goes through the shared TextOut buffer, so whatever was gathered there for the
    // current player has to be sent or cleared before this is called.
    TextOut.Printf("\r\x1b[1;36mCommander %s\x1b[0;32m warps %s the sector.\r", commander, into ? "into" : "out of");
    TellSector(sector, NoChannel, NoChannel);
}

// Is the trader on this channel out in space, where a Ferrengi can reach him (not landed, docked
// or trading at a port)?
bool InOpenSpace(int chan)
{
    const UserGameBlock *block = pUsers ? pUsers[chan] : nullptr;
    return block && block->Player.PlanetID == 0 && PortLock[chan] == 0;
}

// The Corbomite trap of a Ferrengi's ship; true when it destroyed the player's ship.
bool FerrengiTrap(const FerrengiRecord &f)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const int32_t damage = static_cast<int32_t>(f.Loot) * 20;
    TextOut.Printf("\x1b[1;5;31mThe other ship was booby trapped with Corbomite devices!\x1b[0m\r");
    UserLog("\x1b[1;36m%s\x1b[1;5;31m took radiation damage attacking \x1b[1;33m%s", me.GameName, f.Commander);
    GameLog("  - Corbomite detonation... %ld pnts on user %s", long{damage}, me.GameName);
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r", long{damage});
    if (!CorbomiteBlast(damage, false)) return false;
    TextOut.Printf("\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\r\r");
    // A quarter of the experience is lost. The division drops the remainder, so a player with 3
    // points loses nothing and the call is skipped.
    if (me.Experience / 4 != 0) AddExperience(me.GameID, -(me.Experience / 4), 1);
    GameLog("%s was destroyed by %s's Corbomite Devices.", me.GameName, f.Commander);
    LogCorbomiteLoss();
    if (ship.ShipType != EscapePodType) TextOut.Printf("\x1b[1;33mYou rush to an escape pod and abandon ship...\r");
    return true;
}

}  // namespace

bool FerrengiMayEnter(uint16_t sector)
{
    // The lower bound also refuses 0, which is how an unused warp entry reads, so callers can pass
    // an entry of SectorMap straight in.
    return sector > 10 && sector <= Cfg.Sectors && sector != Cfg.StarDockSector && !FederalInSector(sector);
}

// A new raider is paid for with fighters from the home base sector. The slot, the base and the
// number of fighters are checked before anything is written, so a refusal leaves the base and the
// slot as they were.
void SpawnFerrengi(uint16_t slot)
{
    const uint16_t home = Cfg.FerrHomeBase;
    if (slot >= FerrengiSlots || home == 0 || home > Cfg.Sectors) return;
    SectorRecord base;
    ReadSector(home, &base);
    // Fighters at the home base count only while the Ferrengi own them; if someone else holds the
    // sector, spare becomes negative below and no raider is made.
    int32_t spare = base.Fighters > 0 && base.FightOwnerID == IdFerrengi ? base.Fighters : 0;
    // FerrengiFightersMedium stays behind as the base's garrison. What remains must reach half of
    // FerrengiFightersSmall, otherwise the raider would be too weak to send out.
    spare -= FerrengiFightersMedium;
    if (spare < FerrengiFightersSmall / 2) return;
    FerrengiRecord f{};
    f.Slot = slot;
    std::snprintf(f.Commander, sizeof f.Commander, "%s", RandomFerrengiName());
    std::snprintf(f.FerrengiShipName, sizeof f.FerrengiShipName, "%s", RandomShipName());
    f.Location = static_cast<int16_t>(home);
    const int32_t cap = SlotCap(slot);
    f.Fighters = cap < spare ? cap : spare;
    // One shield point for 15 fighters, rounded down: 1500 fighters give 100 shields.
    f.Shields = f.Fighters / 15;
    if (f.Fighters <= 0) return;
    FerrengiLocation[slot] = static_cast<int16_t>(home);
    base.Fighters -= f.Fighters;
    if (base.Fighters < 0) base.Fighters = 0;
    WriteSector(&base, 0);
    uint16_t key = slot;
    FerrengiRecord old;
    // A record left over in this slot is deleted before the insert, so that the slot key leads to
    // one Ferrengi. Delete acts on the record AcqEQ has just made current.
    if (FerrengiFile.AcqEQ(&old, &key, FerKeySlot)) FerrengiFile.Delete();
    clrprf();
    TellWarp(home, f.Commander, true);
    FerrengiFile.Insert(&f);
}

// Moves one raider by a sector. A target of 0 lets him wander to a random neighbour; any other
// value is taken as given, with no check that a warp leads there. Mines and then fighters in the
// target can end the move, and the location table and the record change only after both are
// passed.
void MoveFerrengi(uint16_t slot, uint16_t target)
{
    if (slot >= FerrengiSlots) return;
    const auto current = static_cast<uint16_t>(FerrengiLocation[slot]);
    if (current == 0 || current > Cfg.Sectors) return;
    FerrengiRecord f;
    if (!LoadFerrengi(slot, &f)) return;
    if (target == 0) {
        // A sector has six warp entries and 0 marks an unused one, so drawing is repeated until a
        // real warp turns up. The limit of 20 draws keeps a sector without warps from looping
        // forever; the raider then stays where he is.
        for (int i = 0; i < 20 && target == 0; i++) target = SectorMap[current][RandMod(6)];
        if (target == 0) return;
    }
    if (!FerrengiMayEnter(target)) return;
    if (HidingPlaceText(0, 0, static_cast<uint16_t>(f.Location))) return;
    clrprf();
    SectorRecord sec;
    ReadSector(target, &sec);
    // Mines come before fighters, and both calls work on the same f and sec. The fighter check
    // therefore sees the raider already weakened, and its write of the sector keeps the reduced
    // mine count. A 0 from either call ends the move: after the mines the raider has been deleted,
    // after the fighters he has been saved in his old sector.
    if (sec.MinesArmid > 0 && HostileOwner(sec.MineOwnerID) && !FerrengiHitsMines(f, sec)) return;
    if (sec.Fighters > 0 && HostileOwner(sec.FightOwnerID) && !FerrengiMeetsFighters(f, sec)) return;
    // Told only once the move has happened.
    TellWarp(target, f.Commander, true);
    TellWarp(current, f.Commander, false);
    // The table in memory and the Location in the record must agree, because hails, boardings and
    // attacks look for the raider through the table.
    FerrengiLocation[slot] = static_cast<int16_t>(target);
    f.Location = static_cast<int16_t>(target);
    SaveFerrengi(&f);
}

// Returns 0 when the mines destroyed the raider, whose record is then already deleted and must not
// be saved again. Otherwise it returns 1 and the damage is only in f, which the caller has to
// store.
int16_t FerrengiHitsMines(FerrengiRecord &f, SectorRecord &sector)
{
    const int m = sector.MinesArmid;
    // Each mine adds ten percent to the chance of a hit: 3 mines hit in 30 of 100 cases, and 10 or
    // more cannot be missed.
    if (RandMod(100) >= m * 10) return 1;
    TextOut.Printf("\x1b[1;36m%s\x1b[0;32m hit a mine!\r", f.Commander);
    TellSector(sector.Number, NoChannel, NoChannel);
    // Half of the mines go off, rounded up, so a single mine does explode. With 5 mines, 3 explode
    // for 10 to 15 points each, 30 to 45 in all, and 2 remain.
    const int exploding = (m + 1) / 2;
    int32_t damage = 0;
    for (int i = 0; i < exploding; i++) damage += RandMod(6) + 10;
    sector.MinesArmid = static_cast<uint8_t>(sector.MinesArmid - exploding);
    WriteSector(&sector, 0);
    SendMessage(sector.MineOwnerID, IdNoSender,
                "\x1b[0;32mYour mines in \x1b[1;33m%u\x1b[0;32m did \x1b[1;33m%u\x1b[0;32m damage to \x1b[1;36m%s",
                unsigned{sector.Number}, unsigned(damage), f.Commander);
    f.Shields -= damage;
    if (f.Shields < 0) {
        // Shields is negative here and holds the damage they could not take, so adding it reduces
        // the fighters. With 20 shields and 42 damage, Shields becomes -22 and 22 fighters are
        // lost.
        f.Fighters += f.Shields;
        if (f.Fighters < 1) {
            UserLog("\x1b[1;36m%s\x1b[0;32m was blown up by mines!", f.Commander);
            TextOut.Printf("\x1b[1;36m%s\x1b[0;32m was blown up by mines!", f.Commander);
            TellSector(sector.Number, NoChannel, NoChannel);
            GameLog("%s got blown up by mines.", f.Commander);
            UserLog("\x1b[1;36m%s's \x1b[1;31m%s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by some mines at "
                    "\x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s",
                    f.Commander, FerrengiClassName(f.Slot), TimeNow(), DateNow());
            DeleteFerrengi(f.Slot);
            return 0;
        }
        f.Shields = 0;
    }
    f.LastBlocked = sector.Number;
    return 1;
}

// The raider breaks through only with at least twice the sector's fighters. Otherwise he is stored
// with the sector noted as the one that blocked him, and 0 tells the caller to leave him where he
// is. That save also keeps any mine damage taken just before.
int16_t FerrengiMeetsFighters(FerrengiRecord &f, SectorRecord &sector)
{
    // The doubling is done in 64 bits because twice a large fighter count could overflow 32 bits.
    if (f.Fighters < 2 * static_cast<int64_t>(sector.Fighters)) {
        f.LastBlocked = sector.Number;
        SaveFerrengi(&f);
        return 0;
    }
    SendMessage(sector.FightOwnerID, IdNoSender,
                "\x1b[0;32mYour fighters in sector \x1b[1;33m%u\x1b[0;32m lost \x1b[1;33m%ld\x1b[0;32m fighting off "
                "\x1b[1;36m%s",
                unsigned{sector.Number}, long{sector.Fighters}, f.Commander);
    f.Fighters -= sector.Fighters;
    if (f.Fighters < 1) f.Fighters = 1;
    // After losing as many fighters as he destroyed, he leaves a tenth of the rest to hold the
    // sector. With 1000 against 500 he has 500 left, posts 50 and flies on with 450. Below 10 the
    // tenth rounds down to none.
    const int32_t left = f.Fighters / 10;
    sector.Fighters = left;
    f.Fighters -= left;
    sector.FighterMode = static_cast<uint8_t>(RandMod(2));
    sector.FightOwnerID = IdFerrengi;
    // Tolls the former owner collected are not the Ferrengi's to hand on.
    sector.TollCollected = 0;
    WriteSector(&sector, 0);
    return 1;
}

// Lets at most one Ferrengi in the player's sector react to him, and in half of the calls none
// does. One who remembers him as an attacker fires at once; any other sends a hail, which only
// records slot and countdown here and leaves the boarding to the timer.
void FerrengiHail()
{
    if (RandMod(2) == 1) return;
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    // A HailSlot other than -1 means a boarding is already pending, and a second hail would
    // overwrite it.
    if (!IsChannel(usrnum) || me.Location <= 10 || me.Location == Cfg.StarDockSector || HailSlot[usrnum] != -1) return;
    const int64_t strength = (static_cast<int64_t>(ship.Fighters) + ship.Shields) * 5;
    for (int s = 0; s < FerrengiSlots; s++) {
        if (FerrengiLocation[s] != static_cast<int16_t>(me.Location)) continue;
        FerrengiRecord f;
        // A raider dares this only with at least 1.25 times the player's fighters and shields
        // together. For 800 fighters and 200 shields the strength is 5000, so he needs 1250
        // fighters. A weaker one is passed over and the next slot is tried.
        if (!LoadFerrengi(s, &f) || static_cast<int64_t>(f.Fighters) * 4 < strength) continue;
        for (uint16_t a : f.Attackers) {
            if (a != 0 && a == me.GameID) {
                FerrengiAttack(s, 1, 1);
                return;
            }
        }
        HailSlot[usrnum] = s;
        HailCountdown[usrnum] = HailTicks;
        // The player's pending text is sent first, since the buffer is used next for the others in
        // the sector. The announcement is then printed a second time for the player himself, whom
        // TellSector leaves out.
        SendOutput(usrnum);
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is powering up weapons systems!\r", f.Commander);
        TellSector(me.Location, usrnum, NoChannel);
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is powering up weapons systems!\r", f.Commander);
        TextOut.Printf("\r\x1b[0;35mReceived from \x1b[1;36mThe Ferrengi\x1b[0;35m at \x1b[1;33m%s\x1b[0;35m S.D. "
                       "\x1b[1;33m%s\x1b[0;35m:\r\x1b[1;36mGreetings HooMan!  This is Daimohn %s commanding the\r"
                       "\x1b[1;36m%s.  Lower your shields and prepare to be boarded.\r\x1b[1;36mWe will exact tribute "
                       "from you and then be on our way, otherwise we\rwill turn your excuse for a ship into so many "
                       "pieces of space junk.\r\r",
                       TimeNow(), DateNow(), f.Commander, f.FerrengiShipName);
        return;
    }
}

// Runs without a current channel and sets one for each boarding, because FerrengiBoarding works on
// the current player. It puts itself back on the timer at the end; without that no further hail
// would be followed up.
void FerrengiBoardingTimer()
{
    CheckContexts(3);
    for (int c = 0; c < nterms; c++) {
        if (HailSlot[c] == -1) continue;
        if (--HailCountdown[c] > 0) continue;
        const int slot = HailSlot[c];
        // The hail is cleared before the checks, so it is used up even when the boarding falls
        // through, and the player can be hailed again.
        HailSlot[c] = -1;
        curusr(c);
        const UserGameBlock *block = pUsers ? pUsers[c] : nullptr;
        // Much can change between hail and boarding: the player may have left the game, warped
        // away, landed or docked, and the Ferrengi may have moved. In each of these cases nothing
        // happens.
        if (InGame[c] && block && slot >= 0 && slot < FerrengiSlots &&
            static_cast<int16_t>(block->Player.Location) == FerrengiLocation[slot] && InOpenSpace(c))
            FerrengiBoarding(slot);
        clrprf();
        curusr(-1);
    }
    rtkick(BoardingSeconds, FerrengiBoardingTimer);
    CheckContexts(4);
}

void FerrengiBoarding(int slot)
{
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r\x1b[1;5;31mWe are being boarded by the Ferrengi!\r\r\x1b[0m");
    if (ship.OreInv) TextOut.Printf("\x1b[0;32mThe Ferrengi take all \x1b[1;33m%u\x1b[0;32m hold(s) of Fuel Ore\r", unsigned{ship.OreInv});
    if (ship.OrgInv) TextOut.Printf("\x1b[0;32mThe Ferrengi take all \x1b[1;33m%u\x1b[0;32m hold(s) of Organics\r", unsigned{ship.OrgInv});
    if (ship.EquInv) TextOut.Printf("\x1b[0;32mThe Ferrengi take all \x1b[1;33m%u\x1b[0;32m hold(s) of Equipment\r", unsigned{ship.EquInv});
    // The cargo is valued before it is zeroed. Colonists are taken as well, but they add nothing
    // to the value and are not mentioned to the player.
    const uint32_t value = ship.OreInv * 25u + ship.OrgInv * 50u + ship.EquInv * 90u;
    ship.OreInv = ship.OrgInv = ship.EquInv = ship.ColInv = 0;
    uint32_t taken = 0;
    // Cargo worth less than 50 for each hold also costs a tenth of the holds; ships with 10 holds
    // or fewer are spared. With 40 holds and 20 Fuel Ore the value is 500, below 2000, so 4 holds
    // go.
    if (value < ship.Holds * 50u && ship.Holds > 10) {
        TextOut.Printf("\x1b[1;36mHooman!  This is NOT ENOUGH!\r");
        TextOut.Printf("\x1b[1;36mWe will take some of your holds to make it worth our time!\r");
        taken = ship.Holds / 10u;
        TextOut.Printf("\x1b[0;32mThe Ferrengi take \x1b[1;33m%u\x1b[0;32m of your holds!\r", unsigned(taken));
        ship.Holds = static_cast<uint8_t>(ship.Holds - taken);
    }
    FerrengiRecord f;
    if (LoadFerrengi(slot, &f)) {
        // Loot grows by one for each full 1000 of cargo value and one for each hold taken. A
        // hundred holds of Equipment are worth 9000 and add 9. If the Ferrengi can no longer be
        // loaded, the player's losses stand all the same.
        f.Loot += value / 1000 + taken;
        if (f.Loot > MostLoot) f.Loot = MostLoot;
        SaveFerrengi(&f);
    }
    SaveCurrentPlayer();
    TextOut.Printf("\r");
    SendToChannel(usrnum, 0);
    clrprf();
}

int32_t EnemyWaveSize(int16_t strong, int32_t enemyFighters)
{
    // The wave is measured against the player's fighters, not the enemy's: against 1000 it is 1250
    // when strong and 700 otherwise. A result of 0 is replaced by 1 to 5.
    auto wave = static_cast<int32_t>(CurrentShip().Fighters * (strong ? 1.25 : 0.7));
    if (wave == 0) wave = RandMod(5) + 1;
    // The enemy keeps at least a tenth at home. An enemy with a single fighter comes out at 0
    // here, which callers take as no wave.
    if (wave >= enemyFighters) wave = static_cast<int32_t>(enemyFighters * 0.9);
    return wave;
}

// Fights the wave and applies the losses to the player's ship only. The attacker's losses stay in
// the battle record for the caller to subtract and store, and the same goes for saving the player
// and for running ShipDestroyed.
bool SufferEnemyWave(const char *enemy, int16_t announce, BattleRecord &b)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (announce) {
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is powering up weapons systems!\r", enemy);
        TellSector(me.Location, usrnum, NoChannel);
        TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is powering up weapons systems!\r", enemy);
        SendOutput(usrnum);
    }
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m launches a wave of fighters at \x1b[1;36m%s\x1b[0;32m.\r", enemy,
                   me.GameName);
    TellSector(me.Location, usrnum, NoChannel);
    TextOut.Printf("\r\x1b[1;36m%s\x1b[1;5;31m launches a wave of fighters at your ship!\x1b[0m\r", enemy);
    SetDefenderFromPlayer(&b, me);
    ResolveBattle(&b, 0);
    if (ship.Photons > 0) PhotonAccident();
    ship.Shields -= b.DefenderShieldLosses;
    // As long as one shield point is left the ship survives and its fighters are not touched. Once
    // the shields are gone, the ship is lost if no fighter remains.
    if (ship.Shields >= 1) {
        TextOut.Printf("\x1b[1;36mYour ship's shields absorb the brunt of the attack!\r");
        return false;
    }
    ship.Fighters -= b.DefenderFighterLosses;
    ship.Shields = 0;
    if (ship.Fighters >= 1) {
        TextOut.Printf("\x1b[1;33m%ld\x1b[1;36m K3-A Fighters destroyed by the attack!\r", long{b.DefenderFighterLosses});
        return false;
    }
    TextOut.Printf("\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\x1b[0m\r\r");
    UserLog("\x1b[1;36m%s\x1b[1;5;31m DESTROYED \x1b[0m\x1b[1;36m%s's %s\x1b[0;32m at \x1b[1;33m%s\x1b[0;32m on "
            "\x1b[1;33m%s",
            enemy, me.GameName, ShipTypeAt(ship.ShipType).ShipClass, TimeNow(), DateNow());
    return true;
}

void FerrengiAttack(int slot, int16_t strong, int16_t announce)
{
    FerrengiRecord f;
    if (slot < 0 || slot >= FerrengiSlots || !LoadFerrengi(slot, &f)) return;
    const int32_t wave = EnemyWaveSize(strong, f.Fighters);
    if (wave <= 0) return;
    BattleRecord b{};
    SetAttackerFromFerrengi(&b, f);
    b.AttackerFighters = wave;
    const bool destroyed = SufferEnemyWave(f.Commander, announce, b);
    f.Fighters -= b.AttackerLosses;
    // The player is noted even though the Ferrengi fired first, so at a later meeting FerrengiHail
    // skips the hail and attacks.
    NoteFerrengiAttacker(f);
    // The enemy is stored before ShipDestroyed runs, so his losses are kept whatever becomes of
    // the player.
    SaveFerrengi(&f);
    if (destroyed) {
        ShipDestroyed();
        return;
    }
    SaveCurrentPlayer();
}

void NoteFerrengiAttacker(FerrengiRecord &f)
{
    const uint16_t me = CurrentPlayer().GameID;
    if (me == 0) return;
    for (uint16_t a : f.Attackers)
        if (a == me) return;
    // The list holds three names, newest first, and the oldest drops out: with 7, 4, 2 stored,
    // player 9 makes it 9, 7, 4. A player already listed keeps his place.
    f.Attackers[2] = f.Attackers[1];
    f.Attackers[1] = f.Attackers[0];
    f.Attackers[0] = me;
}

int32_t AskFerrengiWave(const std::function<bool()> &stillHere)
{
    const ShipRecord &ship = CurrentShip();
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    int32_t limit = type.FightMax < type.MaxAttack ? type.FightMax : type.MaxAttack;
    // AskWaveSize reports a number too big for 16 bits as 65536, so the limit must stay below that
    // for such input to be refused.
    if (limit > 65535) limit = 65535;
    for (;;) {
        const int32_t n = AskWaveSize(limit < ship.Fighters ? limit : ship.Fighters);
        // The question waits for input, and meanwhile the enemy may move, be beaten or lose
        // fighters. He is therefore looked up again after each answer, before the number is
        // judged.
        if (!stillHere()) {
            TextOut.Printf("\r\x1b[1;5;31mThe Ferrengi is no longer here!  Aborting...\r\x1b[0m");
            return 0;
        }
        if (n <= 0) return 0;
        if (n > limit) {
            TextOut.Printf("\x1b[1;36mYour computer can only control \x1b[1;33m%s\x1b[1;36m fighters at once in an attack.\r",
                           CommaLong(limit));
            continue;
        }
        if (n > ship.Fighters) {
            TextOut.Printf("\r\x1b[1;5;31mYou don't have that many fighters.\r");
            continue;
        }
        return n;
    }
}

void AttackFerrengi(FerrengiRecord &ferrengi)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    const int slot = ferrengi.Slot;
    if (slot >= FerrengiSlots) return;
    if (ferrengi.Shields > 0 && type.CombatScanner && FerrengiFighters(slot) > 0)
        TextOut.Printf("\x1b[0;32mCombat scanners show enemy shields at %d\x1b[0;32m%%\r",
                       static_cast<int>(PercentOf(ferrengi.Shields, FerrengiFighters(slot))));
    if (ship.Fighters <= 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any fighters!\r");
        return;
    }
    FerrengiRecord f = ferrengi;
    // The check also refreshes f, so the battle is fought with the Ferrengi's state after the last
    // answer. The caller's ferrengi stays unchanged and serves as the identity to compare with.
    const int32_t n = AskFerrengiWave([&] {
        FerrengiRecord now{};
        if (FerrengiLocation[slot] != static_cast<int16_t>(me.Location) || !LoadFerrengi(slot, &now) ||
            !SameFerrengi(now, ferrengi))
            return false;
        f = now;
        return true;
    });
    if (n <= 0) return;
    BattleRecord b{};
    SetAttackerFromPlayer(&b, me);
    b.AttackerFighters = n;
    SetDefenderFromFerrengi(&b, f);
    const int r = ResolveBattle(&b, 1);
    if (r == BattleNoAttack) return;
    TextOut.Printf("\r");
    ship.Fighters -= b.AttackerLosses;
    f.Fighters -= b.DefenderFighterLosses;
    f.Shields -= b.DefenderShieldLosses;
    // The ship is captured rather than destroyed when fewer than 3 fighters of the winning wave
    // are left: 500 sent with 498 lost captures it, with 497 lost it does not.
    const int16_t captured = r == BattleDefenderWiped && n - b.AttackerLosses < 3;

    if (f.Attackers[0] == 0) f.Attackers[0] = me.GameID;
    else if (f.Attackers[1] == 0 && f.Attackers[0] != me.GameID) f.Attackers[1] = me.GameID;
    else if (f.Attackers[2] == 0 && f.Attackers[1] != me.GameID) f.Attackers[2] = me.GameID;

    // One roll of 1 to 200 credits sets the price for all fighters killed in this attack; a roll
    // of 50 with 300 kills pays 15000.
    const double bounty = static_cast<double>(RandMod(200) + 1) * b.DefenderFighterLosses;
    if (bounty > 0) {
        TextOut.Printf("\x1b[0;32m(You just received \x1b[1;33m%s\x1b[0;32m Bounty Credits for killing those Ferrengi "
                       "fighters)\r",
                       CommaLong(static_cast<long>(bounty)));
        me.Credits += bounty;
    }
    const int32_t w = Cfg.GameAge * 30;
    const int32_t t = (slot / 10) * 250;
    // The reward grows with the player's own losses. At GameAge 100 against slot 25 with 2000
    // fighters lost, k is 2: a player of good alignment gets 3000 / 12 * 2 = 500 experience and 41
    // * 2 = 82 alignment, an evil one 3000 / 15 * 2 = 400 experience.
    const double k = b.AttackerLosses * 0.001;
    if (Cfg.GameAge != 0) {
        if (me.Alignment >= 0) {
            const auto x = static_cast<int32_t>((w / 12) * k);
            if (x > 0) {
                TextOut.Printf("\x1b[0;32mFor attacking this Ferrengi Scum ");
                AddExperience(me.GameID, x, 1);
                const auto y = static_cast<int32_t>((t / 12) * k);
                if (y > 0) AddAlignment(me.GameID, y, 1, 1);
            }
        } else {
            const auto x = static_cast<int32_t>((w / 15) * k);
            if (x > 0) {
                TextOut.Printf("\x1b[0;32mFor attacking this Ferrengi ");
                AddExperience(me.GameID, x, 1);
            }
        }
    }
    ShowFighterLosses(&b);

    if (r == BattleDefenderWiped) {
        // The order matters: the aftermath still needs the beaten Ferrengi's data, then his record
        // is deleted and the player saved, and ShipDestroyed comes last.
        const int16_t dead = FerrengiDefeated(f, captured);
        f.Location = 0;
        DeleteFerrengi(slot);
        SaveCurrentPlayer();
        if (dead) ShipDestroyed();
        return;
    }
    const auto here = static_cast<uint16_t>(f.Location);
    // He tries to flee if he lost fighters and now has less than 0.8 of what the player has left:
    // against 1000 he runs with 799 but stays with 800.
    if (b.DefenderFighterLosses > 0 && f.Fighters < 0.8 * ship.Fighters && here != 0 && here <= Cfg.Sectors) {
        uint16_t to = 0;
        for (int i = 1; i <= 12 && to == 0; i++) {
            const uint16_t w2 = SectorMap[here][RandMod(6)];
            // The twelfth pass is discarded, so he has eleven draws to find a warp. He flees only
            // into sectors without fighters or with Ferrengi ones, which is why this path needs no
            // fight on arrival.
            if (i == 12 || w2 == 0 || !FerrengiMayEnter(w2)) continue;
            SectorRecord s;
            ReadSector(w2, &s);
            if (s.Fighters == 0 || s.FightOwnerID == IdFerrengi) to = w2;
        }
        if (to != 0 && HidingPlaceText(0, 0, here)) to = 0;
        SendOutput(usrnum);
        if (to != 0) {
            TellWarp(here, f.Commander, false);
            f.Location = static_cast<int16_t>(to);
            FerrengiLocation[slot] = static_cast<int16_t>(to);
            TellWarp(to, f.Commander, true);
        } else {
            TextOut.Printf("\x1b[1;36m%s\x1b[0;32m attempts to warp out of the sector, but fails!\r", f.Commander);
            TellSector(here, NoChannel, NoChannel);
        }
    }
    TextOut.Printf("\x1b[0;32mYou destroyed \x1b[1;33m%ld\x1b[0;32m enemy fighters, \x1b[1;33m%ld\x1b[0;32m remain.\r",
                   long{b.DefenderFighterLosses}, long{f.Fighters});
    SaveFerrengi(&f);
    SaveCurrentPlayer();
}

int16_t FerrengiDefeated(FerrengiRecord &f, int16_t captured)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const int slot = f.Slot;
    uint16_t newNo = 0;
    if (captured) {
        // A captured ship needs a free ship slot. Without one the victory is treated as a
        // destruction from here on, including the trap and the reward.
        newNo = ClaimShipSlot(0);
        if (newNo == NoSlotFree) captured = 0;
    }
    const int32_t w = Cfg.GameAge * 20;
    const int32_t a = (slot / 10) * 200;
    if (!captured && UsesAnsi(0) && me.AnsiOK2) ShowTextSection("SHPBLUP.ANS", 0, 0);
    // Raiders in slots below 10 give no experience here. At GameAge 60, slot 25 gives w = 1200 and
    // a = 400: 400 experience and 133 alignment for a good player, 300 experience otherwise.
    if (slot >= 10 && Cfg.GameAge >= 1) {
        if (me.Alignment > 0) {
            TextOut.Printf("\x1b[0;32mFor defeating this Ferrengi Scum ");
            if (w / 3 > 0) AddExperience(me.GameID, w / 3, 1);
            if (a / 3 > 0) AddAlignment(me.GameID, a / 3, 1, 1);
        } else {
            TextOut.Printf("\x1b[0;32mFor defeating this Ferrengi ");
            if (w / 4 > 0) AddExperience(me.GameID, w / 4, 1);
        }
    }
    bool dead = false;
    if (!captured) {
        ship.Kills++;
        // The trap goes off only when the ship is destroyed. On a capture the Loot is carried over
        // as the prize's Corbomite instead.
        if (f.Loot != 0) dead = FerrengiTrap(f);
    }
    if (!captured && !dead && me.Alignment >= 0) {
        TextOut.Printf("\x1b[1;36mExcellent, you have destroyed that Ferrengi Scum!\r");
        // The reward rises with slot and game age: slot 9 at GameAge 80 pays 25000 * 2 = 50000
        // credits.
        const double bounty = static_cast<double>(slot * 2500 + 2500) * (Cfg.GameAge / 40);
        if (bounty > 0) {
            TextOut.Printf("\x1b[1;36mThe Federation rewards you with a bounty of \x1b[1;33m%ld\x1b[1;36m Credits!\r",
                           static_cast<long>(bounty));
            me.Credits += bounty;
        }
    }
    if (captured) {
        TextOut.Printf("\x1b[0;32mThe craven Ferrengi turns tail and runs in his escape pod!\r");
        TextOut.Printf("\x1b[0;32mToo bad, the Feds will not grant you a reward for this.\r\r");
        TextOut.Printf("\x1b[0;32mThe ship is abandoned!  It's all yours!\r");
        // Starting from an empty record, the prize has no fighters and no shields; what is not set
        // below stays 0.
        ShipRecord prize{};
        prize.ShipID = newNo;
        prize.ShipType = static_cast<uint8_t>(slot < 20 ? 17 : slot < 30 ? 18 : 19);
        prize.Holds = static_cast<uint8_t>(slot < 20 ? 50 : slot < 30 ? 75 : 100);
        prize.SubType = FerrengiMaker;
        // The build date is set two weeks back. The subtraction is done on a day count, so it
        // works across the ends of months and years.
        prize.DateBuilt = ToGameDate(datofc(cofdat(today()) - 14));
        prize.Location = me.Location;
        prize.OwnerID = me.GameID;
        std::snprintf(prize.ShipName, sizeof prize.ShipName, "%s", f.FerrengiShipName);
        prize.Corbomite = static_cast<uint16_t>(f.Loot);
        uint8_t *cargo[3] = {&prize.OreInv, &prize.OrgInv, &prize.EquInv};
        // One of the three products is picked at random, and its amount stays below the number of
        // holds, so the cargo fits.
        const int product = RandMod(3);
        *cargo[product] = static_cast<uint8_t>(RandMod(prize.Holds));
        SaveShip(&prize, 1);
        SetShipInfo(newNo, ShipInfoEntry{me.Location, 0, 0});
        UserLog("\x1b[1;36m%s\x1b[1;5;31m captured \x1b[0m\x1b[1;36m%s's %s\x1b[0;32m on \x1b[1;33m%s", me.GameName,
                f.Commander, FerrengiClassName(slot), DateNow());
        GameLog("%s %s %s captured %s's ship in Zorvane", TimeNow(), DateNow(), me.GameName, f.Commander);
    } else {
        UserLog("\x1b[1;36m%s\x1b[1;5;31m DESTROYED \x1b[0m\x1b[1;36m%s's %s\x1b[0;32m on \x1b[1;33m%s", me.GameName,
                f.Commander, FerrengiClassName(slot), DateNow());
        GameLog("%s %s %s DESTROYED %s's ship in Zorvane", TimeNow(), DateNow(), me.GameName, f.Commander);
    }
    return dead ? 1 : 0;
}
