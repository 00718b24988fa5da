#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace platform {

// Position, rotation and scale of an object relative to its parent, and the hierarchy.
// World position, rotation and scale are computed from the chain of parents on demand and
// kept until this transform or an ancestor changes; a kept value is the very one the chain
// gives (same operations in the same order), so caching never changes a result.
class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);  // one change, not two

  Vector3 position() const {
    if (!parent_) return localPosition_;
    if (!positionValid_) RefreshPosition();
    return worldPosition_;
  }
  Quaternion rotation() const {
    if (!parent_) return localRotation_;
    if (!rotationValid_) RefreshRotation();
    return worldRotation_;
  }
  Vector3 lossyScale() const {
    if (!parent_) return localScale_;
    if (!rotationValid_) RefreshRotation();
    return worldScale_;
  }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;

  Vector3 forward() const { return TransformDirection({0, 0, 1}); }
  Vector3 right() const { return TransformDirection({1, 0, 0}); }
  Vector3 up() const { return TransformDirection({0, 1, 0}); }

  Vector3 TransformPoint(Vector3 local) const;  // position, rotation and scale
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;  // rotation and scale
  Vector3 InverseTransformVector(Vector3 world) const;

  // Turns the forward axis toward a world point, keeping `worldUp` as close to up as it can.
  void LookAt(Vector3 worldPoint, Vector3 worldUp = {0, 1, 0});
  void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }

  Transform* parent() const { return parent_; }
  Transform& root();
  // worldPositionStays keeps the world placement (and recomputes the local values).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or a path of names separated by '/'; includes inactive children.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Grows on every change to this transform's own local values; physics and rendering use
  // it to notice moves made by game code.
  std::uint64_t version() const { return version_; }

  // Told when this transform drops its kept world values: its own local values or parent
  // changed, or a change above it reached it. A transform with a parent that keeps nothing
  // has told already and is not told again until its world values are read, so a listener
  // that reads the world pose whenever it handles a call hears of every later change. One
  // listener per transform (the physics world uses it to find moved static colliders).
  class PoseListener {
   public:
    virtual void PoseDropped(Transform& t) = 0;

   protected:
    ~PoseListener() = default;
  };
  void SetPoseListener(PoseListener* listener) { poseListener_ = listener; }
  PoseListener* poseListener() const { return poseListener_; }

 private:
  friend class GameObject;
  friend class World;
  Transform() = default;
  void Touch() {
    ++version_;
    Invalidate();
  }
  // Drops the kept world values of this transform and its descendants. A child keeps a
  // value only while its parent keeps its rotation (the Refresh functions see to it), so a
  // transform that keeps nothing has nothing kept below it and the walk stops there. A root
  // keeps nothing (its world values are its local ones) and always passes the walk on.
  // A transform that has just changed parents is walked whatever it kept (as a root it
  // kept nothing, yet its children may have). Children are visited only if one of them
  // has kept something since the last walk (a hand's fingers, say, that nobody reads).
  void Invalidate(bool moved = false) {
    if (!moved && parent_ && !rotationValid_ && !positionValid_) return;
    rotationValid_ = positionValid_ = false;
    if (poseListener_) poseListener_->PoseDropped(*this);
    if (!childKept_) return;
    childKept_ = false;
    for (Transform* c : children_) c->Invalidate();
  }
  // Only called with a parent.
  void RefreshRotation() const;  // world rotation and scale
  bool UniformChain() const;     // every scale from here up is the same on all three axes
  void RefreshPosition() const;

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = kIdentityRotation;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  PoseListener* poseListener_ = nullptr;
  std::uint64_t version_ = 0;
  // World values of a transform with a parent: rotation and scale while rotationValid_,
  // position while positionValid_.
  mutable Vector3 worldPosition_{0, 0, 0};
  mutable Quaternion worldRotation_ = kIdentityRotation;
  mutable Vector3 worldScale_{1, 1, 1};
  mutable bool uniformChain_ = true;  // kept with the world rotation
  mutable bool rotationValid_ = false;
  mutable bool positionValid_ = false;
  mutable bool childKept_ = false;  // a child has kept world values since the last walk
};

}  // namespace platform
