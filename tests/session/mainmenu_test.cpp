// mainmenu_test.cpp - the main command prompt: help, typed sectors, quitting and cloaking, the
// radios, the global commands and the play key.
#include <string>

#include "engine/channel.h"
#include "engine/postables.h"
#include "tests/session/sessiontest.h"

namespace {

using MainMenu = GameTest;

// The order here matters: PutTrader edits the world's files, Start then opens the module on them,
// and InGameCaller leaves the caller at the main prompt with his terminal cleared, so the text
// checked can only come from the keys sent afterwards. The last check shows that the listing leads
// back to the prompt of sector 1, the default sector of a TraderSpec.
TEST_F(MainMenu, QuestionMarkShowsTheCommandList) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "?");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "<Help>")) << t;
    EXPECT_TRUE(Has(t, "A Attack another ship"));
    EXPECT_TRUE(Has(t, "Federation Comm-Link"));
    EXPECT_TRUE(Has(t, MainPromptFor(1)));
}

// The first Y is no command at the main prompt and raises the question; the second Y is the answer
// to it. Clearing in between keeps each check to the output of its own key.
TEST_F(MainMenu, AnUnknownKeyOffersTheMenu) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "Y");
    EXPECT_TRUE(Has(Host().text(ch), "Display Menu? ")) << Host().text(ch);
    Host().clear(ch);
    Host().keys(ch, "Y");
    EXPECT_TRUE(Has(Host().text(ch), "A Attack another ship")) << Host().text(ch);
    Host().clear(ch);
    // A second unknown key, this time answered with N. The clear before it is needed, because the
    // listing brought up by the Y above would otherwise still be in the text and fail the next
    // check.
    Host().keys(ch, "~");
    Host().keys(ch, "N");
    EXPECT_FALSE(Has(Host().text(ch), "A Attack another ship"));
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1)));
}

// The world has 100 sectors, so 0 and 500 lie on either side of the valid range. Both end at the
// question an unknown key raises instead of starting a warp.
TEST_F(MainMenu, ASectorOutsideTheUniverseIsTakenAsItsFirstDigit) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "0\r");
    EXPECT_TRUE(Has(Host().text(ch), "Display Menu? ")) << Host().text(ch);
    // The open question has to be answered before the next number is typed, or the 5 of 500 would
    // be taken as its answer. The clear then makes sure that the second check sees a new question
    // and not the first one.
    Host().keys(ch, "N");
    Host().clear(ch);
    Host().keys(ch, "500\r");
    EXPECT_TRUE(Has(Host().text(ch), "Display Menu? ")) << Host().text(ch);
}

TEST_F(MainMenu, AnAvoidedSectorAsksForConfirmation) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    // Avoided is a bit map with eight sectors to a byte, sector 1 being bit 0 of byte 0. For
    // sector 45 the offset is 44, so byte 44 / 8 = 5 gets bit 44 % 8 = 4, the value 0x10. The bit
    // goes into the live record because the caller is already in the game.
    pUsers[ch]->Player.Avoided[(45 - 1) / 8] |= static_cast<uint8_t>(1u << ((45 - 1) % 8));
    Host().keys(ch, "45\r");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "DANGER You have marked sector 45 to be avoided!")) << t;
    EXPECT_TRUE(Has(t, "Do you really want to warp there? (Y/N) "));
    Host().clear(ch);
    Host().keys(ch, "N");
    EXPECT_FALSE(Has(Host().text(ch), "Danger Warning Overridden"));
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1)));
    Host().clear(ch);
    // The refusal left the mark in place, so the same number brings the question up again; the Y
    // sent along with it is the answer.
    Host().keys(ch, "45\rY");
    EXPECT_TRUE(Has(Host().text(ch), "-=- Danger Warning Overridden -=-")) << Host().text(ch);
}

// One case for the quit notice: the sector where the ships stand and whether the notice is due
// there. Sector 0 is a placeholder for the StarDock's sector, which is known only once SetUp has
// made the world, while the table of cases is written before any world exists.
struct NoticeCase {
    uint16_t sector;
    bool notice;
};

class QuitNotice : public GameTest, public ::testing::WithParamInterface<NoticeCase> {};

