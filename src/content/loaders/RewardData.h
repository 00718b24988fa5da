#pragma once
#include <filesystem>
#include <vector>

#include "platform/math/Curve.h"
#include "rewards/DailyReward.h"
#include "rewards/Vorr_Reward.h"

namespace cranked {

// The spin wheel as data/prizes.json describes it.
struct PrizeTable {
  std::vector<Vorr_Reward> prizes;            // sector order
  std::vector<platform::Curve> curves;        // easing curves, 0 at 0 to 1 at 1
  std::vector<platform::Color> sectorColors;  // one per prize
  float freeSpinPeriodMs = 24.0f * 3600.0f * 1000.0f;
};

// One tile of the seven-day streak, as data/daily-rewards.json describes it.
struct DayReward {
  int coins = 0;
  DailyReward::RewardType type = DailyReward::RewardType::cash;
};

// Each throws DataError naming the file, the JSON path and the fault (no prize that can be
// drawn, no curve, a curve that does not run from 0 to 1, other than seven days, ...).
PrizeTable LoadPrizeTable(const std::filesystem::path& file);
std::vector<DayReward> LoadDailyRewards(const std::filesystem::path& file);

}  // namespace cranked
