#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Curve.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "rewards/Vorr_Reward.h"

namespace cranked {

// The prize wheel: draws the prize by weighted chance first, then turns (about its own z
// axis) so that it comes to rest on that prize after whole turns along an easing curve, then
// pays the prize into the preference store.
class SpinWheel : public platform::Behaviour {
 public:
  static constexpr std::int32_t kSpinPrice = 100;  // coins for a paid spin

  std::vector<Vorr_Reward> prize;                // sector order: sector i at i x anglePerItem
  std::vector<platform::Curve> animationCurves;  // 0 at 0 to 1 at 1; one chosen per spin
  bool spinning = false;
  float anglePerItem = 0.0f;
  std::int32_t randomTime = 0;  // whole turns of the current spin (also sets its duration)
  std::int32_t itemNumber = 0;  // prize drawn for the current spin
  std::vector<platform::Ref<platform::Image>> _rewardSprites;
  std::vector<platform::Ref<platform::Label>> _rewardTexts;
  platform::Ref<platform::GameObject> rewardPanel;
  platform::Ref<platform::Image> rewardPanelsprite;
  platform::Ref<platform::Label> rewardPaneltext;
  std::vector<std::int32_t> _probabilityList;

  // 1 = paid spin (charges kSpinPrice through the wallet), anything else free.
  void Spin(int paid);
  std::int32_t GetRewardNumber();
  void GiveReward();
  void InitializeWheel();
  void initProbaility();
  // A spin is possible: some prize has a positive priority and there is a curve.
  bool CanSpin() const { return !_probabilityList.empty() && !animationCurves.empty(); }

 protected:
  void Start() override;

 private:
  platform::Routine SpinTheWheel(float time, float maxAngle);
};

}  // namespace cranked
