// users.cpp - the current channel, user records and accounts, keys and the per-channel areas.
#include "host/server/core.h"
#include "host/server/store.h"

#include <cstdlib>

using namespace zvhost;

extern "C" struct usrrec *usroff(int chan) {
    return chan >= 0 && chan < H.nch ? &H.users[chan] : nullptr;
}

extern "C" struct acctrec *uacoff(int chan) {
    return chan >= 0 && chan < H.nch ? &H.accts[chan] : nullptr;
}

// A channel out of range, such as -1, clears the number and the three pointers together, so they
// agree that there is no current channel.
extern "C" void curusr(int chan) {
    if (chan >= 0 && chan < H.nch) {
        usrnum = chan;
        usrptr = &H.users[chan];
        usaptr = &H.accts[chan];
        // Null until dclvda has run; dclvda does not set it, so a channel chosen earlier gets its
        // area at the next curusr.
        vdaptr = vdaoff(chan);
    } else {
        usrnum = -1;
        usrptr = nullptr;
        usaptr = nullptr;
        vdaptr = nullptr;
    }
}

// Key names compare ignoring case; an empty name is held by nobody.
extern "C" int haskey(const char *keyname) {
    if (!keyname || !*keyname || usrnum < 0 || usrnum >= H.nch) return 0;
    const Channel &c = H.ch[usrnum];
    if (!c.loggedOn) return 0;
    for (const std::string &k : c.keys)
        if (sameas(k.c_str(), keyname)) return 1;
    return 0;
}

extern "C" int acctexists(const char *userid) {
    Account a;
    return userid && *userid && H.store && H.store->find(userid, &a) ? 1 : 0;
}

extern "C" void dclvda(int size) {
    if (size <= 0) return;
    // Rounded up to a multiple of 16: 20 bytes become 32.
    int rounded = (size + 15) & ~15;
    if (H.vda) {
        // The first declaration fixes the stride: after 20 bytes, one of 30 also rounds to 32 and
        // passes, while 40 rounds to 48 and goes to catastro.
        if (rounded <= H.vdaSize) return;
        catastro("PER-CHANNEL AREA DECLARED TWICE (%d BYTES, THEN %d)", H.vdaSize, size);
    }
    H.vda = static_cast<char *>(std::calloc(static_cast<size_t>(H.nch), static_cast<size_t>(rounded)));
    if (!H.vda) catastro("UNABLE TO ALLOCATE %d PER-CHANNEL BYTES", size);
    H.vdaSize = rounded;
    // The old contents of vdatmp are dropped when it grows, so a pointer kept from before is
    // stale.
    if (vdasiz < rounded) {
        std::free(vdatmp);
        vdasiz = rounded;
        vdatmp = static_cast<char *>(std::calloc(1, static_cast<size_t>(vdasiz)));
    }
}

extern "C" char *vdaoff(int chan) {
    if (!H.vda || chan < 0 || chan >= H.nch) return nullptr;
    return H.vda + static_cast<size_t>(chan) * static_cast<size_t>(H.vdaSize);
}
