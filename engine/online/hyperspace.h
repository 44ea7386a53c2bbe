// hyperspace.h - the per-channel coroutines: the host's line and status calls, yields, key reads.
#pragma once

#include <cstdint>

// Reasons of a yield (HSStatus) and the statuses injected into a channel.
enum : int {
    HSEnded = 0,          // the coroutine has ended: its stack is freed, the input routine gives 0
    HSLineWait = 1,       // waiting for the next host call for the channel
    HSCycleWait = 200,    // waiting one host cycle: status 240 is injected
    StCycle = 240,        // injected: resumes a waiting coroutine
    StNoticeTaken = 241,  // set in `status` once a notice was handled in this host call
    StTrigger = 242,      // character-mode trigger reached: resumes the coroutine
    StNotice = 243,       // text was delivered while the user sat at a prompt
};
// A key read that text for the player interrupted returns KeyInterrupted (235, prompts.h).

// Per channel, allocated by HSInit.
extern int16_t *CharMode;       // single keys, no echo
extern int16_t *WaitingForKey;  // parked in a key read that found no byte
extern int16_t *NoticePending;  // a 243 was injected and not yet taken
extern int16_t *EatStatus;      // dropped by another player's code: statuses ignored until a line
extern int16_t *SecretKeys;     // a password prompt reads: keys go into the history as '*'
// The host's activity word, cleared while a key wait idles; the shared start-up sets it.
extern int *HSActivityWord;
extern int16_t HSStatus;        // reason of the last yield
extern int16_t HSBusy;          // a host call is inside a coroutine switch

using HSEntry = void (*)();

// Start-up: the pre-resume hook (may be null) and the entries for host user classes 6, 4, 5
// (null: none). Called again, it only replaces the hook and the entries.
void HSInit(HSEntry preResume, HSEntry menuEntry, HSEntry logonEntry, HSEntry class5Entry);

// The host's logon and input routine, and its status routine.
int HSLineInput();
int HSStatusInput();

// Inside a coroutine (current channel usrnum).
int16_t HSWaitLine();           // yield until the next host call; the new input's word count
int HSCycle();                  // yield one host cycle; whether a line came with it
// End the coroutine; never returns inside one (timer code, which has none, goes on).
void HSExit();
void LeaveGameThread();         // character mode off, then HSExit
void HSBeginChar();
void HSEndChar();
uint8_t HSGetChar(int16_t wait); // a key, KeyInterrupted, or 0 on a host error (wait 0)
void HSNextCommand();           // wait for a line when no concatenated command is left; parse

// Stacks, by channel.
int HSAllocStack(int chan);
void HSFreeStack(int chan);     // drops the coroutine without unwinding it
bool HSHasCoroutine(int chan);
// The channel whose coroutine is running now, -1 when host code runs.
int HSRunningChannel();
// Coroutine stacks mapped now, over all channels.
int HSStacksMapped();
