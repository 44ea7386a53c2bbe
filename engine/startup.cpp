// startup.cpp - the shared start-up and shutdown, and the per-channel tables.
#include "engine/startup.h"

#include <cstdio>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/configcheck.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/postables.h"
#include "engine/ranks.h"
#include "engine/textindex.h"
#include "engine/route.h"
#include "host/hmodule.h"
#include "host/huser.h"

// Brings up the state the whole game shares and takes it down again. The pointers below stay null
// until InitCommon runs and fills them with zeroed arrays of one element per channel. The
// configuration is read and checked first, then come the options, the data files and the sector
// map, because later steps use what earlier ones loaded. A fault in the configuration, the sector
// file or the daily log ends in catastro. ShutdownCommon closes the files and drops the sector
// copy, and touches none of the arrays.
UserGameBlock **pUsers = nullptr;
ScratchRecord *SCRATCH = nullptr;
int16_t *InGame = nullptr;
ChannelStatusEntry *ChannelStatus = nullptr;
int16_t *AtPrompt = nullptr;
int16_t *PortLock = nullptr;
int32_t *ContextActive = nullptr;
CommandTrackEntry *CommandTrack = nullptr;
int32_t *HailSlot = nullptr;
int32_t *HailCountdown = nullptr;

namespace {

template <typename T>
T *PerChannel()
{
    // Asks for at least one element, so element 0 is there even when nterms is 0.
    return static_cast<T *>(AllocZeroed(static_cast<size_t>(nterms > 0 ? nterms : 1) * sizeof(T)));
}

// Ties a global file object to its name and record length. A new data file needs a row here and
// also an entry in ShutdownCommon, which keeps its own list.
struct DataFileSpec {
    CBtrieveFile *file;
    const char *name;
    unsigned reclen;
};
// In the order they are opened.
const DataFileSpec DataFiles[] = {
    {&PlayerFile, "QRNZVPLY.DAT", PlayerRecLen},  {&MessagesFile, "QRNZVMES.DAT", MessageRecLen},
    {&ShipFile, "QRNZVSHP.DAT", ShipRecLen},      {&PlanetFile, "QRNZVPLN.DAT", PlanetRecLen},
    {&CorpFile, "QRNZVCOR.DAT", CorpRecLen},      {&PortFile, "QRNZVPOR.DAT", PortRecLen},
    {&AlienFile, "QRNZVALI.DAT", AlienRecLen},    {&FerrengiFile, "QRNZVFER.DAT", FerrengiRecLen},
};

} // namespace

void InitCommon(int maintenance)
{
    DebugLog("nterms: %d, sizeof(SCRATCH): %u", nterms, static_cast<unsigned>(sizeof(ScratchRecord)));
    pUsers = PerChannel<UserGameBlock *>();
    InGame = PerChannel<int16_t>();
    ChannelStatus = PerChannel<ChannelStatusEntry>();
    ClearNpcPositions();

    DebugLog("ReadConfig");
    ReadConfig();
    ApplyConfigDefaults();
    // Runs after ApplyConfigDefaults, so values filled in by the defaults are checked too. A null
    // result means no fault.
    if (const char *fault = CheckConfigLimits(Cfg)) catastro("ZV: QRNZV.CFG: %s", fault);
    Cfg.GameAge = ComputeGameAge();

    DeclareChannelBlocks();
    AtPrompt = PerChannel<int16_t>();
    PortLock = PerChannel<int16_t>();
    HailSlot = PerChannel<int32_t>();
    // Zeroed memory would read as slot 0, so each entry is set to -1 instead.
    for (int c = 0; c < nterms; ++c) HailSlot[c] = -1;
    HailCountdown = PerChannel<int32_t>();
    ContextActive = PerChannel<int32_t>();

    DebugLog("Message stuff");
    TextOut.SelectFlag = 1;
    OptionFile.SelectFlag = 1;
    OptionFile.Open("QRNZV.MCV");
    ReadOptions(!maintenance);
    // Has to follow ReadOptions. The value is copied, so changing Options.RouteLevels alone does
    // not reach the route search.
    RouteLevelsPerYield = Options.RouteLevels;

    AllocPositionTables();

    DebugLog("Btrieve stuff");
    for (const DataFileSpec &d : DataFiles) d.file->Open(d.name, d.reclen);

    DebugLog("Sectormap");
    OpenSectorFile();

    FillRankThresholds();

    if (!maintenance) {
        DebugLog("Check indices");
        OpenTextIndex();
    }

    CommandTrack = PerChannel<CommandTrackEntry>();

    const char *path = MakePath("QRNZVUSR.LOG");
    pUserLog = LogOpen(path);
    if (!pUserLog) catastro("ZV: COULD NOT OPEN %s", path);

    DebugLog("Init common is done");
    PlaceMothershipAtStart();
}

void OpenSectorFile()
{
    SCRATCH = PerChannel<ScratchRecord>();
    SectorFile = std::fopen("QRNZVSEC.D8A", "rb+");
    if (!SectorFile) catastro("UNABLE TO OPEN SECTOR DATA FILE!");
    // The file is read once: the route finder's map comes from the copy (a file too short for
    // it is read again by LoadSectorMap, which stops the host at the first missing sector).
    KeepSectorCopy();
    // MapSectors depends on the configuration, so ReadConfig must have run before this. A null
    // pointer from KeptSectors selects the slower path through the file.
    if (const SectorRecord *kept = KeptSectors(MapSectors())) FillSectorMap(kept);
    else LoadSectorMap(SectorFile);
}

void ShutdownCommon()
{
    TextOut.Close();
    OptionFile.Close();
    for (CBtrieveFile *f : {&MessagesFile, &PlayerFile, &PlanetFile, &ShipFile, &CorpFile, &PortFile,
                            &AlienFile, &FerrengiFile})
        f->Close();
    DropSectorCopy();
    if (SectorFile) {
        std::fclose(SectorFile);
        // Cleared so that a second shutdown does not close the same FILE again.
        SectorFile = nullptr;
    }
    LogClose(pUserLog);
    pUserLog = nullptr;
}
