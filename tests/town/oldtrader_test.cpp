// oldtrader_test.cpp - the old trader: small talk and rude words, rumours sold by subject and
// picked by weight with scripted draws, the classes withheld by alignment, the cheat's tenfold
// prices, the underground's password and the trace on a trader.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/random.h"
#include "host/htime.h"
#include "engine/btrieve.h"
#include "places/stardock/town.h"
#include "tests/support/records.h"
#include "tests/town/towntest.h"

namespace {

// The end of the old trader's question; seeing it means he is waiting for another subject.
const char *const Question = "> ";
const char *const FareWell = "\"Fare well\"";

class OldTrader : public TownTest {
protected:
    // Alice (player 1) with the credits and alignment of `alice`, bob (player 2), and the rumours.
    void Begin(const TraderSpec &alice, const std::vector<Rumour> &rumours) {
        // Bob's experience matters to the trace tests, where the price falls as the target's
        // experience rises.
        StartWith({alice, {.userid = "bob", .experience = 9000}});
        SetRumours(rumours);
        a_ = Docked("alice");
        // The first T goes from the dock to the tavern and the second from the tavern to the old
        // trader. Begin thus ends at his question, ready for Ask.
        Keys(a_, "T");
        std::string t = Keys(a_, "T");
        EXPECT_TRUE(Has(t, "\"Why hello der matey!  Have a sit and buy me an ale, eh?\"")) << t;
        EXPECT_TRUE(Has(t, "(Enter the subject you want to know about, blank to exit)"));
    }
    std::string Ask(const std::string &subject) { return Keys(a_, subject + "\r"); }
    int a_ = -1;
};

// A rumour holds its subject, price, class letter, weight and two lines of text. These two share a
// subject, so asking for it needs a weighted pick.
const std::vector<Rumour> TwoFerrengi = {
    {"FERRENGI", 300, 'A', 3, "The first one", "of two"},
    {"FERRENGI", 500, 'A', 1, "The second one", "of two"},
};

// ends tells whether the answer sends the trader back to the tavern or leaves her at the question.
struct Talk {
    const char *subject;
    const char *answer;
    bool ends;
};

class SmallTalk : public OldTrader, public testing::WithParamInterface<Talk> {};

TEST_P(SmallTalk, CannedAnswersComeBeforeTheRumours) {
    const Talk &c = GetParam();
    Begin({.userid = "alice"}, TwoFerrengi);
    std::string t = Ask(c.subject);
    EXPECT_TRUE(Has(t, c.answer)) << c.subject << ": " << t;
    // Compares both ways: the tavern prompt must appear when the talk ends and must be absent when
    // it goes on.
    EXPECT_EQ(Has(t, TavernPrompt), c.ends) << t;
    // The price line would mean that the subject had got as far as the rumours.
    EXPECT_FALSE(Has(t, "it's gonna cost ya"));
}

// An opening part of a keyword is enough: GOOD matches the start of GOODBYE. Lower case works as
// well, as "so long" shows.
INSTANTIATE_TEST_SUITE_P(
    OldTrader, SmallTalk,
    testing::Values(Talk{"", FareWell, true}, Talk{"GOODBYE", FareWell, true},
                    Talk{"b", FareWell, true},   // a single letter: BYE
                    Talk{"GOOD", FareWell, true}, Talk{"so long", FareWell, true},
                    Talk{"THANK YOU", "\"You're welcome\"", false}, Talk{"hello", "\"Hello der.\"", false},
                    Talk{"ORAL", "\"You really need to ask the girls in back about that.\"", false}),
    [](const testing::TestParamInfo<Talk> &i) { return CaseName(std::string("subject ") + i.param.subject); });

// A match must begin where a word begins, but it may run over several words and stop inside one.
// "LONG LATER B" fits the list as it stands, "LONG BYE" fails because those words are not
// neighbours, and "ONG" fails because it begins inside a word.
TEST(Keywords, ASubjectMatchesFromAnyWordOnToTheEndOfTheList) {
    const char *list = " GOODBYE BYE SO LONG LATER BYE BYE ";
    EXPECT_TRUE(MatchesKeyword("B", list));
    EXPECT_TRUE(MatchesKeyword("SO LONG", list));
    EXPECT_TRUE(MatchesKeyword("LONG LATER B", list));
    EXPECT_TRUE(MatchesKeyword("later", list));
    EXPECT_FALSE(MatchesKeyword("LONG BYE", list));
    EXPECT_FALSE(MatchesKeyword("ONG", list));
    EXPECT_FALSE(MatchesKeyword("FERRENGI", list));
}

// The weighted pick: r = rand() mod the sum, and the first candidate whose weight brings r to 0
// or below is told.
struct Pick {
    int16_t first, second;
    int draw;
    const char *told;
};

class WeightedPick : public OldTrader, public testing::WithParamInterface<Pick> {};

TEST_P(WeightedPick, TheRumourToldFollowsTheDraw) {
    const Pick &c = GetParam();
    // Both rumours cost 300, so the offer reads the same whichever is picked and only the lines
    // told after payment show the choice.
    Begin({.userid = "alice", .credits = 10000},
          {{"FERRENGI", 300, 'A', c.first, "The first one", "of two"},
           {"FERRENGI", 300, 'A', c.second, "The second one", "of two"}});
    ScriptRandom({c.draw});
    std::string t = Ask("ferrengi");
    // The pick has already been made when the price is offered, before she agrees to anything.
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_TRUE(Has(t, "\"I can tell you something about FERRENGI, but it's gonna cost ya!\"")) << t;
    EXPECT_TRUE(Has(t, "\"Would ye pay me 300 credits for it?\" ")) << t;
    t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "\"Here's what I've heard about FERRENGI\"")) << t;
    // The two lines of the rumour are checked together, so lines from different rumours cannot
    // pass.
    EXPECT_TRUE(Has(t, std::string(c.told) + "\rof two\r")) << t;
    EXPECT_EQ(Live(a_).Credits, 10000 - 300);
    EXPECT_TRUE(Has(t, Question));
}

