// userblocks.cpp - the module's per-channel game blocks and the user-id check of live players.
#include <cstdint>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/startup.h"
#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/huser.h"

// Gives each channel its game block, from the host's per-channel area declared here or from
// separate zeroed memory in aggressive mode, and keeps a live player's user id equal to his
// account's.
void DeclareChannelBlocks() { dclvda(static_cast<int>(sizeof(UserGameBlock))); }

void SetupUserPointers()
{
    DebugLog(Aggressive ? "- Allocating memory for tables (aggressive)" : "- Setting up vda pointers");
    for (int c = 0; c < nterms; ++c) {
        if (Aggressive) {
            pUsers[c] = static_cast<UserGameBlock *>(AllocZeroed(sizeof(UserGameBlock)));
            continue;
        }
        char *area = vdaoff(c);
        // The host hands out plain bytes, and using them as a UserGameBlock at a misaligned
        // address would be undefined, so startup halts instead.
        if (reinterpret_cast<uintptr_t>(area) % alignof(UserGameBlock) != 0)
            catastro("ZV: PER-CHANNEL AREA OF CHANNEL %d IS NOT ALIGNED!", c);
        pUsers[c] = reinterpret_cast<UserGameBlock *>(area);
    }
}

void CheckLiveUserID(int chan, PlayerRecord &live)
{
    const acctrec *acct = uacoff(chan);
    // Without an account there is nothing to compare; on a mismatch the dump is written before the
    // id is replaced, so it still shows the wrong one.
    if (!acct || sameas(live.UserID, acct->userid)) return;
    WriteCrashDump(888, usrnum);
    shocst("ZV: DETECTED MISSING USERID", "Generated report file: ZVCRASH.TXT");
    stzcpy(live.UserID, acct->userid, sizeof live.UserID);
}

void NoteSavePlayer(const PlayerRecord &) {}
