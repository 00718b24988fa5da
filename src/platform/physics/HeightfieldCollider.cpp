/*
 * Turns a grid of heights into a triangle mesh for collision and keeps the heights for direct
 * sampling. SetHeights checks its input, stores the grid, builds a new mesh and then announces the
 * change; Describe hands that mesh out. SampleHeight works on the stored heights alone, so its
 * choice of triangle has to follow the split used when the mesh is built.
 */
#include "platform/physics/HeightfieldCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

// All checks come before the first member is written, which is what keeps the previous grid intact
// on failure. The size check comes first, so the casts to size_t below never see a negative count.
bool HeightfieldCollider::SetHeights(int columns, int rows, float cellSize, std::vector<float> heights) {
  std::string error;
  if (columns < 2 || rows < 2) {
    error = "needs at least 2x2 samples, got " + std::to_string(columns) + "x" + std::to_string(rows);
  } else if (!(cellSize > 0.0f)) {
    // Written as a negated comparison so that NaN is refused too.
    error = "cell size must be positive";
  } else if (heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    error = "expected " + std::to_string(columns * rows) + " heights, got " + std::to_string(heights.size());
  } else if (std::any_of(heights.begin(), heights.end(), [](float h) { return !std::isfinite(h); })) {
    error = "heights must be finite";
  }
  if (!error.empty()) {
    Log::Warning("heightfield collider on " + gameObject().name() + ": " + error);
    return false;
  }
  columns_ = columns;
  rows_ = rows;
  cellSize_ = cellSize;
  heights_ = std::move(heights);

  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices.reserve(heights_.size());
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      mesh->vertices.push_back({static_cast<float>(c) * cellSize_,
                                heights_[static_cast<std::size_t>(r * columns_ + c)],
                                static_cast<float>(r) * cellSize_});
    }
  }
  auto at = [&](int c, int r) { return static_cast<std::uint32_t>(r * columns_ + c); };
  for (int r = 0; r + 1 < rows_; ++r) {
    for (int c = 0; c + 1 < columns_; ++c) {
      // Counter-clockwise seen from above (+y).
      mesh->indices.insert(mesh->indices.end(), {at(c, r), at(c, r + 1), at(c + 1, r)});
      // Both triangles share the diagonal from (c + 1, r) to (c, r + 1). Changing it means
      // changing the test in SampleHeight as well.
      mesh->indices.insert(mesh->indices.end(), {at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
    }
  }
  mesh_ = std::move(mesh);
  ShapeChanged();
  return true;
}

float HeightfieldCollider::SampleHeight(float x, float z) const {
  if (heights_.empty()) return 0.0f;
  const float fx = std::clamp(x / cellSize_, 0.0f, static_cast<float>(columns_ - 1));
  const float fz = std::clamp(z / cellSize_, 0.0f, static_cast<float>(rows_ - 1));
  // Stops at the last cell so that the far edge does not read past the grid: with 3 columns, fx =
  // 2 gives c0 = 1 and tx = 1.
  const int c0 = std::min(static_cast<int>(fx), columns_ - 2);
  const int r0 = std::min(static_cast<int>(fz), rows_ - 2);
  const float tx = fx - static_cast<float>(c0), tz = fz - static_cast<float>(r0);
  auto h = [&](int c, int r) { return heights_[static_cast<std::size_t>(r * columns_ + c)]; };
  // Matches the triangle split of the collision mesh.
  if (tx + tz <= 1.0f) {
    return h(c0, r0) + tx * (h(c0 + 1, r0) - h(c0, r0)) + tz * (h(c0, r0 + 1) - h(c0, r0));
  }
  // The far triangle is measured back from its corner (c0 + 1, r0 + 1). With that corner at 4 and
  // the others at 0, tx = tz = 0.75 gives 4 - 1 - 1 = 2.
  return h(c0 + 1, r0 + 1) + (1.0f - tx) * (h(c0, r0 + 1) - h(c0 + 1, r0 + 1)) +
         (1.0f - tz) * (h(c0 + 1, r0) - h(c0 + 1, r0 + 1));
}

ColliderShape HeightfieldCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Mesh;
  d.mesh = mesh_;
  // Rays walk the grid's own cells: 1 m columns over a whole terrain would list each of its
  // large, regular triangles in dozens of them (tens of megabytes for a level's land).
  d.rayCell = cellSize_;
  return d;
}

}  // namespace platform
