// reader_test.cpp - the reader gives back every option kind and text, and stops on bad requests.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/hmsg.h"
#include "host/mcv/mcvread.h"
#include "tests/mcv/mcvtest.h"
#include "tests/support/fatal.h"

namespace {

// Compiles small sources into real files, opens them with opnmsg and checks what the option and
// text readers give back. The readers take no handle: they work on the current file, which opnmsg
// and setmbk select and closing deselects. Requests that cannot be met end the process, so they
// run under EXPECT_EXIT, which checks the exit status and the message in a child process. The
// McvPath tests put two files of the same name in different directories and tell by the value read
// which one was opened.
const char kSource[] = R"(# every kind once
option 3 key = SYSOP
option 4 number -32767..32767 = 60
option 5 long -100000..100000 = -99999
option 6 hex 0..FFFF = 1fA
option 8 yesno = YES
option 9 yesno = NO
option 10 char = Q
option 11 text = "zvdata/"
option 12 text = ""
option 13 token NORMAL DOUBLE HALF NONE = HALF
option 14 key = ""
text 36 args: s d "\e[1;36m%s\e[0;32m has %d turns\r"
text 37 raw "50% off"
placeholder 38
random 39 count 2
text 40 args: s "one %s"
text 41 args: s "two %s"
)";

// Each test gets its own directory and a freshly compiled T.MCV, open and current from SetUp on.
class McvReader : public testing::Test {
protected:
    void SetUp() override {
        dir_ = ScratchDir();
        path_ = CompileTo(dir_, "T.MCV", kSource);
        handle_ = opnmsg(path_.c_str());
    }
    void TearDown() override { clsmsg(handle_); }
    std::string dir_, path_;
    uint32_t handle_ = 0;
};

// The string reader hands over memory that the caller must free, hence the free after each use.
// Hex digits are read in either case: 1fA gives 0x1fa.
TEST_F(McvReader, ReadsEveryOptionKind) {
    ASSERT_NE(handle_, 0u);
    EXPECT_EQ(numopt(4, -32767, 32767), 60);
    EXPECT_EQ(lngopt(5, -100000, 100000), -99999);
    EXPECT_EQ(numopt(5, -100000, 0), -99999);  // either integer reader takes either kind
    EXPECT_EQ(hexopt(6, 0, 0xffff), 0x1fau);
    EXPECT_EQ(ynopt(8), 1);
    EXPECT_EQ(ynopt(9), 0);
    EXPECT_EQ(chropt(10), 'Q');
    char *s = stgopt(11);
    EXPECT_STREQ(s, "zvdata/");
    std::free(s);
    s = stgopt(12);
    EXPECT_STREQ(s, "");
    std::free(s);
    s = stgopt(3);  // any option reads as its text
    EXPECT_STREQ(s, "SYSOP");
    std::free(s);
}

// The index counts in the list passed by the caller, not in the one stored with the option: HALF
// is third in the full list but first when it is the sole name given. Case is ignored, nullptr
// must end the list, and 0 means that no name matched.
TEST_F(McvReader, TokenOptionGivesTheOneBasedIndexOrZero) {
    EXPECT_EQ(tokopt(13, "NORMAL", "DOUBLE", "HALF", "NONE", nullptr), 3);
    EXPECT_EQ(tokopt(13, "half", nullptr), 1);
    EXPECT_EQ(tokopt(13, "NORMAL", "DOUBLE", nullptr), 0);
    EXPECT_EQ(tokopt(13, nullptr), 0);
}

// hasmkey looks up the option's value as a key name, so its answer follows gHeldKeys: option 3 is
// SYSOP and turns from 1 to 0 once the set is cleared.
TEST_F(McvReader, KeyOptionAsksTheHostForTheNamedKey) {
    gHeldKeys = {"SYSOP"};
    EXPECT_EQ(hasmkey(3), 1);
    EXPECT_EQ(hasmkey(14), 0);  // an empty key is held by nobody
    gHeldKeys.clear();
    EXPECT_EQ(hasmkey(3), 0);
}

// A random entry read as text gives its count, "2". CurrentEntry returns null for the absent
// number 35, whereas the text readers stop the program on such a number.
TEST_F(McvReader, TextsComeBackAsCompiled) {
    EXPECT_STREQ(getMsgBlk(36), "\x1b[1;36m%s\x1b[0;32m has %d turns\r");
    EXPECT_STREQ(rawmsg(37), "50% off");
    EXPECT_STREQ(getMsgBlk(38), "(text 38)");
    EXPECT_STREQ(rawmsg(39), "2");
    EXPECT_STREQ(getMsgBlk(41), "two %s");
    const mcv::Entry *e = mcv::CurrentEntry(36);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->aux, "s d");
    EXPECT_EQ(mcv::CurrentEntry(35), nullptr);
}