// With weights 1 and 3 the sum is 4. Draw 1 gives 1 - 1 = 0, so the first is told; draw 2 gives 2
// - 1 = 1, then 1 - 3 = -2, so the second is. With weights 3 and 1, draw 3 gives 3 - 3 = 0 and the
// first is told. Draw 0 goes to the first in either order.
INSTANTIATE_TEST_SUITE_P(OldTrader, WeightedPick,
                         testing::Values(Pick{3, 1, 0, "The first one"}, Pick{3, 1, 3, "The first one"},
                                         Pick{1, 3, 0, "The first one"}, Pick{1, 3, 1, "The first one"},
                                         Pick{1, 3, 2, "The second one"}, Pick{1, 3, 3, "The second one"},
                                         // rand() mod 4: 7 is 3
                                         Pick{1, 3, 7, "The second one"}),
                         [](const testing::TestParamInfo<Pick> &i) {
                             // Test names are built from the numbers alone, which keeps them
                             // unique and within the letters and digits googletest accepts.
                             return "Weights" + std::to_string(i.param.first) + "And" + std::to_string(i.param.second) +
                                    "Draw" + std::to_string(i.param.draw);
                         });

TEST_F(OldTrader, ASingleRumourIsAlwaysToldAndNoPayMeansNoLines) {
    Begin({.userid = "alice"}, {{"STARDOCK", 100, 'A', 5, "Docking costs a turn", "."}});
    // The highest remainder for a weight of 5: 4 - 5 is below 0, so the single candidate is still
    // reached.
    ScriptRandom({4});
    std::string t = Ask("STARDOCK");
    t += Keys(a_, "N");
    EXPECT_TRUE(Has(t, "\"Oh well...\"")) << t;
    EXPECT_FALSE(Has(t, "Docking costs a turn"));
    // The specification gives alice no credits, so this relies on the harness starting a trader
    // with 1,000.
    EXPECT_EQ(Live(a_).Credits, 1000);
}

// told is whether a trader of this alignment is offered a rumour with the letter klass.
struct Withheld {
    const char *name;
    int32_t alignment;
    char klass;
    bool told;
};

class Classes : public OldTrader, public testing::WithParamInterface<Withheld> {};

