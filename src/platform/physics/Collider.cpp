/*
 * Ties a collider's life cycle to the physics world: enabling adds it, disabling or destroying
 * removes it, and shape changes rebuild it while registered.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletState.h"

namespace platform {

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {}
// Defined here because unique_ptr needs the complete ColliderState to delete it.
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) { material_ = std::move(material); }

Rigidbody* Collider::attachedRigidbody() const {
  // A registered collider answers from its recorded owner; otherwise the hierarchy is searched.
  if (state_->registered) return state_->owner;
  return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::Awake() { state_->world = &PhysicsWorld::Of(gameObject().world()).impl(); }

void Collider::OnEnable() {
  // Covers being enabled before Awake has set the world.
  if (!state_->world) state_->world = &PhysicsWorld::Of(gameObject().world()).impl();
  state_->world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_->world) state_->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (state_->world) state_->world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  // Before registration the setters only store their values.
  if (state_->registered && state_->world) state_->world->RebuildCollider(*this);
}

}  // namespace platform
