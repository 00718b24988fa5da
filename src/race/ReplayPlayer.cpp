/*
 * Plays a recorded ride back by moving a time through it and posing a copy of the bicycle and a
 * camera at that moment. Open and OpenCrash start at once on the recorder's ride, while a file's
 * ride waits in file_ until LateUpdate finds the scene's bicycle. Begin saves and hides what is on
 * screen and Close restores it, so the two must pair; ride_ being set is what marks the replay as
 * open. Each LateUpdate then advances the time, poses the copy, places the camera and refreshes
 * the overlay.
 */
#include "race/ReplayPlayer.h"

#include <algorithm>
#include <cmath>

#include "bicycle/BicycleController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Palette.h"
#include "race/GameManager.h"
#include "race/GhostLibrary.h"
#include "race/GhostRider.h"
#include "race/RaceTimeText.h"
#include "race/RideRecorder.h"

namespace cranked {

using platform::Quaternion;
using platform::Vector3;

namespace {
constexpr platform::Color kUnlit{1.0f, 1.0f, 1.0f, 0.22f};

// The horizontal heading of a direction. One that points almost straight up or down has none, and
// gets +Z in place of a division by nearly zero.
Vector3 Flat(Vector3 v) {
  v.y = 0.0f;
  const float len = glm::length(v);
  return len > 1e-4f ? v / len : Vector3(0.0f, 0.0f, 1.0f);
}
}  // namespace

void ReplayPlayer::Awake() { instance = this; }

void ReplayPlayer::Start() {
  GhostLibrary& library = GhostLibrary::Of(gameObject().world());
  if (library.pendingReplay) {
    file_ = std::move(*library.pendingReplay);
    // Moving from an optional leaves it engaged, so it is reset here; otherwise the next
    // ReplayPlayer to start would take the emptied ride.
    library.pendingReplay.reset();
    fileMode_ = true;
  }
  if (overlay) overlay->SetActive(false);
  if (replayCamera) replayCamera->SetActive(false);
}

void ReplayPlayer::Open() {
  RideRecorder* recorder = RideRecorder::instance.get();
  // Refusing while open keeps Begin from overwriting the saved screen state. A pose lies between
  // two samples, so fewer than two cannot be played.
  if (open() || !recorder || recorder->ride().samples.size() < 2) return;
  crash_ = false;
  Begin(recorder->ride(), 0.0f, recorder->ride().totalTime);
}

void ReplayPlayer::OpenCrash() {
  RideRecorder* recorder = RideRecorder::instance.get();
  if (open() || !recorder || recorder->ride().samples.size() < 2) return;
  const GhostRide& ride = recorder->ride();
  // Below zero means no fall was found, since a fall at 0 s is valid. The loop keeps the last one
  // listed.
  float fall = -1.0f;
  for (const GhostRide::Event& e : ride.events)
    if (e.kind == GhostRide::EventKind::Fall) fall = e.time;
  if (fall < 0.0f) return;
  crash_ = true;
  // A little past the fall itself, so the throw is seen.
  const float end = std::min(fall + 0.5f, ride.samples.back().time);
  // A fall at 10 s plays from 4 s to 10.5 s; one at 3 s starts at 0.
  Begin(ride, std::max(0.0f, fall - kCrashSeconds), end);
  // Has to follow Begin, which sets the speed back to 1.
  speed_ = kCrashSpeed;
}

void ReplayPlayer::OpenFile(GhostRide ride) {
  file_ = std::move(ride);
  fileMode_ = true;
}

void ReplayPlayer::Begin(const GhostRide& ride, float start, float end) {
  if (!built_) {
    // The copy is built once and reused by later openings. If building fails, nothing has been
    // hidden yet and ride_ stays null, so the replay simply does not open.
    if (!model_.Build(ride, "Replay", 1.0f)) return;
    built_ = true;
  }
  // Points at the caller's ride and makes no copy, so the recorder's ride or file_ must stay in
  // place while the replay is open.
  ride_ = &ride;
  start_ = start;
  end_ = end;
  time_ = start;
  orbit_ = 0.0f;
  speed_ = 1.0f;
  paused_ = false;
  cut_ = true;
  // No shot yet, so a replay from 0 s sees the start's shot (-1) as new and works out its
  // trackside place.
  shot_ = -2;
  cursor_ = 0;
  // The screen is the replay's: the HUD's other parts, the real bicycle and the ghost step
  // aside until it closes.
  hidden_.clear();
  if (hud) {
    for (platform::Transform* child : hud->children()) {
      platform::GameObject& g = child->gameObject();
      if (overlay && &g == overlay.get()) continue;
      // Only parts that were showing are noted, so that Close does not bring up panels that were
      // already hidden.
      if (g.ActiveSelf()) {
        g.SetActive(false);
        hidden_.emplace_back(&g);
      }
    }
  }
  hiddenRenderers_.clear();
  if (GameManager* gm = GameManager::instance.get(); gm && gm->_currentCycle) {
    for (platform::MeshRenderer* r :
         gm->_currentCycle->gameObject().GetComponentsInChildren<platform::MeshRenderer>()) {
      if (!r->enabled()) continue;
      r->SetEnabled(false);
      hiddenRenderers_.emplace_back(r);
    }
  }
  if (GhostRider* ghost = GhostRider::instance.get()) ghost->SetHeld(true);
  if (director) {
    directorBlend_ = director->blendTime;
    director->blendTime = 0.0f;  // the replay's shots cut
    director->SetEnabled(true);
  }
  if (replayCamera) replayCamera->SetActive(true);
  if (overlay) overlay->SetActive(true);
}

void ReplayPlayer::Close() {
  if (!open()) return;
  if (fileMode_) {
    // A file replay has no ride to return to, so it leaves the scene and restores nothing.
    if (GameManager* gm = GameManager::instance.get()) gm->Home();
    return;
  }
  ride_ = nullptr;
  model_.Hide();
  for (auto& g : hidden_)
    if (g) g->SetActive(true);
  hidden_.clear();
  for (auto& r : hiddenRenderers_)
    if (r) r->SetEnabled(true);
  hiddenRenderers_.clear();
  if (GhostRider* ghost = GhostRider::instance.get()) ghost->SetHeld(false);
  if (replayCamera) replayCamera->SetActive(false);
  if (director) director->blendTime = directorBlend_;
  if (overlay) overlay->SetActive(false);
}

void ReplayPlayer::SetSpeed(float speed) { speed_ = std::clamp(speed, 0.05f, 8.0f); }

void ReplayPlayer::Step(float seconds) {
  if (!ride_) return;
  time_ = std::clamp(time_ + seconds, start_, end_);
  // Makes the camera jump along with the time instead of gliding after it.
  cut_ = true;
}

void ReplayPlayer::PlaceCamera(float dt, bool cut) {
  if (!replayCamera || !ride_) return;
  Vector3 p;
  Quaternion q;
  if (!GhostModel::PoseAt(*ride_, time_, cursor_, p, q)) return;
  // The shot: trackside for a while after the start and after each checkpoint, else chase.
  int shot = -1;
  float from = 0.0f;
  int k = 0;
  for (const GhostRide::Event& e : ride_->events) {
    if (e.kind != GhostRide::EventKind::Checkpoint) continue;
    // Relies on the events being in time order. The loop ends with the number of the last
    // checkpoint passed, counted from 0, and its time; before the first one these stay -1 and 0.
    if (e.time > time_) break;
    shot = k++;
    from = e.time;
  }
  // A checkpoint passed at 20 s is watched from the trackside until 24 s, then the chase view
  // takes over.
  if (time_ - from >= kTracksideSeconds) shot = -2;
  // The trackside place is worked out only when the shot changes, so the camera stands still while
  // the rider goes by.
  if (shot != shot_) {
    cut = true;
    shot_ = shot;
    if (shot >= -1) {
      // Beside the line a little ahead, where the rider will pass.
      std::size_t c = 0;
      Vector3 ahead;
      Quaternion turn;
      // Uses a cursor of its own, as looking 2.5 s ahead must not move the playback's.
      if (GhostModel::PoseAt(*ride_, std::min(from + 2.5f, ride_->totalTime), c, ahead, turn)) {
        const Vector3 fwd = Flat(turn * Vector3(0.0f, 0.0f, 1.0f));
        const Vector3 right = glm::normalize(glm::cross(Vector3(0.0f, 1.0f, 0.0f), fwd));
        // Checkpoint shots alternate sides. -1 % 2 is -1 in C++, so the start's shot stands on the
        // side of the odd ones.
        trackside_ = ahead + right * (shot % 2 == 0 ? 6.5f : -6.5f) + Vector3(0.0f, 2.2f, 0.0f);
      }
    }
  }
  Vector3 eye;
  if (crash_) {
    // Circling the bicycle, 7 m out and 3 m up, a turn every 18 s of real time.
    orbit_ += 20.0f * platform::Time::unscaledDeltaTime();
    const float a = glm::radians(orbit_);
    eye = p + Vector3(7.0f * std::cos(a), 3.0f, 7.0f * std::sin(a));
  } else if (shot_ >= -1) {
    eye = trackside_;
  } else {
    const Vector3 fwd = Flat(q * Vector3(0.0f, 0.0f, 1.0f));
    const Vector3 target = p - fwd * 7.0f + Vector3(0.0f, 2.6f, 0.0f);
    // Exponential easing that does not depend on the frame rate: 0.25 s closes about 63% of the
    // gap. The caller scales dt by the replay speed, so the camera keeps up at 4x.
    eye = cut ? target : platform::Lerp(eye_, target, 1.0f - std::exp(-4.0f * dt));
  }
  eye_ = eye;
  const Vector3 look = p + Vector3(0.0f, 0.9f, 0.0f) - eye;
  // A camera right at the point it looks at has no direction to normalize, so it keeps its last
  // pose.
  if (glm::length(look) > 1e-3f)
    replayCamera->transform().SetPositionAndRotation(eye, platform::LookRotation(glm::normalize(look)));
}

void ReplayPlayer::ShowOverlay() {
  if (timeText) timeText->text = RaceTimeText::Hundredths(time_) + " / " + RaceTimeText::Hundredths(end_);
  if (playText) playText->text = paused_ ? "PLAY" : "PAUSE";
  for (std::size_t i = 0; i < speedLabels.size(); ++i)
    if (speedLabels[i])
      speedLabels[i]->color = speed_ == kSpeeds[i] ? platform::palette::kGold : platform::Color::White();
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i]) controls[i]->color = (held_ >> i) & 1 ? platform::palette::kOrange : kUnlit;
}

