// ranks.cpp - experience, alignment, rank levels and titles, and the Federation's reward.
#include "engine/ranks.h"

#include <cstdlib>

#include "engine/channel.h"
#include "engine/output.h"
#include "engine/access.h"
#include "engine/debughooks.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/textfmt.h"
#include "host/huser.h"

// Turns experience into rank levels and titles, and applies changes of experience and alignment to
// player records. FillRankThresholds must run before any level is looked up: the table starts as
// zeros, and RankLevel stops at a zero, which would put everyone at level 0. Both change functions
// ask CurrentPlayerIs whether the player is the one on the current channel, fetch the record
// otherwise, and hand the result to SavePlayer. An alignment change can also post a reward, whose
// size starts from BountyAmount.
int32_t RankThresholds[RankThresholdCount];

// Indexed by RankLevel, lowest rank first. A title too many fails to compile, but one too few
// leaves a null pointer at the end.
const char *const GoodRankTitles[RankLevels] = {
    "Civilian", "Private", "Private 1st Class", "Lance Corporal", "Corporal", "Sergeant",
    "Staff Sergeant", "Gunnery Sergeant", "1st Sergeant", "Sergeant Major", "Warrant Officer",
    "Chief Warrant Officer", "Ensign", "Lieutenant J.G.", "Lieutenant", "Lieutenant Commander",
    "Commander", "Captain", "Commodore", "Rear Admiral", "Vice Admiral", "Admiral", "Fleet Admiral",
};

// Runs level for level beside the good list: level 3 is Lance Corporal there and Nuisance 1st
// Class here.
const char *const EvilRankTitles[RankLevels] = {
    "Annoyance", "Nuisance 3rd Class", "Nuisance 2nd Class", "Nuisance 1st Class",
    "Menace 3rd Class", "Menace 2nd Class", "Menace 1st Class", "Smuggler 3rd Class",
    "Smuggler 2nd Class", "Smuggler 1st Class", "Smuggler Savant", "Robber", "Terrorist", "Pirate",
    "Infamous Pirate", "Notorious Pirate", "Dread Pirate", "Galactic Scourge", "Enemy of the State",
    "Enemy of the People", "Enemy of Humankind", "Heinous Overlord", "Prime Evil",
};

namespace {

// The live record of the current channel's player when he is that player, else null.
PlayerRecord *CurrentPlayerIs(uint16_t player) {
    // The tables and the channel number are checked before anything is indexed. A player on
    // another channel also gives null, so callers then fetch his record by number.
    if (player == 0 || !pUsers || !InGame || !IsChannel(usrnum)) return nullptr;
    if (!InGame[usrnum] || !pUsers[usrnum]) return nullptr;
    PlayerRecord *p = &pUsers[usrnum]->Player;
    return p->GameID == player ? p : nullptr;
}

// Used only between two yields: nothing here yields.
PlayerRecord WorkCopy;

}  // namespace

// The last entry is 2^23 = 8388608, above ExperienceCap, so experience below the cap passes at
// most 22 thresholds. Level 22 begins at 4194304.
void FillRankThresholds() {
    RankThresholds[0] = 2;
    for (int i = 1; i < RankThresholdCount; ++i) RankThresholds[i] = RankThresholds[i - 1] * 2;
}

// Experience 100 passes 2, 4, 8, 16, 32 and 64, which is level 6, Staff Sergeant. Anything below
// 2, negative values included, is level 0.
int RankLevel(int32_t experience) {
    int level = 0;
    while (level < RankThresholdCount && RankThresholds[level] != 0 && RankThresholds[level] <= experience)
        ++level;
    // A record made outside may hold more than the cap: the top title is the last there is.
    return level < RankLevels ? level : RankLevels - 1;
}

// list must hold RankLevels entries, as the level is used without a further check.
const char *RankTitleFrom(const char *const *list, int32_t experience) { return list[RankLevel(experience)]; }

const char *GoodRankTitle(int32_t experience) { return RankTitleFrom(GoodRankTitles, experience); }

const char *EvilRankTitle(int32_t experience) { return RankTitleFrom(EvilRankTitles, experience); }

const char *RankTitle(const PlayerRecord &player) {
    return player.Alignment < 0 ? EvilRankTitle(player.Experience) : GoodRankTitle(player.Experience);
}

double BountyAmount(int32_t alignment, int32_t experience) {
    struct Step {
        int32_t above;
        double perPoint, base;
    };
    // Highest step first, because the first match wins. The comparison is strict: alignment -60
    // with experience 100 gives 30 * 100 + 5000 = 8000, while exactly 50 falls through to the
    // formula at the end.
    static const Step steps[] = {
        {25600, 175, 75000}, {12800, 150, 50000}, {6400, 135, 40000}, {3200, 110, 35000},
        {1600, 90, 30000},   {800, 75, 25000},    {400, 60, 20000},   {200, 50, 15000},
        {100, 40, 10000},    {50, 30, 5000},
    };
    // Widened first, since the lowest int32_t has no positive counterpart in 32 bits.
    int64_t a = std::llabs(static_cast<int64_t>(alignment));
    double x = experience;
    for (const Step &s : steps)
        if (a > s.above) return s.perPoint * x + s.base;
    return 20 * x + 1000;
}

