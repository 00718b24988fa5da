#pragma once
#include <cstddef>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "race/GhostModel.h"

namespace platform {
class GameObject;
}

namespace cranked {

class GhostRide;

// The track's best ride riding along: a translucent copy of the ghost's bicycle and rider
// (meshes only: no collider, body, trigger, sound or shadow) posed from the ghost file along
// the race clock, blended between samples. It stands at its start until the clock runs,
// stops when the ride pauses (the clock does), fades out when the camera comes within a few
// metres and is gone once the clock passes its finish time.
class GhostRider : public platform::Behaviour {
 public:
  static inline platform::Ref<GhostRider> instance;
  // The player's "Ghost" setting: 1 (the default) rides with the ghost, 0 without.
  static constexpr std::string_view kSettingKey = "GhostRider";
  static bool SettingOn();
  static void SetSetting(bool on);

  static constexpr float kOpacity = 0.42f;
  static constexpr float kFadeNear = 1.5f, kFadeFar = 4.0f;  // metres from the camera

  // A ghost rides along in this ride.
  bool riding() const { return model_.copy() != nullptr; }
  // The ghost's frame at race time `t` (false without a ghost).
  bool PoseAt(float t, platform::Vector3& position, platform::Quaternion& rotation) const;
  platform::GameObject* copy() const { return model_.copy(); }
  // Opacity applied this frame (0 when hidden).
  float opacity() const { return opacity_; }
  // A replay takes the stage: the ghost stays hidden while `on`.
  void SetHeld(bool on) { held_ = on; }

  // Poses the copy at race time `t`; hides it past the ghost's finish.
  void ShowAt(float t);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  const GhostRide* ghost_ = nullptr;  // the recorder's stored best
  GhostModel model_;
  mutable std::size_t cursor_ = 0;
  bool built_ = false, held_ = false;
  float opacity_ = 0.0f;
};

}  // namespace cranked
