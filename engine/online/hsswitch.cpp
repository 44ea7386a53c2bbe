// hsswitch.cpp - the coroutines' run stack, their own blocks, and the switch (Boost.Context's fcontext).
#include "engine/online/hsswitch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/detail/fcontext.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_FIBER_ASAN 1
#endif
#endif

#ifdef ZV_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

namespace fctx = boost::context::detail;

// The routine a fresh stack starts with; set just before the first switch onto it.
void (*StartEntry)() = nullptr;

#ifdef ZV_FIBER_ASAN
// The stack that switched into the running coroutine: where it goes back to.
const void *CallerLow = nullptr;
std::size_t CallerSize = 0;
#endif

// Tell the address sanitizer that the stack changes to `to` (null save: the stack we leave dies).
void BeginSwitch(void **save, const HSFiber &to)
{
#ifdef ZV_FIBER_ASAN
    const void *low = to.Low ? static_cast<const void *>(to.Low) : CallerLow;
    std::size_t size = to.Low ? to.Size : CallerSize;
    __sanitizer_start_switch_fiber(save, low, size);
#else
    (void)save;
    (void)to;
#endif
}

void EndSwitch(void *save)
{
#ifdef ZV_FIBER_ASAN
    const void *low = nullptr;
    std::size_t size = 0;
    __sanitizer_finish_switch_fiber(save, &low, &size);
    // Arriving in a coroutine, this is the host's stack: the one to go back to.
    CallerLow = low;
    CallerSize = size;
#else
    (void)save;
#endif
}

// Where a side that was left arrives: the switch passes the side it left (null when that side
// left for good), which is saved there to be continued later.
void Arrived(fctx::transfer_t t)
{
    if (t.data)
        static_cast<HSFiber *>(t.data)->Context = t.fctx;
}

void Trampoline(fctx::transfer_t t)
{
    void (*entry)() = StartEntry;
    StartEntry = nullptr;
    Arrived(t);
    EndSwitch(nullptr);
    entry();
    // An entry must leave through HSFiberLeave; falling off the stack has nowhere to go.
    std::abort();
}

std::size_t PageSize()
{
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

[[noreturn]] void Stop(const char *why)
{
    std::fprintf(stderr, "coroutine switch: %s\n", why);
    std::abort();
}

// The run stack, mapped once for the process with a guard page below it.
char *RunLow = nullptr;
char *RunTop() { return RunLow + HSStackSize; }

bool MapRunStack()
{
    if (RunLow)
        return true;
    std::size_t page = PageSize();
    std::size_t total = HSStackSize + page;
    void *map = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (map == MAP_FAILED)
        return false;
    if (mprotect(map, page, PROT_NONE) != 0) {
        munmap(map, total);
        return false;
    }
    RunLow = static_cast<char *>(map) + page;
    return true;
}

// A block holds a parked coroutine's live frames; most park a few hundred bytes deep.
constexpr std::size_t kFirstBlock = 4096;

// The coroutine whose frames the run stack holds (it runs, or it was the last to run and has not
// been saved yet), or null.
HSFiber *Resident = nullptr;

// The frames of one coroutine must not carry the address sanitizer's marks of another's.
void ClearRunStack()
{
#ifdef ZV_FIBER_ASAN
    ASAN_UNPOISON_MEMORY_REGION(RunLow, HSStackSize);
#endif
}

// Copy the resident's (there is one) live frames, from where it was left up to the top, into its
// block.
void SaveResident()
{
    HSFiber &f = *Resident;
    std::size_t n = static_cast<std::size_t>(RunTop() - static_cast<char *>(f.Context));
    // Whole pages, grown to fit, and given back when a coroutine that went deep parks shallow.
    std::size_t fit = (n + kFirstBlock - 1) / kFirstBlock * kFirstBlock;
    if (fit > f.MappedSize || f.MappedSize > 4 * fit) {
        void *block = std::malloc(fit);
        if (!block)
            Stop("no memory for a parked coroutine's frames");
        std::free(f.Mapping);
        f.Mapping = block;
        f.MappedSize = fit;
    }
    std::memcpy(f.Mapping, f.Context, n);
}

// The run stack goes to f: its sanitizer marks are cleared and the resident's frames saved.
void TakeRunStack(HSFiber &f)
{
    ClearRunStack();
    if (Resident)
        SaveResident();
    Resident = &f;
}

// Put to's frames back on the run stack, where they were when it was left.
void MakeResident(HSFiber &to)
{
    if (Resident == &to)
        return;
    TakeRunStack(to);
    std::size_t n = static_cast<std::size_t>(RunTop() - static_cast<char *>(to.Context));
    std::memcpy(to.Context, to.Mapping, n);
}

}  // namespace

bool HSMapStack(HSFiber &f)
{
    if (!MapRunStack())
        return false;
    void *block = std::malloc(kFirstBlock);
    if (!block)
        return false;
    f.Mapping = block;
    f.MappedSize = kFirstBlock;
    f.Low = RunLow;
    f.Size = HSStackSize;
    return true;
}

void HSUnmapStack(HSFiber &f)
{
    if (f.Mapping == nullptr)
        return;
    // A dropped resident's frames stay on the run stack, poison and all, until the next
    // coroutine's frames go there (which clears it first).
    if (Resident == &f)
        Resident = nullptr;
    std::free(f.Mapping);
    f.Mapping = nullptr;
    f.MappedSize = 0;
    f.Low = nullptr;
    f.Size = 0;
}

void HSFiberStart(HSFiber &from, HSFiber &f, void (*entry)())
{
    // The stack grows down from its top; the first switch onto it runs Trampoline.
    if (from.Low)
        Stop("a coroutine started from another coroutine is not supported");
    TakeRunStack(f);
    f.Context = fctx::make_fcontext(f.Low + f.Size, f.Size, Trampoline);
    StartEntry = entry;
    HSFiberSwitch(from, f);
}

void HSFiberSwitch(HSFiber &from, HSFiber &to)
{
    if (from.Low && to.Low)
        Stop("a switch from one coroutine straight to another is not supported");
    if (to.Low)
        MakeResident(to);
    void *save = nullptr;
    BeginSwitch(&save, to);
    fctx::transfer_t t = fctx::jump_fcontext(to.Context, &from);
    // Back here when some side switches to `from` again: that side is saved in its own fiber.
    Arrived(t);
    EndSwitch(save);
}

void HSFiberLeave(HSFiber &to)
{
    // The frames left behind are never continued.
    Resident = nullptr;
    BeginSwitch(nullptr, to);
    fctx::jump_fcontext(to.Context, nullptr);
    std::abort();
}
