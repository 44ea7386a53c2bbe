// hyperspace.cpp - every channel's front menu and game run as a coroutine on a stack of its own.
//
// The host calls the module once per event; a coroutine that must wait for a line, a key or a
// host cycle switches back to the host call that resumed it, and the channel's next input or
// status call switches into it again. Text waiting in the output buffer leaves at every switch.
#include "engine/online/hyperspace.h"

#include "engine/access.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/online/module.h"
#include "engine/online/hsswitch.h"
#include "engine/output.h"
#include "engine/prompts.h"
#include "host/hostapi.h"

int16_t *CharMode = nullptr;
int16_t *WaitingForKey = nullptr;
int16_t *NoticePending = nullptr;
int16_t *EatStatus = nullptr;
int16_t *SecretKeys = nullptr;
int16_t HSStatus = 0;
int16_t HSBusy = 0;

int *HSActivityWord = nullptr;

namespace {

struct HSContextEntry {
    int16_t Active = 0;        // the channel has a live coroutine
    int16_t WaitKind = 0;      // what the parked coroutine waits for: HSLineWait or HSCycleWait
    int16_t DropOnReturn = 0;  // dropped while it ran: its stack goes when it switches back
    HSFiber Fiber;             // its stack and saved context
};

HSContextEntry *HSContext = nullptr;
HSFiber HSHost;                // the host call in progress
int HSRunning = -1;            // channel whose coroutine runs, -1 for host code

HSEntry PreResume = nullptr;
HSEntry MenuEntry = nullptr;   // class 6
HSEntry LogonEntry = nullptr;  // class 4
HSEntry Class5Entry = nullptr; // class 5

const char *UserIdOf(int ch)
{
    acctrec *acct = IsChannel(ch) ? uacoff(ch) : nullptr;
    return acct ? acct->userid : "";
}

// The entry for a fresh coroutine by the host user class of the channel.
HSEntry EntryForClass(int ch)
{
    usrrec *user = usroff(ch);
    uint32_t cls = user ? static_cast<uint32_t>(user->cls) : 0;
    switch (cls) {
    case UCLS_LOGON:
        return LogonEntry;
    case UCLS_ONLINE:
        return MenuEntry;
    case UCLS_UNUSED:
        return Class5Entry;
    default:
        catastro("UNKNOWN CLASS: %u", cls);
    }
}

// Every coroutine starts here: the class entry, then the end of the coroutine.
HSEntry StartingEntry = nullptr;
void CoroutineMain()
{
    HSEntry entry = StartingEntry;
    StartingEntry = nullptr;
    enairp();
    entry();
    HSExit();
}

// Switch from the host call into the channel's coroutine: start it or resume it.
void EnterCoroutine(int ch, HSEntry start)
{
    HSContextEntry &ctx = HSContext[ch];
    HSRunning = ch;
    dsairp();
    if (start) {
        StartingEntry = start;
        HSFiberStart(HSHost, ctx.Fiber, CoroutineMain);
    } else {
        if (PreResume)
            PreResume();
        HSFiberSwitch(HSHost, ctx.Fiber);
    }
    enairp();
    HSRunning = -1;
}

// Back on the host's stack after a yield: send the channel's output and act on the reason.
void HostSideStep(int ch)
{
    HSContextEntry &ctx = HSContext[ch];
    // Text left by a coroutine that ended goes to its own channel too, never to the next one.
    SendOutput(ch);
    if (ctx.DropOnReturn) {
        HSFreeStack(ch);
        HSStatus = HSEnded;
        return;
    }
    switch (HSStatus) {
    case HSEnded:
        HSFreeStack(ch);
        break;
    case HSCycleWait:
        if (status <= StCycle)
            btuinj(ch, StCycle);
        HSStatus = HSLineWait;
        break;
    default:
        break;
    }
}

// Park the running coroutine with a reason and switch to the host call.
void Yield(int16_t reason)
{
    int ch = HSRunning;
    if (ch < 0) {
        DebugLog("*** HyperSpace yield outside a coroutine (status %d)", reason);
        return;
    }
    HSContextEntry &ctx = HSContext[ch];
    ctx.WaitKind = reason;
    HSStatus = reason;
    dsairp();
    HSFiberSwitch(ctx.Fiber, HSHost);
    enairp();
    ctx.WaitKind = 0;
}

template <typename T> T *AllocTable(int count)
{
    return static_cast<T *>(AllocZeroed(sizeof(T) * static_cast<size_t>(count > 0 ? count : 1)));
}

}  // namespace

