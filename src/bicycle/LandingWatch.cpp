#include "bicycle/LandingWatch.h"

#include <algorithm>

namespace cranked {

float LandingWatch::Step(bool airborne, float height, float dt) {
  if (airborne) {
    if (!inAir_) {
      inAir_ = true;
      airTime_ = 0.0f;
      top_ = std::max(takeOff_, height);  // off a ledge the flight starts at its edge
    }
    airTime_ += dt;
    top_ = std::max(top_, height);
    return 0.0f;
  }
  takeOff_ = height;
  if (!inAir_) return 0.0f;
  inAir_ = false;
  const float drop = top_ - height;
  return airTime_ >= minAirTime && drop >= minDrop ? drop : 0.0f;
}

}  // namespace cranked
