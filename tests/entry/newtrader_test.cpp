// newtrader_test.cpp - a first caller makes a trader: the welcome, the slots, the name checks,
// the ship, the home planet, and the refusals that give the slots back.
#include <cstring>
#include <string>
#include <vector>

#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/online/entry.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "host/hdfa.h"
#include "host/hinput.h"
#include "tests/entry/entrytest.h"

namespace {

// Each test makes its edits to the world's files, calls Start, logs a caller on and answers the
// prompts of game entry through Keys. One key string can answer several prompts: in "NY\r" the N
// declines the daily log, Y accepts the offer to join and Enter takes the BBS name. Results are
// checked in three places that have to agree: the record files, the live block of the channel, and
// the slot tables such as PlayerLocation and ShipInfo, where 0 means a free slot.
class NewTraderTest : public EntryTest {};

// Answers one prompt at a time, so that a failure shows the screen of the step that went wrong.
// The shorter key strings of the later tests rely on this order of prompts.
TEST_F(NewTraderTest, FirstCallerMakesATraderWithAShip)
{
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    std::string seen = Host().take(ch);
    EXPECT_TRUE(Has(seen, "Show today's log?")) << seen;
    seen = Keys(ch, "N");
    EXPECT_TRUE(Has(seen, "Hello alice, welcome to:")) << seen;
    EXPECT_TRUE(Has(seen, "Zorvane 3000 ver 2.03a")) << seen;
    EXPECT_TRUE(Has(seen, "(Compiled ")) << seen;
    EXPECT_TRUE(Has(seen, "Your host: Zorvane BBS")) << seen;
    EXPECT_TRUE(Has(seen, "You were not found in the player database.")) << seen;
    seen = Keys(ch, "Y");
    EXPECT_TRUE(Has(seen, "If you don't play for 30 days")) << seen;
    EXPECT_TRUE(Has(seen, "use your BBS name of alice?")) << seen;
    seen = Keys(ch, "\r");                          // Enter: the BBS name
    EXPECT_TRUE(Has(seen, "You must now christen your new")) << seen;
    seen = Keys(ch, "Voyager\r");
    EXPECT_TRUE(Has(seen, "Voyager is what you want?")) << seen;
    seen = Keys(ch, "Y");
    EXPECT_TRUE(Has(seen, "[entry 0]")) << seen;

    // Read from the file while alice is still in the game, so this proves that the new trader is
    // stored during entry and not first at "q".
    PlayerRecord p = FilePlayer(1);
    EXPECT_STREQ(p.UserID, "alice");
    EXPECT_STREQ(p.GameName, "alice");
    EXPECT_EQ(p.GameID, 1);
    EXPECT_EQ(p.ShipID, 1);
    EXPECT_EQ(p.Location, 1);
    // Compared with cfg_ rather than a fixed number, so the test follows the configuration the
    // world was written with.
    EXPECT_EQ(p.TurnsLeft, cfg_.TurnBase);
    EXPECT_EQ(p.Credits, cfg_.InitialCreds);
    EXPECT_EQ(p.Radio1, 1);
    EXPECT_EQ(p.AnsiOK, 1);
    EXPECT_EQ(p.AnsiOK2, 1);
    EXPECT_EQ(p.Noise, 1);
    ShipRecord s = FileShip(1);
    EXPECT_STREQ(s.ShipName, "Voyager");
    EXPECT_EQ(s.ShipType, 1);
    EXPECT_EQ(s.Holds, cfg_.InitialHolds);
    EXPECT_EQ(s.Fighters, cfg_.InitialFigs);
    EXPECT_EQ(s.OwnerID, 1);
    EXPECT_EQ(s.Location, 1);
    EXPECT_LT(s.SubType, 26);

    // The tables are indexed by slot number and hold a sector. Both entries were SlotClaimed
    // during the questions and must now hold the real sector, 1.
    EXPECT_EQ(PlayerLocation[1], 1);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 1);
    EXPECT_EQ(ShipInfo[1].ShipPilot, 1);
    EXPECT_EQ(PlayerClaim[ch], 0);                  // both slots kept, no claim left open
    EXPECT_EQ(ShipClaim[ch], 0);
    std::string log = ReadFile("QRNZV.LOG");
    EXPECT_TRUE(Has(log, "alice (#1): New player in Zorvane")) << log;
    EXPECT_TRUE(Has(log, "Under the assumed name of alice")) << log;
    EXPECT_TRUE(Has(log, "alice: Made new ship under the name Voyager")) << log;

