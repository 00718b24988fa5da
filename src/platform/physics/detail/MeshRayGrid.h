#pragma once
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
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
//
// On a grid not much bigger than its triangles (a heightfield, a track's surface) the columns
// are listed a block of kBlock x kBlock at a time, when a ray first crosses the block: rays
// keep near the track, and listing a whole land took longer than all of a ride's rays. The
// room for every list is made up front, so a ray never allocates. A column's list is the
// same whenever it is made (BuildAll lists every block, as a sparse grid is listed at once).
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
  // Lists every column now.
  void BuildAll() const;
  // How many blocks are listed so far, of how many (a sparse grid: all of its one).
  std::size_t blocksBuilt() const;
  std::size_t blockCount() const;

  static constexpr btScalar kCell = 1;       // metres, the columns' width unless the mesh gives one
  static constexpr std::int64_t kBlock = 8;  // columns a side of a block

 private:
  struct Range {
    std::uint32_t begin, end;
  };
  static std::uint64_t Key(std::int64_t ix, std::int64_t iz);
  std::int64_t CellOf(btScalar x) const { return static_cast<std::int64_t>(std::floor(x / cell_)); }
  bool TestTriangle(std::uint32_t t, const btVector3& from, const btVector3& to, Hit& best) const;
  // A triangle's columns by its bounds (with the margin); false for one that is not finite.
  bool Bounds(std::uint32_t t, std::int64_t& ix0, std::int64_t& ix1, std::int64_t& iz0,
              std::int64_t& iz1) const;
  bool Meets(std::uint32_t t, std::int64_t ix, std::int64_t iz) const;
  // The column's list, or null when it has none.
  const Range* Column(std::int64_t ix, std::int64_t iz) const;
  void BuildBlock(std::size_t block) const;
  void BuildSparse();

  btScalar cell_;
  std::vector<btVector3> vertices_;  // scaled
  std::vector<std::uint32_t> indices_;
  // A sparse grid's columns.
  std::unordered_map<std::uint64_t, Range> cells_;
  // A dense grid: columns x0_.. and z0_.., nx_ by nz_ of them (ranges_ by x then z), in
  // blocks bnx_ by bnz_ (blockTriangles_ from blockStart_[b]: the triangles whose bounds meet
  // block b, in rising order).
  bool dense_ = false;
  std::int64_t x0_ = 0, z0_ = 0, nx_ = 0, nz_ = 0, bnx_ = 0, bnz_ = 0;
  mutable std::vector<Range> ranges_;
  mutable std::vector<std::uint8_t> blockBuilt_;
  mutable std::size_t blocksBuilt_ = 0;
  std::vector<std::uint32_t> blockStart_, blockTriangles_;
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> scratch_;  // (column in block, triangle)
  mutable std::vector<std::uint32_t> lists_;  // the triangles of each column, column after column
  // The query that last tested each triangle: a triangle listed in several columns a ray
  // crosses is tested once.
  mutable std::vector<std::uint32_t> testedBy_;
  mutable std::uint32_t query_ = 0;
};

}  // namespace platform::physics_detail
