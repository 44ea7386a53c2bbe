// prompts_test.cpp - the line editor, numeric input, yes/no, key sets, the pause and main prompts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/config.h"
#include "engine/prompts.h"
#include "tests/support/host.h"

namespace {

// Checks the prompts by scripting keystrokes, running one prompt and comparing its result with the
// exact text it printed, colour codes included. The fixture gives each test one channel, a fresh
// configuration with 999 sectors and a clock fixed at noon. ClearPrinted separates the steps
// within a test, so that each comparison sees only its own output. Time packs a clock value as
// hours, minutes and half seconds, so an odd second rounds down to the even one before it.
uint16_t Time(int h, int m, int s) { return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2)); }

class Prompts : public ::testing::Test {
protected:
    TestChannels channels{1};
    void SetUp() override {
        Cfg = Config{};
        Cfg.Sectors = 999;
        FixTime(Time(12, 0, 0));
    }
};

TEST_F(Prompts, InputLineKeepsSizeMinusOne) {
    char buf[5];
    // Five bytes hold four characters and the terminator, so 'e' is read and dropped, and Enter
    // still ends the line normally.
    ScriptKeys("abcde\r");
    EXPECT_EQ(InputLine(buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(Printed(), "abcd\x1b[0m\r");  // the fifth key is not echoed
}

TEST_F(Prompts, InputLineEditing) {
    char buf[20];
    // With the last argument 1, letters become capitals and '~' becomes a space, while the control
    // key and 0xC8 are ignored. The string is joined from pieces because a hex escape would
    // otherwise swallow the following 'e' as one more digit.
    ScriptKeys(std::string("ab\bc~d") + "\x01" + "\xC8" + "e\n");
    InputLine(buf, sizeof buf, 1);
    EXPECT_STREQ(buf, "AC DE");
    EXPECT_EQ(Printed(), "AB\b \bC DE\x1b[0m\r");
    ClearPrinted();
    // Key 0x18 wipes the whole line, one erase for each of the three letters typed.
    ScriptKeys("xyz\x18q\r");
    InputLine(buf, sizeof buf, 0);
    EXPECT_STREQ(buf, "q");
    EXPECT_EQ(Printed(), "xyz\b \b\b \b\b \bq\x1b[0m\r");
    ClearPrinted();
    ScriptKeys("\b\b\r");  // backspace on an empty line prints nothing
    InputLine(buf, sizeof buf, 0);
    EXPECT_EQ(Printed(), "\x1b[0m\r");
}

TEST_F(Prompts, InterruptingDeliveryEndsTheLineEmpty) {
    char buf[20];
    // A nonzero AtPrompt marks the prompt as interruptible; key 235 then ends the line at once,
    // without even the closing colour reset.
    AtPrompt[0] = 1;
    ScriptKeys("\xEB");
    EXPECT_EQ(InputLine(buf, sizeof buf, 0), KeyInterrupted);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(Printed(), "");
    // Once a key was typed the prompt is no longer interruptible: a later 235 is no key.
    ScriptKeys("a\xEB" "b\r");
    EXPECT_EQ(InputLine(buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(AtPrompt[0], 0);
    // A numeric prompt interrupted reads as no number.
    AtPrompt[0] = 1;
    ScriptKeys("\xEB");
    // Starts at 7 to prove that the interrupted read stores 0 and does not leave the variable
    // alone.
    double d = 7;
    EXPECT_EQ(InputDouble(&d), 0);
    EXPECT_EQ(d, 0);
}

TEST_F(Prompts, NumbersParsedInSixtyFourBits) {
    struct {
        const char *typed;
        int ok;
        double d;
        int32_t l;
        int16_t s;
    } cases[] = {
        {"1,500\r", 1, 1500, 1500, 1500},
        {"abc\r", 0, 0, 0, 0},
        {"\r", 0, 0, 0, 0},
        {"-5\r", 0, 0, 0, 0},
        {"12abc\r", 1, 12, 12, 12},
        {"32767\r", 1, 32767, 32767, 32767},
        {"70000\r", 1, 70000, 70000, INT16_MAX},
        {"2147483647\r", 1, 2147483647.0, INT32_MAX, INT16_MAX},
        {"99999999999\r", 1, 99999999999.0, INT32_MAX, INT16_MAX},
        {"999999999999999999\r", 1, 999999999999999999.0, INT32_MAX, INT16_MAX},
        {"9,999,999,999,999,999,999\r", 1, 9999999999999.0, INT32_MAX, INT16_MAX},  // 18 characters kept
    };
    // Each row is typed three times because each read uses up its keys. The results start at -1,
    // so a refused entry must be seen to store 0. Values too large for the narrower types are
    // clamped: 70000 fits the long but reads as 32767 in the short. In the last row the 18
    // characters kept are "9,999,999,999,999,", which leaves thirteen nines once the commas are
    // dropped.
    for (auto &c : cases) {
        double d = -1;
        ScriptKeys(c.typed);
        EXPECT_EQ(InputDouble(&d), c.ok) << c.typed;
        EXPECT_EQ(d, c.d) << c.typed;
        int32_t l = -1;
        ScriptKeys(c.typed);
        EXPECT_EQ(InputLong(&l), c.ok) << c.typed;
        EXPECT_EQ(l, c.l) << c.typed;
        int16_t s = -1;
        ScriptKeys(c.typed);
        EXPECT_EQ(InputShort(&s), c.ok) << c.typed;
        EXPECT_EQ(s, c.s) << c.typed;
    }
}

TEST_F(Prompts, YesNo) {
    ScriptKeys("y");
    EXPECT_EQ(GetYesNo(), 1);
    EXPECT_EQ(Printed(), "\x1b[1;36mYes\r");
    ClearPrinted();
    // Enter counts as No, and keys other than an answer are passed over without echo.
    ScriptKeys("x\r");
    EXPECT_EQ(GetYesNo(), 0);
    EXPECT_EQ(Printed(), "\x1b[1;36mNo\r");
    ClearPrinted();
    ScriptKeys("qn");
    EXPECT_EQ(GetYesNo(), 0);
    EXPECT_EQ(Printed(), "\x1b[1;36mNo\r");
}

TEST_F(Prompts, KeyFromSet) {
    // 'z' is not in the set and is skipped; 'b' matches the capital and is returned as 'B'.
    ScriptKeys("zb");
    EXPECT_EQ(GetKeyFrom("ABC", 1, 1), 'B');
    EXPECT_EQ(Printed(), "B\r");
    ClearPrinted();
    ScriptKeys("c");
    EXPECT_EQ(GetKeyFrom("ABC", 0, 0), 'C');
    EXPECT_EQ(Printed(), "");
    ScriptKeys("\xEB");
    // The interruption key is handed back like a member of the set, but is not echoed even with
    // both flags on.
    EXPECT_EQ(GetKeyFrom("AB\xEB", 1, 1), KeyInterrupted);
    EXPECT_EQ(Printed(), "");
}

TEST_F(Prompts, SectorNumberLengthFollowsTheUniverse) {
    char buf[8];
    struct {
        unsigned sectors;
        const char *typed;
        const char *result;
        const char *shown;
    } cases[] = {
        {999, "123", "123", "123\r"},
        {1000, "1234", "1234", "1234\r"},
        {1000, "123\r", "123", "123\r"},
        {1000, "234", "234", "234\r"},
        {5000, "987", "987", "987\r"},  // no fourth digit: ends by itself
        {5000, "4999", "4999", "4999\r"},
        {5000, "5000", "5000", "5000\r"},
        {4999, "500", "500", "500\r"},
        {999, "1x2\b3\r", "13", "12\b \b3\r"},
        {999, "1\bm", "M", "1\b \bM\r"},
        {999, "\x01?", "?", "?\r"},
        {999, "\r", "\r", "\r"},
    };
    // A fourth digit is awaited only if the first is no larger than the thousands digit of
    // Cfg.Sectors. With 1000 sectors "234" ends by itself, since 2 is above 1, while "1234" is
    // taken whole although no such sector exists, so range checking is left to the caller. Letters
    // are ignored after a digit but count as commands once the line is empty again.
    for (auto &c : cases) {
        Cfg.Sectors = static_cast<uint16_t>(c.sectors);
        ClearPrinted();
        ScriptKeys(c.typed);
        InputSectorOrCommand(buf);
        EXPECT_STREQ(buf, c.result) << c.typed;
        EXPECT_EQ(Printed(), c.shown) << c.typed;
    }
}

TEST_F(Prompts, MainPromptTakesAnInterruptionAsACommand) {
    char buf[8];
    // Set beforehand to show that the main prompt switches NonStop off.
    channels.Scratch(0).FlagsC |= NonStop;
    AtPrompt[0] = 1;
    ScriptKeys("\xEB");
    InputSectorOrCommand(buf);
    // The cast matters where char is signed: 0xEB would read as a negative number and not match.
    EXPECT_EQ(static_cast<uint8_t>(buf[0]), KeyInterrupted);
    EXPECT_EQ(buf[1], '\0');
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(AtPrompt[0], 0);
    EXPECT_EQ(channels.Scratch(0).FlagsC & NonStop, 0);
}

TEST_F(Prompts, PauseGoesOnAtSpaceEnterOrN) {
    ScriptKeys("x ");
    PausePrompt();
    EXPECT_EQ(Printed(), "\x1b[0;35m[Pause]\b \b\b \b\b \b\b \b\b \b\b \b\b \b");
    ClearPrinted();
    ScriptKeys("n");
    PausePrompt();
    EXPECT_NE(channels.Scratch(0).FlagsC & NonStop, 0);
    ClearPrinted();
    PausePrompt();  // NonStop: skipped
    EXPECT_EQ(Printed(), "");
}

TEST_F(Prompts, PauseNearMidnightEndsItsFirstWaitAtTheFirstKey) {
    // The wrapped deadline is smaller than the current time, so 'x' already ends the first wait
    // and brings up the longer text. There 'q' is ignored and Enter goes on.
    FixTime(Time(23, 59, 54));  // the deadline wraps to 00:00:04
    ScriptKeys("xq\r");
    PausePrompt();
    std::string erase;
    // 44 visible columns: 7 for "[Pause]", 3 for " - " and 34 for the bracketed hint; colour codes
    // take none.
    for (int i = 0; i < 44; ++i) erase += "\b \b";
    EXPECT_EQ(Printed(), "\x1b[0;35m[Pause]\x1b[0;35m - \x1b[1;35m[Press Space or Enter to continue]" + erase + "\x1b[0m");
}

}  // namespace
