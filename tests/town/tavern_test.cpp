// tavern_test.cpp - the tavern: its menu, the announcement with its lock, drinks and food as the
// game ages, the conversation seeded by Kal Durak, and the restroom wall shared by two traders
// with its writer lock freed at hang-up.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/random.h"
#include "places/stardock/town.h"
#include "tests/town/towntest.h"

namespace {

// Takes one or two callers through the tavern's commands and checks the screen, their credits, the
// shared text files and the writer locks. Every test starts with alice and bob stored and the
// module running, and InTavern brings a caller to the prompt. The announcement, the conversation
// and the wall are shared by all callers, each with a lock that holds the writer's channel, or -1
// when free. Tests with two callers interleave their keys to show what one sees while the other is
// still writing.
class Tavern : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        // They become players 1 and 2, which is why the sysop is stored as number 3 in the tests
        // that need him.
        StartWith({{.userid = "alice", .credits = 1000}, {.userid = "bob", .credits = 1000}});
    }
    // A caller docked and inside the tavern, his screen up to its prompt.
    int InTavern(const std::string &userid, std::string *seen = nullptr) {
        int ch = Docked(userid);
        std::string t = Keys(ch, "T");
        EXPECT_TRUE(Has(t, TavernPrompt)) << t;
        // Hands back the screen from the moment of entry, since a later look would miss the
        // announcement shown there.
        if (seen) *seen = t;
        return ch;
    }
};

TEST_F(Tavern, EnteringShowsTheRoomTheAnnouncementAndTheCredits) {
    std::string t;
    InTavern("alice", &t);
    EXPECT_TRUE(Has(t, "You enter the crowded confines of the Tavern")) << t;
    EXPECT_TRUE(Has(t, "There are no announcements posted."));
    EXPECT_TRUE(Has(t, "You have 1,000 credits."));
}

TEST_F(Tavern, TheMenuHelpAndAWrongKey) {
    int a = InTavern("alice");
    // A bare Return shows the same menu as the question mark.
    for (const char *key : {"?", "\r"}) {
        std::string t = Keys(a, key);
        EXPECT_TRUE(Has(t, "Post an announcement (100 credits)")) << key << t;
        EXPECT_TRUE(Has(t, TavernPrompt));
    }
    std::string t = Keys(a, "!");
    EXPECT_TRUE(Has(t, "TAVERN MENU")) << t;
    EXPECT_FALSE(Has(t, "FEDPOLICE HEADQUARTERS MENU"));
    t = Keys(a, "Z");
    EXPECT_TRUE(Has(t, "You bump into an Antarian")) << t;
    // The tavern passes nothing to the main prompt's commands: the radio key is a letter's fate.
    t = Keys(a, "'");
    EXPECT_FALSE(Has(t, "You bump into")) << t;
    t = Keys(a, "Q");
    EXPECT_TRUE(Has(t, "You make a hasty exit from the Tavern.")) << t;
    EXPECT_TRUE(Has(t, DockPrompt));
}

TEST_F(Tavern, AnAnnouncementCostsAHundredAndEveryVisitorSeesIt) {
    int a = InTavern("alice");
    std::string t = Keys(a, "AY");
    EXPECT_TRUE(Has(t, "Write your announcement (up to 7 lines)")) << t;
    // The fee is taken as soon as the Y is answered, before a line is written.
    EXPECT_EQ(Live(a).Credits, 900);
    EXPECT_EQ(AnnounceLock, a);
    // While she writes, a visitor is told so, and his own post is refused before any fee.
    std::string seen;
    int b = InTavern("bob", &seen);
    EXPECT_TRUE(Has(seen, "Someone is adding an announcement right now.")) << seen;
    // The lock is checked ahead of the payment, so bob keeps his 1,000 credits.
    t = Keys(b, "AY");
    EXPECT_TRUE(Has(t, "Someone is adding an announcement right now.  Try again later.")) << t;
    EXPECT_FALSE(Has(t, "Write your announcement"));
    EXPECT_EQ(Live(b).Credits, 1000);

    // The empty line ends the announcement and is stored too, hence the double newline at the end
    // of the file.
    Keys(a, "Selling ore cheap\rsector 42\r\r");
    EXPECT_EQ(AnnounceLock, -1);
    EXPECT_EQ(ReadFile(AnnounceFileName), "\x1b[0;32malice:\x1b[1;36m\nSelling ore cheap\nsector 42\n\n");
    // The announcement is shown on entering, so bob has to leave and come back to see it.
    t = Keys(b, "Q");
    t = Keys(b, "T");
    EXPECT_TRUE(Has(t, "alice:\rSelling ore cheap\rsector 42\r")) << t;
    EXPECT_FALSE(Has(t, "There are no announcements posted."));
}

