// hostvars.cpp - the host's variables that the module reads and writes, and the host's set-up.
#include "host/server/core.h"
#include "host/server/hasher.h"
#include "host/server/store.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

// The host's exported variables (declared in host/*.h).
extern "C" {
char *prfbuf = nullptr;
char *prfptr = nullptr;
int outbsz = zvhost::kDefaultOutbsz;
char input[INPSIZ];
int inplen = 0;
int margc = 0;
char *margv[MAXMARGS];
char *nxtcmd = input;
int numcat = 0;
int (*globs[MAXGLOBS])(void);
int nglobs = 0;
int pfnlvl = 0;
int nterms = 0;
int usrnum = -1;
struct usrrec *usrptr = nullptr;
struct acctrec *usaptr = nullptr;
int othusn = -1;
struct usrrec *othusp = nullptr;
struct acctrec *othuap = nullptr;
int *channel = nullptr;
int status = 0;
int actdet = 0;
char *vdaptr = nullptr;
char *vdatmp = nullptr;
int vdasiz = zvhost::kVdaTmpSize;
char *bbsttl = nullptr;
}

namespace zvhost {

Host H;

namespace {
std::string titleText;
}

void hostInit(const Settings &s, int channels, bool virtualClock, const std::string &dbPath) {
    H.settings = s;
    if (channels < 1) channels = 1;
    if (channels > kMaxChannels) channels = kMaxChannels;
    H.nch = channels;
    nterms = channels;
    H.ch.assign(channels, Channel{});
    H.users = static_cast<usrrec *>(std::calloc(channels, sizeof(usrrec)));
    H.accts = static_cast<acctrec *>(std::calloc(channels, sizeof(acctrec)));
    channel = static_cast<int *>(std::calloc(channels, sizeof(int)));
    for (int i = 0; i < channels; ++i) channel[i] = i;

    // prfbuf with a guard after it that the entry check looks at.
    H.prfArea = static_cast<char *>(std::malloc(PRFBUF_SIZE + kPrfGuard));
    std::memset(H.prfArea, 0, PRFBUF_SIZE);
    std::memset(H.prfArea + PRFBUF_SIZE, 0xA5, kPrfGuard);
    prfbuf = prfptr = H.prfArea;
    vdasiz = kVdaTmpSize;
    vdatmp = static_cast<char *>(std::calloc(1, vdasiz));
    titleText = s.title;
    bbsttl = titleText.data();
    outbsz = kDefaultOutbsz;
    input[0] = 0;
    nxtcmd = input;
    usrnum = -1;

    H.virtualClock = virtualClock;
    H.virtMonoUs = 0;
    H.realMonoBaseUs = 0;
    H.realMonoBaseUs = monoUs();
    if (virtualClock) setVirtualLocal(2025, 6, 2, 10, 0, 0);
    H.lastLocalDay = localUs() / 86400000000LL;

    passwordInit();
    H.store = new Store();
    std::string err;
    if (!H.store->open(dbPath, &err)) catastro("CAN'T OPEN THE HOST DATABASE %s: %s", dbPath.c_str(), err.c_str());
    loadProfanity();
    installHostGlobals();
    // Unknown user-ids are checked against a hash of the stored hashes' own cost.
    H.dummyHash = dummyHashLike(H.store->sampleHash(), s.pwhashCost);
    hasherStart(s.hashThreads, s.hashDelayUs);
}

// Everything goes back to the state before hostInit, so that a process may start the host again
// (a module's own globals are the module's affair).
void hostFinish() {
    hasherStop();
    guardReset();
    delete H.store;
    if (H.audit) std::fclose(H.audit);
    std::free(H.users);
    std::free(H.accts);
    std::free(H.vda);
    std::free(H.prfArea);
    std::free(vdatmp);
    std::free(channel);
    H = Host{};
    prfbuf = prfptr = nullptr;
    vdatmp = vdaptr = nullptr;
    channel = nullptr;
    usrptr = nullptr;
    usaptr = nullptr;
    othusp = nullptr;
    othuap = nullptr;
    usrnum = othusn = -1;
    nterms = 0;
    nglobs = 0;
}

} // namespace zvhost