// The calls are plain function pointers, so the lambdas can capture nothing and rely on the file
// the fixture has made current. The says field is a regular expression, which is why dots in file
// names are escaped.
struct Stop {
    const char *what;
    void (*call)();
    const char *says;
};

// The range checked is the one the caller passes, not only the stored one: option 4 holds 60,
// allowed by its source, yet a request for 0 to 59 stops. Numbers 2, 7, 35 and 99 are left out of
// kSource and serve as the missing ones.
TEST_F(McvReader, BadRequestsStopTheProgramNamingThem) {
    const Stop cases[] = {
        {"missing text", [] { getMsgBlk(99); }, "MESSAGE 99 IS NOT IN .*T\\.MCV"},
        {"missing raw text", [] { rawmsg(35); }, "MESSAGE 35 IS NOT IN"},
        {"missing option", [] { numopt(7, 0, 10); }, "OPTION 7 IS NOT IN .*T\\.MCV"},
        {"missing string option", [] { stgopt(2); }, "OPTION 2 IS NOT IN"},
        {"number above range", [] { numopt(4, 0, 59); }, "OPTION 4 OF .*T\\.MCV IS 60, OUTSIDE 0 TO 59"},
        {"number below range", [] { numopt(4, 61, 100); }, "OPTION 4 OF .* IS 60, OUTSIDE 61 TO 100"},
        {"long out of range", [] { lngopt(5, 0, 10); }, "OPTION 5 OF .* IS -99999, OUTSIDE 0 TO 10"},
        {"hex out of range", [] { hexopt(6, 0, 0xff); }, "OPTION 6 OF .* IS 1FA, OUTSIDE 0 TO FF"},
        {"number of a yes/no", [] { numopt(8, 0, 1); }, "OPTION 8 OF .* IS A yes/no option, NOT A number option"},
        {"yes/no of a text", [] { ynopt(36); }, "OPTION 36 OF .* IS A text, NOT A yes/no option"},
        {"char of a number", [] { chropt(4); }, "OPTION 4 .* NOT A char option"},
        {"token of a key", [] { tokopt(3, "SYSOP", nullptr); }, "OPTION 3 .* NOT A token option"},
        {"key of a token", [] { hasmkey(13); }, "OPTION 13 .* NOT A key option"},
        {"option read of a placeholder", [] { numopt(38, 0, 1); }, "OPTION 38 .* IS A placeholder"},
        {"unknown handle", [] { setmbk(77); }, "MESSAGE FILE HANDLE 77 IS NOT OPEN"},
    };
    for (const Stop &c : cases) {
        SCOPED_TRACE(c.what);
        // The call ends only the child process, so the open file and its selection are intact for
        // the next case.
        EXPECT_EXIT(c.call(), testing::ExitedWithCode(kFatalStubStatus), c.says);
    }
}

TEST_F(McvReader, NothingSelectedAfterTheCurrentFileIsClosed) {
    clsmsg(handle_);
    EXPECT_EXIT(getMsgBlk(36), testing::ExitedWithCode(kFatalStubStatus), "NO MESSAGE FILE IS SELECTED FOR MESSAGE 36");
    EXPECT_EXIT(ynopt(8), testing::ExitedWithCode(kFatalStubStatus), "NO MESSAGE FILE IS SELECTED FOR OPTION 8");
    // The file is closed already, so TearDown must not pass its old handle again.
    handle_ = 0;
}

// Option 4 exists in both files, as 60 and 500, so its value shows which file is current. After
// the second file is closed, the first is selected again before it is read.
TEST_F(McvReader, SetmbkChoosesAmongOpenFiles) {
    std::string other = CompileTo(dir_, "U.MCV", "option 4 number 0..999 = 500\n");
    uint32_t h2 = opnmsg(other.c_str());
    EXPECT_NE(h2, handle_);
    EXPECT_EQ(numopt(4, 0, 999), 500);  // opening makes it current
    setmbk(handle_);
    EXPECT_EQ(numopt(4, 0, 999), 60);
    setmbk(h2);
    EXPECT_EQ(numopt(4, 0, 999), 500);
    clsmsg(h2);
    setmbk(handle_);
    EXPECT_EQ(numopt(4, 0, 999), 60);
}

