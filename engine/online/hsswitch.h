// hsswitch.h - the stack switch under the coroutine layer: each coroutine's own stack, start,
// switch, leave.
//
// Every coroutine runs on one shared run stack, the same addresses for all of them, with a guard
// page below it. A coroutine that is left keeps its live frames (from where it was left up to the
// top) in a block of its own, and they are put back on the run stack when it is continued: its
// frames are where they were, byte for byte. The run stack is the part that every command's
// display, formatting and output calls go through; one stack for all keeps it in the cache, where
// hundreds of stacks of their own, each last used a round of callers ago, would not be.
//
// The switch goes from the host's stack to a coroutine and back, never from one coroutine straight
// to another. Nothing outside a coroutine may hold the address of one of its locals while it is
// left: that address holds another coroutine's frames then.
#pragma once

#include <cstddef>

// Bytes of the run stack: the deepest a coroutine may go. The guard page below it stops an
// overflow at once.
constexpr std::size_t HSStackSize = 256 * 1024;

// One side of a switch: a coroutine (Low set), or the host's stack (Low null).
//
// A switch saves the registers a call keeps (and the floating-point control words) on the stack
// being left and makes no system call: the signal mask is the thread's and stays as it is.
// Context is where the side was left, set by the switch that leaves it; it means nothing while
// the side runs, and nothing once the side has left for good.
struct HSFiber {
    void *Context = nullptr;    // the saved registers of the side while another one runs
    char *Low = nullptr;        // lowest byte of the run stack
    std::size_t Size = 0;       // bytes of the run stack
    void *Mapping = nullptr;    // the coroutine's own block: its live frames while it is left
    std::size_t MappedSize = 0; // bytes the block can hold
};

// Give f a block of its own (and map the run stack, once, with its guard page). False when the
// system refuses.
bool HSMapStack(HSFiber &f);
// Free f's block; the coroutine in it is dropped without being unwound (no destructor of its
// frames runs). The coroutine must not be running: it is parked, has left, or never started.
void HSUnmapStack(HSFiber &f);

// Save the caller in `from` (the host's side) and run entry() on the run stack until it switches
// back. entry must never return: it ends with HSFiberLeave.
void HSFiberStart(HSFiber &from, HSFiber &f, void (*entry)());
// Save the caller in `from` and continue `to` where it left off (a switch saved it there). One of
// the two is the host's side.
void HSFiberSwitch(HSFiber &from, HSFiber &to);
// Leave the running coroutine for good and continue `to`; its block may be freed afterwards.
[[noreturn]] void HSFiberLeave(HSFiber &to);
