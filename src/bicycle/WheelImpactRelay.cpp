/*
 * Passes the start of a wheel's collision to `status`, or drops it when none is set.
 */
#include "bicycle/WheelImpactRelay.h"

#include "bicycle/BicycleStatus.h"

namespace cranked {

void WheelImpactRelay::OnCollisionEnter(const platform::Collision& collision) {
  if (status) status->OnWheelCollisionEnter(collision);
}

}  // namespace cranked
