#include "race/Splash.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneWarmUp.h"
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
    StartRoutine(WarmUpCo(operation));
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

platform::Routine Splash::WarmUpCo(std::shared_ptr<platform::AsyncOperation> operation) {
  platform::World& world = platform::World::Current();
  platform::SceneManager& scenes = platform::SceneManager::Of(world);
  const platform::Scene* scene = nullptr;
  while (!(scene = scenes.BuiltScene(*operation))) {
    if (operation->isDone) co_return;
    co_await platform::NextFrame{};
  }
  platform::Renderer* renderer = platform::Renderer::Find(world);
  if (!renderer || !renderer->attached()) co_return;
  // Spread over about twenty frames: a draw that meets a program in a new state stalls its
  // frame while the driver compiles it (0.1-0.2 s each on a software rasteriser, on a
  // machine's first start; read back from its disk cache after that).
  platform::SceneWarmUp warmUp(*scene);
  const std::size_t perFrame = warmUp.size() / 20 + 1;
  while (scenes.BuiltScene(*operation) == scene && warmUp.Step(*renderer, perFrame))
    co_await platform::NextFrame{};
}

}  // namespace cranked