TEST_P(Classes, ARumourIsWithheldFromTheAlignmentItsLetterNames) {
    const Withheld &c = GetParam();
    Begin({.userid = "alice", .alignment = c.alignment}, {{"CLOAK", 100, c.klass, 1, "Cloaks wear out", "."}});
    // Zeroes suit both outcomes: an offered rumour is picked with 0, and a withheld one leads to
    // the shrug that draw 0 selects. The draws left over are not checked, since the two paths need
    // not use the same number.
    ScriptRandom({0, 0});
    std::string t = Ask("CLOAK");
    EXPECT_EQ(Has(t, "it's gonna cost ya"), c.told) << t;
    if (!c.told) {
        EXPECT_TRUE(Has(t, "\"CLOAK you say?  Can't say I know what you mean!\"")) << t;
    }
}

// The sign of the alignment decides: B is kept from those above 0, G from those below 0 and N from
// those at exactly 0. A is offered to the neutral trader whom N shuts out.
INSTANTIATE_TEST_SUITE_P(OldTrader, Classes,
                         testing::Values(Withheld{"good never hear B", 5, 'B', false},
                                         Withheld{"good hear G", 5, 'G', true},
                                         Withheld{"evil never hear G", -5, 'G', false},
                                         Withheld{"evil hear B", -5, 'B', true},
                                         Withheld{"neutral never hear N", 0, 'N', false},
                                         Withheld{"neutral hear A", 0, 'A', true}),
                         [](const testing::TestParamInfo<Withheld> &i) { return CaseName(i.param.name); });

TEST_F(OldTrader, WeightsThatAddUpToNothingGetAShrugWithoutAPick) {
    // A weight of 0 makes the sum 0, and a remainder by 0 is undefined, so the pick has to be
    // skipped before it draws.
    Begin({.userid = "alice"}, {{"LIMPET", 100, 'A', 0, "Never told", "."}});
    // The only draw is the shrug's.
    ScriptRandom({11});
    std::string t = Ask("LIMPET");
    EXPECT_TRUE(Has(t, "\"Don't even get me started about LIMPET!\"")) << t;
    // Had the pick drawn first, it would have used the 11 and the shrug would have had no scripted
    // number.
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
}

TEST_F(OldTrader, AFailedPaymentMakesEveryLaterPriceTenfold) {
    Begin({.userid = "alice", .credits = 400}, {{"FERRENGI", 500, 'A', 1, "Only one", "."}});
    // 500 credits with 400 on hand: a cheat.
    ScriptRandom({0});
    std::string t = Ask("FERRENGI");
    ASSERT_TRUE(Has(t, "\"Would ye pay me 500 credits for it?\" ")) << t;
    t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "\"Tryin to cheat me eh? You bum! You ain't got the dough!\"")) << t;
    EXPECT_EQ(Live(a_).Credits, 400);
    // Each question about a rumour makes its own pick, so the draw has to be scripted again.
    ScriptRandom({0});
    t = Ask("FERRENGI");
    EXPECT_TRUE(Has(t, "\"Would ye pay me 5,000 credits for it?\" ")) << t;
    // Declining the raised price leaves the mark in place; it is leaving the table that clears it.
    Keys(a_, "N");
    // Sitting down again starts afresh.
    Ask("");
    Keys(a_, "T");
    ScriptRandom({0});
    t = Ask("FERRENGI");
    EXPECT_TRUE(Has(t, "\"Would ye pay me 500 credits for it?\" ")) << t;
}

