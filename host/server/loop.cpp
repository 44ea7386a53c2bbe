// loop.cpp - one cycle of the event loop, the host's own deadlines, deletions and shutdown.
#include "host/server/core.h"
#include "host/server/hasher.h"
#include "host/hdfa.h"
#include "host/server/store.h"

#include <algorithm>
#include <climits>
#include <string>

namespace zvhost {

namespace {

constexpr int64_t kDayUs = 86400LL * 1000000;

// A caller must be logged on this long after connecting, whatever he sends meanwhile.
int64_t logonDeadlineUs(const Channel &c) {
    int sec = H.settings.logonDeadlineSec;
    return sec > 0 ? c.connectedUs + static_cast<int64_t>(sec) * 1000000 : INT64_MAX;
}

int64_t localDay() {
    int64_t l = localUs();
    return l >= 0 ? l / kDayUs : (l - kDayUs + 1) / kDayUs;
}

// Credits are charged at the user's rate for every full minute spent in the module; a caller
// whose credits run out is told and logged off.
void chargeTime(int ch, int64_t t) {
    Channel &c = H.ch[ch];
    if (!c.moduleEnteredUs) return;
    int64_t spent = c.moduleCarryUs + (t - c.moduleEnteredUs);
    if (spent < kChargeUs) return;
    int64_t minutes = spent / kChargeUs;
    c.moduleCarryUs = spent % kChargeUs;
    c.moduleEnteredUs = t;
    int rate = H.users[ch].chgrate;
    if (rate == 0) return;
    int64_t creds = static_cast<int64_t>(H.accts[ch].creds) - minutes * rate;
    if (creds > INT32_MAX) creds = INT32_MAX;
    if (creds < 0) creds = 0;
    H.accts[ch].creds = static_cast<int32_t>(creds);
    saveAccount(ch);
    if (rate > 0 && creds <= 0)
        endSession(ch, "out of credits", "\rYour time online for today is used up. Goodbye.\r", true);
}

void midnight() {
    int64_t day = localDay();
    if (day == H.lastLocalDay) return;
    H.lastLocalDay = day;
    int dayNumber = cofdat(today());
    for (int ch = 0; ch < H.nch; ++ch) {
        Channel &c = H.ch[ch];
        if (!c.connected || !c.loggedOn || c.refillDay == dayNumber) continue;
        if (H.accts[ch].creds < H.settings.allowance) H.accts[ch].creds = H.settings.allowance;
        c.refillDay = dayNumber;
        saveAccount(ch);
    }
    if (H.ready) callMidnight();
}

int64_t idleTimeoutUs() { return static_cast<int64_t>(H.settings.idleTimeoutSec) * 1000000; }

// When the channel's own checks fall due: its idle time-out, logon deadline, failed-logon hold and
// next charge. `wake` leaves out the charge at a rate of 0, which only moves the charging on.
void channelDues(int ch, int64_t *due, int64_t *wake) {
    const Channel &c = H.ch[ch];
    int64_t d = INT64_MAX;
    if (!c.connected) {
        *due = *wake = d;
        return;
    }
    int64_t idle = idleTimeoutUs();
    if (idle > 0) d = std::min(d, c.lastActivityUs + idle);
    if (!c.loggedOn) d = std::min(d, logonDeadlineUs(c));
    if (c.holdUntilUs) d = std::min(d, c.holdUntilUs);
    int64_t charge = c.moduleEnteredUs ? c.moduleEnteredUs + kChargeUs - c.moduleCarryUs : INT64_MAX;
    *due = std::min(d, charge);
    *wake = H.users[ch].chgrate != 0 ? *due : d;
}

void recomputeChannelDues() {
    H.chanDueUs = H.chanWakeUs = INT64_MAX;
    for (int ch = 0; ch < H.nch; ++ch) noteChannelDue(ch);
}

// A status other than a cycle still queued for a channel in the module is work left for the next
// cycle, even when this one only had idle key waits to deliver (a cycle queued ahead of it).
bool statusesLeft() {
    const ChannelSet &queued = H.withStatuses;
    for (int ch = queued.next(0); ch >= 0; ch = queued.next(ch + 1)) {
        const Channel &c = H.ch[ch];
        if (c.connected && inModule(c) && !c.parked && newsQueued(c)) return true;
    }
    return false;
}

void channelChecks(int64_t t) {
    int64_t idle = idleTimeoutUs();
    for (int ch = 0; ch < H.nch; ++ch) {
        Channel &c = H.ch[ch];
        if (!c.connected || c.closing) continue;
        if (idle > 0 && t - c.lastActivityUs >= idle) {
            endSession(ch, "idle", "\rYou have been idle too long. Goodbye.\r", true);
            continue;
        }
        if (!c.loggedOn && logonDeadlineUs(c) <= t) {
            auditf("channel %d from %s: no logon in time", ch, c.peer.empty() ? "an unknown address" : c.peer.c_str());
            endSession(ch, "no logon in time", "\rNo logon in time. Goodbye.\r", true);
            continue;
        }
        if (c.holdUntilUs && t >= c.holdUntilUs) releaseHold(ch);
        chargeTime(ch, t);
    }
    recomputeChannelDues();
}

// The per-channel checks run only once one of them can be due.
void housekeeping() {
    midnight();
    int64_t t = monoUs();
    if (t >= H.chanDueUs) channelChecks(t);
    if (H.wantDeletions && H.ready) processDeletions();
}

} // namespace

void noteChannelDue(int ch) {
    int64_t due, wake;
    channelDues(ch, &due, &wake);
    if (due < H.chanDueUs) H.chanDueUs = due;
    if (wake < H.chanWakeUs) H.chanWakeUs = wake;
}

// Timers, then one typed line per channel, then one status per channel, then the output drains.
// Busy: something happened, go again. Polling: only status calls that changed nothing (a
// coroutine watching the clock or the output room), wait a tick or for an event. Idle: nothing,
// or only key waits that re-injected their 240 with actdet cleared: wait for an event.
CycleResult runCycle() {
    if (H.shutDown) return CycleResult::Idle;
    // The cycle's reads of each record file share one read transaction (a write ends it first);
    // none is held while the host waits.
    struct ReadSpan {
        ReadSpan() { dfaReadSpan(1); }
        ~ReadSpan() { dfaReadSpan(0); }
    } span;
    uint64_t before = H.effects;
    int work = fireDueTimers();
    housekeeping();
    work += hashAnswers();
    ChannelSet &typed = H.withLines;
    for (int ch = typed.next(0); ch >= 0 && !H.shutDown; ch = typed.next(ch + 1)) {
        Channel &c = H.ch[ch];
        if (!c.connected || c.lines.empty()) {
            typed.remove(ch);
            continue;
        }
        if (c.phase == Phase::Held || c.trigger > 0) continue;
        if (c.hashing || c.holdUntilUs) continue; // his lines wait for the answer or the delay
        std::string line = c.lines.front();
        c.lines.pop_front();
        handleLine(ch, line);
        wipe(line); // it may have been a password
        ++work;
        if (c.lines.empty()) typed.remove(ch);
        noteChargeDue(ch);
    }
    int idleCalls = 0, pollCalls = 0;
    work += deliverStatuses(&idleCalls, &pollCalls);
    cutOffFlooded();
    size_t moved = 0;
    ChannelSet &queued = H.withOutput;
    for (int ch = queued.next(0); ch >= 0; ch = queued.next(ch + 1)) {
        moved += drainChannel(ch, false);
        if (!H.ch[ch].connected || H.ch[ch].outq.empty()) queued.remove(ch);
    }
    work += wakeRoomWaiters();
    if (work || moved || H.effects != before || statusesLeft()) return CycleResult::Busy;
    return pollCalls ? CycleResult::Polling : CycleResult::Idle;
}

int64_t nextDeadlineUs() {
    int64_t next = nextTimerUs();
    auto upd = [&next](int64_t t) {
        if (t < next) next = t;
    };
    upd(hasherNextDueUs());
    upd(H.chanWakeUs);
    upd(nextTimedWakeUs());
    upd(monoUs() + ((localDay() + 1) * kDayUs - localUs()));
    return next;
}

// Every channel with work is where the cycle looks for it, and no channel's time falls before the
// time the cycle waits for. O(channels); the harness runs it after each of its cycles.
std::string checkBookkeeping() {
    auto fault = [](int ch, const char *what) { return "channel " + std::to_string(ch) + ": " + what; };
    for (int ch = 0; ch < H.nch; ++ch) {
        const Channel &c = H.ch[ch];
        if (c.connected && !c.lines.empty() && !H.withLines.has(ch)) return fault(ch, "typed lines not visited");
        if (!c.statuses.empty() && !c.parked && !H.withStatuses.has(ch)) return fault(ch, "statuses not visited");
        if (c.connected && !c.outq.empty() && !H.withOutput.has(ch)) return fault(ch, "output not drained");
        if (c.connected && c.flooded && !H.anyFlooded) return fault(ch, "flood not cut off");
        if (c.parked && c.wakeRoom && !H.roomWaiters.has(ch)) return fault(ch, "room wait not watched");
        if (c.parked && c.wakeEvent && !H.eventWaiters.has(ch)) return fault(ch, "event wait not watched");
        if (c.parked && c.wakeAtUs && !c.statuses.empty() && !H.withStatuses.has(ch)) {
            bool armed = false;
            for (const TimedWake &w : H.timedWakes) armed = armed || (w.ch == ch && w.dueUs == c.wakeAtUs);
            if (!armed) return fault(ch, "timed wait not armed");
        }
        int64_t due, wake;
        channelDues(ch, &due, &wake);
        if (due < H.chanDueUs || wake < H.chanWakeUs) return fault(ch, "due before the checks are");
    }
    return std::string();
}

// The sysop's requests: disconnects, then deletions.
void processDeletions() {
    H.wantDeletions = false;
    for (const std::string &u : H.store->takePendingKicks()) disconnectUser(u);
    for (const std::string &u : H.store->takePendingDeletions()) deleteAccountNow(u);
}

void disconnectUser(const std::string &userid) {
    int ch = findUser(userid);
    if (ch >= 0) endSession(ch, "disconnected by the Sysop", "\rThe Sysop has disconnected you.\r", true);
}

// A sysop's deletion: the caller is logged off if on line, the account and its mail go, and the
// module hears of it.
void deleteAccountNow(const std::string &userid) {
    int ch = findUser(userid);
    if (ch >= 0) endSession(ch, "account deleted", "\rYour account has been removed by the Sysop.\r", true);
    H.store->remove(userid);
    auditf("account %s deleted", userid.c_str());
    callDeleteAccount(userid);
}

void fatalFarewell() {
    for (int ch = 0; ch < H.nch; ++ch) {
        Channel &c = H.ch[ch];
        if (!c.connected || c.closing) continue;
        c.flooded = false;
        queueText(ch, "\r\nThe system is going down after a fault. Please call again later.\r");
        drainChannel(ch, true);
        if (c.loggedOn) saveAccount(ch);
    }
    if (H.flushWires) H.flushWires();
}

// Every session ends with its hang-up call, then the module shuts down; nothing runs after that.
void hostShutdown() {
    if (H.shutDown) return;
    for (int ch = 0; ch < H.nch; ++ch) {
        if (!H.ch[ch].connected) continue;
        endSession(ch, "shutdown", "\rThe system is shutting down. Goodbye.\r", true);
    }
    callShutdown();
    auditf("host shut down");
}

} // namespace zvhost
