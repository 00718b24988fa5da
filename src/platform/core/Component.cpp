/*
 * Moves a component through its lifecycle hooks. Enable switches and hierarchy changes meet in
 * RefreshActivation, which compares the wanted state with the recorded flags and calls only the
 * hooks still due. Teardown closes the cycle, and later refreshes then return at once.
 */
#include "platform/core/Component.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
  if (dynamic_cast<Transform*>(this)) return;
  if (enabled_ == on) return;
  enabled_ = on;
  RefreshActivation();
}

void Component::RefreshActivation() {
  if (tornDown_ || !gameObject_) return;
  GameObject& g = *gameObject_;
  if (!g.scene().live()) return;  // goes live with its scene
  World& world = g.world();
  if (world.deferring()) {
    world.QueueRefresh(*this);
    return;
  }
  if (!g.ActiveInHierarchy()) {
    // Disabling the behaviour alone does not come here, so its routines carry on.
    if (auto* b = dynamic_cast<Behaviour*>(this)) b->StopAllRoutines();
    if (notifiedEnabled_) {
      // Cleared first, so a refresh nested in OnDisable cannot send it twice.
      notifiedEnabled_ = false;
      OnDisable();
    }
    return;
  }
  if (!awoken_) {
    awoken_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(this)) world.Register(*b);
    Awake();
    if (tornDown_) return;
  }
  // Read afresh, since Awake may have disabled this component or deactivated its object.
  const bool want = enabled_ && g.ActiveInHierarchy();
  if (want && !notifiedEnabled_) {
    notifiedEnabled_ = true;
    OnEnable();
  } else if (!want && notifiedEnabled_) {
    notifiedEnabled_ = false;
    OnDisable();
  }
}

void Component::Teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(this)) b->StopAllRoutines();
  if (notifiedEnabled_) {
    notifiedEnabled_ = false;
    OnDisable();
  }
  if (awoken_) {
    OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(this)) gameObject_->world().Unregister(*b);
  }
}

}  // namespace platform
