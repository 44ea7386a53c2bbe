// pending_frame.h - routines of other parts of the game that the module's frame calls.
// Each declaration moves to its owner's header when that part is built.
#pragma once

#include <cstdint>

#include "engine/records.h"

// Debug hooks and the integrity check.
void DebugLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void DebugSetOutput(int on);
void CheckContexts(int level);

// Shared start-up and the per-channel blocks.
void InitCommon();
void SetupUserPointers();
void ShutdownCommon();

// Record access and paths.
void *AllocZeroed(unsigned size);
void SavePlayer(PlayerRecord *player, int writeThrough);
void SaveShip(ShipRecord *ship, int writeThrough);
char *MakePath(const char *name);

// Front menu, game session, tables, messages, accounts.
void FrontMenu();
int16_t LoadChannelStatus();
void RunGame();
void HangupGame();
void InjectToGamePlayer();
void InitGameTables();
void ReleaseClaims();
void DeleteMessages(uint16_t player);
void AccountDeleted(const char *userid);

// Places, timers and the sysop subsystem.
void OpenTavernFiles();
void CloseTavernFiles();
void ReleaseTavernLocks();
void UniverseTick();
void FerrengiBoardingTimer();
void InitPro();
void ClosePro();
void ProHangup();

// Shared locks: the channel that holds them, 5000 when free.
extern uint16_t NavLock;
extern uint16_t RankingLock;
