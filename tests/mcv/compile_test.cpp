// compile_test.cpp - the compiler accepts good sources and names file and line of every fault.
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "host/mcv/mcvfile.h"
#include "tests/mcv/mcvtest.h"
#include "tools/mcvc/mcvc.h"

namespace {

// Hands small message sources to mcvc::Compile and checks either the entries decoded from the
// bytes it returns or the errors it lists. Entries copies a result's bytes into a buffer owned by
// the caller and decodes from that copy, so the caller keeps the buffer as long as it uses the
// entries. The tables pair a source with its expected outcome, and each loop traces the source so
// a failure names its case. FormatSignature is also tested by itself, and the last test runs the
// compiler as a program to check its exit status, output file and error text.
std::vector<mcv::Entry> Entries(const mcvc::Result &r, std::vector<uint8_t> &keep) {
    keep = r.bytes;
    std::vector<mcv::Entry> entries;
    std::string why;
    EXPECT_TRUE(mcv::Decode(keep, entries, why)) << why;
    return entries;
}

// What one accepted source must decode to. Numbers too are compared as their stored text, and aux
// holds the token list of a token option or the argument letters of a text, and is empty
// otherwise.
struct Good {
    const char *source;
    mcv::Kind kind;
    const char *value;  // the stored value
    const char *aux;
};

// A case must give exactly one entry, so entry 0 is the one under test. Ranges are not compared
// here; NumberRangeIsStored does that.
TEST(McvCompile, GoodSourcesStoreWhatTheySay) {
    // Some values change on the way in: yes is stored as YES and half as HALF, while the hex
    // digits 1f keep their case. Strings that follow one another are joined with nothing between
    // them, so "has " needs its own blank before "%5d". The backslashes are doubled so that the
    // message compiler, not C++, sees the escapes.
    const Good cases[] = {
        {"option 3 key = SYSOP", mcv::Kind::Key, "SYSOP", ""},
        {"option 3 key = \"\"", mcv::Kind::Key, "", ""},
        {"option 4 number -32767..32767 = -5", mcv::Kind::Number, "-5", ""},
        {"option 4 long 0..100000 = 99999", mcv::Kind::Long, "99999", ""},
        {"option 4 hex 0..FFFF = 1f", mcv::Kind::Hex, "1f", ""},
        {"option 8 yesno = yes", mcv::Kind::YesNo, "YES", ""},
        {"option 8 yesno = NO", mcv::Kind::YesNo, "NO", ""},
        {"option 8 char = X", mcv::Kind::Char, "X", ""},
        {"option 8 char = \"\\e\"", mcv::Kind::Char, "\x1b", ""},
        {"option 9 text = \"zvdata/\"", mcv::Kind::String, "zvdata/", ""},
        {"option 13 token NORMAL DOUBLE HALF NONE = half", mcv::Kind::Token, "HALF",
         "NORMAL DOUBLE HALF NONE"},
        {"text 36 args: \"Hello\\r\"", mcv::Kind::Format, "Hello\r", ""},
        {"text 36 args: s d\n  \"\\e[1;36m%s\\e[0;32m has \"\n  \"%5d turns, 100%%\\r\"",
         mcv::Kind::Format, "\x1b[1;36m%s\x1b[0;32m has %5d turns, 100%%\r", "s d"},
        {"text 36 args: d s \"%*s\"", mcv::Kind::Format, "%*s", "d s"},
        {"text 36 args: u u c f \"%x %04u %c %.2f\"", mcv::Kind::Format, "%x %04u %c %.2f",
         "u u c f"},
        {"text 36 args: \"\\a\\xDB\\x7f\\\"\\\\\"", mcv::Kind::Format, "\a\xDB\x7f\"\\", ""},
        {"text 36 raw \"50% off\"", mcv::Kind::Raw, "50% off", ""},
        {"placeholder 120", mcv::Kind::Placeholder, "(text 120)", ""},
        {"# a comment\n\noption 3 key = SYSOP # after the entry", mcv::Kind::Key, "SYSOP", ""},
    };
    for (const Good &g : cases) {
        SCOPED_TRACE(g.source);
        mcvc::Result r = mcvc::Compile(g.source, "t.msg");
        // Stops at the first refused source, as there is nothing to decode; the streamed error is
        // read only when the assertion fails.
        ASSERT_TRUE(r.ok()) << r.errors.front();
        std::vector<uint8_t> keep;
        std::vector<mcv::Entry> e = Entries(r, keep);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].kind, g.kind);
        EXPECT_EQ(e[0].value, g.value);
        EXPECT_EQ(e[0].aux, g.aux);
    }
}

// The group takes an entry of its own ahead of its texts: random 50 is entry 0 with the value "2",
// then texts 51 and 52 are entries 1 and 2. The count is stored as text, like other values.
TEST(McvCompile, RandomGroupStoresItsCountBeforeItsTexts) {
    mcvc::Result r = mcvc::Compile("random 50 count 2\n"
                                   "text 51 args: s \"one %s\\r\"\n"
                                   "text 52 args: s \"two %s\\r\"\n",
                                   "t.msg");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    std::vector<uint8_t> keep;
    std::vector<mcv::Entry> e = Entries(r, keep);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, mcv::Kind::Random);
    EXPECT_EQ(e[0].value, "2");
    EXPECT_EQ(e[2].value, "two %s\r");
}

