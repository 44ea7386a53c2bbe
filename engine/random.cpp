// random.cpp - the game's one source of random draws; tests can script the sequence.
#include "engine/random.h"

#include <deque>

namespace {
std::deque<int> gScripted;
uint32_t gState = 1;
}

int GameRand() {
    if (!gScripted.empty()) {
        int v = gScripted.front();
        gScripted.pop_front();
        return v & 0x7fff;
    }
    // Linear congruential generator with the customary 15-bit output.
    gState = gState * 1103515245u + 12345u;
    return static_cast<int>((gState >> 16) & 0x7fff);
}

int RandMod(int n) {
    if (n <= 0) return 0;
    return GameRand() % n;
}

void GameSrand(unsigned seed) { gState = seed; }

void ScriptRandom(const std::vector<int> &draws) { gScripted.insert(gScripted.end(), draws.begin(), draws.end()); }

std::size_t ScriptedDrawsLeft() { return gScripted.size(); }

void ClearScriptedRandom() { gScripted.clear(); }
