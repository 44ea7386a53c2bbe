// random.h - the game's one source of random draws; tests can script the sequence.
#pragma once

#include <cstdint>
#include <vector>

// A draw from 0 to 32767, as the game's rules expect of rand().
int GameRand();
// GameRand() % n for n > 0; 0 when n <= 0 (no draw is taken then).
int RandMod(int n);
// Seed the generator (the game seeds it with the host time).
void GameSrand(unsigned seed);

// Tests: the next draws return these values (each reduced to 0..32767) before the generator
// resumes. ScriptedDrawsLeft() tells how many are still queued.
void ScriptRandom(const std::vector<int> &draws);
std::size_t ScriptedDrawsLeft();
void ClearScriptedRandom();
