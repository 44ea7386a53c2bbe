// pending_frame.cpp - stand-ins for routines of other parts of the game that the frame calls.
#include "engine/online/pending_frame.h"

#include <cstring>

#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hostapi.h"

// Pending: the per-channel tables' definitions are not built yet (pUsers, SCRATCH, InGame and
// AtPrompt are defined with the text helpers' stand-ins).
ChannelStatusEntry *ChannelStatus = nullptr;
int16_t *PortLock = nullptr;
int32_t *ContextActive = nullptr;
CommandTrackEntry *CommandTrack = nullptr;
int32_t *HailSlot = nullptr;
int32_t *HailCountdown = nullptr;

// Pending: the corporation ranking's lock is not built yet.
uint16_t RankingLock = NoChannel;

// Pending: the debug hooks are not built yet.
void DebugSetOutput(int) {}
// Pending: the integrity check is not built yet.
void CheckContexts(int) {}

template <typename T> static T *Table()
{
    return static_cast<T *>(AllocZeroed(sizeof(T) * static_cast<size_t>(nterms)));
}

// Pending: the shared start-up is not built yet. Until it is, it declares the per-channel area,
// allocates the per-channel tables and opens the option file, which the frame needs to run.
void InitCommon(int)
{
    dclvda(static_cast<int>(sizeof(UserGameBlock)));
    pUsers = Table<UserGameBlock *>();
    SCRATCH = Table<ScratchRecord>();
    AtPrompt = Table<int16_t>();
    PortLock = Table<int16_t>();
    ContextActive = Table<int32_t>();
    CommandTrack = Table<CommandTrackEntry>();
    HailSlot = Table<int32_t>();
    HailCountdown = Table<int32_t>();
    for (int ch = 0; ch < nterms; ch++)
        HailSlot[ch] = -1;
    TextOut.SelectFlag = 1;
    OptionFile.SelectFlag = 1;
    OptionFile.Open("QRNZV.MCV");
    HSActivityWord = &actdet;
}

// Pending: the per-channel block binding is not built yet; it binds the host's areas.
void SetupUserPointers()
{
    for (int ch = 0; ch < nterms; ch++)
        pUsers[ch] = reinterpret_cast<UserGameBlock *>(vdaoff(ch));
}

// Pending: the shared shutdown is not built yet; it closes the option file.
void ShutdownCommon()
{
    TextOut.Close();
    OptionFile.Close();
}

// Pending: record access is not built yet; the host's zero-filled allocation serves.
void *AllocZeroed(size_t size) { return alczer(static_cast<unsigned>(size)); }
// Pending: record access is not built yet.
int SaveShip(const ShipRecord *, int) { return 1; }

// Pending: the configuration's data-directory prefix is not built yet; names stay as they are.
const char *MakePath(const char *name)
{
    static char path[512];
    snprintf(path, sizeof path, "%s", name);
    return path;
}

// Pending: the front menu is not built yet; the user goes back to the host.
void FrontMenu() {}
// Pending: the game session is not built yet; nobody has a trader.
int16_t LoadChannelStatus()
{
    ChannelStatus[usrnum] = ChannelStatusEntry{0, StatusIntroScreens};
    return 0;
}
// Pending: the game session is not built yet.
void RunGame() {}
// Pending: the game session is not built yet; the channel leaves the game.
void HangupGame()
{
    PortLock[usrnum] = 0;
    ContextActive[usrnum] = 0;
    InGame[usrnum] = 0;
}
// Pending: the game session is not built yet; the host's text is delivered with its header.
void InjectToGamePlayer() { SendToChannel(othusn, 1); }
// Pending: the position tables are not built yet.
void InitGameTables() {}
// Pending: the slot claims are not built yet.
void ReleaseClaims() {}
// Pending: messages between players are not built yet.
void DeleteMessages(uint16_t) {}
// Pending: the account clean-up is not built yet.
void AccountDeleted(const char *) {}

// Pending: the tavern is not built yet.
void OpenTavernFiles() {}
// Pending: the tavern is not built yet.
void CloseTavernFiles() {}
// Pending: the tavern is not built yet.
void ReleaseTavernLocks() {}
// Pending: the universe tick is not built yet; it only re-arms itself.
void UniverseTick() { rtkick(60, UniverseTick); }
// Pending: the Ferrengi boarding is not built yet; it only re-arms itself.
void FerrengiBoardingTimer() { rtkick(5, FerrengiBoardingTimer); }
// Pending: the sysop subsystem is not built yet.
void InitPro() {}
// Pending: the sysop subsystem is not built yet.
void ClosePro() {}
// Pending: the sysop subsystem is not built yet.
void ProHangup() {}