void AddExperience(uint16_t player, int32_t amount, int show) {
    if (player == 0) {
        DebugLog("* Attempting to award exp to player 0!  Ack!");
        RankAlert("ZV: EXPERIENCE CONFUSION", "ATTEMPT TO GIVE PLAYER 0 EXP!  CALL VARNO!");
        return;
    }
    PlayerRecord *live = CurrentPlayerIs(player);
    if (live) {
        // The change is made on a copy and leaves this function only through SavePlayer, so the
        // early returns below alter nothing.
        WorkCopy = *live;
    } else {
        DebugLog("Not current player (!)");
        LoadPlayer(player, &WorkCopy);
    }
    if (amount == 0) {
        TextOut.Printf("\x1b[0;32m(Attempted to grant zero exp!  Bug!)\r");
        return;
    }
    // Messages go to the current channel, so they are shown only when the player changed is the
    // one sitting there.
    bool tell = live && show;
    // Added in 64 bits so that a large amount cannot overflow before the limits are tested. From
    // 4499990, an award of 9 is granted and one of 10 is refused whole.
    int64_t sum = static_cast<int64_t>(WorkCopy.Experience) + amount;
    // The cap is tested before anything is told: a refused award is not announced.
    if (sum >= ExperienceCap) {
        if (tell) TextOut.Printf("\rYou have already achieved the highest rank!\r");
        return;
    }
    if (tell) {
        if (amount < 0)
            TextOut.Printf("\x1b[0;32myou LOSE \x1b[1;33m%ld\x1b[0;32m experience point(s).\r",
                           -static_cast<long>(amount));
        else
            TextOut.Printf("\x1b[0;32myou receive \x1b[1;33m%ld\x1b[0;32m experience point(s).\r",
                           static_cast<long>(amount));
    }
    // The old level must be taken before Experience is overwritten; comparing the two shows a
    // promotion or demotion.
    int before = RankLevel(WorkCopy.Experience);
    // A loss stops at zero: 30 less 50 leaves 0.
    WorkCopy.Experience = static_cast<int32_t>(sum < 0 ? 0 : sum);
    int after = RankLevel(WorkCopy.Experience);
    if (tell && after > before)
        TextOut.Printf("\x1b[1;5;31mYou have been promoted to %s!\x1b[0m\r", RankTitle(WorkCopy));
    else if (tell && after < before)
        TextOut.Printf("\x1b[1;36mYou have been demoted to %s!\x1b[0m\r", RankTitle(WorkCopy));
    SavePlayer(&WorkCopy, 0);
}

void AddAlignment(uint16_t player, int32_t amount, int show, int withAnd) {
    if (player == 0) {
        DebugLog("* Attempting to change alignment of player 0!  Ack!");
        RankAlert("ZV: ALIGNMENT CONFUSION", "ATTEMPT TO CHANGE PLAYER 0 ALIGNMENT!  CALL VARNO!");
        return;
    }
    if (amount == 0) {
        TextOut.Printf("\x1b[0;32m(Attempted to grant zero align!  Bug!)\r");
        return;
    }
    PlayerRecord *live = CurrentPlayerIs(player);
    PlayerRecord fileCopy;
    // For the current player rec is the live record itself, so the assignments below change it
    // directly. A null from FindPlayer ends the call before anything is printed.
    PlayerRecord *rec = live ? live : FindPlayer(player, &fileCopy);
    if (!rec) return;
    if (withAnd) TextOut.Printf("\x1b[0;32mand ");
    if (live && show) {
        TextOut.Printf("\x1b[0;32mYour alignment went ");
        TextOut.Printf(amount < 0 ? "down by \x1b[1;33m" : "up by \x1b[1;33m");
        TextOut.Printf("%ld\x1b[0;32m point(s).\r", std::labs(static_cast<long>(amount)));
    }
    // Unlike experience, a change past the limit is cut back, not refused: 4499000 plus 5000 is
    // stored as 4500000.
    int64_t sum = static_cast<int64_t>(rec->Alignment) + amount;
    if (sum < -AlignmentLimit) sum = -AlignmentLimit;
    if (sum > AlignmentLimit) sum = AlignmentLimit;
    rec->Alignment = static_cast<int32_t>(sum);
    // Tested on the new alignment, so a drop from -8 to -13 qualifies. Setting GoodCount keeps
    // later drops from posting another reward while it stays nonzero.
    if (live && rec->Alignment < -10 && rec->GoodCount == 0) {
        rec->GoodCount = 1;
        // Each earlier loss of a ship shrinks the reward. Alignment -13 with experience 100 has a
        // base of 3000: divided by 5 it gives 600 with no losses, and by 15 it gives 200 after
        // two. The divisor is at least 5.
        rec->GoodBounty =
            static_cast<int32_t>(BountyAmount(rec->Alignment, rec->Experience) / (5.0 * rec->TimesBlownUp + 5));
        UserLog("\x1b[0;33mThe Federation hereby posts a reward of \x1b[1;33m%s\x1b[0;33m credits",
                CommaLong(rec->GoodBounty));
        UserLog("\x1b[0;33m  for the destruction of \x1b[1;36m%s's \x1b[0;33mship!", rec->GameName);
    }
    // Saved last, so that one write covers both the alignment and the reward fields.
    SavePlayer(rec, 0);
}
