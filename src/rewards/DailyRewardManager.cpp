#include "rewards/DailyRewardManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/LocalClock.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"
#include "rewards/DailyReward.h"
#include "rewards/RewardBox.h"

namespace cranked {

using platform::PreferenceStore;

void DailyRewardManager::Start() {
  if (!PreferenceStore::HasKey(keys::kLastReward)) {
    PreferenceStore::WriteInt(keys::kLastReward, -1);
    PreferenceStore::Flush();
  }
  Refresh();
}

void DailyRewardManager::FixedUpdate() { Refresh(); }

void DailyRewardManager::Refresh() {
  // Tiles first, then availability: the tiles follow one step late.
  UpdateInfo();
  const bool available = isRewardAvailable();
  if (ClaimBtn) ClaimBtn->SetActive(available);
  if (reaminigTime) reaminigTime->SetActive(!available);
}

void DailyRewardManager::UpdateInfo() {
  for (auto& tile : _dailyRewards) {
    if (tile) tile->UpdateInfo(availableReward);
  }
}

void DailyRewardManager::WarnOnce(bool& warned, const std::string& line) {
  if (warned) return;
  warned = true;
  platform::Log::Warning(line);
}

std::int32_t DailyRewardManager::StoredLastReward() {
  // -1 (no day claimed yet) to the last tile; anything else cannot have been written by a
  // claim and reads as -1, the streak's start, without touching the store.
  const std::int32_t stored = PreferenceStore::ReadInt(keys::kLastReward, 0);
  if (PreferenceStore::HasKey(keys::kLastReward) &&
      PreferenceStore::ReadInt(keys::kLastReward, 1) != stored) {
    // present, but not a whole number
    WarnOnce(warnedLastReward_, "lastReward holds no whole number; read as 0");
    return 0;
  }
  const auto days = static_cast<std::int32_t>(_dailyRewards.empty() ? kDays : _dailyRewards.size());
  if (stored >= -1 && stored < days) return stored;
  WarnOnce(warnedLastReward_, "lastReward holds " + std::to_string(stored) + ", outside -1 to " +
                                  std::to_string(days - 1) + "; read as -1 (the streak starts at day 1)");
  return -1;
}

bool DailyRewardManager::isRewardAvailable() {
  availableReward = 0;
  if (!PreferenceStore::HasKey(keys::kLastRewardTime)) return true;
  const std::string stored = PreferenceStore::ReadString(keys::kLastRewardTime, "");
  const auto parsed = platform::DateTime::Parse(stored);
  if (!parsed) {
    // Only this screen writes the key; a value that cannot be read back is treated as no
    // claim at all, so the player is never locked out.
    WarnOnce(warnedTime_, "lastRewardTime holds \"" + stored + "\", not a time; day 1 is claimable");
    return true;
  }
  lastRewardTime = *parsed;
  const platform::DateTime now = platform::LocalClock::Now();
  double elapsed = platform::DateTime::SecondsBetween(lastRewardTime, now);
  if (elapsed < 0.0) {
    // A claim in the future (the clock was set back, or a run had a far-future clock)
    // counts as a claim now: the next day comes 24 hours from now, not from that date.
    WarnOnce(warnedFuture_, "lastRewardTime " + stored + " is later than now (" + now.ToString() +
                                "); counted as a claim now");
    lastRewardTime = now;
    PreferenceStore::WriteString(keys::kLastRewardTime, now.ToString());
    PreferenceStore::Flush();
    elapsed = 0.0;
  }
  const double days = elapsed / 3600.0 / 24.0;
  // The day after the last one claimed; StoredLastReward keeps it inside the table, so
  // this never overflows.
  lastReward = StoredLastReward();
  availableReward = lastReward + 1;
  if (days >= 1.0 && days < 2.0) {
    if (availableReward >= kDays) availableReward = 0;
    return true;
  }
  if (days >= 2.0) {
    availableReward = 0;
    PreferenceStore::WriteInt(keys::kLastReward, -1);
    PreferenceStore::Flush();
    return true;
  }
  WriteCountdown(elapsed);
  return false;
}

void DailyRewardManager::WriteCountdown(double elapsedSeconds) {
  if (!TimeRemainingText) return;
  const float t = 86400.0f - static_cast<float>(std::fabs(elapsedSeconds));
  const int hours = static_cast<int>(t) / 3600;
  const double r = static_cast<double>(t) - 3600.0 * hours;
  const int minutes = static_cast<int>(r / 60.0);
  const int seconds = static_cast<int>(std::fmod(r - 60.0 * minutes, 60.0));
  char text[48];
  std::snprintf(text, sizeof text, "%02d H %02d m %02d s ", hours, minutes, seconds);
  TimeRemainingText->text = text;
}

void DailyRewardManager::Claim() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("Click");
  if (_Rewardbox) _Rewardbox->gameObject().SetActive(true);
  const DailyReward* day = nullptr;
  for (auto& tile : _dailyRewards) {
    if (tile && tile->id == availableReward) day = tile.get();
  }
  // The tile pays what it shows: its amount, in gems when it shows a gem, else in coins.
  const std::int32_t amount = day ? std::max(day->rewardCount, 0) : 0;
  const bool gems = day && day->_rewardtype == DailyReward::RewardType::Gem;
  // The grant is credited here, with the claim, and flushed with it below: a game closed
  // during the box's count-up keeps both. The box only shows it.
  CurrencyManager* wallet = CurrencyManager::instance.get();
  const std::string key = gems     ? std::string(keys::kCrystals)
                          : wallet ? wallet->_coinsPref
                                   : std::string(keys::kCoins);
  if (wallet) {
    wallet->AddCurrency(key, amount);
  } else {
    PreferenceStore::WriteInt(key, PreferenceStore::ReadInt(key, 0) + amount);
  }
  if (_Rewardbox) {
    _Rewardbox->mRewardType = gems ? RewardBox::RewardType::Gem : RewardBox::RewardType::coins;
    _Rewardbox->Cashtogive = amount;
    _Rewardbox->prepaid = true;
  }
  PreferenceStore::WriteInt(keys::kLastReward, availableReward);
  PreferenceStore::WriteString(keys::kLastRewardTime, platform::LocalClock::Now().ToString());
  PreferenceStore::Flush();
}

}  // namespace cranked
