// ranks.h - experience and alignment with their limits, rank levels and titles, and the
// Federation's reward on a trader who turns evil.
#pragma once

#include <cstdint>

#include "engine/records.h"

constexpr int32_t ExperienceCap = 4500000;   // experience stays below this
constexpr int32_t AlignmentLimit = 4500000;  // alignment stays within +-this
constexpr int RankLevels = 23;               // levels 0..22
constexpr int RankThresholdCount = 23;

// 2, 4, 8, ... 2^23; filled at start-up by FillRankThresholds.
extern int32_t RankThresholds[RankThresholdCount];
void FillRankThresholds();

extern const char *const GoodRankTitles[RankLevels];
extern const char *const EvilRankTitles[RankLevels];

// The number of thresholds not above the experience, at most 22.
int RankLevel(int32_t experience);
const char *RankTitleFrom(const char *const *list, int32_t experience);
const char *GoodRankTitle(int32_t experience);
const char *EvilRankTitle(int32_t experience);
const char *RankTitle(const PlayerRecord &player);  // evil title for an alignment below 0

// The base of the Federation's reward on a trader, by his alignment and experience.
double BountyAmount(int32_t alignment, int32_t experience);

// Change a player's experience (shown to the current player when show is set). An award that
// would reach the cap is refused whole.
void AddExperience(uint16_t player, int32_t amount, int show);
// Change a player's alignment; withAnd continues an experience message with "and ".
void AddAlignment(uint16_t player, int32_t amount, int show, int withAnd);

// The operator alert for an award to player 0: the module raises it, the maintenance program
// has none.
void RankAlert(const char *title, const char *detail);
