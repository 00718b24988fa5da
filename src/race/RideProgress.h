#pragma once
#include <cstddef>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace cranked {

class TrackPath;

// Where a bicycle is along its track's centre line, and how far it has come. The distance
// advances only while the bicycle is on the riding surface and only a little at a time, as
// riding does: leaving the track and wandering near a later part of it, or being carried
// back to a checkpoint, never moves it forward.
class RideProgress {
 public:
  // On the surface: within this much of the surface's edge sideways (m).
  static constexpr float kSurfaceMargin = 1.0f;
  // On the riding area: within this much of the surface's edge sideways (m) ...
  static constexpr float kAreaMargin = 5.0f;
  // ... and no lower than this under the surface (m); a bicycle in the air above the line
  // (over a gap too) is on it.
  static constexpr float kBelowSurface = 1.0f;
  // Most the distance may advance between two looks at the bicycle (m): riding covers a
  // few metres a look at the rates the game looks.
  static constexpr float kMostStep = 20.0f;

  RideProgress() = default;
  explicit RideProgress(TrackPath& path);

  // Looks at the bicycle at `worldPosition` (its frame's origin, at its wheels' feet).
  void Follow(platform::Vector3 worldPosition);

  bool hasPath() const { return static_cast<bool>(path_); }
  // Farthest distance along the line reached on the surface, metres.
  float distance() const { return farthest_; }
  // Distance along the line at the last look (wherever the bicycle was), metres.
  float along() const { return along_; }
  // At the last look: sideways from the line and below its surface, metres (0 when above).
  float offLine() const { return offLine_; }
  float below() const { return below_; }
  bool onSurface() const { return onSurface_; }
  bool onArea() const { return onArea_; }

 private:
  platform::Ref<TrackPath> path_;
  std::size_t nearest_ = 0;
  bool started_ = false;
  float farthest_ = 0.0f, along_ = 0.0f, offLine_ = 0.0f, below_ = 0.0f;
  bool onSurface_ = true, onArea_ = true;
};

}  // namespace cranked