TEST_F(Tavern, SevenLinesEndTheAnnouncementWithoutAnEmptyLine) {
    int a = InTavern("alice");
    // No empty line follows the seventh. The file ends right after the 7, and the next key is read
    // as a menu command again.
    Keys(a, "AY1\r2\r3\r4\r5\r6\r7\r");
    EXPECT_EQ(ReadFile(AnnounceFileName), "\x1b[0;32malice:\x1b[1;36m\n1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_TRUE(Has(Keys(a, "?"), "Post an announcement"));
}

TEST_F(Tavern, APosterWhoHangsUpFreesTheAnnouncement) {
    int a = InTavern("alice");
    Keys(a, "AYhalf a line\r");
    // Hanging up between two lines must release the lock, or no other caller could post.
    Host().hangup(a);
    EXPECT_EQ(AnnounceLock, -1);
    int b = InTavern("bob");
    std::string t = Keys(b, "AY");
    EXPECT_TRUE(Has(t, "Write your announcement")) << t;
    EXPECT_EQ(Live(b).Credits, 900);
}

TEST_F(Tavern, WithoutAHundredCreditsNothingIsPosted) {
    int a = InTavern("alice");
    // One credit short of the fee. Refusal must leave the credits alone and the lock free for
    // others.
    Live(a).Credits = 99;
    std::string t = Keys(a, "AY");
    EXPECT_TRUE(Has(t, "You do not have 100 credits!")) << t;
    EXPECT_EQ(Live(a).Credits, 99);
    EXPECT_EQ(AnnounceLock, -1);
    t = Keys(a, "AN");
    EXPECT_TRUE(Has(t, TavernPrompt)) << t;
}

// Each price is held twice, as the text on the screen and as the number taken from the credits.
struct AgePrice {
    uint16_t age;
    const char *drink;
    double drinkCost;
    const char *food;
    double foodCost;
};

class TavernPrices : public Tavern, public testing::WithParamInterface<AgePrice> {};

TEST_P(TavernPrices, DrinksAndFoodCostMoreAsTheGameAges) {
    const AgePrice &c = GetParam();
    int a = InTavern("alice");
    // Changed in the running game, after entering, so the price has to be worked out when the
    // order is placed.
    Cfg.GameAge = c.age;
    ScriptRandom({0});
    std::string t = Keys(a, "BY");
    EXPECT_TRUE(Has(t, std::string("\"It'll be ") + c.drink + " credits, will you pay?\"")) << t;
    EXPECT_TRUE(Has(t, "As you down the drink, a thought comes to you:"));
    EXPECT_TRUE(Has(t, "You feel amazingly lucky!"));
    EXPECT_EQ(Live(a).Credits, 1000 - c.drinkCost);
    t = Keys(a, "EY");
    EXPECT_TRUE(Has(t, std::string("(") + c.food + " credits/plate, pay it?)")) << t;
    EXPECT_TRUE(Has(t, "You wolf down the food and feel much better!"));
    EXPECT_EQ(Live(a).Credits, 1000 - c.drinkCost - c.foodCost);
}

// Both rows fit a base price multiplied by the age plus one: on day 30 a drink is 10 * 31 = 310
// and a plate of food 3 * 31 = 93.
INSTANTIATE_TEST_SUITE_P(Tavern, TavernPrices,
                         testing::Values(AgePrice{0, "10", 10, "3", 3}, AgePrice{30, "310", 310, "93", 93}),
                         [](const testing::TestParamInfo<AgePrice> &i) { return "Day" + std::to_string(i.param.age); });

TEST_F(Tavern, TheFifthDrinkMakesYouDrunkAndTheTenthReallyDrunk) {
    int a = InTavern("alice");
    Cfg.GameAge = 0;
    // One draw for each of the four sober drinks. All four must be used up before the fifth, where
    // the message changes to being drunk.
    ScriptRandom({5, 6, 7, 8});
    for (int n = 1; n <= 4; ++n) {
        std::string t = Keys(a, "BY");
        EXPECT_FALSE(Has(t, "You feel drunk.")) << n << t;
    }
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    for (int n = 5; n <= 9; ++n) {
        std::string t = Keys(a, "BY");
        EXPECT_TRUE(Has(t, "You feel drunk.")) << n << t;
    }
    std::string t = Keys(a, "BY");
    EXPECT_TRUE(Has(t, "You feel REAAALLLLYYY drunk!  Whoooaaaa!")) << t;
    // Ten drinks at 10 credits each take 100 of the 1,000. The count is kept for each channel.
    EXPECT_EQ(SCRATCH[a].Drinks, 10);
    EXPECT_EQ(Live(a).Credits, 900);
}

TEST_F(Tavern, ARefusedDrinkOrMealCostsNothing) {
    int a = InTavern("alice");
    Cfg.GameAge = 0;
    std::string t = Keys(a, "BN");
    EXPECT_TRUE(Has(t, "\"Hrmph!  Don't waste my time then!\"")) << t;
    t = Keys(a, "EN");
    EXPECT_TRUE(Has(t, "(The food costs money, but I don't!)")) << t;
    // Less than either price at age 0, where a drink costs 10 and food 3, so both orders fail even
    // after a Y.
    Live(a).Credits = 2;
    t = Keys(a, "BY");
    EXPECT_TRUE(Has(t, "\"Ya Swine!  You ain't got the credits.  Get lost!\"")) << t;
    t = Keys(a, "EY");
    EXPECT_TRUE(Has(t, "(!@#%$^!%@, you don't have the money!)")) << t;
    EXPECT_EQ(Live(a).Credits, 2);
    EXPECT_EQ(SCRATCH[a].Drinks, 0);
}

TEST_F(Tavern, TheConversationIsSeededByKalDurakAndGrowsWithEachTrader) {
    int a = InTavern("alice");
    // The draw picks Kal Durak's opening line: 9 gives the one about the ale, while 10, in the
    // sysop's test below, gives the one about mirrors.
    ScriptRandom({9});
    std::string t = Keys(a, "C");
    EXPECT_TRUE(Has(t, "You listen to other Traders talking:")) << t;
    EXPECT_TRUE(Has(t, "Kal Durak:\rYou really should try the Ale here, it is amazing!\r")) << t;
    EXPECT_FALSE(Has(t, "Sysop, do you want to erase"));
    t = Keys(a, "Y");
    EXPECT_TRUE(Has(t, "Write your lines below, blank to end.")) << t;
    EXPECT_EQ(ConvoLock, a);

    // A second trader meanwhile hears it all, but has to wait to speak.
    int b = InTavern("bob");
    // The lock stops only writing. Listening goes on for bob while alice holds it.
    t = Keys(b, "CY");
    EXPECT_TRUE(Has(t, "Kal Durak:")) << t;
    EXPECT_TRUE(Has(t, "Someone else is adding right now.  Try again later.")) << t;

    Keys(a, "The ale is good\rreally\r\r");
    EXPECT_EQ(ConvoLock, -1);
    // New lines go after the seeded ones, which stay. Every line typed gets its own colour code,
    // including the empty one that ends the entry.
    EXPECT_EQ(ReadFile(ConvoFileName),
              "\n\x1b[1;36mKal Durak\x1b[1;33m:\n\x1b[0;32mYou really should try the Ale here, it is amazing!\n\n"
              "\x1b[1;36malice\x1b[1;33m:\n\x1b[0;32mThe ale is good\n\x1b[0;32mreally\n\x1b[0;32m\n");
    t = Keys(b, "CN");
    EXPECT_TRUE(Has(t, "alice:\rThe ale is good\rreally\r")) << t;
}

TEST_F(Tavern, TheSysopErasesTheConversationAndTheNextVisitorFindsItSeededAgain) {
    PutTrader(3, {.userid = "sysop"});
    int s = Docked("sysop");
    // The SYSOP key is what brings up the erase question; alice, without it, was not asked.
    Host().setKeys("sysop", {"ZVPLAY", "SYSOP"});
    Keys(s, "T");
    ScriptRandom({0});
    std::string t = Keys(s, "CN");
    EXPECT_TRUE(Has(t, "Sysop, do you want to erase this conversation?")) << t;
    Keys(s, "Y");
    // Erasing leaves an empty file. The new opening line is written only when somebody listens
    // again.
    EXPECT_EQ(ReadFile(ConvoFileName), "");
    ScriptRandom({10});
    t = Keys(s, "CN");
    EXPECT_TRUE(Has(t, "Why do mirrors invert horizontally, but not vertically?  I wonder.")) << t;
}

// The wall, by two traders: one writes, the other reads; the lock keeps a second writer out until
// the first is done or hangs up.
TEST_F(Tavern, OneTraderWritesOnTheWallAndAnotherReadsIt) {
    int a = InTavern("alice");
    int b = InTavern("bob");
    std::string t = Keys(a, "UY");
    EXPECT_TRUE(Has(t, "You warily move down a dimly lit hallway towards the restroom.")) << t;
    EXPECT_TRUE(Has(t, "(R)ead the scribblings, (W)rite on these hallowed walls, (Q) Leave ? ")) << t;

    // An empty wall has its old joke.
    t = Keys(b, "UYR");
    // The joke stands in for an empty wall and is gone once a real line has been written.
    EXPECT_TRUE(Has(t, "-=-=-=-=-=-=-=-\rThere's a secret Ferrengi base on the StarDock!")) << t;

    t = Keys(a, "W");
    EXPECT_TRUE(Has(t, "Enter your wisdom for the wall. (Return to end)")) << t;
    Keys(a, "Kilroy was here\r");
    EXPECT_EQ(WallLock, a);
    // Still at the restroom's own prompt from his reading, bob can try to write without walking in
    // again.
    t = Keys(b, "W");
    EXPECT_TRUE(Has(t, "Someone else is writing on the wall now.  Try again later.")) << t;
    // The empty line ends the writing and frees the lock, but unlike in an announcement it is not
    // stored.
    Keys(a, "and so was alice\r\r");
    EXPECT_EQ(WallLock, -1);

    t = Keys(b, "R");
    EXPECT_TRUE(Has(t, "-=-=-=-=-=-=-=-\rKilroy was here\rand so was alice\r")) << t;
    EXPECT_FALSE(Has(t, "secret Ferrengi base"));
    t = Keys(b, "Q");
    EXPECT_TRUE(Has(t, "You head back to the main room of the Tavern.")) << t;
    EXPECT_TRUE(Has(t, TavernPrompt));

    // Three records of one date: the separator and the two lines.
    std::string wall = ReadFile(WallFileName);
    // Has to hold before the records are indexed, since the file is read as a plain array of them.
    ASSERT_EQ(wall.size(), 3 * sizeof(WallRecord));
    const WallRecord *rec = reinterpret_cast<const WallRecord *>(wall.data());
    EXPECT_STREQ(rec[0].Text, WallSeparator);
    EXPECT_STREQ(rec[1].Text, "Kilroy was here");
    // One writing shares one date, separator included.
    EXPECT_EQ(rec[1].Date, rec[0].Date);
    EXPECT_EQ(rec[2].Date, rec[0].Date);
}

TEST_F(Tavern, AWriterWhoHangsUpDoesNotKeepOthersOffTheWall) {
    int a = InTavern("alice");
    int b = InTavern("bob");
    Keys(a, "UYWgone soon\r");
    EXPECT_EQ(WallLock, a);
    // The line finished before the hang-up is already on the wall and stays there; only the lock
    // goes.
    Host().hangup(a);
    EXPECT_EQ(WallLock, -1);
    std::string t = Keys(b, "UYW");
    EXPECT_TRUE(Has(t, "Enter your wisdom for the wall.")) << t;
    Keys(b, "bob too\r\r");
    t = Keys(b, "R");
    EXPECT_TRUE(Has(t, "gone soon\r")) << t;
    EXPECT_TRUE(Has(t, "bob too\r"));
}

TEST_F(Tavern, AProfaneLineIsDroppedAndTheWriterGoesOn) {
    int a = InTavern("alice");
    // The second line is refused without ending the entry, so the third follows the first directly
    // on the wall.
    std::string t = Keys(a, "UYWclean words\rfuck you\rmore clean words\r\r");
    EXPECT_TRUE(Has(t, "Please keep it clean!")) << t;
    t = Keys(a, "R");
    EXPECT_TRUE(Has(t, "clean words\rmore clean words\r")) << t;
    EXPECT_FALSE(Has(t, "fuck"));
}

TEST_F(Tavern, AWallReadWhileAnotherAppendsShowsEveryEarlierRecordAndTheNewOnesGoAtTheEnd) {
    int a = InTavern("alice");
    int b = InTavern("bob");
    Keys(a, "UYWline one\rline two\rline three\r\r");
    // Bob's reading has the shared file's place somewhere in the middle while alice writes more.
    Keys(b, "UY");
    Host().clear(b);
    Host().send(b, "R");
    // A single cycle starts bob's reading without letting it finish, so alice's keys are handled
    // in the middle of it. Typing his R with Keys would have run it to the end.
    Host().cycle();
    Keys(a, "Wline four\r\r");
    std::string t = Host().text(b);
    EXPECT_TRUE(Has(t, "-=-=-=-=-=-=-=-\rline one\rline two\rline three\r")) << t;
    std::string wall = ReadFile(WallFileName);
    // Each writing brings its own separator: one and three lines, then one and one line, make six
    // records. An append at the reader's place in the file would overwrite earlier ones.
    ASSERT_EQ(wall.size(), 6 * sizeof(WallRecord));
    const WallRecord *rec = reinterpret_cast<const WallRecord *>(wall.data());
    EXPECT_STREQ(rec[3].Text, "line three");
    EXPECT_STREQ(rec[4].Text, WallSeparator);
    EXPECT_STREQ(rec[5].Text, "line four");
}

TEST_F(Tavern, TheSysopErasesTheWall) {
    PutTrader(3, {.userid = "sysop"});
    int s = Docked("sysop");
    Host().setKeys("sysop", {"ZVPLAY", "SYSOP"});
    Keys(s, "T");
    // The question mark comes after the entry is closed, so it is answered by the restroom's menu,
    // which lists erasing for a sysop.
    std::string t = Keys(s, "UYWsomething\r\r?");
    EXPECT_TRUE(Has(t, "<E>rase datafile (Sysop only)")) << t;
    Keys(s, "EY");
    EXPECT_EQ(ReadFile(WallFileName), "");
    t = Keys(s, "R");
    EXPECT_TRUE(Has(t, "There's a secret Ferrengi base on the StarDock!")) << t;
    // Others have no E.
    int a = InTavern("alice");
    t = Keys(a, "UY?");
    // The same menu seen by alice, who has no SYSOP key.
    EXPECT_FALSE(Has(t, "<E>rase")) << t;
}

}  // namespace
