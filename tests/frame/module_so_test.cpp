// module_so_test.cpp - the built module QRNZV.so: the host loads it by path and it starts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/hostapi.h"
#include "host/server/harness.h"
#include "tests/support/support.h"

namespace {

TEST(BuiltModule, LoadsByPathStartsAndGreetsAUserAtLogon)
{
    std::string dir = GameDir();
    zvh::Harness h({.channels = 2, .dir = dir});
    std::string err;
    ASSERT_TRUE(h.load(ZV_MODULE_SO, &err)) << err;
    EXPECT_NE(h.moduleState(), 0);
    EXPECT_EQ(Slurp(dir + "/QRNZVBLB.D8A").size(), 41u);
    uint32_t msgs = opnmsg("QRNZV.MCV");
    std::string invitation = getMsgBlk(36);
    clsmsg(msgs);
    int ch = h.logon("alice");
    EXPECT_NE(h.raw(ch).find(invitation), std::string::npos);
    h.hangup(ch);
    h.shutdown();
}

}  // namespace
