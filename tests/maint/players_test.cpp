// players_test.cpp - the steps over the traders: failing cloaks and limpets, the purge of idle
// traders, dead corporations, and corporations that harbour the opposite alignment.
#include <gtest/gtest.h>

#include "tests/maint/mainttest.h"
#include "tests/support/support.h"

namespace {

// Checks what a maintenance run does to traders and to whatever points at them: ships, planets,
// sector defences, corporations and the records of other traders. The tests place traders in
// sectors the patrol leaves alone, so that it does not disturb the outcome, then run the program
// and compare records, stored notices and log lines. Where chance decides, a test either uses a
// percentage that leaves none or scripts the draws. Values on both sides of a limit show exactly
// where it lies.
TEST(MaintCloaks, EveryCloakFailsAtOneHundredPercentAndNoneAtZero)
{
    // At 0 and 100 percent the outcome does not depend on the draw, so the ordinary build with its
    // own random numbers will do.
    for (int percent : {0, 100}) {
        SCOPED_TRACE(percent);
        std::string dir = MaintWorld();
        uint16_t s = QuietSectors(dir)[0];
        PutTrader(dir, 1, "Vex", s);
        EditShip(dir, 1, [](ShipRecord &sh) { sh.CloakingDevice = 1; sh.Cloaked = 1; });
        EditCfg(dir, [&](Config &c) { c.CloakFailPercent = static_cast<uint16_t>(percent); });
        ASSERT_EQ(RunMaint(dir).code, 0);
        EXPECT_EQ(Ship(dir, 1).Cloaked, percent == 100 ? 0 : 1);
        std::vector<std::string> notes = MessagesTo(dir, 1);
        EXPECT_EQ(notes.size(), percent == 100 ? 1u : 0u);
        // The size check above does not stop the test, so this guard keeps notes[0] from being
        // read when no notice was stored.
        if (!notes.empty()) {
            EXPECT_TRUE(Has(notes[0], "Your Cloaking device failed on ")) << notes[0];
        }
    }
}

// The cloak's draw comes first (below CloakFailPercent fails), then the limpet's (above 74 falls
// off); only ships that carry either are drawn for.
TEST(MaintCloaks, ALimpetFallsOffOnADrawAboveSeventyFour)
{
    struct Case { int cloakDraw, limpetDraw; bool cloakFails, limpetGoes; };
    // With a limit of 5, a draw of 4 fails the cloak and 5 does not; 75 frees the limpet and 74
    // does not. The third case keeps the cloak and loses the limpet, which shows that the two are
    // decided separately.
    for (Case c : {Case{4, 75, true, true}, Case{5, 74, false, false}, Case{99, 99, false, true}}) {
        // Packs both draws into one number for the failure message: 4 and 75 show as 4075.
        SCOPED_TRACE(c.cloakDraw * 1000 + c.limpetDraw);
        std::string dir = MaintWorld();
        uint16_t s = QuietSectors(dir)[0];
        PutTrader(dir, 2, "Orla", s);
        EditShip(dir, 2, [](ShipRecord &sh) { sh.Cloaked = 1; sh.LimpetOwner = 3; });
        EditCfg(dir, [](Config &cfg) { cfg.CloakFailPercent = 5; });
        std::vector<int> draws = {c.cloakDraw, c.limpetDraw};
        std::vector<int> rest = Zeros(200);
        // Zeros follow the two chosen draws, so that the later steps of the run are scripted as
        // well.
        draws.insert(draws.end(), rest.begin(), rest.end());
        ASSERT_EQ(RunMaintScripted(dir, draws).code, 0);
        ShipRecord ship = Ship(dir, 2);
        EXPECT_EQ(ship.Cloaked, c.cloakFails ? 0 : 1);
        EXPECT_EQ(ship.LimpetOwner, c.limpetGoes ? 0 : 3);
    }
}

TEST(MaintPurge, ATraderAbsentOneDayLongerThanAllowedIsPurgedWithWhatHeHeld)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    uint16_t today = GameDayToday();
    int days = Cfg(dir).DaysTilDeletion;
    PutTrader(dir, 1, "Stays", quiet[0]);
    // Away for exactly the allowed number of days, which is still kept. With 30 days allowed, 30
    // days away stays and 31 goes. His KillerID names slot 2, to show what becomes of a reference
    // to a purged trader.
    EditPlayer(dir, 1, [&](PlayerRecord &p) { p.LastDayOn = static_cast<uint16_t>(today - days); p.KillerID = 2; });
    PutTrader(dir, 2, "Gone", quiet[1]);
    EditPlayer(dir, 2, [&](PlayerRecord &p) {
        // One day beyond the limit, the shortest absence that is purged.
        p.LastDayOn = static_cast<uint16_t>(today - days - 1);
        p.MemberOfCorp = 64001;
    });
    // Besides the ship he flies, the purged trader owns a spare ship, a planet, fighters and
    // mines, each in a different sector, so that a kind of property left out of the purge shows
    // up.
    PutShip(dir, 9, 2, quiet[2]);
    PutPlanet(dir, 5, "Gone's Rock", quiet[3], 2);
    EditSector(dir, quiet[4], [](SectorRecord &s) { s.Fighters = 40; s.FightOwnerID = 2; s.MinesArmid = 3; s.MineOwnerID = 2; });
    // A trader with no sector (never placed) is never purged, however long away.
    EditPlayer(dir, 3, [](PlayerRecord &p) { std::snprintf(p.UserID, sizeof p.UserID, "Idle"); p.LastDayOn = 0; });

    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;

