#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// The mode-selection card of the stunt track: the best time once the track has been
// finished, the best progress percent ("40 %") until then. Refreshed each time it is enabled.
class checkMegaModeStatus : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> BestTime, ModeProgress;
  platform::Ref<platform::Label> BestTimeTxt, ModeProgressTxt;

 protected:
  void OnEnable() override;
};

}  // namespace cranked
