#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace cranked {

// The centre line of a track, in the track root's local space: where the riding line runs,
// which way it heads, how wide the surface is and where it is missing (gaps). The intro
// camera flies along it and the test autopilot steers by it.
class TrackPath final : public platform::Behaviour {
 public:
  struct Sample {
    platform::Vector3 position;  // on the riding surface (or where it would be, over a gap)
    platform::Vector3 forward;   // unit, horizontal heading
    float distance = 0.0f;       // metres from the start along the line
    float width = 0.0f;          // riding surface width
    bool surface = true;         // false over a gap
    bool stunt = false;          // inside a stunt section
  };
  struct Marker {
    enum class Kind { Checkpoint, Hurdle, Finish, StuntStart, StuntEnd, Gap };
    Kind kind;
    float distance;  // along the line
    float length;    // gaps: how long
  };

  std::vector<Sample> samples;
  std::vector<Marker> markers;

  float length() const { return samples.empty() ? 0.0f : samples.back().distance; }
  // The sample whose position is nearest to a world point (searched near `hint` first).
  std::size_t Nearest(platform::Vector3 worldPoint, std::size_t hint = 0) const;
  // The line at a distance, interpolated, in world space.
  Sample At(float distance) const;
  platform::Vector3 WorldPosition(const Sample& s) const;
  platform::Vector3 WorldDirection(platform::Vector3 localDirection) const;
};

}  // namespace cranked
