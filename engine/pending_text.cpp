// pending_text.cpp - stand-ins for the code that the text helpers, route finder and ranks call.
#include "engine/pending_text.h"

#include <cstdio>
#include <cstring>

#include "host/huser.h"

// Pending: the record access is not built yet.
void *ScratchAlloc(unsigned n) {
    static char ring[8192];
    static unsigned used = 0;
    unsigned need = n + 1;
    if (need > sizeof ring - 1) need = sizeof ring - 1;
    if (used + need >= sizeof ring) used = 0;
    char *p = ring + used;
    used += need;
    std::memset(p, 0, need);
    return p;
}

// Pending: the record access is not built yet.
void LoadPlayer(uint16_t n, PlayerRecord *buffer) {
    for (int c = 0; pUsers && InGame && c < nterms; ++c)
        if (InGame[c] && pUsers[c] && pUsers[c]->Player.GameID == n) {
            *buffer = pUsers[c]->Player;
            return;
        }
    *buffer = PlayerRecord{};
    buffer->GameID = n;
}

// Pending: the record access is not built yet.
PlayerRecord *FindPlayer(uint16_t n) {
    for (int c = 0; pUsers && InGame && c < nterms; ++c)
        if (InGame[c] && pUsers[c] && pUsers[c]->Player.GameID == n) return &pUsers[c]->Player;
    return nullptr;
}

// Pending: the record access is not built yet.
void SavePlayer(const PlayerRecord *record, int flag) {
    for (int c = 0; pUsers && InGame && c < nterms; ++c)
        if (InGame[c] && pUsers[c] && pUsers[c]->Player.GameID == record->GameID) {
            if (&pUsers[c]->Player != record) pUsers[c]->Player = *record;
            return;
        }
}

// Pending: the configuration is not built yet.
Config Cfg{};

// Pending: the per-channel tables of the shared start-up are not built yet.
UserGameBlock **pUsers = nullptr;
ScratchRecord *SCRATCH = nullptr;
int16_t *InGame = nullptr;
int16_t *AtPrompt = nullptr;

// Pending: the logs are not built yet.
void DebugLog(const char *, ...) {}
void UserLog(const char *, ...) {}
void WriteCrashDump(int, int) {}

// Pending: the cargo and course helpers are not built yet.
void ClearRoute() {
    if (!SCRATCH || usrnum < 0 || usrnum >= nterms) return;
    SCRATCH[usrnum].CourseHops = 0;
    SCRATCH[usrnum].Course[1] = 0;
    SCRATCH[usrnum].CourseStep = 0;
}
