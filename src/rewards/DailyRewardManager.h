#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Label.h"

namespace cranked {

class DailyReward;
class RewardBox;

// The seven-day login streak: a day becomes claimable 24 hours after the last claim and
// stays so until 48 hours after it; missing the window, or finishing day 7, starts again at
// day 1.
class DailyRewardManager : public platform::Behaviour {
 public:
  static constexpr std::int32_t kDays = 7;  // the streak starts again after the last day

  std::int32_t lastReward = -1;
  platform::DateTime lastRewardTime;
  std::int32_t availableReward = -1;
  platform::Ref<platform::Label> TimeRemainingText;
  platform::Ref<platform::GameObject> reaminigTime;
  platform::Ref<platform::GameObject> ClaimBtn;
  std::vector<platform::Ref<DailyReward>> _dailyRewards;
  platform::Ref<RewardBox> _Rewardbox;

  bool isRewardAvailable();
  void UpdateInfo();
  // Credits the claimable tile's amount (coins, or gems for a gem tile) and records the
  // claim, all in one flush; the reward box then shows the grant.
  void Claim();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void Refresh();
  void WriteCountdown(double elapsedSeconds);
  // "lastReward", read as -1 when it lies outside the table.
  std::int32_t StoredLastReward();
  // A stored value the game cannot use is reported once per panel, not at every check.
  static void WarnOnce(bool& warned, const std::string& line);
  bool warnedTime_ = false, warnedFuture_ = false, warnedLastReward_ = false;
};

}  // namespace cranked