// The world allows 5 ships in a FedSpace sector overnight; 6 ships stand in the sector.
TEST_P(QuitNotice, IsGivenInSectorsOneToNineAndAtTheStarDockWhenTheTrafficIsAboveTheLimit) {
    uint16_t sector = GetParam().sector;
    // This must come before PutTrader, so that the trader, the ships and the check all use the
    // real sector number.
    if (sector == 0) sector = ConfigValue().StarDockSector;
    PutTrader(1, {.userid = "alice", .sector = sector});
    Start();
    int ch = InGameCaller("alice");
    // Ship 1 is alice's own, since PutTrader gives player n ship n, and it counts among the six.
    // Six against a limit of five is the smallest crowd that should bring the notice.
    for (uint16_t ship = 1; ship <= 6; ++ship) SetShipLocation(ship, sector);
    Host().keys(ch, "Q");
    std::string t = Host().text(ch);
    // Comparing with the expected flag checks both directions: the notice must show where it is
    // due and must be absent where it is not.
    EXPECT_EQ(Has(t, "NOTICE: If you remain in this sector you will be in violation"), GetParam().notice) << t;
    EXPECT_EQ(Has(t, "FS-32.4b limits squatters to 5 per sector."), GetParam().notice);
    EXPECT_TRUE(Has(t, "<Quit>"));
    Host().keys(ch, "N");
}

// 9 and 10 are the two sides of the upper edge, 1 is the lower end, 0 becomes the StarDock's
// sector and 50 is an ordinary sector far from the edge.
INSTANTIATE_TEST_SUITE_P(Sectors, QuitNotice,
                         ::testing::Values(NoticeCase{9, true}, NoticeCase{1, true}, NoticeCase{10, false},
                                           NoticeCase{0, true}, NoticeCase{50, false}));

TEST_F(MainMenu, NoQuitNoticeAtTheLimitItself) {
    PutTrader(1, {.userid = "alice", .sector = 3});
    Start();
    int ch = InGameCaller("alice");
    // Ships 1 to 5 go to sector 3 and ship 6 to sector 4, which leaves exactly five with alice's.
    // Five is still allowed, so the notice needs more than the limit, not the limit itself.
    for (uint16_t ship = 1; ship <= 6; ++ship) SetShipLocation(ship, ship <= 5 ? 3 : 4);
    Host().keys(ch, "Q");
    EXPECT_FALSE(Has(Host().text(ch), "NOTICE:")) << Host().text(ch);
}

TEST_F(MainMenu, QuitWithCloakingDevicesOffersACloak) {
    PutTrader(1, {.userid = "alice", .cloaks = 2});
    Start();
    int ch = InGameCaller("alice");
    // Q and its confirmation go in one burst; the cloak question comes only after the Y.
    Host().keys(ch, "QY");
    EXPECT_TRUE(Has(Host().text(ch), "Do you wish to engage a Cloaking Device? ")) << Host().text(ch);
    Host().keys(ch, "Y");
    EXPECT_TRUE(Has(Host().text(ch), "Cloaking Device Engaged!"));
    EXPECT_TRUE(Has(Host().text(ch), "Returning to Zorvane BBS"));
    // Read from the file after the session has ended, so this shows that the cloak was saved. One
    // of the two devices has been used up.
    ShipRecord ship = StoredShip(1);
    EXPECT_EQ(ship.Cloaked, 1);
    EXPECT_EQ(ship.CloakingDevice, 1);
}

// A TraderSpec has no cloaking devices unless told otherwise. The same two keys that led to the
// cloak question above must here go all the way out of the game.
TEST_F(MainMenu, QuitWithoutCloakingDevicesAsksNothingMore) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "QY");
    EXPECT_FALSE(Has(Host().text(ch), "Cloaking Device")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), "Returning to Zorvane BBS"));
    EXPECT_EQ(StoredShip(1).Cloaked, 0);
}

TEST_F(MainMenu, TheSysopMayCloakWithoutADevice) {
    PutTrader(1, {.userid = "sysop"});
    Start();
    // The SYSOP key given at logon is what sets this caller apart: his trader has no device, and
    // yet the third key, Y, finds a cloak question to answer.
    int ch = InGameCaller("sysop", {.keys = {"SYSOP"}});
    Host().keys(ch, "QYY");
    EXPECT_TRUE(Has(Host().text(ch), "Cloaking Device Engaged!")) << Host().text(ch);
    ShipRecord ship = StoredShip(1);
    EXPECT_EQ(ship.Cloaked, 1);
    // The count stays at 0: a cloak engaged without a device must not take one away from an empty
    // stock.
    EXPECT_EQ(ship.CloakingDevice, 0);
}

TEST_F(MainMenu, ZOffersTheInstructions) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "Z");
    EXPECT_TRUE(Has(Host().text(ch), "Do you want instructions? (Y/N) [N]? ")) << Host().text(ch);
    Host().keys(ch, "Y");
    // The text expected here is the first line of ManualFixture, so a change to the fixture's
    // introduction has to be made here as well.
    EXPECT_TRUE(Has(Host().text(ch), "Welcome to the trader's manual.")) << Host().text(ch);
}

