#pragma once
#include <vector>

#include "menu/WeaponData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace cranked {

class GarageTab;

// Pictures of the garage's bicycles and riders for their buttons, rendered by the game from
// the items' own preview models: a bicycle from its right side, a rider's head and shoulders
// from the front-right as it sits on its bicycle. Made on the first menu visit of a windowed run and kept for
// the process (by item name), so later visits show them at once. Without a renderer (headless runs) every
// item keeps the icon its record came with.
class GarageThumbnails : public platform::Behaviour {
 public:
  AllWeaponsData* bicycles = nullptr;  // the scene's records; their _itemSprite is replaced
  AllWeaponsData* riders = nullptr;
  std::vector<platform::Ref<GarageTab>> tabs;  // whose buttons show the new pictures

  static constexpr int kWidth = 220, kHeight = 126;  // pixels, the tiles' picture shape

 protected:
  void Start() override;

 private:
  platform::Routine BakeCo();
  // Puts every kept picture on its record and the buttons; true when none is missing.
  bool ApplyKept();
};

}  // namespace cranked
