#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// One day tile of the seven-day streak.
class DailyReward : public platform::Behaviour {
 public:
  enum class RewardType : std::int32_t { cash = 0, Gem = 1 };

  std::int32_t id = 0;           // day index, 0 for the first day
  std::int32_t rewardCount = 1;  // granted for this day: coins, or gems for a Gem tile
  platform::Ref<platform::Label> dayText;
  platform::Ref<platform::Label> rewardText;
  platform::Ref<platform::GameObject> xlock;     // lock of a day not reached yet
  platform::Ref<platform::GameObject> hint;      // highlight of the claimable (or next) day
  platform::Ref<platform::GameObject> tickmark;  // mark of a claimed day
  RewardType _rewardtype = RewardType::cash;     // what the tile shows and pays

  void UpdateInfo(int availableReward);
  void Available();
  void Claimed();
  void Locked();

 protected:
  void Start() override;

 private:
  void Style(bool lock, bool highlight, bool tick);
};

}  // namespace cranked
