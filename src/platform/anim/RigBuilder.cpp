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

void RigBuilder::OnDisable() { AnimationSystem::Of(gameObject().world()).Unregister(*this); }

void RigBuilder::RestorePose() {
  for (const Driven& d : driven_) {
    if (Transform* t = d.transform.get()) {
      // Constraints mostly turn bones and leave them where they are: a part already at its
      // recorded value is not set again (a write invalidates everything below the bone).
      if (t->localPosition() != d.position) t->SetLocalPosition(d.position);
      if (t->localRotation() != d.rotation) t->SetLocalRotation(d.rotation);
    }
  }
}

void RigBuilder::Evaluate() {
  for (Entry& e : entries_) {
    RigConstraint* c = e.constraint.get();
    if (!c || e.layer >= layers.size()) continue;
    const RigLayer& layer = layers[e.layer];
    Rig* rig = layer.rig.get();
    if (!layer.active || !rig || !rig->gameObject().ActiveInHierarchy()) continue;
    if (!c->enabled() || !c->gameObject().ActiveInHierarchy()) continue;
    std::size_t signature = c->Signature();
    if (signature != e.signature) {
      c->Bind();
      e.signature = signature;
    }
    float w = c->weight() * rig->weight();
    if (w > 0.0f) c->Evaluate(w);
  }
}

}  // namespace platform
