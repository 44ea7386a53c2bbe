// destroy.cpp - another player's ship destroyed, escape pods and their flight, the deaths of a
// day, clear courses, and planets destroyed with everybody landed on them.
#include "engine/destroy.h"

#include <algorithm>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hinput.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Text for the current channel goes out before the buffer is filled for others.
void FlushCurrent()
{
    // With no current channel there is nobody to send to, and the buffer stays as it is.
    if (IsChannel(usrnum))
        SendOutput(usrnum);
}

// Everybody in the current player's sector, nobody left out.
void TellCurrentSector(const char *text)
{
    // TextOut is one shared buffer: text still waiting in it for the current player would go to
    // the whole sector along with the new text, so it is sent first.
    FlushCurrent();
    TextOut.Printf("%s", text);
    TellSector(CurrentPlayer().Location, NoChannel, NoChannel);
}


// The pod's flight from the wreck, told to the sector and to the victim.
void FlyPod(uint16_t victim, PlayerRecord &p)
{
    // The flight never steps back into its start, so an end equal to p.Location means that the pod
    // could not move at all.
    uint16_t end = EscapePodFlight(victim, p.Location);
    if (end != p.Location) {
        p.Location = end;
        TellCurrentSector("\r\x1b[0;32mAn Escape Pod warps out of this sector!\r");
        SendMessage(victim, IdNoSender, "\x1b[0;32mYou fled in your Escape Pod to sector \x1b[1;33m%u\x1b[0;32m.",
                    unsigned{end});
    } else {
        SendMessage(victim, IdNoSender, "\x1b[0;32mYour Escape Pod was trapped in sector \x1b[1;33m%u\x1b[0;32m!",
                    unsigned{end});
    }
}

// The victim survives in a pod. p and s are the caller's copies, changed here in memory and
// written near the end, so a change made after SavePlayer and SaveShip would be lost.
void PodForVictim(uint16_t killer, uint16_t victim, int16_t byAttack, int16_t abandon, PlayerRecord &p,
                  ShipRecord &s)
{
    // Kept now because MakeEscapePod overwrites the type, and the messages must name the ship that
    // was lost.
    uint8_t lostType = s.ShipType;
    FlagPlayerExit(victim);
    MakeEscapePod(s);
    p.Credits = p.Credits > 25 ? 25 : 0;
    // The flight starts from p.Location, so a number above the last sector is first brought back
    // to sector 1.
    if (p.Location > Cfg.Sectors)
        p.Location = 1;
    p.PlanetID = 0;
    // A ship captured in an attack gets no line here, only the loss of experience below.
    // ShipClassOf brings its own colours, so the yellow is set again after it.
    if (byAttack && !abandon)
        SendMessage(victim, IdNoSender, "\x1b[1;36m%s \x1b[1;33mdestroyed your %s\x1b[1;33m!!!", OwnerName(killer),
                    ShipClassOf(lostType));
    if (!byAttack)
        SendMessage(victim, IdNoSender, "\x1b[1;33mThe collision destroyed your %s\x1b[1;33m!!!", ShipClassOf(lostType));
    // A tenth, cut to a whole number: 1239 points lose 123 and leave 1116, while 9 points lose
    // nothing.
    int32_t loss = p.Experience / 10;
    if (abandon)
        SendMessage(victim, IdNoSender,
                    "\x1b[0;32mFor abandoning ship, you lost \x1b[1;33m%ld\x1b[0;32m experience points.", long{loss});
    else
        SendMessage(victim, IdNoSender,
                    "\x1b[0;32mFor getting blown up, you lost \x1b[1;33m%ld\x1b[0;32m experience points.", long{loss});
    p.Experience -= loss;
    // The flight changes p.Location, so it comes before the ship record and both position tables
    // take their sector from it. All of them must name the same sector.
    FlyPod(victim, p);

    s.Location = p.Location;
    SetShipLocation(s.ShipID, p.Location);
    SetShipCloaked(s.ShipID, false);
    SetPlayerLocation(victim, p.Location);
    SavePlayer(&p, 1);
    SaveShip(&s, 1);
    EndPlayerGame(victim);
}

