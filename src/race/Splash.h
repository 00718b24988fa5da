#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace platform {
struct AsyncOperation;
}

namespace cranked {

// The start-up screen: waits a second, then loads the main menu (or, for a ride started
// from the command line, the gameplay scene) with a filling bar, a filling logo and the
// percent. In a window the load is under way during the second already, and once the next
// scene is built it is drawn unseen, a few objects a frame, so that the graphics driver's
// shader compiles for its first frame are done while the splash shows.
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
  platform::Routine WarmUpCo(std::shared_ptr<platform::AsyncOperation> operation);
};

}  // namespace cranked
