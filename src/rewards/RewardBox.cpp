/*
 * Enabling the box starts a routine that hides cards and the OK button, waits for the end of the
 * frame, then picks a count-up by reward kind. Coins and gems share FillTotal, which also shows
 * the balance; xp has its own shorter run. Both credit the amount unless it was prepaid, and only
 * then show the OK button, so an unpaid grant is stored before that button appears.
 */
#include "rewards/RewardBox.h"

#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"

namespace cranked {

using platform::PreferenceStore;

// The step never exceeds the distance left while k is below n, so the count lands on n exactly; at
// n itself the result is n + 1, which ends CountUp's loop. For n = 250 it goes by 20 to 160, by 10
// to 240, then by 1.
std::int32_t RewardBox::NextCount(std::int32_t k, std::int32_t n) {
  const std::int32_t d = n - k;
  std::int32_t step = 1;
  if (d > 5000) {
    step = 1000;
  } else if (d > 2000) {
    step = 500;
  } else if (d > 1000) {
    step = 100;
  } else if (d > 500) {
    step = 50;
  } else if (d > 100) {
    step = 20;
  } else if (d > 10) {
    step = 10;
  }
  return k + step;
}

void RewardBox::OnEnable() { StartRoutine(UnlockChest()); }

platform::Routine RewardBox::UnlockChest() {
  if (OkBtn) OkBtn->SetActive(false);
  if (CharacterCard) CharacterCard->SetActive(false);
  if (CoinsCard) CoinsCard->SetActive(false);
  // An opener may enable the box before it sets the kind and amount, as DailyRewardManager::Claim
  // does; without this wait the previous values could be used.
  co_await platform::EndOfFrame{};
  if (cardsFoundText) cardsFoundText->text.clear();
  switch (mRewardType) {
    case RewardType::Gem:
      GiveGem();
      break;
    case RewardType::coins:
      GiveCash();
      break;
    case RewardType::xp:
      GiveXP();
      break;
  }
}

void RewardBox::GiveCash() {
  if (CoinsCard) CoinsCard->SetActive(true);
  StartRoutine(fillCoins());
}

void RewardBox::GiveGem() {
  if (XpCard) XpCard->SetActive(true);
  StartRoutine(fillGEMS());
}

void RewardBox::GiveXP() {
  if (XpCard) XpCard->SetActive(true);
  StartRoutine(fillXp());
}

void RewardBox::OK() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("Click");
  gameObject().SetActive(false);
}

void RewardBox::ShowCounter(bool on) {
  if (cardsFoundText) cardsFoundText->gameObject().SetActive(on);
}

platform::Routine RewardBox::CountUp() {
  const std::int32_t n = Cashtogive;
  for (std::int32_t k = 0; k <= n; k = NextCount(k, n)) {
    if (cardsFoundText) cardsFoundText->text = std::to_string(k);
    co_await platform::Seconds{0.01f};
  }
}

platform::Routine RewardBox::FillTotal(std::string key) {
  // Taken and cleared before this routine's first wait, so a box closed mid-count does not pass
  // the flag on to a later, unpaid grant.
  const bool paid = std::exchange(prepaid, false);
  ShowCounter(false);
  const std::int32_t n = Cashtogive;
  const std::int32_t balance = PreferenceStore::ReadInt(key, 0);
  // With 100 prepaid and 500 stored, the total goes from 400 to 500; unpaid, from 500 to 600.
  const std::int32_t start = paid ? balance - n : balance;
  if (TotalCashText) TotalCashText->text = std::to_string(start);
  co_await platform::Seconds{0.1f};
  ShowCounter(true);
  co_await platform::Seconds{0.1f};
  co_await CountUp();
  if (highlightCash) highlightCash->SetActive(true);
  co_await platform::Seconds{1.2f};
  if (highlightCash) {
    if (TotalCashText2) TotalCashText2->text = "+" + std::to_string(n);
    highlightCash->SetActive(false);
  }
  if (TotalCashText) TotalCashText->text = std::to_string(start + n);
  if (!paid) {
    if (CurrencyManager::instance) {
      CurrencyManager::instance->AddCurrency(key, n);
    } else {
      PreferenceStore::WriteInt(key, start + n);
    }
    PreferenceStore::Flush();
  }
  co_await platform::Seconds{0.1f};
  if (OkBtn) OkBtn->SetActive(true);
}

platform::Routine RewardBox::fillCoins() {
  std::string key(keys::kCoins);
  // This must be the key the opener credited, because FillTotal subtracts a prepaid amount from
  // its balance.
  if (CurrencyManager::instance) key = CurrencyManager::instance->_coinsPref;
  co_await FillTotal(key);
}

platform::Routine RewardBox::fillGEMS() { co_await FillTotal(std::string(keys::kCrystals)); }

platform::Routine RewardBox::fillXp() {
  const bool paid = std::exchange(prepaid, false);
  ShowCounter(false);
  const std::int32_t start = PreferenceStore::ReadInt(keys::kXp, 0);
  co_await platform::Seconds{0.1f};
  ShowCounter(true);
  co_await platform::Seconds{0.1f};
  co_await CountUp();
  if (!paid) {
    if (CurrencyManager::instance) {
      CurrencyManager::instance->AddCurrency(std::string(keys::kXp), Cashtogive);
    } else {
      PreferenceStore::WriteInt(keys::kXp, start + Cashtogive);
    }
    PreferenceStore::Flush();
  }
  co_await platform::Seconds{0.1f};
  if (OkBtn) OkBtn->SetActive(true);
}

}  // namespace cranked
