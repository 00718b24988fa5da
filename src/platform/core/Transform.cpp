/*
 * Stores each object's local pose and hierarchy links and works out world values from the parents
 * when they are read. Local setters end in Touch, which raises the version and drops the kept
 * world values down the tree; the next read fills them again through RefreshRotation and
 * RefreshPosition. World setters first convert into the parent's space. While every scale in the
 * chain is uniform, points go through the kept world pose; otherwise they are taken through the
 * chain one transform at a time.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace platform {

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
  // Unit length keeps rounding errors from building up and stops the rotation from adding scale of
  // its own.
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

namespace {
// Exact comparison is enough: a tiny mismatch between axes only sends the point along the slower
// chain walk.
bool Uniform(Vector3 s) { return s.x == s.y && s.y == s.z; }
}  // namespace

bool Transform::UniformChain() const {
  if (!parent_) return Uniform(localScale_);
  if (!rotationValid_) RefreshRotation();
  return uniformChain_;
}

void Transform::RefreshRotation() const {
  const Transform& p = *parent_;
  if (p.parent_ && !p.rotationValid_) p.RefreshRotation();
  worldRotation_ = glm::normalize(p.rotation() * localRotation_);
  // Multiplied axis by axis, ignoring how the turns mix the axes: (2,1,1) above (3,1,1) gives
  // (6,1,1).
  worldScale_ = p.lossyScale() * localScale_;
  uniformChain_ = p.UniformChain() && Uniform(localScale_);
  rotationValid_ = true;
  // Without this mark the parent's Invalidate would skip its children and leave this value stale.
  p.childKept_ = true;
}

void Transform::RefreshPosition() const {
  // One step from the parent's kept pose (see TransformPoint), not a walk up the chain.
  worldPosition_ = parent_->TransformPoint(localPosition_);
  // TransformPoint asked the parent for UniformChain, which fills a non-root parent's rotation
  // even when the chain is walked. Invalidate depends on that, since it stops at a transform that
  // keeps nothing.
  positionValid_ = true;
  parent_->childKept_ = true;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(Quaternion q) {
  q = glm::normalize(q);
  // World rotation is parent times local, so the parent's inverse goes on the left: a world yaw of
  // 120 degrees under a parent at 90 leaves a local yaw of 30.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  // Both from the parent's pose alone, so one change does for the two.
  q = glm::normalize(q);
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  Touch();
}

Matrix4 Transform::localToWorldMatrix() const {
  // Applied right to left: scale, then rotation, then translation.
  Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// With position (1,0,0), no turn and a uniform scale of 2, the local point (3,0,0) lands at
// (7,0,0).
Vector3 Transform::TransformPoint(Vector3 local) const {
  // Where every scale above is the same on all axes, the kept world pose composes the whole
  // chain. A scale that differs per axis does not commute with the turns below it: there
  // the chain is walked.
  if (UniformChain()) return position() + rotation() * (lossyScale().x * local);
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localRotation_ * (t->localScale_ * p) + t->localPosition_;
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  if (UniformChain()) {
    const float s = lossyScale().x;
    const Vector3 p = glm::inverse(rotation()) * (world - position());
    // A zero scale has no inverse; the result is the origin instead of infinities.
    return s != 0.0f ? p / s : Vector3(0.0f);
  }
  // Undoes the chain from the root down, and within each transform the position first, then the
  // rotation, then the scale.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = glm::inverse(localRotation_) * (p - localPosition_);
  auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(Vector3 local) const { return rotation() * local; }

Vector3 Transform::InverseTransformDirection(Vector3 world) const { return glm::inverse(rotation()) * world; }

Vector3 Transform::TransformVector(Vector3 local) const {
  Vector3 v = localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  Vector3 v = parent_ ? parent_->InverseTransformVector(world) : world;
  v = glm::inverse(localRotation_) * v;
  auto safeDiv = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 forward = worldPoint - position();
  // A point closer than 1e-6 units gives no usable direction, so the rotation stays as it was.
  if (glm::dot(forward, forward) < 1e-12f) return;
  forward = glm::normalize(forward);
  // In this order up (0,1,0) and forward (0,0,1) give right (1,0,0), so the three columns form a
  // proper rotation without mirroring, as quat_cast needs.
  Vector3 right = glm::cross(worldUp, forward);
  if (glm::dot(right, right) < 1e-12f) {
    // Looking straight along the up axis: any right axis perpendicular to forward.
    right = glm::cross(std::abs(forward.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 0, 1}, forward);
  }
  right = glm::normalize(right);
  const Vector3 up = glm::cross(forward, right);
  glm::mat3 basis(right, up, forward);
  SetRotation(glm::quat_cast(basis));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
  // Read before the link changes, because these values come from the old chain of parents.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const bool wasActive = gameObject().ActiveInHierarchy();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  gameObject().world().MarkStructureChanged();
  Invalidate(true);
  if (parent_) parent_->children_.push_back(this);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    if (parent_) {
      const Vector3 ps = parent_->lossyScale();
      auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
      // A world scale of 6 under a parent scale of 2 becomes a local 3; an axis on which the
      // parent is 0 becomes 0.
      localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      localScale_ = worldScale;
    }
  }
  // The scale was written straight to its field, so this drops world values that were read after
  // the setters above ran.
  Touch();
  // An object moves into its new parent's scene.
  if (parent_ && &parent_->gameObject().scene() != &gameObject().scene()) {
    parent_->gameObject().scene().Adopt(gameObject());
  }
  // The new parent may be inactive where the old one was active, or the reverse; only such a
  // switch needs a refresh.
  if (wasActive != gameObject().ActiveInHierarchy()) gameObject().RefreshHierarchy();
}

Transform* Transform::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().Name() != head || c->gameObject().destroyRequested()) continue;
    if (slash == std::string_view::npos) return c;
    // For "Arm/Hand", an Arm without a Hand does not end the search; the next child named Arm is
    // tried.
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so it counts as its own child. SetParent and
  // World::BuildTemplate rely on this covering the top object itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject().scene().RootIndex(gameObject());
  const auto& s = parent_->children_;
  return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) {
    gameObject().scene().SetRootIndex(gameObject(), index);
    return;
  }
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::min(index, s.size());
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// The largest index is clamped to the end by SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

}  // namespace platform
