#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteAnimator.h"

namespace cranked {

class SpinWheel;

// The free-spin timer, the countdown texts and the spin buttons of the spin-wheel panel.
class SpinManager : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> FreeSpinBtn;
  platform::Ref<platform::GameObject> AdSpinBtn;
  platform::Ref<platform::GameObject> SpinBtn;
  platform::Ref<platform::Label> timeText;     // countdown in the spin panel
  platform::Ref<platform::Label> MainTimeTxt;  // countdown or "SPIN NOW !" on the menu
  platform::Ref<platform::SpriteAnimator> TimeAnimator;
  std::uint64_t lastFreeSpinUsed = 0;  // tick count (100 ns since 0001-01-01) of the last free spin
  float TimeToOpen = 3.0f;             // period between free spins, milliseconds
  platform::Ref<platform::GameObject> _spinPanel;
  platform::Ref<SpinWheel> _spinWheel;
  // Shown for two seconds when a paid spin is asked for with too few coins.
  platform::Ref<platform::GameObject> _notEnoughCoins;

  bool HasFreeSpin();
  void UpdateText();
  void UseFreeSpin();
  void UsePaidSpin();
  void OpenSpinPanel();
  // Ignored while the wheel turns.
  void CloseSpinPanel();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  float RemainingSeconds() const;
  void ShowSpinNow();
  platform::Routine NotEnoughCoinsCo();
};

}  // namespace cranked
