// fighters_test.cpp - fighters laid in a sector: a toll paid on entry and collected by the owner,
// the limits of laying, the Federation's penalty and the fighter scan.
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/online/session.h"
#include "engine/tables.h"
#include "tests/planet/planettest.h"

namespace {

using FightersTest = PlanetTest;

// Puts fighters in sectors and checks what entering, taking them up, laying them again and
// scanning do to ships, credits and sector records. WithFighters writes them straight into the
// sector's record with no toll collected, once the game is started and the sector chosen; the
// tests then drive the move, F and G commands by keys. Amounts are checked on the live ship and in
// the sector, since fighters pass between the two.
SectorRecord WithFighters(uint16_t sector, int32_t n, uint16_t owner, uint8_t mode) {
    SectorRecord s = GetSector(sector);
    s.Fighters = n;
    s.FightOwnerID = owner;
    s.FighterMode = mode;
    s.TollCollected = 0;
    WriteSector(&s, 0);
    return s;
}

TEST_F(FightersTest, ATraderPaysTheTollOnEntryAndTheOwnerCollectsIt) {
    PutTrader(1, {.userid = "alice", .credits = 100});
    PutTrader(2, {.userid = "bob", .credits = 1000});
    Start();
    uint16_t sector = EmptySector();
    // Bob starts in the sector behind the first warp, so that he has to move in and meet the
    // fighters; a 0 would mean there is no such warp.
    uint16_t from = GetSector(sector).Warp[0];
    ASSERT_NE(from, 0);
    WithFighters(sector, 3, 1, FighterToll);
    int b = PlayerAt("bob", from);
    NoShipDelay = 1;
    std::string t = Keys(b, std::to_string(sector) + "\r");
    // Put back before the ASSERT below, which would leave the test at once on failure and keep the
    // setting on for later tests.
    NoShipDelay = 0;
    ASSERT_TRUE(Has(t, "or pay their toll")) << t;
    t = Keys(b, "P");
    EXPECT_TRUE(Has(t, "These fighters will let you pass for a toll of 15 credits.")) << t;
    EXPECT_TRUE(Has(t, "Do you want to pay it? ")) << t;
    t = Keys(b, "Y");
    // Three fighters ask 15 credits, 5 for each, so 1000 becomes 985. The 15 wait in the sector's
    // record until the owner takes them.
    EXPECT_EQ(Live(b).Credits, 985);
    EXPECT_EQ(GetSector(sector).TollCollected, 15);
    EXPECT_EQ(Live(b).Location, sector);

    int a = PlayerAt("alice", sector);
    t = Keys(a, "F");
    EXPECT_TRUE(Has(t, "These fighters have collected 15 credits toll!")) << t;
    EXPECT_EQ(Live(a).Credits, 115);
    EXPECT_EQ(GetSector(sector).TollCollected, 0);
    EXPECT_EQ(StoredPlayer(1).Credits, 115);
    EXPECT_EQ(SCRATCH[a].FighterSector, sector) << "the fighters are in hand while she is asked";
    // She lays the same 3 again for a toll, which ends the deal and clears FighterSector.
    t = Keys(a, "3\rT");
    EXPECT_TRUE(Has(t, "Done.  You have 30 fighter(s) in close support.")) << t;
    EXPECT_EQ(SCRATCH[a].FighterSector, 0);
}

TEST_F(FightersTest, LayingIsBoundByTheShipsRoomAndThePlanetLimit) {
    PutTrader(1, {.userid = "alice", .fighters = 80});
    Start();
    uint16_t sector = EmptySector();
    const int32_t max = ShipTypeAt(1).FightMax;
    int ch = PlayerAt("alice", sector);
    // With 50 in the sector, max - 20 aboard makes max + 30 in hand. Leaving 29 would put max + 1
    // on the ship, one too many; leaving 30 fills it exactly.
    LiveShip(ch).Fighters = max - 20;
    WithFighters(sector, 50, 1, FighterDefensive);
    // Keeping more than the ship holds is refused; keeping exactly its maximum is not.
    std::string t = Keys(ch, "F29\r");
    EXPECT_TRUE(Has(t, "Too many fighters in your fleet!")) << t;
    t = Keys(ch, "F30\rD");
    EXPECT_TRUE(Has(t, "Done.")) << t;
    EXPECT_EQ(LiveShip(ch).Fighters, max);
    EXPECT_EQ(GetSector(sector).Fighters, 30);
    t = Keys(ch, "F-5\r");
    EXPECT_TRUE(Has(t, "Positive numbers only, please.")) << t;
    // The number is far beyond 32 bits and must be refused as too many, not wrap round to a small
    // or negative one.
    t = Keys(ch, "F99999999999\r");
    EXPECT_TRUE(Has(t, "You don't have that many fighters available.")) << t;
    EXPECT_EQ(GetSector(sector).Fighters, 30);
    t = Keys(ch, "G");
    EXPECT_TRUE(Has(t, "Deployed  Fighter  Scan")) << t;
    EXPECT_TRUE(Has(t, "Defensive")) << t;
}

TEST_F(FightersTest, DeployingInFedSpaceBringsTheFederationsPenalty) {
    PutTrader(1, {.userid = "alice", .fighters = 30});
    Start();
    int ch = PlayerAt("alice", 5);
    LiveShip(ch).Holds = 20;
    LiveShip(ch).OreInv = 20;
    std::string t = Keys(ch, "F10\rD");
    EXPECT_TRUE(Has(t, "FEDERATION VIOLATION!")) << t;
    // A tenth is lost: 20 holds become 18 and 30 fighters 27, so the 10 offered do not stay in the
    // sector. The ore, which filled all 20 holds, drops to 18 and still fits.
    EXPECT_EQ(LiveShip(ch).Holds, 18);
    EXPECT_EQ(LiveShip(ch).Fighters, 27);
    EXPECT_EQ(LiveShip(ch).OreInv, 18);
    EXPECT_EQ(Cfg.CIntrepidLocation, 5);
    EXPECT_EQ(GetSector(5).Fighters, 0);
}

}  // namespace
