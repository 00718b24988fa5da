#include "race/Splash.h"

#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "race/Loading.h"

namespace cranked {

void Splash::Start() { StartRoutine(LoadMenuCo()); }

platform::Routine Splash::LoadMenuCo() {
  // A windowed run's second is wall time: the next scene is built while it shows (the bar
  // waits at empty) and takes over when the second is up. A headless run, whose frames are
  // its clock, starts the load after the wait, so its rides begin on the same frame as ever.
  std::shared_ptr<platform::AsyncOperation> operation;
  if (!platform::World::Current().headless()) {
    operation = platform::SceneManager::LoadSceneAsync(sceneAfterSplash);
    operation->allowSceneActivation = false;
  }
  co_await platform::Seconds{1.0f};
  if (operation) {
    operation->allowSceneActivation = true;
  } else {
    operation = platform::SceneManager::LoadSceneAsync(sceneAfterSplash);
  }
  while (!operation->isDone) {
    const float p = Loading::DisplayedProgress(operation->progress);
    if (LoadingBarFillingImage) LoadingBarFillingImage->SetFillAmount(p);
    if (LogoFillImg) LogoFillImg->SetFillAmount(p);
    if (LoadingScreenPercentText) LoadingScreenPercentText->text = Loading::PercentText(operation->progress);
    co_await platform::NextFrame{};
  }
}

}  // namespace cranked