    // Leaving saves him again, and his last day on must then be the game's day number.
    Keys(ch, "q");
    EXPECT_EQ(FilePlayer(1).LastDayOn, GameDayNumber());
}

// The live block belongs to the channel and outlasts a caller, so the test fills it with leftovers
// before entry runs. It looks twice: at the first question, when a stale ship could already do
// harm, and again after the trader is made.
TEST_F(NewTraderTest, NothingOfTheChannelsLastPlayerStaysInTheLiveBlock)
{
    Start();
    int ch = Caller("alice");
    // A reference, so the later checks read the very block that entry has worked on, not a copy
    // from before.
    UserGameBlock &block = *pUsers[ch];
    block.Player.GoodBounty = 999;
    block.Player.LastPortRobbed = 7;
    block.Player.TransPref = 1;
    block.Player.Flags = 0xFE;
    block.Ship.ShipID = 9;
    block.Ship.Fighters = 5000;
    // This flag is kept in SCRATCH, outside the live block, so clearing the block alone would
    // leave the new trader with GodMode.
    SCRATCH[ch].FlagsC |= GodMode;
    Host().type(ch, "t");
    // While he is asked the first question, no stale ship stands in the live block.
    EXPECT_EQ(block.Ship.ShipID, 0);
    EXPECT_EQ(block.Player.GoodBounty, 0);
    Keys(ch, "NY\r");
    Keys(ch, "Voyager\rY");
    EXPECT_EQ(block.Player.GoodBounty, 0);
    EXPECT_EQ(block.Player.LastPortRobbed, 0);
    EXPECT_EQ(block.Player.TransPref, 0);
    EXPECT_EQ(block.Player.Flags, 0);
    // The world has no traders, so the first free ship is number 1; a 9 here would be the
    // leftover.
    EXPECT_EQ(block.Ship.ShipID, 1);
    EXPECT_EQ(block.Ship.Fighters, cfg_.InitialFigs);
    EXPECT_EQ(SCRATCH[ch].FlagsC & GodMode, 0);
}

// A name to type and a part of the answer expected. Where the refusal repeats the name it is in
// capitals, whatever case was typed.
struct NameCase {
    const char *name;
    const char *refusal;
};

