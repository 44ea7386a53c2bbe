// recordeditors.cpp - the sysop's database editor: any sector, ship, player, port or planet
// picked by number and changed field by field, then written back with the position tables, the
// sector map and the records that depend on it brought in line.
//
// An edit is made on a copy. At the save the record is read again and only the fields the sysop
// changed are put into it, so that what the game's timers wrote meanwhile (a Ferrengi's move,
// fighters lost in a battle) is kept. Values that would break the game later are refused when
// typed: sectors out of the universe, ships and planets that do not exist, a port moved onto
// another port, a planet moved from under the traders landed on it.
#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/postables.h"
#include "engine/records.h"
#include "engine/online/session.h"
#include "engine/tables.h"
#include "host/hostapi.h"
#include "sysop/pro.h"
#include "sysop/structedit.h"

namespace {

enum : int {
    MsgDatabaseHeader = 218, MsgDatabasePrompt = 219, MsgSectorNumber = 220, MsgShipNumber = 221,
    MsgPlayerNumber = 222, MsgPortNumber = 223, MsgPlanetNumber = 224,
};
// Upper limit for the 32-bit amounts, and also for the money members held as doubles
// (TollCollected, Credits, BankBalance, Profit, Treasury), so a typed amount stops at 2147483647
// although a double could hold more.
constexpr int32_t S32Max = 2147483647;

// The record being edited: its number and the editor over the work copy.
uint16_t EditedNumber = 0;
// Reads the shared slot anew at each call instead of keeping a pointer, because a hang-up of the
// owner destroys the editor and a kept pointer would then dangle.
CStructEdit *Editor() { return Pro.Editor; }

// Only prints, in blinking bold red with the colours reset afterwards. The caller still has to
// return false or put the old value back itself.
void Refuse(const char *text) { TextOut.Printf("\r\x1b[1;5;31m%s\x1b[0m\r", text); }

// Sets up an editor over a single record, the one in Pro.Work, and hands it to the shared slot,
// from where RunRecordEditor picks it up and later drops it. The `members` count equals the number
// of AddMember calls the builder makes afterwards, loops counted per turn: for a sector 3 + 6
// warps + 11 = 20. A member added to a builder needs its count raised too.
CStructEdit *NewEditor(const char *title, int32_t members, unsigned size, int32_t pageSize)
{
    auto *e = new CStructEdit(title, members, Pro.Work, 1, static_cast<int32_t>(size));
    // Ties changing a member to the game lock, so that a record is not edited while the game is
    // open to players.
    e->MayEdit = GameLockedForMember;
    // Member 0 labels the record, which is why each builder adds the record's own number first.
    e->LabelMember = 0;
    e->PageSize = pageSize;
    SetProEditor(e);
    return e;
}

// ---- sectors ------------------------------------------------------------------------------------

int BuildSectorEditor()
{
    long n = PromptRecordNumber(MsgSectorNumber, 1, Cfg.Sectors);
    // The prompt gives -1 for X. Returning 1 tells RunRecordEditor to stop, and at this point no
    // editor has been created that would need dropping.
    if (n < 0) return 1;
    EditedNumber = static_cast<uint16_t>(n);
    // The buffer is shared by all five record kinds and is larger than most of them, so it is
    // cleared whole to leave no bytes of the record edited before.
    std::memset(Pro.Work, 0, ProWorkSize);
    ReadSector(EditedNumber, reinterpret_cast<SectorRecord *>(Pro.Work));
    CStructEdit &e = *NewEditor("Sector", 20, sizeof(SectorRecord), 0);
    const int32_t sectors = Cfg.Sectors;
    e.AddMember("!Number", 0, MemU16, 0, 0, 0);
    e.AddMember("Nebula", 2, MemU16, 0, RegionCount - 1, 286);
    // The second argument is the member's byte offset in the record and, for text, the last one
    // its size in bytes. Beacon takes 41 bytes from 4, so it ends before 45, and the 16-bit warps
    // start at the next even offset, 46. These numbers have to follow any change to SectorRecord,
    // since the compiler does not check them against it.
    e.AddMember("Beacon", 4, MemString, 0, 0, 287, 41);
    static const char *const warps[6] = {"Warp1", "Warp2", "Warp3", "Warp4", "Warp5", "Warp6"};
    // Six 16-bit warps lie at 46, 48, 50, 52, 54 and 56, directly before PortID at 58. A warp may
    // be 0 as well as a sector of the universe.
    for (int i = 0; i < 6; ++i) e.AddMember(warps[i], 46 + 2 * i, MemU16, 0, sectors, 288);
    e.AddMember("PortID", 58, MemS16, 0, Cfg.Ports, 289);
    e.AddMember("Asteroids", 60, MemU8, 0, 100, 290);
    e.AddMember("Fighters", 64, MemS32, 0, S32Max, 291);
    e.AddMember("FightOwnerID", 68, MemU16, 0, 65534, 291);
    e.AddMember("Mines(Armid)", 70, MemU8, 0, 255, 292);
    e.AddMember("Mines(Limpet)", 71, MemU8, 0, 255, 292);
    e.AddMember("!Reserved", 72, MemReserved, 0, 0, 0, 6);
    e.AddMember("MineOwnerID", 78, MemU16, 0, 65534, 292);
    e.AddMember("FighterMode", 80, MemU8, 0, 2, 291);
    e.AddMember("TollCollected", 88, MemDouble, 0, S32Max, 293);
    e.AddMember("!Reserved", 96, MemReserved, 0, 0, 0, 6);
    return 0;
}

// Takes the sysop's changes over to a newly read record. If the sector had 500 fighters when the
// editor opened, a battle has left 300, and only Beacon was changed, then 300 is what gets
// written. A member the sysop did change replaces whatever was stored meanwhile.
void SaveEditedSector()
{
    SectorRecord fresh;
    ReadSector(EditedNumber, &fresh);
    ApplyChangedMembers(*Editor(), Pro.Work, &fresh);
    WriteSector(&fresh, 1);
}

// ---- ships --------------------------------------------------------------------------------------

int BuildShipEditor()
{
    long n = PromptRecordNumber(MsgShipNumber, 1, Cfg.Ships);
    if (n < 0) return 1;
    EditedNumber = static_cast<uint16_t>(n);
    std::memset(Pro.Work, 0, ProWorkSize);
    LoadShip(EditedNumber, reinterpret_cast<ShipRecord *>(Pro.Work));
    CStructEdit &e = *NewEditor("Ship", 39, sizeof(ShipRecord), 13);
    const int32_t sectors = Cfg.Sectors;
    e.AddMember("!ShipID", 0, MemU16, 0, 0, 0);
    e.AddMember("ShipName", 2, MemString, 0, 0, 0, 45);
    e.AddMember("!DateBuilt", 48, MemU16, 0, 0, 0);
    if (CMember *m = e.AddMember("Password", 52, MemString, 0, 0, 0, 10)) m->Masked = true;
    e.AddMember("Shields", 64, MemS32, 0, S32Max, 0);
    e.AddMember("Fighters", 68, MemS32, 0, S32Max, 0);
    static const char *const holds[5] = {"Holds", "OreInv", "OrgInv", "EquInv", "ColInv"};
    // One byte each at 72 to 76, so 255 is the most that a hold count or a cargo can be.
    for (int i = 0; i < 5; ++i) e.AddMember(holds[i], 72 + i, MemU8, 0, 255, 0);
    e.AddMember("Location", 78, MemU16, 1, sectors, 0);
    e.AddMember("!Reserved", 80, MemU16, 0, 0, 0);
    e.AddMember("OwnerID", 82, MemU16, 0, 65534, 0);
    e.AddMember("Ports", 84, MemS32, 0, S32Max, 0);
    // Types and makers are numbered from 0, so the highest valid value is one less than the count.
    // The same goes for the sector's Nebula and RegionCount.
    e.AddMember("ShipType", 88, MemU8, 0, ShipTypeCount - 1, 0);
    e.AddMember("SubType", 89, MemU8, 0, ShipMakerCount - 1, 0);
    e.AddMember("TranswarpDrive", 90, MemBool16, 0, 0, 0);
    e.AddMember("CloakingDevice", 92, MemU8, 0, 255, 0);
    e.AddMember("Cloaked", 94, MemBool16, 0, 0, 0);
    e.AddMember("LongScanner", 96, MemU8, 0, 2, 0);
    e.AddMember("GenesisTorps", 97, MemU8, 0, 255, 0);
    e.AddMember("Mines(Armid)", 98, MemU8, 0, 255, 0);
    e.AddMember("Mines(Limpet)", 99, MemU8, 0, 255, 0);
    e.AddMember("!Reserved", 100, MemReserved, 0, 0, 0, 6);
    e.AddMember("Kills", 106, MemU16, 0, 65534, 0);
    e.AddMember("Beacons", 108, MemU16, 0, 65534, 0);
    e.AddMember("Photons", 110, MemU8, 0, 255, 0);
    e.AddMember("AtomicD", 111, MemU8, 0, 255, 0);
    e.AddMember("Corbomite", 112, MemU16, 0, 65534, 0);
    e.AddMember("EtherProbe", 114, MemU16, 0, 65534, 0);
    e.AddMember("MineDisrupt", 116, MemU16, 0, 65534, 0);
    e.AddMember("PsyProbe", 118, MemBool16, 0, 0, 0);
    e.AddMember("PlanetScanner", 120, MemBool8, 0, 0, 0);
    e.AddMember("TransferShip", 121, MemBool8, 0, 0, 0);
    e.AddMember("LimpetOwner", 122, MemU16, 0, 65534, 0);
    e.AddMember("InterdictorOn", 124, MemU8, 0, 1, 0);
    e.AddMember("TWarpUpgrade", 125, MemU8, 0, 1, 0);
    e.AddMember("!Reserved", 126, MemReserved, 0, 0, 0, 14);
    return 0;
}

void SaveEditedShip()
{
    ShipRecord fresh;
    LoadShip(EditedNumber, &fresh);
    ApplyChangedMembers(*Editor(), Pro.Work, &fresh);
    // The position tables are kept apart from the ship record, so both have to be told. The values
    // come from `fresh` and not from the work copy: if the sysop left Location alone and the ship
    // moved during the edit, the work copy still holds the old sector.
    SetShipLocation(EditedNumber, fresh.Location);
    SetShipCloaked(EditedNumber, fresh.Cloaked != 0);
    SaveShip(&fresh, 1);
}

// ---- players ------------------------------------------------------------------------------------

// A corporation member's id: 0 for none, or 64000 + n for corporation n.
bool AcceptCorporation(const void *, double v)
{
    // The member's own range runs from 0 to the highest corporation id and so lets through
    // everything between. This test cuts out the gap: with a base of 64000, 0 and 64001 pass,
    // while 5 and 64000 itself are refused.
    if (v == 0 || (v > CorpIdBase && v <= CorpIdBase + MaxCorporations)) return true;
    TextOut.Printf("\r\x1b[1;5;31mMust be 0 (none) or from %u to %u.\x1b[0m\r", CorpIdBase + 1u,
                   static_cast<unsigned>(CorpIdBase + MaxCorporations));
    return false;
}

int BuildPlayerEditor()
{
    long n = PromptRecordNumber(MsgPlayerNumber, 1, Cfg.Users);
    if (n < 0) return 1;
    EditedNumber = static_cast<uint16_t>(n);
    std::memset(Pro.Work, 0, ProWorkSize);
    LoadPlayer(EditedNumber, reinterpret_cast<PlayerRecord *>(Pro.Work));
    CStructEdit &e = *NewEditor("Player", 38, sizeof(PlayerRecord), 13);
    const int32_t sectors = Cfg.Sectors;
    e.AddMember("!GameID", 0, MemU16, 0, 0, 0);
    e.AddMember("!UserID", 2, MemString, 0, 0, 0, 30);
    e.AddMember("GameName", 32, MemString, 0, 0, 0, 30);
    e.AddMember("LastDayOn", 62, MemU16, 0, 65534, 0);
    e.AddMember("KillerID", 64, MemU16, 0, 65534, 0);
    e.AddMember("TurnsLeft", 66, MemU16, 0, 65534, 0);
    // This stretch is listed but not broken into fields. It covers 1254 bytes from 68, which ends
    // exactly where Location begins: 68 + 1254 = 1322.
    e.AddMember("!Reserved", 68, MemReserved, 0, 0, 0, 1254);
    // The lowest value is 1, so a player cannot be typed into sector 0, whereas ports and planets
    // do accept 0 as their Location.
    e.AddMember("Location", 1322, MemU16, 1, sectors, 0);
    e.AddMember("TimesBlownUp", 1324, MemU8, 0, 255, 0);
    // AddMember's result is tested before use here, as wherever a member gets an Accept callback
    // or a mask, because it is a pointer that may be null.
    if (CMember *m = e.AddMember("MemberOfCorp", 1326, MemU16, 0, CorpIdBase + MaxCorporations, 0))
        m->Accept = AcceptCorporation;
    e.AddMember("PlanetID", 1328, MemU16, 0, Cfg.Planets + 1, 0);
    e.AddMember("LastSector", 1330, MemU16, 1, sectors, 0);
    e.AddMember("Alignment", 1332, MemS32, -2147483646, S32Max, 0);
    e.AddMember("Experience", 1336, MemS32, 0, S32Max, 0);
    e.AddMember("ShipID", 1340, MemU16, 0, Cfg.Ships, 0);
    e.AddMember("Credits", 1344, MemDouble, 0, S32Max, 0);
    e.AddMember("BankBalance", 1352, MemDouble, 0, S32Max, 0);
    e.AddMember("BadBounty", 1360, MemS32, 0, S32Max, 0);
    e.AddMember("!Reserved", 1364, MemReserved, 0, 0, 0, 4);
    e.AddMember("BadCount", 1368, MemU16, 0, 65534, 0);
    e.AddMember("BadClaimant", 1370, MemU16, 0, 65534, 0);
    e.AddMember("GoodBounty", 1372, MemS32, 0, S32Max, 0);
    e.AddMember("!Reserved", 1376, MemReserved, 0, 0, 0, 4);
    e.AddMember("GoodCount", 1380, MemU16, 0, 65534, 0);
    e.AddMember("GoodClaimant", 1382, MemU16, 0, 65534, 0);
    e.AddMember("TransPref", 1384, MemBool8, 0, 0, 0);
    e.AddMember("AnsiOK", 1385, MemBool8, 0, 0, 0);
    e.AddMember("Noise", 1386, MemBool8, 0, 0, 0);
    e.AddMember("Radio1", 1388, MemS16, -1, 32766, 0);
    e.AddMember("Radio2", 1390, MemS16, -1, 32766, 0);
    e.AddMember("LastPortRobbed", 1392, MemU16, 0, 65534, 0);
    e.AddMember("AnsiOK", 1394, MemBool8, 0, 0, 0);
    e.AddMember("LastHourOn", 1396, MemS16, 0, 32766, 0);
    e.AddMember("LastDateTrap", 1398, MemU16, 0, 65534, 0);
    e.AddMember("LastDateBlownUp", 1400, MemU16, 0, 65534, 0);
    e.AddMember("BlownUpToday", 1402, MemS16, 0, 32766, 0);
    e.AddMember("Flags", 1404, MemU8, 0, 255, 0);
    e.AddMember("!Reserved", 1405, MemReserved, 0, 0, 0, 1);
    return 0;
}

// Position of GameName in the order of the AddMember calls above, counted from 0: GameID is 0,
// UserID 1, GameName 2. Adding or moving a member ahead of it means changing this number, or
// SaveEditedPlayer would watch the wrong field.
constexpr int32_t PlayerGameNameMember = 2;

// Merges the changes, then settles what depends on them: first the name, then the sector, then the
// ship's pilot. The record is saved last, so that it carries a name that was put back. Each
// comparison is with `before`, the record as stored at the moment of saving, not as it was when
// the editor opened.
void SaveEditedPlayer()
{
    PlayerRecord fresh;
    LoadPlayer(EditedNumber, &fresh);
    const PlayerRecord before = fresh;
    const PlayerRecord &edited = *reinterpret_cast<const PlayerRecord *>(Pro.Work);
    ApplyChangedMembers(*Editor(), Pro.Work, &fresh);
    // A trader name names one trader: another's name stays his.
    if (Editor()->Changed(PlayerGameNameMember)) {
        // The name is checked here, at the save, through the game-name key. Finding the player's
        // own record is no clash, hence the GameID comparison. A refusal restores just the name,
        // and the other changes are still saved.
        PlayerRecord other{};
        if (edited.GameName[0] == '\0' ||
            (PlayerFile.AcqEQ(&other, KeyText(edited.GameName, sizeof edited.GameName), PlyKeyGameName) &&
             other.GameID != fresh.GameID)) {
            Refuse("That trader name is taken (or empty): the name stays as it was.");
            std::memcpy(fresh.GameName, before.GameName, sizeof fresh.GameName);
        }
    }
    if (fresh.Location != before.Location) {
        SetPlayerLocation(EditedNumber, fresh.Location);
        // He flies his ship: it goes with him.
        if (fresh.ShipID >= 1 && fresh.ShipID <= Cfg.Ships && fresh.ShipID == before.ShipID) {
            // The ship is read anew so that only its Location differs when it is written. The ship
            // number was tested first, since 0 is allowed for a player without a ship, and there
            // would be nothing to move.
            ShipRecord ship;
            LoadShip(fresh.ShipID, &ship);
            ship.Location = fresh.Location;
            SetShipLocation(fresh.ShipID, fresh.Location);
            SaveShip(&ship, 1);
        }
    }
    // Moves the pilot entry along with the ship number. If player 7 goes from ship 12 to ship 30,
    // ship 12 loses its pilot only if the table still names 7 there, so another pilot's entry is
    // not wiped, and ship 30 then gets 7. Without the ship table this step is skipped.
    if (fresh.ShipID != before.ShipID && ShipInfo) {
        if (before.ShipID >= 1 && before.ShipID <= Cfg.Ships && ShipInfo[before.ShipID].ShipPilot == fresh.GameID)
            SetShipPilot(before.ShipID, 0);
        SetShipPilot(fresh.ShipID, fresh.GameID);
    }
    SavePlayer(&fresh, 1);
}

// ---- ports --------------------------------------------------------------------------------------

void ReadRawPort(uint16_t n, PortRecord *out)
{
    std::memset(out, 0, sizeof *out);
    // Takes the record straight from the file by its number, and turns to LoadPort only when the
    // key is not found. The editor and the save both read through here, so both start from the
    // same form of the record.
    if (!PortFile.AcqEQ(out, &n, PorKeyPortID)) LoadPort(n, out);
}

// A port moves only into a sector without another port.
bool AcceptPortLocation(const void *item, double v)
{
    const auto *port = static_cast<const PortRecord *>(item);
    // Location 0 puts the port in no sector, so there is no sector record to look at.
    if (v == 0) return true;
    SectorRecord s;
    ReadSector(static_cast<uint16_t>(v), &s);
    // The port's own number counts as free, so its present sector can be typed again. The cast is
    // needed because a sector holds the number as a signed 16-bit value and the port as an
    // unsigned one.
    if (s.PortID == 0 || s.PortID == static_cast<int16_t>(port->PortID)) return true;
    Refuse("That sector holds another port (or its debris).");
    return false;
}

bool AcceptPortClass(const void *item, double v)
{
    const auto *port = static_cast<const PortRecord *>(item);
    // This check and AcceptPortDays guard the same rule from both sides, each looking at the other
    // field's present value. To turn a port with 5 days left into a StarDock, DaysTilComplete has
    // to be set to 0 first and Class changed after that.
    if (v != PortClassStarDock || port->DaysTilComplete == 0) return true;
    Refuse("A port under construction cannot be a StarDock.");
    return false;
}

bool AcceptPortDays(const void *item, double v)
{
    const auto *port = static_cast<const PortRecord *>(item);
    if (v == 0 || port->Class != PortClassStarDock) return true;
    Refuse("A StarDock is never under construction.");
    return false;
}

int BuildPortEditor()
{
    long n = PromptRecordNumber(MsgPortNumber, 1, Cfg.Ports);
    if (n < 0) return 1;
    EditedNumber = static_cast<uint16_t>(n);
    std::memset(Pro.Work, 0, ProWorkSize);
    ReadRawPort(EditedNumber, reinterpret_cast<PortRecord *>(Pro.Work));
    CStructEdit &e = *NewEditor("Port", 25, sizeof(PortRecord), 13);
    e.AddMember("!PortID", 0, MemU16, 0, 0, 0);
    if (CMember *m = e.AddMember("Location", 2, MemU16, 0, Cfg.Sectors, 0)) m->Accept = AcceptPortLocation;
    e.AddMember("PortName", 4, MemString, 0, 0, 0, 40);
    // The text fields follow each other without a gap: PortName covers 4 to 43, LastPorted 44 to
    // 88, and Class is the byte at 89.
    e.AddMember("LastPorted", 44, MemString, 0, 0, 0, 45);
    if (CMember *m = e.AddMember("Class", 89, MemU8, 0, 9, 0)) m->Accept = AcceptPortClass;
    e.AddMember("LastDayPorted", 92, MemU16, 0, 65534, 0);
    e.AddMember("LastTimePorted", 96, MemU16, 0, 65534, 0);
    static const char *const triples[9] = {"OreInv", "OrgInv", "EquInv", "OreProd", "OrgProd", "EquProd",
                                           "OreVary", "OrgVary", "EquVary"};
    for (int i = 0; i < 9; ++i) e.AddMember(triples[i], 100 + 2 * i, MemS16, -32766, 32766, 0);
    if (CMember *m = e.AddMember("DaysTilComplete", 118, MemS16, 0, 32766, 0)) m->Accept = AcceptPortDays;
    static const char *const recovery[3] = {"OreRecovery", "OrgRecovery", "EquRecovery"};
    for (int i = 0; i < 3; ++i) e.AddMember(recovery[i], 120 + 2 * i, MemS16, -32766, 32766, 0);
    e.AddMember("LastRobbedID", 126, MemU16, 0, 65534, 0);
    e.AddMember("Profit", 128, MemDouble, 0, S32Max, 0);
    e.AddMember("LastDayProd", 136, MemU16, 0, 65534, 0);
    e.AddMember("LastMinProd", 138, MemU16, 0, 65534, 0);
    e.AddMember("!Reserved", 140, MemReserved, 0, 0, 0, 6);
    return 0;
}

// Keeps the port record and the sectors' PortID in agreement. Moving port 12 from sector 5 to
// sector 9 clears sector 5, writes 12 into sector 9 and then saves the port. With a new Location
// of 0 only the old sector is cleared.
void SaveEditedPort()
{
    PortRecord fresh;
    ReadRawPort(EditedNumber, &fresh);
    uint16_t from = fresh.Location;
    ApplyChangedMembers(*Editor(), Pro.Work, &fresh);
    if (fresh.Location != from) {
        // The sectors name the port where it stands now.
        if (from >= 1 && from <= Cfg.Sectors) {
            SectorRecord s;
            ReadSector(from, &s);
            // The old sector is cleared only if it still names this port; a different number there
            // belongs to something else and has to stay.
            if (s.PortID == static_cast<int16_t>(fresh.PortID)) {
                s.PortID = 0;
                WriteSector(&s, 0);
            }
        }
        if (fresh.Location >= 1 && fresh.Location <= Cfg.Sectors) {
            SectorRecord s;
            ReadSector(fresh.Location, &s);
            // Asked again although AcceptPortLocation did so when the sector was typed, because
            // the sector may have been filled between then and the save.
            if (s.PortID == 0 || s.PortID == static_cast<int16_t>(fresh.PortID)) {
                s.PortID = static_cast<int16_t>(fresh.PortID);
                WriteSector(&s, 0);
            } else {
                Refuse("That sector holds another port now: the port stays where it was.");
                // Undoes the move: Location goes back and the old sector, cleared a few lines
                // earlier, gets the port's number again. The port's other changed fields are still
                // saved below.
                fresh.Location = from;
                if (from >= 1 && from <= Cfg.Sectors) {
                    ReadSector(from, &s);
                    s.PortID = static_cast<int16_t>(fresh.PortID);
                    WriteSector(&s, 0);
                }
            }
        }
    }
    SavePort(&fresh);
}

// ---- planets ------------------------------------------------------------------------------------

// A planet moves only with nobody landed on it (they would be left in the old sector).
bool AcceptPlanetLocation(const void *item, double)
{
    const auto *planet = static_cast<const PlanetRecord *>(item);
    // The new sector plays no part in the answer: one landed trader blocks any value, 0 included.
    // Each player number is looked up by key, and numbers without a record are passed over. The
    // test for 0 ends the loop if Cfg.Users is 65535, where a 16-bit counter wraps round and would
    // otherwise run forever.
    for (uint16_t n = 1; n <= Cfg.Users && n != 0; ++n) {
        PlayerRecord p{};
        // A player whose Location is 0 or SlotClaimed does not count as landed, even if his
        // PlanetID matches.
        if (PlayerFile.AcqEQ(&p, &n, PlyKeyGameID) && p.PlanetID == planet->PlanetID && p.Location != 0 &&
            p.Location != SlotClaimed) {
            Refuse("Traders are landed on that planet: it cannot move while they are.");
            return false;
        }
    }
    return true;
}

int BuildPlanetEditor()
{
    long n = PromptRecordNumber(MsgPlanetNumber, 1, Cfg.Planets);
    if (n < 0) return 1;
    EditedNumber = static_cast<uint16_t>(n);
    std::memset(Pro.Work, 0, ProWorkSize);
    LoadPlanet(EditedNumber, reinterpret_cast<PlanetRecord *>(Pro.Work));
    CStructEdit &e = *NewEditor("Planet", 26, sizeof(PlanetRecord), 13);
    e.AddMember("!PlanetID", 0, MemU16, 0, 0, 0);
    if (CMember *m = e.AddMember("Location", 2, MemU16, 0, Cfg.Sectors, 0)) m->Accept = AcceptPlanetLocation;
    e.AddMember("PlanetName", 4, MemString, 0, 0, 0, 41);
    e.AddMember("Creator", 45, MemString, 0, 0, 0, 30);
    e.AddMember("LastDayProduction", 76, MemU16, 0, 65534, 0);
    e.AddMember("LastMinProduction", 80, MemU16, 0, 65534, 0);
    static const char *const amounts[7] = {"OreColonists", "OrgColonists", "EquColonists", "OreInv",
                                           "OrgInv", "EquInv", "Fighters"};
    // Seven 32-bit amounts lie 4 bytes apart from 84 to 108, and the three one-byte percentages
    // after them start at 112.
    for (int i = 0; i < 7; ++i) e.AddMember(amounts[i], 84 + 4 * i, MemS32, 0, S32Max, 0);
    static const char *const percents[3] = {"FighterReact", "QuasarAtmos", "QuasarSector"};
    for (int i = 0; i < 3; ++i) e.AddMember(percents[i], 112 + i, MemU8, 0, 100, 0);
    e.AddMember("Class", 115, MemU8, 0, 6, 0);
    e.AddMember("DefenseLvl", 116, MemU8, 0, 6, 0);
    e.AddMember("DaysTilComplete", 118, MemS16, 0, 32766, 0);
    e.AddMember("OwnerID", 120, MemU16, 0, 65534, 0);
    e.AddMember("Shields", 122, MemU16, 0, 65534, 0);
    e.AddMember("Treasury", 128, MemDouble, 0, S32Max, 0);
    e.AddMember("TransporterLevel", 136, MemU16, 0, 65534, 0);
    e.AddMember("!Reserved", 138, MemReserved, 0, 0, 0, 20);
    e.AddMember("InterdictorActive", 158, MemBool8, 0, 0, 0);
    e.AddMember("!Reserved", 159, MemReserved, 0, 0, 0, 11);
    return 0;
}

void SaveEditedPlanet()
{
    PlanetRecord fresh;
    LoadPlanet(EditedNumber, &fresh);
    ApplyChangedMembers(*Editor(), Pro.Work, &fresh);
    // As with ships, the position table gets the sector from the merged record, so a planet the
    // sysop did not move keeps the place stored for it now.
    SetPlanetLocation(EditedNumber, fresh.Location);
    SavePlanet(&fresh);
}

// The path shared by all five kinds: `build` asks for the number and fills the work copy, EditItem
// runs the editing, `save` merges and writes, and the editor is dropped. The editor holds a
// pointer to the local `modified`, so it must not outlive this call.
void RunRecordEditor(int (*build)(), void (*save)())
{
    int32_t modified = 0;
    if (build()) return;
    CStructEdit *editor = Editor();
    if (!editor) return;
    editor->Modified = &modified;
    editor->EditItem(0);
    // A hang-up during EditItem destroys the editor. The slot then no longer holds the same
    // pointer, and the save, which reads the changed members through Editor(), is skipped. An edit
    // that changed nothing is not written either.
    if (modified && Editor() == editor) save();
    DropProEditor();
}

// P stands for players, so planets and ports go by other letters of their names, L and O, and
// sectors by T because S is taken by ships.
bool DatabaseKey(char key)
{
    switch (key) {
    case 'L': RunRecordEditor(BuildPlanetEditor, SaveEditedPlanet); return true;
    case 'O': RunRecordEditor(BuildPortEditor, SaveEditedPort); return true;
    case 'P': RunRecordEditor(BuildPlayerEditor, SaveEditedPlayer); return true;
    case 'S': RunRecordEditor(BuildShipEditor, SaveEditedShip); return true;
    case 'T': RunRecordEditor(BuildSectorEditor, SaveEditedSector); return true;
    default: return false;
    }
}

}  // namespace

// The last argument is false, so a key DatabaseKey does not know brings no message 142, unlike in
// the events menu.
void DatabaseEditorMenu() { RunProMenu(MsgDatabaseHeader, MsgDatabasePrompt, DatabaseKey, false); }
