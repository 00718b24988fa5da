#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

class LevelSelManager;

// One level button of the level list.
class BtnUiUpdater : public platform::Behaviour {
 public:
  std::int32_t LevelNum = 1;  // 1-based
  platform::Ref<platform::GameObject> Highlight;
  bool locked = true;
  platform::Ref<LevelSelManager> _levelSelManager;
  platform::Ref<platform::GameObject> WatchadBtn;
  platform::Ref<platform::GameObject> levelRewardImg;
  platform::Ref<platform::Label> LevelBestTime;
  platform::Ref<platform::Label> LevelRewardTxt;
  std::int32_t LevelReward = 200;  // coins the badge shows: the level's reward

  void UpdateUI();             // bound to the level button
  void SetIdForVideoUnlock();  // bound to the watch-ad button, before the ad request

 protected:
  void OnEnable() override;
};

}  // namespace cranked
