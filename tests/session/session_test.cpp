// session_test.cpp - a stay in the game: the entry checks and announcements, leaving with the
// records saved, and the clean-up after a hang-up.
#include <cstdio>
#include <string>

#include "engine/channel.h"
#include "engine/online/session.h"
#include "tests/support/records.h"
#include "tests/session/sessiontest.h"

namespace {

// Adds what the landing tests need to GameTest. A landed trader takes two steps that must agree:
// his TraderSpec names planet 2, and OwnPlanetInSectorOne makes him that planet's owner.
class Session : public GameTest {
protected:
    // Before Start(): planet 2 stands in sector 1 and belongs to the player.
    void OwnPlanetInSectorOne(uint16_t owner) const {
        // The edit goes into the planet file, so it has effect only before Start. The owner is a
        // player number, and the name is fixed because a test looks for it in the lift-off
        // message.
        EditStored<PlanetRecord>(Path("QRNZVPLN.DAT"), 2, [&](PlanetRecord &p) {
            p.Location = 1;
            p.OwnerID = owner;
            std::snprintf(p.PlanetName, sizeof p.PlanetName, "Home of bob");
        });
    }
    // A caller with a trader left landed: T at the front menu, then the entry until his planet's
    // prompt shows.
    int LandedCaller(const std::string &userid) {
        int ch = FrontMenuCaller(userid);
        Host().type(ch, "T");
        // EnterTheGame cannot serve here, as it goes on until the main prompt and a landed trader
        // comes to his planet's prompt instead. The loop stops as soon as that prompt shows, so no
        // spare Enter is given to it, and after eight tries it gives up and lets the check below
        // report the text.
        for (int i = 0; i < 8 && !Has(Host().text(ch), "Planet command"); ++i) Host().keys(ch, "\r");
        EXPECT_TRUE(Has(Host().text(ch), "Planet command")) << Host().text(ch);
        return ch;
    }
};

// Q and Y at the main prompt: the session ends and the caller is back at the front menu.
void QuitGame(zvh::Harness &h, int ch) {
    // Takes the harness as a parameter because the Tax tests, which do not derive from Session,
    // use it too. The Y is sent separately so that the question itself can be checked first.
    h.keys(ch, "Q");
    EXPECT_TRUE(Has(h.text(ch), "Confirmed? (Y/N)? ")) << h.text(ch);
    h.keys(ch, "Y");
}

TEST_F(Session, AReturningTraderReachesTheMainPromptAndQuitsBackToTheFrontMenu) {
    PutTrader(1, {.userid = "alice", .sector = 7});
    Start();
    int ch = FrontMenuCaller("alice");
    // InGameCaller would clear the terminal and with it the prompt that is examined here, so the
    // two steps are taken one by one.
    EnterTheGame(ch);
    // The prompt as the game draws it; the time left is the account's credits at option 4's rate.
    std::string raw = Host().raw(ch);
    // The time left differs from run to run. The prompt is therefore compared exactly before and
    // after it, colours included, and the eight characters between are checked only for their
    // shape.
    const std::string head = "\x1b[0;35mCommand [\x1b[1;33mTL\x1b[0;33m=\x1b[1;33m";
    const std::string tail = "\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[\x1b[1;36m7\x1b[0;35m] (\x1b[1;33m?=Help\x1b[0;35m)? : ";
    size_t at = raw.find(head);
    ASSERT_NE(at, std::string::npos) << raw;
    std::string timeLeft = raw.substr(at + head.size(), 8);
    // hh:mm:ss: in each place a digit up to the one of "99:59:59", the colons as they stand.
    const std::string most = "99:59:59";
    // The length is checked first because substr may return fewer than eight characters, and the
    // loop would then index past the end. The loop stops at the first misfit: 12:60:00 fails at
    // the fourth character, since 6 is above the 5 in that place.
    bool shaped = timeLeft.size() == most.size();
    for (size_t k = 0; shaped && k < most.size(); ++k)
        shaped = most[k] == ':' ? timeLeft[k] == ':' : timeLeft[k] >= '0' && timeLeft[k] <= most[k];
    EXPECT_TRUE(shaped) << timeLeft;
    // All zeros would pass the check of the shape, but the caller must have time left.
    EXPECT_NE(timeLeft, "00:00:00");
    EXPECT_EQ(raw.substr(at + head.size() + 8, tail.size()), tail);
    EXPECT_EQ(Host().settings(ch).lastCommand, "[");
    Host().clear(ch);
    QuitGame(Host(), ch);
    std::string t = Host().text(ch);
    EXPECT_TRUE(Has(t, "<Quit>"));
    EXPECT_TRUE(Has(t, "Returning to Zorvane BBS")) << t;
    EXPECT_TRUE(Has(t, "Zorvane 3000 (T,I,H,X,?): "));
    // Quitting the game does not leave the module: the host still has the caller in it, at the
    // front menu, while both flags of the game for his channel are cleared.
    EXPECT_EQ(Host().phase(ch), "module");
    EXPECT_EQ(InGame[ch], 0);
    EXPECT_EQ(ContextActive[ch], 0);
}

TEST_F(Session, NoAtTheQuitQuestionStaysInTheGame) {
    PutTrader(1, {.userid = "alice"});
    Start();
    int ch = InGameCaller("alice");
    Host().keys(ch, "Q");
    // Without this clear, a prompt drawn before the answer could satisfy the check below.
    Host().clear(ch);
    Host().keys(ch, "N");
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1))) << Host().text(ch);
    EXPECT_EQ(InGame[ch], 1);
}

