// host.cpp - the host of unit tests: channels with their user records, accounts and per-channel
// areas, the module's channel tables over them, the output buffer, the clock and the alerts.
#include "tests/support/host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/hout.h"
#include "host/htime.h"
#include "host/huser.h"

// Plays the host with plain process globals. The TestChannels constructor sizes the vectors below,
// points the module's channel tables into them and sets nterms, which bounds every channel lookup;
// its destructor clears the tables and the count again. As this state is shared, only one
// TestChannels may exist at a time. Alerts and a fixed date or time are not reset with it, so a
// test has to clear them itself.
std::vector<std::string> gAlerts;

namespace {

char gOutput[PRFBUF_SIZE];
std::vector<usrrec> gUsers;
std::vector<acctrec> gAccounts;
std::vector<char *> gAreas;
int gAreaSize = 0;
std::vector<UserGameBlock> gBlocks;
// Points into gBlocks, which must not be resized while these pointers are in use.
std::vector<UserGameBlock *> gBlockPtrs;
std::vector<ScratchRecord> gScratch;
std::vector<int16_t> gInGame, gAtPrompt;
// Empty means the real clock; date and time are fixed independently of each other.
std::optional<uint16_t> gDate, gTime;

void FreeAreas()
{
    for (char *area : gAreas) std::free(area);
    gAreas.clear();
}

struct tm LocalNow()
{
    time_t t = time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

extern "C" {

int nterms = 0;
int usrnum = -1;
int status = 0;
char *vdaptr = nullptr;
char input[INPSIZ];
int (*globs[MAXGLOBS])(void);
int nglobs = 0;
char *prfbuf = gOutput;
char *prfptr = gOutput;

struct usrrec *usroff(int chan) { return chan >= 0 && chan < nterms ? &gUsers[static_cast<size_t>(chan)] : nullptr; }
struct acctrec *uacoff(int chan) { return chan >= 0 && chan < nterms ? &gAccounts[static_cast<size_t>(chan)] : nullptr; }

// Only notes the size; vdaoff allocates with it on a channel's first use, so the size must be
// declared before that.
void dclvda(int size) { gAreaSize = size; }

char *vdaoff(int chan)
{
    if (chan < 0 || chan >= nterms || gAreaSize <= 0) return nullptr;
    char *&area = gAreas[static_cast<size_t>(chan)];
    if (!area) {
        // aligned_alloc takes a size that is a multiple of the alignment, hence the rounding up:
        // 100 bytes become 112.
        area = static_cast<char *>(std::aligned_alloc(16, (static_cast<size_t>(gAreaSize) + 15) / 16 * 16));
        std::memset(area, 0, static_cast<size_t>(gAreaSize));
    }
    return area;
}

uint16_t today(void)
{
    if (gDate) return *gDate;
    struct tm tm = LocalNow();
    // struct tm counts years from 1900 and months from 0.
    return dos_pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

uint16_t now(void)
{
    if (gTime) return *gTime;
    struct tm tm = LocalNow();
    return dos_pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void shocst(const char *title, const char *detailfmt, ...)
{
    char detail[512];
    va_list ap;
    va_start(ap, detailfmt);
    // Detail text beyond 511 characters is cut.
    std::vsnprintf(detail, sizeof detail, detailfmt, ap);
    va_end(ap);
    gAlerts.push_back(std::string(title) + "|" + detail);
}

}  // extern "C"

TestChannels::TestChannels(int count, Players players)
{
    size_t n = static_cast<size_t>(count);
    gUsers.assign(n, usrrec{});
    gAccounts.assign(n, acctrec{});
    // Must come before the assign below, which would drop the old pointers without freeing them.
    FreeAreas();
    gAreas.assign(n, nullptr);
    gAreaSize = 0;
    gBlocks.assign(n, UserGameBlock{});
    gBlockPtrs.clear();
    for (UserGameBlock &b : gBlocks) gBlockPtrs.push_back(&b);
    gScratch.assign(n, ScratchRecord{});
    gInGame.assign(n, players == InTheGame ? 1 : 0);
    gAtPrompt.assign(n, 0);
    if (players == InTheGame)
        for (size_t c = 0; c < n; ++c) gBlocks[c].Player.GameID = static_cast<uint16_t>(c + 1);
    // The tables are set once the vectors have their final size, since growing a vector could move
    // its elements.
    pUsers = gBlockPtrs.data();
    SCRATCH = gScratch.data();
    InGame = gInGame.data();
    AtPrompt = gAtPrompt.data();
    nterms = count;
    usrnum = 0;
    ClearPrinted();
}

TestChannels::~TestChannels()
{
    pUsers = nullptr;
    SCRATCH = nullptr;
    InGame = nullptr;
    AtPrompt = nullptr;
    nterms = 0;
    usrnum = -1;
    FreeAreas();
}

PlayerRecord &TestChannels::Player(int chan) { return pUsers[chan]->Player; }
ScratchRecord &TestChannels::Scratch(int chan) { return SCRATCH[chan]; }

void TestChannels::PutInGame(int chan, const PlayerRecord &player, const ShipRecord &ship)
{
    pUsers[chan]->Player = player;
    pUsers[chan]->Ship = ship;
    InGame[chan] = 1;
}

void TestChannels::SetUser(int chan, int state, const char *userid)
{
    gUsers[static_cast<size_t>(chan)].state = state;
    std::snprintf(gAccounts[static_cast<size_t>(chan)].userid, sizeof gAccounts[0].userid, "%s", userid);
}

void TestChannels::ReuseArea(int chan)
{
    // vdaoff creates the area if the channel has none yet, and returns null when no size is
    // declared, in which case nothing happens. The non-zero fill exposes code that counts on old
    // contents or on zeros.
    if (char *area = vdaoff(chan)) std::memset(area, 0xEE, static_cast<size_t>(gAreaSize));
}

// The length comes from prfptr, not from a terminator, so zero bytes in the output are kept.
std::string Printed() { return std::string(prfbuf, static_cast<size_t>(prfptr - prfbuf)); }

void ClearPrinted()
{
    prfptr = prfbuf;
    *prfptr = '\0';
}

void FixDate(uint16_t date) { gDate = date; }
void FixTime(uint16_t time) { gTime = time; }
void RealClock()
{
    gDate.reset();
    gTime.reset();
}
