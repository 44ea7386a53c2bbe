// events_test.cpp - the sysop's events: added through the menu, fired by a player's action with
// a mail from the sysop who set it, fired once, removed with the table kept packed, and a damaged
// event file read safely.
#include <cstring>
#include <filesystem>

#include "engine/route.h"
#include "sysop/events.h"
#include "tests/sysop/sysoptest.h"

namespace {

using Events = SysopTest;

TEST_F(Events, AnEventFiredByAPlayersMoveMailsItsRecipientOnceFromTheSysopWhoSetIt) {
    PutTrader(1, "alice");
    Start();
    // A warp out of sector 1, where PutTrader placed alice, so a single move fires the event. A
    // zero would mean no warp, and the rest of the test would have no target.
    uint16_t next = SectorMap[1][0];
    ASSERT_NE(next, 0);
    int sysop = SysopCaller();
    Host().type(::FrontMenuCaller(Host(), "watcher"), "X");   // the recipient's account
    Say(sysop, "!");
    Say(sysop, "V");
    EXPECT_TRUE(Has(Say(sysop, "A"), "Event type (1-6, ? for list, X to abort): "));
    // A refused answer leaves the question open, so the next line answers the same question. The
    // later steps rely on this.
    EXPECT_TRUE(Has(Say(sysop, "7"), "Invalid entry."));
    EXPECT_TRUE(Has(Say(sysop, "abc"), "Invalid entry."));
    EXPECT_TRUE(Has(Say(sysop, "?"), "Sector entry"));
    Say(sysop, "1");
    EXPECT_TRUE(Has(Say(sysop, "0"), "Invalid entry."));
    EXPECT_TRUE(Has(Say(sysop, std::to_string(next)), "User-ID to mail"));
    // A user-ID without an account is refused while the event is being added, not when it fires.
    // The question stays open for the next name.
    EXPECT_TRUE(Has(Say(sysop, "nobody"), "There is no account \"nobody\""));
    EXPECT_TRUE(Has(Say(sysop, "watcher"), "Event added."));
    // The file holds the whole table, free slots included, so one event already gives the full 800
    // bytes.
    EXPECT_EQ(ReadWholeFile(Path("EVENTS.ZVP")).size(), 800u);
    std::string list = Say(sysop, "L");
    // The value is right-aligned in six characters: a sector 42 is preceded by four spaces of
    // padding.
    EXPECT_TRUE(Has(list, "   1  " + std::string(6 - std::to_string(next).size(), ' ') + std::to_string(next) +
                              "  Sector entry      watcher")) << list;

    int alice = InGameCaller(Host(), "alice");
    Host().keys(alice, std::to_string(next) + "\r");
    // Gives the move time to run before the mailbox is read.
    Host().advance(10);
    std::vector<zvh::MailItem> mail = Host().mail("watcher");
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].from, "sysop");
    EXPECT_EQ(mail[0].topic, "RI Ziv -- Event triggered");
    EXPECT_TRUE(Has(mail[0].body, "Caused by: alice")) << mail[0].body;
    EXPECT_TRUE(Has(mail[0].body, "Event:     Sector entry " + std::to_string(next))) << mail[0].body;
    // The body carries no colour sequences and no line feeds.
    EXPECT_FALSE(Has(mail[0].body, "\x1b"));
    EXPECT_FALSE(Has(mail[0].body, "\n"));
    // Type 0 marks a free slot.
    EXPECT_EQ(ProEvents[0].Type, 0);
    // Fired once: the file says so too, and the next entry mails nobody.
    EXPECT_EQ(ReadWholeFile(Path("EVENTS.ZVP")), std::string(800, '\0'));
    // The event fires on entering the sector, so alice has to go back to sector 1 before she can
    // enter again.
    Host().keys(alice, "1\r");
    Host().advance(10);
    Host().keys(alice, std::to_string(next) + "\r");
    Host().advance(10);
    EXPECT_EQ(Host().mail("watcher").size(), 1u);
}

