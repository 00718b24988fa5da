#pragma once

namespace cranked {

// Tells a landing from the bicycle's airborne flag and height, sampled once a frame: the
// frame the bicycle touches down after at least `minAirTime` seconds in the air it reports
// the drop, from the highest point of the flight (the take-off included) to the touchdown
// (m); any other frame, 0.
// A hop over a bump or a flicker of the flag over a seam reports nothing.
class LandingWatch {
 public:
  float minAirTime = 0.15f;  // s
  float minDrop = 0.3f;      // m

  float Step(bool airborne, float height, float dt);
  bool inAir() const { return inAir_; }

 private:
  bool inAir_ = false;
  float airTime_ = 0.0f;
  float top_ = 0.0f;
  float takeOff_ = -1e30f;  // height on the last frame on the ground
};

}  // namespace cranked
