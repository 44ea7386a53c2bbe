// hsswitch.cpp - guarded coroutine stacks and the switch between them (Boost.Context's fcontext).
#include "engine/online/hsswitch.h"

#include <cstdlib>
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

}  // namespace

bool HSMapStack(HSFiber &f)
{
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
    f.Mapping = map;
    f.MappedSize = total;
    f.Low = static_cast<char *>(map) + page;
    f.Size = HSStackSize;
    return true;
}

void HSUnmapStack(HSFiber &f)
{
    if (f.Mapping == nullptr)
        return;
#ifdef ZV_FIBER_ASAN
    // A dropped coroutine leaves its frames' poison behind; the next mapping may reuse the pages.
    ASAN_UNPOISON_MEMORY_REGION(f.Low, f.Size);
#endif
    munmap(f.Mapping, f.MappedSize);
    f.Mapping = nullptr;
    f.MappedSize = 0;
    f.Low = nullptr;
    f.Size = 0;
}

void HSFiberStart(HSFiber &from, HSFiber &f, void (*entry)())
{
    // The stack grows down from its top; the first switch onto it runs Trampoline.
    f.Context = fctx::make_fcontext(f.Low + f.Size, f.Size, Trampoline);
    StartEntry = entry;
    HSFiberSwitch(from, f);
}

void HSFiberSwitch(HSFiber &from, HSFiber &to)
{
    void *save = nullptr;
    BeginSwitch(&save, to);
    fctx::transfer_t t = fctx::jump_fcontext(to.Context, &from);
    // Back here when some side switches to `from` again: that side is saved in its own fiber.
    Arrived(t);
    EndSwitch(save);
}

void HSFiberLeave(HSFiber &to)
{
    BeginSwitch(nullptr, to);
    fctx::jump_fcontext(to.Context, nullptr);
    std::abort();
}
