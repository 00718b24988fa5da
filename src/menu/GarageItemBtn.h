#pragma once
#include <cstdint>

#include "menu/WeaponData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace cranked {

class GarageTab;

// One item button of a garage row: picture, selection outline and padlock.
class GarageItemBtn : public platform::Behaviour {
 public:
  platform::Ref<platform::Image> _avatarImg;
  platform::Ref<platform::GameObject> _OutlineImg;
  std::int32_t _id = 0;
  platform::Ref<platform::GameObject> _lock;
  const WeaponData* _item = nullptr;
  // Despite its name, true after UpdateUI when the item is unlocked.
  bool isLocked = true;

  // Bound to the button. Without an owning tab it logs a warning and does nothing.
  virtual void OnSelectCharacter();
  // Picture and padlock.
  void UpdateUI();
  void SwitchOutline(bool activeoutline);
  void ChangeScale(bool dobig);  // 1.05 when big, else 1

  virtual GarageTab* owner() const = 0;
  // Makes `tab` the owning tab (a tab of the wrong kind leaves the button unowned).
  virtual void Attach(GarageTab& tab) = 0;
};

}  // namespace cranked
