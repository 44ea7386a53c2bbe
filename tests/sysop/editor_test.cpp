// editor_test.cpp - the sysop editor's door and its game lock, with players coming and going.
#include "engine/access.h"
#include "tests/sysop/sysoptest.h"

namespace {

using Editor = SysopTest;

// Takes the lock through its states: Open, Locking while alice is still in the game, Locked once
// she is out, and Open again.
TEST_F(Editor, LockingWhileAPlayerIsInBecomesLockedWhenHeLeavesAndTIsRefusedMeanwhile) {
    PutTrader(1, "alice");
    Start();
    // alice has to be in the game before the L. In an empty game the lock goes straight to Locked,
    // as LockedEditor expects.
    int alice = InGameCaller(Host(), "alice");
    int sysop = SysopCaller();
    std::string menu = Say(sysop, "!");
    EXPECT_TRUE(Has(menu, "RI Ziv Sysop Editor")) << menu;
    EXPECT_TRUE(Has(menu, "L Lock the game (the game is Open)")) << menu;
    EXPECT_TRUE(Has(Say(sysop, "L"), "Unlock the game automatically if you hang up? (Y/N)"));
    EXPECT_TRUE(Has(Say(sysop, "N"), "Game lock is now Locking.")) << Host().text(sysop);

    int bob = ::FrontMenuCaller(Host(), "bob");
    EXPECT_TRUE(Has(Say(bob, "T"), "The game is locked.")) << Host().text(bob);
    // The refusal leaves bob in the module, so the same channel can try T again after each change
    // of the lock.
    EXPECT_TRUE(Host().inModule(bob));

    // With the sysop's terminal cleared here, the notice matched below can only have come from
    // alice's leaving, as the sysop types nothing in between.
    Host().clear(sysop);
    Host().keys(alice, "Q");
    Host().keys(alice, "Y");
    EXPECT_TRUE(Has(Host().text(alice), "Returning to")) << Host().text(alice);
    EXPECT_TRUE(Has(Host().text(sysop), "The game is now Locked.")) << Host().text(sysop);
    EXPECT_TRUE(Has(Say(bob, "T"), "The game is locked."));

    // The line after the notice is taken as the answer to it; then the menu shows the state.
    Say(sysop, "");
    EXPECT_TRUE(Has(Say(sysop, ""), "L Unlock the game (the game is Locked)")) << Host().text(sysop);
    // On a locked game L opens it at once, without the hang-up question.
    EXPECT_TRUE(Has(Say(sysop, "L"), "Game lock is now Open."));
    EXPECT_FALSE(Has(Say(bob, "T"), "The game is locked."));
}

TEST_F(Editor, OneSysopAtATimeAndTheLockChannelsHangUpOpensTheGame) {
    Start();
    int first = SysopCaller("sysop");
    int second = SysopCaller("deputy");
    Say(first, "!");
    std::string busy = Say(second, "!");
    EXPECT_TRUE(Has(busy, "The editor is in use.")) << busy;
    EXPECT_TRUE(Has(busy, "sysop is inside it now"));
    Say(first, "L");
    // Nobody is in the game, so the answer gives Locked with no Locking before it. The Y ties the
    // lock to this channel's connection.
    EXPECT_TRUE(Has(Say(first, "Y"), "Game lock is now Locked."));
    int player = ::FrontMenuCaller(Host(), "carol");
    EXPECT_TRUE(Has(Say(player, "T"), "The game is locked."));
    // Leaving the editor keeps the lock; the hang-up of the lock's holder opens the game.
    Say(first, "X");
    EXPECT_TRUE(Has(Say(second, "!"), "RI Ziv Sysop Editor"));
    Host().hangup(first);
    // The empty line draws the menu again, and with it the state that the other channel's hang-up
    // changed.
    EXPECT_TRUE(Has(Say(second, ""), "(the game is Open)")) << Host().text(second);
    EXPECT_FALSE(Has(Say(player, "T"), "The game is locked."));
}

TEST_F(Editor, ASysopWhoSaidNoLeavesTheGameLockedWhenHeHangsUp) {
    Start();
    // LockedEditor answers N to the hang-up question, which is what keeps the game locked here.
    // The hang-up comes inside the editor, so the second sysop's entry also shows that the editor
    // was freed.
    int sysop = LockedEditor();
    Host().hangup(sysop);
    int player = ::FrontMenuCaller(Host(), "carol");
    EXPECT_TRUE(Has(Say(player, "T"), "The game is locked."));
    int again = SysopCaller();
    EXPECT_TRUE(Has(Say(again, "!"), "(the game is Locked)")) << Host().text(again);
}

TEST_F(Editor, UnknownKeysAreRefusedAndXLeavesForTheFrontMenu) {
    Start();
    int sysop = SysopCaller();
    Say(sysop, "!");
    EXPECT_TRUE(Has(Say(sysop, "Q"), "That is not a choice here."));
    std::string left = Say(sysop, "X");
    EXPECT_TRUE(Has(left, "(T,I,H,X,?): ") || Has(left, "Zorvane 3000")) << left;
    // D typed after X must not reach the editor's menu any more.
    EXPECT_FALSE(Has(Say(sysop, "D"), "Custom Definitions"));
}

TEST_F(Editor, ChangesNeedALockedGame) {
    Start();
    int sysop = SysopCaller();
    Say(sysop, "!");
    Say(sysop, "C");
    std::string refused = Say(sysop, "9");
    EXPECT_TRUE(Has(refused, "Lock the game first!")) << refused;
    // The refusal comes in place of the field's question, so no value can be typed while the game
    // is open.
    EXPECT_FALSE(Has(refused, "TurnBase ("));
}

TEST_F(Editor, PlayersInTheGameAreListedWithTheirSectors) {
    PutTrader(1, "alice", 3);
    Start();
    int sysop = SysopCaller();
    Say(sysop, "!");
    EXPECT_TRUE(Has(Say(sysop, "S"), "Nobody is in the game right now."));
    InGameCaller(Host(), "alice");
    std::string list = Say(sysop, "S");
    EXPECT_TRUE(Has(list, "Players in the game")) << list;
    EXPECT_TRUE(Has(list, "alice")) << list;
    // The 3 is the sector PutTrader wrote for alice. The numbers are right-aligned in columns of
    // eight characters.
    EXPECT_TRUE(Has(list, "       1       3       0  alice")) << list;
}

}  // namespace

namespace {

TEST_F(Editor, AHangUpInsideARecordEditorFreesTheEditorAndWritesNothing) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "E");
    Say(sysop, "T");
    Say(sysop, "5");
    Say(sysop, "3");
    // The new beacon is accepted but the record editor is not left with X, and X is what saves.
    // The hang-up therefore has to drop the change.
    Say(sysop, "Left behind");
    Host().hangup(sysop);
    SectorRecord s;
    ReadSector(5, &s);
    EXPECT_STRNE(s.Beacon, "Left behind");
    int next = SysopCaller("deputy");
    EXPECT_TRUE(Has(Say(next, "!"), "RI Ziv Sysop Editor")) << Host().text(next);
}

}  // namespace
