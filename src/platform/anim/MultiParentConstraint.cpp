/*
 * Binding stores the object's pose in each source's frame; evaluation carries those offsets with
 * the sources, averages the resulting poses by weight and blends the object toward the average.
 */
#include "platform/anim/MultiParentConstraint.h"

#include <functional>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

void MultiParentConstraint::Bind() {
  offsets_.assign(data.sourceObjects.size(), Offset{});
  Transform* c = data.constrainedObject.get();
  if (!c) return;
  for (std::size_t i = 0; i < data.sourceObjects.size(); ++i) {
    Transform* s = data.sourceObjects[i].transform.get();
    if (!s) continue;
    Quaternion inv = glm::inverse(s->rotation());
    // The offset lives in the source's rotated frame, without scale: source at (1,0,0), object at
    // (3,0,0) gives (2,0,0), and turning the source 90 degrees about z puts the object at (1,2,0).
    if (data.maintainPositionOffset) offsets_[i].position = inv * (c->position() - s->position());
    if (data.maintainRotationOffset) offsets_[i].rotation = inv * c->rotation();
  }
}

void MultiParentConstraint::Evaluate(float w) {
  Transform* c = data.constrainedObject.get();
  if (!c || w <= 0.0f) return;
  // Offsets are matched to sources by index, so a list that changed length is rebound from the
  // current pose before indexing.
  if (offsets_.size() != data.sourceObjects.size()) Bind();
  float total = 0.0f;
  Vector3 position(0);
  glm::vec4 rotationSum(0);
  Quaternion first = kIdentityRotation;
  bool haveFirst = false;
  for (std::size_t i = 0; i < data.sourceObjects.size(); ++i) {
    const auto& src = data.sourceObjects[i];
    Transform* s = src.transform.get();
    if (!s || src.weight <= 0.0f) continue;
    Quaternion sr = s->rotation();
    Vector3 p = s->position() + sr * offsets_[i].position;
    Quaternion r = sr * offsets_[i].rotation;
    if (!haveFirst) {
      first = r;
      haveFirst = true;
    }
    // q and -q are the same rotation but would cancel in the sum, so each is flipped to agree with
    // the first.
    if (glm::dot(first, r) < 0.0f) r = -r;  // blend along the shorter way
    position += p * src.weight;
    rotationSum += glm::vec4(r.x, r.y, r.z, r.w) * src.weight;
    total += src.weight;
  }
  if (total <= 0.0f) return;
  position /= total;
  Quaternion rotation =
      glm::normalize(Quaternion(rotationSum.w, rotationSum.x, rotationSum.y, rotationSum.z));
  Vector3 p0 = c->position();
  Quaternion r0 = c->rotation();
  c->SetPositionAndRotation(p0 + (position - p0) * w, Slerp(r0, rotation, w));
}

void MultiParentConstraint::CollectDriven(std::vector<Transform*>& out) const {
  if (Transform* t = data.constrainedObject.get()) out.push_back(t);
}

std::size_t MultiParentConstraint::Signature() const {
  std::size_t h = SerialOf(data.constrainedObject.get());
  // Weights are not hashed, so they can be animated without causing a rebind.
  for (const auto& s : data.sourceObjects) h = h * 1315423911u + SerialOf(s.transform.get());
  return h ^ data.sourceObjects.size();
}

}  // namespace platform
