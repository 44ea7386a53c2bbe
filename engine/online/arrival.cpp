// arrival.cpp - a ship entering a sector: the announcement, limpet and Armid mines, hazards,
// the hostile fighters and their menu, the retreat, the display, the turncoat check and the tow.
#include "engine/online/arrival.h"

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/online/sectordisplay.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Takes a ship through everything that can befall it on entering a sector, in the fixed order set
// by ArriveInSector. One SectorRecord is read at the start and handed by reference through the
// mine, hazard and fighter stages, so each sees what the one before it used up. A lost ship shows
// as a flag in the current scratch record, not as a return value, so ShipLost has to be asked
// after a stage that can destroy the ship. A retreat from fighters ends the arrival early with 1,
// and ArrivalLoop then runs the whole sequence again in the sector fled to.
bool ShipLost() { return CurrentScratch().FlagsA & ShipWasDestroyed; }
// Exempts the ship from limpets, asteroids, Armid mines, cannons and hostile fighters; the stages
// from AfterArrival on are not held back by it here.
bool GodModeOn() { return CurrentScratch().FlagsC & GodMode; }
const char *ShipClassName() { return ShipTypeAt(CurrentShip().ShipType).ShipClass; }
const char *TimeNow() { return FormatTime12(now()); }
const char *DateNow() { return FormatDate(GameToday()); }

// Sectors whose hostile planets fire their Quasar Cannons: outside sectors 1..10 and the StarDock.
bool QuasarSector(uint16_t s) { return s > 10 && s != Cfg.StarDockSector; }

// Only asks for a stop. AutopilotOn stays set, so AutoPilot still reaches its stop prompt after
// the hop instead of aborting.
void StopTheAutopilot() { CurrentScratch().FlagsA |= StopAutopilot; }

// The daily log's line of a ship that the sector's defences destroyed.
void LogDestroyed(const char *by)
{
    // Reads the current ship's class, so the callers write this line before they call
    // ShipDestroyed.
    UserLog("\x1b[1;36m%s's %s\x1b[0;32m was \x1b[1;5;31mDESTROYED\x1b[0;32m by %s at \x1b[1;33m%s\x1b[0;32m on \x1b[1;33m%s",
            CurrentPlayer().GameName, ShipClassName(), by, TimeNow(), DateNow());
}

void AnnounceArrival(uint16_t s, int16_t byTransWarp)
{
    ScratchRecord &sc = CurrentScratch();
    // A player who is just entering the game has not flown in, so no one is told.
    if (sc.FlagsC & EnteringGame) return;
    const PlayerRecord &me = CurrentPlayer();
    // Sends the player's own waiting text first; what is printed next is worded for the others in
    // the sector and must not mix with it.
    SendOutput(usrnum);
    if (sc.FlagsC & FromRubble) {
        // The rubble flag serves for one announcement. Left set, it would give the next ordinary
        // warp the same text.
        sc.FlagsC = static_cast<uint8_t>(sc.FlagsC & ~FromRubble);
        TextOut.Printf("\r\x1b[1;36m%.29s\x1b[1;33m appears from the planetary rubble.\r", me.GameName);
    } else if (byTransWarp) {
        TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m appears in a brilliant flash of warp energies!\r", me.GameName);
    } else {
        TextOut.Printf("\r\x1b[1;36m%s %.29s\x1b[0;32m warps into the sector.\r", RankTitle(me), me.GameName);
    }
    TellSector(s, usrnum, NoChannel);
}