TEST_F(Session, TwoCallersInOneSectorSeeEachOthersEntryAndExit) {
    PutTrader(1, {.userid = "alice", .name = "Alice Vance"});
    PutTrader(2, {.userid = "bob", .name = "Bob Marlow"});
    Start();
    // Alice has to be in the game first, or there would be nobody in the sector to be told of
    // bob's entry.
    int alice = InGameCaller("alice");
    int bob = InGameCaller("bob");
    EXPECT_TRUE(Has(Host().text(alice), "Bob Marlow enters the game.")) << Host().text(alice);
    EXPECT_FALSE(Has(Host().text(bob), "enters the game."));
    // Removes the prompt that was already on her terminal, so the last check finds only one drawn
    // after bob's exit.
    Host().clear(alice);
    QuitGame(Host(), bob);
    EXPECT_TRUE(Has(Host().text(alice), "Bob Marlow exits the game.")) << Host().text(alice);
    EXPECT_FALSE(Has(Host().text(bob), "exits the game."));
    // Alice was interrupted at her prompt and has it drawn again.
    EXPECT_TRUE(Has(Host().text(alice), MainPromptFor(1))) << Host().text(alice);
}

TEST_F(Session, CallersInOtherSectorsAreNotTold) {
    PutTrader(1, {.userid = "alice", .sector = 1});
    PutTrader(2, {.userid = "bob", .sector = 2});
    Start();
    int alice = InGameCaller("alice");
    InGameCaller("bob");
    EXPECT_FALSE(Has(Host().text(alice), "bob enters the game.")) << Host().text(alice);
}

// One trader at entry and what becomes of him. Where taxText is null the after text is null too
// and is never read.
struct TaxCase {
    double credits;
    int32_t alignment;
    double creditsAfter;
    const char *taxText;    // null: no tax
    const char *after;      // the end of the sentence
};

class Tax : public GameTest, public ::testing::WithParamInterface<TaxCase> {};

TEST_P(Tax, RichLawfulTradersPayFivePercentAndGainAlignment) {
    const TaxCase &c = GetParam();
    PutTrader(1, {.userid = "alice", .credits = c.credits, .alignment = c.alignment});
    Start();
    int ch = FrontMenuCaller("alice");
    EnterTheGame(ch);
    std::string t = Host().text(ch);
    // The branch without tax looks for the opening words only, which are enough to show that no
    // part of the notice was given.
    if (c.taxText) {
        EXPECT_TRUE(Has(t, std::string("Tax time! You are being taxed ") + c.taxText + " credits (5%)")) << t;
        EXPECT_TRUE(Has(t, "to help support the Federation's struggle against the Ferrengi."));
        EXPECT_TRUE(Has(t, std::string("For this generous contribution ") + c.after)) << t;
    } else {
        EXPECT_FALSE(Has(t, "Tax time!")) << t;
    }
    // The player's record must be in the file before it is read back, and leaving the game saves
    // it.
    QuitGame(Host(), ch);
    EXPECT_DOUBLE_EQ(StoredPlayer(1).Credits, c.creditsAfter);
}

// Five percent of 200,000 is 10,000, which leaves 190,000; of 1,000,000,000 it is 50,000,000,
// which leaves 950,000,000. Alignments 0 and -1 with equal credits mark the edge between taxed and
// untaxed, and 100,000 credits are not yet taxed. The last case gets the other ending of the
// sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tax,
    ::testing::Values(TaxCase{200000, 0, 190000, "10,000", "Your alignment went up by 6 point(s)."},
                      TaxCase{200000, -1, 200000, nullptr, nullptr},
                      TaxCase{100000, 5, 100000, nullptr, nullptr},
                      TaxCase{1000000000, 10, 950000000, "50,000,000", "the Federation thanks you for your aid!"}));

