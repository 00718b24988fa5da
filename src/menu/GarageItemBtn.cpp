/*
 * Passes a press to the owning tab as its _id, and draws picture and padlock from _item and the
 * tab's stored unlock flag. _id, _item and the owner have to be set before UpdateUI.
 */
#include "menu/GarageItemBtn.h"

#include "menu/GarageTab.h"
#include "platform/core/Log.h"
#include "player/CustomPrefs.h"

namespace cranked {

void GarageItemBtn::OnSelectCharacter() {
  GarageTab* tab = owner();
  if (tab == nullptr) {
    platform::Log::Warning("CharacterSelecionManger is not assigned");
    return;
  }
  tab->TrySelect(_id);
}

void GarageItemBtn::UpdateUI() {
  if (_avatarImg && _item != nullptr) _avatarImg->sprite = _item->_itemSprite;
  GarageTab* tab = owner();
  const bool unlocked = tab != nullptr && CustomPrefs::GetBoolean(tab->UnlockKey(_id));
  isLocked = unlocked;
  // Item 0 shows no padlock whatever its flag says: GarageTab::Start stores it as owned only after
  // initUi has drawn the buttons.
  if (_id == 0) {
    isLocked = true;
    if (_lock) _lock->SetActive(false);
  } else if (_lock) {
    _lock->SetActive(!unlocked);
  }
}

void GarageItemBtn::SwitchOutline(bool activeoutline) {
  if (_OutlineImg) _OutlineImg->SetActive(activeoutline);
}

void GarageItemBtn::ChangeScale(bool dobig) {
  const float s = dobig ? 1.05f : 1.0f;
  transform().SetLocalScale({s, s, s});
}

}  // namespace cranked