    PlayerRecord gone = Player(dir, 2);
    EXPECT_EQ(gone.UserID[0], '\0');
    EXPECT_EQ(gone.GameName[0], '\0') << "the name is free again";
    EXPECT_EQ(gone.MemberOfCorp, 0) << "no longer counted by his corporation";
    EXPECT_EQ(gone.Location, 0);
    EXPECT_EQ(gone.Experience, 0);
    EXPECT_EQ(Ship(dir, 2).OwnerID, 0);
    EXPECT_EQ(Ship(dir, 2).Location, 0);
    EXPECT_EQ(Ship(dir, 9).OwnerID, 0);
    EXPECT_EQ(Ship(dir, 9).Location, 0);
    EXPECT_EQ(Planet(dir, 5).OwnerID, 0);
    SectorRecord sec = Sector(dir, quiet[4]);
    // Ships and planets end up with owner 0, but the sector's fighters and mines pass to owner
    // 65006 and the fighters change to mode 2. Their number stays at 40.
    EXPECT_EQ(sec.FightOwnerID, 65006);
    EXPECT_EQ(sec.FighterMode, 2);
    EXPECT_EQ(sec.MineOwnerID, 65006);
    EXPECT_EQ(sec.Fighters, 40);

    PlayerRecord stays = Player(dir, 1);
    EXPECT_STREQ(stays.UserID, "Stays");
    EXPECT_EQ(stays.KillerID, 65005) << "his killer was purged";
    EXPECT_STREQ(Player(dir, 3).UserID, "Idle");
    EXPECT_TRUE(Has(Plain(Slurp(dir + "/QRNZV.LOG")), "  - Gone deleted from game"));
    EXPECT_FALSE(Has(Plain(Slurp(dir + "/QRNZV.LOG")), "Stays deleted"));
    // The empty brackets show the order of work: the user-id had been cleared before the record
    // was saved.
    EXPECT_TRUE(Has(r.out, "\nSave player -> []\n")) << "his record saved without its user-id";
}

TEST(MaintCorps, ACorporationWithoutAChiefIsDissolvedAndItsMembersFreed)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    PutTrader(dir, 1, "Chief", quiet[0]);
    EditPlayer(dir, 1, [](PlayerRecord &p) { p.MemberOfCorp = 64001; });
    PutTrader(dir, 2, "Member", quiet[1]);
    EditPlayer(dir, 2, [](PlayerRecord &p) { p.MemberOfCorp = 64002; });
    PutPlanet(dir, 4, "Corp Rock", quiet[2], 64002);
    // Both corporations have a member, so what sets them apart is the chief: slot 1 holds a trader
    // and slot 7 is empty.
    AddCorporation(dir, 1, "Living Co", 1);
    AddCorporation(dir, 2, "Orphans Inc", 7);   // slot 7 holds no trader
    ASSERT_EQ(RunMaint(dir).code, 0);

    std::vector<CorpRecord> corps = Corporations(dir);
    // The dissolved corporation's record is gone from the file, not merely blanked.
    ASSERT_EQ(corps.size(), 1u);
    EXPECT_STREQ(corps[0].CorpName, "Living Co");
    EXPECT_EQ(Player(dir, 1).MemberOfCorp, 64001);
    EXPECT_EQ(Player(dir, 2).MemberOfCorp, 0);
    // The planet of the dissolved corporation loses its owner and does not pass to the former
    // member.
    EXPECT_EQ(Planet(dir, 4).OwnerID, 0);
    EXPECT_TRUE(Has(Plain(Slurp(dir + "/QRNZV.LOG")), "  - Maintenance disbanded Corporation Orphans Inc"));
}

// Alignments 100, 50 and -30 sum to 120: the -30 member offends, everybody loses 30/4 = 7.
TEST(MaintCorps, AMemberOfTheOppositeAlignmentCostsEveryMemberExperience)
{
    std::string dir = MaintWorld();
    std::vector<uint16_t> quiet = QuietSectors(dir);
    const int32_t aligns[] = {100, 50, -30};
    for (uint16_t n = 1; n <= 3; ++n) {
        PutTrader(dir, n, ("Crew" + std::to_string(n)).c_str(), quiet[n]);
        // Has to follow PutTrader, which sets Experience to 100. From 1000, a loss of 7 leaves the
        // 993 expected below.
        EditPlayer(dir, n, [&](PlayerRecord &p) { p.MemberOfCorp = 64001; p.Alignment = aligns[n - 1]; p.Experience = 1000; });
    }
    // Trader 1 is the chief, so the corporation does not count as one without a chief and is not
    // dissolved.
    AddCorporation(dir, 1, "Mixed Co", 1);
    MaintRun r = RunMaint(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    for (uint16_t n = 1; n <= 3; ++n) EXPECT_EQ(Player(dir, n).Experience, 993) << n;
    // The offender and the other members get different texts for the same loss. With no stored
    // message, at(0) throws and the test fails cleanly, where plain indexing would read past the
    // end.
    EXPECT_TRUE(Has(MessagesTo(dir, 3).at(0), "For consorting with do-gooders in your Corp your Experience went down by 7"));
    EXPECT_TRUE(Has(MessagesTo(dir, 1).at(0), "For harboring a fugitive in your Corp your Experience went down by 7"));
    EXPECT_TRUE(Has(MessagesTo(dir, 2).at(0), "For harboring a fugitive in your Corp your Experience went down by 7"));
    EXPECT_TRUE(Has(r.out, "Consorting w/do-gooders: 3")) << r.out;
}

} // namespace
