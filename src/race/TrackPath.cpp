/*
 * Queries the sampled line both ways: Nearest turns a world point into a sample index, and At
 * turns a distance into an interpolated sample. At relies on samples being sorted by distance, for
 * its binary search. Its result stays in the track's local space until WorldPosition or
 * WorldDirection converts it.
 */
#include "race/TrackPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace cranked {

std::size_t TrackPath::Nearest(platform::Vector3 worldPoint, std::size_t hint) const {
  if (samples.empty()) return 0;
  const platform::Vector3 p = transform().InverseTransformPoint(worldPoint);
  auto dist2 = [&](std::size_t i) {
    const platform::Vector3 d = samples[i].position - p;
    return glm::dot(d, d);
  };
  // Walk from the hint while it improves (the rider moves a little each step); fall back to
  // a full search when the walk ends far from the point.
  std::size_t best = std::min(hint, samples.size() - 1);
  // A move needs a strictly smaller distance, so the walk must end.
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t j : {best + 1, best == 0 ? best : best - 1}) {
      if (j < samples.size() && dist2(j) < dist2(best)) {
        best = j;
        moved = true;
      }
    }
  }
  // The walk can stop at a local minimum, for example where the line folds back. The limit is
  // squared to match dist2.
  if (dist2(best) > 25.0f * 25.0f) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (dist2(i) < dist2(best)) best = i;
    }
  }
  return best;
}

TrackPath::Sample TrackPath::At(float distance) const {
  if (samples.empty()) return {};
  distance = std::clamp(distance, 0.0f, length());
  auto it = std::lower_bound(samples.begin(), samples.end(), distance,
                             [](const Sample& s, float d) { return s.distance < d; });
  if (it == samples.begin()) return samples.front();
  if (it == samples.end()) return samples.back();
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float t = span > 0.0f ? (distance - a.distance) / span : 0.0f;
  // Flags cannot be blended, so surface and stunt come from the nearer sample: between 10 and 12,
  // a distance of 11.5 gives t = 0.75 and takes b's.
  Sample s = t < 0.5f ? a : b;
  s.position = a.position + (b.position - a.position) * t;
  const platform::Vector3 f = a.forward + (b.forward - a.forward) * t;
  // Opposite headings can cancel to almost zero, which cannot be normalised.
  s.forward = glm::length(f) > 1e-5f ? glm::normalize(f) : a.forward;
  s.distance = distance;
  s.width = a.width + (b.width - a.width) * t;
  return s;
}

platform::Vector3 TrackPath::WorldPosition(const Sample& s) const {
  return transform().TransformPoint(s.position);
}

platform::Vector3 TrackPath::WorldDirection(platform::Vector3 localDirection) const {
  return transform().TransformDirection(localDirection);
}

}  // namespace cranked