void DeathOfVictim(uint16_t killer, uint16_t victim, int16_t abandon, PlayerRecord &p, ShipRecord &s)
{
    // As in PodForVictim, p and s are working copies, saved only once every field is set.
    uint8_t lostType = s.ShipType;
    SetPlayerLocation(victim, SlotClaimed);
    // The misfire text is for a ship that had a pod, on the third loss of the day or later. A pod
    // or Scout Marauder gets the plain message instead, or none when it was captured.
    if (p.BlownUpToday > DeathsBeforeNoPod && CarriesEscapePod(lostType)) {
        TellCurrentSector("\r\x1b[0;32mAn Escape Pod ejects from the ship, but then explodes!\r");
        SendMessage(victim, IdNoSender, "\x1b[0;32mThe trauma of being blown up so many times today causes you to");
        SendMessage(victim, IdNoSender, "\x1b[0;32mfumble at the controls and the explosive bolts misfire!!");
        SendMessage(victim, IdNoSender, "\x1b[0;32mYour %s has been destroyed!", ShipClassOf(EscapePodType));
    } else if (!abandon) {
        SendMessage(victim, IdNoSender, "\x1b[1;36m%s \x1b[1;33mdestroyed your %s\x1b[1;33m!!!", OwnerName(killer),
                    ShipClassOf(lostType));
    }
    // The corporation totals of alignment and experience count only members whose KillerID is 0,
    // so a killer's number here takes the victim out of them.
    p.KillerID = killer;
    p.GoodClaimant = killer;
    p.BadClaimant = killer;
    TriggerProEvent(EventPlayerDeath, victim);
    FlagPlayerExit(victim);

    // Only the player's link to the ship is cut; s still holds the number that the table calls
    // below need.
    p.ShipID = 0;
    // Division cuts toward zero, so an evil alignment shrinks too: -301 becomes -150.
    p.Experience /= 2;
    p.Alignment /= 2;
    p.PlanetID = 0;
    p.Location = SlotClaimed;
    p.Credits = 0;
    ApplyDeathDelay(p);
    // The table and the ship's record both get sector 0, so the wreck is no longer listed where it
    // was lost.
    SetShipLocation(s.ShipID, 0);
    SetShipPilot(s.ShipID, 0);
    SetShipCloaked(s.ShipID, false);
    s.Location = 0;
    SavePlayer(&p, 1);
    SaveShip(&s, 1);
    TriggerProEvent(EventShipDestroyed, s.ShipID);
    EndPlayerGame(victim);
}

// Everybody landed on the planet: the players the position table puts in its sector whose
// record (the live one for a player in the game) names the planet, and every live player who
// names it. Collected before anyone is destroyed, since each destruction moves its victim and
// may let other channels run. In player order.
std::vector<uint16_t> LandedOn(uint16_t planet, uint16_t sector, uint16_t spared)
{
    std::vector<uint16_t> found;
    for (uint16_t n : PlayersIn(sector)) {
        PlayerRecord buf;
        const PlayerRecord *p = FindPlayer(n, &buf);
        if (p && p->PlanetID == planet)
            found.push_back(n);
    }
    // Without channels pUsers is null and the loop does not run; the position table alone then
    // gives the victims.
    for (int ch = 0; pUsers && ch < nterms; ch++) {
        const UserGameBlock *block = pUsers[ch];
        if (!InGame[ch] || !block || block->Player.PlanetID != planet)
            continue;
        uint16_t n = block->Player.GameID;
        if (n >= 1 && n <= Cfg.Users)
            found.push_back(n);
    }
    // A player in the game can be found by both loops. unique drops only equal neighbours, so the
    // sort has to come first, or he would be destroyed twice.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Player numbers start at 1, so a spared of 0 leaves everybody in.
    found.erase(std::remove(found.begin(), found.end(), spared), found.end());
    return found;
}

}  // namespace

