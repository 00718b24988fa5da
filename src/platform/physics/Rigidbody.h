#pragma once
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/physics/ForceMode.h"

namespace platform {

namespace physics_detail {
struct BodyState;
}

// A rigid body on its object; the colliders on the object and its descendants (up to the
// next Rigidbody) form its compound shape. Every physics step the body's object gets the
// body's pose; moving the object (or an ancestor) from game code moves the body there,
// keeping its velocities. Never sleeps. Units: kg, m, s, radians for angular values.
class Rigidbody final : public Component {
 public:
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  Rigidbody();
  ~Rigidbody() override;

  // Per fixed step dt: v <- v * max(0, 1 - drag * dt); angular likewise (1/s).
  float drag = 0.0f;
  float angularDrag = 0.05f;
  // |angular velocity| is clamped to this before every substep (rad/s); kUnlimited lifts it.
  float maxAngularVelocity = 7.0f;
  // Joint and contact solver passes; the world runs as many as its most demanding body.
  int solverIterations = 10;

  float mass() const { return mass_; }
  void SetMass(float kg);  // values <= 0 are refused with a warning

  // Local point (in the object's frame) the body turns about. Settable at any time; the
  // object's transform stays where it is. ResetCenterOfMass returns to the colliders'
  // volume-weighted centroid.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments (kg·m²) about the centre of mass, computed from the colliders'
  // volumes (mass spread by volume) with the parallel-axis term, in the frame
  // inertiaTensorRotation() (relative to the object's rotation).
  Vector3 inertiaTensor() const;
  Quaternion inertiaTensorRotation() const;

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // world, rad/s
  void SetAngularVelocity(Vector3 w);
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

  // The pose of the body's object as the physics holds it.
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports the body now, keeping its velocities; its object's transform follows at the
  // next step's write-back. Unlike moving the transform, child objects with bodies of their
  // own (wheels) are not carried along.
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  // Dynamic: placed there at the next step (velocity kept). Kinematic: moved there
  // smoothly over the next step, with the velocity that implies for contacts.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  // World vectors at the centre of mass (relative: in the object's local axes).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const { return false; }  // deactivation is off for every body
  void WakeUp() {}

  physics_detail::BodyState* state() const { return state_.get(); }
  physics_detail::BodyState& EnsureState();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace platform
