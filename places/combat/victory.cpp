// victory.cpp - what follows a won wave: the victory award, bounty claims, credits found aboard,
// the capture of the ship or its destruction with salvage, the Corbomite trap, the victor's insult
// from OATHTEXT.DAT and the explosion told to the sector.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/base.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "places/combat/combat.h"

namespace {

constexpr const char *OathFileName = "OATHTEXT.DAT";
constexpr int OathPiece = 200;      // a line is read in pieces of at most 199 characters
constexpr int InsultSize = 120;     // the finished insult holds at most 119 characters

const char *TimeNow() { return FormatTime12(now()); }
const char *DateNow() { return FormatDate(GameToday()); }
const char *ClassOf(uint8_t type) { return ShipTypeAt(type).ShipClass; }

// Needs both an ANSI terminal and the player's own setting; one alone isn't enough.
bool SeesAnimations()
{
    return UsesAnsi(0) && CurrentPlayer().AnsiOK2 != 0;
}

// The captured ship becomes an unmanned ship of the attacker (or of his corporation) beside him.
void Capture(const char *victimName, ShipRecord &target, AlienRecord *alien, uint16_t newNo)
{
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;32mThe ship is abandoned!  It's all yours!\r");
    // Works on a copy. The finished record is written back to target at the end, so the caller
    // also sees the new number and owner.
    ShipRecord rec = target;
    rec.ShipID = newNo;
    // An alien's ship takes its name from the alien record and counts as built today; a player's
    // ship keeps both.
    if (alien) {
        std::snprintf(rec.ShipName, sizeof rec.ShipName, "%s", alien->AlienShipName);
        rec.DateBuilt = GameToday();
    }
    rec.OwnerID = me.GameID;
    std::memset(rec.PW, 0, sizeof rec.PW);
    rec.Location = me.Location;
    // The corporate flagship goes to the attacker's corporation. Without one he keeps it in his
    // own name.
    if (rec.ShipType == CorpFlagShipType && me.MemberOfCorp != 0) rec.OwnerID = me.MemberOfCorp;
    SetShipInfo(newNo, ShipInfoEntry{me.Location, 0, 0});
    SaveShip(&rec, 1);
    target = rec;
    UserLog("\x1b[1;36m%s\x1b[1;5;31m captured \x1b[0m\x1b[1;36m%s's %s\x1b[0;32m at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s",
            me.GameName, victimName, ClassOf(rec.ShipType), TimeNow(), DateNow());
}

// The Corbomite trap of a destroyed ship; true when it took the attacker's ship with it.
bool CorbomiteTrap(const ShipRecord &target, const char *victimName, uint16_t victimId, int16_t unmanned)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    // Each unit of Corbomite does 20 points of damage, so 5 units do 100. The multiplication is
    // done in 32 bits.
    const int32_t damage = int32_t{target.Corbomite} * 20;
    TextOut.Printf("\x1b[1;5;31mThe other ship was booby trapped with Corbomite devices!\x1b[0m\r");
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%ld\x1b[0;32m battle points!\r", long{damage});
    UserLog("\x1b[1;36m%s\x1b[1;5;31m took radiation damage attacking \x1b[0m\x1b[1;33m%s\x1b[0m", me.GameName,
            victimName);
    GameLog("  - Corbomite detonation: %ld pnts on user %s", long{damage}, me.GameName);
    // If the ship withstands the blast, the function ends here: nobody is rewarded and no second
    // explosion is announced.
    if (!CorbomiteBlast(damage, true)) return false;
    TextOut.Printf("\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\x1b[0m\r\r");
    // The message and the reward need a manned ship with an owner. He receives a quarter of the
    // attacker's experience: 1,000 for an attacker with 4,000.
    if (!unmanned && victimId > 0) {
        SendMessage(victimId, IdNoSender, "\x1b[1;36mYour Corbomite Devices \x1b[1;5;31mDESTROYED\x1b[0m\x1b[1;33m %s",
                    me.GameName);
        AddExperience(victimId, me.Experience / 4, 0);
    }
    AnnounceShipExplosion(me.Location, me.GameName, ship.ShipType, victimId);
    return true;
}

// The salvage S drawn hold by hold from the wreck's cargo and empty holds.
void Salvage(ShipRecord &target, int salvage)
{
    ShipRecord &ship = CurrentShip();
    if (target.ColInv > 0)
        TextOut.Printf("\x1b[0;32mYour attack killed the \x1b[1;33m%u\x1b[0;32m thousand colonists on that ship.\r",
                       unsigned{target.ColInv});
    int got[4] = {0, 0, 0, 0};   // ore, organics, equipment, empty
    uint8_t *cargo[3] = {&target.OreInv, &target.OrgInv, &target.EquInv};
    // Each successful draw fills one hold until exactly the allotted number is reached. A draw of
    // an exhausted cargo is repeated, while the draw for an empty hold always succeeds, so the
    // loop ends even for a wreck without cargo.
    while (got[0] + got[1] + got[2] + got[3] < salvage) {
        const int r = RandMod(4);
        if (r == 3) {
            got[3]++;
        } else if (*cargo[r] > 0) {
            (*cargo[r])--;
            got[r]++;
        }
    }
    TextOut.Printf("\x1b[0;32mYou destroyed the ship and salvaged these cargo holds:\r");
    if (got[3]) TextOut.Printf("    \x1b[1;33m%u\x1b[0;32m empty\r", unsigned(got[3]));
    if (got[0]) TextOut.Printf("    \x1b[1;33m%u\x1b[0;32m with Fuel Ore\r", unsigned(got[0]));
    if (got[1]) TextOut.Printf("    \x1b[1;33m%u\x1b[0;32m with Organics\r", unsigned(got[1]));
    if (got[2]) TextOut.Printf("    \x1b[1;33m%u\x1b[0;32m with Equipment\r", unsigned(got[2]));
    // Destroy has limited the salvage to the room left, so the holds stay within the ship type's
    // maximum. Of 5 holds drawn as 2 ore, 1 organics and 2 empty, the ship gains 5 holds and 3
    // units of cargo; the cargo gained can't exceed the holds gained.
    ship.Holds = static_cast<uint8_t>(ship.Holds + salvage);
    ship.OreInv = static_cast<uint8_t>(ship.OreInv + got[0]);
    ship.OrgInv = static_cast<uint8_t>(ship.OrgInv + got[1]);
    ship.EquInv = static_cast<uint8_t>(ship.EquInv + got[2]);
    SaveShip(&ship, 1);
}

// Destruction: salvage, the explosion, the trap and the logs. True when the trap took his ship.
bool Destroy(const char *victimName, uint16_t victimId, ShipRecord &target, int16_t unmanned, const char *insult)
{
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    // A wreck with 10 holds or fewer yields nothing; one with 30 yields 11.
    int salvage = target.Holds > 10 ? target.Holds / 3 + 1 : 0;
    int room = ShipTypeAt(ship.ShipType).HoldMax - ship.Holds;
    // A ship already above its type's maximum would give a negative room, which would carry over
    // into the salvage.
    if (room < 0) room = 0;
    // With 75 holds and a maximum of 80 there is room for 5, so 5 of the 11 are taken.
    if (salvage > room) salvage = room;
    // The victim's explosion is told before the trap goes off, so the sector hears of the two
    // explosions in the order they happen.
    AnnounceShipExplosion(me.Location, victimName, target.ShipType, victimId);
    bool lost = false;
    if (target.Corbomite > 0) {
        // A trapped wreck yields no salvage, even when the attacker survives the blast.
        salvage = 0;
        lost = CorbomiteTrap(target, victimName, victimId, unmanned);
    }
    if (salvage == 0) {
        if (!lost) {
            TextOut.Printf("\x1b[1;36mExcellent, you have obliterated the target!\r");
            TextOut.Printf("\x1b[1;36m...In fact, TOO excellent!  You can't salvage anything from it!\r");
        }
    } else {
        Salvage(target, salvage);
    }
    if (insult) TextOut.Printf("\x1b[0;33m%s\r", insult);
    UserLog("\x1b[1;36m%s\x1b[1;5;31m DESTROYED \x1b[0m\x1b[1;36m%s's %s\x1b[0;32m at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s",
            me.GameName, victimName, ClassOf(target.ShipType), TimeNow(), DateNow());
    if (insult) UserLog("\x1b[0;33m%s", insult);
    GameLog("%s %s %s DESTROYED %s's ship", TimeNow(), DateNow(), me.GameName, victimName);
    return lost;
}

}  // namespace

