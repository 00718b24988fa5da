#pragma once
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/TriangleMesh.h"

namespace platform::physics_detail {

// Ray queries against a static triangle mesh, by a grid of columns (1 m unless the mesh says
// otherwise: a heightfield's are its own cells) over the mesh's own x-z plane. A riding surface is a strip of
// long, thin triangles across the track: on a diagonal stretch their bounding boxes overlap by the dozen, and
// a tree of boxes walks a hundred nodes for the half-metre ray under a wheel. A column lists only the
// triangles that really cross it, so a near-vertical ray tests the few under it.
//
// Hits are what the physics engine's own mesh ray test reports: front faces only (a ray
// from behind a triangle passes through it), the nearest one, the face's unit normal in
// the mesh's space and the triangle's index.
class MeshRayGrid {
 public:
  struct Hit {
    btScalar fraction = 1;  // of the segment from -> to
    btVector3 normal{0, 1, 0};
    int triangle = -1;
  };

  // `scale` multiplies the mesh's vertices, as the shape's local scaling does; `cell` is the
  // columns' width in metres.
  MeshRayGrid(const TriangleMesh& mesh, const btVector3& scale, btScalar cell = kCell);

  // The nearest front-facing triangle the segment crosses before `limit` (a fraction of it),
  // in the mesh's own space. False (and `hit` untouched) when there is none.
  bool Cast(const btVector3& from, const btVector3& to, btScalar limit, Hit& hit) const;

  static constexpr btScalar kCell = 1;  // metres, the columns' width unless the mesh gives one

 private:
  struct Range {
    std::uint32_t begin, end;
  };
  static std::uint64_t Key(std::int64_t ix, std::int64_t iz);
  std::int64_t CellOf(btScalar x) const { return static_cast<std::int64_t>(std::floor(x / cell_)); }
  bool TestTriangle(std::uint32_t t, const btVector3& from, const btVector3& to, Hit& best) const;

  btScalar cell_;
  std::vector<btVector3> vertices_;  // scaled
  std::vector<std::uint32_t> indices_;
  std::unordered_map<std::uint64_t, Range> cells_;
  std::vector<std::uint32_t> lists_;  // the triangles of each cell, cell after cell
  // The query that last tested each triangle: a triangle listed in several columns a ray
  // crosses is tested once.
  mutable std::vector<std::uint32_t> testedBy_;
  mutable std::uint32_t query_ = 0;
};

}  // namespace platform::physics_detail
