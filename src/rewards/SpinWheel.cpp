/*
 * Start labels the sectors and expands the prize weights into a draw list. Spin checks that a draw
 * is possible, takes the price, fixes the prize and starts the turning routine, whose end angle is
 * computed from that prize, so the animation has no say in the outcome. When the wheel stops,
 * GiveReward pays the prize at itemNumber, so that field must keep its value during the turn.
 */
#include "rewards/SpinWheel.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyManager.h"

namespace cranked {

using platform::PreferenceStore;

void SpinWheel::Start() {
  InitializeWheel();
  spinning = false;
  // Integer degrees per sector, the remainder dropped (8 prizes: 45; 7 prizes: 51).
  anglePerItem = prize.empty() ? 0.0f : static_cast<float>(360 / static_cast<int>(prize.size()));
  initProbaility();
}

void SpinWheel::InitializeWheel() {
  for (std::size_t i = 0; i < prize.size(); ++i) {
    const Vorr_Reward& p = prize[i];
    if (i < _rewardSprites.size() && _rewardSprites[i]) _rewardSprites[i]->sprite = p._sp;
    if (i < _rewardTexts.size() && _rewardTexts[i]) {
      _rewardTexts[i]->text = (p.addValue ? std::to_string(p.value) + " " : std::string(" ")) + p._name;
    }
  }
}

// Each index is entered `priority` times, which turns a uniform pick into a weighted draw:
// priorities 100, 50 and 0 give 150 entries, and the first prize wins two times in three. The list
// is a snapshot, so changed priorities count only after another call.
void SpinWheel::initProbaility() {
  _probabilityList.clear();
  for (std::size_t i = 0; i < prize.size(); ++i) {
    for (std::int32_t n = 0; n < prize[i].priority; ++n)
      _probabilityList.push_back(static_cast<std::int32_t>(i));
  }
}

std::int32_t SpinWheel::GetRewardNumber() {
  const int at = platform::Random::Range(0, static_cast<int>(_probabilityList.size()));
  const std::int32_t number = _probabilityList[static_cast<std::size_t>(at)];
  platform::Log::Info("Number: " + std::to_string(number));
  return number;
}

void SpinWheel::Spin(int paid) {
  if (spinning) return;
  // Checked before the charge, so a spin that cannot run costs nothing and the draw below has a
  // non-empty list.
  if (!CanSpin()) {
    platform::Log::Warning("the spin wheel has no prize with a positive priority or no curve");
    return;
  }
  if (paid == 1 && CurrencyManager::instance) {
    CurrencyManager::instance->SubtractCurrency(CurrencyManager::instance->_coinsPref, kSpinPrice);
  }
  randomTime = platform::Random::Range(3, 9);  // 3 to 8 whole turns
  itemNumber = GetRewardNumber();
  // With 8 prizes, prize 3 and 4 turns, this runs 6 s and ends at 45 x 3 + 4 x 360 = 1575 degrees,
  // which looks like 135.
  StartRoutine(
      SpinTheWheel(static_cast<float>(randomTime) * 1.5f,
                   anglePerItem * static_cast<float>(itemNumber) + static_cast<float>(randomTime) * 360.0f));
}

platform::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
  spinning = true;
  float timer = 0.0f;
  const float start = platform::eul(transform().localRotation()).z;
  // Subtracting the angle left by the last spin makes the wheel end at maxAngle wherever it
  // starts.
  const float travel = maxAngle - start;
  const int curve = platform::Random::Range(0, static_cast<int>(animationCurves.size()));
  platform::Log::Info("Animation Curve No. : " + std::to_string(curve));
  while (timer < time) {
    const float angle =
        travel * animationCurves[static_cast<std::size_t>(curve)].Evaluate(timer / time) + start;
    transform().SetLocalRotation(platform::rot(0.0f, 0.0f, angle));
    timer += platform::Time::deltaTime();
    co_await platform::NextFrame{};
  }
  // The loop's last pass still has timer below time, so the exact end angle is set here.
  transform().SetLocalRotation(platform::rot(0.0f, 0.0f, travel + start));
  spinning = false;
  GiveReward();
}

void SpinWheel::GiveReward() {
  if (itemNumber < 0 || static_cast<std::size_t>(itemNumber) >= prize.size()) return;
  const Vorr_Reward& p = prize[static_cast<std::size_t>(itemNumber)];
  if (rewardPanelsprite) rewardPanelsprite->sprite = p._sp;
  if (rewardPaneltext)
    rewardPaneltext->text = (p.addValue ? std::to_string(p.value) + " " : std::string()) + p._name;
  if (rewardPanel) rewardPanel->SetActive(true);
  // Balances (coins, gems, experience) go through the wallet, which tells their labels; an
  // unlock prize writes its flag.
  if (p.addValue && CurrencyManager::instance) {
    CurrencyManager::instance->AddCurrency(p.prefsValue, p.value);
  } else {
    // A base of 0 makes the write below set the key instead of adding to it.
    const std::int32_t base = p.addValue ? PreferenceStore::ReadInt(p.prefsValue, 0) : 0;
    PreferenceStore::WriteInt(p.prefsValue, base + p.value);
  }
  platform::Log::Info("Prize " + p.prefsValue + " : " +
                      std::to_string(PreferenceStore::ReadInt(p.prefsValue, 0)));
}

}  // namespace cranked
