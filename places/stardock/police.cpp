// police.cpp - the Federation Space Police headquarters on the StarDock: the Ten Most Wanted,
// rewards posted on them and claimed by the trader who destroyed them, and the once-only federal
// commission of good traders.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/huser.h"
#include "places/stardock/speech.h"
#include "places/stardock/town.h"

namespace {

// Runs the police desk, where a player lists bounties, adds to one, collects one he has earned or
// applies for a commission. FedPoliceHQ turns away traders of very bad alignment and then loops
// over single-key commands. TenMostWanted walks the player file from the largest bounty down and
// notes the first ten traders in a table kept per channel. PostReward calls it first and takes the
// player's choice of rank from that table, while ClaimReward goes by the claimant stored on the
// target's own record.
const char *const BountyQuips[11] = {
    " is the scum of the earth!",
    " is a bad one all right!",
    " is lower than a Denebian Slime Devil!",
    " is a putrid slimeball!",
    " is a butthead for sure!",
    " is such a loser!",
    " is worse than the Ferrengi!",
    " is as bad as the Borg!",
    " is meaner than a mad dog!",
    " is one bad character!",
    " is sleazier than a drug pusher!",
};

// The Ten Most Wanted as each channel last listed them: positions 1..10 name players, 0 none.
// A reward goes to the trader the poster saw at the rank he chose, whoever listed since.
using WantedTable = std::array<uint16_t, 11>;
// Returns the row of the current channel, usrnum. The rows are made on first use, once nterms is
// known, and begin with 0 in each position, so a rank that was not listed finds nobody.
WantedTable &Wanted() {
    static std::vector<WantedTable> tables;
    if (tables.size() < static_cast<size_t>(nterms)) tables.resize(static_cast<size_t>(nterms), WantedTable{});
    return tables[static_cast<size_t>(usrnum)];
}

// A corporation's number in its column, or the stars of a trader without one.
void CorpColumn(uint16_t corp, bool leftAligned) {
    // Corporation ids lie above CorpIdBase, and the difference is the number shown: CorpIdBase + 7
    // prints as 7. A number of one or two digits and the stars both fill three places, which keeps
    // the later columns in line.
    if (corp > CorpIdBase)
        TextOut.Printf(leftAligned ? "%-2u " : "%2u ", unsigned{corp} - CorpIdBase);
    else
        TextOut.Printf("\x1b[1;34m** \x1b[1;36m");
}

void ListWanted(const PlayerRecord &p, int n) {
    const PlayerRecord &me = CurrentPlayer();
    // The viewer's own row has its rank highlighted.
    if (p.GameID == me.GameID)
        TextOut.Printf("\x1b[1;37;44m%-3d\x1b[0m\x1b[1;36m ", n);
    else
        TextOut.Printf("\x1b[1;36m%-3d ", n);
    TextOut.Printf("%s", PadRight(AlignmentName(p.Alignment), 12));
    CorpColumn(p.MemberOfCorp, true);
    TextOut.Printf("\x1b[1;36m%-31.29s\x1b[1;33m%6u ", p.GameName, unsigned{p.GoodCount});
    // A reward count of 0 means the bounty is no longer open, so the row says whose claim it is
    // instead of naming the sum. PostReward relies on this meaning when it limits the count.
    if (p.GoodCount != 0)
        TextOut.Printf("%-18s\r", CommaLong(p.GoodBounty));
    else if (p.GoodClaimant == me.GameID)
        TextOut.Printf("\x1b[0;33m    Yours to Claim\r");
    else
        TextOut.Printf("\x1b[0;33m   Already Claimed\r");
}

// A reward added to the one on a trader: the whole part of the sum, which stops at the largest
// bounty a record holds. Returns what was taken of the amount (0 when nothing more fits).
double AddToBounty(int32_t &bounty, double amount) {
    // The room left is worked out in double, so a huge offer can't overflow the 32-bit bounty. If
    // the bounty stands 100 below MaxBounty and 250 is offered, 100 is taken and returned.
    const double room = static_cast<double>(MaxBounty) - bounty;
    const double taken = amount < room ? amount : room;
    if (taken <= 0) return 0;
    bounty = static_cast<int32_t>(bounty + taken);
    return taken;
}

// Pays out a bounty to the trader recorded as its claimant. An unknown name ends the visit
// silently; a wrong claimant or an empty bounty gets a message and changes nothing.
void ClaimReward() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;32mSo, you want to claim a reward eh?  Just who is it you bagged?\r");
    const uint16_t who = AskTraderName();
    PlayerRecord buf;
    PlayerRecord *target = who ? FindPlayer(who, &buf) : nullptr;
    if (!target) return;
    if (target->GoodClaimant != me.GameID) {
        TextOut.Printf("\x1b[0;32mWe don't show any record of you destroying that Trader!\r");
        return;
    }
    if (target->GoodBounty <= 0) {
        TextOut.Printf("\x1b[0;32mSorry, there's no bounty remaining on that trader.\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mWell, I guess you're right!  Here's your reward of \x1b[1;33m%s \x1b[0;32mcredits!\r",
                   CommaLong(target->GoodBounty));
    // The sum has to be kept before the fields are cleared, because target may be the only place
    // that holds it.
    const int32_t reward = target->GoodBounty;
    target->GoodBounty = 0;
    target->GoodCount = 0;
    // Clearing the claimant together with the sum and the count closes the claim, so asking again
    // is refused at the first check.
    target->GoodClaimant = 0;
    // The emptied bounty is written before the credits are added, so there is no moment when the
    // player has been paid and the reward still stands in the file.
    SavePlayer(target, 1);
    me.Credits += reward;
    SavePlayer(&me, 1);
}

// Adds to the bounty of a trader in the top ten. The target is looked up twice: once to show his
// name, and again after the amount is typed, because his record may have changed during the
// prompt.
void PostReward() {
    PlayerRecord &me = CurrentPlayer();
    // This call prints the list and also fills the table that the rank is looked up in. It returns
    // false when nobody is listed, so a reward can be added here only to a bounty that already
    // exists.
    if (!TenMostWanted()) return;
    TextOut.Printf("\x1b[0;32mThe Sergeant turns to you and says, \x1b[1;36m\"So you want to add to a\r");
    TextOut.Printf("\x1b[1;36mreward, eh?  Most commendable.  Which scumbag do you want to post\r");
    TextOut.Printf("against?\"\x1b[0;35m (Enter Rank #) ");
    // Room for two digits and the terminator, enough for rank 10. A blank or a word becomes 0
    // through atoi and is treated as a change of mind, and so is a rank past the end of the list.
    char typed[3];
    InputLine(typed, sizeof typed, 0);
    const int rank = std::atoi(typed);
    // The trader is fixed here, as this channel's list showed him.
    const uint16_t who = rank >= 1 && rank <= 10 ? Wanted()[static_cast<size_t>(rank)] : 0;
    PlayerRecord buf;
    const PlayerRecord *shown = who ? FindPlayer(who, &buf) : nullptr;
    if (!shown) {
        SayIn("\x1b[1;36m", "Changed your mind, eh?  Too bad.");
        return;
    }
    // The quips start with a blank because they are printed directly behind the name. The 11 must
    // match the size of BountyQuips.
    TextOut.Printf("\x1b[1;36m\"Good choice, %s%s\r", shown->GameName, BountyQuips[RandMod(11)]);
    TextOut.Printf("\x1b[0;35mHow much reward do you want to offer? \x1b[1;33m(You have %s) \x1b[0;33m", FormatDouble(me.Credits));
    // Starting at 0 means that an input which leaves the variable alone counts as no offer and
    // ends quietly below.
    double amount = 0;
    InputDouble(&amount);
    if (amount <= 0) return;
    if (amount > me.Credits) {
        SayIn("\x1b[1;36m", "Sorry Citizen, you do not have that many credits.");
        return;
    }
    // The wanted trader is read after the prompt and written back before the next yield.
    PlayerRecord *target = FindPlayer(who, &buf);
    if (!target) return;
    const double taken = AddToBounty(target->GoodBounty, amount);
    if (taken <= 0) {
        SayIn("\x1b[1;36m", "The reward on that one can't get any bigger, Citizen!");
        return;
    }
    // The count stops at 65535 because one more would wrap it to 0, and ListWanted would then show
    // the open bounty as claimed.
    if (target->GoodCount < 65535) target->GoodCount = static_cast<uint16_t>(target->GoodCount + 1);
    SavePlayer(target, 1);
    // The charge is what AddToBounty accepted, not what was offered, so a poster who hits the
    // limit keeps the rest.
    me.Credits -= taken;
    SavePlayer(&me, 1);
    if (taken < amount)
        TextOut.Printf("\x1b[0;32mThe reward is as high as it goes; only \x1b[1;33m%s\x1b[0;32m credits were taken.\r",
                       FormatDouble(taken));
    // One point of alignment for each full 1000 credits taken: 25,500 earns 25, and 999 earns
    // none.
    const int32_t points = static_cast<int32_t>(taken * 0.001);
    if (points > 0) {
        TextOut.Printf("\x1b[0;32mFor this noble act ");
        AddAlignment(me.GameID, points, 1, 0);
    }
}

// Raises a trader with an alignment of 500 to 999 straight to 1000, once. Those at 1000 or more
// are told they hold a commission already, and those below 500 get a remark that depends on how
// far they have come.
void ApplyForCommission() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;37;44m<Apply for Federal Commission>\x1b[0m\r\r");
    const int32_t a = me.Alignment;
    if (a >= 1000) {
        TextOut.Printf("\x1b[0;32mYou already are commissioned!\r");
        return;
    }
    if (a >= 500) {
        // The flag outlasts the alignment. A commissioned trader who has slipped to 700 is in the
        // right range again but is refused here.
        if (me.Flags & PlayerFlagCommissioned) {
            TextOut.Printf("\x1b[0;32mYou've already been commissioned once!  Better get your act together...\r");
            return;
        }
        ClearScreen();
        OptionFile.Prf(137);
        me.Alignment = 1000;
        // The flag and the new alignment go into the same save, so the record can't hold the
        // commission without the mark that it has been used.
        me.Flags |= PlayerFlagCommissioned;
        SavePlayer(&me, 1);
        UserLog("\x1b[1;32m%s\x1b[1;31m was awarded a Federal Commission on \x1b[1;33m%s", me.GameName,
                FormatDate(GameToday()));
        return;
    }
    TextOut.Printf("\x1b[0;32mThe Sergeant scowls at you and declares you not worthy!\r");
    SayIn("\x1b[1;36m", "%s",
          a < 100   ? "Try not to break any laws and defeat more villians!"
          : a < 200 ? "You're going to have to work harder if you want to be commissioned!"
          : a < 300 ? "You're definitely improving now!"
          : a < 400 ? "You still have a ways to go!"
                    : "You're getting very close, though, keep up the good work!");
}

// The police's keys: every letter, help, the menu, and the interrupted read.
constexpr const char *PoliceKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!?\r\xEB";

}  // namespace

