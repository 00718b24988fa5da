#include "rewards/DailyRewardManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/LocalClock.h"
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

bool DailyRewardManager::isRewardAvailable() {
  availableReward = 0;
  if (!PreferenceStore::HasKey(keys::kLastRewardTime)) return true;
  const std::string stored = PreferenceStore::ReadString(keys::kLastRewardTime, "");
  const auto parsed = platform::DateTime::Parse(stored);
  if (!parsed) {
    // Only this screen writes the key; a value that cannot be read back is treated as no
    // claim at all, so the player is never locked out.
    platform::Log::Warning("lastRewardTime holds \"" + stored + "\", not a time; day 1 is claimable");
    return true;
  }
  lastRewardTime = *parsed;
  const double elapsed = platform::DateTime::SecondsBetween(lastRewardTime, platform::LocalClock::Now());
  const double days = elapsed / 3600.0 / 24.0;
  lastReward = PreferenceStore::ReadInt(keys::kLastReward, 0);
  // The day after the last one claimed; a stored day at the top of the range stays there.
  availableReward = lastReward < std::numeric_limits<std::int32_t>::max() ? lastReward + 1 : lastReward;
  if (days >= 1.0 && days < 2.0) {
    if (availableReward >= 7) availableReward = 0;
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
  std::int32_t amount = 0;
  for (auto& tile : _dailyRewards) {
    if (tile && tile->id == availableReward) amount = tile->rewardCount;
  }
  if (_Rewardbox) {
    _Rewardbox->mRewardType = RewardBox::RewardType::coins;
    _Rewardbox->Cashtogive = amount;
  }
  PreferenceStore::WriteInt(keys::kLastReward, availableReward);
  PreferenceStore::WriteString(keys::kLastRewardTime, platform::LocalClock::Now().ToString());
  PreferenceStore::Flush();
}

}  // namespace cranked
