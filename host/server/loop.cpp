// loop.cpp - one cycle of the event loop, the host's own deadlines, deletions and shutdown.
#include "host/server/core.h"
#include "host/server/hasher.h"
#include "host/server/store.h"

#include <climits>

namespace zvhost {

namespace {

constexpr int64_t kMinuteUs = 60LL * 1000000;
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
    if (spent < kMinuteUs) return;
    int64_t minutes = spent / kMinuteUs;
    c.moduleCarryUs = spent % kMinuteUs;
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

// A status other than a cycle still queued for a channel in the module is work left for the next
// cycle, even when this one only had idle key waits to deliver (a cycle queued ahead of it).
bool statusesLeft() {
    for (int ch = 0; ch < H.nch; ++ch) {
        const Channel &c = H.ch[ch];
        if (!c.connected || c.phase == Phase::Editor || !inModule(c) || c.parked) continue;
        for (int code : c.statuses)
            if (code != ST_CYCLE) return true;
    }
    return false;
}

void housekeeping() {
    midnight();
    int64_t t = monoUs();
    int64_t idle = static_cast<int64_t>(H.settings.idleTimeoutSec) * 1000000;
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
    if (H.wantDeletions && H.ready) processDeletions();
}

} // namespace

// Timers, then one typed line per channel, then one status per channel, then the output drains.
// Busy: something happened, go again. Polling: only status calls that changed nothing (a
// coroutine watching the clock or the output room), wait a tick or for an event. Idle: nothing,
// or only key waits that re-injected their 240 with actdet cleared: wait for an event.
CycleResult runCycle() {
    if (H.shutDown) return CycleResult::Idle;
    uint64_t before = H.effects;
    int work = fireDueTimers();
    housekeeping();
    work += hashAnswers();
    for (int ch = 0; ch < H.nch && !H.shutDown; ++ch) {
        Channel &c = H.ch[ch];
        if (!c.connected || c.lines.empty() || c.phase == Phase::Held || c.trigger > 0) continue;
        if (c.hashing || c.holdUntilUs) continue; // his lines wait for the answer or the delay
        std::string line = c.lines.front();
        c.lines.pop_front();
        handleLine(ch, line);
        wipe(line); // it may have been a password
        ++work;
    }
    int idleCalls = 0, pollCalls = 0;
    work += deliverStatuses(&idleCalls, &pollCalls);
    cutOffFlooded();
    size_t moved = 0;
    for (int ch = 0; ch < H.nch; ++ch) moved += drainChannel(ch, false);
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
    int64_t idle = static_cast<int64_t>(H.settings.idleTimeoutSec) * 1000000;
    for (int ch = 0; ch < H.nch; ++ch) {
        const Channel &c = H.ch[ch];
        if (!c.connected) continue;
        if (idle > 0) upd(c.lastActivityUs + idle);
        if (!c.loggedOn) upd(logonDeadlineUs(c));
        if (c.holdUntilUs) upd(c.holdUntilUs);
        if (c.parked && c.wakeAtUs) upd(c.wakeAtUs);
        if (c.moduleEnteredUs && H.users[ch].chgrate != 0) upd(c.moduleEnteredUs + kMinuteUs - c.moduleCarryUs);
    }
    upd(monoUs() + ((localDay() + 1) * kDayUs - localUs()));
    return next;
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
