// pending_frame.h - routines of other parts of the game that the module's frame calls.
// Each declaration moves to its owner's header when that part is built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/records.h"

// Debug hooks and the integrity check.
void DebugLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void DebugSetOutput(int on);
void CheckContexts(int level);

// Shared start-up and the per-channel blocks.
void InitCommon(int maintenance);
void SetupUserPointers();
void ShutdownCommon();

// Record access and paths.
void *AllocZeroed(size_t size);
void SavePlayer(const PlayerRecord *player, int writeThrough);
int SaveShip(const ShipRecord *ship, int writeThrough);
const char *MakePath(const char *name);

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

// The corporation ranking's lock: the channel that holds it, 5000 when free.
extern uint16_t RankingLock;