const ShipInfoEntry *ShipPosition(uint16_t ship)
{
    // The index is the ship's number itself, so Cfg.Ships is the last valid entry. A table that is
    // not there also gives null.
    return ShipInfo && ship >= 1 && ship <= Cfg.Ships ? &ShipInfo[ship] : nullptr;
}

const char *ShipClassOf(uint8_t type) { return ShipTypeAt(type).ShipClass; }

void ApplyDeathDelay(PlayerRecord &p)
{
    // The delay is added to a day number, not to the packed date, so it carries over the end of a
    // month. With no delay LastDayOn keeps its value.
    if (Cfg.DeathDelay != 0)
        p.LastDayOn = static_cast<uint16_t>(cofdat(static_cast<uint16_t>(GameToday())) + Cfg.DeathDelay);
}

void CountDeathToday(PlayerRecord &player)
{
    // No daily reset is needed: a stored date other than today's starts the count again at 1,
    // however many losses the earlier day had.
    uint16_t date = today();
    if (player.LastDateBlownUp == date) {
        player.BlownUpToday++;
    } else {
        player.LastDateBlownUp = date;
        player.BlownUpToday = 1;
    }
}

bool CarriesEscapePod(uint8_t shipType) { return shipType != EscapePodType && shipType != ScoutMarauderType; }

// Changes only the record in memory. The caller saves it and clears the cloak in the position
// table, which is kept apart from s.Cloaked.
void MakeEscapePod(ShipRecord &s)
{
    s.ShipType = EscapePodType;
    stzcpy(s.ShipName, EscapePodName, sizeof s.ShipName);
    s.Ports = 0;
    s.TranswarpDrive = 0;
    s.TWarpUpgrade = 0;
    s.CloakingDevice = 0;
    s.Cloaked = 0;
    s.GenesisTorps = 0;
    s.Kills = 0;
    s.Beacons = 0;
    s.Photons = 0;
    s.AtomicD = 0;
    s.Corbomite = 0;
    s.EtherProbe = 0;
    s.MineDisrupt = 0;
    s.PsyProbe = 0;
    s.PlanetScanner = 0;
    s.TransferShip = 0;
    s.OreInv = s.OrgInv = s.EquInv = s.ColInv = 0;
    s.LimpetOwner = 0;
    s.MinesArmid = 0;
    s.MinesLimpet = 0;
    s.LongScanner = 1;
    s.Fighters = 1;
    s.Shields = 30;
    s.Holds = 1;
}

uint16_t PickPodSector(uint16_t owner, uint16_t from, uint16_t exclude)
{
    // from indexes SectorMap, so a number off the map must be turned away before the first draw.
    if (from < 1 || from > MapSectors())
        return 0;
    // Empty slots hold 0 and use up a draw. With one usable warp among the six, even draws miss it
    // 20 times running in about 2.6 percent of cases, so 0 does not prove that there is no way
    // out.
    for (int draw = 0; draw < PodSectorDraws; draw++) {
        uint16_t to = SectorMap[from][RandMod(6)];
        if (to == 0 || to == exclude)
            continue;
        SectorRecord sector;
        ReadSector(to, &sector);
        if (sector.Fighters != 0 && sector.FightOwnerID != owner)
            continue;
        if (sector.MinesArmid != 0 && sector.MineOwnerID != owner)
            continue;
        return to;
    }
    return 0;
}

uint16_t EscapePodFlight(uint16_t owner, uint16_t start)
{
    uint16_t at = start;
    for (int step = 0; step < PodFlightSteps; step++) {
        // start, not the sector just left, is excluded at every step: the pod may cross its own
        // path but never returns to the wreck.
        uint16_t next = PickPodSector(owner, at, start);
        if (next == 0)
            break;
        at = next;
    }
    return at;
}

int16_t CourseIsClear(uint16_t from, uint16_t to, const uint8_t *avoided)
{
    // CalcRoute leaves the course in the current channel's scratch record, so without a channel
    // there is nothing to read and the answer is 0.
    int hops = CalcRoute(from, to, 0, avoided);
    if (hops <= 0 || !SCRATCH || !IsChannel(usrnum))
        return 0;
    const ScratchRecord &course = SCRATCH[usrnum];
    for (int k = 1; k <= hops && k <= MaxCourseHops; k++) {
        SectorRecord sector;
        ReadSector(course.Course[k], &sector);
        // The owner does not matter here, unlike in PickPodSector: a player's own fighters also
        // make the course unclear.
        if (sector.Fighters > 0 || sector.MinesArmid > 0)
            return 0;
    }
    return 1;
}

