#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace cranked {

// The start-up screen: waits a second, then loads the main menu (or, for a ride started
// from the command line, the gameplay scene) with a filling bar, a filling logo and the
// percent. In a window the load is under way during the second already.
class Splash : public platform::Behaviour {
 public:
  static inline int sceneAfterSplash = 1;  // build index loaded when the splash ends

  platform::Ref<platform::Image> LoadingBarFillingImage;
  platform::Ref<platform::Image> LogoFillImg;
  platform::Ref<platform::Label> LoadingScreenPercentText;

 protected:
  void Start() override;

 private:
  platform::Routine LoadMenuCo();
};

}  // namespace cranked
