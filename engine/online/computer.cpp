// computer.cpp - the ship's computer: its prompt loop, the course plot and the avoided sectors,
// the warps and the known universe, the port report, the planet scan, the rankings and rank
// tables, the history search, the messages, the time, the settings and the ship scan.
#include "engine/online/computer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/cargo.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/online/courseplot.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/online/mainmenu.h"
#include "engine/messages.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/online/shipstatus.h"
#include "engine/online/traderinfo.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/route.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hchan.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// The number of the menu text in OptionFile; it has to match the message file.
constexpr int ComputerMenuText = 69;
constexpr const char *RankDashes =
    "\x1b[1;36m--- --------------------- -- ------------------------------ ------------------\r";

// Takes a long so that a typed number is judged before it is narrowed. Callers use the number as
// an index into SectorMap or pass it to the explored and avoided marks, so this test has to come
// first.
bool IsSector(long s) { return s >= 1 && s <= Cfg.Sectors; }

// A sector number as the computer reads one: at most 4 characters, upper-cased, the leading
// digits taken (anything else reads as 0). An empty line gives `empty`.
long AskSectorNumber(long empty)
{
    // Four characters and the zero byte, so 9999 is the highest sector that can be typed. A minus
    // sign is read too: "-5" comes back as -5, and it is the caller's IsSector that turns it down.
    char line[5];
    InputLine(line, sizeof line, 1);
    Trim(line);
    if (line[0] == '\0') return empty;
    return std::atol(line);
}

// The two strings come from different sources: the date from the game's own day, the time from the
// host's clock.
const char *DateNow() { return FormatDate(GameToday()); }
const char *TimeNow() { return FormatTime12(now()); }

// Hands the output to the host and waits while more than 512 bytes are queued; with `abortable`
// an Enter typed meanwhile ends the wait with true. Outside a channel nothing waits.
bool WaitForRoom(bool abortable)
{
    if (!IsChannel(usrnum)) return false;
    SendOutput(usrnum);
    // The test for room comes before the test for a key. With 400 bytes queued the function
    // returns false at once and no key is looked at; with 600 it checks for an abort before each
    // yield. Other channels run during the yield, so a caller walking a file has to save its place
    // beforehand.
    while (OutputPending() > 512) {
        if (abortable && CheckAbort()) return true;
        YieldForDrain(512);
    }
    return false;
}

// Titles (true) or values.
bool AskRankView()
{
    TextOut.Printf("\x1b[0;35mList by rank (\x1b[1;33mT\x1b[0;35m)itles or by rank (\x1b[1;33mV\x1b[0;35m)alues (T/V) ? ");
    // The comparison makes T the only answer that gives titles; whatever else comes back means
    // values.
    return GetKeyFrom("TV", 1, 1) == 'T';
}

// With no fighters the owner does not matter. Both port reports use this test to keep silent about
// a port that somebody else's fighters hold.
bool HostileFighters(const SectorRecord &sec) { return sec.Fighters > 0 && IsNotOwner(sec.FightOwnerID); }

void ShowRankLadder(bool evil)
{
    TextOut.Printf(evil ? "\r\x1b[1;31m                            The Bad Guys                                  \r"
                        : "\r\x1b[0;32m                           The Good Guys                                  \r");
    TextOut.Printf("\x1b[1;33mRank        Title           Experience   Rank        Title          Experience\r");
    TextOut.Printf("\x1b[0;32m---- ---------------------- ----------   ---- --------------------- ----------\r");
    const char *const *titles = evil ? EvilRankTitles : GoodRankTitles;
    // Eleven rows show 22 ranks in two columns: row 0 has ranks 1 and 12, row 10 has 11 and 22.
    // The titles are indexed by rank, the thresholds by rank less one, so rank 12 takes titles[12]
    // and RankThresholds[11]. The tables need at least 23 and 22 entries, and titles[0] is not
    // shown.
    for (int i = 0; i <= 10; i++) {
        int left = i + 1, right = i + 12;
        TextOut.Printf(evil ? "\x1b[0;35m<\x1b[1;33m%2u\x1b[0;35m>\x1b[1;31m %-22s \x1b[1;36m%10s   "
                            : "\x1b[0;35m<\x1b[1;33m%2u\x1b[0;35m>\x1b[0;32m %-22s \x1b[1;36m%10s   ",
                       unsigned(left), titles[left], CommaInt(RankThresholds[left - 1]));
        TextOut.Printf(evil ? "\x1b[0;35m<\x1b[1;33m%2u\x1b[0;35m>\x1b[1;31m %-21s \x1b[1;36m%10s\r"
                            : "\x1b[0;35m<\x1b[1;33m%2u\x1b[0;35m>\x1b[0;32m %-21s \x1b[1;36m%10s\r",
                       unsigned(right), titles[right], CommaInt(RankThresholds[right - 1]));
    }
}

void ShowComputerMenu() { OptionFile.Prf(ComputerMenuText); }

}  // namespace

