/*
 * Start writes the spring settings into the two joints once, so later changes to the spring and
 * damper fields do not reach them; Update then copies physics poses onto the visual parts. With
 * `enable` off the joint axes are locked and the visuals are left alone.
 */
#include "bicycle/SuspensionManager.h"

#include "bicycle/BicycleController.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace cranked {

void SuspensionManager::Start() {
  // The bicycle this manager sits on; only a manager placed apart from any bicycle takes the
  // first one in the scene (with several bicycles that could be the wrong one).
  bicycleController = gameObject().GetComponent<BicycleController>();
  if (!bicycleController) bicycleController = gameObject().world().FindObjectOfType<BicycleController>();
  auto* front = fSuspension ? fSuspension->GetComponent<platform::ConfigurableJoint>() : nullptr;
  auto* rear = rSuspension ? rSuspension->GetComponent<platform::ConfigurableJoint>() : nullptr;
  if (enable) {
    if (front) {
      // A locked axis would leave the limit and the drive below nothing to act on.
      front->yMotion = platform::ConfigurableJointMotion::Limited;
      fLimit.limit = 0.01f;
      front->linearLimit = fLimit;
      fSpring.spring = 10000.0f;
      fSpring.damper = 500.0f;
      front->linearLimitSpring = fSpring;
      fDrive.positionSpring = frontSpring;
      fDrive.positionDamper = frontDamper;
      fDrive.maximumForce = platform::kInfinity;
      front->yDrive = fDrive;
    }
    if (rear) {
      rear->angularXMotion = platform::ConfigurableJointMotion::Free;
      rDrive.positionSpring = rearSpring;
      rDrive.positionDamper = rearDamper;
      rDrive.maximumForce = platform::kInfinity;
      rear->angularXDrive = rDrive;
    }
  } else {
    if (front) front->yMotion = platform::ConfigurableJointMotion::Locked;
    if (rear) rear->angularXMotion = platform::ConfigurableJointMotion::Locked;
  }
  // Kept as the base for every squeeze, so that Update's subtraction does not add up from frame to
  // frame.
  if (spring) initialSpringScale = spring->transform().localScale();
}

void SuspensionManager::Update() {
  if (!enable || !bicycleController) return;
  const BicycleController& bike = *bicycleController;
  if (bike.cycleGeometry.fWheelVisual && bike.fPhysicsWheel)
    bike.cycleGeometry.fWheelVisual->transform().SetPosition(bike.fPhysicsWheel->transform().position());
  if (chain && rSuspension) chain->transform().SetRotation(rSuspension->transform().rotation());
  if (frontSuspensionMesh && bike.cycleGeometry.lowerFork)
    frontSuspensionMesh->transform().SetRotation(bike.cycleGeometry.lowerFork->transform().rotation());
  if (spring && rSuspension) {
    const float a = platform::eul(rSuspension->transform().rotation()).x;
    // Between 0 and 20 degrees the shock shortens in proportion: at 5 degrees its y scale is the
    // initial value less 0.25. Outside that range the last scale stays.
    if (a > 0.0f && a < 20.0f) {
      const platform::Vector3 s = initialSpringScale;
      spring->transform().SetLocalScale({s.x, s.y - platform::Clamp01(a / 20.0f), s.z});
    }
  }
}

}  // namespace cranked
