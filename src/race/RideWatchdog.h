#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "race/RideProgress.h"

namespace cranked {

class TrackPath;

// Keeps a ride from dead ends. Sends the bicycle back to its last checkpoint (through the
// race controller's BackToCheckpoint, which counts it as a fall) when the player asks — the
// named button "BackToCheckpoint" (the on-screen CHECKPOINT button, or the keys and pad
// button bound to it) — or on its own when the bicycle
//   - has been off the riding area (far from the centre line, or under the surface) for
//     kOffAreaSeconds, or
//   - has been pedalled forward for kStuckSeconds in all without getting kWay farther along
//     the line than where it last made way.
// It watches only while the ride runs: never in the intro or the countdown, after the
// finish, while paused, while the rider is thrown or walking, or while the bicycle plays a
// recording back; a replay switches it off. One stop resets once: after a reset it waits
// until the bicycle is back on the area and has made way again.
class RideWatchdog final : public platform::Behaviour {
 public:
  static constexpr float kOffAreaSeconds = 2.0f;
  static constexpr float kStuckSeconds = 5.0f;
  static constexpr float kWay = 1.0f;  // metres along the line that count as progress

  // The bicycle was put elsewhere by other means (a practice run's start, the ride given
  // back after practice): the counts start afresh from where it is now.
  void Moved();

  // Its counts as they stand, to put back when a ride set aside is given back (section
  // practice): the ride goes on watched exactly as if it had not been left.
  struct Counts {
    RideProgress progress;
    float offArea = 0.0f, stuck = 0.0f, wayMark = 0.0f;
    bool armed = true, watched = false;
  };
  Counts SaveCounts() const { return {progress_, offArea_, stuck_, wayMark_, armed_, watched_}; }
  void RestoreCounts(const Counts& c);

  // Automatic resets so far in this ride.
  int resets() const { return resets_; }
  const RideProgress& progress() const { return progress_; }

 protected:
  void Update() override;

 private:
  bool Watching() const;
  void Reset();
  void Clear();

  platform::Ref<TrackPath> path_;
  RideProgress progress_;
  float offArea_ = 0.0f;  // scaled seconds off the area in a row
  float stuck_ = 0.0f;    // scaled seconds of pedalling without progress
  float wayMark_ = 0.0f;  // distance along the line where the bicycle last made way
  bool armed_ = true;     // false from a reset until the bicycle is back and moving
  // Watched at the last look. The first look after a pause in watching (a respawn, getting
  // back on) counts from where the bicycle is then, not from where the watching stopped.
  bool watched_ = false;
  int resets_ = 0;
};

}  // namespace cranked
