/*
 * Handlers of one level button: a press passes its level number to the level list, a watch-ad
 * press records it in AppController for the later unlock.
 */
#include "menu/BtnUiUpdater.h"

#include <string>

#include "menu/LevelSelManager.h"
#include "race/AppController.h"

namespace cranked {

void BtnUiUpdater::OnEnable() {
  if (LevelRewardTxt) LevelRewardTxt->text = std::to_string(LevelReward);
}

void BtnUiUpdater::UpdateUI() {
  if (_levelSelManager) _levelSelManager->Select(LevelNum);
}

void BtnUiUpdater::SetIdForVideoUnlock() { AppController::SelectedLevelforVideo = LevelNum; }

}  // namespace cranked