// Each refusal must lead back to the same question, which lets one caller run through all the
// cases in a single session. The ship's name is then put through its own checks.
TEST_F(NewTraderTest, NamesThatAreTakenReservedRankTitlesProfaneOrTheGamesOwnAreRefused)
{
    PutTrader(1, "bob", 1, 5);
    // Only the game name is set and UserID stays empty, which is how the record of a purged trader
    // looks. Its name and its slot must both count as free.
    EditPlayer(2, [](PlayerRecord &p) { stzcpy(p.GameName, "Old Timer", sizeof p.GameName); });
    Start({.profanity = {"frell"}});
    int ch = Caller("carol");
    Host().type(ch, "t");
    Keys(ch, "NY");
    // Turning down the BBS name is what opens the alias question.
    std::string seen = Keys(ch, "N");
    EXPECT_TRUE(Has(seen, "What Alias do you want to use?")) << seen;

    // The order of the checks shows here: "space pirates" is one of the game's own names, yet it
    // is refused for the word PIRATE, so the word check comes before the check of special names.
    // "MrSysop" shows that a forbidden word is found inside a longer one too.
    const std::vector<NameCase> cases = {
        {"   ", "Sorry, you must enter something for a name."},
        {"BOB", "Sorry, you cannot use the name BOB, it's already in use."},
        {"MrSysop", "Sorry, you cannot use the word SYSOP in your name."},
        {"Captain Nemo", "Sorry, you cannot use the word CAPTAIN in your name."},
        {"Smooth Robber", "Sorry, you cannot use the word ROBBER in your name."},
        {"frell you", "Please keep it clean!"},
        {"The Federation", "Sorry, you cannot use the name THE FEDERATION, it's already in use."},
        {"the ferrengi", "Sorry, you cannot use the name THE FERRENGI, it's already in use."},
        {"SHIPBOARD COMPUTER", "Sorry, you cannot use the name SHIPBOARD COMPUTER, it's already in use."},
        {"Deployed fighters", "Sorry, you cannot use the name DEPLOYED FIGHTERS, it's already in use."},
        {"space pirates", "Sorry, you cannot use the word PIRATE in your name."},
        {"Rogue Mercenaries", "Sorry, you cannot use the name ROGUE MERCENARIES, it's already in use."},
        {"corp #12", "Sorry, you cannot use the name CORP #12, it's already in use."},
        {"Unkn plyr #7", "Sorry, you cannot use the name UNKN PLYR #7, it's already in use."},
    };
    for (const NameCase &c : cases) {
        seen = Keys(ch, std::string(c.name) + "\r");
        EXPECT_TRUE(Has(seen, c.refusal)) << c.name << ": " << seen;
        EXPECT_TRUE(Has(seen, "What Alias do you want to use?")) << c.name << ": " << seen;
        // The sample line belongs to an accepted name; showing it after a refusal would mean the
        // name had gone through.
        EXPECT_FALSE(Has(seen, "would look like this")) << c.name;
    }
    // A purged trader's old name is free again.
    seen = Keys(ch, "Old Timer\r");
    EXPECT_TRUE(Has(seen, "Commander Old Timer is attacking with 10,000 fighters!")) << seen;
    seen = Keys(ch, "Y");
    EXPECT_TRUE(Has(seen, "christen")) << seen;
    // A refused ship name asks again without losing the trader's name, so the forbidden word, the
    // blank and the good name can follow each other.
    seen = Keys(ch, "Sysop's Yacht\r");
    EXPECT_TRUE(Has(seen, "Sorry, that is not an available ship name.")) << seen;
    seen = Keys(ch, "\r");
    EXPECT_TRUE(Has(seen, "You cannot have a blank ship name.")) << seen;
    Keys(ch, "Lucky Star\rY");
    EXPECT_STREQ(FilePlayer(2).GameName, "Old Timer");   // the purged slot is free too
    EXPECT_STREQ(FilePlayer(2).UserID, "carol");
    // Bob flies ship 1, so the next free one is 2.
    EXPECT_STREQ(FileShip(2).ShipName, "Lucky Star");
}

// IsSpecialSenderName needs no world, so this is a plain test without the fixture.
TEST(SpecialSenderNames, TheGamesOwnNamesInAnyCase)
{
    // The unknown player name is matched by its beginning, with or without a number and more text
    // after it. A corporation needs "Corp #" and a number.
    for (const char *name : {"The Federation", "THE FERRENGI", "shipboard computer", "Deployed Fighters",
                             "Space Pirates", "rogue mercenaries", "Corp #1", "CORP #49", "Unkn plyr #3!  Inform sysop!",
                             "unkn plyr"})
        EXPECT_EQ(IsSpecialSenderName(name), 1) << name;
    // Near misses that must stay usable: an article left out, a word added, "Corp #" with no
    // number or with a letter after it, and a word that merely begins with "Corp".
    for (const char *name : {"Federation", "The Federation Fan", "Corp #", "Corp #12a", "Corporal Punishment",
                             "Unknown", "Ferrengi"})
        EXPECT_EQ(IsSpecialSenderName(name), 0) << name;
}

// With aliases off the user-id is taken without asking, but "Admiral" contains a rank. Entry then
// has to ask for a name after all, or this caller could never play.
TEST_F(NewTraderTest, WithoutAliasesARefusedUserIdAsksForAName)
{
    EditConfig([](Config &c) { c.AllowAliases = 0; });
    Start();
    int ch = Caller("Admiral");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "NY");
    EXPECT_TRUE(Has(seen, "Sorry, you cannot use the word ADMIRAL in your name.")) << seen;
    EXPECT_TRUE(Has(seen, "What Alias do you want to use?")) << seen;
    // His user-id has just been refused, so the question must not offer it as a choice.
    EXPECT_FALSE(Has(seen, "BS Name [B]")) << seen;
    seen = Keys(ch, "Rex\r");
    EXPECT_TRUE(Has(seen, "Rex is what you want? (Y/N): ")) << seen;
    Keys(ch, "YVoyager\rY");
    EXPECT_STREQ(FilePlayer(1).GameName, "Rex");
    // The account stays the key to the trader; only the name shown in the game differs.
    EXPECT_STREQ(FilePlayer(1).UserID, "Admiral");
}

