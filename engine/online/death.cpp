// death.cpp - the current player's own ship destroyed in his own play, and a trader's death: the
// escape pod back to his last sector or a new start, and the end of his game.
#include "engine/destroy.h"

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/outgoing.h"
#include "engine/postables.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/online/session.h"
#include "engine/tables.h"

namespace {

UserGameBlock *CurrentBlock()
{
    if (!pUsers || !IsChannel(usrnum) || !InGame[usrnum])
        return nullptr;
    return pUsers[usrnum];
}

// The end of the current player's game. Inside his session he leaves the game and his coroutine
// ends here. A timer that acts for his channel (the Ferrengi boarding) has no coroutine to leave:
// his session is ended from outside, as another player's code ends it, and the timer goes on.
void EndOwnGame(uint16_t player)
{
    if (HSRunningChannel() < 0) {
        // Ending the channel sends what waits for him and then the closing message.
        FlagPlayerExit(player);
        EndPlayerGame(player);
        return;
    }
    OptionFile.Prf(59);
    SendOutput(usrnum);
    LeaveGame();
    LeaveGameThread();
}

// The pod takes him back to the sector he came from; the fatal sector becomes avoided.
void PodHome(PlayerRecord &p, ShipRecord &s)
{
    TextOut.Printf("\x1b[0;32mYour trusty Escape Pod is functioning normally.\r");
    if (p.Experience / 10 > 0) {
        TextOut.Printf("\x1b[0;32mFor getting blown up ");
        AddExperience(p.GameID, -(p.Experience / 10), 1);
    }
    p.TimesBlownUp++;
    MakeEscapePod(s);

    uint16_t home = p.LastSector;
    if (home == 0 || home > Cfg.Sectors)
        home = 1;
    if (p.Location != home) {
        SendOutput(usrnum);
        TextOut.Printf("\x1b[1;36m%s's\x1b[0;32m escape pod warps out of the sector!\r", p.GameName);
        TellSector(p.Location, usrnum, NoChannel);
        TextOut.Printf("\x1b[1;36m%s\x1b[0;32m warps into the sector.\r", p.GameName);
        TellSector(home, usrnum, NoChannel);
    }
    SetAvoided(p.Location);
    TextOut.Printf("\x1b[0;32mSector \x1b[1;33m%u\x1b[0;32m will now be avoided in future navigation calculations\r",
                   unsigned{p.Location});
    p.Location = home;
    s.Location = home;
    SetPlayerLocation(p.GameID, home);
    SetShipLocation(s.ShipID, home);
    SetShipCloaked(s.ShipID, false);
    SavePlayer(&p, 1);
    SaveShip(&s, 1);
}

}  // namespace

void ShipDestroyed()
{
    UserGameBlock *block = CurrentBlock();
    if (!block)
        return;
    PlayerRecord &p = block->Player;
    ShipRecord &s = block->Ship;
    ScratchRecord &work = SCRATCH[usrnum];

    work.FlagsA |= ShipWasDestroyed;
    TextOut.Printf("\x1b[1;36mYour %s\x1b[1;36m has been destroyed!\r\r", ShipClassOf(s.ShipType));
    AddNavHazard(p.Location, 1);
    work.FlagsA &= static_cast<uint8_t>(~AutopilotOn);
    work.TowedShip = 0;
    p.PlanetID = 0;

    CountDeathToday(p);
    bool pod = CarriesEscapePod(s.ShipType);
    if (pod && p.BlownUpToday > DeathsBeforeNoPod) {
        TextOut.Printf("\x1b[0;32mThe trauma from being blown up so many times today\r");
        TextOut.Printf("causes you to fumble at the controls of the Escape Pod\r");
        TextOut.Printf("and the explosive bolts misfire, exploding the craft!\r\r");
        pod = false;
    }
    if (pod) {
        PodHome(p, s);
    } else {
        TextOut.Printf("\x1b[0;32mYou will have to start over from scratch!\r");
        TextOut.Printf("\x1b[0;32mMaybe you'll have better luck with a different ship!\r");
        SendOutput(usrnum);
        p.Alignment /= 2;
        p.Experience /= 2;
        SavePlayer(&p, 1);
        KillPlayer(p.GameID, p.GameID, 0);
    }
    EndOwnGame(p.GameID);
}

void KillPlayer(uint16_t killer, uint16_t victim, int16_t endGame)
{
    PlayerRecord p;
    LoadPlayer(victim, &p);
    ShipRecord s{};
    bool hasShip = p.ShipID != 0;
    if (hasShip)
        LoadShip(p.ShipID, &s);
    TriggerProEvent(EventPlayerDeath, victim);

    ApplyDeathDelay(p);
    p.KillerID = killer;
    p.TimesBlownUp++;
    p.Location = SlotClaimed;
    p.ShipID = 0;
    SetPlayerLocation(victim, SlotClaimed);
    if (hasShip) {
        s.Location = 0;
        s.OwnerID = 0;
        SetShipLocation(s.ShipID, 0);
        SetShipPilot(s.ShipID, 0);
        SaveShip(&s, 1);
    }
    SavePlayer(&p, 1);

    if (endGame && CurrentBlock())
        EndOwnGame(pUsers[usrnum]->Player.GameID);
}
