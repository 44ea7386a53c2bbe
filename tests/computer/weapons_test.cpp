// weapons_test.cpp - the photon missile under the virtual clock, the mine disruptor,
// self-destruct and the ship's password.
#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/messages.h"
#include "engine/online/computer.h"
#include "engine/random.h"
#include "engine/tables.h"
#include "tests/computer/shiptest.h"

namespace {

// The tests type keystrokes into a player's channel and compare the screen that comes back with
// the ship, player and sector records behind it. Most of them start with Play, which puts a trader
// in a sector, then edit the records directly so that a single rule decides the outcome. SetUp
// gives missiles a wave of 5 seconds, and a test that needs another length sets it before firing.
// Tests with two players also read the other channel, to see what reached him without his typing.
class Weapons : public testing::Test, public ShipTest {
protected:
    void SetUp() override { Cfg.PMissileDuration = 5; }
    void TearDown() override { ResetBuiltinTables(); }
};

TEST_F(Weapons, APhotonMissileTakesTheTurnsOfATraderNextDoorAndItsWaveLastsItsSeconds)
{
    int a = Play("alice", 1, 40);
    int b = Play("bob", 2, 48);
    // Two missiles, so that the refusal to fire again below comes from the cooling launcher and
    // not from an empty rack.
    Ship(a).Photons = 2;
    // Bob starts cloaked so that the hit can be seen to strip the cloak.
    Ship(b).Cloaked = 1;
    Now(a, "C");
    std::string screen = Now(a, "PY");
    EXPECT_TRUE(Has(screen, "This sector (40) has warps to sector(s) : 41  - 48")) << screen;
    screen = Now(a, "48\r");
    EXPECT_TRUE(Has(screen, "Photon Missile launched into sector 48.")) << screen;
    EXPECT_EQ(Ship(a).Photons, 1);
    EXPECT_EQ(Player(b).TurnsLeft, 0);
    EXPECT_EQ(Ship(b).Cloaked, 0);
    // Bob has typed nothing, so this text was pushed to him by alice's launch.
    std::string bob = host().take(b);
    EXPECT_TRUE(Has(bob, "Photon missile blast!  Missile was launched from sector 40!")) << bob;
    EXPECT_TRUE(Has(bob, "alice launched a P-Missile in sector 48, damaging your ship")) << bob;
    EXPECT_EQ(Scratch(a).PhotonSector, 48);
    EXPECT_EQ(Scratch(a).PhotonSeconds, 5);
    EXPECT_TRUE(PhotonActive(48, -1));
    // The wave covers the target sector only, not the sector it was fired from.
    EXPECT_FALSE(PhotonActive(40, -1));

    // The launcher cannot fire again while the wave lasts; the prompt shows its seconds.
    screen = Now(a, "P");
    EXPECT_TRUE(Has(screen, "Your Photon Missile launcher needs to cool off!")) << screen;
    host().advance(2.5);
    host().run();
    // Two whole seconds fit in 2.5, so the count stands at 5 - 2 = 3.
    EXPECT_EQ(Scratch(a).PhotonSeconds, 3);
    screen = Now(a, "T");
    EXPECT_TRUE(Has(screen, "Photon Wave Duration : 3 seconds in sector 48")) << screen;
    host().advance(3.5);
    host().run();
    // 2.5 + 3.5 = 6 seconds have now passed, more than the wave's 5, so the count rests at zero
    // and does not go below it.
    EXPECT_EQ(Scratch(a).PhotonSeconds, 0);
    EXPECT_FALSE(PhotonActive(48, -1));
    // With no wave left, the timer must have stopped as well.
    EXPECT_EQ(PhotonTimerRunning, 0);
}

TEST_F(Weapons, MissileTargetsMustBeNonZeroWarpsOutsideFedSpace)
{
    int a = Play("alice", 1, 40);
    Ship(a).Photons = 1;
    SectorRecord sec = Sector(40);
    sec.Warp[2] = 5;   // a warp into Federation space
    Put(sec);
    Keys(a, "CPY");
    // The inputs are zero, an empty line and a sector that 40 has no warp to. After each refusal
    // the launch question comes again, so the loop need not reopen the menu.
    for (const char *typed : {"0\r", "\r", "42\r"}) {
        std::string screen = Keys(a, typed);
        EXPECT_TRUE(Has(screen, "That is not an adjacent sector.Launch a Photon Missile")) << typed << screen;
    }
    // Sector 5 passes the adjacency test thanks to the warp added above, so this refusal can only
    // come from the Federation rule.
    std::string screen = Keys(a, "5\r");
    EXPECT_TRUE(Has(screen, "The Feds do not permit Photon Missiles to be launched into FedSpace,")) << screen;
    screen = Keys(a, "Q\r");
    // Refused targets cost no missile.
    EXPECT_EQ(Ship(a).Photons, 1);
    EXPECT_TRUE(Has(screen, "Computer command")) << screen;
}

TEST_F(Weapons, OffensiveFightersUnderTheWaveDoNotAttack)
{
    int a = Play("alice", 1, 40);
    Ship(a).Photons = 1;
    // Replaces the 5 seconds of SetUp, so that the wave is still there when the ship moves in.
    Cfg.PMissileDuration = 600;
    Now(a, "CPY48\rQ");
    // The fighters are placed after the launch, so it is the lasting wave that holds them back,
    // not the blast.
    SectorRecord sec = Sector(48);
    sec.Fighters = 500, sec.FightOwnerID = 3, sec.FighterMode = FighterOffensive;
    Put(sec);
    std::string screen = Keys(a, "48\r");
    EXPECT_FALSE(Has(screen, "Fighter Attack!")) << screen;
    EXPECT_EQ(Ship(a).Fighters, 100);
}

// The expected loss is the smaller of the mines present and 6 + draw: 13 mines with a draw of 6
// lose 12 and keep 1.
struct DisruptorCase {
    int mines;
    int draw;        // random draw modulo 7
    int left;
    const char *text;
};

class Disruptor : public Weapons, public testing::WithParamInterface<DisruptorCase> {};

TEST_P(Disruptor, DestroysSixToTwelveArmidMines)
{
    const DisruptorCase &c = GetParam();
    int a = Play("alice", 1, 40);
    Ship(a).MineDisrupt = 1;
    SectorRecord sec = Sector(41);
    // The limpets are there to show that the disruptor leaves them alone.
    sec.MinesArmid = static_cast<uint8_t>(c.mines), sec.MinesLimpet = 3, sec.MineOwnerID = 2;
    Put(sec);
    ScriptRandom({c.draw});
    std::string screen = Keys(a, "CWY41\r");
    EXPECT_TRUE(Has(screen, c.text)) << screen;
    EXPECT_EQ(Sector(41).MinesArmid, c.left);
    EXPECT_EQ(Sector(41).MinesLimpet, 3);
    // The device is used up in every case, even when the sector held no mines.
    EXPECT_EQ(Ship(a).MineDisrupt, 0);
}

// Twelve mines with the top draw are cleared exactly and get the "all" wording, and one more mine
// changes it. The draw of 0 gives the minimum: 20 - 6 = 14 left.
INSTANTIATE_TEST_SUITE_P(Fields, Disruptor,
                         testing::Values(DisruptorCase{12, 6, 0, "You destroyed all 12 of the mines in sector 41!"},
                                         DisruptorCase{13, 6, 1, "You destroyed 12 of the mines in sector 41!"},
                                         DisruptorCase{20, 0, 14, "You destroyed 6 of the mines in sector 41!"},
                                         DisruptorCase{0, 0, 0, "There were no mines in sector 41."}));

TEST_F(Weapons, SelfDestructTakesTheExperienceBeforeTheShipIsLost)
{
    int a = Play("alice", 1, 40);
    Player(a).Alignment = 50;
    Keys(a, "C");
    // Declining returns to the computer prompt, so the next keys need no new C.
    std::string screen = Keys(a, "BN");
    EXPECT_TRUE(Has(screen, "Self Destruct Aborted...")) << screen;
    screen = Keys(a, "BY");
    EXPECT_TRUE(Has(screen, "For self-destructing, you lose all your experience!")) << screen;
    EXPECT_TRUE(Has(screen, "KA-BOOOOOM")) << screen;
    // Read back from the file, to show that the loss was stored and not just displayed.
    PlayerRecord p = FilePlayer(1);
    EXPECT_EQ(p.Experience, 0);
    EXPECT_LE(p.Alignment, -5);
    EXPECT_TRUE(Has(Slurp(dir + "/QRNZVUSR.LOG"), "self-destructed at"));
}

TEST_F(Weapons, TheShipPasswordIsNeitherShownNorEchoedBack)
{
    int a = Play("alice", 1, 40);
    snprintf(Ship(a).PW, sizeof Ship(a).PW, "OLDSECRET");
    Keys(a, "C");
    std::string screen = Keys(a, "O");
    EXPECT_FALSE(Has(screen, "OLDSECRET")) << screen;
    EXPECT_TRUE(Has(screen, "Your ship has a password now.")) << screen;
    screen = Keys(a, "newpw\r");
    EXPECT_TRUE(Has(screen, "Password changed.")) << screen;
    EXPECT_FALSE(Has(screen.substr(screen.find("Password changed")), "NEWPW")) << screen;
    // The password was typed in small letters and is stored in capitals.
    EXPECT_STREQ(FileShip(1).PW, "NEWPW");
}

TEST_F(Weapons, OnlyTheCeoMakesACorporationShipHisOwn)
{
    int a = Play("alice", 1, 40);
    Player(a).MemberOfCorp = CorpIdBase + 1;
    // An owner number built on CorpIdBase means a corporation owns the ship; a plain player
    // number, as below, means a trader does.
    Ship(a).OwnerID = CorpIdBase + 1;
    std::string screen = Keys(a, "COsecret\rP");
    EXPECT_TRUE(Has(screen, "Only the corporation's CEO can make one of its ships his own.")) << screen;
    EXPECT_EQ(FileShip(1).OwnerID, CorpIdBase + 1);
    Ship(a).OwnerID = 1;
    // Once the ship is her own, P keeps it hers, and C then hands it to the corporation without
    // her being its CEO.
    Keys(a, "Osecret\rP");
    EXPECT_EQ(FileShip(1).OwnerID, 1);
    Keys(a, "Osecret\rC");
    EXPECT_EQ(FileShip(1).OwnerID, CorpIdBase + 1);
}

TEST_F(Weapons, AMessageIsStoredAndItsRecipientToldAtOnce)
{
    int a = Play("alice", 1, 40);
    int b = Play("bob", 2, 48);
    Keys(a, "CS");
    std::string screen = Keys(a, "bob\r");
    EXPECT_TRUE(Has(screen, "Do you mean BOB? ")) << screen;
    Keys(a, "Y");
    // The empty line at the end closes the message.
    screen = Keys(a, "hello there\rsecond line\r\r");
    EXPECT_TRUE(Has(screen, "Tranmission sent.")) << screen;
    std::string bob = host().take(b);
    EXPECT_TRUE(Has(bob, "Message received from alice.  Select M from computer menu to read it.")) << bob;
    screen = Keys(b, "CM");
    EXPECT_TRUE(Has(screen, "hello there")) << screen;
    EXPECT_TRUE(Has(screen, "second line")) << screen;
}

}  // namespace
