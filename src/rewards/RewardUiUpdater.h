#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "rewards/Vorr_Reward.h"

namespace cranked {

// Shows one prize in a label and a picture.
class RewardUiUpdater : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> PrizeTxt;
  platform::Ref<platform::Image> PrizeImg;

  void UpdateRewards(const Vorr_Reward& prize);
};

}  // namespace cranked