void DestroyShip(uint16_t killer, uint16_t victim, int16_t byAttack, int16_t skip, int16_t abandon)
{
    // Nothing is loaded on this path, so victim is not used.
    if (skip) {
        if (!abandon)
            AddNavHazard(CurrentPlayer().Location, 1);
        return;
    }
    PlayerRecord p;
    LoadPlayer(victim, &p);
    ShipRecord s;
    LoadShip(p.ShipID, &s);
    if (!abandon)
        AddNavHazard(p.Location, 1);
    // This loss is counted before the choice below: the first and second of a day give 1 and 2 and
    // still allow a pod, the third gives 3 and means death.
    p.TimesBlownUp++;
    CountDeathToday(p);
    if (CarriesEscapePod(s.ShipType) && p.BlownUpToday <= DeathsBeforeNoPod)
        PodForVictim(killer, victim, byAttack, abandon, p, s);
    else
        DeathOfVictim(killer, victim, abandon, p, s);
}

void DestroyPlanet(uint16_t killer, uint16_t planet, int32_t *alignmentOut, int32_t *experienceOut,
                   int16_t byAttack)
{
    // Cleared before the planet is looked up, so a caller reads 0 when it is not found. Either
    // pointer may be null.
    if (alignmentOut)
        *alignmentOut = 0;
    if (experienceOut)
        *experienceOut = 0;
    PlanetRecord rec;
    if (!PlanetFile.AcqEQ(&rec, &planet, PlnKeyPlanetID))
        return;
    uint16_t sector = rec.Location;
    // The planet adds 10 here, and DestroyShip adds 1 more for each victim, at his own location.
    AddNavHazard(sector, 10);

    const PlayerRecord &me = CurrentPlayer();
    uint16_t spared = byAttack ? me.GameID : 0;
    for (uint16_t victim : LandedOn(planet, sector, spared)) {
        // A copy from before the destruction, since DestroyShip lowers the saved experience and,
        // on death, the alignment that the sums below need.
        PlayerRecord before;
        LoadPlayer(victim, &before);
        TextOut.Printf("\r");
        if (byAttack)
            SendMessage(victim, IdNoSender,
                        "\x1b[1;36m%s\x1b[1;5;31m destroyed \x1b[0m\x1b[1;36m%s\x1b[0;32m out from under you!",
                        me.GameName, rec.PlanetName);
        else
            SendMessage(victim, IdNoSender,
                        "\x1b[0;32mYou were on \x1b[1;36m%s\x1b[0;32m when it collided with another planet!",
                        rec.PlanetName);
        SendMessage(victim, IdNoSender, "\x1b[0;32m  You barely managed to get away in your Escape pod!");
        if (byAttack) {
            UserLog("\x1b[1;36m%s\x1b[0;32m was on the planet and got blown up!", before.GameName);
            TextOut.Printf("\x1b[1;36m%s\x1b[0;32m was in the Citadel and got blown up!\r", before.GameName);
        } else {
            UserLog("\x1b[1;36m%s\x1b[0;32m was on one of the planets!", before.GameName);
            TextOut.Printf("\x1b[1;36m%s\x1b[0;32m was on one of the planets!", before.GameName);
        }
        DestroyShip(killer, victim, byAttack, 0, 0);
        if (alignmentOut)
            *alignmentOut += before.Alignment;
        // Each victim's sixth is cut by itself: two victims with 11 points add 1 each, 2 in all,
        // not 3.
        if (experienceOut)
            *experienceOut += before.Experience / 6;
    }

    // The planet's record is kept, with sector 0 in both the record and the position table.
    rec.Location = 0;
    SetPlanetLocation(planet, 0);
    SavePlanet(&rec);
}
