/*
 * Each evaluation computes a fully aimed rotation from the current pose, applies the offset
 * captured at bind time and blends the constrained object toward the result by the weight. Binding
 * and evaluating share one solver, so the offset is measured against the same solution it later
 * corrects.
 */
#include "platform/anim/MultiAimConstraint.h"

#include <functional>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

namespace {
constexpr float kEpsilon = 1e-8f;
}

bool MultiAimConstraint::Aimed(Quaternion current, Vector3 from, Quaternion& out) const {
  float total = 0.0f;
  Vector3 point(0);
  for (const auto& s : data.sourceObjects) {
    if (!s.transform || s.weight <= 0.0f) continue;
    point += s.transform->position() * s.weight;
    total += s.weight;
  }
  // Dividing by the sum makes only weight ratios matter: sources at x = 0 and x = 4 with weights 1
  // and 3 aim at x = 3.
  if (total <= 0.0f) return false;
  Vector3 dir = point / total - from;
  if (glm::dot(dir, dir) < kEpsilon || glm::dot(data.aimAxis, data.aimAxis) < kEpsilon) return false;
  dir = glm::normalize(dir);
  Quaternion r = FromToRotation(glm::normalize(current * data.aimAxis), dir) * current;
  if (data.useWorldUp) {
    // Twist about the aim line so the up axis lies in the plane of the aim line
    // and up.
    Vector3 up = r * data.upAxis;
    Vector3 upProj = up - dir * glm::dot(up, dir);
    Vector3 wantProj = data.worldUp - dir * glm::dot(data.worldUp, dir);
    // A projection vanishes when its axis is parallel to the aim line; the twist is then
    // undefined, so the roll is left alone.
    if (glm::dot(upProj, upProj) > kEpsilon && glm::dot(wantProj, wantProj) > kEpsilon) {
      r = FromToRotation(glm::normalize(upProj), glm::normalize(wantProj)) * r;
    }
  }
  out = glm::normalize(r);
  return true;
}

void MultiAimConstraint::Bind() {
  offset_ = kIdentityRotation;
  Transform* c = data.constrainedObject.get();
  Quaternion aimed;
  if (data.maintainOffset && c && Aimed(c->rotation(), c->position(), aimed)) {
    // Multiplying on the right by this offset turns the aimed rotation back into the bind
    // rotation, so nothing jumps at build time.
    offset_ = glm::inverse(aimed) * c->rotation();
  }
}

void MultiAimConstraint::Evaluate(float w) {
  Transform* c = data.constrainedObject.get();
  if (!c || w <= 0.0f) return;
  Quaternion r0 = c->rotation();
  Quaternion aimed;
  if (!Aimed(r0, c->position(), aimed)) return;
  c->SetRotation(Slerp(r0, aimed * offset_, w));
}

void MultiAimConstraint::CollectDriven(std::vector<Transform*>& out) const {
  if (Transform* t = data.constrainedObject.get()) out.push_back(t);
}

std::size_t MultiAimConstraint::Signature() const {
  std::size_t h = SerialOf(data.constrainedObject.get());
  for (const auto& s : data.sourceObjects) h = h * 1315423911u + SerialOf(s.transform.get());
  return h ^ data.sourceObjects.size();
}

}  // namespace platform
