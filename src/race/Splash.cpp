#include "race/Splash.h"

#include "platform/scenes/SceneManager.h"
#include "race/Loading.h"

namespace cranked {

void Splash::Start() { StartRoutine(LoadMenuCo()); }

platform::Routine Splash::LoadMenuCo() {
  co_await platform::Seconds{1.0f};
  auto operation = platform::SceneManager::LoadSceneAsync(sceneAfterSplash);
  while (!operation->isDone) {
    const float p = Loading::DisplayedProgress(operation->progress);
    if (LoadingBarFillingImage) LoadingBarFillingImage->SetFillAmount(p);
    if (LogoFillImg) LogoFillImg->SetFillAmount(p);
    if (LoadingScreenPercentText) LoadingScreenPercentText->text = Loading::PercentText(operation->progress);
    co_await platform::NextFrame{};
  }
}

}  // namespace cranked