void LimpetMine(SectorRecord &sec, uint16_t s)
{
    ShipRecord &ship = CurrentShip();
    // A ship carries one limpet at a time: a nonzero LimpetOwner keeps further ones off, whoever
    // laid them.
    if (sec.MinesLimpet == 0 || !IsNotOwner(sec.MineOwnerID) || GodModeOn() || ship.LimpetOwner != 0) return;
    // The pilot hears the click only on draws 81 to 99, about 19 times in 100; the mine's owner is
    // told every time.
    if (RandMod(100) > 80) TextOut.Printf("\x1b[0;32mYou hear a faint, metallic click on your hull.\r");
    SendMessage(sec.MineOwnerID, IdNoSender,
                "\x1b[0;32mLimpet mine in sector \x1b[1;36m%u\x1b[0;32m activated on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                unsigned{s}, DateNow(), TimeNow());
    ship.LimpetOwner = sec.MineOwnerID;
    SaveShip(&ship, 1);
    // The count drops in the caller's record too, so a later write of the sector by ArmidMines
    // keeps the used limpet gone.
    sec.MinesLimpet--;
    WriteSector(&sec, 0);
}

void ArmidMines(SectorRecord &sec, uint16_t s)
{
    // Sectors up to 9 are exempt. Limpet and Armid mines share MineOwnerID, so one owner test fits
    // both kinds.
    if (s <= 9 || sec.MinesArmid == 0 || !IsNotOwner(sec.MineOwnerID) || InPhotonWave(0) || GodModeOn()) return;
    int r = RandMod(10) + 1;
    // The stop is requested before the draw, so even a field that fails to go off interrupts the
    // autopilot.
    StopTheAutopilot();
    int m = sec.MinesArmid;
    // The more mines, the likelier the blast: r runs from 1 to 10, so 3 mines go off 3 times in 10
    // and 10 or more do so every time.
    if (r > m) return;
    // Half the field goes off, rounded down but at least one: 7 mines spend 3, a single mine
    // spends itself.
    int n = m / 2 > 0 ? m / 2 : 1;
    sec.MinesArmid = static_cast<uint8_t>(m - n);
    // Written before the damage is worked out, so the mines are spent whatever becomes of the
    // ship.
    WriteSector(&sec, 0);

    uint16_t damage = 0;
    // Each mine adds 10 to 15 points, so 3 mines do 30 to 45. With the count held in a byte at
    // most 127 go off, and 1905 points fit the 16 bits.
    for (int i = 0; i < n; i++) damage = static_cast<uint16_t>(damage + RandMod(6) + 10);
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r%s%s \x1b[1;33m%u\x1b[1;31m space mine(s) detonate near you!\r", BlockPair, BlockPair, unsigned(n));
    TextOut.Printf("\x1b[0;32mThe console reports damages of \x1b[1;33m%u\x1b[0;32m battle points!\r", unsigned{damage});
    SendMessage(sec.MineOwnerID, IdNoSender,
                "\x1b[0;32mYour mines in \x1b[1;33m%u\x1b[0;32m did \x1b[1;33m%u\x1b[0;32m damage to \x1b[1;36m%.29s",
                unsigned{s}, unsigned{damage}, me.GameName);
    if (ship.Photons > 0) PhotonAccident();

    // Shields may go below zero here for a moment; the shortfall is what the fighters must absorb.
    // With 20 shields, 100 fighters and 35 damage, shields reach -15, are set back to 0, and 85
    // fighters remain.
    ship.Shields -= damage;
    if (ship.Shields >= 0) {
        TextOut.Printf("\x1b[1;36mYour ship's shields absorb the brunt of the explosion!\r");
        return;
    }
    int32_t excess = -ship.Shields;
    ship.Shields = 0;
    ship.Fighters -= excess;
    // Exactly zero fighters left still saves the ship; only a shortfall beyond the last fighter
    // destroys it.
    if (ship.Fighters >= 0) {
        TextOut.Printf("\x1b[1;33m%d\x1b[1;36m K3-A Fighters destroyed by the blast!\r", int(excess));
        return;
    }
    TextOut.Printf("\x1b[1;5;31mLife Support knocked out!  Energy generation shut down!\r\r");
    GameLog("%s got blown up by mines", me.GameName);
    LogDestroyed("some mines");
    ShipDestroyed();
}

// Runs once on arrival and again after each fighter menu command that counts as an act. The
// callers check ShipLost right afterwards.
void Quasars(uint16_t s)
{
    if (QuasarSector(s) && !GodModeOn()) CheckSectorQuasars();
}

// S at the fighter menu: only a ship without fighters may give itself up.
void Surrender(uint16_t s, uint16_t owner)
{
    if (CurrentShip().Fighters != 0) {
        TextOut.Printf("\x1b[0;32mYou still have some fighters left!\r");
        return;
    }
    TextOut.Printf("\x1b[1;33mAre you sure you want to surrender? ");
    if (!GetYesNo()) return;
    TextOut.Printf("\x1b[0;32mWith no alternative, you shut down your ship's defense systems...\r\r");
    // The owner's report and the log line both name the ship's class, so they go out before the
    // ship is destroyed.
    SendMessage(owner, IdDeployedFighters, "\x1b[0;32mReport Sector \x1b[1;33m%u\x1b[0;32m:\x1b[1;31m DESTROYED \x1b[0m"
                "\x1b[1;36m%.29s's %s", unsigned{s}, CurrentPlayer().GameName, ShipClassName());
    LogDestroyed("deployed fighters");
    ShipDestroyed();
}

// The hostile fighters hold the ship until they are destroyed, paid or fled from. 1 after a
// retreat.
int16_t FighterEncounter(SectorRecord &sec, uint16_t s)
{
    PlayerRecord &me = CurrentPlayer();
    DisplaySector(s, 1, 0);
    SendMessage(sec.FightOwnerID, IdDeployedFighters,
                "\x1b[0;32mReport Sector \x1b[1;33m%u\x1b[0;32m: \x1b[1;36m%.29s's %s\x1b[0;32m entered sector.",
                unsigned{s}, me.GameName, ShipClassName());
    if (sec.FighterMode == FighterOffensive) {
        SectorFighterAttack(sec);
        if (ShipLost()) return 0;
        // The attack may have changed the sector, so the stored record is fetched again before the
        // fighters are counted.
        ReadSector(s, &sec);
    }
    TextOut.Printf("\r");
    if (sec.Fighters > 0)
        TextOut.Printf("\x1b[1;36mYou have to destroy the fighters%s to remain in this sector.\r\r",
                       sec.FighterMode == FighterToll ? " or pay their toll" : "");
    bool paid = false;
    while (sec.Fighters > 0 && !paid) {
        // Read anew each round, because the mode and the owner can change while the player sits at
        // the prompt; the menu text and the reports use this round's values.
        ReadSector(s, &sec);
        const bool toll = sec.FighterMode == FighterToll;
        const uint16_t owner = sec.FightOwnerID;
        TextOut.Printf("\x1b[0;32mYour fighters: \x1b[1;33m%s\x1b[0;32m vs. theirs: \x1b[1;33m%s\r",
                       CommaLong(CurrentShip().Fighters), CommaLong(sec.Fighters));
        TextOut.Printf(toll ? "\x1b[0;35mOption? \x1b[1;33m(A,D,I,R,S,P,?)\x1b[0;35m:? "
                            : "\x1b[0;35mOption? \x1b[1;33m(A,D,I,R,S,?)\x1b[0;35m:? ");
        SetAtPrompt(1);
        char command[8];
        InputSectorOrCommand(command);
        SetAtPrompt(0);
        const uint8_t key = static_cast<uint8_t>(command[0]);
        switch (key) {
        case 0:
        case KeyInterrupted:
            TextOut.Printf("\x1b[1;33m? = <Help>\r");
            break;
        case '?':
            OptionFile.Prf(120);
            break;
        case 'A':
            SendMessage(owner, IdDeployedFighters,
                        "\x1b[0;32mReport Sector \x1b[1;33m%u\x1b[0;32m: \x1b[1;36m%.29s\x1b[0;32m is attacking!",
                        unsigned{s}, me.GameName);
            AttackSectorFighters(sec);
            break;
        case 'D':
            TextOut.Printf("\x1b[1;37;44m<Display>\x1b[0m\r");
            DisplaySector(s, 1, 0);
            break;
        case 'I':
            TextOut.Printf("\x1b[1;37;44m<Info>\x1b[0m\r");
            ShowTraderInfo();
            break;
        case 'P':
            // Without toll mode the key does nothing. A paid toll ends the loop with the fighters
            // still in place, and the ship may stay.
            if (toll) paid = PayFighterToll() != 0;
            break;
        case 'R':
            // The way back must be a warp of this sector. A player who came in by a one-way warp
            // or from farther off cannot retreat.
            if (!IsAdjacentSector(sec, me.LastSector)) {
                TextOut.Printf("\x1b[1;5;31m\rYou have nowhere to retreat to!\x1b[0m\r\r");
                break;
            }
            // The autopilot goes off as soon as a retreat is possible, even if an Interdictor then
            // holds the ship.
            CurrentScratch().FlagsA &= static_cast<uint8_t>(~AutopilotOn);
            // A null result means nothing holds the ship; otherwise the text names the holder for
            // the message.
            if (const char *holder = HidingPlaceText(me.GameID, me.MemberOfCorp, s)) {
                TextOut.Printf("\x1b[0;32mThe Interdictor Generator %s holds you fast!\r", holder);
                break;
            }
            SendMessage(owner, IdDeployedFighters,
                        "\x1b[0;32mReport Sector \x1b[1;33m%u\x1b[0;32m: \x1b[1;36m%.29s\x1b[0;32m retreated.", unsigned{s},
                        me.GameName);
            ClearRoute();
            RetreatFromFighters(owner);
            // 1 makes ArrivalLoop handle the sector fled to as a new arrival. A ship lost in the
            // attempt gives 0, so the loop ends.
            return ShipLost() ? 0 : 1;
        case 'S':
            Surrender(s, owner);
            break;
        default:
            break;
        }
        if (ShipLost()) return 0;
        // The loop condition tests this record, so it must show what the command did to the
        // fighters.
        ReadSector(s, &sec);
        // Text for the player that interrupted the prompt is no move of his: the cannons wait.
        bool acted = key != 0 && key != KeyInterrupted && key != '?' && key != 'D' && key != 'I';
        if (acted) {
            Quasars(s);
            if (ShipLost()) return 0;
        }
    }
    // Reached when the fighters are gone or the toll is paid; the arrival then goes on with the
    // display.
    return 0;
}

}  // namespace

void ArrivalLoop(uint16_t from, int16_t byTransWarp)
{
    // Both arguments stay the same on each pass. The tow is moved only in AfterArrival, which a
    // retreat skips, so after a retreat to the starting sector it is still found there.
    while (ArriveInSector(from, byTransWarp) == 1) {
    }
}

int16_t ArriveInSector(uint16_t from, int16_t byTransWarp)
{
    // The mover must have set Location already; this code deals with the arrival and not with the
    // move into the sector.
    const uint16_t s = CurrentPlayer().Location;
    SectorRecord sec;
    ReadSector(s, &sec);
    AnnounceArrival(s, byTransWarp);
    LimpetMine(sec, s);
    if (sec.Asteroids != 0 && !GodModeOn()) {
        NavHazardCollision(sec);
        if (ShipLost()) return 0;
    }
    ArmidMines(sec, s);
    if (ShipLost()) return 0;
    Quasars(s);
    if (ShipLost()) return 0;
    if (sec.Fighters > 0 && IsNotOwner(sec.FightOwnerID) && !InPhotonWave(0) && !GodModeOn()) {
        // Returns before AfterArrival, because the player is no longer in the sector that s and
        // sec describe.
        if (FighterEncounter(sec, s) == 1) return 1;
        if (ShipLost()) return 0;
    }
    AfterArrival(from);
    if (ShipLost()) return 0;
    AlienAmbush();
    if (ShipLost()) return 0;
    FerrengiHail();
    if (ShipLost()) return 0;
    // Comes last, so the entry event fires only for a ship that survived and stayed.
    TriggerProEvent(EventSectorEntry, s);
    return 0;
}

void RetreatFromFighters(uint16_t owner)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r\x1b[1;37;44m<Retreat>\x1b[0m\r\r");
    bool escaped = true;
    // The price is taken in a fixed order: one fighter if there is one, else 5 shields, else a one
    // in four chance. A ship with no fighters and 4 shields keeps the 4 and depends on the draw.
    if (ship.Fighters >= 1) {
        ship.Fighters--;
        TextOut.Printf("\x1b[0;32mYour fighters make a valiant attempt to stall the incoming horde.\r");
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m fighter(s) left.\r", CommaLong(ship.Fighters));
    } else if (ship.Shields >= 5) {
        ship.Shields -= 5;
        TextOut.Printf("\x1b[0;32mThe oncoming horde is fast and powerful, but your ship armor held...\r");
        TextOut.Printf("\x1b[1;5;31m...this time...\x1b[0m\r");
    } else if (RandMod(4) == 0) {
        TextOut.Printf("\x1b[0;32mWhat incredible luck!  You escaped!\r");
    } else {
        escaped = false;
    }
    if (escaped) {
        SendOutput(usrnum);
        TextOut.Printf("\r\x1b[1;36m%s %.29s\x1b[0;32m warps out of the sector.\r", RankTitle(me), me.GameName);
        // Told before the move, while Location is still the sector being left.
        TellSector(me.Location, usrnum, NoChannel);
        // Relies on the caller having checked that LastSector is adjacent. The flight back costs
        // the turns of an ordinary warp.
        MoveSelfTo(me.LastSector);
        UseTurns(static_cast<uint16_t>(TurnsPerWarp()));
        return;
    }
    TextOut.Printf("\x1b[1;5;31mA fitting fate for you, coward: you didn't escape!\x1b[0m\r");
    SendMessage(owner, IdDeployedFighters, "\x1b[0;32mReport Sector \x1b[1;33m%u\x1b[0;32m:\x1b[1;31m DESTROYED \x1b[0m"
                "\x1b[1;36m%.29s's %s", unsigned{me.Location}, me.GameName, ShipClassName());
    LogDestroyed("deployed fighters");
    ShipDestroyed();
}

void AfterArrival(uint16_t from)
{
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    ScratchRecord &sc = CurrentScratch();
    DisplaySector(me.Location, 1, 0);

    constexpr uint8_t ImperialStarShip = 9;
    // Only an Imperial StarShip flown at negative alignment gets this far. A Federal already
    // present attacks at once; failing that, one draw in eight brings one of three here to attack.
    if (me.Alignment < 0 && ship.ShipType == ImperialStarShip) {
        if (FederalInSector(me.Location)) {
            FedShipAttack();
            return;
        }
        if (RandMod(8) == 0) {
            MoveFedShip(RandMod(3), me.Location);
            FedShipAttack();
            return;
        }
        bool warn = RandMod(50) == 0;
        // Without an attack the warning comes once in 50 arrivals, but every time in sectors 1 to
        // 10 and at the StarDock.
        if (warn || (me.Location >= 1 && me.Location <= 10) || ship.Location == Cfg.StarDockSector)
            TextOut.Printf("\r\x1b[0;32mIncoming Transmission from Federation HQ...\r\r\x1b[1;33m\"You have betrayed your "
                           "Federal Commission!  Return that Starship to\"\r\x1b[1;33m\"the StarDock or face the "
                           "consequence!\"\r\r");
    }

    if (sc.TowedShip == 0) return;
    char lost[48] = "";
    // The Towing flag decides what TowedShip means: a ship number when it is set, a player number
    // when it is clear.
    if (sc.FlagsC & Towing) {
        ShipRecord towed;
        LoadShip(sc.TowedShip, &towed);
        // The number is checked against the table size before it is used as an index. A ship no
        // longer in the sector left behind has slipped the tow.
        if (sc.TowedShip <= Cfg.Ships && ShipInfo[sc.TowedShip].ShipLocation == from) {
            towed.Location = me.Location;
            // The location table and the saved record must move together, as the next arrival
            // tests the table.
            SetShipLocation(sc.TowedShip, me.Location);
            SaveShip(&towed, 1);
            TextOut.Printf("\r\x1b[1;36m%.44s\x1b[0;32m (ship) enters the sector with you.\r", towed.ShipName);
            // Sends the player his own line before the one for the rest of the sector is built.
            SendOutput(usrnum);
            TextOut.Printf("\x1b[1;36m%.44s\x1b[0;32m (ship in tow) enters the sector with \x1b[1;36m%.29s\x1b[0;32m.\r",
                           towed.ShipName, me.GameName);
            TellSector(me.Location, usrnum, NoChannel);
            return;
        }
        // The record goes out of scope with this block, so the name is copied for the message
        // below; 44 characters and the terminator fit the 48 bytes.
        snprintf(lost, sizeof lost, "%.44s", towed.ShipName);
    } else {
        PlayerRecord trader;
        LoadPlayer(sc.TowedShip, &trader);
        int ch = PlayerChannel(sc.TowedShip);
        // A trader who is online can be towed only while at the command prompt; one with no
        // channel is towed without that test.
        if (ch >= 0 && !(SCRATCH[ch].FlagsD & AtCommandPrompt)) {
            TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m's activity is generating magnetic interference!  Tractor beam "
                           "shutting down.\r",
                           trader.GameName);
            sc.TowedShip = 0;
            return;
        }
        // The trader must still be where the tow began and have no PlanetID, otherwise the beam
        // has lost him.
        if (sc.TowedShip <= Cfg.Users && PlayerLocation[sc.TowedShip] == from && trader.PlanetID == 0) {
            TextOut.Printf("\r\x1b[1;36m%.29s\x1b[0;32m enters the sector with you.\r", trader.GameName);
            SendOutput(usrnum);
            TextOut.Printf("\x1b[1;36m%.29s\x1b[0;32m (trader in tow) enters the sector with \x1b[1;36m%.29s\x1b[0;32m.\r",
                           trader.GameName, me.GameName);
            TellSector(me.Location, usrnum, NoChannel);
            // MovePlayerTo runs first, and its result tells MoveShipTo which ship to bring along.
            MoveShipTo(MovePlayerTo(sc.TowedShip, me.Location), me.Location);
            SendMessage(sc.TowedShip, me.GameID,
                        "\x1b[0;32mI towed you from sector \x1b[1;33m%u\x1b[0;32m to sector \x1b[1;33m%u",
                        unsigned{me.LastSector}, unsigned{me.Location});
            return;
        }
        snprintf(lost, sizeof lost, "%.29s", trader.GameName);
    }
    TextOut.Printf("\r\x1b[1;36m%s\x1b[0;32m is no longer with you!  Tractor beam shutting down.\r", lost);
    // Clearing the number ends the tow, so later arrivals leave at the zero test above.
    sc.TowedShip = 0;
}

int16_t IsAdjacentSector(const SectorRecord &sector, uint16_t s)
{
    // Zero is refused at once, as a warp slot holding 0 would otherwise match it. A player whose
    // LastSector is 0 therefore cannot retreat.
    if (s == 0) return 0;
    for (uint16_t w : sector.Warp)
        if (w == s) return 1;
    return 0;
}
