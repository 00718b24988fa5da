/*
 * Keeps the level list in step with the store: OnEnable prepares the first run, UpdateLevelBtns
 * turns the stored flags into button states, and Select highlights one level and shows or hides
 * PLAY. Select relies on the `locked` flags that UpdateLevelBtns sets, so the buttons are
 * refreshed first. Level numbers count from 1, while list positions and the per-level store keys
 * count from 0.
 */
#include "menu/LevelSelManager.h"

#include "menu/BtnUiUpdater.h"
#include "platform/core/NullSafe.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/Loading.h"
#include "race/RaceTimeText.h"

namespace cranked {

using platform::PreferenceStore;

void LevelSelManager::OnEnable() {
  for (auto& b : levelButtons)
    if (b) SetActive(b->Highlight, false);
  // A missing key reads as 0 and counts as the first run: the first level is opened and
  // preselected, and the flag keeps this from running again.
  if (PreferenceStore::ReadInt(keys::kFirstTime, 0) == 0) {
    PreferenceStore::WriteInt(keys::kFirstTime, 1);
    PreferenceStore::WriteInt(keys::lvlunlock(0), 1);
    PreferenceStore::WriteInt(keys::kCurrentLevelToPlay, 1);
  }
  const std::int32_t preselect = PreferenceStore::ReadInt(keys::kCurrentLevelToPlay, 1);
  UpdateLevelBtns();
  // Past the last level (every level completed) the last button is preselected.
  const auto count = static_cast<std::int32_t>(levelButtons.size());
  // With 10 buttons a stored 11 selects 10. With no buttons the number passes unchanged and
  // UpdateBtnsUI hides PLAY.
  Select(count > 0 && preselect > count ? count : preselect);
}

void LevelSelManager::UpdateLevelBtns() {
  for (std::size_t i = 0; i < levelButtons.size(); ++i) {
    BtnUiUpdater* b = levelButtons[i].get();
    if (b == nullptr) continue;
    const int index = static_cast<int>(i);
    const std::int32_t u = PreferenceStore::ReadInt(keys::lvlunlock(index), 0);
    const std::int32_t p = PreferenceStore::ReadInt(keys::lvlAlreadyPlayed(index), 0);
    // LockedImg may be shorter than levelButtons; a button past its end gets a null image.
    const platform::Ref<platform::GameObject> lockImg = i < LockedImg.size() ? LockedImg[i] : nullptr;
    const auto bestTime = [&](bool on) {
      if (b->LevelBestTime) b->LevelBestTime->gameObject().SetActive(on);
    };
    // A locked level shows padlock and ad offer, an open unplayed one its reward, a played one its
    // best time. Other flag values leave the button as it was.
    if (u == 0) {
      b->locked = true;
      SetActive(lockImg, true);
      SetActive(b->WatchadBtn, true);
      bestTime(false);
      SetActive(b->levelRewardImg, false);
    } else if (u == 1 && p == 0) {
      b->locked = false;
      SetActive(lockImg, false);
      SetActive(b->WatchadBtn, false);
      bestTime(false);
      SetActive(b->levelRewardImg, true);
    } else if (u == 1 && p == 1) {
      b->locked = false;
      SetActive(lockImg, false);
      SetActive(b->WatchadBtn, false);
      bestTime(true);
      if (b->LevelBestTime)
        b->LevelBestTime->text = RaceTimeText::StoredBest(keys::bestTimeMs(index), keys::LevelIntTime(index),
                                                          keys::LevelTime(index));
      SetActive(b->levelRewardImg, false);
    }
  }
}

void LevelSelManager::Select(int _levelNumber) {
  levelNumber = _levelNumber;
  UpdateBtnsUI(_levelNumber);
}

void LevelSelManager::UpdateBtnsUI(int _selectedLvlNum) {
  for (auto& b : levelButtons)
    if (b) SetActive(b->Highlight, false);
  // Level 1 sits at position 0. A number outside the list, or an empty entry, leaves nothing
  // highlighted and hides PLAY.
  const int i = _selectedLvlNum - 1;
  if (i < 0 || i >= static_cast<int>(levelButtons.size()) || !levelButtons[static_cast<std::size_t>(i)]) {
    SetActive(_playBtn, false);
    return;
  }
  BtnUiUpdater& b = *levelButtons[static_cast<std::size_t>(i)];
  SetActive(b.Highlight, true);
  SetActive(_playBtn, !b.locked);
}

void LevelSelManager::UnlockLevelWithAd() {
  // SetIdForVideoUnlock must have stored the level number before this runs; level 4 opens the key
  // for index 3.
  PreferenceStore::WriteInt(keys::lvlunlock(AppController::SelectedLevelforVideo - 1), 1);
  PreferenceStore::Flush();
  // Clears `locked` on the opened button, which the Select below needs in order to show PLAY.
  UpdateLevelBtns();
  // The level just bought is chosen, so its PLAY shows at once.
  Select(AppController::SelectedLevelforVideo);
}

void LevelSelManager::StartSelectedLevel() {
  if (_loading) _loading->LoadScene(kGameplayScene);
}

}  // namespace cranked