// The counterpart of the refused user-id: no name question appears, so "NY" leads straight to the
// christening and no Enter is sent for a name.
TEST_F(NewTraderTest, WithoutAliasesAnAcceptableUserIdIsTheName)
{
    EditConfig([](Config &c) { c.AllowAliases = 0; });
    Start();
    int ch = Caller("dora");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "NY");
    EXPECT_FALSE(Has(seen, "Alias")) << seen;
    Keys(ch, "Voyager\rY");
    EXPECT_STREQ(FilePlayer(1).GameName, "dora");
}

TEST_F(NewTraderTest, AHomePlanetOutsideFederationSpaceInASectorWithRoom)
{
    // Replaces the world SetUp made, so it must come before the edits, which would otherwise be
    // made to files that are then replaced.
    MakeWorld({.homePlanets = true});
    // Two planets fill a sector, and planets 5 and 6 are both put in 15 to make it full.
    EditConfig([](Config &c) { c.MaxPlanetSect = 2; });
    EditPlanet(5, [](PlanetRecord &p) { p.Location = 15; });
    EditPlanet(6, [](PlanetRecord &p) { p.Location = 15; });
    EditSector(14, [](SectorRecord &s) { s.Fighters = 100; s.FightOwnerID = IdFerrengi; });
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    Keys(ch, "NY\r");
    // The ship's maker, then the home sectors tried: the StarDock, a full sector, one with
    // fighters, and a free one.
    ScriptRandom({3, cfg_.StarDockSector - 11, 15 - 11, 14 - 11, 16 - 11});
    // The home draws are offsets from sector 11. StarDock, 15 and 14 are each passed over, then
    // the offset 5 gives 11 + 5 = 16, where the planet must end up.
    std::string seen = Keys(ch, "Voyager\rY");
    EXPECT_TRUE(Has(seen, "Please wait...")) << seen;
    EXPECT_TRUE(Has(seen, "grants every new trader a world of his own")) << seen;
    EXPECT_TRUE(Has(seen, "What do you want to name this planet?")) << seen;
    // Blanks alone count as an empty name.
    seen = Keys(ch, "  \r");
    EXPECT_TRUE(Has(seen, "What do you want to name this planet?")) << seen;   // empty: again
    seen = Keys(ch, "Homeworld\r");
    EXPECT_TRUE(Has(seen, "[entry 0]")) << seen;

    // The slot is read back from the live player, so the test doesn't depend on which free planet
    // record was picked.
    uint16_t slot = Live(ch).PlanetID;
    ASSERT_NE(slot, 0);
    PlanetRecord planet = FilePlanet(slot);
    EXPECT_EQ(planet.Location, 16);
    EXPECT_STREQ(planet.PlanetName, "Homeworld");
    EXPECT_STREQ(planet.Creator, "<System>");
    EXPECT_EQ(planet.OwnerID, 1);
    // The colonists are drawn at random, so each group is checked against its range, 25 to 74.
    for (int32_t colonists : {planet.OreColonists, planet.OrgColonists, planet.EquColonists}) {
        EXPECT_GE(colonists, 25);
        EXPECT_LT(colonists, 75);
    }
    EXPECT_EQ(PlanetLocation[slot], 16);
    EXPECT_EQ(PlanetClaim[ch], 0);
    // The trader starts out at his planet, so his sector stands in four places: the live player,
    // the live ship and both tables. One left at sector 1 would put him and his ship in different
    // places.
    EXPECT_EQ(Live(ch).Location, 16);
    EXPECT_EQ(pUsers[ch]->Ship.Location, 16);
    EXPECT_EQ(PlayerLocation[1], 16);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 16);
    Keys(ch, "q");
    EXPECT_EQ(FilePlayer(1).PlanetID, slot);
}

