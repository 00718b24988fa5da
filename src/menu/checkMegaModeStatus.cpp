/*
 * Reads the completion flag on enabling and lets it decide both which object is active and which
 * label is filled.
 */
#include "menu/checkMegaModeStatus.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/system/FloatText.h"
#include "player/PrefKeys.h"
#include "race/RaceTimeText.h"

namespace cranked {

using platform::PreferenceStore;

void checkMegaModeStatus::OnEnable() {
  // Only a stored 1 counts as finished; a missing key reads as 0 and shows progress.
  const bool completed = PreferenceStore::ReadInt(keys::kMegaModeCompleted, 0) == 1;
  if (BestTime) BestTime->SetActive(completed);
  if (ModeProgress) ModeProgress->SetActive(!completed);
  if (completed) {
    if (BestTimeTxt)
      BestTimeTxt->text =
          RaceTimeText::StoredBest(keys::kMegaBestTimeMs, keys::kMegaIntTime, keys::kMegaModeTime);
  } else if (ModeProgressTxt) {
    ModeProgressTxt->text =
        platform::FloatToText(PreferenceStore::ReadFloat(keys::kCurrentProgressPercent, 0.0f)) + " %";
  }
}

}  // namespace cranked
