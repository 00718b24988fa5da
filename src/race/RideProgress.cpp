#include "race/RideProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "race/TrackPath.h"

namespace cranked {

using platform::Vector3;

RideProgress::RideProgress(TrackPath& path) : path_(&path) {}

void RideProgress::Follow(Vector3 worldPosition) {
  TrackPath* path = path_.get();
  if (!path || path->samples.empty()) return;
  const auto& samples = path->samples;
  const Vector3 p = path->transform().InverseTransformPoint(worldPosition);
  auto flat2 = [&](std::size_t i) {
    const Vector3 d = samples[i].position - p;
    return d.x * d.x + d.z * d.z;
  };
  // Walk from the last nearest sample while it improves (a look or two moves a few metres).
  std::size_t best = std::min(nearest_, samples.size() - 1);
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t j : {best + 1, best == 0 ? best : best - 1}) {
      if (j < samples.size() && flat2(j) < flat2(best)) {
        best = j;
        moved = true;
      }
    }
  }
  // Lost (the first look, a respawn, far off the track): search again, but only up to a
  // step past the farthest distance reached, so nearness to a later part never counts.
  if (!started_ || flat2(best) > 25.0f * 25.0f) {
    const float limit = farthest_ + kMostStep;
    best = 0;
    for (std::size_t i = 1; i < samples.size() && samples[i].distance <= limit; ++i) {
      if (flat2(i) < flat2(best)) best = i;
    }
  }
  started_ = true;
  nearest_ = best;

  // Project onto the nearest sample's heading for a distance that moves smoothly between
  // samples (they lie up to 2 m apart), and read the line there.
  const TrackPath::Sample& near = samples[best];
  Vector3 from = p - near.position;
  from.y = 0.0f;
  along_ = std::clamp(near.distance + glm::dot(from, near.forward), 0.0f, path->length());
  const TrackPath::Sample at = path->At(along_);
  Vector3 side = p - at.position;
  below_ = std::max(at.position.y - p.y, 0.0f);
  side.y = 0.0f;
  offLine_ = glm::length(side);
  const float half = 0.5f * at.width;
  onArea_ = offLine_ <= half + kAreaMargin && below_ <= kBelowSurface;
  onSurface_ = offLine_ <= half + kSurfaceMargin && below_ <= kBelowSurface;
  if (onSurface_ && along_ > farthest_ && along_ <= farthest_ + kMostStep) farthest_ = along_;
}

}  // namespace cranked
