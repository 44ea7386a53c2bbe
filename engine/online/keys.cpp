// keys.cpp - the game's single-key read and the per-channel history of the last 128 keys.
#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "host/hostapi.h"

namespace {

void RecordKey(int ch, uint8_t key)
{
    if (!CommandTrack)
        return;
    CommandTrackEntry &track = CommandTrack[ch];
    track.Last = (track.Last + 1) % CommandTrackKeys;
    bool secret = SecretKeys && SecretKeys[ch];
    track.Keys[track.Last] = secret ? '*' : key;
}

}  // namespace

void SetSecretKeys(int16_t on)
{
    if (SecretKeys && IsChannel(usrnum))
        SecretKeys[usrnum] = on;
}

uint8_t GetKey(int16_t wait)
{
    uint8_t key;
    // A 0 is a host error: give the other channels a cycle rather than ask again at once.
    while ((key = HSGetChar(wait)) == 0)
        HSCycle();
    RecordKey(usrnum, key);
    return key;
}