// The table above checks only the message about the 6 points; this checks that they reach the
// stored record, from 0 to 6.
TEST_F(Session, AGenerousTaxpayerGainsAlignmentPoints) {
    PutTrader(1, {.userid = "alice", .credits = 200000, .alignment = 0});
    Start();
    int ch = InGameCaller("alice");
    QuitGame(Host(), ch);
    EXPECT_EQ(StoredPlayer(1).Alignment, 6);
}

TEST_F(Session, ATraderOutsideTheUniverseIsMovedToSectorOne) {
    // The world has 100 sectors, so 500 does not exist in it.
    PutTrader(1, {.userid = "alice", .sector = 500});
    Start();
    int ch = FrontMenuCaller("alice");
    EnterTheGame(ch);
    EXPECT_TRUE(Has(Host().text(ch), "You are being moved to sector 1.")) << Host().text(ch);
    EXPECT_TRUE(Has(Host().text(ch), MainPromptFor(1)));
}

TEST_F(Session, ACloakedShipDisengagesItsCloakOnEntry) {
    PutTrader(1, {.userid = "alice", .cloaked = 1});
    Start();
    int ch = FrontMenuCaller("alice");
    EnterTheGame(ch);
    EXPECT_TRUE(Has(Host().text(ch), "Cloaking Device disengaging.")) << Host().text(ch);
    // The message alone does not prove the change; quitting writes the ship, so that the cleared
    // flag can be read from the file.
    QuitGame(Host(), ch);
    EXPECT_EQ(StoredShip(1).Cloaked, 0);
}

TEST_F(Session, FightersAboveWhatTheShipTypeHoldsAreCut) {
    // Two thousand million still fits the signed 32-bit field, so the value is stored as given.
    // The check asks only for something lower, which keeps the test independent of the ship type's
    // exact limit.
    PutTrader(1, {.userid = "alice", .fighters = 2000000000, .shipType = 1});
    Start();
    int ch = InGameCaller("alice");
    QuitGame(Host(), ch);
    EXPECT_LT(StoredShip(1).Fighters, 2000000000);
}

TEST_F(Session, ATraderLeftLandedComesBackOnHisPlanetUnannounced) {
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob", .planet = 2});
    OwnPlanetInSectorOne(2);
    Start();
    int alice = InGameCaller("alice");
    int bob = LandedCaller("bob");
    EXPECT_FALSE(Has(Host().text(alice), "bob enters the game.")) << Host().text(alice);
    Host().clear(alice);
    // At the planet's prompt Q means lifting off, not quitting. Bob comes to the main prompt by
    // it, and QuitGame then sends a Q of its own.
    Host().keys(bob, "Q");
    EXPECT_TRUE(Has(Host().text(alice), "bob lifts off from Home of bob.")) << Host().text(alice);
    QuitGame(Host(), bob);
    std::string seen = Host().text(alice);
    // The wormhole message belongs to a trader who leaves the game while still landed. Bob has
    // lifted off before, so alice must see a plain exit.
    EXPECT_FALSE(Has(seen, "bob appears from a wormhole!")) << seen;
    EXPECT_TRUE(Has(seen, "bob exits the game."));
    EXPECT_TRUE(Has(Host().text(bob), "Returning to Zorvane BBS"));
    EXPECT_EQ(StoredPlayer(2).PlanetID, 0);
}

TEST_F(Session, AHangUpInTheGameSavesHimTellsTheSectorAndFreesHisPlace) {
    // With the option at 2, alice and bob fill the game. Carol can get in at the end only if the
    // hang-up gave bob's place back.
    SetOption("option 11 number 0..255 = 0", "option 11 number 0..255 = 2");
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob", .credits = 200000});
    PutTrader(3, {.userid = "carol"});
    Start();
    int alice = InGameCaller("alice");
    int bob = InGameCaller("bob");
    Host().clear(alice);
    Host().hangup(bob);
    EXPECT_TRUE(Has(Host().text(alice), "bob exits the game.")) << Host().text(alice);
    EXPECT_EQ(InGame[bob], 0);
    EXPECT_EQ(ContextActive[bob], 0);
    EXPECT_DOUBLE_EQ(StoredPlayer(2).Credits, 190000);   // the tax paid at entry was saved
    InGameCaller("carol");                              // his place in the game is free
}

