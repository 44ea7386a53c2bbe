// crashdump_test.cpp - the module's crash dump, the integrity check and the fatal sink.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/module.h"
#include "engine/startup.h"
#include "host/hinput.h"
#include "host/huser.h"
#include "tests/access/world.h"
#include "tests/support/host.h"

namespace {

// A channel counts as being in the module when its user record holds this same number as its
// state. Channel 2 gets 5 and so stays outside.
constexpr int32_t kState = 77;

// It gives the table of global handlers one entry, whose address the dump prints.
int Handler() { return 0; }

// A module started on a small world with three channels: channel 0 plays player 2 ("User2"),
// channel 1 is in the module's menus, channel 2 is elsewhere on the host.
class Module : public testing::Test {
protected:
    void SetUp() override
    {
        // The blocks must be bound before anything below writes through pUsers.
        InitCommon(0);
        SetupUserPointers();
        ModuleState = kState;
        channels.SetUser(0, kState, "User2");
        channels.SetUser(1, kState, "Spock");
        channels.SetUser(2, 5, "Elsewhere");
        PlayerRecord p;
        // Player and ship are read before InGame[0] is set, so both come from the files.
        LoadPlayer(2, &p);
        pUsers[0]->Player = p;
        pUsers[0]->Ship = GetShip(2);
        pUsers[0]->Player.Location = 7;
        InGame[0] = 1;
        ContextActive[0] = 1;
        // The context check restores a lost player number from this copy, so it must match the
        // player loaded above.
        SCRATCH[0].GameIDCopy = 2;
        usrnum = 0;
        status = 3;
        globs[0] = Handler;
        nglobs = 1;
    }

    static std::string Dump() { return Slurp("ZVCRASH.TXT"); }

