/*
 * Stores the joint's settings and tells the physics world when a change makes its constraint
 * stale. Enabling caches the world in state_, and the other hooks and the setters reach it through
 * that pointer. Changing the body or an anchor destroys a registered constraint and refreshes the
 * joints, while changing an axis re-frames a live one in place.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletState.h"

namespace platform {

ConfigurableJoint::ConfigurableJoint() : state_(std::make_unique<physics_detail::JointState>()) {}
// Defined here because the header only forward-declares JointState, and unique_ptr needs the
// complete type to delete it.
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::OnEnable() {
  state_->world = &PhysicsWorld::Of(gameObject().world()).impl();
  state_->world->AddJoint(*this);
}
void ConfigurableJoint::OnDisable() {
  // The world is null until the first OnEnable, so a joint that was never enabled has nothing to
  // remove.
  if (state_->world) state_->world->RemoveJoint(*this);
}
void ConfigurableJoint::OnDestroy() {
  if (state_->world) state_->world->RemoveJoint(*this);
}

void ConfigurableJoint::Rebuild() {
  state_->framesValid = false;
  if (state_->registered) {
    state_->world->DestroyConstraint(*this);
    state_->world->RefreshJoints();
  }
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  Rebuild();
}
void ConfigurableJoint::SetAxis(Vector3 a) {
  axis_ = a;
  RefreshFrames();
}
void ConfigurableJoint::SetSecondaryAxis(Vector3 a) {
  secondaryAxis_ = a;
  RefreshFrames();
}
void ConfigurableJoint::SetAnchor(Vector3 local) {
  anchor_ = local;
  Rebuild();
}
void ConfigurableJoint::SetConnectedAnchor(Vector3 connectedLocal) {
  connectedAnchor_ = connectedLocal;
  autoConfigureConnectedAnchor = false;
  Rebuild();
}

void ConfigurableJoint::RefreshFrames() {
  if (state_->registered && state_->constraint) {
    state_->world->UpdateConstraintFrames(*this);
  } else {
    // With no constraint to update, the flag alone records that the frames are out of date.
    state_->framesValid = false;
  }
}

Vector3 ConfigurableJoint::currentForce() const { return state_->lastForce; }
Vector3 ConfigurableJoint::currentTorque() const { return state_->lastTorque; }

}  // namespace platform
