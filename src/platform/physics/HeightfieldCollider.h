#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

// Terrain from a regular grid of heights: `columns` samples along local x, `rows` along
// local z, `cellSize` metres apart, the first sample at the local origin; heights in
// metres (row-major: heights[row * columns + column]). It collides as a welded static
// triangle mesh (two triangles per cell), with the same wheel treatment as MeshCollider.
class HeightfieldCollider final : public Collider {
 public:
  // Fails (logs, returns false, keeps the previous grid) when the sizes do not match or
  // there are fewer than 2x2 samples or the cell size is not positive.
  bool SetHeights(int columns, int rows, float cellSize, std::vector<float> heights);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  float cellSize() const { return cellSize_; }
  // Height at a local (x, z) by bilinear interpolation, clamped to the grid.
  float SampleHeight(float x, float z) const;
  ColliderShape Describe() const override;

 private:
  int columns_ = 0;
  int rows_ = 0;
  float cellSize_ = 1.0f;
  std::vector<float> heights_;
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace platform