void HSInit(HSEntry preResume, HSEntry menuEntry, HSEntry logonEntry, HSEntry class5Entry)
{
    DebugLog("- ZV Hyperspace initializing");
    PreResume = preResume;
    MenuEntry = menuEntry;
    LogonEntry = logonEntry;
    Class5Entry = class5Entry;
    if (GodFile)
        DebugSetOutput(1);
    if (HSContext)
        return;
    // The coroutines' entries come from the C++ heap rather than the host's 16-bit allocator, and
    // live as long as the module.
    HSContext = new HSContextEntry[nterms > 0 ? nterms : 1]();
    CharMode = AllocTable<int16_t>(nterms);
    WaitingForKey = AllocTable<int16_t>(nterms);
    NoticePending = AllocTable<int16_t>(nterms);
    EatStatus = AllocTable<int16_t>(nterms);
    SecretKeys = AllocTable<int16_t>(nterms);
}

int HSAllocStack(int chan)
{
    HSContextEntry &ctx = HSContext[chan];
    if (ctx.Fiber.Mapping)
        catastro("HS STACK RECURSION ERROR");
    if (!HSMapStack(ctx.Fiber))
        catastro("HS UNABLE TO MAP A STACK OF %u BYTES", static_cast<unsigned>(HSStackSize));
    ctx.Active = 1;
    ctx.WaitKind = 0;
    ctx.DropOnReturn = 0;
    return 0;
}

void HSFreeStack(int chan)
{
    if (!HSContext || !IsChannel(chan))
        return;
    HSContextEntry &ctx = HSContext[chan];
    ctx.Active = 0;
    CharMode[chan] = 0;
    WaitingForKey[chan] = 0;
    NoticePending[chan] = 0;
    SecretKeys[chan] = 0;
    if (chan == HSRunning) {
        // Still running on that stack: it goes when the coroutine switches back to the host.
        ctx.DropOnReturn = 1;
        return;
    }
    HSUnmapStack(ctx.Fiber);
    ctx.WaitKind = 0;
    ctx.DropOnReturn = 0;
}

bool HSHasCoroutine(int chan) { return HSContext && IsChannel(chan) && HSContext[chan].Active; }

int HSRunningChannel() { return HSRunning; }

int HSStacksMapped()
{
    int mapped = 0;
    for (int ch = 0; HSContext && ch < nterms; ch++)
        mapped += HSContext[ch].Fiber.Mapping != nullptr;
    return mapped;
}

int HSLineInput()
{
    DebugLog("- ZV HSLineInput invoked");
    int ch = usrnum;
    if (!HSContext || !IsChannel(ch))
        return 1;
    EatStatus[ch] = 0;
    if (HSBusy) {
        DebugLog("*** Attempted status-3 HyperSpace re-entry! UserID: %s", UserIdOf(ch));
        return 1;
    }
    HSBusy = 1;
    rstrin();
    HSContextEntry &ctx = HSContext[ch];
    if (!ctx.Active) {
        HSEntry entry = EntryForClass(ch);
        if (!entry) {
            // No entry for this class: nothing runs, and the user stays outside the module.
            HSBusy = 0;
            return 0;
        }
        HSAllocStack(ch);
        WaitingForKey[ch] = 0;
        EnterCoroutine(ch, entry);
    } else {
        if (usrptr && (usrptr->flags & UFL_ABORT)) {
            btuclo(ch);
            input[0] = '\0';
            margc = 0;
            nxtcmd = input;
            margv[0] = input;
        }
        EnterCoroutine(ch, nullptr);
    }
    HostSideStep(ch);
    HSBusy = 0;
    return HSStatus;
}

