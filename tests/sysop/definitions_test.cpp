// definitions_test.cpp - the replaceable tables: edited live, saved to their custom files,
// loaded at the next start, restored from the shipped defaults; damaged files refused.
#include <cstring>
#include <filesystem>

#include "engine/outgoing.h"
#include "engine/tables.h"
#include "sysop/definitions.h"
#include "tests/sysop/sysoptest.h"

namespace {

using Definitions = SysopTest;

// Follows the four replaceable tables through live edits, custom files, a restart and the shipped
// defaults. An edit changes the table in memory at once, S writes it to a .ZVP file, the next
// start loads that file, and D goes back to the .DEF file. Loads and refusals leave lines among
// the host's alerts, which this function searches. Tests copy what they compare before the tables
// change.
bool AlertHas(zvh::Harness &h, const std::string &piece)
{
    for (const std::string &a : h.alerts())
        if (Has(a, piece)) return true;
    return false;
}

TEST_F(Definitions, AShipTypeEditedSavedLoadedAtTheNextStartAndRestoredFromItsDefaults) {
    ShipTypeDef builtin[ShipTypeRows];
    // Taken before Start, so it holds the table before any custom file is loaded.
    std::memcpy(builtin, ShipType, sizeof builtin);
    Start();
    int sysop = LockedEditor();
    Say(sysop, "D");
    Say(sysop, "H");
    std::string list = Say(sysop, "E");
    EXPECT_TRUE(Has(list, "Ship type to edit (0-19, X to end): ")) << list;
    std::string page = Say(sysop, "1");
    EXPECT_TRUE(Has(page, "HoldMax")) << page;
    EXPECT_TRUE(Has(page, "N next page")) << page;
    EXPECT_TRUE(Has(Say(sysop, "6"), "HoldMax (1 to 255"));
    EXPECT_TRUE(Has(Say(sysop, "300"), "Must be from 1 to 255."));
    EXPECT_TRUE(Has(Say(sysop, "77"), "HoldMax is now 77."));
    EXPECT_EQ(ShipType[1].HoldMax, 77);   // live at once
    EXPECT_EQ(ProModsActive(), 1);
    // The first X leaves the ship's page, the second the list of types, back to where S saves.
    Say(sysop, "X");
    Say(sysop, "X");
    std::string saved = Say(sysop, "S");
    EXPECT_TRUE(Has(saved, "ship definitions are saved to")) << saved;
    std::string bytes = ReadWholeFile(Path("SDEFS.ZVP"));
    // 20 ship types of 148 bytes each.
    ASSERT_EQ(bytes.size(), 2960u);
    // Type 1 starts at byte 148 and its HoldMax lies 96 further on, at byte 244. The cast keeps
    // values above 127 from turning negative.
    EXPECT_EQ(static_cast<uint8_t>(bytes[148 + 96]), 77);

    Restart();
    // After the restart the 77 can be checked together with the alert, which names the file it was
    // loaded from.
    EXPECT_EQ(ShipType[1].HoldMax, 77);
    EXPECT_TRUE(AlertHas(Host(), "RI ZIV: LOADED SDEFS.ZVP"));
    EXPECT_EQ(ProModsActive(), 1);

    sysop = LockedEditor();
    Say(sysop, "D");
    Say(sysop, "H");
    EXPECT_TRUE(Has(Say(sysop, "D"), "ship definitions are restored from the defaults"));
    // Restoring removes the custom file too; otherwise the next start would load the edit again.
    EXPECT_FALSE(std::filesystem::exists(Path("SDEFS.ZVP")));
    EXPECT_EQ(std::memcmp(ShipType, builtin, sizeof builtin), 0);
    EXPECT_EQ(ProModsActive(), 0);
}

TEST_F(Definitions, EveryDefaultFileRestoresTheBuiltInTable) {
    ShipTypeDef ships[ShipTypeRows];
    PlanetClassDef planets[PlanetClassRows];
    CitadelRequirementDef citadels[PlanetClassRows];
    StardockCostsDef dock = StardockCosts;
    std::memcpy(ships, ShipType, sizeof ships);
    std::memcpy(planets, PlanetClass, sizeof planets);
    std::memcpy(citadels, CitadelRequirement, sizeof citadels);
    Start();
    // One field in each of the four tables is changed, so a restore that did nothing would show in
    // the comparisons below.
    ShipType[3].FightMax = 5;
    PlanetClass[2].FighterProd = 9;
    CitadelRequirement[4].Lvl3Days = 99;
    StardockCosts.Photon = 1;
    // 1 means restored; the table's number is printed on a failure.
    for (int t = 0; t < DefTableCount; ++t) EXPECT_EQ(RestoreDefinitionFile(static_cast<DefTable>(t)), 1) << t;
    EXPECT_EQ(std::memcmp(ShipType, ships, sizeof ships), 0);
    EXPECT_EQ(std::memcmp(PlanetClass, planets, sizeof planets), 0);
    EXPECT_EQ(std::memcmp(CitadelRequirement, citadels, sizeof citadels), 0);
    EXPECT_EQ(std::memcmp(&StardockCosts, &dock, sizeof dock), 0);
}

TEST_F(Definitions, DamagedCustomFilesAreRefusedWithAnAuditLineAndTheBuiltInTableStays) {
    // The file is the table's plain memory image, so a single byte can be spoiled at a known
    // place: here 2 * 148 + 108 = 404.
    std::string ships(reinterpret_cast<const char *>(ShipType), ShipTypeFileSize);
    ships[2 * 148 + 108] = 0;   // CombatOdds 0 of type 2: a divisor
    WriteBytes(Path("SDEFS.ZVP"), ships);
    // 40 bytes, where a saved SDOCK.ZVP has 64.
    WriteBytes(Path("SDOCK.ZVP"), std::string(40, '\x01'));   // short
    std::string planets(reinterpret_cast<const char *>(PlanetClass), PlanetClassFileSize);
    std::memset(planets.data(), 'A', 80);   // an unterminated name is cut, not refused
    WriteBytes(Path("PTYPES.ZVP"), planets);
    uint8_t odds = ShipType[2].CombatOdds;
    Start();
    EXPECT_EQ(ShipType[2].CombatOdds, odds);
    EXPECT_TRUE(AlertHas(Host(), "RI ZIV: REFUSED SDEFS.ZVP"));
    EXPECT_TRUE(AlertHas(Host(), "CombatOdds"));
    EXPECT_TRUE(AlertHas(Host(), "RI ZIV: REFUSED SDOCK.ZVP"));
    EXPECT_TRUE(AlertHas(Host(), "RI ZIV: LOADED PTYPES.ZVP"));
    // The name's 80 bytes were all 'A'; the last gives way to the terminator, which leaves 79.
    // strnlen stays inside the field even if no terminator is there.
    EXPECT_EQ(strnlen(PlanetClass[0].Name, sizeof PlanetClass[0].Name), 79u);
}

TEST_F(Definitions, RestoreWithoutTheDefaultFileChangesNothing) {
    // Takes away only the default file, so the edit works and just the restore has nothing to
    // read.
    std::filesystem::remove(Path("PTYPES.DEF"));
    Start();
    int sysop = LockedEditor();
    Say(sysop, "D");
    Say(sysop, "P");
    Say(sysop, "E");
    Say(sysop, "2");
    Say(sysop, "12");
    EXPECT_TRUE(Has(Say(sysop, "1234"), "FighterProd is now 1234."));
    Say(sysop, "X");
    Say(sysop, "X");
    std::string refused = Say(sysop, "D");
    EXPECT_TRUE(Has(refused, "PTYPES.DEF is missing")) << refused;
    // The refused restore must keep the edit rather than leave the table half changed or reset.
    EXPECT_EQ(PlanetClass[2].FighterProd, 1234);
}

TEST_F(Definitions, TheStardockPricesAreEditedDirectlyAndTheCitadelsListByPlanetClass) {
    Start();
    int sysop = LockedEditor();
    Say(sysop, "D");
    Say(sysop, "S");
    // There is one set of prices, so E opens the page at once, without first asking for a number
    // as the ship types do.
    std::string page = Say(sysop, "E");
    EXPECT_TRUE(Has(page, "<Stardock costs>")) << page;
    EXPECT_TRUE(Has(page, "  1 GenesisTorp..................")) << page;
    EXPECT_TRUE(Has(Say(sysop, "11"), "Photon (1 to"));
    // 0 lies just below the lowest price allowed, and the prompt stays open for 4242.
    EXPECT_TRUE(Has(Say(sysop, "0"), "Must be from 1 to"));
    EXPECT_TRUE(Has(Say(sysop, "4242"), "Photon is now 4242."));
    EXPECT_EQ(StardockCosts.Photon, 4242);
    Say(sysop, "X");
    Say(sysop, "S");
    EXPECT_EQ(ReadWholeFile(Path("SDOCK.ZVP")).size(), 64u);
    // Leaves the Stardock's menu, so that C picks the citadels.
    Say(sysop, "X");
    Say(sysop, "C");
    std::string list = Say(sysop, "E");
    EXPECT_TRUE(Has(list, "Citadel req for: ")) << list;
    EXPECT_TRUE(Has(list, "Citadel requirements of planet class (0-6")) << list;
}

}  // namespace
