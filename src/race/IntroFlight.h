#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "race/TrackPath.h"

namespace cranked {

// Flies the intro camera it sits on along the track, from the start to the finish, over
// `duration` seconds of scaled time: high and a little behind, looking down the line ahead.
class IntroFlight : public platform::Behaviour {
 public:
  platform::Ref<TrackPath> path;
  float duration = 12.0f;  // seconds
  float height = 9.0f;     // metres above the line
  float behind = 14.0f;    // metres back along the line
  float lookAhead = 28.0f;

 protected:
  void OnEnable() override { elapsed_ = 0.0f; }
  void LateUpdate() override;

 private:
  float elapsed_ = 0.0f;
};

}  // namespace cranked
