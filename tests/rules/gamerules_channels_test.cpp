// gamerules_channels_test.cpp - sector contents and density, alignment titles, random names, the
// Ferrengi classes, planet classes and defenders, corporation totals, and the explored share.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "tests/rules/rulestest.h"

namespace {

// Checks rules that turn game state into a number, a name or a class: sector density, titles,
// Ferrengi strength, planet classes and defenders, corporation totals and the explored share. Most
// tests walk a table of cases placed on both sides of each threshold. Those that need a universe
// use this fixture to write sectors, planets and traders first, then call the rule directly or in
// a playing trader's name. Where a rule draws random numbers, ScriptRandom supplies the draws in
// order and ScriptedDrawsLeft confirms that they were all used.
class GameRules : public testing::Test, public RulesTest {
protected:
    // A sector with nothing in it but its warps.
    static SectorRecord EmptySector(uint16_t n) {
        SectorRecord s;
        // Reading first keeps the warps; only the contents are cleared below.
        ReadSector(n, &s);
        s.Beacon[0] = '\0';
        s.PortID = 0;
        s.Asteroids = 0;
        s.Fighters = 0;
        s.MinesArmid = s.MinesLimpet = 0;
        WriteSector(&s, 0);
        // The written record is also returned, so a test can add contents and write it again.
        return s;
    }
};

TEST(AlignmentName, TitlesAtTheirThresholds) {
    // The bounds triple from 100 up to 656100, and each bound still belongs to the milder title:
    // 100 is Tolerant, 101 Polite. The negative side mirrors this, and beyond 4500000 either way
    // the title is Off the Scale.
    struct Case { int32_t a; const char *title; } cases[] = {
        {0, "Neutral"},        {1, "Tolerant"},         {100, "Tolerant"},     {101, "Polite"},
        {300, "Polite"},       {301, "Nice"},           {901, "Unselfish"},    {2701, "Giving"},
        {8101, "Forgiving"},   {24301, "Gallant"},      {72901, "Knightly"},   {218701, "Princely"},
        {656100, "Princely"},  {656101, "Saintly"},     {4500000, "Saintly"},  {4500001, "Off the Scale"},
        {-1, "Rude"},          {-100, "Rude"},          {-101, "Crass"},       {-301, "Harsh"},
        {-901, "Mean"},        {-2701, "Dastardly"},    {-8101, "Conniving"},  {-24301, "Loathsome"},
        {-72901, "Brutal"},    {-218701, "Evil"},       {-656101, "Demonic"},  {-4500000, "Demonic"},
        {-4500001, "Off the Scale"},
    };
    for (const Case &c : cases) EXPECT_STREQ(AlignmentName(c.a), c.title) << c.a;
}

TEST(FerrengiClasses, BySlot) {
    // With these sizes the expected fighters are 3000 / 15 = 200, 7500 / 10 = 750 and 15000 / 15 =
    // 1000.
    FerrengiFightersSmall = 3000;
    FerrengiFightersMedium = 7500;
    FerrengiFightersLarge = 15000;
    // Name, odds and fighters change at slots 20 and 30, but the value changes one slot later: 20
    // is still worth 50 and 21 is worth 75, 30 is worth 75 and 31 is worth 100.
    struct Case { int slot; const char *name; int odds; int32_t fighters; int value; } cases[] = {
        {0, "Ferrengi Assault Trader", 10, 200, 50},   {19, "Ferrengi Assault Trader", 10, 200, 50},
        {20, "Ferrengi Battle Cruiser", 12, 750, 50},  {21, "Ferrengi Battle Cruiser", 12, 750, 75},
        {29, "Ferrengi Battle Cruiser", 12, 750, 75},  {30, "Ferrengi Dreadnought", 14, 1000, 75},
        {31, "Ferrengi Dreadnought", 14, 1000, 100},   {39, "Ferrengi Dreadnought", 14, 1000, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_STREQ(FerrengiClassName(c.slot), c.name);
        EXPECT_EQ(FerrengiOdds(c.slot), c.odds);
        EXPECT_EQ(FerrengiFighters(c.slot), c.fighters);
        EXPECT_EQ(FerrengiClassValue(c.slot), c.value);
    }
}

TEST(SmallRules, PercentAndYesNo) {
    EXPECT_EQ(PercentOf(1, 3), 33);
    // The fraction is cut off, not rounded: 66.7 becomes 66. Results above 100 are not capped.
    EXPECT_EQ(PercentOf(2, 3), 66);
    EXPECT_EQ(PercentOf(150, 100), 150);
    EXPECT_STREQ(YesNoText(1), "Yes");
    EXPECT_STREQ(YesNoText(0), "No");
}

TEST_F(GameRules, AnEmptySectorReadsZeroAndOneShipAPortAndThreeFightersRead153) {
    EmptySector(30);
    // The sector still has its warps, so they add nothing to the density.
    EXPECT_EQ(SectorDensity(30), 0);
    SectorRecord s = EmptySector(30);
    s.PortID = 4;
    s.Fighters = 3;
    WriteSector(&s, 0);
    SetShipInfo(50, ShipInfoEntry{30, 0, 0});           // unmanned
    // An unmanned ship counts 38, a port 100 and each of the three fighters 5.
    EXPECT_EQ(SectorDensity(30), 38 + 100 + 15);
}

TEST_F(GameRules, DensityCountsEverythingInTheSector) {
    SectorRecord s = EmptySector(30);
    strcpy(s.Beacon, "Keep out");
    s.PortID = -2;                       // debris of a destroyed port
    s.MinesArmid = 2;
    s.MinesLimpet = 3;
    s.Asteroids = 4;
    WriteSector(&s, 0);
    SetShipInfo(50, ShipInfoEntry{30, 7, 0});           // manned
    SetShipInfo(51, ShipInfoEntry{30, 0, ShipCloaked}); // cloaked ships do not show
    SetShipInfo(52, ShipInfoEntry{31, 0, 0});           // another sector
    SetPlanetLocation(3, 30);
    AlienLocation[4] = 30;
    FerrengiLocation[2] = 30;            // a light Ferrengi
    FerrengiLocation[25] = 30;           // a heavier one
    FerrengiMother.Sector = 30;
    Cfg.CValiantLocation = 30;
    // In order: beacon 1, port debris 50, armid mines 2 x 10, limpet mines 3 x 2, asteroids 4 x
    // 21, the manned ship 40, the planet 500, the alien 40, the three Ferrengi entries 217
    // together, and the Valiant 512. The cloaked ship and the one in sector 31 add nothing.
    double expected = 1 + 50 + 20 + 6 + 84 + 40 + 500 + 40 + (77 + 40 + 100) + 512;
    EXPECT_EQ(SectorDensity(30), expected);
    EXPECT_EQ(FerrengiWeight(30), 217);
    // Three Ferrengi entries are in the sector and the answer is still 1: it tells presence, not
    // number.
    EXPECT_EQ(FerrengiInSector(30), 1);
    EXPECT_EQ(AlienInSector(30), 1);
    EXPECT_EQ(AliensInSector(30), 1);
    EXPECT_EQ(PlanetsInSector(30), 1);
    EXPECT_EQ(FederalInSector(30), 1);
    Cfg.CIntrepidLocation = Cfg.CLexingtonLocation = 30;
    EXPECT_EQ(SectorDensity(30), expected + 489 + 462);
    EXPECT_EQ(FerrengiInSector(31), 0);
    EXPECT_EQ(FederalInSector(31), 0);
}

// A capital letter and at least one small one, twice, with one space between.
bool TwoCapitalisedWords(const std::string &name) {
    size_t space = name.find(' ');
    // Only the first space splits the name; a second one would end up in the second word and fail
    // the small-letter check.
    if (space == std::string::npos) return false;
    for (const std::string &w : {name.substr(0, space), name.substr(space + 1)}) {
        // The cast matters because isupper and islower are undefined for negative char values.
        if (w.size() < 2 || !std::isupper(static_cast<unsigned char>(w[0]))) return false;
        for (size_t k = 1; k < w.size(); ++k)
            if (!std::islower(static_cast<unsigned char>(w[k]))) return false;
    }
    return true;
}

TEST(RandomNames, TwoCapitalisedWordsOfLetters) {
    for (int i = 0; i < 200; ++i) {
        // All three names are made before the loop body first runs. If the functions shared one
        // buffer, the loop would see the last name three times.
        for (const char *name : {RandomAlienName(), RandomShipName(), RandomFerrengiName()}) {
            EXPECT_TRUE(TwoCapitalisedWords(name)) << name;
            // Strictly less, so that the terminating zero also fits in the field.
            EXPECT_LT(strlen(name), sizeof(FerrengiRecord::Commander)) << name;
        }
    }
}

TEST(RandomNames, ATwoLetterSoundStartsTheWordWithItsCapital) {
    // A consonant draws r mod 6; 1 picks a sound by a second draw mod 3.
    ScriptRandom({1, 0});
    // The script covers only the opening sound, so only the first two letters can be compared.
    EXPECT_EQ(std::string(RandomFerrengiName()).substr(0, 2), "Ch");
    ScriptRandom({7, 2});
    // 7 mod 6 = 1 picks a sound, and 2 mod 3 = 2 picks the third one.
    EXPECT_STREQ(RandomConsonant(), "th");
    ScriptRandom({0, 0});                // otherwise a letter by a second draw mod 21
    EXPECT_STREQ(RandomConsonant(), "b");
    ScriptRandom({2, 20});
    // 2 is not 1, so a single letter is taken; index 20 is the last of the 21 consonants.
    EXPECT_STREQ(RandomConsonant(), "z");
    ScriptRandom({4});
    // A vowel takes one draw, not two: index 4 of a, e, i, o, u.
    EXPECT_STREQ(RandomVowel(), "u");
    // An alien name: C V C V, blank, C V V C V C.
    ScriptRandom({0, 2, 0, 0, 3, 2, 1, 1, 0, 3, 0, 11, 4, 0, 13});
    // A consonant uses two draws and a vowel one: 0,2 is d, 0 is a, 0,3 is f, 2 is i; then 1,1 is
    // sh, 0 is a, 3 is o, 0,11 is p, 4 is u and 0,13 is r. That makes 15 draws.
    EXPECT_STREQ(RandomAlienName(), "Dafi Shaopur");
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
}

TEST_F(GameRules, PlanetClassByDrawsCrowdingAndHazard) {
    // The first draw gains 10 for each planet already there and loses 10 and the hazard; the
    // result is not allowed below 0. A second draw ending in 5 replaces the first by a third draw.
    struct Case { int planetsThere; uint8_t hazard; std::vector<int> draws; int cls; } cases[] = {
        {0, 0, {53, 0}, 0},        // 53 - 10 = 43: class M
        {0, 0, {54, 0}, 1},        // 44: K
        {0, 0, {60, 0}, 1},        // 50: K
        {0, 0, {61, 0}, 2},        // 51: O
        {0, 0, {85, 0}, 3},        // 75: L
        {0, 0, {86, 0}, 4},        // 76: C
        {0, 0, {91, 0}, 5},        // 81: H
        {0, 0, {10, 5, 98}, 6},    // the second draw ends in 5: a fresh 98, U
        {0, 0, {99, 15, 3}, 0},    // replaced by 3: M
        {2, 0, {90, 0}, 6},        // 90 + 20 - 10 = 100 at most: U
        {0, 50, {99, 0}, 0},       // 89 less 50 hazard: M
        {0, 95, {99, 0}, 0},       // below 0 is 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.draws[0]);
        SectorRecord s = EmptySector(30);
        s.Asteroids = c.hazard;
        WriteSector(&s, 0);
        // Every planet is placed anew, because one left in sector 30 by the universe or by an
        // earlier case would add 10.
        for (uint16_t n = 1; n <= Cfg.Planets; ++n) SetPlanetLocation(n, n <= c.planetsThere ? 30 : 0);
        ScriptRandom(c.draws);
        EXPECT_EQ(RandomPlanetClass(30), c.cls);
        // Two draws are used normally and three when the first is replaced; a rule that stops
        // drawing too early leaves some over.
        EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    }
}

TEST_F(GameRules, ExploredShareIsTruncated) {
    MakeTrader(3, "Alice");
    int a = Play("alice", 3);
    PlayerRecord &me = pUsers[a]->Player;
    // The universe has 40 sectors here, so 39 explored is 97.5 percent, shown as 97.
    struct Case { int explored; int percent; } cases[] = {{0, 0}, {10, 25}, {39, 97}, {40, 100}};
    for (const Case &c : cases) {
        memset(me.Explored, 0, sizeof me.Explored);
        // One bit stands for each sector: sector 1 is bit 0 of byte 0, sector 9 is bit 0 of byte
        // 1.
        for (int s = 1; s <= c.explored; ++s) me.Explored[(s - 1) / 8] |= static_cast<uint8_t>(1 << ((s - 1) % 8));
        // Byte 5, bit 7. If it were counted, the last case would have 41 of 40 sectors.
        me.Explored[5] |= 0x80;            // sector 48 lies outside this universe
        RunOn(a, [&] { EXPECT_EQ(ExploredPercent(), c.percent) << c.explored; });
    }
}

TEST_F(GameRules, CorporationTotalsCountLivingMembers) {
    PutCorp(4, "Traders Guild", 5);
    PlayerRecord a = MakeTrader(5, "Ann", 11, 64004);
    a.Alignment = 300;
    a.Experience = 1000;
    PutPlayer(a);
    PlayerRecord b = MakeTrader(6, "Ben", 11, 64004);
    b.Alignment = -100;
    b.Experience = 50;
    PutPlayer(b);
    PlayerRecord c = MakeTrader(7, "Cid", 11, 64004);
    c.Alignment = 9999;
    c.Experience = 9999;
    c.KillerID = 5;                        // destroyed: counted as a member, not in the totals
    PutPlayer(c);
    MakeTrader(8, "Dee", 11, 64003);
    // 300 - 100 = 200; Cid's 9999 would show at once if he were included.
    EXPECT_EQ(CorpAlignmentTotal(64004), 200);
    // The corporation is given by number here and by id above; both forms find the same members.
    EXPECT_EQ(CorpExperienceTotal(4), 1050);
    EXPECT_EQ(CorpMemberCount(64004), 3);
    EXPECT_EQ(CorpMemberCount(64009), 0);
}

TEST_F(GameRules, APlanetIsDefendedByItsOwnersInSpaceBesideIt) {
    MakeTrader(3, "Alice", 12);
    MakeTrader(4, "Bob", 12);
    MakeTrader(6, "Dan", 12, 64005);
    MakeTrader(7, "Eve", 12, 64005);
    PlanetRecord p = FilePlanet(9);
    p.Location = 12;
    p.OwnerID = 4;
    PutPlanet(p);
    PlanetRecord corp = FilePlanet(10);
    corp.Location = 12;
    corp.OwnerID = 64005;
    PutPlanet(corp);
    PlanetRecord fed = FilePlanet(11);
    fed.Location = 5;
    fed.OwnerID = 4;
    PutPlanet(fed);
    int a = Play("alice", 3);
    RunOn(a, [] {
        EXPECT_EQ(OwnsPlanet(9), 0);
        // Only Alice is in the game: Bob defends from his stored position although he is not
        // playing.
        EXPECT_EQ(PlanetDefender(9), 4);
        EXPECT_EQ(PlanetDefender(10), 7);      // the last member who qualifies
        EXPECT_EQ(PlanetDefender(11), 0);      // in Federation space nobody defends
    });
    // Bob was in sector 12 until now, which alone would explain the 0 above. With him beside the
    // planet, only the sector itself can rule him out.
    SetPlayerLocation(4, 5);
    RunOn(a, [] { EXPECT_EQ(PlanetDefender(11), 0); });
    SetPlayerLocation(4, 12);
    SetShipCloaked(4, true);             // a cloaked owner does not defend
    PlayerRecord landed = FilePlayer(7);
    landed.PlanetID = 10;                      // nor one who is landed
    PutPlayer(landed);
    RunOn(a, [] {
        EXPECT_EQ(PlanetDefender(9), 0);
        // Eve is landed and drops out, so Dan is the last one who qualifies.
        EXPECT_EQ(PlanetDefender(10), 6);
    });
    // The owner himself meets no defender.
    int b = Play("bob", 4);
    RunOn(b, [] {
        // Ownership is judged for whoever is current, so the same planet that gave Alice 0 gives
        // Bob 1.
        EXPECT_EQ(OwnsPlanet(9), 1);
        EXPECT_EQ(PlanetDefender(9), 0);
    });
}

} // namespace
