#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/physics/JointDrive.h"

namespace platform {

class Rigidbody;
namespace physics_detail {
struct JointState;
struct WorldImpl;
}  // namespace physics_detail

// A six-axis joint between the Rigidbody on this object and `connectedBody` (or the world
// when empty). Joint space: x = `axis`, y = `secondaryAxis` made perpendicular, z = x × y,
// in this object's local frame (world directions when configuredInWorldSpace), placed at
// `anchor` (local point). The connected side's frame is where that frame was, relative to
// the connected body, when the joint was built (or last re-framed).
//
// Limits and locks are Bullet 6-DoF constraint rows (stop ERP 0.8, CFM 0). Drives act by
// hand each substep as a spring-damper on the joint error, capped at maximumForce (the
// damper is solved implicitly and the spring held to what a 5 ms substep can carry on the
// bodies' effective mass, so stiff drives on light bodies stay stable):
//  - linear drives: the position of this body's anchor in the connected frame is pulled
//    toward targetPosition (velocity toward targetVelocity);
//  - rotation: the joint rotation r (this body's joint frame seen from the connected
//    joint frame) is pulled toward targetRotation⁻¹ (targetRotation describes the
//    rotation from the pose toward the rest frame, as designers set it), its rate toward
//    targetAngularVelocity (joint space, rad/s). XYAndZ uses angularXDrive about x and
//    angularYZDrive about y and z; Slerp uses slerpDrive on the whole rotation (error =
//    axis-angle of target × current⁻¹), as a torque pair on the two bodies.
// swapBodies exchanges the two roles (the connected body is then the one driven).
// Motions, limits, drives, targets, projection, swapBodies and enableCollision are read
// every step; change axes, anchors or bodies at run time through the setters, which
// rebuild the frames from the current pose.
class ConfigurableJoint final : public Component {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  Ref<Rigidbody> connectedBody() const { return connectedBody_; }
  void SetConnectedBody(Rigidbody* body);

  Vector3 axis() const { return axis_; }
  Vector3 secondaryAxis() const { return secondaryAxis_; }
  Vector3 anchor() const { return anchor_; }
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetAxis(Vector3 a);
  void SetSecondaryAxis(Vector3 a);
  void SetAnchor(Vector3 local);
  // Setting it turns autoConfigureConnectedAnchor off.
  void SetConnectedAnchor(Vector3 connectedLocal);
  bool autoConfigureConnectedAnchor = true;
  bool configuredInWorldSpace = false;
  bool swapBodies = false;
  // Linked bodies do not collide with each other.
  bool enableCollision = false;

  // Re-takes the connected frame from the current pose: the present relative rotation
  // becomes the joint's rest rotation (anchors are kept). The bicycle calls this after
  // imposing the front wheel's heading so the joint does not fight it.
  void RefreshFrames();

  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;

  SoftJointLimit linearLimit;  // metres from the rest position, on each Limited axis
  SoftJointLimitSpring linearLimitSpring;
  SoftJointLimit lowAngularXLimit;   // degrees
  SoftJointLimit highAngularXLimit;  // degrees
  SoftJointLimit angularYLimit;      // ± degrees
  SoftJointLimit angularZLimit;      // ± degrees

  JointDrive xDrive, yDrive, zDrive;
  JointDrive angularXDrive, angularYZDrive, slerpDrive;
  RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
  Vector3 targetPosition{0, 0, 0};
  Vector3 targetVelocity{0, 0, 0};
  Quaternion targetRotation{1, 0, 0, 0};
  Vector3 targetAngularVelocity{0, 0, 0};

  // When the joint error grows beyond these (metres, degrees) the driven body is moved
  // back to them after the step.
  JointProjectionMode projectionMode = JointProjectionMode::None;
  float projectionDistance = 0.1f;
  float projectionAngle = 180.0f;

  // What the joint applied on this object's body in the last fixed step (world, averaged
  // over its substeps): constraint rows (Bullet's joint feedback) plus the drives.
  Vector3 currentForce() const;
  Vector3 currentTorque() const;

  physics_detail::JointState* state() const { return state_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::WorldImpl;
  void Rebuild();

  Ref<Rigidbody> connectedBody_;
  Vector3 axis_{1, 0, 0};
  Vector3 secondaryAxis_{0, 1, 0};
  Vector3 anchor_{0, 0, 0};
  Vector3 connectedAnchor_{0, 0, 0};
  std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace platform
