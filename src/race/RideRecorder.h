#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "race/GhostParts.h"
#include "race/GhostRide.h"

namespace cranked {

// Records the ride of the gameplay scene along the race clock (never by frames, so a ghost
// keeps its timing at any frame rate): from the end of the countdown to the finish, a pose
// sample of the bicycle and its rider every 1/15 s of race time and one at every event
// (checkpoint, fall, respawn, finish), with the controls held. Its buffers are reserved when
// the clock starts, so a steady frame allocates nothing. A finished ride faster than the
// track's stored ghost (or the first finish) becomes the track's ghost; nothing else writes.
class RideRecorder : public platform::Behaviour {
 public:
  static inline platform::Ref<RideRecorder> instance;
  // Rides longer than this stop recording (and keep no ghost).
  static constexpr float kMaxRideSeconds = 30.0f * 60.0f;

  // The track being ridden: "career:N" or "stunt".
  static std::string TrackId();

  const GhostRide& ride() const { return ride_; }
  // The track's ghost as stored when the ride began, if any.
  const GhostRide* best() const { return best_ ? &*best_ : nullptr; }
  bool recording() const { return bound_ && !ended_; }
  // The finished ride was kept as the track's ghost.
  bool savedAsGhost() const { return saved_; }
  // The ride ran past kMaxRideSeconds.
  bool overflowed() const { return overflow_; }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Bind();
  void Take(float time, std::uint8_t extraState);
  void Finish(float time);

  GhostRide ride_;
  std::optional<GhostRide> best_;
  GhostParts parts_;
  bool bound_ = false, ended_ = false, saved_ = false, overflow_ = false;
  float nextSampleAt_ = 0.0f;
  std::int32_t checkpoints_ = 0;
  std::int32_t chances_ = 0;
  bool fallen_ = false;
};

}  // namespace cranked
