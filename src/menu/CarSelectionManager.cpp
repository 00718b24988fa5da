/*
 * Fills in the garage tab's hooks for bicycles: store keys, published choice and the Next button
 * after a Select. UpdateStatFillImg reads the record at the current _selectedid, so it has to run
 * after the selection is set.
 */
#include "menu/CarSelectionManager.h"

#include "platform/system/FloatText.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"

namespace cranked {

std::string CarSelectionManager::UnlockKey(int index) const { return keys::uWeapon(index); }
std::string_view CarSelectionManager::SelectedKey() const { return keys::kSelectedWeapon; }
void CarSelectionManager::Publish(std::int32_t index) const { AppController::SelectedCycle = index; }

void CarSelectionManager::AfterSelect() {
  if (_NextBtn) _NextBtn->SetActive(true);
}

void CarSelectionManager::UpdateStatFillImg() {
  const WeaponData* record = Record(_selectedid);
  if (record == nullptr) return;
  const Vorr_WeaponStats& s = record->_stats;
  struct Row {
    platform::Ref<platform::Image>& bar;
    platform::Ref<platform::Label>& number;
    float value, full;
  };
  // Each fill is the value over its full mark: a _range of 250 fills half of the Suspension bar
  // (250 / 500), while the label shows the plain 250.
  for (const Row& r : {Row{SpeedFillImage, SpeedValue, s._damage, kSpeedFull},
                       Row{HandlingFillImage, HandlingValue, s._magCapacity, kHandlingFull},
                       Row{SuspensionFillImage, SuspensionValue, s._range, kSuspensionFull},
                       Row{StuntFillImage, StuntValue, s._fireRate, kStuntFull}}) {
    if (r.bar) r.bar->SetFillAmount(r.value / r.full);
    if (r.number) r.number->text = platform::FloatToText(r.value);
  }
}

}  // namespace cranked
