#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// An oriented box; `size` is the full extent on each local axis (metres, before scale).
class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  Vector3 size() const { return size_; }
  void SetCenter(Vector3 c);
  void SetSize(Vector3 s);
  ColliderShape Describe() const override;

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

}  // namespace platform
