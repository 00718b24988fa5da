#include "platform/physics/detail/LazyTriangleInfoMap.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>

namespace platform::physics_detail {

namespace {

// Bullet's key of a triangle's entry (part in the high bits).
int EntryKey(int part, int triangle) { return (part << (31 - MAX_NUM_PARTS_IN_BITS)) | triangle; }

// Shows one triangle of another mesh: the same vertices, that triangle's three indices.
class OneTriangleMesh final : public btStridingMeshInterface {
 public:
  explicit OneTriangleMesh(btStridingMeshInterface& whole) : whole_(whole) { setScaling(whole.getScaling()); }

  void Show(int part, int triangle) {
    part_ = part;
    triangle_ = triangle;
    setScaling(whole_.getScaling());
  }

  void getLockedVertexIndexBase(unsigned char** vertexbase, int& numverts, PHY_ScalarType& type, int& stride,
                                unsigned char** indexbase, int& indexstride, int& numfaces,
                                PHY_ScalarType& indicestype, int /*subpart*/) override {
    whole_.getLockedVertexIndexBase(vertexbase, numverts, type, stride, indexbase, indexstride, numfaces,
                                    indicestype, part_);
    *indexbase += static_cast<std::ptrdiff_t>(triangle_) * indexstride;
    numfaces = 1;
  }
  void getLockedReadOnlyVertexIndexBase(const unsigned char** vertexbase, int& numverts, PHY_ScalarType& type,
                                        int& stride, const unsigned char** indexbase, int& indexstride,
                                        int& numfaces, PHY_ScalarType& indicestype,
                                        int /*subpart*/) const override {
    whole_.getLockedReadOnlyVertexIndexBase(vertexbase, numverts, type, stride, indexbase, indexstride,
                                            numfaces, indicestype, part_);
    *indexbase += static_cast<std::ptrdiff_t>(triangle_) * indexstride;
    numfaces = 1;
  }
  void unLockVertexBase(int /*subpart*/) override { whole_.unLockVertexBase(part_); }
  void unLockReadOnlyVertexBase(int /*subpart*/) const override { whole_.unLockReadOnlyVertexBase(part_); }
  int getNumSubParts() const override { return 1; }
  void preallocateVertices(int /*numverts*/) override {}
  void preallocateIndices(int /*numindices*/) override {}

 private:
  btStridingMeshInterface& whole_;
  int part_ = 0;
  int triangle_ = 0;
};

// The one-triangle mesh as a shape whose neighbour queries go to the whole mesh's tree. The
// shown triangle is reported as the view's own (part 0, triangle 0), so the edge routine skips
// it as itself; every other triangle under a part no view has, so none is mistaken for it.
class OneTriangleShape final : public btBvhTriangleMeshShape {
 public:
  OneTriangleShape(OneTriangleMesh& view, const btBvhTriangleMeshShape& whole)
      : btBvhTriangleMeshShape(&view, true, false), whole_(whole) {}

  void Show(int part, int triangle) {
    part_ = part;
    triangle_ = triangle;
  }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    struct Renamed final : btTriangleCallback {
      btTriangleCallback* inner;
      int part, triangle;
      void processTriangle(btVector3* vertices, int p, int i) override {
        if (p == part && i == triangle)
          inner->processTriangle(vertices, 0, 0);
        else
          inner->processTriangle(vertices, -1, i);
      }
    } renamed;
    renamed.inner = callback;
    renamed.part = part_;
    renamed.triangle = triangle_;
    whole_.processAllTriangles(&renamed, aabbMin, aabbMax);
  }

 private:
  const btBvhTriangleMeshShape& whole_;
  int part_ = 0;
  int triangle_ = 0;
};

// Holds the one entry of a single triangle's run; its room is made once, so a run allocates
// nothing.
struct ScratchMap : btTriangleInfoMap {
  ScratchMap() {
    m_valueArray.reserve(1);
    m_keyArray.reserve(1);
    growTables(btHashInt(0));
  }
};

}  // namespace

class LazyTriangleInfoMap::OneTriangle {
 public:
  explicit OneTriangle(btBvhTriangleMeshShape& whole)
      : mesh_(*whole.getMeshInterface()), shape_(mesh_, whole) {}

  // Runs Bullet's edge routine on `triangle` alone and moves its entry (if it has one) into
  // `into`.
  void Run(int part, int triangle, btTriangleInfoMap& into) {
    mesh_.Show(part, triangle);
    shape_.Show(part, triangle);
    shape_.setTriangleInfoMap(nullptr);  // the routine does nothing for a shape that has a map
    scratch_.m_equalVertexThreshold = into.m_equalVertexThreshold;
    scratch_.m_planarEpsilon = into.m_planarEpsilon;
    btGenerateInternalEdgeInfo(&shape_, &scratch_);
    const btHashInt own(EntryKey(0, 0));
    if (const btTriangleInfo* entry = scratch_.find(own)) {
      into.insert(btHashInt(EntryKey(part, triangle)), *entry);
      scratch_.remove(own);
    }
  }

 private:
  OneTriangleMesh mesh_;
  OneTriangleShape shape_;
  ScratchMap scratch_;
};

LazyTriangleInfoMap::LazyTriangleInfoMap(btBvhTriangleMeshShape& shape) {
  const btStridingMeshInterface& mesh = *shape.getMeshInterface();
  done_.resize(static_cast<std::size_t>(std::max(0, mesh.getNumSubParts())));
  int triangles = 0;
  for (int part = 0; part < mesh.getNumSubParts(); ++part) {
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int numVertices = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, numVertices, type, stride, &indices, indexStride, faces,
                                          indexType, part);
    mesh.unLockReadOnlyVertexBase(part);
    done_[static_cast<std::size_t>(part)].assign(static_cast<std::size_t>(std::max(0, faces)), 0);
    triangles += std::max(0, faces);
  }
  // Room for the triangles a ride is likely to touch, so a ride's contacts seldom allocate; a
  // longer one grows the map by doubling, as Bullet's own does.
  int room = 1;
  while (room < std::min(triangles, 4096)) room *= 2;
  m_valueArray.reserve(room);
  m_keyArray.reserve(room);
  growTables(btHashInt(0));
  view_ = std::make_unique<OneTriangle>(shape);
  shape.setTriangleInfoMap(this);
}

LazyTriangleInfoMap::~LazyTriangleInfoMap() = default;

void LazyTriangleInfoMap::Prepare(int part, int triangle) {
  if (part < 0 || static_cast<std::size_t>(part) >= done_.size()) return;
  std::vector<std::uint8_t>& done = done_[static_cast<std::size_t>(part)];
  if (triangle < 0 || static_cast<std::size_t>(triangle) >= done.size() ||
      done[static_cast<std::size_t>(triangle)])
    return;
  done[static_cast<std::size_t>(triangle)] = 1;
  ++preparedCount_;
  view_->Run(part, triangle, *this);
}

void LazyTriangleInfoMap::PrepareAll() {
  for (std::size_t part = 0; part < done_.size(); ++part)
    for (std::size_t t = 0; t < done_[part].size(); ++t) Prepare(static_cast<int>(part), static_cast<int>(t));
}

}  // namespace platform::physics_detail
