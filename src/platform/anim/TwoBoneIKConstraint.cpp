#include "platform/anim/TwoBoneIKConstraint.h"

#include <cmath>
#include <functional>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

namespace {
constexpr float kEpsilon = 1e-6f;

// Interior angle (radians) opposite the side of length `opposite`.
float TriangleAngle(float opposite, float side1, float side2) {
  float denom = 2.0f * side1 * side2;
  if (denom < kEpsilon) return 0.0f;
  float c = Clamp((side1 * side1 + side2 * side2 - opposite * opposite) / denom, -1.0f, 1.0f);
  return std::acos(c);
}

Quaternion ShortestArc(Vector3 from, Vector3 to) {
  if (glm::dot(from, from) < kEpsilon * kEpsilon || glm::dot(to, to) < kEpsilon * kEpsilon)
    return kIdentityRotation;
  return FromToRotation(from, to);  // which takes the lengths out itself
}

// The world rotation of `bone`'s parent once `upper`, an ancestor of `bone`, turns to
// `upperNew` and the bones between them keep their local turns. False when `upper` is not
// among the few nearest ancestors.
bool ParentTurnedWith(const Transform& bone, const Transform& upper, Quaternion upperNew, Quaternion& out) {
  constexpr int kMaxBetween = 4;
  const Transform* between[kMaxBetween];
  int n = 0;
  const Transform* t = bone.parent();
  for (; t && t != &upper; t = t->parent()) {
    if (n == kMaxBetween) return false;
    between[n++] = t;
  }
  if (!t) return false;
  out = upperNew;
  while (n > 0) out = out * between[--n]->localRotation();
  return true;
}
}  // namespace

void TwoBoneIKConstraint::Bind() {
  rotationOffset_ = kIdentityRotation;
  if (data.maintainTargetRotationOffset && data.tip && data.target) {
    rotationOffset_ = glm::inverse(data.target->rotation()) * data.tip->rotation();
  }
}

void TwoBoneIKConstraint::Evaluate(float w) {
  Transform* a = data.root.get();
  Transform* b = data.mid.get();
  Transform* c = data.tip.get();
  Transform* target = data.target.get();
  if (!a || !b || !c || !target || w <= 0.0f) return;

  const Quaternion la = a->localRotation(), lb = b->localRotation(), lc = c->localRotation();
  const Vector3 aPos = a->position(), bPos = b->position(), cPos = c->position();
  const Vector3 tPos = cPos + (target->position() - cPos) * Clamp01(data.targetPositionWeight);
  // The tip's new world rotation: the target's at full weight (written normalised below, so
  // neither the tip's present rotation nor a blend is needed then).
  const float rw = data.targetRotationWeight;
  const Quaternion tRot = rw >= 1.0f ? target->rotation() * rotationOffset_
                                     : Slerp(c->rotation(), target->rotation() * rotationOffset_, rw);
  Transform* hint = data.hint.get();

  const Vector3 ab = bPos - aPos, bc = cPos - bPos, ac = cPos - aPos, at = tPos - aPos;
  const float abLen = glm::length(ab), bcLen = glm::length(bc);
  const float acLen = glm::length(ac), atLen = glm::length(at);
  const float oldAngle = TriangleAngle(acLen, abLen, bcLen);
  const float newAngle = TriangleAngle(atLen, abLen, bcLen);

  Vector3 axis = glm::cross(ab, bc);
  if (glm::dot(axis, axis) < kEpsilon) {
    axis = hint ? glm::cross(hint->position() - aPos, bc) : Vector3(0);
    if (glm::dot(axis, axis) < kEpsilon) axis = glm::cross(at, bc);
    if (glm::dot(axis, axis) < kEpsilon) axis = glm::cross(Vector3(0, 1, 0), bc);
    if (glm::dot(axis, axis) < kEpsilon) axis = Vector3(1, 0, 0);
  }
  axis = glm::normalize(axis);
  // The chain is solved on the world poses read above, and each bone is written once: a
  // write invalidates every pose below it, so reading the chain back between the steps
  // would recompute it each time.
  // Opening the mid joint from its current interior angle to the one the target needs
  // (turning the tip about the mid joint).
  const Quaternion bend = glm::angleAxis(oldAngle - newAngle, axis);
  const Vector3 cBent = bPos + bend * bc;
  // Swinging the whole chain so the tip lies on the line to the target.
  Quaternion swing = ShortestArc(cBent - aPos, at);

  if (hint && data.hintWeight > 0.0f) {
    Vector3 acNow = swing * (cBent - aPos);
    float len = glm::length(acNow);
    if (len > kEpsilon) {
      Vector3 n = acNow / len;
      Vector3 abNow = swing * ab;
      Vector3 ah = hint->position() - aPos;
      Vector3 abProj = abNow - n * glm::dot(abNow, n);
      Vector3 ahProj = ah - n * glm::dot(ah, n);
      if (glm::dot(abProj, abProj) > kEpsilon && glm::dot(ahProj, ahProj) > kEpsilon) {
        Quaternion turn = ShortestArc(abProj, ahProj);
        swing = Slerp(kIdentityRotation, turn, data.hintWeight) * swing;
      }
    }
  }
  // The bones' new world rotations, written as local ones: each bone's parent turns with
  // the bone above it in the chain (through any bones between them, whose own turns stay),
  // so nothing is read back between the writes.
  const Quaternion aRot = a->rotation(), bRot = b->rotation();
  const Quaternion aNew = swing * aRot;
  const Quaternion bNew = swing * (bend * bRot);
  Quaternion bParent, cParent;
  if (!ParentTurnedWith(*b, *a, aNew, bParent) || !ParentTurnedWith(*c, *b, bNew, cParent)) {
    // Not a chain of descendants: each bone is set as its own parent now stands.
    a->SetRotation(aNew);
    b->SetRotation(bNew);
    c->SetRotation(tRot);
    if (w < 1.0f) {
      a->SetLocalRotation(Slerp(la, a->localRotation(), w));
      b->SetLocalRotation(Slerp(lb, b->localRotation(), w));
      c->SetLocalRotation(Slerp(lc, c->localRotation(), w));
    }
    return;
  }
  const Transform* above = a->parent();
  // (SetLocalRotation normalises; a blend needs unit ends first.)
  Quaternion aLocal = above ? glm::conjugate(above->rotation()) * aNew : aNew;
  Quaternion bLocal = glm::conjugate(bParent) * bNew;
  Quaternion cLocal = glm::conjugate(cParent) * tRot;
  if (w < 1.0f) {
    aLocal = Slerp(la, glm::normalize(aLocal), w);
    bLocal = Slerp(lb, glm::normalize(bLocal), w);
    cLocal = Slerp(lc, glm::normalize(cLocal), w);
  }
  a->SetLocalRotation(aLocal);
  b->SetLocalRotation(bLocal);
  c->SetLocalRotation(cLocal);
}

void TwoBoneIKConstraint::CollectDriven(std::vector<Transform*>& out) const {
  for (const auto* r : {&data.root, &data.mid, &data.tip}) {
    if (Transform* t = r->get()) out.push_back(t);
  }
}

std::size_t TwoBoneIKConstraint::Signature() const {
  std::size_t h = 0;
  for (const auto* r : {&data.root, &data.mid, &data.tip, &data.target, &data.hint}) {
    h = h * 1315423911u + SerialOf(r->get());
  }
  return h;
}

}  // namespace platform
