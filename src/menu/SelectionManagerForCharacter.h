#pragma once
#include "menu/GarageTab.h"

namespace cranked {

// The garage's character tab: owned flags "uCharacter" + index, the choice "SelectedChar"
// published in AppController::SelectedCharacter. The watched-ad count key is the bicycle
// tab's, so bicycle i and character i share one count.
class SelectionManagerForCharacter : public GarageTab {
 public:
  std::string UnlockKey(int index) const override;
  std::string_view SelectedKey() const override;
  void Publish(std::int32_t index) const override;

 protected:
  float ModelRise() const override { return 0.0f; }
  bool ShowsDescription() const override { return false; }
  // Next when the garage was entered from the main menu's garage button, otherwise Home.
  void AfterSelect() override;
};

}  // namespace cranked