// The limits are kept beside the default, as numbers, so 1..100 = 10 decodes to low 1 and high
// 100.
TEST(McvCompile, NumberRangeIsStored) {
    mcvc::Result r = mcvc::Compile("option 12 number 1..100 = 10", "t.msg");
    std::vector<uint8_t> keep;
    std::vector<mcv::Entry> e = Entries(r, keep);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].low, 1);
    EXPECT_EQ(e[0].high, 100);
}

// An expected refusal: where must begin an error and says must occur somewhere in that same error.
struct Bad {
    const char *source;
    const char *where;  // "t.msg:LINE:"
    const char *says;   // part of the message
};

// A refusal means no success, no output bytes and at least one error that fits the case. Further
// errors are tolerated here; EveryFaultOfAFileIsReported checks an exact number.
TEST(McvCompile, BadSourcesAreRefusedNamingFileAndLine) {
    const Bad cases[] = {
        // escapes and strings
        {"text 36 args:\n \"a\\qb\"", "t.msg:2:", "unknown escape \\q"},
        {"text 36 args: \"a\\nb\"", "t.msg:1:", "\\n is not used"},
        {"text 36 args: \"\\x4\"", "t.msg:1:", "two hexadecimal digits"},
        {"text 36 args: \"\\xG1\"", "t.msg:1:", "two hexadecimal digits"},
        {"text 36 args: \"\\x00\"", "t.msg:1:", "would end the text"},
        {"text 36 args: \"open", "t.msg:1:", "not closed"},
        {"text 36 args: \"tab\there\"", "t.msg:1:", "control character"},
        {"text 36 args: \"caf\xc3\xa9\"", "t.msg:1:", "above 127"},
        // numbers and order
        {"option 3 key = A\n\noption 3 key = B", "t.msg:3:", "already defined at line 1"},
        {"placeholder 40\nplaceholder 39", "t.msg:2:", "keep the file in number order"},
        {"placeholder 0", "t.msg:1:", "a number from 1 to"},
        {"placeholder 70000", "t.msg:1:", "a number from 1 to"},
        {"placeholder 12 13", "t.msg:1:", "takes nothing more"},
        {"hello 3", "t.msg:1:", "expected option, text, random or placeholder"},
        // options
        {"option 4 number 0..10 = 11", "t.msg:1:", "the default 11 is outside 0..10"},
        {"option 4 number 0..10 = -1", "t.msg:1:", "outside"},
        {"option 4 hex 0..FF = 100", "t.msg:1:", "outside"},
        {"option 4 number 10..0 = 5", "t.msg:1:", "empty or too wide"},
        {"option 4 number 0..99999999999 = 5", "t.msg:1:", "empty or too wide"},
        {"option 4 number 0-10 = 5", "t.msg:1:", "LOW..HIGH"},
        {"option 4 number 0..10 = ten", "t.msg:1:", "is not a number"},
        {"option 4 number 0..10", "t.msg:1:", "'= default'"},
        {"option 4 colour = RED", "t.msg:1:", "unknown kind 'colour'"},
        {"option 8 yesno = MAYBE", "t.msg:1:", "YES or NO"},
        {"option 8 char = XY", "t.msg:1:", "one character"},
        {"option 3 key = \"TWO WORDS\"", "t.msg:1:", "no blanks"},
        {"option 3 key 5 = SYSOP", "t.msg:1:", "takes nothing before '='"},
        {"option 13 token NORMAL HALF = FAST", "t.msg:1:", "not one of the tokens"},
        {"option 13 token NORMAL normal = NORMAL", "t.msg:1:", "listed twice"},
        {"option 13 token = NORMAL", "t.msg:1:", "list the tokens"},
        // texts and their signatures
        {"text 36 args: s\n  \"%d turns\"", "t.msg:1:", "its conversions take (d) but args: declares (s)"},
        {"text 36 args: s d \"%s\"", "t.msg:1:", "take (s) but args: declares (s d)"},
        {"text 36 args: \"%s\"", "t.msg:1:", "take (s) but args: declares ()"},
        {"text 36 args: d \"%ld\"", "t.msg:1:", "write %d or %u"},
        {"text 36 args: \"100%\"", "t.msg:1:", "lone %"},
        {"text 36 args: \"100% sure\"", "t.msg:1:", "take (s) but args: declares ()"},
        {"text 36 args: \"100%!\"", "t.msg:1:", "not a conversion"},
        {"text 36 args: d \"%n\"", "t.msg:1:", "%n is not allowed"},
        {"text 36 args: d \"%1$d\"", "t.msg:1:", "numbered arguments"},
        {"text 36 args: x \"%x\"", "t.msg:1:", "unknown argument 'x'"},
        {"text 36 \"hello\"", "t.msg:1:", "write 'args:'"},
        {"text 36 args: d", "t.msg:1:", "has no string"},
        {"text 36 raw d \"x\"", "t.msg:1:", "unknown argument"},
        {"text 36 args: \"a\" = \"b\"", "t.msg:1:", "expected a string"},
        // random groups
        {"random 50 count 0\ntext 51 args: \"a\"", "t.msg:1:", "the count must be 1 to"},
        {"random 50 count many\ntext 51 args: \"a\"", "t.msg:1:", "the count must be 1 to"},
        {"random 50\ntext 51 args: \"a\"", "t.msg:1:", "random 50 count N"},
        {"random 50 count 3\ntext 51 args: \"a\"\ntext 52 args: \"b\"", "t.msg:1:",
         "text 53 is missing"},
        {"random 50 count 2\ntext 51 args: \"a\"\nplaceholder 52", "t.msg:1:",
         "text 52 is not a text with args:"},
        {"random 50 count 2\ntext 51 args: s \"%s\"\ntext 52 args: d \"%d\"", "t.msg:3:",
         "takes (d) but the other texts of random 50 take (s)"},
    };
    for (const Bad &b : cases) {
        SCOPED_TRACE(b.source);
        mcvc::Result r = mcvc::Compile(b.source, "t.msg");
        ASSERT_FALSE(r.ok());
        // A refused source must leave no partial output that a caller could write to disk.
        EXPECT_TRUE(r.bytes.empty());
        bool found = false;
        for (const std::string &e : r.errors)
            if (e.rfind(b.where, 0) == 0 && e.find(b.says) != std::string::npos) found = true;
        EXPECT_TRUE(found) << "first error: " << r.errors.front();
    }
}

