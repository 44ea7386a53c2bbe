// host_fake.h - the few host calls these tests need, with values a test sets.
#pragma once

#include <cstdint>
#include <string>

#include "engine/channel.h"

extern uint16_t FakeToday;
extern uint16_t FakeNow;
extern std::string FakeLastAlert;   // "title|detail" of the last operator alert

// One or more channels in the game with zeroed live records; channel 0 is current.
struct FakeChannels {
    explicit FakeChannels(int channels = 2);
    ~FakeChannels();
    std::string Output() const;     // what was printed since the last Output()/Clear()
    void Clear();
    PlayerRecord &Player(int chan);
    ScratchRecord &Scratch(int chan);
};

// The frame's output and key input, standing in for the module's: text goes into prfbuf, keys
// come from a script (Enter when none is left) and every yield runs the hook.
void PendingScriptKeys(const char *keys, unsigned n);
extern void (*PendingYieldHook)();