// Uses real draws instead of scripted ones, once for each of six traders, all of whom fit in the
// default world. Each leaves and hangs up before the next one calls.
TEST_F(NewTraderTest, HomePlanetsAreDrawnOnlyOutsideFederationSpace)
{
    MakeWorld({.homePlanets = true});
    Start();
    for (int i = 0; i < 6; ++i) {
        int ch = MakeTrader("trader" + std::to_string(i));
        uint16_t s = Live(ch).Location;
        // Sectors 1 to 10 must never be drawn.
        EXPECT_GE(s, 11) << i;
        EXPECT_NE(s, cfg_.StarDockSector) << i;
        Keys(ch, "q");
        Host().hangup(ch);
    }
}

TEST_F(NewTraderTest, AHangUpWhileTheHomePlanetIsNamedFreesItsSlot)
{
    MakeWorld({.homePlanets = true});
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "NY\rVoyager\rY");
    ASSERT_TRUE(Has(seen, "What do you want to name this planet?")) << seen;
    // Taken before the hang-up, which sets the claim back to 0 and with it the only note of the
    // slot.
    uint16_t slot = PlanetClaim[ch];
    ASSERT_NE(slot, 0);
    // An open planet claim is marked with NoSlotFree, where players and ships are marked with
    // SlotClaimed.
    EXPECT_EQ(PlanetLocation[slot], NoSlotFree);
    Host().hangup(ch);
    EXPECT_EQ(PlanetLocation[slot], 0);
    EXPECT_EQ(PlanetClaim[ch], 0);
    EXPECT_EQ(FilePlanet(slot).Location, 0);
    EXPECT_STREQ(FilePlayer(1).UserID, "alice");    // the trader himself was made
    EXPECT_TRUE(Has(ReadFile("QRNZV.LOG"), "Releasing claim on new planet"));
    EXPECT_EQ(ClaimPlanetSlot(0), slot);            // free for the next one
}

// Both slots are already held at this question but nothing of the trader is in the file yet. The
// release therefore has to clear the tables and leave the player record empty, and the next caller
// gets slot 1 again.
TEST_F(NewTraderTest, AHangUpDuringTheChristeningFreesBothSlots)
{
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "NY\r");
    ASSERT_TRUE(Has(seen, "What do you want to name your ship?")) << seen;
    EXPECT_EQ(PlayerLocation[1], SlotClaimed);
    EXPECT_EQ(ShipInfo[1].ShipLocation, SlotClaimed);
    Host().hangup(ch);
    EXPECT_EQ(PlayerLocation[1], 0);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 0);
    EXPECT_STREQ(FilePlayer(1).UserID, "");
    std::string log = ReadFile("QRNZV.LOG");
    EXPECT_TRUE(Has(log, "Releasing claim on new player")) << log;
    EXPECT_TRUE(Has(log, "Releasing claim on new ship")) << log;

    ch = MakeTrader("bob");
    EXPECT_EQ(Live(ch).GameID, 1);
}

// The slots are claimed before the offer is shown, as the full-game tests get their refusal right
// after the log question. Saying no must therefore release both.
TEST_F(NewTraderTest, ADeclinedOfferGivesTheSlotsBack)
{
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "NN");
    EXPECT_TRUE(Has(seen, "Very well, hope you decide to join the game later!")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 1]")) << seen;
    EXPECT_EQ(PlayerLocation[1], 0);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 0);
    EXPECT_EQ(PlayerClaim[ch], 0);
    EXPECT_EQ(ShipClaim[ch], 0);
}

// Two traders fill both player slots while ship 3 is still free, so only the players have run out.
// The screen doesn't say which it was; the log does.
TEST_F(NewTraderTest, AFullGameTurnsANewTraderAwayAndSaysWhatRanOut)
{
    MakeWorld({.users = 2, .ships = 3});
    PutTrader(1, "bob", 1, 5);
    PutTrader(2, "eve", 2, 6);
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "N");
    EXPECT_TRUE(Has(seen, "I'm sorry, but the game is full.")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 1]")) << seen;
    EXPECT_EQ(ShipInfo[3].ShipLocation, 0);         // the ship claim was given back
    EXPECT_TRUE(Has(ReadFile("QRNZV.LOG"), "alice : New player not allowed - game full (players used up)."));
}

