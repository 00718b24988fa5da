/*
 * Decides once whether a ghost rides along, then poses and fades its model each frame from the
 * race clock. LateUpdate retries until the recorder and the current cycle exist, takes the
 * recorder's best ride and builds the model. After that ShowAt does the drawing work, while PoseAt
 * answers from the ride data alone.
 */
#include "race/GhostRider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "race/GameManager.h"
#include "race/GhostLibrary.h"
#include "race/GhostRide.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"

namespace cranked {

// Any stored value other than 1 counts as off.
bool GhostRider::SettingOn() { return platform::PreferenceStore::ReadInt(kSettingKey, 1) == 1; }
void GhostRider::SetSetting(bool on) {
  platform::PreferenceStore::WriteInt(kSettingKey, on ? 1 : 0);
  platform::PreferenceStore::Flush();
}

void GhostRider::Awake() { instance = this; }

bool GhostRider::PoseAt(float t, platform::Vector3& position, platform::Quaternion& rotation) const {
  return ghost_ && GhostModel::PoseAt(*ghost_, t, cursor_, position, rotation);
}

void GhostRider::ShowAt(float t) {
  platform::GameObject* copy = model_.copy();
  if (!copy || !ghost_) return;
  // Cleared first, so the early returns below report a hidden ghost.
  opacity_ = 0.0f;
  if (held_) {
    model_.Hide();
    return;
  }
  model_.ShowAt(*ghost_, t);
  if (!copy->ActiveSelf()) return;
  // Fades out as the camera closes in, so it never fills the view.
  float fade = 1.0f;
  if (platform::Camera* cam = platform::Camera::main()) {
    const float d = glm::length(cam->transform().position() - copy->transform().position());
    // At 2.75 m the fade is (2.75 - 1.5) / 2.5 = 0.5, giving an alpha of 0.21. Closer than about
    // 1.56 m the alpha drops below 0.01 and the model is hidden.
    fade = std::clamp((d - kFadeNear) / (kFadeFar - kFadeNear), 0.0f, 1.0f);
  }
  const float alpha = kOpacity * fade;
  if (alpha < 0.01f) {
    model_.Hide();
    return;
  }
  model_.SetOpacity(alpha);
  opacity_ = alpha;
}

void GhostRider::LateUpdate() {
  if (!built_) {
    RideRecorder* recorder = RideRecorder::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!recorder || !gm || !gm->_currentCycle) return;
    // Set before the checks, so a refusal or failed build is final for this component; a setting
    // changed later does not affect it.
    built_ = true;
    ghost_ = recorder->best();
    if (!ghost_ || GhostLibrary::Of(gameObject().world()).ghostsOff || !SettingOn()) {
      ghost_ = nullptr;
      return;
    }
    if (!model_.Build(*ghost_, "Ghost", kOpacity)) {
      ghost_ = nullptr;
      return;
    }
  }
  // A headless run draws nothing: the model stays hidden and unposed (where the ghost is
  // comes from PoseAt, which reads the ride and not the model).
  if (gameObject().world().headless()) return;
  TimeManager* clock = TimeManager::Instance.get();
  ShowAt(clock ? clock->_totalTime : 0.0f);
}

}  // namespace cranked
