#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "race/GhostModel.h"
#include "race/GhostRide.h"

namespace platform {
class CameraDirector;
class MeshRenderer;
}  // namespace platform

namespace cranked {

// Plays a recorded ride from its start: the finished ride of this scene (the end panels'
// "REPLAY"), or a ghost file opened from the command line, which then is all the scene
// shows. After a fall it plays the crash (the respawn prompt's "WATCH"): the last six
// seconds before the fall at 0.25x (the slow speed, lit), seen from a camera circling the bicycle. An opaque
// copy of the ride's bicycle and rider is posed along the recording, watched by a replay camera that follows
// it and cuts to a trackside view after the start and after every checkpoint. Pause and play, three speeds
// (0.25x, 1x, 4x), steps of 5 s back and forward, and the controls held at that moment lit on an overlay.
// Closing it gives the screen back as it was (a file replay goes to the menu instead).
class ReplayPlayer : public platform::Behaviour {
 public:
  static inline platform::Ref<ReplayPlayer> instance;
  static constexpr float kStep = 5.0f;                               // seconds of race time a step moves
  static constexpr float kTracksideSeconds = 4.0f;                   // after the start and each checkpoint
  static constexpr float kCrashSeconds = 6.0f;                       // of race time before the fall
  static constexpr std::array<float, 3> kSpeeds{0.25f, 1.0f, 4.0f};  // the bar's, slow to fast
  static constexpr float kCrashSpeed = kSpeeds[0];                   // slow motion, its button lit

  // Set by the scene: the bar and the input overlay, shown while open.
  platform::Ref<platform::GameObject> overlay;
  platform::Ref<platform::Label> timeText, playText;
  std::array<platform::Ref<platform::Label>, 3> speedLabels;  // 0.25x, 1x, 4x; the current one lit
  // Lit while the control is held: forward, backward, left, right, sprint, hop, wheelie.
  std::array<platform::Ref<platform::Image>, 7> controls;
  platform::Ref<platform::Transform> hud;            // its other children are hidden while open
  platform::Ref<platform::GameObject> replayCamera;  // carries a high-priority virtual camera
  platform::Ref<platform::CameraDirector> director;

  // Opens the replay of this scene's finished ride.
  void Open();
  // Opens `ride` (a file's), as the whole of the scene.
  void OpenFile(GhostRide ride);
  // Opens the crash of this ride's last fall (nothing when there was none).
  void OpenCrash();
  void Close();
  void TogglePause() { paused_ = !paused_; }
  void SetSpeed(float speed);
  void Step(float seconds);

  bool open() const { return ride_ != nullptr; }
  float time() const { return time_; }
  float start() const { return start_; }
  float end() const { return end_; }
  bool crash() const { return crash_; }
  float speed() const { return speed_; }
  bool paused() const { return paused_; }
  const GhostRide* ride() const { return ride_; }
  // The controls held at the replay's moment (GhostRide::Control bits).
  std::uint8_t heldControls() const { return held_; }
  platform::GameObject* copy() const { return model_.copy(); }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Begin(const GhostRide& ride, float start, float end);
  void PlaceCamera(float dt, bool cut);
  void ShowOverlay();

  const GhostRide* ride_ = nullptr;
  std::optional<GhostRide> file_;
  GhostModel model_;
  bool built_ = false, fileMode_ = false, paused_ = false, cut_ = true, crash_ = false;
  float time_ = 0.0f, speed_ = 1.0f, directorBlend_ = 2.0f;
  float start_ = 0.0f, end_ = 0.0f;  // the part of the recording played
  float orbit_ = 0.0f;               // the crash camera's angle, degrees
  std::size_t cursor_ = 0;
  std::uint8_t held_ = 0;
  int shot_ = -2;  // the trackside shot being shown (its checkpoint), -1 the start's, -2 none
  platform::Vector3 trackside_{0.0f};
  platform::Vector3 eye_{0.0f};
  std::vector<platform::Ref<platform::GameObject>> hidden_;
  std::vector<platform::Ref<platform::MeshRenderer>> hiddenRenderers_;
};

}  // namespace cranked
