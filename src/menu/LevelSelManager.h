#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace cranked {

class BtnUiUpdater;
class Loading;

// The level list of the main menu: one button per career level showing locked (with a
// watch-ad offer), unlocked (reward badge) or completed (best time). `levelNumber` is the
// career level being ridden: 1-based, kept for the whole run (never stored), set by the
// level list and advanced by the race controller's NextLevel.
class LevelSelManager : public platform::Behaviour {
 public:
  static inline std::int32_t levelNumber = 1;

  std::vector<platform::Ref<BtnUiUpdater>> levelButtons;       // element i is level i + 1
  std::vector<platform::Ref<platform::GameObject>> LockedImg;  // parallel to levelButtons
  platform::Ref<platform::GameObject> _playBtn;
  platform::Ref<Loading> _loading;

  void UpdateLevelBtns();
  void Select(int _levelNumber);
  void UpdateBtnsUI(int _selectedLvlNum);
  // The rewarded-ad grant for AppController::SelectedLevelforVideo; the selection and the
  // Play button stay as they are until the level is selected again.
  void UnlockLevelWithAd();
  void StartSelectedLevel();

 protected:
  void OnEnable() override;
};

}  // namespace cranked
