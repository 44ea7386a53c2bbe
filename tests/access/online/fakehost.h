// fakehost.h - the host's channel and user state for the module's own tests.
#pragma once

#include <string>

// nterms channels; each user record's state, account user-id and per-channel area can be set.
void FakeChannels(int count);
void FakeUser(int chan, int state, const char *userid);
// The host hands the channel's per-channel area to another use: its bytes change.
void FakeReuseArea(int chan);
// Text in the host's output buffer.
void FakeOutput(const std::string &text);
