/*
 * Maps a reward number to a grant and shows timed feedback panels. CheckAndGiveReward looks the
 * number up in a table of member functions, which pay coins, set a preference or call a hook bound
 * from outside. The panels run separately as routines, so granting a reward does not itself show
 * one; the caller asks for both.
 */
#include "ads/RewardAdPanels.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"

namespace cranked {

namespace {

// The grant of each reward identifier, by position.
using Grant = void (RewardAdPanels::*)();
// The position is the identifier, so reordering entries changes what an ad pays: 6 must stay
// _1FreeSpin. The size must match the entries too, as a spare slot would hold a null pointer that
// passes the range check.
constexpr std::array<Grant, 8> kRewardTable = {
    &RewardAdPanels::UnlockLevel,           // 0
    &RewardAdPanels::UnlockCycle,           // 1
    &RewardAdPanels::UnlockCharacter,       // 2
    &RewardAdPanels::DoubleReward,          // 3
    &RewardAdPanels::TrippleReward,         // 4
    &RewardAdPanels::FreeCoinsAddMainMenu,  // 5
    &RewardAdPanels::_1FreeSpin,            // 6
    &RewardAdPanels::ExtraLife,             // 7
};

// Shared by the menu and gameplay grants. Without a CurrencyManager no coins are paid and only the
// warning is left.
void AddFreeCoins() {
  if (CurrencyManager::instance) {
    CurrencyManager::instance->AddCoins(RewardAdPanels::kFreeCoins);
  } else {
    platform::Log::Warning("CurrencyManager is not assigned");
  }
}

}  // namespace

// The static reference follows the latest component to start, replacing one from an earlier scene.
void RewardAdPanels::Start() { instance = this; }

void RewardAdPanels::CheckAndGiveReward(std::int32_t RewardNum) {
  // The sign is tested before the cast, since -1 would become a huge index. With eight entries, 7
  // is the last valid number and 8 does nothing.
  if (RewardNum < 0 || RewardNum >= static_cast<std::int32_t>(kRewardTable.size())) return;
  (this->*kRewardTable[static_cast<std::size_t>(RewardNum)])();
}

// Calling an empty std::function would throw, so an unbound hook ends in a warning instead;
// `missing` is used only in that text.
void RewardAdPanels::Call(const std::function<void()>& grant, const char* missing) {
  if (grant) {
    grant();
  } else {
    platform::Log::Warning(std::string(missing) + " is not assigned");
  }
}

void RewardAdPanels::UnlockLevel() { Call(unlockLevelWithAd, "LevelSelManager"); }
void RewardAdPanels::UnlockCycle() { Call(cycleWatchedAd, "CarSelectionManager"); }
void RewardAdPanels::UnlockCharacter() { Call(characterWatchedAd, "SelectionManagerForCharacter"); }
void RewardAdPanels::DoubleReward() { Call(reward2xCo, "GameManager"); }
void RewardAdPanels::TrippleReward() { Call(reward3xCo, "GameManager"); }
void RewardAdPanels::ExtraLife() { Call(giveExtraRespawnChance, "GameManager"); }

void RewardAdPanels::FreeCoinsAddMainMenu() {
  // The coins are paid first, so a missing offer panel costs only the hiding. An unbound hook and
  // one that returns null end in the same warning.
  AddFreeCoins();
  platform::GameObject* offer = watchAdToGetCoins ? watchAdToGetCoins() : nullptr;
  if (offer) {
    offer->SetActive(false);
  } else {
    platform::Log::Warning("WatchAdToGetCoins is not assigned");
  }
}

// Not in the reward table, so no reward number leads here; it leaves the offer panel alone.
void RewardAdPanels::FreeCoinsAddGamePLay() { AddFreeCoins(); }

// Sets the flag, also when a free spin is already waiting (it never adds a second one);
// not flushed.
void RewardAdPanels::_1FreeSpin() { platform::PreferenceStore::WriteInt(keys::kHasFreeSpin, 1); }

void RewardAdPanels::RewardSuccess() { StartRoutine(RewardPanelCo()); }
void RewardAdPanels::SkippedAd() { StartRoutine(SkippedPanelCo()); }
void RewardAdPanels::NoAdAvailable() {
  SetFailedText(noAdText);
  StartRoutine(AdPanelkillCo());
}

void RewardAdPanels::Offline() {
  // Both failure messages share one panel, so the text is set before the routine shows it. A later
  // call rewrites the text even while the panel is up.
  SetFailedText(offlineText);
  StartRoutine(AdPanelkillCo());
}

void RewardAdPanels::SetFailedText(const std::string& text) {
  if (!failed) return;
  if (auto* label = failed->GetComponentInChildren<platform::Label>(true)) label->text = text;
}

// One routine per panel kind. Later calls do not cancel earlier ones: each routine hides
// its panel at its own 2-second mark.
platform::Routine RewardAdPanels::RewardPanelCo() {
  if (reward) reward->SetActive(true);
  co_await platform::Seconds{kPanelSeconds};
  // The reference is tested again because the panel may have been destroyed during the wait.
  if (reward) reward->SetActive(false);
}

platform::Routine RewardAdPanels::SkippedPanelCo() {
  if (skipped) skipped->SetActive(true);
  co_await platform::Seconds{kPanelSeconds};
  if (skipped) skipped->SetActive(false);
}

platform::Routine RewardAdPanels::AdPanelkillCo() {
  if (failed) failed->SetActive(true);
  co_await platform::Seconds{kPanelSeconds};
  if (failed) failed->SetActive(false);
}

}  // namespace cranked
