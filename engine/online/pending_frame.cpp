// pending_frame.cpp - stand-ins for routines of other parts of the game that the frame calls.
#include "engine/online/pending_frame.h"

#include <cstring>

#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hostapi.h"

// Pending: the corporation ranking's lock is not built yet.
uint16_t RankingLock = NoChannel;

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
