// mainmenu.cpp - the main command prompt: the prompt with the time left and the sector, a key or
// a sector number, and the hand-over to each command; quitting the game.
#include "engine/online/mainmenu.h"

#include <cstdlib>
#include <cstring>

#include "engine/online/arrival.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/online/portmenu.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/route.h"
#include "engine/online/sectordisplay.h"
#include "engine/online/session.h"
#include "engine/tables.h"
#include "engine/textindex.h"
#include "host/huser.h"

namespace {

// Runs one turn of the main prompt for the player on the current channel. MainMenu first puts the
// ship in order with CheckShip, then prints the prompt, reads a key or a sector number and calls
// the command for it. A valid sector number becomes the M command with its target set; a key
// without a command goes on to the cheat keys, the global keys and last an offer of help. All
// records are reached through usrnum, so the same code serves whichever channel is running. The
// result tells the caller whether to run another turn.
PlayerRecord &Me() { return pUsers[usrnum]->Player; }
ShipRecord &MyShip() { return pUsers[usrnum]->Ship; }
ScratchRecord &MyScratch() { return SCRATCH[usrnum]; }

constexpr int PlayKeyOption = 6;
constexpr int MainHelpText = 68;
constexpr const char *HelpHeader = "\x1b[1;5;31m<Help>\x1b[0m\r\r";

void ShowMainHelp() {
    TextOut.Printf("%s", HelpHeader);
    OptionFile.Prf(MainHelpText);
}

// A null table or a ship number past Cfg.Ships counts as not cloaked, so the table is not read
// beyond its last ship.
bool ShipCloakBit(uint16_t ship) { return ShipInfo && ship <= Cfg.Ships && (ShipInfo[ship].Flags & ShipCloaked); }

// Step 2 of every turn: no cloak while at the prompt; fighters and shields within the type.
void CheckShip() {
    ShipRecord &ship = MyShip();
    if (ship.ShipID > Cfg.Ships) return;
    // The cloak is kept twice, in the ship record and as a flag in ShipInfo. Either one being set
    // clears both, so they agree again afterwards.
    if (ship.Cloaked || ShipCloakBit(ship.ShipID)) {
        ship.Cloaked = 0;
        SetShipCloaked(ship.ShipID, false);
    }
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    // Only an excess is cut: 12000 fighters on a type with a FightMax of 10000 become 10000, while
    // a smaller number stays as it is.
    if (ship.Fighters > type.FightMax) ship.Fighters = type.FightMax;
    if (ship.Shields > type.ShieldMax) ship.Shields = type.ShieldMax;
}

// A typed sector number: 0 when the input is not one of 1..Sectors. Numbers keep at most five
// digits, so the value never overflows.
uint16_t TypedSector(const char *input) {
    // strtol would also accept leading blanks or a sign, so the first character must be a digit.
    // Reading stops at the first other character: "12x" gives 12.
    if (input[0] < '0' || input[0] > '9') return 0;
    long n = std::strtol(input, nullptr, 10);
    // The range is tested on the long, before the cast: 70000 would otherwise wrap to sector 4464.
    if (n < 1 || n > Cfg.Sectors) return 0;
    return static_cast<uint16_t>(n);
}

// An avoided sector typed at the prompt: 1 when the player still wants to go there.
bool ConfirmAvoidedSector(uint16_t sector) {
    if (!IsAvoided(sector)) return true;
    TextOut.Printf("\r\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m"
                   "\x1b[0;5;31;47m\xDB\x1b[37;41m\xDB\x1b[0m \x1b[1;31mDANGER \x1b[1;36mYou have marked sector "
                   "\x1b[1;33m%u\x1b[1;36m to be avoided!\r",
                   static_cast<unsigned>(sector));
    TextOut.Printf("\r\x1b[1;36mDo you really want to warp there? (\x1b[1;33mY/N\x1b[1;36m) ");
    if (!GetYesNo()) return false;
    TextOut.Printf("\x1b[1;31m-\x1b[1;33m=\x1b[1;31m- Danger Warning Overridden -\x1b[1;33m=\x1b[1;31m-\r");
    return true;
}

// The traffic must be above the limit: with a limit of 5, a count of five stays silent and six
// brings the notice. SectorTrafficCount also counts Ferrengi, aliens and Federation starships.
void FedSpaceNotice() {
    const PlayerRecord &me = Me();
    if (!(me.Location < 10 || me.Location == Cfg.StarDockSector)) return;
    if (SectorTrafficCount(me.Location) <= Cfg.FedspaceShipLimit) return;
    TextOut.Printf("\r\x1b[1;36mNOTICE: \x1b[0;32mIf you remain in this sector you will be in violation\r");
    TextOut.Printf("\x1b[0;32mof U.F.P. Regulation number \x1b[1;33mFS-32.4b \x1b[0;32mwhich limits the number\r");
    TextOut.Printf("\x1b[0;32mof ships that may remain parked in a FedSpace sector.  Violation\r");
    TextOut.Printf("\x1b[0;32mof this regulation will cause immediate eviction from the sector\r");
    TextOut.Printf("\x1b[0;32mof FedSpace as soon as a Federation Ship becomes aware of the\r");
    TextOut.Printf("\x1b[0;32minfraction.  \x1b[1;33mFS-32.4b\x1b[0;32m limits squatters to \x1b[1;33m%u\x1b[0;32m per sector.\r\r",
                   static_cast<unsigned>(Cfg.FedspaceShipLimit));
}

// Q: 1 when the player quits.
bool Quit() {
    // The notice comes before the question, so the player can still answer no and move elsewhere.
    FedSpaceNotice();
    TextOut.Printf("\x1b[1;5;31m<Quit>\x1b[0m\r");
    TextOut.Printf("\x1b[0;35mConfirmed? (Y/N)? ");
    if (!GetYesNo()) return false;
    ShipRecord &ship = MyShip();
    bool sysop = HasSysopKey() != 0;
    if (ship.CloakingDevice > 0 || sysop) {
        TextOut.Printf("\x1b[0;35mDo you wish to engage a Cloaking Device? ");
        if (GetYesNo()) {
            // A sysop is offered the cloak without owning a device and loses none; another player
            // pays one, so 3 become 2.
            if (!sysop && ship.CloakingDevice > 0) --ship.CloakingDevice;
            // Both marks of the cloak are set here; CheckShip takes both off again at the next
            // turn of the prompt.
            ship.Cloaked = 1;
            SetShipCloaked(ship.ShipID, true);
            TextOut.Printf("\x1b[1;36mCloaking Device Engaged!\r");
        }
    }
    return true;
}

void OfferInstructions() {
    TextOut.Printf("\x1b[0;35mDo you want instructions? (Y/N) [N]? ");
    if (GetYesNo()) ShowTextSection(ManualName, 1, 0);
}

// The test for 0 is needed because strchr also finds the string's closing zero byte, which would
// make key 0 a cheat key.
bool IsSysopCheatKey(uint8_t key) { return key && std::strchr("#$%()*+:=>@[\\^_}", key) != nullptr; }

}  // namespace

