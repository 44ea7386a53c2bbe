// logs_test.cpp - the daily log's file object and line reading, the daily log and the game log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/config.h"
#include "engine/logs.h"
#include "tests/access/world.h"

namespace {

// The lines LogReadLine gives for a file's bytes, with a room of `room`.
std::vector<std::string> ReadLines(const std::string &bytes, int room)
{
    WriteBytes("LINES.LOG", bytes);
    LogFile *log = LogOpen("LINES.LOG");
    EXPECT_NE(log, nullptr);
    std::vector<std::string> lines;
    // The buffer is eight bytes longer than the room and filled with '#', so a write past the room
    // changes a guard byte instead of memory outside the vector.
    std::vector<char> buf(static_cast<size_t>(room) + 8, '#');
    while (LogReadLine(log, buf.data(), room)) {
        // The text and its zero stay within the room.
        EXPECT_EQ(buf[static_cast<size_t>(room)], '#');
        lines.emplace_back(buf.data());
        // A reader that never came to the end of the file would loop here for good. The cap ends
        // the loop at 101 lines, and the comparison of the lines then fails.
        if (lines.size() > 100) break;
    }
    LogClose(log);
    return lines;
}

using Lines = std::vector<std::string>;

// A line comes back with its CR but without its LF, and a last line that has no CR gets one, so
// "one\r\nlast" gives "one\r" and "last\r". The room counts the closing zero: with a room of 4,
// "abcdefgh\r\n" comes in pieces of three characters, "abc", "def" and then "gh\r". A piece
// without a CR at its end therefore means that the line goes on.
TEST(LogReadLine, LinesAreReadOneByOne)
{
    TestWorld world(false);
    struct Case {
        const char *name;
        std::string bytes;
        int room;
        Lines lines;
    };
    const Case cases[] = {
        {"CR LF endings", "one\r\ntwo\r\nthree\r\n", 254, {"one\r", "two\r", "three\r"}},
        {"the last line without CR keeps its last character", "one\r\nlast", 254, {"one\r", "last\r"}},
        {"a lone last character", "x", 254, {"x\r"}},
        {"an empty line", "\r\nb\r\n", 254, {"\r", "b\r"}},
        {"line feeds use no room", "a\n\nb\rc", 254, {"ab\r", "c\r"}},
        {"bare CR endings", "one\rtwo\r", 254, {"one\r", "two\r"}},
        {"a long line is cut at the room and goes on", "abcdefgh\r\n", 4, {"abc", "def", "gh\r"}},
        {"a line that fills the room exactly", "abc\r\nde\r\n", 4, {"abc", "de\r"}},
        {"an empty file", "", 254, {}},
        {"only line feeds", "\n\n\n", 254, {}},
    };
    for (const Case &c : cases) EXPECT_EQ(ReadLines(c.bytes, c.room), c.lines) << c.name;
}

// The room of 5000 is larger than the line, so the cut comes from the reader's own limit of 2048
// characters. Unlike a piece cut by the room, this one ends with a CR. The other 952 of the 3000
// characters follow as a line of their own.
TEST(LogReadLine, ALineLongerThanTheReadBufferGoesOnFromWhereItStopped)
{
    TestWorld world(false);
    std::string longLine(3000, 'L');
    Lines lines = ReadLines(longLine + "\r\nend\r\n", 5000);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(2048, 'L') + "\r");
    EXPECT_EQ(lines[1], std::string(952, 'L') + "\r");
    EXPECT_EQ(lines[2], "end\r");
}