TEST_F(Session, AHangUpWhileLandedWithCargoMovedCostsATurn) {
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob", .turns = 40, .planet = 2});
    OwnPlanetInSectorOne(2);
    Start();
    int alice = InGameCaller("alice");
    int bob = LandedCaller("bob");
    // The flag is set by hand in the channel's scratch data, which spares the test a real move of
    // cargo on the planet.
    SCRATCH[bob].FlagsA |= PlanetCargoMoved;
    // Taken after the entry from the live record, so the comparison below holds whatever the entry
    // itself did to the count.
    int turns = pUsers[bob]->Player.TurnsLeft;
    Host().clear(alice);
    Host().hangup(bob);
    // He is not left on the planet: the hang-up puts him back into the sector, which alice sees as
    // the wormhole, and the stored PlanetID becomes 0.
    EXPECT_TRUE(Has(Host().text(alice), "bob appears from a wormhole!")) << Host().text(alice);
    EXPECT_TRUE(Has(Host().text(alice), "bob exits the game."));
    PlayerRecord stored = StoredPlayer(2);
    EXPECT_EQ(stored.TurnsLeft, turns - 1);
    EXPECT_EQ(stored.PlanetID, 0);
}

TEST_F(Session, AHangUpDuringEntrySavesAndAnnouncesNothing) {
    PutTrader(1, {.userid = "alice"});
    PutTrader(2, {.userid = "bob", .credits = 5000});
    Start();
    int alice = InGameCaller("alice");
    int bob = InGameCaller("bob");
    // Bob has finished his entry by now. Setting the flag again makes the hang-up find him in the
    // state of a caller who is still in the middle of it.
    SCRATCH[bob].FlagsC |= EntryCheck;
    // A marker in memory: had the hang-up saved the record, the file would hold 1 instead of 5000.
    pUsers[bob]->Player.Credits = 1;
    Host().clear(alice);
    Host().hangup(bob);
    EXPECT_FALSE(Has(Host().text(alice), "exits the game.")) << Host().text(alice);
    EXPECT_DOUBLE_EQ(StoredPlayer(2).Credits, 5000);
    EXPECT_EQ(InGame[bob], 0);
}

TEST_F(Session, TheChannelRemembersItsTradersSwitchesAtLogonAndOnLeaving) {
    PutTrader(1, {.userid = "alice"});
    Start();
    // The caller has only logged on and has not opened the game, so the values below must have
    // been set at logon. GameID is his player number, or 0 for a user without a trader, who gets
    // no paging switch.
    int ch = Host().logon("alice");
    EXPECT_EQ(ChannelStatus[ch].GameID, 1);
    EXPECT_EQ(ChannelStatus[ch].Switches, StatusPageOnMessages | StatusIntroScreens);
    int nobody = Host().logon("newcomer");
    EXPECT_EQ(ChannelStatus[nobody].GameID, 0);
    EXPECT_EQ(ChannelStatus[nobody].Switches, StatusIntroScreens);

    Host().type(ch, "Z T");
    // Enter is sent until the end of the main prompt shows, at most eight times, so a failed entry
    // cannot hang the test.
    for (int i = 0; i < 8 && !Has(Host().text(ch), "(?=Help)? : "); ++i) Host().keys(ch, "\r");
    // The paging switch follows the trader's Noise setting, which PutTrader stores as 1. It is
    // turned off in the live record only, so the switches checked below must have been taken anew
    // when he left.
    pUsers[ch]->Player.Noise = 0;
    QuitGame(Host(), ch);
    EXPECT_EQ(ChannelStatus[ch].Switches, StatusIntroScreens);
}

TEST(MoveDelayTicks, TheWaitCountsTheUnsignedDifferenceOfAWrappingTimer) {
    const uint32_t unit = MoveDelayTicksPerTurn;
    // The start lies 0x10000 ticks before the 32-bit timer wraps, so this sum wraps as well. Taken
    // unsigned, 0x00010000 - 0xFFFF0000 is 0x20000, the time that really passed, although the
    // later reading is the smaller number.
    EXPECT_FALSE(MoveDelayOver(0xFFFF0000u, 0xFFFF0000u + 2 * unit, 3));
    EXPECT_FALSE(MoveDelayOver(0xFFFF0000u, 0x00010000u, 3));   // wrapped: two units passed
    EXPECT_TRUE(MoveDelayOver(0xFFFF0000u, 0x00020000u, 3));    // three units passed
    // A wait of zero turns is over at once, with no tick passed.
    EXPECT_TRUE(MoveDelayOver(5, 5, 0));
}

TEST(MoveDelayTicks, TheModeScalesTheTurnsPerWarp) {
    EXPECT_EQ(MoveDelayTurns(1, 3), 3);
    EXPECT_EQ(MoveDelayTurns(2, 3), 6);
    EXPECT_EQ(MoveDelayTurns(3, 3), 1);
    // The result is negative and not 0, so callers of MoveDelayTurns must be ready for a value
    // below zero.
    EXPECT_EQ(MoveDelayTurns(4, 3), -1);   // NONE: no wait at all
    EXPECT_EQ(MoveDelayTurns(9, 3), 3);    // unknown: as NORMAL
}

}  // namespace