// Prints the bounties in falling order and returns whether there were any. The walk follows the
// bounty key backwards, one record per turn, and gives way to other channels in between.
bool TenMostWanted() {
    PlayerRecord &me = CurrentPlayer();
    WantedTable &table = Wanted();
    // The old ranks are wiped first. Otherwise a list shorter than the last one would leave
    // traders in positions that are no longer shown.
    table.fill(0);
    TextOut.Printf("\r");
    // The walk reads the file, so the player's own record is written first to take its right place
    // in the order.
    SavePlayer(&me, 1);
    TextOut.Printf("\x1b[1;33m                        The Ten Most Wanted List\r");
    TextOut.Printf("\x1b[0;35m #     Level   Corp        Trader Name           Bounties   Total Reward\r");
    TextOut.Printf("\x1b[1;36m--- ----------- -- ------------------------------ ------ ------------------ \r");
    int listed = 0;
    PlayerRecord rec;
    bool found = PlayerFile.QueryLast(PlyKeyGoodBounty) && PlayerFile.GetCurrent(&rec, PlyKeyGoodBounty);
    // The key is in order of bounty and is read from the top, so the first record without one ends
    // the list and the remaining players need not be read.
    while (found && rec.GoodBounty > 0) {
        // The next place in the walk is taken before anything is written: a save moves the file's
        // position, and a bounty cleared here moves its record to the end of the key.
        PlayerRecord next;
        const bool more = PlayerFile.AcqPrev(&next, PlyKeyGoodBounty) != 0;
        const int32_t nextAt = more ? PlayerFile.Abs() : 0;
        // FindPlayer may return a live record that is newer than the one just read from the file.
        // If it finds nobody, the copy from the file is used.
        PlayerRecord buf = rec;
        PlayerRecord *p = FindPlayer(rec.GameID, &buf);
        if (!p) p = &buf;
        if (p->Alignment > 0) {
            // A wanted trader who turned good loses his bounty, in the file and in his live copy.
            p->GoodBounty = 0;
            p->GoodCount = 0;
            SavePlayer(p, 1);
        } else if (p->GoodBounty > 0) {
            // Only a bounty still above 0 in the record FindPlayer gave gets a number, so the
            // ranks have no gaps even when the file's copy was out of date.
            ++listed;
            if (listed == 11) TextOut.Printf("\x1b[0;35mOther Bounties:\r");
            // Ranks from 11 on are printed under the second heading but not stored, so PostReward
            // can't choose them.
            if (listed <= 10) table[static_cast<size_t>(listed)] = p->GameID;
            ListWanted(*p, listed);
        }
        if (!more) break;
        WaitForOutput(0);
        GameYield();
        // Other channels may have moved the file's position during the yield. Reading by the saved
        // position brings the record up to date and restores the place in the bounty key, from
        // which the next AcqPrev goes on.
        found = PlayerFile.GetAbs(&rec, nextAt, PlyKeyGoodBounty) != 0;
    }
    if (listed == 0) TextOut.Printf("\x1b[0;32mThere are no outstanding Federal Bounties.\r");
    TextOut.Printf("\r");
    return listed > 0;
}

