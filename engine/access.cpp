// access.cpp - typed record access with the live-copy rule, the sector file, owner names, the
// ring of temporary texts and zero-filled allocation.
#include "engine/access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "engine/startup.h"
#include "host/hchan.h"
#include "host/hmodule.h"
#include "host/huser.h"

namespace {

// The fatal texts name a segment:offset address that this platform does not have.
constexpr const char *NoAddress = "0000:0000";

template <typename Rec>
bool IsFileBuffer(const Rec *rec, const CBtrieveFile &file)
{
    return static_cast<const void *>(rec) == static_cast<const void *>(file.Buffer());
}

// Re-finds a record by its key into a private buffer, then rewrites it from a private copy of
// the caller's record, so that a record that is the file object's own buffer is saved as it is.
template <typename Rec, typename Key>
int RefindAndUpdate(const CBtrieveFile &file, const Rec &rec, Key key, int keyno)
{
    Rec copy = rec;
    Rec found;
    if (!file.AcqEQ(&found, &key, keyno)) return 0;
    return file.Update(&copy) ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ports and planets.

PortRecord GetPort(uint16_t n)
{
    PortRecord rec;
    if (!PortFile.AcqEQ(&rec, &n, PorKeyPortID)) FatalStop("ZV: UNABLE TO READ PORT #%u!", unsigned{n});
    return rec;
}

void LoadPort(uint16_t n, PortRecord *out)
{
    if (!out || !PortFile.AcqEQ(out, &n, PorKeyPortID))
        FatalStop("ZV: UNABLE TO READ PORT #%u!", unsigned{n});
    if (out->OreInv < 0) out->OreInv = 0;
    if (out->OrgInv < 0) out->OrgInv = 0;
    if (out->EquInv < 0) out->EquInv = 0;
}

int SavePort(const PortRecord *rec)
{
    if (!rec || IsFileBuffer(rec, PortFile)) FatalStop("ZV: CAN'T UPDATE SCRATCH PORT!");
    return RefindAndUpdate(PortFile, *rec, rec->PortID, PorKeyPortID);
}

PlanetRecord GetPlanet(uint16_t n)
{
    PlanetRecord rec;
    LoadPlanet(n, &rec);
    return rec;
}

void LoadPlanet(uint16_t n, PlanetRecord *out)
{
    if (!out || !PlanetFile.AcqEQ(out, &n, PlnKeyPlanetID))
        FatalStop("ZV: UNABLE TO READ PLANET #%u! (%s)", unsigned{n}, NoAddress);
}

int SavePlanet(const PlanetRecord *rec)
{
    if (!rec || IsFileBuffer(rec, PlanetFile)) FatalStop("ZV: CAN'T UPDATE SCRATCH PLANET!");
    if (!RefindAndUpdate(PlanetFile, *rec, rec->PlanetID, PlnKeyPlanetID))
        FatalStop("ZV: UNABLE TO READ PLANET #%u!", unsigned{rec->PlanetID});
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The sector file.

FILE *SectorFile = nullptr;

namespace {

// size bytes at offset of the file; false on an error or the end of the file before them.
bool ReadWhole(int fd, void *out, size_t size, off_t offset)
{
    char *at = static_cast<char *>(out);
    while (size > 0) {
        ssize_t got = pread(fd, at, size, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// The copy of the sector file, and the stream it was read from (null: no copy).
std::vector<SectorRecord> SectorCopy;
FILE *SectorCopyOf = nullptr;

} // namespace

void KeepSectorCopy()
{
    DropSectorCopy();
    struct stat st {};
    if (!SectorFile || fstat(fileno(SectorFile), &st) != 0 || st.st_size < 0) return;
    std::vector<SectorRecord> copy(static_cast<size_t>(st.st_size) / SectorRecLen);
    if (!copy.empty() && !ReadWhole(fileno(SectorFile), copy.data(), copy.size() * SectorRecLen, 0)) return;
    SectorCopy = std::move(copy);
    SectorCopyOf = SectorFile;
}

const SectorRecord *KeptSectors(unsigned atLeast)
{
    return SectorFile && SectorCopyOf == SectorFile && SectorCopy.size() >= atLeast ? SectorCopy.data() : nullptr;
}

void DropSectorCopy()
{
    std::vector<SectorRecord>().swap(SectorCopy);
    SectorCopyOf = nullptr;
}

SectorRecord GetSector(uint16_t n)
{
    SectorRecord rec;
    ReadSector(n, &rec);
    return rec;
}

// From the copy while there is one; else one read at the record's place, past the stream's
// buffer: every write goes through the stream and is flushed at once (WriteSector), so the file
// always holds the newest copy, and the stream's own buffer never holds an older one.
void ReadSector(uint16_t n, SectorRecord *out)
{
    if (const SectorRecord *kept = out && n >= 1 ? KeptSectors(n) : nullptr) {
        *out = kept[n - 1u];
        return;
    }
    if (!out || !SectorFile || n == 0 || !ReadWhole(fileno(SectorFile), out, SectorRecLen, off_t{n - 1} * SectorRecLen))
        FatalStop("ZV: CAN'T READ SECTOR #%u! (@%s)", unsigned{n}, NoAddress);
}

void WriteSector(const SectorRecord *rec, int flag)
{
    // The record goes to the sector its Number names, and only to a sector of this universe: a
    // record with a wrong Number would overwrite another sector or write before the file.
    unsigned n = rec ? rec->Number : 0;
    if (!rec || !SectorFile || n < 1 || n > Cfg.Sectors ||
        std::fseek(SectorFile, static_cast<long>(n - 1) * SectorRecLen, SEEK_SET) != 0 ||
        std::fwrite(rec, SectorRecLen, 1, SectorFile) != 1 || std::fflush(SectorFile) != 0)
        FatalStop("ZV: CAN'T WRITE TO SECTOR #%u!", n);
    if (SectorCopyOf == SectorFile) {
        if (n > SectorCopy.size()) SectorCopy.resize(n); // the file grew; the gap reads as zeros there too
        SectorCopy[n - 1u] = *rec;
    }
    if (flag) SetSectorWarps(*rec);
}

// ---------------------------------------------------------------------------------------------
// Aliens and Ferrengi.

namespace {

// Aliens and Ferrengi are found by their slot (key 2); `kind` names them in the fatal texts.
constexpr int SlotKey = AliKeySlot;
static_assert(static_cast<int>(FerKeySlot) == SlotKey);

template <typename Rec>
int LoadSlot(const CBtrieveFile &file, int slot, Rec *out)
{
    uint16_t key = static_cast<uint16_t>(slot);
    return out && file.AcqEQ(out, &key, SlotKey) ? 1 : 0;
}

template <typename Rec>
int SaveSlot(const CBtrieveFile &file, const Rec *rec, const char *kind)
{
    if (!rec || IsFileBuffer(rec, file)) FatalStop("ZV: CAN'T UPDATE SCRATCH %s!", kind);
    if (!RefindAndUpdate(file, *rec, rec->Slot, SlotKey))
        FatalStop("ZV: UNABLE TO READ %s #%u!", kind, unsigned{rec->Slot});
    return 1;
}

template <typename Rec>
void DeleteSlot(const CBtrieveFile &file, int slot, const char *kind)
{
    uint16_t key = static_cast<uint16_t>(slot);
    Rec found;
    if (!file.AcqEQ(&found, &key, SlotKey) || !file.Delete())
        FatalStop("ZV: UNABLE TO READ %s #%u!", kind, unsigned{key});
}


} // namespace

std::optional<AlienRecord> GetAlien(int slot)
{
    AlienRecord rec;
    if (!LoadAlien(slot, &rec)) return std::nullopt;
    return rec;
}

int LoadAlien(int slot, AlienRecord *out) { return LoadSlot(AlienFile, slot, out); }
int SaveAlien(const AlienRecord *rec) { return SaveSlot(AlienFile, rec, "ALIEN"); }

void DeleteAlien(int slot)
{
    ClearAlienPosition(slot);
    DeleteSlot<AlienRecord>(AlienFile, slot, "ALIEN");
}

std::optional<FerrengiRecord> GetFerrengi(int slot)
{
    FerrengiRecord rec;
    if (!LoadFerrengi(slot, &rec)) return std::nullopt;
    return rec;
}

int LoadFerrengi(int slot, FerrengiRecord *out) { return LoadSlot(FerrengiFile, slot, out); }
int SaveFerrengi(const FerrengiRecord *rec) { return SaveSlot(FerrengiFile, rec, "FERRENGI"); }

void DeleteFerrengi(int slot)
{
    ClearFerrengiPosition(slot);
    DeleteSlot<FerrengiRecord>(FerrengiFile, slot, "FERRENGI");
}

// ---------------------------------------------------------------------------------------------
// Live copies.

namespace {

// The channel each game id and ship id was last found on. An entry is only a hint: it is used
// when that channel still holds the record, else the channels are searched and the hint kept.
// A crowded sector's display then finds each trader's live copy without a search.
int16_t PlayerHint[65536];
int16_t ShipHint[65536];

auto HoldsPlayer(uint16_t gameId)
{
    return [gameId](const UserGameBlock &b) { return b.Player.GameID == gameId; };
}

template <typename Match>
int Hinted(const int16_t *hints, uint16_t id, Match match)
{
    int hint = hints[id];
    return hint >= 0 && hint < nterms && InGame[hint] && pUsers[hint] && match(*pUsers[hint]) ? hint : -1;
}

template <typename Match>
int FindLive(int16_t *hints, uint16_t id, Match match)
{
    if (int hint = Hinted(hints, id, match); hint >= 0) return hint;
    for (int c = 0; c < nterms; ++c)
        if (InGame[c] && pUsers[c] && match(*pUsers[c])) {
            hints[id] = static_cast<int16_t>(c);
            return c;
        }
    return -1;
}

} // namespace

PlayerRecord *LivePlayer(uint16_t gameId, int *chan)
{
    if (gameId == 0 || !InGame || !pUsers) return nullptr;
    int c = FindLive(PlayerHint, gameId, HoldsPlayer(gameId));
    if (c < 0) return nullptr;
    if (chan) *chan = c;
    return &pUsers[c]->Player;
}

int HintedPlayerChannel(uint16_t gameId)
{
    if (gameId == 0 || !InGame || !pUsers) return -1;
    return Hinted(PlayerHint, gameId, HoldsPlayer(gameId));
}

ShipRecord *LiveShip(uint16_t shipId, int *chan)
{
    if (shipId == 0 || !InGame || !pUsers) return nullptr;
    int c = FindLive(ShipHint, shipId, [shipId](const UserGameBlock &b) { return b.Ship.ShipID == shipId; });
    if (c < 0) return nullptr;
    if (chan) *chan = c;
    return &pUsers[c]->Ship;
}

// ---------------------------------------------------------------------------------------------
// Players and ships.

void LoadPlayer(uint16_t n, PlayerRecord *out)
{
    if (!out) FatalStop("ZV: UNABLE TO READ PLAYER #%u! (@%s)", unsigned{n}, NoAddress);
    if (const PlayerRecord *live = LivePlayer(n)) {
        if (live != out) *out = *live;
        return;
    }
    if (!PlayerFile.AcqEQ(out, &n, PlyKeyGameID))
        FatalStop("ZV: UNABLE TO READ PLAYER #%u! (@%s)", unsigned{n}, NoAddress);
}

PlayerRecord *FindPlayer(uint16_t n, PlayerRecord *buf)
{
    if (PlayerRecord *live = LivePlayer(n)) return live;
    if (!buf || !PlayerFile.AcqEQ(buf, &n, PlyKeyGameID)) return nullptr;
    return buf;
}

void LoadShip(uint16_t n, ShipRecord *out, int tag)
{
    if (!out) FatalStop("ZV: UNABLE TO READ SHIP #%u! (@%s)/%d", unsigned{n}, NoAddress, tag);
    if (const ShipRecord *live = LiveShip(n)) {
        if (live != out) *out = *live;
        return;
    }
    if (!ShipFile.AcqEQ(out, &n, ShpKeyShipID))
        FatalStop("ZV: UNABLE TO READ SHIP #%u! (@%s)/%d", unsigned{n}, NoAddress, tag);
}

ShipRecord GetShip(uint16_t n, int tag)
{
    ShipRecord rec;
    LoadShip(n, &rec, tag);
    return rec;
}

int SavePlayer(const PlayerRecord *rec, int flag)
{
    if (!rec) FatalStop("ZV: UNABLE TO ACQUIRE PLAYER #%u (%s)", 0u, NoAddress);
    NoteSavePlayer(*rec);
    const PlayerRecord *toFile = rec;
    int chan = -1;
    if (PlayerRecord *live = LivePlayer(rec->GameID, &chan)) {
        if (live != rec) std::memmove(live, rec, sizeof *live);
        CheckLiveUserID(chan, *live);
        if (!flag) return 1;
        toFile = live;   // with its user-id repaired
    }
    if (!RefindAndUpdate(PlayerFile, *toFile, toFile->GameID, PlyKeyGameID))
        FatalStop("ZV: UNABLE TO ACQUIRE PLAYER #%u (%s)", unsigned{toFile->GameID}, NoAddress);
    return 1;
}

int SaveShip(const ShipRecord *rec, int flag)
{
    if (!rec || rec->ShipID == 0) {
        TextOut.Printf("\r\x1b[1;5;31m** Trying to save ship #0! **\x1b[0m\x1b[0;32m\rPlease inform your Sysop!\r");
        shocst("ZV BETA DEBUG", "Attempted to save ship #0 from: %s", NoAddress);
        return 0;
    }
    if (ShipRecord *live = LiveShip(rec->ShipID)) {
        if (live != rec) std::memmove(live, rec, sizeof *live);
        if (!flag) return 1;
    }
    if (!RefindAndUpdate(ShipFile, *rec, rec->ShipID, ShpKeyShipID))
        FatalStop("ZV: UNABLE TO ACQUIRE SHIP #%u", unsigned{rec->ShipID});
    return 1;
}

void RefreshPlayer(PlayerRecord *rec)
{
    if (!rec) return;
    if (const PlayerRecord *live = LivePlayer(rec->GameID); live && live != rec) *rec = *live;
}

void RefreshShip(ShipRecord *rec)
{
    if (!rec) return;
    if (const ShipRecord *live = LiveShip(rec->ShipID); live && live != rec) *rec = *live;
}

// ---------------------------------------------------------------------------------------------
// Owner names.

const char *OwnerName(uint16_t id)
{
    switch (id) {
    case IdDeployedFighters: return "Deployed Fighters";
    case IdFerrengi: return "The Ferrengi";
    case IdShipComputer: return "Shipboard Computer";
    case IdFederation: return "The Federation";
    case IdSpacePirates: return "Space Pirates";
    case IdRogueMercs: return "Rogue Mercenaries";
    default: break;
    }
    char *text = ScratchAlloc(40);
    if (id > CorpIdBase && id <= CorpIdTop) {
        std::snprintf(text, 41, "Corp #%u", unsigned{id} - CorpIdBase);
        return text;
    }
    // The file's record, not the live copy: the name is the same in both.
    PlayerRecord p;
    if (id != 0 && PlayerFile.AcqEQ(&p, &id, PlyKeyGameID)) {
        std::snprintf(text, 41, "%.*s", static_cast<int>(sizeof p.GameName - 1), p.GameName);
        return text;
    }
    std::snprintf(text, 41, "Unkn plyr #%u!  Inform sysop!", unsigned{id});
    return text;
}