TEST_F(MainMenu, LosingThePlayKeyEndsTheSessionAtTheNextPrompt) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    // The keys are taken away while alice stands at the prompt. The D typed next is still carried
    // out, and the session ends only when the following prompt is due, so a command already begun
    // is not cut short.
    Host().setKeys("alice", {});
    Host().keys(ch, "D");
    EXPECT_TRUE(Has(Host().text(ch), "<Re-Display>")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), "Returning to Zorvane BBS"));
    EXPECT_EQ(InGame[ch], 0);
}

// The channel decides who hears, not the sector: bob listens on 5 from sector 9 and gets the
// message, while carol sits in alice's own sector but is tuned to 6 with her second radio off, and
// gets nothing.
TEST_F(MainMenu, ARadioMessageReachesTheOthersOnTheChannel) {
    PutTrader(1, {.userid = "alice", .name = "Alice Vance", .radio1 = 5});
    PutTrader(2, {.userid = "bob", .sector = 9, .radio1 = 5});
    PutTrader(3, {.userid = "carol", .radio1 = 6, .radio2 = -1});
    Start();
    int alice = InGameCaller("alice");
    int bob = InGameCaller("bob");
    int carol = InGameCaller("carol");
    Host().clear(alice);
    Host().keys(alice, "'");
    EXPECT_TRUE(Has(Host().text(alice), "Send radio message on channel 5.")) << Host().text(alice);
    Host().keys(alice, "Ferrengi at sector 44!\r");
    EXPECT_TRUE(Has(Host().text(alice), "Message sent on sub-space channel 5.")) << Host().text(alice);
    std::string heard = Host().text(bob);
    EXPECT_TRUE(Has(heard, "Incoming transmission from Alice Vance on channel 5:")) << heard;
    EXPECT_TRUE(Has(heard, "Ferrengi at sector 44!"));
    EXPECT_FALSE(Has(Host().text(carol), "Ferrengi at sector 44!"));
    // The sender gets only the confirmation, never her own message back.
    EXPECT_FALSE(Has(Host().text(alice), "Incoming transmission"));
}

// For a radio, -1 means off and 0 means the Federation Comm-Link. Alice's first radio is off, so
// the radio key is refused, but the Comm-Link key works all the same. Bob hears her through his
// second radio, which is set to 0. She has no name of her own in the spec, so the message carries
// her user-id.
TEST_F(MainMenu, TheCommLinkAndARadioThatIsOff) {
    PutTrader(1, {.userid = "alice", .radio1 = -1, .radio2 = 0});
    PutTrader(2, {.userid = "bob", .radio1 = 3, .radio2 = 0});
    Start();
    int alice = InGameCaller("alice");
    int bob = InGameCaller("bob");
    Host().clear(alice);
    Host().keys(alice, "'");
    EXPECT_TRUE(Has(Host().text(alice), "Your sub-space radio is off!")) << Host().text(alice);
    Host().keys(alice, "`");
    EXPECT_TRUE(Has(Host().text(alice), "Send radio message on Federation Comm-Link."));
    Host().keys(alice, "hello all\r");
    EXPECT_TRUE(Has(Host().text(alice), "Message sent on Federation Comm-Link."));
    EXPECT_TRUE(Has(Host().text(bob), "Incoming transmission from alice on Federation Comm-Link:")) << Host().text(bob);
    Host().clear(alice);
    // A line of nothing but blanks counts as no message and is not sent.
    Host().keys(alice, "`   \r");
    EXPECT_TRUE(Has(Host().text(alice), "Transmission aborted!")) << Host().text(alice);
}

TEST_F(MainMenu, GlobalCommandsGoToTheHostUntilAnEmptyLine) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "-");
    EXPECT_TRUE(Has(Host().text(ch), "G: ")) << Host().text(ch);
    Host().clear(ch);
    // The global prompt stays open after a command, so the line must show both the host's answer
    // and a new G: prompt.
    Host().keys(ch, "/who\r");
    EXPECT_TRUE(Has(Host().text(ch), "Users on line:")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), "G: "));
    Host().clear(ch);
    Host().keys(ch, "/page alice you are damn slow\r");
    EXPECT_TRUE(Has(Host().text(ch), "Please keep it clean!")) << Host().text(ch);
    Host().clear(ch);
    // Only the empty line leads back to the game. The clear before it ensures that the main prompt
    // found here was drawn in answer to it.
    Host().keys(ch, "\r");
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1))) << Host().text(ch);
}