void ComputerMenu()
{
    TextOut.Printf("\x1b[1;37;44m<Computer>\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36m<Computer activated>\x1b[0m\r");
    for (;;) {
        // Fetched anew in each round, because the command that ran in between may have yielded to
        // other channels.
        ScratchRecord &sc = CurrentScratch();
        SetAtPrompt(1);
        TextOut.Printf("\r");
        InPhotonWave(1);
        TextOut.Printf("\x1b[0;35mComputer command [\x1b[1;33mTL\x1b[0;33m=\x1b[1;33m%s\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[\x1b[1;36m%u\x1b[0;35m] "
                       "(\x1b[1;33m?=Help\x1b[0;35m)? ",
                       TimeLeftString(), unsigned{CurrentPlayer().Location});
        // The flag and SetAtPrompt mark the time in which the player sits at the prompt. Both are
        // taken back right after the input and before the command is carried out, so code that
        // looks at them while a command runs does not take the player for idle.
        sc.FlagsD |= AtCommandPrompt;
        char input[8] = {};
        InputSectorOrCommand(input);
        sc.FlagsD = static_cast<uint8_t>(sc.FlagsD & ~AtCommandPrompt);
        SetAtPrompt(0);
        const uint8_t key = static_cast<uint8_t>(input[0]);
        if (input[1] != '\0') {
            // A typed number is no command of the computer.
        }
        // Only a single character may choose a command. Longer input is turned into 0xFF, which
        // matches no case: "12" goes to the default branch, fails the length test for the terse
        // mode below, and ends at GlobalKeys with its first character. The zero-filled buffer
        // makes input[1] readable for an empty line too.
        switch (input[1] != '\0' ? 0xFF : key) {
        case '!': ShowHelpTopic("COMPUTER MENU", "PLANET MENU"); continue;
        case '?': ShowComputerMenu(); continue;
        case 'A': PostAnnouncement(); continue;
        case 'B': SelfDestruct(); continue;
        case 'C': BrowseShipCatalog(); continue;
        case 'D': SearchHistory(); continue;
        case 'E': ShowBadGuyRanks(); continue;
        case 'F': PlotCourse(0); continue;
        case 'G': ShowGoodGuyRanks(); continue;
        case 'H': AlienRankings(); continue;
        case 'I': ExamineSectorWarps(); continue;
        case 'J': BrowsePlanetTypes(); continue;
        case 'K': KnownUniverse(); continue;
        case 'L': TraderRankings(0); continue;
        case 'M': RereadMessages(); continue;
        case 'N': SetAnsiAndMiscSettings(); continue;
        case 'O': ChangeShipPassword(); continue;
        case 'P': LaunchPhotonMissile(); continue;
        // The one way out of the loop; the prompt marks have been cleared by then, so nothing
        // needs undoing here.
        case 'Q': TextOut.Printf("\r\x1b[1;36m<Computer deactivated>\x1b[0m\r"); return;
        case 'R': PortReport(); continue;
        case 'S': SendPlayerMessage(); continue;
        case 'T': ShowTimeAndDate(); continue;
        case 'U': SetTransWarpPreference(); continue;
        case 'V': AvoidSector(); continue;
        case 'W': LaunchMineDisruptor(); continue;
        case 'X': ListAvoidedSectors(); continue;
        case 'Y': PersonalPlanetScan(); continue;
        case 'Z': ActiveShipScan(); continue;
        // An empty line, a bare carriage return and an interrupted read just bring the prompt
        // back. Without these cases they would end in the offer to display the menu.
        case 0:
        case '\r':
        case KeyInterrupted: continue;
        default: break;
        }
        // The first key of the terse mode's sequence; the other five are read by
        // EnterInterrogationMode. The test stands behind the switch, so a letter that already has
        // a case above could not serve as this key.
        if (key == TerseAccessKeys[0] && input[1] == '\0') {
            EnterInterrogationMode();
            continue;
        }
        // The keys that work everywhere get their turn last. Zero means that nobody knew the key,
        // and only then is the menu offered.
        if (!GlobalKeys(key)) {
            TextOut.Printf("\x1b[0;35mDisplay Menu? ");
            if (GetYesNo()) ShowComputerMenu();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rankings.

void AlienRankings()
{
    const bool titles = AskRankView();
    ClearScreen();
    TextOut.Printf("\x1b[1;36mAlien Rankings:\x1b[1;33m %s %s\r\r", DateNow(), TimeNow());
    TextOut.Printf(titles ? "\x1b[0;35m         Rank Title      " : "\x1b[0;35m         Rank  Alignment ");
    TextOut.Printf("Corp        Alien Name                 Ship Type\r");
    TextOut.Printf("%s", RankDashes);
    AlienRecord a;
    // The ranking key is walked from its end with AcqPrev, so the highest rank gets number 1. An
    // empty file leaves just the headings.
    if (!AlienFile.QueryLast(AliKeyRanking) || !AlienFile.GetCurrent(&a, AliKeyRanking)) return;
    for (unsigned n = 1;; n++) {
        const char *colour = a.Alignment < 0 ? "\x1b[1;31m" : "\x1b[0;32m";
        TextOut.Printf("%s", n == 1 ? "\x1b[1;37;44m" : "\x1b[0;32m");
        if (titles)
            TextOut.Printf("%3u\x1b[0m %s%-22s", n, colour,
                           a.Alignment < 0 ? EvilRankTitle(a.Experience) : GoodRankTitle(a.Experience));
        else
            TextOut.Printf("%3u\x1b[0m %s%9s  %10s ", n, colour, CommaInt(a.Experience), CommaInt(a.Alignment));
        // The name is cut to 24 characters and padded to 30, so a long name cannot push the ship
        // type out of its column.
        TextOut.Printf("\x1b[1;34m** \x1b[1;36m%-30.24s \x1b[0m%s\r", a.AlienName, ShipClassOf(a.ShipType));
        // The place is taken before the yields, since another channel may move the file's position
        // meanwhile.
        const int32_t at = AlienFile.Abs();
        if (n % 15 == 0) GameYield();
        if (WaitForRoom(true)) {
            TextOut.Printf("\x1b[1;5;31mDisplay aborted!\x1b[0m\r");
            return;
        }
        GameYield();
        // GetAbs goes back to the row just shown, and only then can AcqPrev step to the one before
        // it. If either fails the list simply ends.
        if (!AlienFile.GetAbs(&a, at, AliKeyRanking) || !AlienFile.AcqPrev(&a, AliKeyRanking)) return;
    }
}

namespace {

// The type of a trader's ship in the rankings: the ship read by its number, or its live copy when
// it is in play. A listing that never yields (no channel: nobody waits on its output) reads one
// snapshot of the ship file throughout; when it may list more traders than one in 32 of the ships
// (every trader it lists has a place in PlayerLocation), it reads the types of all ships in one
// pass instead.
class RankingShips {
public:
    explicit RankingShips(bool neverYields)
    {
        if (!neverYields) return;
        unsigned placed = 0;
        // Counts the traders that have a place, which is the most that the list can show. With
        // 1000 ships the limit is 1000 / 32 = 31: up to 31 traders have their ships read singly,
        // from 32 on the whole ship file is read once.
        for (unsigned n = 1; n <= Cfg.Users; n++) placed += PlayerLocation[n] != 0;
        if (placed > Cfg.Ships / 32u) ReadAll();
    }

    uint8_t TypeOf(uint16_t ship) const
    {
        // The live copy comes first because it may be newer than the file. Next comes the table,
        // if it was filled and has an entry; -1 or an empty table leads to a single read. The
        // number is used as an index without a test, so the caller has to keep it within
        // Cfg.Ships, as TraderRankings does.
        if (const ShipRecord *live = LiveShip(ship)) return live->ShipType;
        if (!types.empty() && types[ship] >= 0) return static_cast<uint8_t>(types[ship]);
        return GetShip(ship).ShipType;
    }

private:
    void ReadAll()
    {
        // One entry more than there are ships, so that the ship number is the index; entry 0 is
        // left at -1. The entries are 16 bits wide because a type fills a whole byte and -1 must
        // differ from all 256 values.
        types.assign(Cfg.Ships + 1u, -1);   // -1: no record of that number
        ShipFile.ForEach([this](const void *rec) {
            const auto &s = *static_cast<const ShipRecord *>(rec);
            // A record whose number lies outside the configured ships is skipped, as it would
            // write outside the table.
            if (s.ShipID >= 1 && s.ShipID <= Cfg.Ships) types[s.ShipID] = s.ShipType;
        });
    }

    std::vector<int16_t> types;   // by ship number, once read in one pass
};

}  // namespace

void TraderRankings(int16_t fromFrontMenu)
{
    // From the front menu the list asks nothing, shows titles, marks no row as the caller's own
    // and cannot be aborted; me stays 0 there and CurrentPlayer is not touched.
    const bool computer = fromFrontMenu == 0;
    const bool titles = computer ? AskRankView() : true;
    ClearScreen();
    TextOut.Printf("\x1b[1;36mZorvane 3000 Trader Rankings:\x1b[1;33m %s %s\r\r", DateNow(), TimeNow());
    TextOut.Printf(titles ? "\x1b[0;35m #       Rank Title      " : "\x1b[0;35m #       Rank  Alignment ");
    TextOut.Printf("Corp       Trader Name                 Ship Type\r");
    TextOut.Printf("%s", RankDashes);
    const uint16_t me = computer ? CurrentPlayer().GameID : 0;
    // The list follows the order in the file, so the caller's current values must be in it first.
    // RefreshPlayer below changes what a row shows, but not where it stands.
    if (computer && me != 0) SavePlayer(&CurrentPlayer(), 1);
    PlayerRecord p;
    // Declared before ships, so that a pass over the whole ship file in the constructor already
    // falls under it. It must be paused around each yield and resumed before the next read.
    const ReadTogether reads(PlayerFile, ShipFile);   // between the yields
    RankingShips ships(!IsChannel(usrnum));
    if (!PlayerFile.QueryLast(PlyKeyRanking) || !PlayerFile.GetCurrent(&p, PlyKeyRanking)) return;
    for (unsigned n = 1;; n++) {
        RefreshPlayer(&p);
        // The first record that fails ends the whole list, not just its own row. The number is
        // tested before it is used as an index into PlayerLocation.
        if (p.GameID == 0 || p.GameID > Cfg.Users || PlayerLocation[p.GameID] == 0 || p.Experience == 0) return;
        const char *lead = n == 1 || (computer && p.GameID == me) ? "\x1b[1;37;44m" : "\x1b[0;32m";
        char corp[24] = " ** ";
        // Numbers up to CorpIdBase mean no corporation and keep the stars; CorpIdBase + 7 shows as
        // 7. The colour codes count in the buffer: 7 + 4 + 7 characters and the zero byte make 19
        // of the 24, and even a five-digit number needs just 22.
        if (p.MemberOfCorp > CorpIdBase)
            snprintf(corp, sizeof corp, "\x1b[0;32m %2u \x1b[1;36m", unsigned(p.MemberOfCorp - CorpIdBase));
        const char *shipText = "\x1b[1;34m# \x1b[0;33mShip Destroyed\x1b[1;34m #";
        // The text for a destroyed ship stands unless the trader has a ship, has no killer and the
        // number is in range. That last test also covers the index in TypeOf.
        if (p.ShipID != 0 && p.KillerID == 0 && p.ShipID <= Cfg.Ships) shipText = ShipClassOf(ships.TypeOf(p.ShipID));
        const char *colour = p.Alignment < 0 ? "\x1b[1;31m" : "\x1b[1;36m";
        // One row, one format.
        if (titles)
            TextOut.Printf("%s%3u\x1b[0m %s%-21s\x1b[1;34m%s\x1b[1;36m%-30.29s \x1b[0m%s\r", lead, n, colour,
                           RankTitle(p), corp, p.GameName, shipText);
        else
            TextOut.Printf("%s%3u\x1b[0m %s%9s%11s \x1b[1;34m%s\x1b[1;36m%-30.29s \x1b[0m%s\r", lead, n, colour,
                           CommaInt(p.Experience), CommaInt(p.Alignment), corp, p.GameName, shipText);
        // Outside a channel nobody else gets a turn, so the file's position stays where it is and
        // this whole block can be left out.
        if (IsChannel(usrnum)) {
            // Others use the file while this channel yields: the place is kept.
            const int32_t at = PlayerFile.Abs();
            reads.Pause();
            SendOutput(usrnum);
            GameYield();
            const bool aborted = WaitForRoom(computer);
            // Resumed before the abort is looked at, so Pause and Resume stay paired on both ways
            // out, and before GetAbs, which reads the file again.
            reads.Resume();
            if (aborted) {
                TextOut.Printf("\x1b[1;5;31mDisplay aborted!\x1b[0m\r");
                return;
            }
            if (!PlayerFile.GetAbs(&p, at, PlyKeyRanking)) return;
        }
        if (!PlayerFile.AcqPrev(&p, PlyKeyRanking)) return;
    }
}

void ShowBadGuyRanks() { ShowRankLadder(true); }
void ShowGoodGuyRanks() { ShowRankLadder(false); }

// ---------------------------------------------------------------------------------------------
// Sectors: warps, the known universe, the avoided sectors.

void ExamineSectorWarps()
{
    const uint16_t here = CurrentPlayer().Location;
    TextOut.Printf("\x1b[0;35mWhat sector do you wish to examine? [\x1b[1;33m%u\x1b[0;35m] \x1b[1;33m", unsigned{here});
    // Enter alone takes the sector in the brackets, which is the one the player is in.
    long s = AskSectorNumber(here);
    if (!IsSector(s)) {
        TextOut.Printf("\x1b[1;36mThe Galaxy only has sectors from \x1b[1;33m1\x1b[1;36m to \x1b[1;33m%u.\r", unsigned{Cfg.Sectors});
        return;
    }
    // Tested before the map is read, so the warps of an unvisited sector are not given away.
    if (!IsExplored(static_cast<int>(s))) {
        TextOut.Printf("\x1b[0;32mYou have never visited sector \x1b[1;33m%u\x1b[0;32m.\r", unsigned(s));
        return;
    }
    TextOut.Printf("\x1b[0;32mSector \x1b[1;33m%u\x1b[0;32m has warps to sector(s) \x1b[1;33m: ", unsigned(s));
    for (int k = 0; k < 6; k++) {
        unsigned w = SectorMap[s][k];
        if (w == 0) continue;
        // Empty slots are skipped. The dash depends on the slot and not on how many numbers were
        // printed: slots 5, 0, 9 give "5 - 9".
        TextOut.Printf(k == 0 ? "\x1b[1;36m%u" : "\x1b[0;32m - \x1b[1;36m%u", w);
    }
    TextOut.Printf("\r");
}

void KnownUniverse()
{
    TextOut.Printf("\x1b[1;37;44m<Your Known Universe>\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36mYou have explored %u%% of the known Universe.\r\r", unsigned(ExploredPercent()));
    TextOut.Printf("\x1b[0;32mDo you want to list your (\x1b[1;33mE\x1b[0;32m)xplored or (\x1b[1;33mU\x1b[0;32m)nexplored sectors? (E/U) ");
    // Enter is among the accepted keys and leaves without a list.
    uint8_t key = GetKeyFrom("EU\r", 1, 1);
    if (key == '\r') return;
    const bool explored = key == 'E';
    TextOut.Printf(explored ? "You have explored the following sectors:\x1b[1;32m\r\r"
                            : "You have NOT explored the following sectors:\x1b[1;32m\r\r");
    unsigned listed = 0;
    for (unsigned s = 1; s <= Cfg.Sectors; s++) {
        // Comparing with 0 first turns the int into a plain yes or no, so any nonzero answer
        // counts as explored and one loop serves both lists.
        if ((IsExplored(static_cast<int>(s)) != 0) == explored) {
            TextOut.Printf("%9u", s);
            // Eight numbers of nine columns make lines of 72 characters.
            if (++listed % 8 == 0) TextOut.Printf("\r");
        }
        // Counts the sectors passed, not those listed, so a long stretch without a hit still lets
        // the other channels run. An abort breaks out instead of returning, and the closing
        // carriage return is still printed.
        if (s % 20 == 0) {
            GameYield();
            if (WaitForRoom(true)) {
                TextOut.Printf("\r");
                break;
            }
        }
    }
    TextOut.Printf("\r");
}

void AvoidSector()
{
    TextOut.Printf("\x1b[1;36mWhich sector do you want to avoid? \x1b[1;33m[0 clears voids] ");
    long s = AskSectorNumber(0);
    // Not just a typed 0 leads here: Enter alone and a line without leading digits also read as 0.
    // The question that follows keeps such a slip from clearing anything.
    if (s == 0) {
        TextOut.Printf("\x1b[0;35mDo you wish to clear some avoids? (Y/N) [\x1b[1;33mN\x1b[0;35m] ");
        if (!GetYesNo()) return;
        TextOut.Printf("\x1b[0;35mDo you wish to clear ALL avoids? (Y/N) [\x1b[1;33mN\x1b[0;35m] ");
        if (GetYesNo()) {
            // The loop variable is a reference, so the player's own bytes are zeroed and not
            // copies of them.
            for (uint8_t &b : CurrentPlayer().Avoided) b = 0;
            TextOut.Printf("\x1b[0;32mAvoided sectors Cleared.\r");
            return;
        }
        TextOut.Printf("\x1b[0;35mEnter the sector you wish to clear \x1b[1;33m");
        long c = AskSectorNumber(0);
        // Here Enter reads as 0 as well, which is no sector, so it is answered as invalid and no
        // avoid is changed.
        if (!IsSector(c)) {
            TextOut.Printf("\x1b[1;5;31mInvalid sector number.\r");
            return;
        }
        ClearAvoided(static_cast<int>(c));
        TextOut.Printf("\x1b[1;36m%u\x1b[0;32m has been cleared and will be used in future plots.\r", unsigned(c));
        return;
    }
    if (!IsSector(s)) return;
    SetAvoided(static_cast<int>(s));
    TextOut.Printf("\x1b[0;32mSector \x1b[1;33m%u\x1b[0;32m will now be avoided in future navigation calculations.\r", unsigned(s));
}

void ListAvoidedSectors()
{
    TextOut.Printf("\x1b[1;37;44m<List Avoided Sectors>\x1b[0m\r\r\x1b[1;32m");
    bool any = false;
    for (unsigned s = 1; s <= Cfg.Sectors; s++) {
        if (IsAvoided(static_cast<int>(s))) {
            TextOut.Printf("%10u", s);
            any = true;
        }
        // Counts the sectors looked at, so the other channels get their turn even when no sector
        // is avoided.
        if (s % 100 == 0) GameYield();
    }
    TextOut.Printf("\r");
    if (!any) TextOut.Printf("\x1b[1;31mNo Sectors are currently being avoided.\r");
}

// ---------------------------------------------------------------------------------------------
// Ports and planets.

void PortReport()
{
    const uint16_t here = CurrentPlayer().Location;
    long s = here;
    // On autopilot the question is left out and the report covers the sector the ship is in.
    if (!(CurrentScratch().FlagsA & AutopilotOn)) {
        TextOut.Printf("\x1b[0;35mWhat sector is the port in? \x1b[1;33m[%u] ", unsigned{here});
        s = AskSectorNumber(here);
    }
    if (!IsSector(s)) {
        TextOut.Printf("\x1b[1;36mThe Galaxy only has sectors from \x1b[1;33m1\x1b[1;36m to \x1b[1;33m%u\x1b[1;36m.\r", unsigned{Cfg.Sectors});
        return;
    }
    if (!IsExplored(static_cast<int>(s))) {
        TextOut.Printf("\x1b[0;32mYou have never visited sector \x1b[1;33m%u\x1b[0;32m.\r", unsigned(s));
        return;
    }
    SectorRecord sec = GetSector(static_cast<uint16_t>(s));
    // The port number is tested while it still has its own type, before the cast for GetPort.
    // Hostile fighters get the same answer as a missing port, so the player cannot tell which of
    // the two it was.
    if (sec.PortID <= 0 || sec.PortID > Cfg.Ports || HostileFighters(sec)) {
        TextOut.Printf("\r\x1b[0;32mI have no information about a port in that sector.\r");
        return;
    }
    // Ports 1 to 3 have a report of their own and are not read as ordinary ports. TersePortReport
    // draws the same line by starting at 4.
    if (sec.PortID <= 3) {
        ShowEquipmentPortReport();
        return;
    }
    PortRecord port = GetPort(static_cast<uint16_t>(sec.PortID));
    // Works on the local copy and has to run before the report, which prints the stocks from that
    // copy.
    RegeneratePort(&port, 1);
    ShowPortReport(&port, 0);
}

void ShowPlanetScanRow(const PlanetRecord &pl)
{
    // The name is padded to 31 columns but cut only at 40, so a name of 32 to 40 characters moves
    // the rest of the row to the right.
    TextOut.Printf("\x1b[1;35m%6u\x1b[1;36m %s %-31.40s %s\x1b[0m  ", unsigned{pl.Location},
                   pl.TransporterLevel ? "\x1b[1;37mT\x1b[1;36m" : " ", pl.PlanetName, PadRight(PlanetClassName(pl.Class, 1), 24));
    if (pl.DefenseLvl > 0)
        TextOut.Printf("\x1b[0;32m   Level \x1b[1;33m%d\r", int{pl.DefenseLvl});
    else
        TextOut.Printf("\x1b[0;32mNo Citadel\r");
    char colonists[40];
    // The three fields count thousands. The first is made a double before adding, so neither the
    // sum nor the product is formed in integers: 12, 5 and 3 give 20 * 1000 = 20000 people.
    double people = (double(pl.OreColonists) + pl.OrgColonists + pl.EquColonists) * 1000.0;
    snprintf(colonists, sizeof colonists, "(%s)", FormatBigNumber(people));
    TextOut.Printf("\x1b[1;34m        %-14s", colonists);
    TextOut.Printf("\x1b[0;32m%5s", FormatBigNumber(PlanetProduction(pl, 0)));
    TextOut.Printf("%5s", FormatBigNumber(PlanetProduction(pl, 1)));
    TextOut.Printf("%5s", FormatBigNumber(PlanetProduction(pl, 2)));
    TextOut.Printf("\x1b[1;33m%6s", FormatBigNumber(pl.OreInv));
    TextOut.Printf("%6s", FormatBigNumber(pl.OrgInv));
    TextOut.Printf("%6s", FormatBigNumber(pl.EquInv));
    TextOut.Printf("\x1b[1;31m%11s", FormatBigNumber(pl.Fighters));
    if (pl.DefenseLvl > 0)
        TextOut.Printf("\x1b[0;35m %11s\r", FormatBigNumber(pl.Treasury));
    else
        TextOut.Printf("\x1b[0;35m       ---\r");
}

void PersonalPlanetScan()
{
    TextOut.Printf("\x1b[1;37;44m                           Personal Planet Scan                             \x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36m Sector  Planet Name    Ore  Org  Equ   Ore   Org   Equ   Fighters    Citadel\r");
    TextOut.Printf("\x1b[1;36m         Population    -=Productions=-  -=-=-=-=-On Hands-=-=-=-=-    Credits\r");
    TextOut.Printf("\x1b[0;35m==============================================================================\r");
    const uint16_t owner = CurrentPlayer().GameID;
    double total = 0;
    bool any = false;
    PlanetRecord pl;
    // Finds the first planet under this owner's number; the loop then goes on in key order. The
    // owner is compared again in each round, because AcqNext runs on into the next owner's
    // planets.
    bool found = PlanetFile.AcqEQ(&pl, &owner, PlnKeyOwnerID) == 1;
    while (found && pl.OwnerID == owner) {
        any = true;
        // Writing a planet and yielding both move the file's one position: keep ours.
        const int32_t at = PlanetFile.Abs();
        // A planet without a location counts as claimed but gets no row and adds nothing to the
        // total. If the player has only such planets, the total line appears instead of the note
        // that none is claimed.
        if (pl.Location != 0) {
            // The planet is brought up to date before its row is shown, and written only when
            // RegeneratePlanet reports a change.
            if (RegeneratePlanet(&pl)) SavePlanet(&pl);
            ShowPlanetScanRow(pl);
            total += pl.Treasury;
        }
        if (IsChannel(usrnum)) {
            SendOutput(usrnum);
            // Unlike WaitForRoom(true), this wait has no test for an abort, so typing does not cut
            // the list short before its total.
            while (OutputPending() > 512) {
                btucli(usrnum);
                YieldForDrain(512);
            }
        }
        // Needed even outside a channel, since SavePlanet alone may have moved the position. If
        // the planet cannot be read again, the list ends here and the total of the rows so far is
        // still shown.
        if (!PlanetFile.GetAbs(&pl, at, PlnKeyOwnerID)) break;
        found = PlanetFile.AcqNext(&pl, PlnKeyOwnerID) == 1;
    }
    if (any)
        TextOut.Printf("                                                       Total Credits \x1b[1;33m%9s\r", FormatBigNumber(total));
    else
        TextOut.Printf("\x1b[1;5;31mNo Planets claimed.\r");
}

// ---------------------------------------------------------------------------------------------
// Messages, history, time, settings, ships.

void RereadMessages()
{
    TextOut.Printf("\x1b[1;37;44m<Re-read messages>\x1b[0m\r\r");
    ShowMessages();
    TextOut.Printf("\r");
    PausePrompt();
}

void SearchHistory()
{
    ClearScreen();
    TextOut.Printf("\x1b[0;32mEnter the beginning date you wish to read from. Today is \x1b[1;33m%s\r", DateNow());
    TextOut.Printf("\x1b[0;32mUse the format MM/DD/YY ie 04/01/02, or CR for all of the history.\r");
    TextOut.Printf("\x1b[0;32mOr you may enter any text to search for if it is 8 chars or less.\r");
    TextOut.Printf("\x1b[0;35mInput search date :");
    // Eight characters and the zero byte: just enough for a date as MM/DD/YY, and the limit named
    // for a search text. ShowGameLog gets the line as typed, an empty one for the whole history.
    char text[9];
    InputLine(text, sizeof text, 0);
    if (text[0] != '\0')
        TextOut.Printf("\x1b[1;36mSearching for the first occurrence of \x1b[1;33m\"\x1b[0;32m%s\x1b[1;33m\"\x1b[1;36m.\r", text);
    else
        TextOut.Printf("\x1b[1;36mDisplaying the entire history:\r");
    TextOut.Printf("\r");
    ShowGameLog(text);
}

void SetTransWarpPreference()
{
    TextOut.Printf("\x1b[1;37;44m<Set TransWarp Preference>\x1b[0m\r\r");
    TextOut.Printf("\x1b[0;32mDo you always want to be prompted (when warping) to use the\r");
    TextOut.Printf("\x1b[0;32mTransWarp drive?  If you select No, you will have to reactivate\r");
    TextOut.Printf("\x1b[0;32mTransWarp availability here when you do want to use it.\r\r");
    TextOut.Printf("\x1b[0;35mShould TransWarp drive always be available? (\x1b[1;36mY/N\x1b[0;35m) : ");
    const int yes = GetYesNo();
    // The answer is asked once and kept, so the stored setting and the text below cannot differ.
    // Any nonzero answer is stored as 1.
    CurrentPlayer().TransPref = static_cast<uint8_t>(yes ? 1 : 0);
    TextOut.Printf(yes ? "\r\x1b[0;32mTransWarp will be available for all warp jumps.\r"
                       : "\r\x1b[0;32mTransWarp is temporarily disabled.  Reselect this option to enable it.\r");
}

void SetAnsiAndMiscSettings()
{
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;37;44m<Set ANSI and misc settings>\x1b[0m\r");
    for (;;) {
        char radio[16];
        // A negative channel means that reception is off. The highest channel that can be set
        // below prints as "10,000", well within the buffer.
        if (me.Radio1 < 0)
            snprintf(radio, sizeof radio, "Off");
        else
            snprintf(radio, sizeof radio, "%s", CommaInt(me.Radio1));
        TextOut.Printf("\r\x1b[0;35m(\x1b[1;33m1\x1b[0;35m) ANSI graphics            \x1b[0;32m- \x1b[1;36m%s\r", UsesAnsi(0) ? "On" : "Off");
        TextOut.Printf("\x1b[0;35m(\x1b[1;33m2\x1b[0;35m) Animation display        \x1b[0;32m- \x1b[1;36m%s\r", me.AnsiOK2 ? "On" : "Off");
        TextOut.Printf("\x1b[0;35m(\x1b[1;33m3\x1b[0;35m) Page on messages         \x1b[0;32m- \x1b[1;36m%s\r", me.Noise ? "On" : "Off");
        TextOut.Printf("\x1b[0;35m(\x1b[1;33m4\x1b[0;35m) Sub-space Radio channel  \x1b[0;32m- \x1b[1;36m%s\r", radio);
        TextOut.Printf("\x1b[0;35m(\x1b[1;33m5\x1b[0;35m) Federation Comm-Link     \x1b[0;32m- \x1b[1;36m%s\r\r", me.Radio2 == -1 ? "Off" : "On");
        TextOut.Printf("\x1b[0;35mSettings command (\x1b[1;33m?=Help\x1b[0;35m) [Q] ");
        // Q and Enter have no case of their own and leave by the default branch.
        uint8_t key = GetKeyFrom("12345?Q\r", 1, 0);
        switch (key) {
        case '1':
            if (UsesAnsi(0)) {
                TextOut.Printf("\rANSI graphics are now OFF.\r");
                me.AnsiOK = 0;
            } else {
                TextOut.Printf("\r\x1b[1;36mANSI graphics are now ON.\r");
                me.AnsiOK = 1;
            }
            // The queued text goes out before the host is told to switch, so the message just
            // printed is still handled in the old mode. InterrogationMode sends the same two
            // commands in the same order.
            SendOutput(usrnum);
            btucmd(usrnum, me.AnsiOK ? "[" : "]");
            break;
        case '2':
            me.AnsiOK2 = me.AnsiOK2 ? 0 : 1;
            TextOut.Printf(me.AnsiOK2 ? "\r\x1b[1;36mAnimation effects are now ON.\r" : "\rAnimation effects are now OFF.\r");
            break;
        case '3':
            // The text is chosen before the setting is flipped and so names the coming state; the
            // animation case above flips first and reads the new value.
            TextOut.Printf(me.Noise ? "\x1b[1;36mOk, you will no longer receive pages from Zorvane.\r"
                                    : "\x1b[1;36mOk, you will now receive pages from Zorvane.\r");
            me.Noise = me.Noise ? 0 : 1;
            break;
        case '4': {
            TextOut.Printf("\r\x1b[1;36mEnter a number from 0 to 10000 to select your sub-space radio\r");
            TextOut.Printf("channel.  If you wish to disable reception of sub-space messages\r");
            TextOut.Printf("from other players, enter \x1b[1;33m-1\x1b[1;36m instead.\r\r");
            TextOut.Printf("\x1b[0;35mTune to which sub-space channel? \x1b[1;33m[0] ");
            // Five characters and the zero byte, enough for 10000. The number is checked as a
            // long, so the cast to int16_t below sees only values that fit.
            char line[6];
            InputLine(line, sizeof line, 0);
            Trim(line);
            long n = std::atol(line);
            if (n == -1) {
                me.Radio1 = -1;
                TextOut.Printf("\x1b[1;36mOk, you will no longer receive sub-space messages from\r");
                TextOut.Printf("other players.\r\r");
            } else if (n < 1 || n > 10000) {
                TextOut.Printf("\x1b[1;5;31mValid numbers are from 1 to 10000.\r");
            } else {
                me.Radio1 = static_cast<int16_t>(n);
                TextOut.Printf("\x1b[1;36mOk, you will send and receive sub-space messages on channel \x1b[1;33m%u\x1b[1;36m now.\r",
                               unsigned(n));
            }
            break;
        }
        case '5':
            // Here -1 is off and any other value is on. Switching on writes 0, whatever stood
            // there before it was switched off.
            me.Radio2 = static_cast<int16_t>(me.Radio2 != -1 ? -1 : 0);
            TextOut.Printf("\x1b[1;36mYour Federation Comm-Link reception is now: \x1b[1;33m%s\x1b[1;36m.\r",
                           me.Radio2 == -1 ? "Off" : "On");
            break;
        case '?': TextOut.Printf("\x1b[0;35mSettings help.\r"); break;
        default: return;
        }
    }
}

void ActiveShipScan()
{
    TextOut.Printf("\r\x1b[1;37;44m<Active Ship Scan>\x1b[0m\r");
    ListOwnedShips();
    TextOut.Printf("\r");
}

void ShowTimeAndDate() { TextOut.Printf("\r\x1b[1;37;44m%s %s\x1b[0m\r\r", TimeNow(), DateNow()); }

// ---------------------------------------------------------------------------------------------
// The terse mode.

void EnterInterrogationMode()
{
    // All five remaining keys are read even after a wrong one. Leaving at the first mismatch would
    // hand the rest of the sequence to the computer prompt as commands.
    bool match = true;
    for (int k = 1; k < 6; k++)
        if (GetKey(1) != TerseAccessKeys[k]) match = false;
    if (match) {
        ScratchRecord &sc = CurrentScratch();
        // The flag is set just for the time of the terse mode and taken back once it ends. The
        // scratch record is fetched again for that, as other channels have run meanwhile.
        sc.FlagsB |= Terse;
        InterrogationMode();
        CurrentScratch().FlagsB = static_cast<uint8_t>(CurrentScratch().FlagsB & ~Terse);
    }
    TextOut.Printf("\r");
}

void TerseWarpReport()
{
    unsigned lines = 0;
    for (unsigned s = 1; s <= Cfg.Sectors; s++) {
        if (!IsExplored(static_cast<int>(s))) continue;
        TextOut.Printf("%4u", s);
        for (uint16_t w : SectorMap[s])
            if (w != 0) TextOut.Printf(" %4u", unsigned{w});
        TextOut.Printf("\r");
        // Counts the lines printed. With sector numbers of up to four digits a line has at most 4
        // + 6 * 5 = 34 characters and its carriage return, so three lines add about 105 bytes
        // between two waits. The result of WaitForRoom is dropped because with false it cannot
        // report an abort.
        if (++lines % 3 == 0) {
            GameYield();
            WaitForRoom(false);
        }
    }
}

void TersePortReport()
{
    for (unsigned s = 1; s <= Cfg.Sectors; s++) {
        // Stands before the tests that skip a sector, so sectors without a line count too and a
        // long unexplored stretch does not hold up the other channels.
        if (s % 3 == 0 && IsChannel(usrnum)) {
            GameYield();
            SendOutput(usrnum);
            while (OutputPending() > 512) {
                btucli(usrnum);
                YieldForDrain(512);
            }
        }
        if (!IsExplored(static_cast<int>(s))) continue;
        SectorRecord sec = GetSector(static_cast<uint16_t>(s));
        if (sec.PortID < 4 || sec.PortID > Cfg.Ports || HostileFighters(sec)) continue;
        PortRecord port = GetPort(static_cast<uint16_t>(sec.PortID));
        RegeneratePort(&port, 0);
        TextOut.Printf("%4u", s);
        for (int i = 0; i < 3; i++) {
            const int stock = PortStock(i, port);
            const int prod = PortProdOf(port, i);
            char field[16];
            // A negative vary value puts a minus in front of the stock, anything else a blank; the
            // minus is a mark and not the sign of the stock. A stock of 1500 gives "-1500 " or "
            // 1500 ".
            snprintf(field, sizeof field, PortVaryOf(port, i) < 0 ? "-%4d " : " %4d ", stock);
            // A full port holds ten times its production. With a production of 200 the full stock
            // is 2000, so 1500 gives 75 percent; the cast cuts off the fraction, and 1999 gives
            // 99. A production of 0 is answered with 0, as it would otherwise be a divisor.
            int percent = prod == 0 ? 0 : static_cast<int>(double(stock) / (double(prod) * 10.0) * 100.0);
            TextOut.Printf(" %-6s%4d%%", field, percent);
        }
        TextOut.Printf("\r");
    }
}

void InterrogationMode()
{
    // What is still queued goes out first, so the colours already printed are not caught by the
    // switch to plain output.
    SendOutput(usrnum);
    btucmd(usrnum, "]");
    for (;;) {
        TextOut.Printf(": ");
        // Small letters work too. A key without a branch prints just a new colon, and Q alone
        // leaves the loop.
        uint8_t key = UpperKey(GetKey(1));
        if (key == 'F') {
            TextOut.Printf("\r");
            PlotCourse(0);
        } else if (key == 'I') {
            TextOut.Printf("\r");
            TerseWarpReport();
            TextOut.Printf("\r");
        } else if (key == 'R') {
            TextOut.Printf("\r");
            TersePortReport();
            TextOut.Printf("\r");
        } else if (key == 'Q') {
            TextOut.Printf("ENDINTERROG\r");
            break;
        }
    }
    SendOutput(usrnum);
    // The player's own setting decides, so someone who plays without ANSI does not get it switched
    // on by leaving this mode.
    btucmd(usrnum, CurrentPlayer().AnsiOK ? "[" : "]");
}
