// town.h - the StarDock's town behind the tavern's door: the old trader and his rumours, the
// Tri-Cron game, and the pieces of the police and the underground that the tests reach directly.
//
// The rooms themselves (Tavern, GalacticBank, CinePlex, FedPoliceHQ, Underground) and the tavern's
// files and writer locks are called from below through engine/outgoing.h.
#pragma once

#include <cstdint>

#include "engine/records.h"

// The tavern's files: the wall's records, one per line written, all of one post under one date.
struct WallRecord {
    char Text[80];                   // 0   at most 79 characters and a terminating zero
    uint32_t Date;                   // 80  game date of the post
};
static_assert(sizeof(WallRecord) == 84);
constexpr const char *WallFileName = "WALLDAT.D8A";
constexpr const char *AnnounceFileName = "ANNOUNCE.D8A";
constexpr const char *ConvoFileName = "CONVO.D8A";
// The separator record that opens every post on the wall.
constexpr const char *WallSeparator = "                    -=-=-=-=-=-=-=-";
constexpr double AnnouncementFee = 100;

// The writer locks: the channel writing the file, -1 when free.
extern int WallLock, AnnounceLock, ConvoLock;

// The old trader's conversation, from the tavern's T: subjects asked until a blank line or a
// farewell.
void TalkToOldTrader();
// Does the subject begin the run of words that starts at any one word of the list (ignoring
// case)? The lists begin and end with a blank.
bool MatchesKeyword(const char *subject, const char *list);
// The weighted choice among the gathered rumours: r = rand() mod the sum of the weights, and the
// first candidate after whose weight r is 0 or below is told. -1 when the weights add up to 0 or
// less (no draw is taken then).
int PickRumourIndex(const int16_t *weights, int count);
constexpr int MaxRumourCandidates = 20;
// The old trader's trace: Sectors / 5 random sectors beyond the first ten searched for a port
// where the ship last docked; what was found is told. Ship 0, or a universe of 10 sectors or
// fewer, finds nothing.
void TraceTrader(uint16_t ship);

// Tri-Cron, the tavern's G: matches played for the ante until the player stops, cannot pay,
// ties or beats the champion's score with a win.
void PlayTriCron();
constexpr uint16_t TriCronFreshScore = 5000;   // the best score and jackpot of a fresh game
constexpr float TriCronFreshJackpot = 5000;

// The police's Ten Most Wanted, listed for the current player: true when somebody was listed.
// The first ten listed are the ones a reward may be posted on, for this channel, until it lists
// again.
bool TenMostWanted();

// The underground's price of a new identity before its 100-credit fee: the remark of the
// player's band of experience is printed, and experience x the band's rate returned.
double IdentityCost();
// The most a bounty or a contract can grow to.
constexpr int32_t MaxBounty = 2147483647;