TEST_F(MainMenu, GlobalCommandsRefusedByTheOptionsAreNotPassedOn) {
    // The option has to be changed before Start, because the module is started on the files as
    // they are then.
    SetOption("option 14 yesno = YES", "option 14 yesno = NO");
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "-/who\r");
    EXPECT_TRUE(Has(Host().text(ch), "Sorry, but that is not a valid global from Zorvane.")) << Host().text(ch);
    EXPECT_FALSE(Has(Host().text(ch), "Users on line:"));
    // The first Enter ends the command and the second is the empty line that leaves the global
    // prompt. Reaching the main prompt also shows that the /go did not take the caller out of the
    // game.
    Host().keys(ch, "/go sysop\r\r");
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1)));
}

TEST_F(MainMenu, APageFromAnotherCallerInterruptsThePromptWhichIsDrawnAgain) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    // Bob has no trader and only logs on to the host, so the page reaches alice from outside the
    // game.
    int bob = Host().logon("bob");
    Host().type(bob, "/page alice hello there");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "Page from bob: hello there")) << t;
    EXPECT_TRUE(Has(t, MainPromptFor(1)));
    Host().clear(ch);
    // Drawing the prompt again is not enough; it must also still take a command after the
    // interruption.
    Host().keys(ch, "?");
    EXPECT_TRUE(Has(Host().text(ch), "<Help>"));
}

TEST_F(MainMenu, BangShowsTheMainMenuSectionUpToTheNextHeading) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "!");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "<MAIN MENU>")) << t;
    EXPECT_TRUE(Has(t, "Section 1 line 21."));
    EXPECT_TRUE(Has(t, "[Pause]"));   // the heading and 21 lines: a pause after 22
    EXPECT_FALSE(Has(t, "Section 1 line 22."));
    Host().clear(ch);
    Host().keys(ch, " ");
    t = Host().text(ch);
    EXPECT_TRUE(Has(t, "Section 1 line 30.")) << t;
    EXPECT_FALSE(Has(t, "AUTOPILOT MENU"));
    EXPECT_FALSE(Has(t, "Section 2 line 1."));
    EXPECT_TRUE(Has(t, MainPromptFor(1)));
}

TEST_F(MainMenu, EnterTypedDuringAHelpListingStopsItWithinTenLines) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "!\r");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "<MAIN MENU>")) << t;
    EXPECT_FALSE(Has(t, "Section 1 line 10.")) << t;   // the heading was the first of ten lines
    EXPECT_FALSE(Has(t, "[Pause]"));
    EXPECT_TRUE(Has(t, MainPromptFor(1)));
}

TEST_F(MainMenu, HelpKeepsEveryCharacterOfLongLinesAndOfALastLineWithoutANewline) {
    // The line is 249 times x and a closing Y, so a lost or repeated character shows up in the
    // count and a cut end shows up as a missing xY.
    std::string longLine(250, 'x');
    longLine.back() = 'Y';
    // This replaces the manual written by SetUp. No other heading follows MAIN MENU, so the
    // listing has to run to the end of the file, whose last line has no newline.
    WriteFile("QRNZVUSR.DOC", "Intro\nMAIN MENU\nShort line.\n" + longLine + "\nThe very end");
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "!");
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "Short line.\r")) << t;
    EXPECT_EQ(CountOf(t, "x"), 249);
    EXPECT_TRUE(Has(t, "xY"));
    // The carriage return shows that the last line is finished on the terminal like the others,
    // although the file does not end it.
    EXPECT_TRUE(Has(t, "The very end\r"));
}

TEST_F(MainMenu, AMissingManualIsReportedAtTheHelpKey) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    // The manual is removed only once the caller is in the game, so it was there when the module
    // started and the failure has to be met at the key. The caller must get the message and then
    // his prompt, not lose his session.
    std::remove(Path("QRNZVUSR.DOC").c_str());
    Host().keys(ch, "!");
    EXPECT_TRUE(Has(Host().text(ch), "Can't open: QRNZVUSR.DOC!  Please inform Sysop!")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1)));
}

TEST_F(MainMenu, TheShippedManualsMainMenuHelpEndsBeforeTheAutopilotSection) {
    // The real manual takes the place of the fixture, so this checks that its headings match what
    // the help looks for.
    WriteFile("QRNZVUSR.DOC", SourceFile("data/content/QRNZVUSR.DOC"));
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "!");
    EXPECT_TRUE(Has(Host().text(ch), "<MAIN MENU>")) << Host().text(ch);
    Host().keys(ch, "N");   // no more pauses
    // The terminal was not cleared after the first page, so the text holds the whole listing and
    // the check for the next heading covers all of it.
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "unmanned ships left in FedSpace are impounded overnight.")) << t;
    EXPECT_FALSE(Has(t, "AUTOPILOT MENU"));
    EXPECT_TRUE(Has(t, MainPromptFor(1)));
}

}  // namespace
