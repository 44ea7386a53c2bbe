// module.cpp - the module's start-up, its record of host routines, its timers and shutdown.
#include "engine/online/module.h"

#include <cstring>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/delivery.h"
#include "engine/online/frontmenu.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/online/session.h"
#include "engine/startup.h"
#include "host/hostapi.h"

// Ties the game to the host. The start-up routine reads the flag files, builds the tables,
// registers the GameModule record and starts the timers; from then on the host calls in through
// that record. MultiUserEntry takes a player from the front menu into the game, and OnHangup
// clears his channel when the line drops. InGame, one entry per channel, links these routines: it
// counts the players, steers injected messages and decides whether a hangup must save a game.
int16_t Aggressive = 0;
int16_t GlobalTrace = 0;
int32_t GlobalMarkers = 0;
int16_t GodFile = 0;
int32_t ModuleState = 0;
FILE *pBlurb = nullptr;
int32_t BlurbSaved = 0;

const char DefaultBlurb[] = "\rBeware the crafty Ferrengi sleazebags!\r";
static_assert(sizeof DefaultBlurb == 41);

// The entries are positional and must keep the order of the struct's fields. The name "*" stands
// until start-up replaces it with the one from QRNZV.MDF, if gmdnam finds one.
struct GameModule GameModule = {
    "*", HSLineInput, HSLineInput, HSStatusInput, OnInjectedMessage, nullptr, OnHangup, OnMidnight,
    OnDeleteAccount, OnShutdown,
};

namespace {

// The key of option 5 and the limit of option 11, kept for the run.
char *NoticeKey = nullptr;
int32_t PlayersAllowed = 0;

bool FileExists(const char *path)
{
    FILE *f = fopen(path, "r");
    if (!f)
        return false;
    fclose(f);
    return true;
}

// A missing file is created with the default text and its zero byte, 41 bytes in all, then closed
// and opened again, so pBlurb is a read-only stream either way.
void OpenBlurb()
{
    char path[512];
    snprintf(path, sizeof path, "%s", MakePath("QRNZVBLB.D8A"));
    pBlurb = fopen(path, "rb");
    if (pBlurb)
        return;
    FILE *f = fopen(path, "w+b");
    if (!f)
        catastro("ZV: CAN'T CREATE FILE: %s", path);
    fwrite(DefaultBlurb, 1, sizeof DefaultBlurb, f);
    fclose(f);
    pBlurb = fopen(path, "rb");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void _init__qrnzv(void)
{
    DebugSetOutput(1);
    DebugLog("Initializing Zorvane 3000");

    // These flags are read before InitCommon, because Aggressive concerns how the per-channel
    // blocks are allocated.
    Aggressive = FileExists("QRNZVMEM.FLG");
    GlobalTrace = FileExists("QRNZVDEB.FLG");
    GlobalMarkers = FileExists("QRNZVDMA.FLG");

    HSInit(nullptr, FrontMenu, LogonNotice, nullptr);

    if (const char *name = gmdnam("QRNZV.MDF")) {
        strncpy(GameModule.name, name, sizeof GameModule.name - 1);
        // strncpy writes no closing zero when the name fills the field, so it is set here.
        GameModule.name[sizeof GameModule.name - 1] = '\0';
    }

    // The shared start-up allocates every per-channel table, InGame and ChannelStatus included.
    InitCommon(0);
    HSActivityWord = &actdet;
    NoticeKey = OptionFile.StgOpt(5);
    // The limit lies in 0..255; 0 means that the number of players is not limited.
    PlayersAllowed = OptionFile.NumOpt(11, 0, 255);

    OpenTavernFiles();
    InitGameTables();

    // Registered only after InitCommon, since the host routines index InGame and ChannelStatus
    // without testing them.
    ModuleState = register_module(&GameModule);

    // rtkick calls a routine once, after the given seconds; one that is to repeat must kick itself
    // again, as FlushUserLog does.
    rtkick(27, UniverseTick);
    rtkick(13, FerrengiBoardingTimer);
    rtkick(33, FlushUserLog);
    rtkick(1, BindUserBlocks);
    rtkick(60, SaveLiveTradersTimer);

    GodFile = FileExists(MakePath("GOD__X"));
    OpenBlurb();

    DebugLog("pBlurb: %p", static_cast<void *>(pBlurb));
    if (Aggressive)
        DebugLog("** Aggressive memory allocation enabled!");

    InitPro();
}

void LogonNotice()
{
    if (!LoadChannelStatus() && NoticeKey && haskey(NoticeKey)) {
        OptionFile.Prf(36);
        outprf(usrnum);
    }
    HSExit();
}

void OnHangup()
{
    int ch = usrnum;
    ProHangup();
    // Whatever module the host says he is in, a player still in the game is saved and his
    // locks freed: otherwise he would count against the limit and hold them for ever.
    if (InGame[ch])
        HangupGame();
    // The entries belong to the channel, not the user, so the next caller on it would inherit
    // whatever is left. The game is saved before they are cleared.
    ChannelStatus[ch] = ChannelStatusEntry{};
    AtPrompt[ch] = 0;
    HSFreeStack(ch);
}

void OnMidnight() {}

void OnDeleteAccount(const char *userid) { AccountDeleted(userid); }

int OnInjectedMessage()
{
    int target = othusn;
    usrrec *user = usroff(target);
    // UFL_XMITTED marks a user who already got the text; 0 reports that nothing was sent to him.
    if (!user || (user->flags & UFL_XMITTED))
        return 0;
    if (InGame[target]) {
        InjectToGamePlayer();
    } else {
        btuxmn(target, prfbuf);
        btuoes(target, 1);
        user->flags |= UFL_XMITTED;
    }
    return 1;
}

void MultiUserEntry()
{
    int playing = 0;
    for (int ch = 0; ch < nterms; ch++)
        playing += InGame[ch] != 0;
    // With a limit of 10, nine players let him in as the tenth and ten turn him away. The refusal
    // comes before HSBeginChar, so no HSEndChar is owed.
    if (PlayersAllowed > 0 && playing >= PlayersAllowed) {
        OptionFile.Prf(55);
        return;
    }
    HSBeginChar();
    RunGame();
    HSEndChar();
}

void BindUserBlocks() { SetupUserPointers(); }

void FlushUserLog() { rtkick(33, FlushUserLog); }

void OnShutdown()
{
    ClosePro();
    FlushUserLog();
    ShutdownCommon();
    CloseTavernFiles();
    // The stream may be null if it could not be opened; clearing it afterwards keeps a second call
    // from closing it twice.
    if (pBlurb) {
        fclose(pBlurb);
        pBlurb = nullptr;
    }
}
