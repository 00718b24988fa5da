/*
 * Shows the amount for prizes that add to a balance, otherwise the prize's name.
 */
#include "rewards/RewardUiUpdater.h"

#include <string>

namespace cranked {

void RewardUiUpdater::UpdateRewards(const Vorr_Reward& prize) {
  if (PrizeTxt) PrizeTxt->text = prize.addValue ? std::to_string(prize.value) : prize._name;
  if (PrizeImg) PrizeImg->sprite = prize._sp;
}

}  // namespace cranked
