#pragma once
#include <vector>

#include "menu/MenuStand.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace cranked {

// Keeps the menu stand's bicycle and rider out of sight while one of `panels` is up: the
// panels that fill the middle of the screen (the mode choice, the level list), between and
// above whose cards the menu camera would show the stand. Checked after every Update, so a
// panel swap within one frame (the level list's Back) never lets the model show.
class MenuStandCover : public platform::Behaviour {
 public:
  platform::Ref<MenuStand> stand;
  std::vector<platform::Ref<platform::GameObject>> panels;

 protected:
  void LateUpdate() override;
};

}  // namespace cranked
