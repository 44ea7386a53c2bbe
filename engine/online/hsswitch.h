// hsswitch.h - the stack switch under the coroutine layer: guarded stacks, start, switch, leave.
#pragma once

#include <cstddef>
#include <ucontext.h>

// Usable bytes of a coroutine stack; a guard page below it stops an overflow at once. Only the
// pages a coroutine touches cost memory.
constexpr std::size_t HSStackSize = 256 * 1024;

// One side of a switch: a coroutine on its own stack, or the host's stack (Low null).
struct HSFiber {
    ucontext_t Context;
    char *Low = nullptr;        // lowest usable byte of the stack, just above the guard page
    std::size_t Size = 0;       // usable bytes
    void *Mapping = nullptr;    // the whole mapping, guard page included
    std::size_t MappedSize = 0;
};

// Map a stack of HSStackSize bytes with a guard page below it. False when the system refuses.
bool HSMapStack(HSFiber &f);
// Unmap it; the coroutine on it is dropped without being unwound.
void HSUnmapStack(HSFiber &f);

// Save the caller in `from` and run entry() on f's stack until it switches back.
void HSFiberStart(HSFiber &from, HSFiber &f, void (*entry)());
// Save the caller in `from` and continue `to` where it left off.
void HSFiberSwitch(HSFiber &from, HSFiber &to);
// Leave the running coroutine for good and continue `to`; the stack may be unmapped afterwards.
[[noreturn]] void HSFiberLeave(HSFiber &to);
