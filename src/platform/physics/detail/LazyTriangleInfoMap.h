#pragma once
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::physics_detail {

// The internal-edge data of one static triangle mesh (the angle to each neighbour across a
// shared edge, which keeps a wheel from bumping on the seams between triangles), worked out
// per triangle at its first contact rather than for the whole mesh when it is made. Most of a
// track's triangles are never touched by a wheel, and the whole mesh's data was a tenth of a
// headless ride's process.
//
// Each triangle's entry is what Bullet's btGenerateInternalEdgeInfo writes for it: Bullet's own
// routine runs on a view of the mesh that holds that one triangle and looks up its neighbours
// in the whole mesh's tree, so the entries (and the contacts adjusted with them) are bit for
// bit those of the eager build. A triangle without a shared edge gets no entry, as there.
//
// The map is set on `shape` (which must not have a map yet, and whose mesh must outlive the
// map); btAdjustInternalEdgeContacts finds it there. Call Prepare(part, triangle) before adjusting a
// contact on that triangle. Single-threaded, like the physics step.
class LazyTriangleInfoMap final : public btTriangleInfoMap {
 public:
  explicit LazyTriangleInfoMap(btBvhTriangleMeshShape& shape);
  ~LazyTriangleInfoMap() override;
  LazyTriangleInfoMap(const LazyTriangleInfoMap&) = delete;
  LazyTriangleInfoMap& operator=(const LazyTriangleInfoMap&) = delete;

  // Works out `triangle`'s entry if it has not been yet. Out-of-range indices are ignored.
  void Prepare(int part, int triangle);
  // Every triangle's entry at once (what the eager build did).
  void PrepareAll();
  // How many triangles have been worked out so far.
  std::size_t prepared() const { return preparedCount_; }

  // The map of one triangle's view; public only for the view's shape to reach.
  class OneTriangle;

 private:
  std::vector<std::vector<std::uint8_t>> done_;  // per part, per triangle
  std::size_t preparedCount_ = 0;
  std::unique_ptr<OneTriangle> view_;
};

}  // namespace platform::physics_detail
