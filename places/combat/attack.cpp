// attack.cpp - the Attack command: its offers of what shares the sector, the forfeit of an attack
// on a Federation starship, one fighter wave against a ship or an alien, the award for a wave, the
// attack on a sector's deployed fighters and the escape of a beaten ship.
#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/battle.h"
#include "engine/debughooks.h"
#include "engine/online/movement.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "places/combat/combat.h"

namespace {

constexpr int32_t LargestWave = 65535;   // a wave's fighters are counted in 16 bits

bool GodModeOn() { return CurrentScratch().FlagsC & GodMode; }
const char *TimeNow() { return FormatTime12(now()); }
const char *DateNow() { return FormatDate(GameToday()); }

// The colour of a name by its alignment: red for the evil, cyan for the rest.
const char *AlignColour(int32_t alignment) { return alignment < 0 ? "\x1b[1;31m" : "\x1b[1;36m"; }

// Everything one wave needs to know about its target.
struct Target {
    ShipRecord ship{};
    // Stays 0 for an alien, which has no entry among the ships.
    uint16_t shipNo = 0;
    uint16_t id = 0;           // the pilot, the owner of an unmanned ship, 0 for an alien
    // Zero for an unmanned ship and for an alien, so this field alone does not tell the two apart;
    // use unmanned and alien for that.
    uint16_t pilot = 0;
    bool unmanned = false;
    // Points at the caller's record and is not owned here. When set, it selects the alien's path
    // in describing, storing and destroying the target.
    AlienRecord *alien = nullptr;
    char name[48] = "";
    const char *title = "Commander";
    int32_t alignment = 0, experience = 0;
    uint16_t corp = 63999;     // matches no corporation
    int chan = -1;             // the pilot's channel when he is in the game
};

// Who flies (or owns) the target ship, as it stands now.
void DescribeShip(Target &t)
{
    // Runs once before the wave prompt and again after it, so the fields that depend on a player
    // record are put back to their defaults below. Otherwise a pilot who left in between would
    // lend his rank and alignment to the ship.
    LoadShip(t.shipNo, &t.ship);
    const ShipInfoEntry *pos = ShipPosition(t.shipNo);
    // A ship without a position entry counts as unmanned.
    t.pilot = pos ? pos->ShipPilot : 0;
    t.unmanned = t.pilot == 0;
    t.id = t.unmanned ? t.ship.OwnerID : t.pilot;
    t.chan = !t.unmanned ? PlayerChannel(t.pilot) : -1;
    std::snprintf(t.name, sizeof t.name, "%s", OwnerName(t.id));
    t.title = "Commander";
    t.alignment = t.experience = 0;
    t.corp = 63999;
    PlayerRecord buf;
    // Corporation numbers start at CorpIdBase and have no player record. A ship owned by a
    // corporation keeps alignment and experience 0, and SameCorporation recognises it by its owner
    // instead.
    if (t.id != 0 && t.id < CorpIdBase) {
        if (const PlayerRecord *p = FindPlayer(t.id, &buf)) {
            t.title = RankTitle(*p);
            t.alignment = p->Alignment;
            t.experience = p->Experience;
            if (p->MemberOfCorp >= CorpIdBase) t.corp = p->MemberOfCorp;
        }
    }
}

// An alien fought as a ship: a zeroed record filled from its own.
void DescribeAlien(Target &t)
{
    // The fields not filled here stay zero, among them OwnerID. An alien therefore never matches
    // the corporation test by owner, and it looks for an escape sector as owner 0.
    const AlienRecord &a = *t.alien;
    t.ship = ShipRecord{};
    t.ship.Fighters = a.Fighters;
    t.ship.ShipType = a.ShipType;
    t.ship.SubType = a.SubType;
    t.ship.Shields = a.Shields;
    t.ship.Holds = static_cast<uint8_t>(a.Holds & 0xFF);
    t.ship.Corbomite = a.Corbomite;
    t.ship.Location = static_cast<uint16_t>(a.Location);
    std::snprintf(t.ship.ShipName, sizeof t.ship.ShipName, "%s", a.AlienShipName);
    t.id = 0;
    t.unmanned = false;
    std::snprintf(t.name, sizeof t.name, "%s", a.AlienName);
    t.alignment = a.Alignment;
    t.experience = a.Experience;
}

// "Combat scanners show enemy shields at n%" for a ship type whose shield capacity is known.
void ScanShields(const ShipRecord &target)
{
    if (!ShipTypeAt(CurrentShip().ShipType).CombatScanner) return;
    const int32_t max = ShipTypeAt(target.ShipType).ShieldMax;
    // Keeps a type without shields from dividing by zero.
    if (max <= 0) return;
    // The fraction is cut off, not rounded: 150 of 400 is 37.5 and shows as 37.
    const auto percent = static_cast<uint16_t>(static_cast<int32_t>(static_cast<double>(target.Shields) / max * 100));
    TextOut.Printf("\x1b[0;32mCombat scanners show enemy shields at \x1b[1;33m%u\x1b[0;32m%%\r", unsigned{percent});
}

// A ship is friendly when its pilot is in the player's corporation or when the corporation itself
// owns it. The second test needs a real corporation number, so a player without a corporation is
// not matched through an equal low value.
bool SameCorporation(const Target &t)
{
    const uint16_t mine = CurrentPlayer().MemberOfCorp;
    return mine == t.corp || (t.ship.OwnerID >= CorpIdBase && t.ship.OwnerID == mine);
}

void SafetyOverride()
{
    TextOut.Printf("\r");
    for (int i = 0; i < 3; i++) TextOut.Printf("\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m");
    TextOut.Printf("\x1b[1;31m SAFETY OVERRIDE ENGAGED!  \x1b[1;36mAttempt to attack Corporation\r");
    TextOut.Printf("\x1b[1;36mship detected. Fighters standing down and returning to formation.\r");
}

// Federation space guards harmless traders: the Intrepid comes and the attack is refused. 1 when
// the attack may go on.
bool FedSpaceAllows(const Target &t)
{
    const PlayerRecord &me = CurrentPlayer();
    // The attack is refused only when none of these exceptions holds. An alien is described as
    // manned, so one that is not evil and has little experience is protected here just like a
    // player.
    if (t.alignment < 0 || t.experience >= 1000 || GodModeOn() || t.unmanned || !InFedSpace()) return true;
    if (HasSysopKey()) {
        TextOut.Printf("\x1b[0;32mSysop: Override FedSpace protection to attack? ");
        if (GetYesNo()) return true;
    }
    // A reference into the fleet's positions: assigning to it below really moves the Intrepid. The
    // departure must be told before the assignment, while the variable still names the old sector.
    uint16_t &intrepid = FedShipSector(0);
    if (intrepid != me.Location) {
        SendOutput(usrnum);
        TextOut.Printf("\r\x1b[1;36mCommander Zyrain\x1b[0;32m warps out of the sector.\r");
        TellSector(intrepid, usrnum, NoChannel);
        intrepid = me.Location;
        TextOut.Printf("\r\x1b[1;36mCommander Zyrain\x1b[0;32m warps into the sector.\r");
        TellSector(me.Location, usrnum, NoChannel);
    }
    OptionFile.Prf(80);
    UserLog("\x1b[1;36m%s\x1b[0;32m attacked someone in the Federation on \x1b[1;33m%s", me.GameName, DateNow());
    GameLog("%s tried to start a fight in Federation Space", me.GameName);
    return false;
}

// A beaten ship that nobody flies now (or an alien) warps away when it can.
void TryFlight(Target &t)
{
    // Changes the position in t.ship but does not save the ship or the alien; StoreSurvivor must
    // follow to do that.
    const PlayerRecord &me = CurrentPlayer();
    uint16_t s = PickEscapeSector(me.Location, t.ship.OwnerID);
    // A true result here cancels the flight even though a free sector was found.
    if (s != 0 && HidingPlaceText(t.id, 0, t.ship.Location)) s = 0;
    if (s == 0) return;
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%s %s\x1b[0;32m warps out of the sector.\r", t.title, t.name);
    TellSector(me.Location, NoChannel, NoChannel);
    TextOut.Printf("\r\x1b[1;36m%s %s\x1b[0;32m warps into the sector.\r", t.title, t.name);
    TellSector(s, NoChannel, NoChannel);
    t.ship.Location = s;
    if (!t.alien) {
        SetShipLocation(t.shipNo, s);
        PlayerRecord buf;
        // The pilot travels with his ship, so his record and the table of player positions must
        // both name the new sector. The caller lets a manned ship flee only when its pilot is out
        // of the game.
        if (t.pilot != 0) {
            if (PlayerRecord *p = FindPlayerTmp(t.pilot, &buf)) {
                p->Location = s;
                SetPlayerLocation(t.pilot, s);
                SavePlayer(p, 1);
            }
        }
    }
    // An alien has id 0 and gets no message.
    if (t.id != 0)
        SendMessage(t.id, IdShipComputer, "\x1b[0;32mYou fled from \x1b[1;36m%s\x1b[0;32m to sector \x1b[1;33m%u",
                    me.GameName, unsigned{s});
}

// Stores what is left of a target that survived the wave.
void StoreSurvivor(Target &t)
{
    // The wave was fought on the copy in t.ship, so the results are carried back into the alien's
    // own record.
    if (t.alien) {
        t.alien->Fighters = t.ship.Fighters;
        t.alien->Shields = t.ship.Shields;
        t.alien->Location = static_cast<int16_t>(t.ship.Location);
        // The position table must agree with the record, because TargetAliens and AlienAmbush
        // search the table first and load the record afterwards.
        if (t.alien->Slot < AlienSlots) AlienLocation[t.alien->Slot] = t.alien->Location;
        SaveAlien(t.alien);
        return;
    }
    SetShipLocation(t.shipNo, t.ship.Location);
    SaveShip(&t.ship, 1);
}

// The attacker's fighters as the offers show them.
const char *MyFighters() { return CommaLong(CurrentShip().Fighters); }

// Like the other offers, it returns 1 to let AttackMenu go on to the next kind of target and 0 to
// end the command, and sets offered once something was put to the player. Shooting a beacon still
// returns 1, so the remaining targets are offered after it.
int16_t TargetBeacon(int16_t *offered)
{
    const PlayerRecord &me = CurrentPlayer();
    // Beacons in sectors up to 10 and at the StarDock are not offered.
    if (me.Location <= 10 || me.Location == Cfg.StarDockSector) return 1;
    SectorRecord sec;
    ReadSector(me.Location, &sec);
    if (sec.Beacon[0] == '\0') return 1;
    *offered = 1;
    TextOut.Printf("\x1b[0;35mDestroy the Marker Beacon here? ");
    if (!GetYesNo()) return 1;
    ShipRecord &ship = CurrentShip();
    if (ship.Fighters > 0) ship.Fighters--;
    // The player may have taken his time over the question. Reading the sector again keeps the
    // write below from undoing what others changed there meanwhile.
    ReadSector(me.Location, &sec);
    sec.Beacon[0] = '\0';
    WriteSector(&sec, 0);
    SaveCurrentPlayer();
    TextOut.Printf("\x1b[0;32mYou launch a fighter which quickly destroys the Beacon (and itself).\r");
    return 1;
}

int16_t TargetFedShips(int16_t *offered)
{
    // The order of the offer: the Intrepid, the Lexington, the Valiant.
    static const struct { int ship; const char *shown; } order[] = {{0, "75,000"}, {1, "65,000"}, {2, "50,000"}};
    for (const auto &o : order) {
        if (FedShipSector(o.ship) != CurrentPlayer().Location) continue;
        *offered = 1;
        TextOut.Printf("\x1b[0;32mAttack \x1b[1;36m%s\x1b[1;33m \x1b[0;33m(\x1b[1;36m%s\x1b[1;31m-\x1b[1;36m%s\x1b[0;33m) "
                       "\x1b[1;33m(Y/N) \x1b[0;32m[N]? ",
                       FedShipName(o.ship), MyFighters(), o.shown);
        if (!GetYesNo()) continue;
        // AttackFedShip asks a second time. If the player backs out there, it returns 0 and the
        // next starship is offered; once his ship is forfeit, the command ends.
        if (AttackFedShip(FedShipName(o.ship))) return 0;
    }
    return 1;
}

int16_t TargetFerrengi(int16_t *offered)
{
    const uint16_t here = CurrentPlayer().Location;
    for (int slot = 0; slot < FerrengiSlots; slot++) {
        // Sector 0 is no place, so a player there must not match a slot whose location is also 0.
        if (FerrengiLocation[slot] != here || here == 0) continue;
        FerrengiRecord f;
        // The table only suggests a candidate; a slot whose record cannot be loaded is passed
        // over.
        if (!LoadFerrengi(slot, &f)) continue;
        *offered = 1;
        TextOut.Printf("\x1b[0;32mAttack \x1b[1;36m%s's \x1b[1;31m%s\x1b[1;33m \x1b[0;33m(\x1b[1;36m%s\x1b[1;31m-\x1b[1;36m%s"
                       "\x1b[0;33m) \x1b[1;33m(Y/N) \x1b[0;32m[N]? ",
                       f.Commander, FerrengiClassName(slot), MyFighters(), CommaLong(f.Fighters));
        if (!GetYesNo()) continue;
        AttackFerrengi(f);
        return 0;
    }
    if (FerrengiMother.Sector == static_cast<int32_t>(here)) {
        *offered = 1;
        TextOut.Printf("\x1b[0;32mAttack \x1b[1;36m%s's \x1b[1;31m%s\x1b[1;33m \x1b[0;33m(\x1b[1;36m%s\x1b[1;31m-\x1b[1;36m%s"
                       "\x1b[0;33m) \x1b[1;33m(Y/N) \x1b[0;32m[N]? ",
                       MotherCommander, MotherShipClass, MyFighters(), CommaLong(FerrengiMother.Fighters));
        if (!GetYesNo()) return 1;
        // Only a Ferrengi ship type can fight the mother ship. Any other gets the message about
        // the field, and the command ends either way.
        if (IsFerrengiShipType(CurrentShip().ShipType)) {
            AttackFerrengiMother();
        } else {
            TextOut.Printf("\r\x1b[1;5;31mUnable to lock weapons!\x1b[0m\x1b[0;32m  Gamma field surrounding target\r");
            TextOut.Printf("\x1b[0;32mis disrupting our systems, Sir!\r");
        }
        return 0;
    }
    return 1;
}

int16_t TargetAliens(int16_t *offered)
{
    const uint16_t here = CurrentPlayer().Location;
    for (int slot = 0; slot < AlienSlots; slot++) {
        if (AlienLocation[slot] != here || here == 0) continue;
        AlienRecord a;
        if (!LoadAlien(slot, &a)) continue;
        *offered = 1;
        TextOut.Printf("\x1b[0;32mAttack %s%s's %s\x1b[1;33m \x1b[0;33m(\x1b[1;36m%s\x1b[1;31m-\x1b[1;36m%s\x1b[0;33m) "
                       "\x1b[1;33m(Y/N) [N]? ",
                       AlignColour(a.Alignment), a.AlienName, ShipTypeAt(a.ShipType).ShipClass, MyFighters(),
                       CommaLong(a.Fighters));
        if (!GetYesNo()) continue;
        // The local record is lent to AttackShip, which reloads it after its prompt and stores the
        // result through the same pointer.
        AttackShip(0, 0, &a);
        return 0;
    }
    return 1;
}

int16_t TargetUnmannedShips(int16_t *offered)
{
    const uint16_t here = CurrentPlayer().Location;
    for (uint16_t n : ShipsIn(here)) {
        const ShipInfoEntry &pos = ShipInfo[n];
        // Ships with a pilot are left to TargetPlayers, and cloaked ones are not revealed by an
        // offer.
        if (pos.ShipPilot != 0 || (pos.Flags & ShipCloaked)) continue;
        ShipRecord s = GetShip(n);
        *offered = 1;
        char owner[48];
        // A corporation's ship shows the number counted from CorpIdBase; other owners are shown by
        // name.
        if (s.OwnerID >= CorpIdBase && s.OwnerID <= NoSlotFree)
            std::snprintf(owner, sizeof owner, "Corp #\x1b[1;33m%u", unsigned(s.OwnerID - CorpIdBase));
        else
            std::snprintf(owner, sizeof owner, "%s", OwnerName(s.OwnerID));
        TextOut.Printf("\x1b[0;32mAttack \x1b[1;36m%s\x1b[1;36m's \x1b[0;32munmanned %s\x1b[1;33m \x1b[0;33m(\x1b[1;36m%s"
                       "\x1b[1;31m-\x1b[1;36m%s\x1b[0;33m) \x1b[1;33m(Y/N) \x1b[0;32m[N]? ",
                       owner, ShipTypeAt(s.ShipType).ShipClass, MyFighters(), CommaLong(s.Fighters));
        if (!GetYesNo()) continue;
        AttackShip(0, n, nullptr);
        return 0;
    }
    return 1;
}

int16_t TargetPlayers(int16_t *offered)
{
    const PlayerRecord &me = CurrentPlayer();
    const uint16_t here = me.Location;
    for (uint16_t n : PlayersIn(here)) {
        if (n == me.GameID) continue;
        PlayerRecord buf;
        const PlayerRecord *p = FindPlayerTmp(n, &buf);
        // Players on a planet cannot be attacked from space and are not offered.
        if (!p || p->PlanetID != 0) continue;
        const ShipInfoEntry *pos = ShipPosition(p->ShipID);
        if (!pos || (pos->Flags & ShipCloaked)) continue;
        ShipRecord s = GetShip(p->ShipID);
        *offered = 1;
        char name[32];
        std::snprintf(name, sizeof name, "%s", p->GameName);
        // Kept in a local with the name, so nothing after the prompt reads through p.
        const uint16_t shipNo = p->ShipID;
        TextOut.Printf("\x1b[0;32mAttack %s%s's %s\x1b[1;33m \x1b[0;33m(\x1b[1;36m%s\x1b[1;31m-\x1b[1;36m%s\x1b[0;33m) "
                       "\x1b[1;33m(Y/N) \x1b[0;32m[N]? ",
                       AlignColour(p->Alignment), name, ShipTypeAt(s.ShipType).ShipClass, MyFighters(),
                       CommaLong(s.Fighters));
        if (!GetYesNo()) continue;
        AttackShip(n, shipNo, nullptr);
        return 0;
    }
    return 1;
}

}  // namespace

// Returns the number typed, or 0 when there is none, which both attack routines take as a
// cancelled attack. The number shown is only a hint; the callers check the answer against their
// own limits.
int32_t AskWaveSize(int32_t shown)
{
    TextOut.Printf("\x1b[0;35mHow many fighters do you wish to use (\x1b[1;33m0 to %s\x1b[0;35m) \x1b[1;33m[0]\x1b[0;35m? ",
                   CommaLong(shown));
    // Room for five characters and the closing zero.
    char line[6];
    InputLine(line, sizeof line, 0);
    int64_t n = 0;
    if (!ParseLeadingNumber(line, &n)) return 0;
    // An answer above 65535 comes back as 65536, not cut to the largest wave. Typing 70000 thus
    // still fails the callers' limit tests and brings up their message, instead of launching 65535
    // fighters unasked.
    return n > LargestWave ? LargestWave + 1 : static_cast<int32_t>(n);
}

// Writes the player and his ship together. The attack routines change both in memory through
// references, so they must pass here before they hand over to ShipDestroyed.
void SaveCurrentPlayer()
{
    SavePlayer(&CurrentPlayer(), 1);
    SaveShip(&CurrentShip(), 1);
}

void AttackMenu()
{
    TextOut.Printf("\x1b[1;5;31m<Attack>\x1b[0m\r");
    if (CurrentShip().Fighters == 0) {
        TextOut.Printf("\x1b[1;33mYou don't have any fighters.\r");
        return;
    }
    int16_t offered = 0;
    // The order of this list is the order of the questions. The first offer that returns 0 ends
    // the command, so at most one fight comes out of one call.
    int16_t (*const offers[])(int16_t *) = {TargetBeacon, TargetFedShips, TargetFerrengi,
                                            TargetAliens, TargetUnmannedShips, TargetPlayers};
    for (auto offer : offers)
        if (offer(&offered) == 0) return;
    if (!offered) TextOut.Printf("\x1b[1;5;31mThere is nothing here to attack.\r");
}

int16_t AttackFedShip(const char *name)
{
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\x1b[0;35mAre you POSITIVE you want to attack this Federation StarShip? ");
    if (!GetYesNo()) return 0;
    TextOut.Printf("\r\x1b[1;33m\"Hostilities against the Federation will NOT be tolerated!\"\x1b[0;32m,\r");
    TextOut.Printf("\x1b[0;32mremarks \x1b[1;36m%s\x1b[0;32m, \x1b[1;33m\"Your ship is forfeit\"\r\r", name);
    TextOut.Printf("\x1b[1;5;31mPhoton Missile Blast!\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36mAll Systems Down!  Fighters inactive!\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;31mOH NO!  THE FEDSHIP IS FIRING ON US!\x1b[0m\r\r");
    // The announcement and the log name the player's present ship, so they come before
    // ShipDestroyed.
    AnnounceShipExplosion(me.Location, me.GameName, CurrentShip().ShipType, me.GameID);
    UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by \x1b[1;36m%s\x1b[0;32m on \x1b[1;33m%s"
            "\x1b[0;32m at \x1b[1;33m%s",
            me.GameName, ShipTypeAt(CurrentShip().ShipType).ShipClass, name, DateNow(), TimeNow());
    TextOut.Printf("\x1b[0;32mFor this futile attempt ");
    AddAlignment(me.GameID, -10, 1, 0);
    ShipDestroyed();
    return 1;
}

// Describes the target, asks for the wave, checks the target again and fights one round on copies.
// Then the target is destroyed, or it survives and may flee, or it survives and is captured. A
// captured ship first passes through StoreSurvivor too, so its losses are on file before it
// changes hands.
void AttackShip(uint16_t targetPlayer, uint16_t shipNo, AlienRecord *alien)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is powering up weapons systems!\r", me.GameName);
    TellSector(me.Location, usrnum, NoChannel);

    Target t;
    t.alien = alien;
    t.shipNo = shipNo;
    (void)targetPlayer;   // a player's ship and an unmanned one differ by the pilot in ShipInfo
    // This first description serves the shield scan and the corporation test. It is replaced after
    // the prompt.
    if (alien) DescribeAlien(t);
    else DescribeShip(t);
    ScanShields(t.ship);

    const int32_t maxAttack = ShipTypeAt(ship.ShipType).MaxAttack;
    // The smaller of the ship type's maximum and what 16 bits can count.
    const int32_t limit = maxAttack < LargestWave ? maxAttack : LargestWave;
    int32_t n = 0;
    for (;;) {
        // The prompt shows the smaller of the fighters on board and the limit. With 500 aboard and
        // a limit of 1000 it shows 500; an answer of 800 leaves this loop and is turned down by
        // the test on the fighters on board.
        n = AskWaveSize(ship.Fighters < limit ? ship.Fighters : limit);
        if (n <= 0) return;
        if (n <= limit) break;
        TextOut.Printf("\x1b[1;36mYour computer can only control \x1b[1;33m%s\x1b[1;36m at once in an attack.\r",
                       CommaLong(limit));
    }
    if (n > ship.Fighters) {
        TextOut.Printf("\x1b[0;32mYou don't have that many fighters.\r");
        return;
    }
    if (SameCorporation(t)) {
        SafetyOverride();
        return;
    }
    // The prompt may have waited long: is the target still here, and as it is now?
    if (alien) {
        const int slot = alien->Slot;
        // The slot is checked before it indexes the table, and LoadAlien refreshes the caller's
        // record only if the alien is still in this sector.
        if (slot >= AlienSlots || AlienLocation[slot] != me.Location || !LoadAlien(slot, alien)) {
            TextOut.Printf("\x1b[1;5;31mThat ship is no longer here!  Aborting combat...\x1b[0m\r");
            return;
        }
        DescribeAlien(t);
    } else {
        const ShipInfoEntry *pos = ShipPosition(shipNo);
        if (!pos || pos->ShipLocation != me.Location) {
            TextOut.Printf("\x1b[1;5;31mThat ship is no longer here!  Aborting combat...\x1b[0m\r");
            return;
        }
        DescribeShip(t);
    }
    // Asked only after the refresh, so that a pilot who boarded or left during the prompt is
    // judged as he is now.
    if (!FedSpaceAllows(t)) return;

    BattleRecord b{};
    SetAttackerFromPlayer(&b, me);
    b.AttackerFighters = n;
    b.DefenderFighters = t.ship.Fighters;
    b.DefenderShields = static_cast<uint16_t>(t.ship.Shields);
    b.DefenderOdds = ShipTypeAt(t.ship.ShipType).CombatOdds;
    if (!alien) {
        // An unmanned ship defends at half its odds, rounded down: 12 becomes 6 and 5 becomes 2.
        // GuardsOwnPlanet needs a pilot, so this and the factor of 4 below do not both apply.
        if (t.unmanned) b.DefenderOdds = static_cast<uint8_t>(b.DefenderOdds / 2);
        if (t.ship.ShipType == TholianSentinelType && GuardsOwnPlanet(shipNo))
            b.DefenderOdds = static_cast<uint8_t>(b.DefenderOdds * 4);
    }
    // Kept from before the battle, because the capture test compares what is left with it.
    const int32_t startFighters = t.ship.Fighters;

    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m launches a wave of fighters at \x1b[1;36m%s\x1b[0;32m.\r", me.GameName,
                   t.ship.ShipName);
    TellSector(me.Location, usrnum, t.chan >= 0 ? t.chan : NoChannel);
    // The result is held in r because a win with too few fighters left is turned into a capture
    // further down.
    int r = ResolveBattle(&b, 1);
    if (!alien && !t.unmanned && t.id != 0)
        ReportFighterAttack(t.id, me.GameID, b.DefenderFighterLosses, b.DefenderShieldLosses);
    TextOut.Printf("\r");
    // The target's losses go into the copy only; it reaches the file later, through StoreSurvivor
    // or the unmanned branch below.
    t.ship.Fighters -= b.DefenderFighterLosses;
    t.ship.Shields -= b.DefenderShieldLosses;
    AwardAttackResult(b, t.alignment, 0);
    ship.Fighters -= b.AttackerLosses;
    ShowFighterLosses(&b);
    TextOut.Printf("\x1b[0;32mYou destroyed \x1b[1;33m%ld\x1b[0;32m enemy fighters, \x1b[1;33m%ld\x1b[0;32m remain.\r",
                   long{b.DefenderFighterLosses}, long{t.ship.Fighters});

    int16_t capture = 0;
    // A ship gives up when its shields are gone and no more than 8 percent of its fighters are
    // left: of 1000 at the start, 80 or fewer.
    if (t.ship.Shields == 0 && startFighters * 0.08 >= t.ship.Fighters) capture = 1;
    // Fewer than three surviving attackers cannot finish a ship whose defence is gone. A wave of
    // 50 that loses 48 captures it instead, and the result is changed so that the destruction
    // branch is skipped.
    if (r == BattleDefenderWiped && n - b.AttackerLosses < 3) {
        r = BattleDefenderStands;
        capture = 1;
    }
    // These two types are never captured. If the wave was also too weak to destroy one, it stays
    // in space with what it has left.
    if (t.ship.ShipType == EscapePodType || t.ship.ShipType == ScoutMarauderType) capture = 0;

    if (r == BattleDefenderWiped) {
        // Called while t.ship still describes the target, before the record is cleared. A result
        // of 1 means that the player's own ship is lost as well, which is dealt with after
        // everything is saved.
        const int16_t k = ShipDestroyedOrCaptured(t.name, t.id, t.ship, alien, 0, t.unmanned);
        if (!t.unmanned) {
            DestroyShip(me.GameID, t.id, 1, alien ? 1 : 0, 0);
        } else {
            SendMessage(t.id, IdNoSender, "\x1b[1;36m%s\x1b[0;32m destroyed your unmanned %s\x1b[0;32m in combat!",
                        me.GameName, ShipTypeAt(t.ship.ShipType).ShipClass);
            // Nobody is aboard, so DestroyShip is not used. The ship is taken off the map here by
            // setting its position and pilot to 0, and the wreck adds to the sector's hazard.
            t.ship.Location = 0;
            SetShipLocation(shipNo, 0);
            SetShipPilot(shipNo, 0);
            SaveShip(&t.ship, 1);
            AddNavHazard(me.Location, 1);
        }
        SaveCurrentPlayer();
        if (k == 1) ShipDestroyed();
        return;
    }

    // A survivor flees when it has less than 1.25 times the fighters left to the attacker: against
    // 100 it goes with 124 and stays with 125. Unmanned ships stay, and so do ships whose pilot is
    // in the game and can decide for himself.
    if (t.ship.ShipType != TholianSentinelType && !capture && t.ship.Fighters < 1.25 * ship.Fighters &&
        (alien || (!t.unmanned && !IsPlayerInGame(t.pilot))))
        TryFlight(t);
    // Must follow TryFlight, whose new sector is so far only in t.ship.
    StoreSurvivor(t);
    SaveCurrentPlayer();
    if (!capture) return;
    if (!alien)
        SendMessage(t.id, IdNoSender, "\x1b[1;36m%s\x1b[0;32m captured your %s%s\x1b[0;32m in combat!", me.GameName,
                    t.unmanned ? "unmanned " : "", ShipTypeAt(t.ship.ShipType).ShipClass);
    const int16_t k = ShipDestroyedOrCaptured(t.name, t.id, t.ship, alien, 1, t.unmanned);
    // The closing 1 marks a capture, where the destruction branch passes 0. An unmanned ship has
    // no pilot to be dealt with.
    if (!t.unmanned) DestroyShip(me.GameID, t.id, 1, alien ? 1 : 0, 1);
    SaveCurrentPlayer();
    if (k == 1) ShipDestroyed();
}

// T is the target's alignment and P the attacker's. Experience is earned from the attacker's own
// losses, and most against the opposite side. With 350 fighters lost, an opponent brings 23, one
// further along on the attacker's own side 14, and any other on that side 10.
void AwardAttackResult(const BattleRecord &battle, int32_t T, int16_t fighters)
{
    const PlayerRecord &me = CurrentPlayer();
    const int32_t L = battle.AttackerLosses;
    const double d = L * 0.002;
    const int32_t P = me.Alignment;
    const char *suffix = fighters ? "'s fighters" : "";
    int32_t experience = 0;
    int k = 20;
    bool nice = false, slimeball = false;
    if (P >= 0) {
        if (T > P) experience = L / 25;
        else if (T >= 0) experience = L / 35;
        else { experience = L / 15; k = 10; slimeball = true; }
    } else {
        if (T < P) experience = L / 25;
        else if (T < 0) experience = L / 35;
        else { experience = L / 15; k = 10; nice = true; }
    }
    // Small losses round down to nothing and end the matter here, so they leave the alignment
    // untouched too: 14 lost against an opponent is 14 / 15, which is 0.
    if (experience == 0) return;
    if (slimeball) TextOut.Printf("\x1b[0;32mFor attacking this slimeball%s ", suffix);
    else if (nice) TextOut.Printf("\x1b[0;32mFor attacking this nice person%s ", suffix);
    else TextOut.Printf("\x1b[0;32mFor this attack ");
    AddExperience(me.GameID, experience, 1);
    // T / k is a whole division, so a target near zero costs nothing. With T = 400, k = 20 and 500
    // fighters lost, 20 times 1.0 takes 20 points of alignment. An evil target gives a negative or
    // zero value, which the test below ignores.
    const auto a = static_cast<int32_t>(static_cast<double>(T / k) * d);
    if (a > 0) AddAlignment(me.GameID, -a, 1, 1);
}

// Works on the caller's sector record, which is read anew after each answer and written once at
// the end, so the caller is left with the state after the battle.
void AttackSectorFighters(SectorRecord &sector)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\x1b[1;37;44m<Attack>\x1b[0m\r");
    if (ship.Fighters == 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any fighters!\r");
        return;
    }
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    const int32_t fightMax = type.FightMax & 0xFFFF;
    const int32_t limit = fightMax < type.MaxAttack ? fightMax : type.MaxAttack;
    int32_t n = 0;
    for (;;) {
        n = AskWaveSize(ship.Fighters < limit ? ship.Fighters : limit);
        // Read before the answer is examined, because the fighters may have moved or changed owner
        // during the prompt. This happens on each round of the loop.
        ReadSector(sector.Number, &sector);
        DebugLog("ReadSector -> %ld fighters", long{sector.Fighters});
        // Fighters that have since become his own or his corporation's are no enemy any more.
        if (sector.Fighters == 0 || !IsNotOwner(sector.FightOwnerID)) {
            TextOut.Printf("\r\x1b[1;5;31mThe fighters are no longer here!  Aborting...\x1b[0m\r");
            return;
        }
        if (n <= 0) return;
        // Unlike AttackShip, which gives up at this point, too high a number here leads back to
        // the question.
        if (n > ship.Fighters) {
            TextOut.Printf("\r\x1b[1;5;31mYou don't have that many fighters.\r");
            continue;
        }
        if (n > type.MaxAttack || n > LargestWave) {
            TextOut.Printf("\x1b[1;36mYour computer can only control \x1b[1;33m%s\x1b[1;36m fighters at once in an attack.\r",
                           CommaLong(type.MaxAttack));
            continue;
        }
        break;
    }
    BattleRecord b{};
    SetAttackerFromPlayer(&b, me);
    b.AttackerFighters = n;
    SetDefenderCount(&b, sector.Fighters);
    ResolveBattle(&b, 0);
    sector.Fighters -= b.DefenderFighterLosses;
    ship.Fighters -= b.AttackerLosses;
    TextOut.Printf("\x1b[0;32mYou lost \x1b[1;33m%s\x1b[0;32m fighter(s).\r", CommaLong(b.AttackerLosses));
    TextOut.Printf("\x1b[0;32mYou destroyed \x1b[1;33m%s\x1b[0;32m enemy fighter(s).\r", CommaLong(b.DefenderFighterLosses));
    const uint16_t owner = sector.FightOwnerID;
    int32_t T = 0;
    // A player's fighters count with his own alignment and those of owners above
    // IdDeployedFighters as -500. For the remaining owners, such as corporations, it stays 0.
    if (owner >= 1 && owner < CorpIdBase) {
        PlayerRecord p;
        LoadPlayer(owner, &p);
        T = p.Alignment;
    } else if (owner > IdDeployedFighters) {
        T = -500;
    }
    AwardAttackResult(b, T, 1);
    if (owner > IdDeployedFighters) {
        // One draw from 1 to 200 sets the price for the whole wave: at 50 credits a head, 30
        // destroyed fighters bring 1500.
        const double bounty = static_cast<double>(RandMod(200) + 1) * b.DefenderFighterLosses;
        if (bounty > 0) {
            TextOut.Printf("\x1b[1;36mYou just received %s Bounty credits for that!\r", CommaLong(static_cast<long>(bounty)));
            me.Credits += bounty;
        }
    }
    SendMessage(owner, IdNoSender, "\x1b[1;36m%s\x1b[0;32m destroyed \x1b[1;33m%s\x1b[0;32m of your fighters in sector "
                "\x1b[1;33m%u",
                me.GameName, CommaLong(b.DefenderFighterLosses), unsigned{me.Location});
    if (sector.Fighters <= 0) {
        sector.Fighters = 0;
        if (sector.TollCollected > 0) {
            TextOut.Printf("\x1b[0;32mYou get the \x1b[1;33m%s\x1b[0;32m credits these fighters had!\r",
                           CommaLong(static_cast<long>(sector.TollCollected)));
            // Cut to whole credits, so that the player receives exactly the sum he was shown:
            // 1234.9 pays 1234.
            me.Credits += static_cast<double>(static_cast<long>(sector.TollCollected));
        }
        // Owner, mode and toll are cleared with the last fighter, so an empty sector belongs to
        // nobody and its toll cannot be collected twice.
        sector.FightOwnerID = 0;
        sector.FighterMode = 0;
        sector.TollCollected = 0;
        TextOut.Printf("\x1b[1;36mYou destroyed all the fighters.");
    }
    TextOut.Printf("\r");
    WriteSector(&sector, 0);
    DebugLog("WriteSector -> %ld fighters", long{sector.Fighters});
    SaveCurrentPlayer();
}

// Tells whether the ship's pilot, or his corporation, owns a planet in the current player's
// sector. It looks there and not at the ship's own position, so the caller must first have made
// sure that both are in the same sector.
int16_t GuardsOwnPlanet(uint16_t shipNo)
{
    const ShipInfoEntry *pos = ShipPosition(shipNo);
    if (!pos || pos->ShipPilot == 0) return 0;
    PlayerRecord buf;
    const PlayerRecord *pilot = FindPlayer(pos->ShipPilot, &buf);
    if (!pilot) return 0;
    const uint16_t here = CurrentPlayer().Location;
    for (uint16_t n : PlanetsIn(here)) {
        PlanetRecord planet;
        LoadPlanet(n, &planet);
        if (planet.OwnerID == pilot->GameID) return 1;
        // The corporation number is checked first, so that a pilot without a corporation does not
        // match a planet through an equal low value.
        if (pilot->MemberOfCorp >= CorpIdBase && planet.OwnerID == pilot->MemberOfCorp) return 1;
    }
    return 0;
}

// Draws up to 20 times among the sector's six warps and returns the first that has no fighters or
// only the owner's. Zero means no escape, and TryFlight then leaves the ship where it is.
uint16_t PickEscapeSector(uint16_t sector, uint16_t owner)
{
    if (sector == 0 || sector > Cfg.Sectors) return 0;
    for (int tries = 0; tries < 20; tries++) {
        const uint16_t w = SectorMap[sector][RandMod(6)];
        // An unused warp still costs a try, so a way out can be missed. With one usable warp of
        // six, all 20 draws fail in about 2.6 percent of cases.
        if (w == 0 || w > Cfg.Sectors) continue;
        SectorRecord s;
        ReadSector(w, &s);
        if (s.Fighters == 0 || s.FightOwnerID == owner) return w;
    }
    return 0;
}
