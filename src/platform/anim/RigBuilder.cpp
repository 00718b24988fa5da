#include "platform/anim/RigBuilder.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Rig.h"
#include "platform/anim/RigConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

bool RigBuilder::Build() {
  // Put the previous recording back first so a rebuild records the same base
  // pose.
  RestorePose();
  entries_.clear();
  driven_.clear();
  std::vector<Transform*> writes;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    Rig* rig = layers[l].rig.get();
    if (!rig) continue;
    for (RigConstraint* c : rig->gameObject().GetComponentsInChildren<RigConstraint>(true)) {
      c->Bind();
      entries_.push_back({c, l, c->Signature()});
      writes.clear();
      c->CollectDriven(writes);
      for (Transform* t : writes) {
        bool known = std::any_of(driven_.begin(), driven_.end(),
                                 [&](const Driven& d) { return d.transform.get() == t; });
        if (!known) driven_.push_back({t, t->localPosition(), t->localRotation()});
      }
    }
  }
  built_ = !entries_.empty() ||
           std::any_of(layers.begin(), layers.end(), [](const RigLayer& l) { return bool(l.rig); });
  return built_;
}

void RigBuilder::OnEnable() {
  AnimationSystem::Of(gameObject().world()).Register(*this);
  if (!built_) Build();
}

void RigBuilder::OnDisable() {
  // A rider hidden when thrown keeps the pose its ragdoll copies: the pending frame's.
  Settle();
  AnimationSystem::Of(gameObject().world()).Unregister(*this);
}

void RigBuilder::RestorePose() {
  pending_ = false;
  for (const Driven& d : driven_) {
    if (Transform* t = d.transform.get()) {
      // Constraints mostly turn bones and leave them where they are: a part already at its
      // recorded value is not set again (a write invalidates everything below the bone).
      if (t->localPosition() != d.position) t->SetLocalPosition(d.position);
      if (t->localRotation() != d.rotation) t->SetLocalRotation(d.rotation);
    }
  }
}

float RigBuilder::WeightNow(Entry& e) {
  RigConstraint* c = e.constraint.get();
  if (!c || e.layer >= layers.size()) return 0.0f;
  const RigLayer& layer = layers[e.layer];
  Rig* rig = layer.rig.get();
  if (!layer.active || !rig || !rig->gameObject().ActiveInHierarchy()) return 0.0f;
  if (!c->enabled() || !c->gameObject().ActiveInHierarchy()) return 0.0f;
  std::size_t signature = c->Signature();
  if (signature != e.signature) {
    c->Bind();
    e.signature = signature;
  }
  return c->weight() * rig->weight();
}

void RigBuilder::Evaluate() {
  for (Entry& e : entries_) {
    const float w = WeightNow(e);
    if (w > 0.0f) e.constraint->Evaluate(w);
  }
}

void RigBuilder::Defer() {
  // A constraint whose sources changed rebinds from the pose the constraints before it left:
  // such a frame is evaluated now, as Evaluate would.
  for (const Entry& e : entries_) {
    if (const RigConstraint* c = e.constraint.get(); c && c->Signature() != e.signature) {
      Evaluate();
      return;
    }
  }
  for (Entry& e : entries_) e.deferredWeight = WeightNow(e);
  pending_ = true;
}

void RigBuilder::Settle() {
  if (!pending_) return;
  pending_ = false;
  for (Entry& e : entries_) {
    if (e.deferredWeight <= 0.0f) continue;
    if (RigConstraint* c = e.constraint.get()) c->Evaluate(e.deferredWeight);
  }
}

}  // namespace platform