void FedPoliceHQ() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r");
    // Below -50 the trader doesn't get in at all. From -50 to -1 he may enter, look at the list
    // and post rewards, but the C command turns him away.
    if (me.Alignment < -50) {
        TextOut.Printf("\x1b[0;32mYou think twice about entering the police station.  If one\r");
        TextOut.Printf("of the police recognize you, you're in big trouble!\r");
        return;
    }
    if (UsesAnsi(0) && me.AnsiOK2) {
        ClearScreen();
        ShowTextSection("POLICEOP.ANS", 0, 0);
    } else {
        TextOut.Printf("\x1b[0;32mYou pass through the portal into the Federation Space Police Headquarters\r");
        TextOut.Printf("\x1b[0;32mA flood of high intensity Tau rays washes over you as you are scanned for\r");
        TextOut.Printf("\x1b[0;32mweapons or explosives.  You get the idea that you had better behave!\r\r");
    }
    TextOut.Printf("\x1b[1;36mThe rather tough looking Sergeant at the front desk turns towards you.\r\r");
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mFedPolice\x1b[0;35m> So, how can I help you Citizen? \x1b[1;33m(?) \x1b[0;35m? ");
        const uint8_t key = GetKeyFrom(PoliceKeys, 0, 0);
        SetAtPrompt(0);
        // An interrupted read is not a command. Going round again shows the prompt once more
        // without running anything.
        if (key == KeyInterrupted) continue;
        TextOut.Printf("\r");
        switch (key) {
        // The Enter key shows the menu, just as the question mark does.
        case '\r':
        case '?': OptionFile.Prf(108); break;
        case '!': ShowHelpTopic("FEDPOLICE HEADQUARTERS MENU", "BANK MENU"); break;
        case 'A': ApplyForCommission(); break;
        case 'C':
            if (me.Alignment < 0)
                TextOut.Printf("\x1b[0;32mYou think twice about that, they might recognize you!\r");
            else
                ClaimReward();
            break;
        case 'E': TenMostWanted(); break;
        case 'P': PostReward(); break;
        case 'Q': return;
        // PoliceKeys lets every letter through, so those without a command end up here and get an
        // answer instead of being ignored.
        default: TextOut.Printf("\x1b[0;32mThe Sergeant stares at you strangely.\r"); break;
        }
    }
}
