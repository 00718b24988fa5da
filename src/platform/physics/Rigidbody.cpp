/*
 * Gives a body component its behaviour by forwarding to a state object that holds the Bullet body
 * and a pointer to the physics world. That state is made on first need: setters that need the
 * Bullet body create it, while getters and plain settings work without it. Settings are stored in
 * the component first, then the world is asked to rebuild mass or flags from them. Continuous
 * forces and move targets are only recorded for the next step, whereas impulses, velocity writes
 * and teleports go through at once.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BulletState.h"

namespace platform {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

physics_detail::BodyState& Rigidbody::EnsureState() {
  // InitBody has to fill in the world and body pointers, because callers dereference them as soon
  // as this returns.
  if (!state_) {
    state_ = std::make_unique<physics_detail::BodyState>();
    PhysicsWorld::Of(gameObject().world()).impl().InitBody(*this, *state_);
  }
  return *state_;
}

void Rigidbody::Awake() { EnsureState(); }
void Rigidbody::OnEnable() { EnsureState().world->AddBody(*this); }
// The state stays allocated while disabled, so getters still read the Bullet body and OnEnable
// adds the same one again.
void Rigidbody::OnDisable() {
  if (state_) state_->world->RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
  if (!state_) return;
  state_->world->RemoveBody(*this);
  // The colliders that were part of this body become static (or join a body above).
  state_->world->ReassignColliders(this);
}

void Rigidbody::SetMass(float kg) {
  // Written as a negated comparison so that NaN is refused along with zero and negative masses;
  // infinity needs the second test.
  if (!(kg > 0.0f) || !std::isfinite(kg)) {
    Log::Warning("rigid body on " + gameObject().name() + ": mass " + std::to_string(kg) +
                 " refused (must be positive)");
    return;
  }
  if (kg == mass_) return;
  // Stored before the rebuild, which is handed the component and not the new value. Without a
  // state the value simply waits here.
  mass_ = kg;
  if (state_) state_->world->RebuildMass(*this);
}

Vector3 Rigidbody::centerOfMass() const {
  return state_ ? FromBt(state_->comOffset.getOrigin()) : Vector3{0, 0, 0};
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  auto& s = EnsureState();
  // Both parts matter: after a reset, com still holds the old point, so setting that same point
  // again must not be skipped.
  if (s.customCom && s.com == local) return;
  s.customCom = true;
  s.com = local;
  s.world->RebuildMass(*this);
}

void Rigidbody::ResetCenterOfMass() {
  auto& s = EnsureState();
  if (!s.customCom) return;
  s.customCom = false;
  s.world->RebuildMass(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // Matches centerOfMass(), which reports a zero offset until the state exists.
  if (!state_) return transform().position();
  return FromBt(state_->body->getCenterOfMassPosition());
}

Vector3 Rigidbody::inertiaTensor() const { return state_ ? FromBt(state_->inertia) : Vector3{1, 1, 1}; }

Quaternion Rigidbody::inertiaTensorRotation() const {
  if (!state_) return kIdentityRotation;
  return glm::normalize(FromBt(state_->comOffset.getRotation()));
}

void Rigidbody::SetKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (state_) state_->world->RebuildMass(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (state_) state_->world->ApplyBodyFlags(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (state_) state_->world->ApplyBodyFlags(*this);
}

Vector3 Rigidbody::velocity() const {
  return state_ ? FromBt(state_->body->getLinearVelocity()) : Vector3{0, 0, 0};
}
void Rigidbody::SetVelocity(Vector3 v) { EnsureState().body->setLinearVelocity(ToBt(v)); }

Vector3 Rigidbody::angularVelocity() const {
  return state_ ? FromBt(state_->body->getAngularVelocity()) : Vector3{0, 0, 0};
}
void Rigidbody::SetAngularVelocity(Vector3 w) { EnsureState().body->setAngularVelocity(ToBt(w)); }

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  if (!state_) return {0, 0, 0};
  const btRigidBody& b = *state_->body;
  // Bullet expects the offset from the centre of mass, in world axes, and returns v + w x offset.
  return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
  return GetPointVelocity(transform().TransformPoint(localPoint));
}

Vector3 Rigidbody::position() const {
  if (!state_) return transform().position();
  return FromBt(state_->ObjectFrameOfBody().getOrigin());
}

Quaternion Rigidbody::rotation() const {
  if (!state_) return transform().rotation();
  return glm::normalize(FromBt(state_->ObjectFrameOfBody().getRotation()));
}

void Rigidbody::SetPosition(Vector3 p) {
  auto& s = EnsureState();
  // Edits the object's frame, not the centre-of-mass frame, so a rotation set this way pivots
  // about the object's origin and leaves position() unchanged.
  btTransform obj = s.ObjectFrameOfBody();
  obj.setOrigin(ToBt(p));
  s.world->TeleportBody(*this, obj);
}

void Rigidbody::SetRotation(Quaternion q) {
  auto& s = EnsureState();
  btTransform obj = s.ObjectFrameOfBody();
  obj.setRotation(ToBt(glm::normalize(q)));
  s.world->TeleportBody(*this, obj);
}

void Rigidbody::MovePosition(Vector3 p) {
  // Only the target is recorded, so position() does not change yet and a second call before the
  // step replaces the first.
  auto& s = EnsureState();
  s.movePosition = true;
  s.movePos = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
  auto& s = EnsureState();
  s.moveRotation = true;
  s.moveRot = glm::normalize(q);
}

namespace {

// World inertia tensor I = R diag(I) R^T of a dynamic body.
btMatrix3x3 WorldInertia(const physics_detail::BodyState& s) {
  const btMatrix3x3 r = s.body->getCenterOfMassTransform().getBasis();
  // scaled() multiplies the columns of R by the moments, which gives R diag(I) without building a
  // diagonal matrix.
  return r.scaled(s.inertia) * r.transpose();
}

}  // namespace

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  auto& s = EnsureState();
  if (kinematic_) return;
  btRigidBody& b = *s.body;
  switch (mode) {
    case ForceMode::Force:
      s.heldForce += force;
      break;
    case ForceMode::Acceleration:
      // Converted with the mass at the time of the call; a later SetMass does not rescale what is
      // already held.
      s.heldForce += force * mass_;
      break;
    case ForceMode::Impulse:
      // A 4 N·s impulse on a 2 kg body adds 2 m/s. The linear factor masks the added part only,
      // not the velocity already there.
      b.setLinearVelocity(b.getLinearVelocity() + ToBt(force / mass_) * b.getLinearFactor());
      break;
    case ForceMode::VelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + ToBt(force) * b.getLinearFactor());
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  auto& s = EnsureState();
  if (kinematic_) return;
  btRigidBody& b = *s.body;
  switch (mode) {
    case ForceMode::Force:
      s.heldTorque += torque;
      break;
    case ForceMode::Acceleration:
      // Turned into a torque by the world inertia, so the held sum has a single unit.
      s.heldTorque += FromBt(WorldInertia(s) * ToBt(torque));
      break;
    case ForceMode::Impulse: {
      const btMatrix3x3 r = b.getCenterOfMassTransform().getBasis();
      const btVector3 invI(1.0f / s.inertia.x(), 1.0f / s.inertia.y(), 1.0f / s.inertia.z());
      // The inverse world inertia, R diag(1/I) R^T, turns the angular impulse into a change of
      // angular velocity.
      const btVector3 dw = r.scaled(invI) * r.transpose() * ToBt(torque);
      b.setAngularVelocity(b.getAngularVelocity() + dw * b.getAngularFactor());
      break;
    }
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * b.getAngularFactor());
      break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  auto& s = EnsureState();
  if (kinematic_) return;
  // Measured from the centre of mass, so a force through that point gives no torque. An arm of (0,
  // 1, 0) with force (0, 0, 2) gives torque (2, 0, 0).
  const Vector3 arm = worldPoint - FromBt(s.body->getCenterOfMassPosition());
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      const Vector3 f = mode == ForceMode::Force ? force : force * mass_;
      s.heldForce += f;
      s.heldTorque += glm::cross(arm, f);
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // A velocity change becomes an impulse here and AddForce divides the mass out again, so the
      // linear part equals the given vector while the spin still depends on mass and inertia.
      const Vector3 j = mode == ForceMode::Impulse ? force : force * mass_;
      AddForce(j, ForceMode::Impulse);
      AddTorque(glm::cross(arm, j), ForceMode::Impulse);
      break;
    }
  }
}

}  // namespace platform
