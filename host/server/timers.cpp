// timers.cpp - the module's one-shot timers (rtkick), run between channel calls with no channel.
#include "host/server/core.h"

#include <algorithm>

namespace zvhost {

namespace {

bool later(const Timer &a, const Timer &b) {
    return a.dueUs != b.dueUs ? a.dueUs > b.dueUs : a.seq > b.seq;
}

void push(int64_t due, void (*fn)(void)) {
    H.timers.push_back(Timer{due, H.timerSeq++, fn});
    std::push_heap(H.timers.begin(), H.timers.end(), later);
}

} // namespace

// User events wait until every timer the module armed for its first second has run.
void armReadyMark() { push(monoUs() + 1000000, nullptr); }

int64_t nextTimerUs() { return H.timers.empty() ? INT64_MAX : H.timers.front().dueUs; }

// Due timers run in order of time, first armed first at equal times. A timer armed by one that
// runs now waits for the next cycle even when it is due at once.
int fireDueTimers() {
    int ran = 0;
    int64_t t = monoUs();
    uint64_t limit = H.timerSeq;
    while (!H.timers.empty() && !H.shutDown) {
        Timer top = H.timers.front();
        if (top.dueUs > t || top.seq >= limit) break;
        std::pop_heap(H.timers.begin(), H.timers.end(), later);
        H.timers.pop_back();
        if (!top.fn) {
            H.ready = true;
            releaseHeldLogons();
            continue;
        }
        beginCall(-1);
        top.fn();
        endCall(); // a timer may switch channel and not switch back: no channel again
        ++ran;
    }
    return ran;
}

} // namespace zvhost

using namespace zvhost;

extern "C" void rtkick(int seconds, void (*fn)(void)) {
    if (!fn || H.shutDown) return; // armed by the shutdown routine: never fires
    if (seconds < 0) seconds = 0;
    ++H.effects;
    push(monoUs() + static_cast<int64_t>(seconds) * 1000000, fn);
}
