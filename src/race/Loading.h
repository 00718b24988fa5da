#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace cranked {

// The build's scenes by index: the splash, the main menu (with garage and rewards) and the
// gameplay scene, which hosts one career level or the stunt track.
inline constexpr int kSplashScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kGameplayScene = 2;

// The loading overlay of the menu and gameplay scenes: every scene change after the splash
// goes through LoadScene, which shows the overlay and a progress bar while the load runs.
class Loading : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> loadingPanel;
  platform::Ref<platform::Image> sliderBar;
  platform::Ref<platform::Image> sliderBar1;   // may be missing
  platform::Ref<platform::Label> loadingText;  // may be missing
  float waitTime = 0.2f;                       // scaled seconds before the bar shows progress
  int SceneNum = 0;                            // kept for the scenes; no operation reads it

  void LoadScene(int scenenum);

  // The platform's load progress (which holds at 0.9 until the new scene is activated)
  // as the bar shows it: progress / 0.9, limited to [0, 1].
  static float DisplayedProgress(float loadProgress);
  // The whole part of the displayed progress in percent, followed by "%".
  static std::string PercentText(float loadProgress);

 private:
  platform::Routine LoadSceneCo(int scenenum);
};

}  // namespace cranked
