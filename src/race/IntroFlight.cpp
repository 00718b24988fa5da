#include "race/IntroFlight.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace cranked {

void IntroFlight::LateUpdate() {
  if (!path || path->samples.empty()) return;
  // Past the end the camera rests where the flight ended: nothing moves it any more.
  if (elapsed_ > duration) return;
  elapsed_ += platform::Time::deltaTime();
  // Ease in and out so the flight starts and ends gently.
  const float t = std::clamp(elapsed_ / std::max(duration, 0.01f), 0.0f, 1.0f);
  const float eased = t * t * (3.0f - 2.0f * t);
  const float along = eased * path->length();
  const TrackPath::Sample at = path->At(along);
  const TrackPath::Sample ahead = path->At(along + lookAhead);
  const platform::Vector3 eye = path->WorldPosition(at) - path->WorldDirection(at.forward) * behind +
                                platform::Vector3(0.0f, height, 0.0f);
  transform().SetPosition(eye);
  transform().LookAt(path->WorldPosition(ahead));
}

}  // namespace cranked
