// shipped_test.cpp - the shipped QRNZV.MSG compiles, covers every number and keeps its defaults.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "host/hmsg.h"
#include "host/mcv/mcvfile.h"
#include "tests/mcv/mcvtest.h"
#include "tools/mcvc/mcvc.h"

namespace {

// Checks the shipped message source and the file built from it: every number in its range is
// present with a fitting kind, the built file equals a fresh compile byte for byte, and the reader
// finds the expected defaults. Slurp returns an empty string for a file it cannot open, so the
// first test asserts that the source is not empty before compiling it.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ShippedMessages, CompilesAndEveryTextMatchesItsSignature) {
    std::string src = Slurp(std::string(ZV_SOURCE_DIR) + "/data/QRNZV.MSG");
    ASSERT_FALSE(src.empty());
    mcvc::Result r = mcvc::Compile(src, "QRNZV.MSG");
    for (const std::string &e : r.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(r.ok());

    std::vector<mcv::Entry> entries;
    std::string why;
    ASSERT_TRUE(mcv::Decode(r.bytes, entries, why)) << why;
    // Points into entries, which must not change while the map is in use.
    std::map<int, const mcv::Entry *> byNumber;
    for (const mcv::Entry &e : entries) byNumber[e.number] = &e;

    // With these three absent, 293 the highest and both loops below passing, the set of numbers is
    // fixed exactly.
    for (int n : {1, 2, 35}) EXPECT_EQ(byNumber.count(n), 0u) << n;
    EXPECT_EQ(byNumber.rbegin()->first, 293);
    for (int n = 3; n <= 34; ++n) {
        // Indexing the map with an absent number would insert a null pointer, so presence is
        // asserted before the entry is used.
        ASSERT_EQ(byNumber.count(n), 1u) << "option " << n;
        // Number 7 must exist, but its kind is left open.
        if (n != 7) {
            EXPECT_TRUE(mcv::KindIsOption(byNumber[n]->kind)) << "option " << n;
        }
    }
    for (int n = 36; n <= 293; ++n) {
        ASSERT_EQ(byNumber.count(n), 1u) << "text " << n;
        const mcv::Entry &e = *byNumber[n];
        EXPECT_FALSE(mcv::KindIsOption(e.kind)) << "text " << n;
        if (e.kind != mcv::Kind::Format) continue;
        std::string sig;
        // Works out the signature again from the stored text and compares it with the stored one;
        // raw texts, placeholders and random counts have none and were skipped.
        ASSERT_TRUE(mcvc::FormatSignature(e.value, sig, why)) << "text " << n << ": " << why;
        EXPECT_EQ(sig, e.aux) << "text " << n;
        EXPECT_EQ(e.value.find('\n'), std::string_view::npos) << "text " << n << " holds a line feed";
    }
}

// Fails when the built file is stale or was made from another source.
TEST(ShippedMessages, BuiltFileIsTheCompiledSource) {
    std::string built = Slurp(ZV_MCV_FILE);
    mcvc::Result r = mcvc::Compile(Slurp(std::string(ZV_SOURCE_DIR) + "/data/QRNZV.MSG"), "QRNZV.MSG");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(built, std::string(r.bytes.begin(), r.bytes.end()));
}

TEST(ShippedMessages, OptionsHaveTheirDefaults) {
    uint32_t h = opnmsg(ZV_MCV_FILE);
    char *s = stgopt(3);
    EXPECT_STREQ(s, "SYSOP");
    free(s);
    EXPECT_EQ(numopt(4, -32767, 32767), 60);
    s = stgopt(5);
    EXPECT_STREQ(s, "ZVPLAY");
    free(s);
    s = stgopt(6);
    EXPECT_STREQ(s, "ZVPLAY");
    free(s);
    EXPECT_EQ(ynopt(8), 1);
    s = stgopt(9);
    EXPECT_STREQ(s, "");
    free(s);
    EXPECT_EQ(ynopt(10), 1);
    EXPECT_EQ(numopt(11, 0, 255), 0);
    EXPECT_EQ(numopt(12, 1, 100), 10);
    EXPECT_EQ(tokopt(13, "NORMAL", "DOUBLE", "HALF", "NONE", nullptr), 1);
    EXPECT_EQ(ynopt(14), 1);
    for (int n = 15; n <= 34; ++n) {
        s = stgopt(n);
        EXPECT_STREQ(s, "") << n;
        free(s);
    }
    // Option 6 names ZVPLAY and option 3 SYSOP, so holding just ZVPLAY grants the first and not
    // the second.
    gHeldKeys = {"ZVPLAY"};
    EXPECT_EQ(hasmkey(6), 1);
    EXPECT_EQ(hasmkey(3), 0);
    clsmsg(h);
}

}  // namespace