int16_t MainMenu() {
    DebugLog("- MainMenu invoked");
    // Without this option's key the turn ends at once with 0, which ends the session.
    if (!OptionFile.HasMKey(PlayKeyOption)) return 0;
    CheckShip();
    SetAtPrompt(1);
    TextOut.Puts("\r");
    // Called for what it shows, the duration of this channel's own wave; the result is not used.
    InPhotonWave(1);
    TextOut.Printf("\x1b[0;35mCommand [\x1b[1;33mTL\x1b[0;33m=\x1b[1;33m%s\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[\x1b[1;36m%u\x1b[0;35m] "
                   "(\x1b[1;33m?=Help\x1b[0;35m)? : ",
                   TimeLeftString(), static_cast<unsigned>(Me().Location));
    char input[8] = {};
    // This bit and SetAtPrompt are on only while the input is read. Both go off before a command
    // runs, or the channel would still count as waiting at the prompt.
    MyScratch().FlagsD |= AtCommandPrompt;
    InputSectorOrCommand(input);
    MyScratch().FlagsD = static_cast<uint8_t>(MyScratch().FlagsD & ~AtCommandPrompt);
    SetAtPrompt(0);

    uint8_t key = static_cast<uint8_t>(input[0]);
    // "0" or a number above Cfg.Sectors gives target 0 and leaves the digit in key, so it ends in
    // the default case.
    uint16_t target = TypedSector(input);
    if (target) {
        if (!ConfirmAvoidedSector(target)) return 1;
        // The number is now handled as M. A typed M arrives with target 0 instead, which makes
        // MoveCommand ask for the destination.
        key = 'M';
    }
    bool quit = false;
    switch (key) {
    case 'A': AttackMenu(); break;
    case 'B': ToggleInterdictor(); break;
    case 'C': ComputerMenu(); break;
    case 'D':
        TextOut.Printf("\x1b[1;37;44m<Re-Display>\x1b[0m\r");
        DisplaySector(Me().Location, 1, 0);
        break;
    case 'E': LaunchEtherProbe(); break;
    case 'F': DropTakeFighters(); break;
    case 'G': DeployedFighterScan(); break;
    case 'H': MineControl(); break;
    case 'I':
        TextOut.Printf("\x1b[1;37;44m<Info>\x1b[0m\r");
        ShowTraderInfo();
        break;
    case 'J': JettisonCargo(); break;
    case 'K': MineScan(); break;
    case 'L': LandOnPlanet(0); break;
    case 'M': MoveCommand(target); break;
    case 'O':
        TextOut.Printf("\x1b[1;37;44m<Construct Starbase>\x1b[0m\r\r");
        ConstructStarbase();
        break;
    case 'P': PortMenu(); break;
    case 'Q': quit = Quit(); break;
    case 'R': LaunchMarkerBeacon(); break;
    case 'S': LongRangeScan(); break;
    case 'T': CorpMenu(); break;
    case 'U': LaunchGenesisTorpedo(); break;
    case 'V': ShowGameStatus(); break;
    case 'W': TowControl(); break;
    case 'X': TransportToShip(); break;
    case 'Z': OfferInstructions(); break;
    case '!': ShowHelpTopic("MAIN MENU", "AUTO PILOT MENU"); break;
    case '?': ShowMainHelp(); break;
    case 13:
    case KeyInterrupted:
        break;
    default:
        // Cheat keys are taken out here for everyone: without the sysop key or the GOD__X file
        // they do nothing, and no menu is offered.
        if (IsSysopCheatKey(key)) {
            if (HasSysopKey() && GodFile) SysopCheatKey(key);
            break;
        }
        if (!GlobalKeys(key)) {
            TextOut.Printf("\x1b[0;35mDisplay Menu? ");
            if (GetYesNo()) ShowMainHelp();
        }
        break;
    }
    // A command asks for a new arrival by setting this bit. It is cleared only after ArrivalLoop,
    // so a request made during that arrival is dropped with it.
    if (MyScratch().FlagsB & Rearrive) {
        ArrivalLoop(1, 0);
        MyScratch().FlagsB = static_cast<uint8_t>(MyScratch().FlagsB & ~Rearrive);
    }
    if (quit || (MyScratch().FlagsC & StayInCitadel)) return 0;
    return 1;
}
