#pragma once
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

// Many oriented boxes as one static collision object: a whole track's railings cost the
// physics world one object (one broadphase entry, one pair with each body near it) instead
// of one each. Contacts and ray hits report this collider whichever box they touch, so boxes
// that game code tells apart (by tag, trigger or material) belong in colliders of their own.
// Each box collides and takes rays exactly as a BoxCollider of the same pose would. The
// object's scale multiplies the boxes' centres and sizes (exact for unrotated boxes).
// Only static: on an object under a Rigidbody it logs a warning and collides as static.
class BoxSetCollider final : public Collider {
 public:
  void SetBoxes(std::vector<OrientedBox> boxes);
  const std::vector<OrientedBox>& boxes() const { return *boxes_; }
  ColliderShape Describe() const override;

 private:
  std::shared_ptr<const std::vector<OrientedBox>> boxes_ = std::make_shared<const std::vector<OrientedBox>>();
};

}  // namespace platform