TEST_F(OldTrader, ARudeWordCostsAPointOfEachOnceADayAndMarksACheat) {
    Begin({.userid = "alice", .credits = 10000, .alignment = 5, .experience = 10}, TwoFerrengi);
    std::string t = Ask("DAMN");
    EXPECT_TRUE(Has(t, "\"So ye think yur mighty big usin words like that?  Save it for sumun else.\"")) << t;
    EXPECT_TRUE(Has(t, "For using such language Your alignment went down by 1 point(s).")) << t;
    EXPECT_TRUE(Has(t, "and you LOSE 1 experience point(s).")) << t;
    EXPECT_EQ(Live(a_).Alignment, 4);
    EXPECT_EQ(Live(a_).Experience, 9);
    // This date is what makes the penalty fall once a day: it now holds today, so the second rude
    // word below costs nothing.
    EXPECT_EQ(Live(a_).LastDateTrap, today());
    t = Ask("shit");
    EXPECT_FALSE(Has(t, "For using such language")) << t;
    EXPECT_EQ(Live(a_).Alignment, 4);
    EXPECT_EQ(Live(a_).Experience, 9);
    // Draw 0 picks the first rumour, 0 - 3 being below 0. Its price of 300 comes out as 3,000, so
    // the rude word alone has raised the prices, without any failed payment.
    ScriptRandom({0});
    t = Ask("FERRENGI");
    EXPECT_TRUE(Has(t, "3,000 credits")) << t;
}

TEST_F(OldTrader, TheUndergroundSubjectLeadsToItsPassword) {
    Begin({.userid = "alice", .credits = 1000},
          {{"UNDERGROUND", 50, 'A', 1, "A door below the docks", "."}, {"MAFIA", 50, 'A', 1, "Same thing", "."}});
    Cfg.GameAge = 10;
    // The bound is the size of the field itself, so the password is cut to fit and always ends in
    // a null.
    std::snprintf(Cfg.UGPassword, sizeof Cfg.UGPassword, "%s", "SESAME");
    ScriptRandom({0});
    std::string t = Ask("UNDERGROUND");
    // She declines the rumour itself, and the offer of the password follows all the same.
    t += Keys(a_, "N");
    EXPECT_TRUE(Has(t, "\"But if ye want to know about the Underground, ye should ask them!\"")) << t;
    EXPECT_TRUE(Has(t, "\"Would ye like to know the password to get in?\" ")) << t;
    t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "\"The password will cost ya 200, will ye pay? ")) << t;
    t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "The password today is \"SESAME\"")) << t;
    // 1,000 - 200: the declined rumour has cost nothing.
    EXPECT_EQ(Live(a_).Credits, 800);

    // Short of money: a cheat, and the next price is 2,000.
    Live(a_).Credits = 100;
    ScriptRandom({0});
    t = Ask("MAFIA");
    // N declines the rumour, the first Y asks for the password and the second agrees to pay 200
    // with 100 in hand.
    t += Keys(a_, "NYY");
    EXPECT_TRUE(Has(t, "\"Tryin to cheat me eh? You bum!\"")) << t;
    EXPECT_FALSE(Has(t, "SESAME"));
    ScriptRandom({0});
    t = Ask("MAFIA");
    // One Y fewer than before, so the keys stop at the price question: 200 * 10 = 2,000.
    t += Keys(a_, "NY");
    EXPECT_TRUE(Has(t, "\"The password will cost ya 2,000, will ye pay? ")) << t;
}

class Trace : public OldTrader {
protected:
    // The base set-up has to run first, because Begin puts traders and rumours into the world it
    // prepares.
    void SetUp() override {
        OldTrader::SetUp();
        // The question about a particular person follows a rumour on TRADER, so there has to be
        // one on file. The 100,000 credits cover the dearest trace, 10,000.
        Begin({.userid = "alice", .credits = 100000}, {{"TRADER", 10, 'A', 1, "Traders come and go", "."}});
    }
    // The trace yields after every sector without a find: the host runs until it has told.
    std::string TraceRuns() { return KeysUntil(a_, "Y", "\r> "); }
    // Up to the trace's price for bob.
    std::string AskForBob() {
        // Used up by the pick of the single rumour. The draws of the trace must therefore be
        // scripted after this call, or they would be spent or replaced here.
        ScriptRandom({0});
        std::string t = Ask("TRADER");
    t += Keys(a_, "N");
        EXPECT_TRUE(Has(t, "\"Is it a particular person you be int'rsted in mate?\" ")) << t;
        t = Keys(a_, "Y");
        EXPECT_TRUE(Has(t, "Which Trader ?")) << t;
        // Sends the name and the Y that confirms it, and returns the text with the price. The
        // trace has not begun: the next Y or N answers that price.
        return Keys(a_, "bob\rY");
    }
    // A port in the sector where bob's ship last docked on the date (the harness starts on 2 June
    // 2025).
    void BobDockedAt(uint16_t sector, uint16_t date) {
        PortRecord p = NewPort(SparePortId(), sector);
        // The port remembers the last visitor by the ship's name, so this text has to equal the
        // name the harness gives bob's ship.
        std::snprintf(p.LastPorted, sizeof p.LastPorted, "%s", "bob's ship");
        p.LastDayPorted = date;
        PlacePort(p);
    }
};