// Decides between capture and destruction, then hands out the rewards before the ship itself is
// dealt with. A capture that isn't possible turns into a destruction. Returns 1 when the Corbomite
// trap took the attacker's ship, otherwise 0.
int16_t ShipDestroyedOrCaptured(const char *victimName, uint16_t victimId, ShipRecord &target, AlienRecord *alien,
                                int16_t capture, int16_t unmanned)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    if (alien && capture) {
        // A captured alien ship is given an invented past: 10 to 59 ports and 0 to 9 kills.
        target.Ports = RandMod(50) + 10;
        target.Kills = static_cast<uint16_t>(RandMod(10));
    }
    uint16_t newNo = target.ShipID;
    // A manned escape pod or Scout Marauder can't be captured; an unmanned one can.
    if (capture && (target.ShipType == EscapePodType || target.ShipType == ScoutMarauderType) && !unmanned) capture = 0;
    // An alien's ship or a manned ship needs a number of its own as a captured ship. An unmanned
    // one keeps the number it has. If no slot is free, the ship is destroyed instead.
    if (capture && (alien || !unmanned)) {
        newNo = ClaimShipSlot(0);
        if (newNo == NoSlotFree) capture = 0;
    }
    const ShipInfoEntry *pos = alien ? nullptr : ShipPosition(target.ShipID);
    const char *insult = nullptr;
    // The insult is for a player's ship with a pilot aboard, and is drawn three times out of four.
    // Aliens and corporation ids get none.
    if (victimId < CorpIdBase && RandMod(4) != 0 && !alien && pos && pos->ShipPilot != 0)
        insult = ReadOathLine(me.GameName, victimName);
    ship.Kills++;

    int32_t E = 0, A = 0;
    double C = 0;
    PlayerRecord buf;
    PlayerRecord *victim = nullptr;
    if (alien) {
        E = alien->Experience;
        A = alien->Alignment;
        C = static_cast<double>(static_cast<long long>(alien->Credits));
        // One of the three goods, picked at random, fills the alien's holds completely.
        uint8_t *cargo[3] = {&target.OreInv, &target.OrgInv, &target.EquInv};
        *cargo[RandMod(3)] = target.Holds;
    } else if (!unmanned) {
        // Corporation ids and 0 have no player record to look up. Without a victim, experience,
        // alignment and credits stay 0, so there is no award, bounty or find.
        victim = victimId != 0 && victimId < CorpIdBase ? FindPlayer(victimId, &buf) : nullptr;
        if (victim) {
            E = victim->Experience;
            A = victim->Alignment;
            C = static_cast<double>(static_cast<long long>(victim->Credits));
        }
    }
    // Waits until the capture is settled, since a refused capture also ends in an explosion.
    if (SeesAnimations() && !capture) ShowTextSection("SHPBLUP.ANS", 0, 0);
    AwardVictory(E, A);
    if (victim) {
        bool changed = false;
        // The claim depends on the attacker's side: zero or positive alignment claims the one
        // bounty, zero or negative the other. At exactly zero he can claim both, and the victim is
        // saved once for both changes.
        if (victim->GoodCount > 0 && me.Alignment >= 0) {
            victim->GoodClaimant = me.GameID;
            victim->GoodCount = 0;
            changed = true;
        }
        if (victim->BadCount > 0 && me.Alignment <= 0) {
            victim->BadClaimant = me.GameID;
            victim->BadCount = 0;
            changed = true;
        }
        if (changed) SavePlayer(victim, 1);
    }
    if (C > 0 && RandMod(4) != 0) {
        TextOut.Printf("\x1b[0;35mYou find \x1b[1;33m%s's\x1b[0;35m credits worth \x1b[1;36m%s\x1b[0;35m!\r", victimName,
                       CommaLong(static_cast<long>(C)));
        me.Credits += C;
    }
    bool lost = false;
    if (capture) Capture(victimName, target, alien, newNo);
    else lost = Destroy(victimName, victimId, target, unmanned, insult);
    // The alien is deleted last, because capturing still reads its ship name.
    if (alien) DeleteAlien(alien->Slot);
    SaveCurrentPlayer();
    if (lost) {
        LogCorbomiteLoss();
        return 1;
    }
    return 0;
}