TEST(LogFile, OpenCreatesTheFileAndTheMaintenanceTraceRecordsItsUse)
{
    TestWorld world(false);
    FILE *trace = std::tmpfile();
    MaintTraceFile = trace;
    LogFile *log = LogOpen("NEW.LOG");
    ASSERT_NE(log, nullptr);
    // The handle is noted before LogReopen, because the object may hold another one afterwards and
    // the trace names the handle that was current at each step.
    int first = log->Handle;
    struct stat st;
    EXPECT_EQ(stat("NEW.LOG", &st), 0);
    EXPECT_EQ(LogWrite(log, "abc"), 1);
    EXPECT_EQ(LogTell(log), 3);
    // The same object goes on with the other file, so its position is 0 again and not the 3 left
    // by "abc".
    EXPECT_EQ(LogReopen(log, "OTHER.LOG"), 1);
    EXPECT_EQ(LogTell(log), 0);
    int second = log->Handle;
    LogClose(log);
    // The trace is unhooked before its stream is read and closed, so the LogOpen at the end of the
    // test cannot write to a closed stream.
    MaintTraceFile = nullptr;
    std::rewind(trace);
    char text[256] = {};
    // One byte less than the array is read, so the zero from the initializer still ends the text.
    std::fread(text, 1, sizeof text - 1, trace);
    std::fclose(trace);
    EXPECT_EQ(std::string(text), "MOpen NEW.LOG -> " + std::to_string(first) + "\nMReOpen OTHER.LOG -> " +
                                     std::to_string(second) + "\nMClose -> " + std::to_string(second) + "\n");
    // A file that cannot be opened gives a null pointer and does not stop the program.
    EXPECT_EQ(LogOpen("NO/SUCH/DIR/X.LOG"), nullptr);
}

TEST(UserLog, LinesAreAppendedWithCrLfWhileTheLogIsOpen)
{
    TestWorld world(false);
    // With no open log the line is dropped, not kept for later: the file compared at the end
    // starts with "old".
    UserLog("dropped: the log is not open");
    WriteBytes("QRNZVUSR.LOG", "old\r\n");
    pUserLog = LogOpen("QRNZVUSR.LOG");
    ASSERT_NE(pUserLog, nullptr);
    LogSeek(pUserLog, 0, SEEK_SET);   // a reader left the position at the start
    UserLog("%s destroyed %d fighters", "Kirk", 12);
    // The formatted text is cut to 351 characters, and the CR LF is still added after the cut.
    UserLog("%s", std::string(400, 'z').c_str());
    LogClose(pUserLog);
    pUserLog = nullptr;
    EXPECT_EQ(Slurp("QRNZVUSR.LOG"),
              "old\r\nKirk destroyed 12 fighters\r\n" + std::string(351, 'z') + "\r\n");
}

TEST(GameLog, NothingIsWrittenWhileOptionEightIsOff)
{
    TestWorld world(false);
    // Options is shared by the whole program, so it is reset before the one switch this test is
    // about is set.
    Options = GameOptions{};
    Options.GameLogOn = false;
    GameLog("an event");
    struct stat st;
    EXPECT_NE(stat("QRNZV.LOG", &st), 0);
}

TEST(GameLog, EachEventIsOneTimedLineInTheDataDirectory)
{
    TestWorld world(false);
    ASSERT_EQ(mkdir("gamedata", 0700), 0);
    Options = GameOptions{};
    char dir[] = "gamedata/";
    // The directory is put in front of the file name as it stands, so it has to bring its own
    // slash.
    Options.DataDir = dir;
    Options.GameLogOn = true;
    GameLog("%s hit a mine", "Spock");
    // The limit of 100 characters holds for the event's text alone; the time stamp and the line
    // feed come on top.
    GameLog("%s", std::string(150, 'q').c_str());
    std::string log = Slurp("gamedata/QRNZV.LOG");
    // Every digit of the time stamps read as 9: the lines' shape.
    std::string shape = log;
    // The two events contain no digits themselves, so only the time stamps change here.
    for (char &c : shape)
        if (c >= '0' && c <= '9') c = '9';
    EXPECT_EQ(shape, "99:99:99 Spock hit a mine\n99:99:99 " + std::string(100, 'q') + "\n") << log;
}

} // namespace