TEST_F(Events, TwoEventsForOneSectorFireOneAtATimeInTheirOrder) {
    PutTrader(1, "alice");
    Start();
    uint16_t next = SectorMap[1][0];
    for (const char *who : {"first", "second"}) Host().type(::FrontMenuCaller(Host(), who), "X");
    int sysop = SysopCaller();
    Say(sysop, "!");
    Say(sysop, "V");
    // The order of this loop is the order of the slots, and so the order of firing expected below.
    for (const char *who : {"first", "second"}) {
        Say(sysop, "A");
        Say(sysop, "1");
        Say(sysop, std::to_string(next));
        Say(sysop, who);
    }
    int alice = InGameCaller(Host(), "alice");
    Host().keys(alice, std::to_string(next) + "\r");
    Host().advance(10);
    EXPECT_EQ(Host().mail("first").size(), 1u);
    // One entry uses up one event. The second stays in the table until the sector is entered
    // again.
    EXPECT_EQ(Host().mail("second").size(), 0u);
    Host().keys(alice, "1\r");
    Host().advance(10);
    Host().keys(alice, std::to_string(next) + "\r");
    Host().advance(10);
    EXPECT_EQ(Host().mail("second").size(), 1u);
}

TEST_F(Events, ARemovedEventLeavesTheTablePackedAndStaysGoneAfterARestart) {
    Start();
    for (const char *who : {"ann", "ben", "cat"}) Host().type(::FrontMenuCaller(Host(), who), "X");
    int sysop = SysopCaller();
    Say(sysop, "!");
    Say(sysop, "V");
    int value = 10;
    for (const char *who : {"ann", "ben", "cat"}) {
        Say(sysop, "A");
        // Type 2 is listed as a planet landing, and the values 10, 11 and 12 tell the three events
        // apart.
        Say(sysop, "2");
        Say(sysop, std::to_string(value++));
        Say(sysop, who);
    }
    Say(sysop, "R");
    // Three events are set, so 5 names none. The question stays open and the 1 answers it.
    EXPECT_TRUE(Has(Say(sysop, "5"), "Invalid entry."));
    EXPECT_TRUE(Has(Say(sysop, "1"), "Event 1 removed."));
    std::string list = Say(sysop, "L");
    // The last event moves into the gap and the others stay where they are: 10, 11, 12 without the
    // first becomes 12, 11. Event numbers can therefore change after a removal.
    EXPECT_TRUE(Has(list, "   1      12  Planet land       cat")) << list;
    EXPECT_TRUE(Has(list, "   2      11  Planet land       ben")) << list;
    Restart();
    // Restart builds the module again from the world's directory, so these values come from disk.
    EXPECT_EQ(ProEvents[0].Value, 12);
    EXPECT_EQ(ProEvents[1].Value, 11);
    EXPECT_EQ(ProEvents[2].Type, 0);
    // The setter's name has to survive as well, since the mail is sent in that name.
    EXPECT_EQ(std::string(ProEventSetters[0]), "sysop");
}

TEST_F(Events, ADamagedEventFileIsReadPackedWithUnknownTypesDropped) {
    // Three filled slots with gaps between them, of which just the one in slot 2 is valid.
    ProEvent file[ProEventSlots] = {};
    file[0] = ProEvent{9, 5, {}, {}};               // no such type
    file[2] = ProEvent{1, 7, {}, {}};               // after a hole
    std::memset(file[2].Recipient, 'z', sizeof file[2].Recipient);   // unterminated
    file[5] = ProEvent{6, 0, {}, {}};               // no number
    // Has to be written before Start, because the module takes up the table when it starts.
    WriteBytes(Path("EVENTS.ZVP"), std::string(reinterpret_cast<const char *>(file), sizeof file));
    Start();
    // The valid event moves from slot 2 to slot 0.
    EXPECT_EQ(ProEvents[0].Type, 1);
    EXPECT_EQ(ProEvents[0].Value, 7);
    // Loading has to put an end to the name: 29 characters stay, so later reads stop inside the
    // field.
    EXPECT_EQ(strnlen(ProEvents[0].Recipient, sizeof ProEvents[0].Recipient), 29u);
    EXPECT_EQ(ProEvents[1].Type, 0);
    int sysop = SysopCaller();
    Say(sysop, "!");
    Say(sysop, "V");
    EXPECT_TRUE(Has(Say(sysop, "L"), "Sector entry      zzzz"));
}

}  // namespace
