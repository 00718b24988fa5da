#pragma once
#include "menu/GarageTab.h"
#include "platform/ui/Image.h"

namespace cranked {

// The garage's bicycle tab: owned flags "uWeapon" + index, the choice "SelectedWeapon"
// published in AppController::SelectedCycle, and four stat bars for the bicycle on show.
class CarSelectionManager : public GarageTab {
 public:
  // Full bars: Speed, Handling and Stunt at 150, Suspension at 500.
  static constexpr float kSpeedFull = 150.0f, kHandlingFull = 150.0f, kSuspensionFull = 500.0f,
                         kStuntFull = 150.0f;
  platform::Ref<platform::Image> SpeedFillImage, HandlingFillImage, SuspensionFillImage, StuntFillImage;
  platform::Ref<platform::Label> SpeedValue, HandlingValue, SuspensionValue, StuntValue;

  void UpdateStatFillImg();

  std::string UnlockKey(int index) const override;
  std::string_view SelectedKey() const override;
  void Publish(std::int32_t index) const override;

 protected:
  float ModelRise() const override { return 0.2f; }
  bool ShowsDescription() const override { return true; }
  void AfterSelect() override;
  void AfterSetup() override { UpdateStatFillImg(); }
};

}  // namespace cranked
