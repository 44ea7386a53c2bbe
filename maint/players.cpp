// players.cpp - the maintenance steps over the traders: failing cloaks and limpets with the purge
// of idle traders (step 1), dead corporations (step 2), and corporations harbouring members of the
// opposite alignment (step 7).
#include "maint/maint.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/destroy.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/postables.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "host/htime.h"

namespace {

// Every corporation record, in key-0 order, read before a step changes any of them.
std::vector<CorpRecord> AllCorporations()
{
    std::vector<CorpRecord> corps;
    CorpRecord c;
    uint16_t first = 0;
    // Starting from number 0 finds the lowest corporation number; when there is none, the list is
    // empty.
    if (!CorpFile.AcqGE(&c, &first, CorKeyCorpID)) return corps;
    // AcqGE has already filled the first record, so it is stored before AcqNext is asked for
    // another.
    do corps.push_back(c);
    while (CorpFile.AcqNext(&c, CorKeyCorpID));
    return corps;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Step 1.

void CheckCloaksAndLimpets()
{
    TextOut.Printf("\x1b[0;32mChecking for cloak and limpet mine failures... ");
    for (unsigned n = 1; n <= Cfg.Users; ++n) {
        uint16_t p = static_cast<uint16_t>(n);
        // Progress is drawn in place: player 12 prints "12  .", the dot becomes an underscore once
        // he is checked and an exclamation mark when he is purged, and five backspaces return to
        // the start for the next number.
        TextOut.Printf("%-4d.", static_cast<int>(p));
        PlayerRecord player;
        LoadPlayer(p, &player);
        bool placed = InUniverse(player.Location);
        ShipRecord ship;
        // The ship number is checked against the configured range before the load, so a trader
        // without a valid ship skips both failure checks but can still be purged.
        if (placed && player.ShipID != 0 && player.ShipID <= Cfg.Ships) {
            LoadShip(player.ShipID, &ship);
            // The draw is made only for a cloaked ship.
            if (ship.Cloaked && RandMod(100) < Cfg.CloakFailPercent) {
                TextOut.Printf("\r\x1b[1;36m%s's\x1b[1;34m cloaking device failed... ", player.GameName);
                Notice(p, IdNoSender, "\x1b[0;32mYour Cloaking device failed on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                       FormatDate(GameToday()), FormatTime12(now()));
                // The cloak state is held both by ship number and in the ship's record; both are
                // cleared so that they agree.
                SetShipCloaked(ship.ShipID, false);
                ship.Cloaked = 0;
                SaveShip(&ship, 1);
            }
            // Draws of 75 and above remove the limpet, 25 of the hundred values 0 to 99. This does
            // not depend on the cloak check, and the save keeps a cloak just cleared because it
            // uses the same record.
            if (ship.LimpetOwner != 0 && RandMod(100) > 74) {
                ship.LimpetOwner = 0;
                SaveShip(&ship, 1);
            }
        }
        TextOut.Printf("\b_");
        // The first comparison keeps the difference above zero, so a last day of today or later
        // never counts as idle. With a limit of 30 and today 1000, a trader last on at day 970
        // stays and one from day 969 goes. Free slots have location 0 and are passed over.
        if (placed && player.LastDayOn < MaintToday && MaintToday - player.LastDayOn > Cfg.DaysTilDeletion) {
            TextOut.Printf("\b!");
            GameLog("  - %s deleted from game", player.GameName);
            DeletePlayer(p);
        }
        TextOut.Printf("\b\b\b\b\b");
    }
    TextOut.Printf("\r");
}

// The trader is found by his number, not by his user-id: a trader whose account is gone may have
// an empty user-id, which names every free slot as well.
void DeletePlayer(uint16_t n)
{
    PlayerRecord player;
    if (!FindPlayer(n, &player)) return;

    ReleaseDeployedTo(n);
    for (unsigned k = 1; k <= Cfg.Users; ++k) {
        if (k == n) continue;
        PlayerRecord other;
        LoadPlayer(static_cast<uint16_t>(k), &other);
        // Records that name him as killer are turned over to the space pirates, since his number
        // no longer stands for him once the slot is free.
        if (other.KillerID == n) {
            other.KillerID = IdSpacePirates;
            SavePlayer(&other, 1);
        }
    }
    for (unsigned k = 1; k <= Cfg.Planets; ++k) {
        PlanetRecord planet;
        LoadPlanet(static_cast<uint16_t>(k), &planet);
        // A planet loses only its owner; its location and contents stay as they are.
        if (planet.OwnerID == n) {
            planet.OwnerID = 0;
            SavePlanet(&planet);
        }
    }
    for (unsigned k = 1; k <= Cfg.Ships; ++k) {
        ShipRecord ship;
        LoadShip(static_cast<uint16_t>(k), &ship);
        // This covers every ship he owns, not just the one he flies. Location 0 takes the ship out
        // of the universe, and its table entry is blanked to match the record.
        if (ship.OwnerID == n) {
            ship.OwnerID = 0;
            ship.Location = 0;
            SetShipInfo(ship.ShipID, ShipInfoEntry{});
            SaveShip(&ship, 1);
        }
    }
    // His corporation and his name go with him, so that neither counts him nor stays taken.
    LoadPlayer(n, &player);
    // The loop over the other traders skipped number n, so a trader recorded as his own killer is
    // handled here.
    if (player.KillerID == n) player.KillerID = IdSpacePirates;
    player.Location = 0;
    player.Experience = 0;
    player.MemberOfCorp = 0;
    // The empty user-id also marks the slot as vacant for FindDeadCorps, which treats a
    // corporation led by such a player as dead.
    std::memset(player.UserID, 0, sizeof player.UserID);
    std::memset(player.GameName, 0, sizeof player.GameName);
    SavePlayer(&player, 1);
    // The position table is kept apart from the record and has to be told of the move as well.
    SetPlayerLocation(n, 0);
    DeleteMessages(n);
}

// ---------------------------------------------------------------------------------------------
// Step 2.

void FindDeadCorps()
{
    TextOut.Printf("\x1b[0;32mLooking for dead corporations... ");
    // The loop runs over copies, so deleting records and moving the file's position inside it
    // cannot upset the walk.
    for (const CorpRecord &corp : AllCorporations()) {
        PlayerRecord ceo;
        const PlayerRecord *found = corp.CEO != 0 ? FindPlayer(corp.CEO, &ceo) : nullptr;
        // A purge in step 1 empties the user-id, so a corporation whose CEO was deleted today is
        // removed in this same run.
        if (found && found->UserID[0] != '\0') continue;
        TextOut.Printf("\r\x1b[1;34mRemoving \x1b[1;36m%s's\x1b[1;34m assets... ", corp.CorpName);
        GameLog("  - Maintenance disbanded Corporation %s", corp.CorpName);
        DissolveCorp(corp.CorpID);
        CorpRecord again;
        uint16_t id = corp.CorpID;
        // Delete takes no key and works on the record just fetched, so this lookup has to come
        // directly before it; if the record is not found, nothing is deleted.
        if (CorpFile.AcqEQ(&again, &id, CorKeyCorpID)) CorpFile.Delete();
    }
    TextOut.Printf("\r");
}

// ---------------------------------------------------------------------------------------------
// Step 7.

void BalanceAlign()
{
    struct Member {
        uint16_t Corp;
        int32_t Experience;
        int32_t Alignment;
    };
    // The extra entry lets player numbers index the table directly. Players outside the universe
    // keep corporation 0.
    std::vector<Member> table(Cfg.Users + 1u, Member{0, 0, 0});
    for (unsigned n = 1; n <= Cfg.Users; ++n) {
        PlayerRecord p;
        LoadPlayer(static_cast<uint16_t>(n), &p);
        if (InUniverse(p.Location)) table[n] = {p.MemberOfCorp, p.Experience, p.Alignment};
    }

    TextOut.Printf("\x1b[0;32mThe Feds check out shady Corporations... ");
    for (const CorpRecord &corp : AllCorporations()) {
        // The sum is 64 bits wide so that adding many 32-bit alignments cannot overflow.
        int64_t sum = 0;
        for (unsigned n = 1; n <= Cfg.Users; ++n)
            if (table[n].Corp == corp.CorpID) sum += table[n].Alignment;
        // A sum of zero gives the corporation no side, so nobody can be opposed to it.
        if (sum == 0) continue;
        unsigned offender = 0;
        int64_t worst = 0;
        for (unsigned n = 1; n <= Cfg.Users; ++n) {
            if (table[n].Corp != corp.CorpID) continue;
            int64_t a = table[n].Alignment;
            bool opposite = sum > 0 ? a < 0 : a > 0;
            // The strict comparison gives a tie to the lowest player number, and a member of
            // alignment 0 is never an offender.
            if (opposite && std::llabs(a) > worst) {
                worst = std::llabs(a);
                offender = n;
            }
        }
        if (offender == 0) continue;
        int32_t offenderAlign = table[offender].Alignment;
        // A quarter of the offender's alignment, rounded down, is charged to each member, the
        // offender included. Alignments 900, 300 and -200 sum to 1000, so the third is the
        // offender and all three lose 50. An offence of 1 to 3 gives a loss of 0 and leaves
        // experience alone.
        long loss = static_cast<long>(worst / 4);
        for (unsigned n = 1; n <= Cfg.Users; ++n) {
            if (table[n].Corp != corp.CorpID) continue;
            uint16_t m = static_cast<uint16_t>(n);
            if (loss != 0) AddExperience(m, static_cast<int32_t>(-loss), 0);
            if (n == offender) {
                // The offender's sign picks the wording: a negative one is told of do-gooders and
                // his partners of a fugitive, a positive one of slime and his partners of a
                // do-gooder.
                if (offenderAlign < 0) {
                    TextOut.Printf("\rConsorting w/do-gooders: %u", n);
                    Notice(m, IdNoSender, "\x1b[0;32mFor consorting with do-gooders in your Corp your Experience went down by \x1b[1;33m%ld", loss);
                } else {
                    TextOut.Printf("\rConsorting w/slime: %u", n);
                    Notice(m, IdNoSender, "\x1b[0;32mFor consorting with slime in your Corp your Experience went down by \x1b[1;33m%ld", loss);
                }
            } else if (offenderAlign < 0) {
                TextOut.Printf("\rHarboring fugitive: %u", n);
                Notice(m, IdNoSender, "\x1b[0;32mFor harboring a fugitive in your Corp your Experience went down by \x1b[1;33m%ld", loss);
            } else {
                TextOut.Printf("\rHaving do-gooder: %u", n);
                Notice(m, IdNoSender, "\x1b[0;32mFor having a do-gooder in your Corp your Experience went down by \x1b[1;33m%ld", loss);
            }
        }
    }
    TextOut.Printf("\r");
}