// Each damaged copy differs from the good file in one way, so that the message can be tied to that
// damage.
TEST(McvReaderFile, MissingOrDamagedFilesStopTheProgram) {
    std::string dir = ScratchDir();
    std::string path = CompileTo(dir, "T.MCV", kSource);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    EXPECT_EXIT(opnmsg((dir + "/NONE.MCV").c_str()), testing::ExitedWithCode(kFatalStubStatus),
                "UNABLE TO OPEN MESSAGE FILE .*NONE\\.MCV");

    // Flips a single bit and leaves the length alone, so the checksum is what must catch it.
    std::string flipped = bytes;
    flipped[flipped.size() - 3] ^= 0x20;
    WriteFile(dir + "/FLIP.MCV", flipped);
    EXPECT_EXIT(opnmsg((dir + "/FLIP.MCV").c_str()), testing::ExitedWithCode(kFatalStubStatus),
                "MESSAGE FILE .*FLIP\\.MCV IS NOT USABLE: checksum mismatch");

    // One byte short is reported as truncated, not as a checksum mismatch.
    WriteFile(dir + "/SHORT.MCV", bytes.substr(0, bytes.size() - 1));
    EXPECT_EXIT(opnmsg((dir + "/SHORT.MCV").c_str()), testing::ExitedWithCode(kFatalStubStatus),
                "SHORT\\.MCV IS NOT USABLE: truncated");

    // Byte 8 belongs to the format version; setting it to 2 must give the version message.
    std::string newer = bytes;
    newer[8] = 2;
    WriteFile(dir + "/NEW.MCV", newer);
    EXPECT_EXIT(opnmsg((dir + "/NEW.MCV").c_str()), testing::ExitedWithCode(kFatalStubStatus),
                "NEW\\.MCV IS NOT USABLE: version 2");

    WriteFile(dir + "/TEXT.MCV", "option 3 key = SYSOP\n");
    EXPECT_EXIT(opnmsg((dir + "/TEXT.MCV").c_str()), testing::ExitedWithCode(kFatalStubStatus),
                "TEXT\\.MCV IS NOT USABLE: not a compiled message file");
}

// QRNZV.MCV holds 111 in dir_ and 222 in work_, which is made the working directory. Directory,
// environment and lookup mode belong to the whole process, so TearDown puts them back for later
// tests.
class McvPath : public testing::Test {
protected:
    void SetUp() override {
        dir_ = ScratchDir();
        CompileTo(dir_, "QRNZV.MCV", "option 4 number 0..999 = 111\n");
        work_ = ScratchDir();
        CompileTo(work_, "QRNZV.MCV", "option 4 number 0..999 = 222\n");
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        cwd_ = buf;
        ASSERT_EQ(chdir(work_.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        unsetenv("MCVPATH");
        mcv::UseMcvPath(false);
    }
    // Closes the file before returning, so the next call has to look the name up again.
    int32_t OpenAndRead(const char *name) {
        uint32_t h = opnmsg(name);
        int32_t v = numopt(4, 0, 999);
        clsmsg(h);
        return v;
    }
    std::string dir_, work_, cwd_;
};

// A slash is added only where one is lacking, so both spellings give the same path.
TEST_F(McvPath, OfflineLookupUsesMcvPathWithOrWithoutTrailingSlash) {
    mcv::UseMcvPath(true);
    setenv("MCVPATH", dir_.c_str(), 1);
    EXPECT_EQ(OpenAndRead("QRNZV.MCV"), 111);
    setenv("MCVPATH", (dir_ + "/").c_str(), 1);
    EXPECT_EQ(OpenAndRead("QRNZV.MCV"), 111);
    EXPECT_EQ(mcv::ResolvePath("QRNZV.MCV"), dir_ + "/QRNZV.MCV");
}

// An unset and an empty MCVPATH count alike as no directory.
TEST_F(McvPath, OfflineLookupFallsBackToTheWorkingDirectory) {
    mcv::UseMcvPath(true);
    unsetenv("MCVPATH");
    EXPECT_EQ(OpenAndRead("QRNZV.MCV"), 222);
    setenv("MCVPATH", "", 1);
    EXPECT_EQ(OpenAndRead("QRNZV.MCV"), 222);
}

// The first read comes before UseMcvPath(true), so the variable is set but not used. After that, a
// slash in the name is enough to bypass it.
TEST_F(McvPath, PathsWithADirectoryAndTheHostIgnoreMcvPath) {
    setenv("MCVPATH", dir_.c_str(), 1);
    EXPECT_EQ(OpenAndRead("QRNZV.MCV"), 222);  // the host server: the name as given
    mcv::UseMcvPath(true);
    EXPECT_EQ(OpenAndRead("./QRNZV.MCV"), 222);
    EXPECT_EQ(OpenAndRead((work_ + "/QRNZV.MCV").c_str()), 222);
}

// A set MCVPATH is final: work_ does hold QRNZV.MCV, but the lookup does not fall back to it.
TEST_F(McvPath, AMissingFileUnderMcvPathNamesThePathTried) {
    mcv::UseMcvPath(true);
    setenv("MCVPATH", (work_ + "/nowhere").c_str(), 1);
    EXPECT_EXIT(opnmsg("QRNZV.MCV"), testing::ExitedWithCode(kFatalStubStatus),
                "UNABLE TO OPEN MESSAGE FILE .*/nowhere/QRNZV\\.MCV");
}

}  // namespace
