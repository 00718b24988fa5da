#pragma once
#include <array>

#include "platform/math/Types.h"
#include "platform/render/Mesh.h"

namespace platform {

// The volume a view-projection matrix sees: its six planes (inward normals) and eight corners.
class Frustum {
 public:
  explicit Frustum(const Matrix4& viewProjection);

  // False only when `b` lies wholly outside one of the planes (so a box near a corner of
  // the frustum may pass without touching it).
  bool Overlaps(const Bounds& b) const;

  // The extent in x and y, after the affine `to`, of the part of `b` inside the frustum: its
  // hull's corners in `lo` and `hi`. False, with both left alone, when no part of `b` is
  // inside. The planes are widened by a millimetre, so it falls short of the exact extent by
  // float rounding at most (a fraction of a millimetre at a hundred metres).
  bool ClippedExtent(const Bounds& b, const Matrix4& to, Vector2& lo, Vector2& hi) const;

  const std::array<Vector4, 6>& planes() const { return planes_; }
  const std::array<Vector3, 8>& corners() const { return corners_; }

 private:
  std::array<Vector4, 6> planes_;
  std::array<Vector3, 8> corners_;
};

}  // namespace platform
