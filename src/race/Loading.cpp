/*
 * Loads a scene in the background while a panel shows its progress as bars and a percentage.
 */
#include "race/Loading.h"

#include <algorithm>
#include <cmath>

#include "platform/scenes/SceneManager.h"

namespace cranked {

// Treats 0.9 as complete, so 0.45 shows as half.
float Loading::DisplayedProgress(float loadProgress) { return std::clamp(loadProgress / 0.9f, 0.0f, 1.0f); }

std::string Loading::PercentText(float loadProgress) {
  // A hair of slack so that 0.45 / 0.9, computed in float, still reads 50.
  const int percent = static_cast<int>(std::floor(DisplayedProgress(loadProgress) * 100.0f + 1e-3f));
  // Rounding down keeps 0.899 at 99%.
  return std::to_string(percent) + "%";
}

void Loading::LoadScene(int scenenum) {
  if (loadingPanel) loadingPanel->SetActive(true);
  StartRoutine(LoadSceneCo(scenenum));
}

platform::Routine Loading::LoadSceneCo(int scenenum) {
  // Loading starts before the wait, so the two overlap. If it is done by then, the loop is skipped
  // and the bar stays empty.
  auto operation = platform::SceneManager::LoadSceneAsync(scenenum);
  co_await platform::Seconds{waitTime};
  if (sliderBar) sliderBar->SetFillAmount(0.0f);
  while (!operation->isDone) {
    const float p = DisplayedProgress(operation->progress);
    if (sliderBar) sliderBar->SetFillAmount(p);
    if (sliderBar1) sliderBar1->SetFillAmount(p);
    if (loadingText) loadingText->text = PercentText(operation->progress);
    co_await platform::NextFrame{};
  }
}

}  // namespace cranked
