// host_fake.cpp - stand-ins for the host calls and the per-channel tables these tests touch.
#include "tests/text/host_fake.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/hmodule.h"
#include "host/hout.h"
#include "host/htime.h"
#include "host/huser.h"

// Gives the host's globals and calls simple in-process versions, so engine code runs on a test's
// own clock, print buffer and channel tables. Building a FakeChannels sizes the tables, points the
// engine's global pointers into them and makes channel 0 current; destroying it clears those
// pointers. The tables are file-level state, so two FakeChannels must not be alive at once.
// Printed text gathers between prfbuf and prfptr until Clear rewinds it.
uint16_t FakeToday = 0;
uint16_t FakeNow = 0;
std::string FakeLastAlert;

extern "C" {
int nterms = 0;
int usrnum = -1;
char *prfbuf = nullptr;
char *prfptr = nullptr;
uint16_t today(void) { return FakeToday; }
uint16_t now(void) { return FakeNow; }
// Ends the process with status 1, so callers may rely on it not returning.
void catastro(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    std::exit(1);
}
void shocst(const char *title, const char *detailfmt, ...) {
    char detail[512];
    va_list ap;
    va_start(ap, detailfmt);
    std::vsnprintf(detail, sizeof detail, detailfmt, ap);
    va_end(ap);
    FakeLastAlert = std::string(title) + "|" + detail;
}
}

namespace {
std::vector<UserGameBlock> gBlocks;
std::vector<UserGameBlock *> gBlockPtrs;
std::vector<ScratchRecord> gScratch;
std::vector<int16_t> gInGame, gAtPrompt;
char gPrfbuf[PRFBUF_SIZE];
}  // namespace

FakeChannels::FakeChannels(int channels) {
    gBlocks.assign(static_cast<size_t>(channels), UserGameBlock{});
    gBlockPtrs.clear();
    // Take the addresses only after assign has sized gBlocks; resizing it later would leave these
    // pointers dangling.
    for (auto &b : gBlocks) gBlockPtrs.push_back(&b);
    gScratch.assign(static_cast<size_t>(channels), ScratchRecord{});
    gInGame.assign(static_cast<size_t>(channels), 1);
    gAtPrompt.assign(static_cast<size_t>(channels), 0);
    pUsers = gBlockPtrs.data();
    SCRATCH = gScratch.data();
    InGame = gInGame.data();
    AtPrompt = gAtPrompt.data();
    // Player numbers start at 1, so channel 0 holds player 1 and number 0 belongs to nobody.
    for (int c = 0; c < channels; ++c) gBlocks[static_cast<size_t>(c)].Player.GameID = static_cast<uint16_t>(c + 1);
    nterms = channels;
    usrnum = 0;
    prfbuf = gPrfbuf;
    // Must follow the prfbuf assignment, because Clear copies prfbuf into prfptr and writes
    // through it.
    Clear();
}

FakeChannels::~FakeChannels() {
    pUsers = nullptr;
    SCRATCH = nullptr;
    InGame = nullptr;
    AtPrompt = nullptr;
    nterms = 0;
    usrnum = -1;
}

std::string FakeChannels::Output() const { return std::string(prfbuf, static_cast<size_t>(prfptr - prfbuf)); }

void FakeChannels::Clear() {
    prfptr = prfbuf;
    *prfptr = '\0';
}

PlayerRecord &FakeChannels::Player(int chan) { return gBlocks[static_cast<size_t>(chan)].Player; }
ScratchRecord &FakeChannels::Scratch(int chan) { return gScratch[static_cast<size_t>(chan)]; }