// Shields take the damage first and fighters the rest. With 100 shields and 50 fighters, a damage
// of 120 leaves 0 shields and 30 fighters. Returns true when the ship is lost; the changes are
// made in memory and saving is left to the caller.
bool CorbomiteBlast(int32_t damage, bool zeroFightersSurvive)
{
    ShipRecord &ship = CurrentShip();
    ship.Shields -= damage;
    if (ship.Shields >= 0) {
        TextOut.Printf("\x1b[1;36mYour ship's shields absorb the brunt of the explosion!\r");
        return false;
    }
    const int32_t overflow = -ship.Shields;
    ship.Fighters -= overflow;
    // With the same ship, a damage of 150 leaves exactly 0 fighters, which counts as survival only
    // if the caller asks for it. 151 destroys the ship either way.
    if (ship.Fighters > 0 || (zeroFightersSurvive && ship.Fighters == 0)) {
        TextOut.Printf("\x1b[1;33m%ld\x1b[1;36m K3-A Fighters destroyed by the blast!\r", long{overflow});
        ship.Shields = 0;
        return false;
    }
    // Removes the negative values left by the subtractions.
    ship.Fighters = 0;
    ship.Shields = 0;
    return true;
}

void LogCorbomiteLoss()
{
    // Names the type of the current ship, so it has to run while that is still the lost one.
    UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0m\x1b[0;32m by a Corbomite Reaction at \x1b[1;33m%s",
            CurrentPlayer().GameName, ClassOf(CurrentShip().ShipType), TimeNow());
}

// Defeating an enemy moves the attacker's alignment by half the enemy's, away from the enemy's
// side, and earns a tenth of his experience. An enemy with 10 experience or less brings nothing at
// all.
void AwardVictory(int32_t E, int32_t A)
{
    const PlayerRecord &me = CurrentPlayer();
    const int32_t P = me.Alignment;
    if (E <= 10) return;
    const char *text = "\x1b[0;32mFor defeating your enemy ";
    int32_t delta = 0;
    if (P >= 0) {
        if (A >= 0) {
            if (A <= 1) return;
            // A good attacker loses alignment for a good victim: 100 costs 50. At 0 or 1 the half
            // is zero and he gets no experience either.
            delta = -(A / 2);
        } else {
            text = "\x1b[0;32mFor defeating this villain ";
            delta = (-A) / 2;
        }
    } else {
        // An evil attacker gains alignment only from someone more evil: at -50, beating a player
        // at -100 gives +50. Beating one at -40 gives experience alone.
        if (A < P) {
            if ((-A) / 2 <= 0) return;
            delta = (-A) / 2;
        } else if (A < 0) {
            if ((-A) / 2 <= 0) return;
        } else {
            if (A / 2 <= 0) return;
            text = "\x1b[0;32mFor eliminating this do-gooder ";
            delta = -(A / 2);
        }
    }
    TextOut.Printf("%s", text);
    AddExperience(me.GameID, E / 10, 1);
    // The change can be zero and experience still be paid, as for a good attacker who beats a
    // victim at -1.
    if (delta != 0) AddAlignment(me.GameID, delta, 1, 1);
}

// Picks a random line and puts in the names: # stands for the victim and @ for the attacker. The
// result lies in scratch memory, and a file that can't be used yields a message in its place, so
// callers get a text in each case.
const char *ReadOathLine(const char *attacker, const char *victim)
{
    char *result = ScratchAlloc(InsultSize);
    FILE *f = std::fopen(MakePath(OathFileName), "r");
    if (!f) {
        std::snprintf(result, InsultSize, "(Missing OATHTEXT.DAT file!)");
        return result;
    }
    char line[OathPiece] = "";
    unsigned long count = 0;
    // The first line holds the number of insults, cut to 16 bits. A line without a number gives 0,
    // and so does 65536; both are reported as an invalid count.
    if (std::fgets(line, sizeof line, f)) count = std::strtoul(line, nullptr, 10) & 0xFFFF;
    if (count == 0) {
        std::fclose(f);
        std::snprintf(result, InsultSize, "(Invalid count in OATHTEXT.DAT file!)");
        return result;
    }
    const int k = RandMod(static_cast<int>(count));
    bool any = false;
    char piece[OathPiece];
    // Reads on up to the chosen line and keeps the latest piece. If the file ends sooner than its
    // count promises, the last one read is used.
    for (int i = 0; i <= k && std::fgets(piece, sizeof piece, f); i++) {
        std::memcpy(line, piece, sizeof line);
        any = true;
    }
    std::fclose(f);
    if (!any) {
        std::snprintf(result, InsultSize, "(Invalid count in OATHTEXT.DAT file!)");
        return result;
    }
    int out = 0;
    // One character is held back for the final zero, both here and while a name is copied. Names
    // are copied as they stand, so a # inside a name isn't replaced again.
    for (const char *c = line; *c && out < InsultSize - 1; c++) {
        if (*c == '\r' || *c == '\n') continue;
        const char *name = *c == '#' ? victim : *c == '@' ? attacker : nullptr;
        if (!name) {
            result[out++] = *c;
            continue;
        }
        for (const char *n = name; *n && out < InsultSize - 1; n++) result[out++] = *n;
    }
    result[out] = '\0';
    return result;
}

void AnnounceShipExplosion(uint16_t sector, const char *ownerName, uint8_t shipType, uint16_t victim)
{
    SendOutput(usrnum);
    TextOut.Printf("\r\x1b[1;36m%s's %s\x1b[0m\x1b[0;32m just exploded into a brilliant fireball!\r", ownerName,
                   ClassOf(shipType));
    // A victim who is online is left out along with the current player. Corporation ids and 0 have
    // no channel to look for.
    const int victimChan = victim != 0 && victim < CorpIdBase ? PlayerChannel(victim) : -1;
    TellSector(sector, usrnum, victimChan >= 0 ? victimChan : NoChannel);
}