TEST_F(NewTraderTest, NoFreeShipTurnsANewTraderAway)
{
    MakeWorld({.users = 3, .ships = 3});
    PutTrader(1, "bob", 1, 5);
    PutTrader(2, "eve", 2, 6);
    // A location other than 0 is enough to make the ship slot taken, even without a trader flying
    // it. Player slot 3 stays free, so here the ships run out first.
    EditShip(3, [](ShipRecord &s) { s.Location = 50; });
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    EXPECT_TRUE(Has(Keys(ch, "N"), "I'm sorry, but the game is full."));
    EXPECT_EQ(PlayerLocation[3], 0);
    EXPECT_TRUE(Has(ReadFile("QRNZV.LOG"), "alice : New player not allowed - game full (ships used up)."));
}

TEST_F(NewTraderTest, AClosedTournamentTakesNoNewTraders)
{
    EditConfig([](Config &c) {
        c.TDaysOpen = 3;
        // The subtraction is done on the day count and turned back into a packed date, so it
        // crosses the month's end correctly: 2 June less 5 is 28 May. The game is then five days
        // old with three days open.
        c.Creation = static_cast<int16_t>(datofc(cofdat(dos_pack_date(2025, 6, 2)) - 5));
    });
    Start({.year = 2025, .month = 6, .day = 2});
    int ch = Caller("alice");
    Host().type(ch, "t");
    std::string seen = Keys(ch, "N");
    EXPECT_TRUE(Has(seen, "game is in tournament mode and is no longer")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 1]")) << seen;
    EXPECT_EQ(PlayerLocation[1], 0);
    EXPECT_EQ(ShipInfo[1].ShipLocation, 0);
}

TEST_F(NewTraderTest, WithoutThePlayKeyTheDailyLogIsNotOffered)
{
    // An empty key list leaves the caller without the play key. He still sees the welcome, but
    // gets neither the log question nor a trader.
    Start({.defaultKeys = {}});
    int ch = Caller("mallory");
    Host().type(ch, "t");
    std::string seen = Host().take(ch);
    EXPECT_FALSE(Has(seen, "Show today's log?")) << seen;
    EXPECT_TRUE(Has(seen, "welcome to:")) << seen;
    seen += Keys(ch, "\r");                        // the pause before the refusal
    EXPECT_TRUE(Has(seen, "Sorry, you do not have the required access to start a")) << seen;
    EXPECT_TRUE(Has(seen, "[entry 1]")) << seen;
    EXPECT_EQ(PlayerLocation[1], 0);
}

}  // namespace

namespace {

class NewTraderSlotTest : public EntryTest {};

// A slot freed by the daily purge may still hold messages for the trader who had it (his
// corporation's memos): the new trader in the slot does not inherit them.
TEST_F(NewTraderSlotTest, ANewTraderDoesNotInheritTheSlotsOldMessages)
{
    {
        // Written before Start, while the module does not have the file open. dfaInsert takes no
        // file argument and works on the file opened last, which is this one.
        dfablk *blk = dfaOpen(Path("QRNZVMES.DAT").c_str(), sizeof(MessageRecord), nullptr);
        ASSERT_NE(blk, nullptr);
        MessageRecord m;
        std::memset(&m, 0, sizeof m);
        std::snprintf(m.Text, sizeof m.Text, "Corp memo for the old trader");
        // Messages are addressed to a slot number, not to an account, which is how an old memo
        // could reach the slot's next owner.
        m.Recipient = 1;
        m.Sender = 65007;
        ASSERT_EQ(dfaInsert(&m), 1);
        dfaClose(blk);
    }
    Start();
    int ch = Caller("alice");
    Host().type(ch, "t");
    Host().take(ch);
    Keys(ch, "N");
    Keys(ch, "Y");
    Keys(ch, "\r");
    Keys(ch, "Voyager\r");
    std::string seen = Keys(ch, "Y");
    EXPECT_EQ(FilePlayer(1).GameID, 1);
    EXPECT_FALSE(Has(seen, "Corp memo for the old trader")) << seen;
    MessageRecord m;
    uint16_t me = 1;
    // Not showing the memo is not enough: no message for slot 1 may be left in the file, or it
    // would turn up at a later reading. If one is found, its text is printed.
    EXPECT_EQ(MessagesFile.AcqEQ(&m, &me, MesKeyRecipient), 0) << m.Text;
}

} // namespace