void ReplayPlayer::LateUpdate() {
  if (fileMode_ && !ride_ && file_) {
    GameManager* gm = GameManager::instance.get();
    // Tried again every frame until the bicycle exists.
    if (!gm || !gm->_currentCycle) return;
    // Nothing of a ride happens: no intro ending, no countdown, no clock.
    gm->StopAllRoutines();
    Begin(*file_, 0.0f, file_->totalTime);
    if (!ride_) {
      // Dropping the file stops a ride that cannot be built from being tried again each frame.
      file_.reset();
      return;
    }
  }
  if (!ride_) return;
  // Real time, so the replay runs even when the game's time scale is 0.
  const float dt = platform::Time::unscaledDeltaTime();
  if (!paused_) {
    time_ += dt * speed_;
    if (time_ >= end_) {
      time_ = end_;
      // At the end the replay stays open, paused on its last pose, so the player can still step
      // back.
      paused_ = true;
    }
  }
  model_.ShowAt(*ride_, time_, end_);
  std::size_t a = 0, b = 0;
  float blend = 0.0f;
  std::size_t c = cursor_;
  if (GhostModel::Segment(*ride_, time_, c, a, b, blend))
    held_ = ride_->samples[blend < 0.5f ? a : b].controls;
  PlaceCamera(dt * speed_, cut_);
  cut_ = false;
  ShowOverlay();
}

}  // namespace cranked
