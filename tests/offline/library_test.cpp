// library_test.cpp - the offline allocator, clock, keys and message files.
#include <ctime>
#include <gtest/gtest.h>

#include "host/hchan.h"
#include "host/hmsg.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Checks the host library calls as they behave offline: zeroed memory, the packed date and time,
// keys, and options read from a message file. Each test stands alone and gives back the memory or
// file handle it took.
TEST(OfflineLibrary, AllocationsAreZeroFilled) {
    for (unsigned n : {1u, 100u, 65535u}) {
        unsigned char *a = static_cast<unsigned char *>(alcmem(n));
        unsigned char *z = static_cast<unsigned char *>(alczer(n));
        // The OR is 0 only when both bytes are, so one check covers both allocators.
        for (unsigned i = 0; i < n; ++i) ASSERT_EQ(a[i] | z[i], 0) << n << " at " << i;
        galfree(a);
        galfree(z);
    }
    galfree(alczer(0));
}

TEST(OfflineLibrary, TodayAndNowFollowTheRealClock) {
    auto packed = [] {
        time_t t = time(nullptr);
        struct tm tm {};
        localtime_r(&t, &tm);
        return std::pair(dos_pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                         dos_pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec));
    };
    // Reading the clock on both sides of the calls brackets them, so a second or a date that turns
    // over in between does not fail the test.
    auto before = packed();
    uint16_t d = today(), t = now();
    auto after = packed();
    EXPECT_TRUE(d == before.first || d == after.first);
    bool wrapped = after.second < before.second;  // midnight passed in between
    EXPECT_TRUE(wrapped || (t >= before.second && t <= after.second));
}

TEST(OfflineLibrary, EveryKeyIsHeldOffline) {
    EXPECT_EQ(haskey("SYSOP"), 1);
    EXPECT_EQ(haskey(""), 1);
}

TEST(OfflineLibrary, ReadsTheShippedMessageFile) {
    uint32_t h = opnmsg(ZV_MCV_FILE);
    EXPECT_EQ(numopt(12, 1, 100), 10);
    EXPECT_EQ(hasmkey(3), 1);
    EXPECT_EQ(hasmkey(6), 1);
    clsmsg(h);
}

}  // namespace
