// hsswitch.h - the stack switch under the coroutine layer: guarded stacks, start, switch, leave.
#pragma once

#include <cstddef>

// Usable bytes of a coroutine stack; a guard page below it stops an overflow at once. Only the
// pages a coroutine touches cost memory.
constexpr std::size_t HSStackSize = 256 * 1024;

// One side of a switch: a coroutine on its own stack, or the host's stack (Low null).
//
// A switch saves the registers a call keeps (and the floating-point control words) on the stack
// being left and makes no system call: the signal mask is the thread's and stays as it is.
// Context is where the side was left, set by the switch that leaves it; it means nothing while
// the side runs, and nothing once the side has left for good.
struct HSFiber {
    void *Context = nullptr;    // the saved registers of the side while another one runs
    char *Low = nullptr;        // lowest usable byte of the stack, just above the guard page
    std::size_t Size = 0;       // usable bytes
    void *Mapping = nullptr;    // the whole mapping, guard page included
    std::size_t MappedSize = 0;
};

// Map a stack of HSStackSize bytes with a guard page below it. False when the system refuses.
bool HSMapStack(HSFiber &f);
// Unmap it; the coroutine on it is dropped without being unwound (no destructor of its frames
// runs). The coroutine must not be running: it is parked, has left, or never started.
void HSUnmapStack(HSFiber &f);

// Save the caller in `from` and run entry() on f's stack until it switches back. entry must
// never return: it ends with HSFiberLeave.
void HSFiberStart(HSFiber &from, HSFiber &f, void (*entry)());
// Save the caller in `from` and continue `to` where it left off (a switch saved it there).
void HSFiberSwitch(HSFiber &from, HSFiber &to);
// Leave the running coroutine for good and continue `to`; the stack may be unmapped afterwards.
[[noreturn]] void HSFiberLeave(HSFiber &to);