int HSStatusInput()
{
    int ch = usrnum;
    int st = status;
    if (st != StCycle && st != StTrigger && st != StNotice)
        return dfsthn();
    if (!HSContext || !IsChannel(ch))
        return dfsthn();
    if (HSBusy) {
        DebugLog("*** Attempted status-%d HyperSpace re-entry! UserID: %s", st, UserIdOf(ch));
        return 0;
    }
    HSBusy = 1;
    if (st == StNotice)
        NoticePending[ch] = 0;
    if (EatStatus[ch]) {
        DebugLog("* Spurious status being eaten");
        HSBusy = 0;
        return 0;
    }
    if (!CharMode[ch] && st != StCycle) {
        DebugLog("* %u: Spurious SI_ status being eaten!  CharMode is not set.", static_cast<unsigned>(ch));
        HSBusy = 0;
        return 0;
    }
    HSContextEntry &ctx = HSContext[ch];
    if (!CharMode[ch] && ctx.Active && ctx.WaitKind == HSLineWait) {
        // A line wait resumes only on a line: this cycle was left over from an earlier yield.
        DebugLog("* %u: Cycle for a line wait being eaten", static_cast<unsigned>(ch));
        HSBusy = 0;
        return 0;
    }
    if (WaitingForKey[ch] && st == StCycle && btuibw(ch) == 0) {
        if (HSActivityWord && btuibw(ch) == 0)
            *HSActivityWord = 0;
        HSBusy = 0;
        btuinj(ch, StCycle);
        return 0;
    }
    rstrin();
    if (!ctx.Active) {
        HSBusy = 0;
        return dfsthn();
    }
    EnterCoroutine(ch, nullptr);
    HostSideStep(ch);
    HSBusy = 0;
    return 0;
}

int16_t HSWaitLine()
{
    Yield(HSLineWait);
    return static_cast<int16_t>(margc);
}

int HSCycle()
{
    Yield(HSCycleWait);
    return margc != 0;
}

void HSExit()
{
    int ch = HSRunning;
    if (ch < 0) {
        // Timer code that ends a player's game has no coroutine to leave: it goes on.
        DebugLog("* HSExit outside a coroutine");
        return;
    }
    HSStatus = HSEnded;
    dsairp();
    HSFiberLeave(HSHost);
}

void LeaveGameThread()
{
    HSEndChar();
    HSExit();
}

void HSBeginChar()
{
    DebugLog("* HSBeginChar invoked");
    CharMode[usrnum] = 1;
    btucli(usrnum);
    btutrg(usrnum, outbsz);
    btuech(usrnum, 0);
}

void HSEndChar()
{
    CharMode[usrnum] = 0;
    btutrg(usrnum, 0);
    echonu(usrnum);
}

uint8_t HSGetChar(int16_t wait)
{
    int ch = usrnum;
    if (!CharMode[ch])
        DebugLog("* %u: Spurious HSGetChar call!  CharMode not set!", static_cast<unsigned>(ch));
    SendOutput(ch);
    if (!wait && btuibw(ch) < 0)
        return 0;
    CheckContext(2);
    while (status != StNotice) {
        if (btuibw(ch) > 0) {
            char key[4] = {0, 0, 0, 0};
            btutrg(ch, 1);
            btuict(ch, key);
            btutrg(ch, 2000);
            CheckContext(1);
            return static_cast<uint8_t>(key[0]);
        }
        if (status == StNoticeTaken) {
            HSWaitLine();
        } else {
            WaitingForKey[ch] = 1;
            HSCycle();
            WaitingForKey[ch] = 0;
        }
    }
    status = StNoticeTaken;
    CheckContext(100);
    return KeyInterrupted;
}

void HSNextCommand()
{
    if (endcnc()) {
        SendOutput(usrnum);
        HSWaitLine();
    }
    bgncnc();
}
