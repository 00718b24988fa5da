/*
 * Sets up one joint as an orientation motor, then steers it after each frame's updates. Start
 * writes the drive and motion limits and stores the inverse of the bone's starting rotation;
 * LateUpdate uses that inverse to turn the bone's current rotation into the joint's target.
 */
#include "rider/RagdollJointConfig.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/ConfigurableJoint.h"
#include "rider/RagdollJointImitation.h"

namespace cranked {

using platform::ConfigurableJointMotion;

void RagdollJointConfig::Start() {
  ragdollJointImitation = gameObject().world().FindObjectOfType<RagdollJointImitation>();
  // Replaces values set earlier; torqueForce and angularDamping are used as they stand, so they
  // must be set before Start.
  maxForce = 2000.0f;
  springForce = 0.0f;
  springDamping = 0.0f;
  targetVel = {0, 0, 0};
  drive = platform::JointDrive{torqueForce, angularDamping, maxForce};
  spring = platform::SoftJointLimitSpring{springForce, springDamping};

  joint = gameObject().GetComponent<platform::ConfigurableJoint>();
  if (platform::ConfigurableJoint* j = joint.get()) {
    j->slerpDrive = drive;
    j->linearLimitSpring = spring;
    j->rotationDriveMode = platform::RotationDriveMode::Slerp;
    j->targetAngularVelocity = targetVel;
    j->configuredInWorldSpace = false;
    j->swapBodies = true;
    // One axis that isn't Limited frees all three, even if the others are Limited or Locked.
    const bool allLimited = j->angularXMotion == ConfigurableJointMotion::Limited &&
                            j->angularYMotion == ConfigurableJointMotion::Limited &&
                            j->angularZMotion == ConfigurableJointMotion::Limited;
    if (!allLimited) {
      j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Free;
    }
    j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
    // The frame space and the body roles take effect when the joint is rebuilt, which
    // setting its body does.
    j->SetConnectedBody(j->connectedBody().get());
  }
  if (target) startingRotation = glm::inverse(target->localRotation());
}

void RagdollJointConfig::LateUpdate() {
  // Without a bone to follow the joint keeps its settings and sets no target.
  if (!target || !joint) return;
  // Identity at the starting pose; a bone turned from 30 to 50 degrees about one axis gives 20.
  joint->targetRotation = target->localRotation() * startingRotation;
  // Happens once; the flag is set even when no imitation was found.
  if (!onAnimatorIK) {
    if (ragdollJointImitation) ragdollJointImitation->CopyInitialPositions();
    onAnimatorIK = true;
  }
}

}  // namespace cranked