TEST_F(Trace, APortWhereTheShipDockedIsFoundByTheDrawnSectors) {
    // From 30 May to 2 June is three days, across the end of a month: the 31st, the 1st and the
    // 2nd.
    BobDockedAt(57, dos_pack_date(2025, 5, 30));
    std::string t = AskForBob();
    EXPECT_TRUE(Has(t, "\"I may not find anything about em, but then again I might!\"")) << t;
    // 9,000 experience: 10,000 - 9,000 is below the least price.
    EXPECT_TRUE(Has(t, "\"Would ye pay 2,000 for me to do a trace on em? ")) << t;
    // The second sector drawn is 46 + 11.
    ScriptRandom({0, 46});
    // The first draw, 0, looks at sector 0 + 11 = 11 and finds nothing, so the trace yields once
    // and a single Keys call would not be enough.
    t = TraceRuns();
    EXPECT_TRUE(Has(t, "\"That trader docked at Test Harbour in sector 57, 3 days ago.\"")) << t;
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_EQ(Live(a_).Credits, 100000 - 2000);
}

TEST_F(Trace, TheDrawsCoverSectorsElevenToTheLastAndNeverTheFirstTen) {
    BobDockedAt(100, today());
    AskForBob();
    // With 100 sectors the draw is taken modulo 90 and 11 is added. 89 is the largest remainder
    // and gives sector 100, the last one.
    ScriptRandom({89});
    // The first sector drawn is already the right one, so the answer comes without a yield.
    std::string t = Keys(a_, "Y");
    EXPECT_TRUE(Has(t, "\"That trader docked at Test Harbour in sector 100, Today!\"")) << t;

    // Twenty draws (100 sectors / 5), each of them sector 11: nothing there.
    SetSectorPort(100, 0);
    SetSectorPort(11, 0);
    AskForBob();
    // 90 modulo 90 is 0, which gives sector 11 again rather than 101. With all the draws used, the
    // trace has stopped at its own limit and not at a find.
    ScriptRandom(std::vector<int>(20, 90));
    t = TraceRuns();
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_TRUE(Has(t, "\"Hmmm, I ain't gettin nothin about that trader, sorry.\"")) << t;
}

TEST_F(Trace, TheLessKnownTheTargetTheDearerTheTrace) {
    // Bob is not in the game, so his experience is read from the file and has to be changed there.
    PlayerRecord bob = FileRecord<PlayerRecord>(PlayerFile, 2);
    bob.Experience = 0;
    PutRecord(PlayerFile, bob, 2);
    std::string t = AskForBob();
    // 10,000 less an experience of 0 is the full price.
    EXPECT_TRUE(Has(t, "\"Would ye pay 10,000 for me to do a trace on em? ")) << t;
    t = Keys(a_, "N");
    EXPECT_TRUE(Has(t, "\"Nuttins free Stranger...\"")) << t;
    // Nothing is charged for a trace that was declined.
    EXPECT_EQ(Live(a_).Credits, 100000);
}

TEST_F(Trace, ATinyUniverseHasNothingToTrace) {
    AskForBob();
    const uint16_t sectors = Cfg.Sectors;
    // The sector count changes only after the price has been offered, so the trace alone sees it.
    // Ten sectors less the first ten leave a range of 0, which cannot be drawn from.
    Cfg.Sectors = 10;
    std::string t = Keys(a_, "Y");
    // Put back before the checks, so that whatever runs afterwards sees the usual universe.
    Cfg.Sectors = sectors;
    EXPECT_TRUE(Has(t, "\"Hmmm, I ain't gettin nothin about that trader, sorry.\"")) << t;
    // AskForBob has used its one draw and no other is scripted: the trace must give up without
    // choosing a sector.
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
}

}  // namespace
