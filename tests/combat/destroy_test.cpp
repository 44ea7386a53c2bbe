// destroy_test.cpp - another player's ship destroyed, the pod's flight, the deaths of a day, clear
// courses and planets destroyed with everybody on them.
#include <gtest/gtest.h>

#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/destroy.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/route.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/hostapi.h"
#include "tests/combat/combattest.h"

namespace {

// Checks the loss of a ship through DestroyShip, the pod's search for a refuge, the loss of a
// planet with its traders, and the clear course test. The tests shape a few sectors with SetWarps
// and Guard, write traders to the files, and call the engine directly or from a playing attacker
// through Act. Then they compare saved records, position tables, messages and screens. Warps are
// set before guards because SetWarps clears a sector's fighters and mines, and victims are made
// anew in loops because each loss changes their record.
class Destroy : public CombatTest {
protected:
    // A pod that starts in 50 can only go to 51, and from there nowhere but back: its flight
    // ends in 51 whatever the draws.
    static void OneWayOut()
    {
        // The six slots hold the same sector, so whichever slot is drawn the result is the same
        // and no draws need scripting.
        SetWarps(50, {51, 51, 51, 51, 51, 51});
        SetWarps(51, {50, 50, 50, 50, 50, 50});
    }
};

TEST_F(Destroy, ADeathIsCountedPerDay)
{
    uint16_t day = today();
    // A loss on the same date adds one, while any other date starts again at 1: two losses
    // yesterday and one now give 1, not 3.
    struct Case {
        uint16_t lastDate;
        int16_t before, after;
    } cases[] = {{day, 1, 2}, {day, 2, 3}, {static_cast<uint16_t>(day - 1), 2, 1}, {0, 0, 1}};
    for (const Case &c : cases) {
        PlayerRecord p{};
        p.LastDateBlownUp = c.lastDate;
        p.BlownUpToday = c.before;
        CountDeathToday(p);
        EXPECT_EQ(p.BlownUpToday, c.after) << c.lastDate << " " << c.before;
        // The date is stamped in each case, so that the next loss can tell whether it falls on the
        // same day.
        EXPECT_EQ(p.LastDateBlownUp, day);
    }
}

TEST_F(Destroy, APodStepSkipsEmptySlotsTheExcludedSectorAndForeignGuards)
{
    const uint16_t owner = 2;
    // A draw is the index of a warp slot. With slots 51, 52, 53 and three empty ones, draws 4 and
    // 1 first hit an empty slot and then give 52; drawsLeft shows that a rejected slot costs one
    // draw and an accepted one ends the search. Fighters owned by a corporation turn the pod away
    // too, so draws 0 and 2 give 53.
    struct Case {
        const char *what;
        int32_t fighters;
        uint16_t fighterOwner;
        uint8_t mines;
        uint16_t mineOwner;
        uint16_t exclude;
        std::vector<int> draws;
        uint16_t result;
        size_t drawsLeft;
    } cases[] = {
        {"the first slot drawn", 0, 0, 0, 0, 0, {0, 9}, 51, 1},
        {"an empty slot", 0, 0, 0, 0, 0, {4, 1}, 52, 0},
        {"the excluded sector", 0, 0, 0, 0, 51, {0, 2}, 53, 0},
        {"foreign fighters", 5, 3, 0, 0, 0, {0, 1}, 52, 0},
        {"his own fighters", 5, owner, 0, 0, 0, {0}, 51, 0},
        {"his corporation's fighters", 5, CorpIdBase + 1, 0, 0, 0, {0, 2}, 53, 0},
        {"foreign Armid mines", 0, 0, 3, 4, 0, {0, 1}, 52, 0},
        {"his own mines", 0, 0, 3, owner, 0, {0}, 51, 0},
    };
    for (const Case &c : cases) {
        SetWarps(50, {51, 52, 53, 0, 0, 0});
        // Setting no warps also clears the guards that an earlier case may have left in the
        // neighbours.
        SetWarps(51, {});
        SetWarps(52, {});
        SetWarps(53, {});
        // Guards go in after the warps, since SetWarps would remove them.
        Guard(51, c.fighters, c.fighterOwner, c.mines, c.mineOwner);
        ClearScriptedRandom();
        ScriptRandom(c.draws);
        EXPECT_EQ(PickPodSector(owner, 50, c.exclude), c.result) << c.what;
        EXPECT_EQ(ScriptedDrawsLeft(), c.drawsLeft) << c.what;
    }
    // Twenty rejected draws: no sector.
    SetWarps(50, {51, 0, 0, 0, 0, 0});
    Guard(51, 1, 3, 0, 0);
    ClearScriptedRandom();
    // Draw 0 is the one filled slot, guarded by foreign fighters, so each draw is rejected. Of 21
    // draws one is left, which fixes the limit at 20, and the answer is 0.
    ScriptRandom(std::vector<int>(21, 0));
    EXPECT_EQ(PickPodSector(owner, 50, 0), 0);
    EXPECT_EQ(ScriptedDrawsLeft(), 1u);
}

TEST_F(Destroy, APodFliesAtMostTenWarpsAndNeverBackIntoTheWreck)
{
    // A chain 50 -> 51 -> ... -> 62: ten warps end in 60.
    for (uint16_t s = 50; s < 62; s++)
        SetWarps(s, {static_cast<uint16_t>(s + 1), static_cast<uint16_t>(s + 1), static_cast<uint16_t>(s + 1),
                     static_cast<uint16_t>(s + 1), static_cast<uint16_t>(s + 1), static_cast<uint16_t>(s + 1)});
    // The chain goes on to 62, so the flight ends in 60 because of its limit and not for want of a
    // way on.
    EXPECT_EQ(EscapePodFlight(2, 50), 60);

    OneWayOut();
    // From 51 the one way on leads to 50, the sector of the wreck, so the flight stops after a
    // single warp.
    EXPECT_EQ(EscapePodFlight(2, 50), 51);

    // Every way out guarded: trapped in the wreck's sector.
    Guard(51, 10, 7, 0, 0);
    // A flight that finds no way out returns its starting sector, not 0 as PickPodSector does.
    EXPECT_EQ(EscapePodFlight(2, 50), 50);
}

TEST_F(Destroy, APodKeepsAtMost25CreditsAndLosesATenthOfTheExperience)
{
    // The cases sit around the limit: 26 credits leave 25, but exactly 25 or fewer leave nothing.
    struct Case {
        double before, after;
    } cases[] = {{1000, 25}, {26, 25}, {25, 0}, {20, 0}};
    for (const Case &c : cases) {
        OneWayOut();
        // Both traders are made again each round; otherwise bob would still fly the pod from the
        // round before, and losing a pod means death.
        MakeTrader(1, "alice", 50, 3);
        PlayerRecord bob = MakeTrader(2, "bob", 50, 4);
        bob.Credits = c.before;
        PutPlayer(bob);
        DestroyShip(1, 2, 1, 0, 0);
        PlayerRecord p = FilePlayer(2);
        EXPECT_EQ(p.Credits, c.after) << c.before;
        EXPECT_EQ(p.Experience, 900);
        EXPECT_EQ(p.Location, 51);
    }
}

TEST_F(Destroy, AnAttackedShipBecomesAnEscapePodThatFliesAway)
{
    OneWayOut();
    MakeTrader(1, "alice", 50, 3);
    MakeTrader(2, "bob", 50, 4);
    int a = Play("alice", 1);
    Act(a, [] { DestroyShip(1, 2, 1, 0, 0); });
    // Alice was busy: the sector's news waits for her next prompt.
    EXPECT_EQ(h.take(a), "done\r\rAn Escape Pod warps out of this sector!\rprompt>");

    // He was not on line: the news waits for him, from no sender.
    std::vector<StoredMessage> stored = StoredMessages(2);
    // The order matters: first who destroyed the ship, then the experience lost, then the sector
    // he fled to.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_NE(stored[0].text.find("destroyed your \x1b[1;33mBattleShip"), std::string::npos) << stored[0].text;
    EXPECT_NE(stored[1].text.find("For getting blown up, you lost"), std::string::npos);
    EXPECT_NE(stored[2].text.find("You fled in your Escape Pod to sector"), std::string::npos);
    for (const StoredMessage &m : stored)
        EXPECT_EQ(m.sender, IdNoSender);

    PlayerRecord p = FilePlayer(2);
    EXPECT_EQ(p.Location, 51);
    // He keeps ship number 2, because the pod is written over the old ship's record instead of
    // getting a new one.
    EXPECT_EQ(p.ShipID, 2);
    EXPECT_EQ(p.PlanetID, 0);
    EXPECT_EQ(p.TimesBlownUp, 1);
    EXPECT_EQ(p.BlownUpToday, 1);
    EXPECT_EQ(p.LastDateBlownUp, today());
    ShipRecord s = FileShip(2);
    EXPECT_EQ(s.ShipType, EscapePodType);
    EXPECT_STREQ(s.ShipName, "Meridon");
    EXPECT_EQ(s.Location, 51);
    EXPECT_EQ(s.OwnerID, 2);
    EXPECT_EQ(s.Fighters, 1);
    EXPECT_EQ(s.Shields, 30);
    EXPECT_EQ(s.Holds, 1);
    EXPECT_EQ(s.LongScanner, 1);
    // MakeTrader gave the ship ore, photons and a switched-on cloak, so these zeros show that
    // nothing of the old equipment reaches the pod.
    EXPECT_EQ(s.OreInv, 0);
    EXPECT_EQ(s.Photons, 0);
    EXPECT_EQ(s.CloakingDevice, 0);
    EXPECT_EQ(s.Cloaked, 0);
    // The tables have to follow the pod, or others would still find him in sector 50.
    EXPECT_EQ(PlayerLocation[2], 51);
    EXPECT_EQ(ShipInfo[2].ShipLocation, 51);
    EXPECT_EQ(ShipInfo[2].ShipPilot, 2);
    EXPECT_EQ(ShipInfo[2].Flags & ShipCloaked, 0);
}

TEST_F(Destroy, TheThirdLossOfADayAndAnyLossOfAPodOrScoutIsDeath)
{
    // No delay, so that LastDayOn keeps its 1234 and shows that a death alone does not touch it.
    Cfg.DeathDelay = 0;
    uint16_t day = today();
    // Two losses counted today make the next one fatal, but the same count with yesterday's date
    // does not. A Scout Marauder or a pod is fatal on the first loss. The trauma column is true
    // only where the day's count was the cause, as only then does the ship explode with its
    // message.
    struct Case {
        const char *what;
        uint8_t type;
        uint16_t lastDate;
        int16_t today;
        bool dies, trauma;
    } cases[] = {
        {"the first loss", 3, 0, 0, false, false},
        {"the second loss today", 3, day, 1, false, false},
        {"the third loss today", 3, day, 2, true, true},
        {"two losses yesterday", 3, static_cast<uint16_t>(day - 1), 2, false, false},
        {"a Scout Marauder", ScoutMarauderType, 0, 0, true, false},
        {"an escape pod", EscapePodType, 0, 0, true, false},
    };
    // Alice is made once and plays through all the cases, which also shows that destroying ships
    // leaves the attacker's session running.
    MakeTrader(1, "alice", 50, 3);
    int a = Play("alice", 1);
    for (const Case &c : cases) {
        OneWayOut();
        PlayerRecord bob = MakeTrader(2, "bob", 50, c.type);
        bob.LastDateBlownUp = c.lastDate;
        bob.BlownUpToday = c.today;
        bob.LastDayOn = 1234;
        PutPlayer(bob);
        Act(a, [] { DestroyShip(1, 2, 1, 0, 0); });
        std::string seen = h.take(a);
        EXPECT_EQ(seen.find("but then explodes!") != std::string::npos, c.trauma) << c.what;

        PlayerRecord p = FilePlayer(2);
        ShipRecord s = FileShip(2);
        if (c.dies) {
            EXPECT_EQ(p.Location, SlotClaimed) << c.what;
            EXPECT_EQ(p.ShipID, 0) << c.what;
            // Unlike a player who loses his own ship and keeps his credits, one killed by another
            // loses them all.
            EXPECT_EQ(p.Credits, 0) << c.what;
            EXPECT_EQ(p.Experience, 500) << c.what;
            // Alignment and experience are halved, from 100 to 50 and from 1000 to 500.
            EXPECT_EQ(p.Alignment, 50) << c.what;
            EXPECT_EQ(p.KillerID, 1) << c.what;
            // Both claimant fields are set to the killer along with KillerID.
            EXPECT_EQ(p.GoodClaimant, 1) << c.what;
            EXPECT_EQ(p.BadClaimant, 1) << c.what;
            EXPECT_EQ(p.LastDayOn, 1234) << c.what;   // no death delay
            EXPECT_EQ(PlayerLocation[2], SlotClaimed) << c.what;
            EXPECT_EQ(s.Location, 0) << c.what;
            EXPECT_EQ(s.OwnerID, 2) << c.what;         // the owner is kept
            // A dead trader gets no pod, so the ship record keeps its type and is only taken out
            // of space.
            EXPECT_EQ(s.ShipType, c.type) << c.what;
            EXPECT_EQ(ShipInfo[2].ShipLocation, 0) << c.what;
            EXPECT_EQ(ShipInfo[2].ShipPilot, 0) << c.what;
            EXPECT_EQ(ShipInfo[2].Flags & ShipCloaked, 0) << c.what;
        } else {
            EXPECT_EQ(p.Location, 51) << c.what;
            EXPECT_EQ(s.ShipType, EscapePodType) << c.what;
        }
    }
}

TEST_F(Destroy, ADeadTraderWaitsTheDeathDelay)
{
    uint16_t gameDay = static_cast<uint16_t>(cofdat(static_cast<uint16_t>(GameToday())));
    // A delay of 0 leaves the last day as it was; any other delay sets it to the game's day plus
    // the delay, so 5 gives gameDay + 5.
    struct Case {
        uint16_t delay, lastDayOn;
    } cases[] = {{0, 777}, {1, static_cast<uint16_t>(gameDay + 1)}, {5, static_cast<uint16_t>(gameDay + 5)}};
    for (const Case &c : cases) {
        Cfg.DeathDelay = c.delay;
        MakeTrader(1, "alice", 50, 3);
        // A Scout Marauder makes the first loss fatal, so no earlier losses have to be set up.
        PlayerRecord bob = MakeTrader(2, "bob", 50, ScoutMarauderType);
        bob.LastDayOn = 777;
        PutPlayer(bob);
        DestroyShip(1, 2, 1, 0, 0);
        EXPECT_EQ(FilePlayer(2).LastDayOn, c.lastDayOn) << c.delay;
    }
}

TEST_F(Destroy, AVictimOnLineSeesWhatHappenedAndHisSessionIsEndedByTheAttacker)
{
    OneWayOut();
    MakeTrader(1, "alice", 50, 3);
    MakeTrader(2, "bob", 50, 1);
    int a = Play("alice", 1);
    int b = Play("bob", 2);
    std::string closing = OptionFile.GetMsgBlk(59);
    pUsers[b]->Player.Credits = 5000;   // live, not yet saved: the live copy is what is destroyed
    Act(a, [] { DestroyShip(1, 2, 1, 0, 0); });

    std::string raw = h.raw(b);
    std::string bobSaw = h.take(b);
    EXPECT_NE(bobSaw.find("> Alice destroyed your Merchant Cruiser!!!"), std::string::npos) << bobSaw;
    EXPECT_NE(bobSaw.find("For getting blown up, you lost 100 experience points."), std::string::npos);
    EXPECT_NE(bobSaw.find("You fled in your Escape Pod to sector 51."), std::string::npos);
    // The closing text must come once: the end is brought about from alice's channel, and bob's
    // own must not add a second one.
    EXPECT_EQ(CountOf(raw, closing), 1);
    EXPECT_EQ(InGame[b], 0);
    // His coroutine is dropped while alice's is the one running, and hers has to survive, as the
    // key at the end shows.
    EXPECT_FALSE(HSHasCoroutine(b));
    EXPECT_EQ(FilePlayer(2).Credits, 25);
    EXPECT_EQ(FilePlayer(2).Location, 51);

    // Statuses still queued for his dropped coroutine are eaten; his next line starts afresh.
    h.type(b, "again");
    EXPECT_EQ(h.take(b), "again\rmenu\r");
    // The attacker plays on.
    h.keys(a, "k");
    EXPECT_NE(h.take(a).find("[k]prompt>"), std::string::npos);
}

TEST_F(Destroy, TheWreckRaisesTheNavigationHazardUnlessTheShipWasCaptured)
{
    struct Case {
        const char *what;
        int16_t skip, abandon;
        int rise;
    } cases[] = {
        {"a trader's ship", 0, 0, 1},
        {"a captured trader's ship", 0, 1, 0},
        {"an alien's ship, in the attacker's sector", 1, 0, 1},
        {"a captured alien's ship", 1, 1, 0},
    };
    // The attacker is in 52 and the victim in 50, so the test can tell in which of the two sectors
    // the hazard rose.
    MakeTrader(1, "alice", 52, 3);
    int a = Play("alice", 1);
    for (const Case &c : cases) {
        OneWayOut();
        MakeTrader(2, "bob", 50, 4);
        // With skip set the wreck lies in the attacker's sector, otherwise in the victim's.
        uint16_t wreck = c.skip ? 52 : 50;
        // Read afresh in each round, because the hazard keeps what earlier wrecks added.
        int before = Hazard(wreck);
        Act(a, [&] { DestroyShip(1, 2, 1, c.skip, c.abandon); });
        EXPECT_EQ(Hazard(wreck), before + c.rise) << c.what;
        // Skip leaves trader 2 and his ship alone, while a captured ship still costs its trader
        // the ship and puts him in a pod.
        EXPECT_EQ(FileShip(2).ShipType == EscapePodType, !c.skip) << c.what;
    }
}

TEST_F(Destroy, ACapturedShipIsAbandonedWithoutADestroyedMessage)
{
    OneWayOut();
    MakeTrader(1, "alice", 50, 3);
    MakeTrader(2, "bob", 50, 4);
    int a = Play("alice", 1);
    int b = Play("bob", 2);
    // The last argument marks the ship as captured: the victim is told that he abandoned it, and
    // the loss of 100 points and the pod stay the same.
    Act(a, [] { DestroyShip(1, 2, 1, 0, 1); });
    std::string bobSaw = h.take(b);
    EXPECT_EQ(bobSaw.find("destroyed your"), std::string::npos) << bobSaw;
    EXPECT_NE(bobSaw.find("For abandoning ship, you lost 100 experience points."), std::string::npos) << bobSaw;
    EXPECT_EQ(FileShip(2).ShipType, EscapePodType);
}

TEST_F(Destroy, ACollisionTellsTheVictimOfTheCollision)
{
    OneWayOut();
    MakeTrader(1, "alice", 50, 3);
    MakeTrader(2, "bob", 50, 1);
    int b = Play("bob", 2);
    // Attacker 0 stands for no trader, so the message names the collision as the cause.
    DestroyShip(0, 2, 0, 0, 0);   // the maintenance program's planet collision: nobody current
    h.run();
    std::string bobSaw = h.take(b);
    EXPECT_NE(bobSaw.find("The collision destroyed your Merchant Cruiser!!!"), std::string::npos) << bobSaw;
    EXPECT_FALSE(HSHasCoroutine(b));
}

TEST_F(Destroy, APlanetTakesEverybodyLandedOnItInAndOutOfTheGame)
{
    OneWayOut();
    MakePlanet(2, "Gallow", 50);
    MakePlanet(3, "Other", 50);
    // Six traders cover the choices: alice, bob, carol and fred are on planet 2, dave is on planet
    // 3 and erin is in space. Bob is playing, while carol and fred exist in the files alone.
    MakeTrader(1, "alice", 50, 3);   // the destroyer, landed on it himself
    PlayerRecord bob = MakeTrader(2, "bob", 50, 4);
    PlayerRecord carol = MakeTrader(3, "carol", 50, 4);
    PlayerRecord dave = MakeTrader(4, "dave", 50, 4);
    PlayerRecord erin = MakeTrader(5, "erin", 50, 4);
    PlayerRecord fred = MakeTrader(6, "fred", 50, 4);
    carol.PlanetID = 2;
    carol.Alignment = -300;
    carol.Experience = 600;
    PutPlayer(carol);
    dave.PlanetID = 3;    // on the other planet of the sector
    PutPlayer(dave);
    erin.PlanetID = 0;    // in space
    PutPlayer(erin);
    fred.PlanetID = 2;
    fred.Alignment = 40;
    fred.Experience = 66;
    PutPlayer(fred);
    bob.PlanetID = 2;
    bob.Location = 30;    // the file is stale: in the game he is landed on the planet
    PutPlayer(bob);

    int a = Play("alice", 1);
    int b = Play("bob", 2);
    // Set after Play, which loads the stale file record, so the search has to look at the live
    // copy to find bob on the planet.
    pUsers[b]->Player.Location = 50;
    pUsers[b]->Player.PlanetID = 2;
    pUsers[b]->Player.Alignment = 1000;
    pUsers[b]->Player.Experience = 1200;
    // The destroyer stands on the planet too, but she must be neither counted in the totals nor
    // put in a pod.
    pUsers[a]->Player.PlanetID = 2;

    int hazard = Hazard(50);
    int32_t alignment = -1, experience = -1;
    Act(a, [&] { DestroyPlanet(1, 2, &alignment, &experience, 1); });
    // The sum keeps the signs and uses bob's live value: 1000 - 300 + 40 gives 740.
    EXPECT_EQ(alignment, 1000 - 300 + 40);
    // Each victim's sixth is rounded down before adding: 200 + 100 + 11 gives 311.
    EXPECT_EQ(experience, 1200 / 6 + 600 / 6 + 66 / 6);

    std::string aliceSaw = h.take(a);
    EXPECT_NE(aliceSaw.find("Bob was in the Citadel and got blown up!"), std::string::npos) << aliceSaw;
    EXPECT_NE(aliceSaw.find("Carol was in the Citadel and got blown up!"), std::string::npos);
    EXPECT_NE(aliceSaw.find("Fred was in the Citadel and got blown up!"), std::string::npos);
    EXPECT_EQ(aliceSaw.find("Dave"), std::string::npos);
    EXPECT_EQ(aliceSaw.find("Erin"), std::string::npos);
    EXPECT_NE(h.take(b).find("Alice destroyed Gallow out from under you!"), std::string::npos);

    // Victims from the live game and from the files must end alike: off the planet and in a pod in
    // 51, the one sector open to them.
    for (uint16_t victim : {2, 3, 6}) {
        EXPECT_EQ(FilePlayer(victim).PlanetID, 0) << victim;
        EXPECT_EQ(FileShip(victim).ShipType, EscapePodType) << victim;
        EXPECT_EQ(FilePlayer(victim).Location, 51) << victim;
    }
    EXPECT_FALSE(HSHasCoroutine(b));
    for (uint16_t spared : {1, 4, 5})
        EXPECT_NE(FileShip(spared).ShipType, EscapePodType) << spared;
    EXPECT_EQ(FilePlayer(4).PlanetID, 3);
    EXPECT_EQ(FilePlanet(2).Location, 0);
    // The planet is removed by setting its location to 0, in the file and in the position table
    // alike.
    EXPECT_EQ(PlanetLocation[2], 0);
    EXPECT_EQ(FilePlanet(3).Location, 50);
    // Ten for the planet, one for each of the three wrecks.
    EXPECT_EQ(Hazard(50), hazard + 13);
}

TEST_F(Destroy, PlanetsThatCollideTakeTheirTradersWithThem)
{
    OneWayOut();
    MakePlanet(2, "Gallow", 50);
    PlayerRecord bob = MakeTrader(2, "bob", 50, 4);
    // The Scout Marauder dies where bob's ship leaves him a pod, so one collision covers both
    // outcomes.
    PlayerRecord carol = MakeTrader(3, "carol", 50, ScoutMarauderType);
    bob.PlanetID = 2;
    PutPlayer(bob);
    carol.PlanetID = 2;
    PutPlayer(carol);
    int32_t alignment = -1, experience = -1;
    DestroyPlanet(0, 2, &alignment, &experience, 0);   // no current player, as in the maintenance
    EXPECT_EQ(alignment, 200);
    // Each sixth of 1000 is cut to 166 before adding, so the total is 332 and not 333.
    EXPECT_EQ(experience, 2 * (1000 / 6));
    EXPECT_EQ(FileShip(2).ShipType, EscapePodType);
    EXPECT_EQ(FilePlayer(3).Location, SlotClaimed);
    EXPECT_EQ(FilePlanet(2).Location, 0);
}

TEST_F(Destroy, APlanetThatIsNotThereIsLeftAlone)
{
    int32_t alignment = -1, experience = -1;
    // No planet 60000 exists, yet both totals are set to 0, so a caller may use them without
    // checking.
    DestroyPlanet(1, 60000, &alignment, &experience, 1);
    EXPECT_EQ(alignment, 0);
    EXPECT_EQ(experience, 0);
    // Both totals may be null when the caller does not want them.
    DestroyPlanet(1, 60000, nullptr, nullptr, 1);
}

TEST_F(Destroy, ACourseIsClearOnlyWhenItExistsAndNoSectorOnItIsGuarded)
{
    MakeTrader(1, "alice", 60, 3);
    int a = Play("alice", 1);
    // Guards count on the sectors entered, the destination included, but not on the start. A
    // neighbour is reached even with a limit of 0, while the two warps from 60 to 62 are too many
    // for a limit of 1. The start itself gives 0, since there is no course to it.
    struct Case {
        const char *what;
        uint16_t to;
        uint8_t maxCourse;
        uint16_t guarded;
        bool mines;
        bool avoid61;
        int clear;
    } cases[] = {
        {"a clean course", 62, 10, 0, false, false, 1},
        {"fighters on the way", 62, 10, 61, false, false, 0},
        {"mines at the destination", 62, 10, 62, true, false, 0},
        {"fighters in the start sector", 62, 10, 60, false, false, 1},
        {"a neighbour", 61, 0, 0, false, false, 1},
        {"no course within the course length", 62, 1, 0, false, false, 0},
        {"no course around an avoided sector", 62, 10, 0, false, true, 0},
        {"no course to the start itself", 60, 10, 0, false, false, 0},
    };
    for (const Case &c : cases) {
        // Laying the one-way chain 60, 61, 62 again in each round also removes the guards of the
        // round before.
        SetWarps(60, {61});
        SetWarps(61, {62});
        SetWarps(62, {});
        // Owner 7 is a stranger to alice; a case puts either fighters or mines in the sector,
        // never both.
        if (c.guarded)
            Guard(c.guarded, c.mines ? 0 : 10, 7, c.mines ? 2 : 0, 7);
        Cfg.MaxCourseLength = c.maxCourse;
        uint8_t avoided[SectorBitmapBytes] = {};
        if (c.avoid61)
            BitSet(avoided, 61 - 1);
        // Starts at -1, which is neither answer, so an action that never ran would fail the check.
        int clear = -1;
        // Run through Act because a course search may yield, which needs a coroutine; null stands
        // for no avoided sectors.
        Act(a, [&] { clear = CourseIsClear(60, c.to, c.avoid61 ? avoided : nullptr); });
        EXPECT_EQ(clear, c.clear) << c.what;
    }
}

}  // namespace