    // The world is declared before the channels, so it is built first and taken down last.
    TestWorld world;
    TestChannels channels{3, TestChannels::OutOfTheGame};
};

TEST_F(Module, TheDumpShowsTheHeaderSettingsAndEveryChannelInTheModule)
{
    char refused[] = "/P";
    Options.RefusedGlobals[0] = refused;
    ClearPrinted();
    TextOut.Printf("%s", "Last words\r");
    // The dump prints letters as they are and other keys as hex in brackets: the space at index 26
    // becomes (20) and the zeros become (00). With 26 letters and one space, 101 zeros fill the
    // 128 keys. Last = 5 puts the <|> mark behind index 5, the F.
    for (int i = 0; i < CommandTrackKeys; ++i) CommandTrack[0].Keys[i] = static_cast<uint8_t>(i < 26 ? 'A' + i : 0);
    CommandTrack[0].Keys[26] = ' ';
    CommandTrack[0].Last = 5;

    WriteCrashDump(0, -1);
    std::string dump = Dump();

    // Times and addresses change from run to run, so they are matched by shape only. The second
    // group catches the hex rows: 49 blocks of 32 bytes, printed as 98 rows of 16. The first group
    // is the repeated (00).
    std::regex header(
        "Status dump for ZV at \\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d\\d, level: 0/-1\n"
        "Version: 2\\.03a, ZV_KILLER: 0x[0-9a-f]+, ZV_COMMON: 0x[0-9a-f]+, ZV_MISCUTL: 0x[0-9a-f]+\n"
        "NoContext: 0, usrnum: 0, vdaptr: \\S+, status: 3\n"
        "Aggressive: 0, pUsers\\[usrnum\\]: 0x[0-9a-f]+\n"
        "vdaoff\\(usrnum\\): 0x[0-9a-f]+\n"
        "Contents of prfbuf: Last words\r\n\n"
        "All globals allowed \\(!\\)\n"
        "NoGlobal -> /P\n"
        "Global handler  0 -> 0x[0-9a-f]+\n"
        "\\(No selector list available under Windows NT/95\\)\n"
        "\n"
        "====== #0: User2 in game -> sector: #7, playerid: 2\n"
        "Command track: A B C D E F <\\|> G H I J K L M N O P Q R S T U V W X Y Z \\(20\\) (\\(00\\) ){101}\n"
        "((?:[0-9A-F]{4}:(?: (?:[0-9A-F]{2}|\\*\\*)){8} \\.\\.(?: (?:[0-9A-F]{2}|\\*\\*)){8}\n){98})"
        "\n"
        "------ #1: Spock at submenu\n"
        "\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(dump, m, header)) << dump;
    EXPECT_EQ(dump.find("Elsewhere"), std::string::npos);
    // Rows of 32 bytes from offset 0 while below 1548: the last row starts at 0x600.
    std::string rows = m[2];
    EXPECT_EQ(rows.substr(0, 6), "0000: ");
    EXPECT_NE(rows.find("\n0600: "), std::string::npos);
    EXPECT_NE(rows.find("\n0610: "), std::string::npos);
    EXPECT_EQ(rows.find("\n0620: "), std::string::npos);
    // The live player's number 2 opens the block.
    EXPECT_EQ(rows.substr(0, 12), "0000: 02 00 ");
}

// Both passwords are put where the dump could print them: in the host's output buffer and, for the
// ship's, in the channel's block. The dump must mask the text and the hex rows alike.
TEST_F(Module, NoGamePasswordReachesTheDump)
{
    std::strcpy(pUsers[0]->Ship.PW, "HULLPASS");
    std::strcpy(Cfg.UGPassword, "SECRETWORD");
    ClearPrinted();
    TextOut.Printf("%s", "Your ship's password is HULLPASS.\rThe door opens to SECRETWORD.\r");
    WriteCrashDump(0, -1);
    std::string dump = Dump();
    EXPECT_EQ(dump.find("HULLPASS"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("SECRETWORD"), std::string::npos) << dump;
    // The mask is as long as the password, eight stars for HULLPASS, and the text around it stays
    // readable.
    EXPECT_NE(dump.find("Your ship's password is ********."), std::string::npos);
    // The password's ten bytes at block offset 1460 are masked in the hex rows.
    EXPECT_NE(dump.find("\n05B0: "), std::string::npos);
    // Offset 1460 is 0x5B4, so the password starts at the fifth byte of row 05B0. Four bytes are
    // shown, ten are masked across the middle mark, and the last two are shown again. A row is 56
    // characters long without its line feed.
    std::string row = dump.substr(dump.find("\n05B0: ") + 1, 56);
    EXPECT_EQ(row.substr(0, 18), "05B0: 00 00 00 00 ") << row;
    EXPECT_EQ(row.substr(18, 38), "** ** ** ** .. ** ** ** ** ** ** 00 00") << row;
    EXPECT_EQ(dump.find("48 55 4C 4C"), std::string::npos);   // "HULL" in hex
}

// The list holds the filled entries only: /WHO sits in slot 3 and the empty slots before it give
// no line. With usrnum at -1 there is no current channel, which the header shows as NoContext: 1.
TEST_F(Module, WithOptionFourteenNoTheAllowedGlobalsAreListed)
{
    char who[] = "/WHO";
    Options.AllGlobals = false;
    Options.AllowedGlobals[3] = who;
    usrnum = -1;
    WriteCrashDump(5, 2);
    std::string dump = Dump();
    EXPECT_NE(dump.find("level: 5/2\n"), std::string::npos);
    EXPECT_NE(dump.find("NoContext: 1, usrnum: -1,"), std::string::npos);
    EXPECT_NE(dump.find("\nNo globals allowed\nGlobal -> /WHO\nGlobal handler  0 -> "), std::string::npos) << dump;
}

TEST_F(Module, AFatalRecordErrorWritesTheDumpFirst)
{
    // EXPECT_EXIT runs the call in a child process. The dump it writes is a file in the shared
    // working directory, so the parent can read it afterwards.
    EXPECT_EXIT(GetPort(99), testing::ExitedWithCode(kFatalStubStatus), "ZV: UNABLE TO READ PORT #99!");
    EXPECT_NE(Dump().find("level: 0/-1\n"), std::string::npos);
    EXPECT_NE(Dump().find("====== #0: User2 in game"), std::string::npos);
}

TEST_F(Module, ALostPlayerNumberIsRestoredAndReportedOncePerRun)
{
    pUsers[0]->Player.GameID = 0;
    gAlerts.clear();
    CheckContexts(200);
    EXPECT_EQ(pUsers[0]->Player.GameID, 2);
    EXPECT_EQ(gAlerts, std::vector<std::string>{"ZV: DETECTED REFERENCE FAILURE!|Wrote to file: ZVCRASH.TXT, User: 0"});
    // The level is made of the check's argument, 200, and the channel that failed, 0.
    EXPECT_NE(Dump().find("level: 200/0\n"), std::string::npos);

    // The second failure of the run is repaired without a dump or an alert.
    pUsers[0]->Player.GameID = 0;
    gAlerts.clear();
    CheckContexts(201);
    EXPECT_TRUE(gAlerts.empty());
    EXPECT_EQ(pUsers[0]->Player.GameID, 2);
    EXPECT_EQ(Dump().find("level: 201"), std::string::npos);
}

// The argument of CheckContext goes to the report and does not choose the channel: with 1 given
// and usrnum at 0, channel 0 is repaired and channel 1 keeps its zero. CheckContexts goes over the
// other channels too.
TEST_F(Module, TheKeyWaitsCheckRestoresTheCurrentChannelOnly)
{
    ContextActive[1] = 1;
    SCRATCH[1].GameIDCopy = 4;
    pUsers[1]->Player.GameID = 0;
    pUsers[0]->Player.GameID = 0;
    testing::internal::CaptureStdout();
    CheckContext(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pUsers[0]->Player.GameID, 2);
    EXPECT_EQ(pUsers[1]->Player.GameID, 0);   // the universe's tick and the globals check it
    testing::internal::CaptureStdout();
    CheckContexts(3);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pUsers[1]->Player.GameID, 4);
}

TEST_F(Module, ChannelsWithTheirPlayerNumberPassTheCheck)
{
    ContextActive[1] = 1;   // in the module, entry done, number set
    pUsers[1]->Player.GameID = 4;
    CheckContexts(3);
    EXPECT_EQ(Slurp("ZVCRASH.TXT"), "");
}

TEST_F(Module, ALivePlayerWhoseUserIdNoLongerMatchesIsRepairedAndReported)
{
    PlayerRecord p = pUsers[0]->Player;
    std::strcpy(p.UserID, "Impostor");
    p.TurnsLeft = 31;
    gAlerts.clear();
    // The user id of the channel's account wins over the one in the record, while the other
    // changes, such as TurnsLeft, are kept. The repair comes before the write, so the wrong id
    // never reaches the file.
    EXPECT_EQ(SavePlayer(&p, 1), 1);
    EXPECT_STREQ(pUsers[0]->Player.UserID, "User2");
    EXPECT_EQ(pUsers[0]->Player.TurnsLeft, 31);
    EXPECT_EQ(gAlerts, std::vector<std::string>{"ZV: DETECTED MISSING USERID|Generated report file: ZVCRASH.TXT"});
    EXPECT_NE(Dump().find("level: 888/0\n"), std::string::npos);
    // The file gets the repaired record.
    PlayerRecord stored;
    uint16_t n = 2;
    ASSERT_TRUE(PlayerFile.AcqEQ(&stored, &n, PlyKeyGameID));
    EXPECT_STREQ(stored.UserID, "User2");
    EXPECT_EQ(stored.TurnsLeft, 31);
}

TEST_F(Module, AUserIdThatDiffersOnlyInCaseIsLeftAlone)
{
    PlayerRecord p = pUsers[0]->Player;
    std::strcpy(p.UserID, "USER2");
    // The ids are compared without regard to case, so the new spelling is kept and no report is
    // made.
    EXPECT_EQ(SavePlayer(&p, 0), 1);
    EXPECT_STREQ(pUsers[0]->Player.UserID, "USER2");
    EXPECT_EQ(Slurp("ZVCRASH.TXT"), "");
}

TEST_F(Module, TheGlobalFilterReadsTheHostsInputLine)
{
    // The space in front and the word behind the command do not keep the filter from recognizing
    // it.
    std::strcpy(input, " /GO tw");
    EXPECT_EQ(IsGlobalAllowed(), 0);
    std::strcpy(input, "/who");
    EXPECT_EQ(IsGlobalAllowed(), 1);
}

} // namespace
