/*
 * Finds the finish line on the track's path, moves the flames there and stores them in the track
 * descriptor's slot, from which GameManager::FinishSteps lights them.
 */
#include "race/FinishFlames.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "race/LevelHandler.h"
#include "race/MegaStuntModeHandler.h"
#include "race/TrackPath.h"

namespace cranked {

void FinishFlames::Start() {
  if (!flames) return;
  platform::Ref<platform::GameObject>* slot = nullptr;
  platform::GameObject* root = nullptr;
  if (LevelHandler* level = LevelHandler::Instance.get()) {
    slot = &level->Flameparticles;
    root = &level->gameObject();
  } else if (MegaStuntModeHandler* track = MegaStuntModeHandler::Instance.get()) {
    slot = &track->Flameparticles;
    root = &track->gameObject();
  }
  if (!slot || *slot) return;
  const TrackPath* path = root->GetComponent<TrackPath>();
  if (!path || path->samples.empty()) return;
  // Without a Finish marker the end of the path serves; with several, the last in the list wins.
  float finish = path->length();
  for (const auto& m : path->markers)
    if (m.kind == TrackPath::Marker::Kind::Finish) finish = m.distance;
  const TrackPath::Sample at = path->At(finish);
  const platform::Vector3 forward = path->WorldDirection(at.forward);
  flames->transform().SetPositionAndRotation(path->WorldPosition(at), platform::LookRotation(forward));
  // Spread the flame jets across the line's width.
  const std::size_t n = flames->transform().childCount();
  for (std::size_t i = 0; i < n; ++i) {
    // With three jets and a width of 5 the factors are -0.5, 0 and 0.5, so the jets stand at -3, 0
    // and 3. A lone jet stays centred, which also avoids a division by zero.
    const float side = n > 1 ? (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) : 0.0f;
    flames->transform().GetChild(i)->SetLocalPosition({side * (at.width + 1.0f), 0.0f, 0.0f});
  }
  *slot = flames.get();
}

}  // namespace cranked
