#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace platform {
class MeshRenderer;
}

namespace cranked {

// A billboard that slides its banner texture back to rest, then starts again: the first
// sweep runs the offset from TimetoRot × scrollSpeed (3 with the defaults) down to 0 over
// six seconds, every later one from 1 down to 0 over two. The last frame of a sweep may leave
// the offset just below 0.
class OffsetChanger : public platform::Behaviour {
 public:
  platform::MeshRenderer* ThisBannerAd = nullptr;  // found at start: the object's renderer
  float scrollSpeed = 0.5f;                        // offset per second of count-down
  float TimetoRot = 6.0f;                          // seconds left in the running sweep
  bool _bStartRot = false;                         // a sweep is running
  bool canrestart = true;                          // kept for designers; nothing reads it
  std::int32_t MatsList = 1;                       // the banner's material index

  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Routine SweepCo();
};

}  // namespace cranked
