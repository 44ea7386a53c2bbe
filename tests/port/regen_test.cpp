// regen_test.cpp - what time does to ports and planets: a port refilled for the days passed, at
// most ten and at most ten days' production; a planet grown for at most forty days; the day's
// prices of fighters and shields.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/random.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "host/htime.h"
#include "tests/port/porttest.h"

namespace {

// The harness clock stands at 10:00 on 2 June 2025.
class Regeneration : public PortTest {
protected:
    // The planet tests change PlanetClass[0] in place and the table outlives the test, so the
    // built-in values are restored on both sides of each one. Here that follows Start(), so they
    // are the values the test begins with.
    void SetUp() override {
        PortTest::SetUp();
        Start();
        ResetBuiltinTables();
    }
    void TearDown() override {
        ResetBuiltinTables();
        PortTest::TearDown();
    }
    // A packed date cannot be subtracted from directly, so the step goes through day numbers:
    // three days before 2 June is 30 May. A negative count gives a day to come.
    static uint16_t DaysAgo(int days) { return datofc(cofdat(today()) - days); }
    static int Hour() { return now() >> 11; }
};

// A port whose stock of each product was `stock`, last regenerated `days` days and `hours` hours
// ago, with the production and the configured DaysToFill given.
struct PortCase {
    const char *name;
    int16_t prod, stock;
    // With the clock at 10:00, one day and -3 hours put the stamp at hour 13 of the day before, 21
    // hours back.
    int days, hours;
    int16_t daysToFill, building;
    int16_t expected;
    bool changed;
};

class PortRegeneration : public Regeneration, public testing::WithParamInterface<PortCase> {};

TEST_P(PortRegeneration, RefillsForTheTimePassed) {
    const PortCase &c = GetParam();
    Cfg.DaysToFill = c.daysToFill;
    PortRecord p{};
    p.OreProd = p.OrgProd = p.EquProd = c.prod;
    p.OreInv = p.OrgInv = p.EquInv = c.stock;
    p.DaysTilComplete = c.building;
    p.LastDayProd = DaysAgo(c.days);
    // The minute does not enter into the expected stocks, which follow from the hours: hour 7 to
    // hour 10 is 3/24 of a day, and 100 x 10 / 15 x 0.125 = 8.33 gives 8 units. Two hours are
    // 0.083 of a day, under the tenth that is needed.
    p.LastMinProd = static_cast<int16_t>(dos_pack_time(Hour() - c.hours, 30, 0));
    PortRecord before = p;
    EXPECT_EQ(RegeneratePort(&p, 0), c.changed ? 1 : 0) << c.name;
    EXPECT_EQ(p.OreInv, c.expected) << c.name;
    EXPECT_EQ(p.EquInv, c.expected) << c.name;
    if (c.changed) {
        EXPECT_EQ(p.LastDayProd, today()) << c.name;
        EXPECT_EQ(p.LastMinProd, static_cast<int16_t>(now())) << c.name;
    } else {
        // A port left unchanged keeps its old stamp, so the short time goes on counting; a stamp
        // moved at each look would let a busy port stand still.
        EXPECT_EQ(p.LastDayProd, before.LastDayProd) << c.name;
        EXPECT_EQ(p.LastMinProd, before.LastMinProd) << c.name;
    }
}

// A day at production 100 and 15 days to fill is worth 66.67 units, so ten days give 666. The cap
// of ten times the production cuts 900 + 200 to 1000. The large port would come to 32000 + 33333,
// and its cap of 50000 lies beyond the field, so 32767 is the limit that holds. Without production
// the stock stays 0 but the stamps still move, hence changed is true.
INSTANTIATE_TEST_SUITE_P(
    Regeneration, PortRegeneration,
    testing::Values(
        // 100 x 3 x 10 / 15: the formula's 200 (not the 20 of a slip in its description).
        PortCase{"three days", 100, 0, 3, 0, 15, 0, 200, true},
        PortCase{"the same hour", 100, 0, 0, 0, 15, 0, 0, false},
        PortCase{"two hours, under a tenth of a day", 100, 0, 0, 2, 15, 0, 0, false},
        PortCase{"three hours", 100, 0, 0, 3, 15, 0, 8, true},
        PortCase{"a day less three hours", 100, 0, 1, -3, 15, 0, 58, true},
        // At most ten days count: a port left for DaysToFill = 15 days is two thirds full.
        PortCase{"twelve days", 100, 0, 12, 0, 15, 0, 666, true},
        PortCase{"fifteen days", 100, 0, 15, 0, 15, 0, 666, true},
        PortCase{"ten days' production at most", 100, 900, 3, 0, 15, 0, 1000, true},
        PortCase{"a faster fill", 100, 0, 3, 0, 10, 0, 300, true},
        PortCase{"DaysToFill 0 is used as 15", 100, 0, 3, 0, 0, 0, 200, true},
        PortCase{"a negative DaysToFill is used as 15", 100, 0, 3, 0, -4, 0, 200, true},
        // A stock near the top of its 16-bit field stops there instead of wrapping.
        PortCase{"a large port", 5000, 32000, 10, 0, 15, 0, 32767, true},
        PortCase{"no production", 0, 0, 5, 0, 15, 0, 0, true},
        PortCase{"the clock gone back counts one day", 100, 0, -2, 0, 15, 0, 66, true},
        PortCase{"under construction", 100, 0, 5, 0, 15, 2, 0, false}),
    [](const testing::TestParamInfo<PortCase> &i) { return CaseName(i.param.name); });

TEST_F(Regeneration, TheFractionOfAUnitIsCarriedToTheNextRegeneration) {
    Cfg.DaysToFill = 15;
    PortRecord p{};
    p.OreProd = 100;
    p.LastDayProd = today();
    p.LastMinProd = static_cast<int16_t>(now());
    // Three regenerations three hours apart: 8.33 units each, 25 in all rather than 3 x 8.
    for (int i = 0; i < 3; ++i) {
        // From 10:00 the steps end at 13:00, 16:00 and 19:00, within one day. A packed time from
        // 16:00 on is above 32767, so LastMinProd holds it as a negative number, and the last step
        // has to read it back as a time.
        Host().advance(3 * 3600);
        EXPECT_EQ(RegeneratePort(&p, 0), 1);
    }
    EXPECT_EQ(p.OreInv, 25);
    EXPECT_GE(p.OreRecovery, 0);
    EXPECT_LE(p.OreRecovery, 9999);
}

TEST_F(Regeneration, WithWriteSetTheChangedPortIsSaved) {
    uint16_t id = SparePortId();
    PortRecord p = NewPort(id, FreeSector());
    p.OreProd = 100;
    p.LastDayProd = DaysAgo(3);
    EXPECT_EQ(SavePort(&p), 1);
    Cfg.DaysToFill = 15;
    EXPECT_EQ(RegeneratePort(&p, 1), 1);
    EXPECT_EQ(GetPort(id).OreInv, 200);
    EXPECT_EQ(GetPort(id).LastDayProd, today());
}

// Planets: class M unless said otherwise, regenerated for `days` days.
class PlanetRegeneration : public Regeneration {
protected:
    PlanetRecord Planet(int days, uint16_t id = 2) {
        PlanetRecord p{};
        p.PlanetID = id;
        p.Class = 0;
        p.LastDayProduction = DaysAgo(days);
        p.LastMinProduction = now();
        return p;
    }
};

TEST_F(PlanetRegeneration, NoTimePassedChangesNothing) {
    PlanetRecord p = Planet(0);
    p.Treasury = 1000;
    p.LastMinProduction = now();
    PlanetRecord before = p;
    EXPECT_EQ(RegeneratePlanet(&p), 0);
    EXPECT_EQ(0, std::memcmp(&p, &before, sizeof p));
}

TEST_F(PlanetRegeneration, SixtyDaysCountAsForty) {
    PlanetRecord p = Planet(60);
    p.Treasury = 1000;
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    // 1000 + 40 x 20; compounded it would be about 2208. The stamp moves to today, so the 20 days
    // above the limit are dropped and not kept for the next call.
    EXPECT_EQ(p.Treasury, 1800);   // two percent a day, simple, for 40 days
    EXPECT_EQ(p.LastDayProduction, today());
}

TEST_F(PlanetRegeneration, TerraOnlyGrowsOreColonists) {
    Cfg.ColonistRepoRate = 250;
    PlanetRecord p = Planet(2, TerraPlanetID);
    p.OreColonists = 1000;
    p.Treasury = 500;
    p.Shields = 65000;
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    // Two days at 250 each. An ordinary planet would have earned 20 on its treasury and had
    // shields of 65000 wrapped to 1.
    EXPECT_EQ(p.OreColonists, 1500);
    EXPECT_EQ(p.Treasury, 500);
    EXPECT_EQ(p.Shields, 65000);
}

// Up to half the cap, OreColonProd colonists make one unit a day; above it output falls to about
// nothing at the cap, and beyond the cap it has to stop at 0 and not go negative.
TEST_F(PlanetRegeneration, ProductionPeaksAtHalfTheColonistCap) {
    const PlanetClassDef &m = PlanetClass[0];
    PlanetRecord p = Planet(1);
    p.OreColonists = m.OreColonPop / 2;
    EXPECT_EQ(PlanetProduction(p, 0), m.OreColonPop / 2 / m.OreColonProd);
    p.OreColonists = m.OreColonPop / 4;
    EXPECT_EQ(PlanetProduction(p, 0), m.OreColonPop / 4 / m.OreColonProd);
    p.OreColonists = m.OreColonPop;
    EXPECT_LE(PlanetProduction(p, 0), 1);
    p.OreColonists = m.OreColonPop * 2;
    EXPECT_EQ(PlanetProduction(p, 0), 0);
}

TEST_F(PlanetRegeneration, GoodsAndFightersGrowWithinTheClassLimits) {
    Cfg.GameAge = 10;   // no drift of the colonists today
    PlanetClassDef &m = PlanetClass[0];
    // The draw compared with the habitability is taken mod 100, so it cannot exceed 100 and no
    // colonists die; perDay then holds for all three days.
    m.Habitability = 100;
    PlanetRecord p = Planet(3);
    p.OreColonists = m.OreColonPop / 2;
    int32_t perDay = PlanetProduction(p, 0);
    ASSERT_GT(perDay, 0);
    // One unit below the limit, so the first day's output already overshoots and has to be cut.
    p.OrgInv = m.OrgInvenMax - 1;
    p.OrgColonists = m.OrgColonPop / 2;
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    EXPECT_EQ(p.OreInv, perDay * 3);
    EXPECT_EQ(p.OrgInv, m.OrgInvenMax);
    EXPECT_GT(p.Fighters, 0);
    EXPECT_EQ(p.OreColonists, m.OreColonPop / 2);
}

TEST_F(PlanetRegeneration, ARateOfZeroFromACustomTableMakesNothing) {
    PlanetClassDef &m = PlanetClass[0];
    // OreColonProd divides the colonists, so a zero has to be caught before the division. Organics
    // keep their rate and show that the rest of the planet still works.
    m.OreColonProd = 0;
    m.FighterProd = 0;
    PlanetRecord p = Planet(3);
    p.OreColonists = 5000;
    p.OrgColonists = m.OrgColonPop / 2;
    p.Fighters = 7;
    EXPECT_EQ(PlanetProduction(p, 0), 0);
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    EXPECT_EQ(p.OreInv, 0);
    EXPECT_GT(p.OrgInv, 0);
    EXPECT_EQ(p.Fighters, 7);
}

TEST_F(PlanetRegeneration, AHostilePlanetLosesColonistsWhenTheDrawGoesAgainstThem) {
    Cfg.GameAge = 10;
    PlanetClassDef &m = PlanetClass[0];
    m.Habitability = 50;
    m.HazardLevel = 20;
    PlanetRecord p = Planet(1);
    p.OreColonists = 1000;
    ScriptRandom({49});   // (49 + 1) mod 100 = 50: not above the habitability
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    EXPECT_EQ(p.OreColonists, 1000);
    // The first call moved the stamp to today; without setting it back the second would find no
    // time passed and change nothing.
    p.LastDayProduction = DaysAgo(1);
    ScriptRandom({50});   // 51: above it, 80 percent survive
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    EXPECT_EQ(p.OreColonists, 800);
}

TEST_F(PlanetRegeneration, TheCitadelLevelIsFinishedOnItsDayAndShieldsWrapToOne) {
    PlanetRecord p = Planet(1);
    p.DefenseLvl = 2;
    // For a planet this field holds the day number on which the level is finished, not a count of
    // days left: today's raises the level and clears the field, tomorrow's leaves the level alone.
    p.DaysTilComplete = static_cast<int16_t>(cofdat(today()));
    p.Shields = 65000;
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    EXPECT_EQ(p.DefenseLvl, 3);
    EXPECT_EQ(p.DaysTilComplete, 0);
    EXPECT_EQ(p.Shields, 1);
    p.LastDayProduction = DaysAgo(1);
    p.DaysTilComplete = static_cast<int16_t>(cofdat(today()) + 1);
    p.Shields = 64999;
    EXPECT_EQ(RegeneratePlanet(&p), 1);
    EXPECT_EQ(p.DefenseLvl, 3);
    EXPECT_EQ(p.Shields, 64999);
}

TEST_F(PlanetRegeneration, ByNumberTheChangedPlanetIsSaved) {
    PlanetRecord p = GetPlanet(2);
    p.Treasury = 100;
    p.LastDayProduction = DaysAgo(5);
    p.LastMinProduction = now();
    EXPECT_EQ(SavePlanet(&p), 1);
    RegeneratePlanetById(2);
    EXPECT_EQ(GetPlanet(2).Treasury, 110);
    RegeneratePlanetById(static_cast<uint16_t>(Cfg.Planets + 5));   // no such planet: nothing
}

TEST_F(Regeneration, FighterAndShieldPricesFollowTheirWave) {
    int lowest = 1000, highest = 0;
    // The counter is an int because a uint16_t would wrap from 65535 to 0 and the loop would not
    // end.
    for (int day = 0; day <= 65535; ++day) {
        int price = FighterPriceOn(static_cast<uint16_t>(day));
        lowest = std::min(lowest, price);
        highest = std::max(highest, price);
    }
    // 2 x (100 + v) with v = 20 sin(...) cut toward zero.
    EXPECT_EQ(lowest, 162);
    EXPECT_EQ(highest, 238);
    // The two prices move against each other: a fighter at 212 would leave a shield at 138.
    EXPECT_EQ(FighterPrice() + ShieldPrice(), 350);
    EXPECT_LE(std::fabs(HoldPriceWave()), 50);
    EXPECT_EQ(PlanetClassName(0, 0), std::string("M"));
    EXPECT_EQ(DosTimeToMinutes(dos_pack_time(13, 7, 40)), 13 * 60 + 7);
}

}  // namespace