TEST(McvCompile, EveryFaultOfAFileIsReported) {
    mcvc::Result r = mcvc::Compile("option 4 number 0..10 = 11\n"
                                   "\n"
                                   "text 36 args: s \"%d\"\n"
                                   "\n"
                                   "placeholder 37\n",
                                   "t.msg");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].rfind("t.msg:1:", 0), 0u);
    EXPECT_EQ(r.errors[1].rfind("t.msg:3:", 0), 0u);
}

// The signature is compared only for a valid format, so it is left empty for the others.
struct FormatCase {
    const char *format;
    bool valid;
    const char *signature;
};

// Conversions shrink to five letters: d and i give d; u, x, X and o give u; e, f and g give f; c
// and s stay themselves. Flags, widths and precisions written as digits add nothing, but each *
// takes an int of its own: "%*d %.*s" gives d d for the first conversion and d s for the second.
// Length modifiers such as l, h and z are refused.
TEST(McvCompile, FormatSignatureReadsPrintfConversions) {
    const FormatCase cases[] = {
        {"plain", true, ""},
        {"%%", true, ""},
        {"%d%i%u%x%X%o%c%s%f%e%g", true, "d d u u u u c s f f f"},
        {"%-10s|%+5d|% d|%#x|%08.3f", true, "s d d u f"},
        {"%*d %.*s", true, "d d d s"},
        {"%", false, ""},
        {"%lu", false, ""},
        {"%hd", false, ""},
        {"%zu", false, ""},
        {"%p", false, ""},
        {"%y", false, ""},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.format);
        std::string sig, why;
        EXPECT_EQ(mcvc::FormatSignature(c.format, sig, why), c.valid) << why;
        if (c.valid) {
            EXPECT_EQ(sig, c.signature);
        }
    }
}

// Runs the built compiler through the shell, so the command line, exit status and files are tested
// as a user meets them.
TEST(McvCompile, ProgramWritesTheFileOrNamesFileAndLine) {
    std::string dir = ScratchDir();
    WriteFile(dir + "/good.msg", "option 3 key = SYSOP\n");
    WriteFile(dir + "/bad.msg", "option 3 key = SYSOP\n\noption 4 number 0..9 = 10\n");
    std::string exe = ZV_MCVC_EXE;
    // The source path comes first and the output path second. std::system returns a wait status,
    // from which WEXITSTATUS takes the program's own exit code.
    int rc = std::system((exe + " " + dir + "/good.msg " + dir + "/good.mcv").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    FILE *fp = std::fopen((dir + "/good.mcv").c_str(), "rb");
    EXPECT_NE(fp, nullptr);
    if (fp) std::fclose(fp);

    // The default 10 lies outside 0..9, so this run must exit with 1. Its standard error goes to a
    // file that is read back below.
    rc = std::system((exe + " " + dir + "/bad.msg " + dir + "/bad.mcv 2>" + dir + "/err").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    // A failed compile must not leave an output file behind.
    EXPECT_EQ(std::fopen((dir + "/bad.mcv").c_str(), "rb"), nullptr);
    // One byte is held back from the read, and the string is built from the count read, so the
    // text needs no terminator.
    char buf[512] = {};
    fp = std::fopen((dir + "/err").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    size_t n = std::fread(buf, 1, sizeof buf - 1, fp);
    std::fclose(fp);
    std::string err(buf, n);
    EXPECT_NE(err.find(dir + "/bad.msg:3: error:"), std::string::npos) << err;
}

}  // namespace
