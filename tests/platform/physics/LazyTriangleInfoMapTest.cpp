#include "platform/physics/detail/LazyTriangleInfoMap.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace cranked::test {
namespace {

using platform::physics_detail::LazyTriangleInfoMap;

struct Mesh {
  std::vector<float> xyz;  // three per vertex
  std::vector<int> indices;
  int triangles() const { return static_cast<int>(indices.size() / 3); }
};

// A grid of `n` x `n` cells with bumps of both signs, so its edges are flat, convex and
// concave.
Mesh Bumpy(int n) {
  Mesh m;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float y = 0.3f * std::sin(1.3f * static_cast<float>(x)) * std::cos(0.9f * static_cast<float>(z));
      m.xyz.insert(m.xyz.end(), {static_cast<float>(x), (x + z) % 3 == 0 ? 0.0f : y, static_cast<float>(z)});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int a = z * (n + 1) + x;
      m.indices.insert(m.indices.end(), {a, a + n + 1, a + 1, a + 1, a + n + 1, a + n + 2});
    }
  return m;
}

// Three fins on one edge (each edge has more than one neighbour, so the last one Bullet
// visits decides), a sliver next to them, a degenerate triangle, and a neighbour whose shared
// corners differ from the fin's by less than the match distance without being the same
// vertices.
Mesh Fins() {
  Mesh m;
  m.xyz = {0,        0,       0,   1,    0,        0,  0.5f, 1,    0,
           0.5f,     -0.5f,   1,   0.5f, -0.5f,    -1,                    // 0-4
           2,        0,       0,   3,    0,        0,                     // 5-6 (degenerate)
           0.00005f, 0,       0,   0.5f, 1.00003f, 0,  -1,   0.5f, 0.2f,  // 7-9
           1,        0.0001f, 0.0f};                                      // 10 (sliver)
  m.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4, 2, 1, 0, 5, 6, 5, 7, 9, 8, 0, 10, 1};
  return m;
}

struct Case {
  std::string name;
  Mesh mesh;
  btVector3 scale;
};

struct Shape {
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  Shape(Mesh& m, const btVector3& scale) {
    array = std::make_unique<btTriangleIndexVertexArray>(m.triangles(), m.indices.data(), 3 * sizeof(int),
                                                         static_cast<int>(m.xyz.size() / 3), m.xyz.data(),
                                                         3 * sizeof(float));
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    if (scale != btVector3(1, 1, 1)) shape->setLocalScaling(scale);
  }
};

bool Same(const btTriangleInfo* a, const btTriangleInfo* b) {
  if (!a || !b) return a == b;
  return a->m_flags == b->m_flags &&
         std::memcmp(&a->m_edgeV0V1Angle, &b->m_edgeV0V1Angle, sizeof(btScalar)) == 0 &&
         std::memcmp(&a->m_edgeV1V2Angle, &b->m_edgeV1V2Angle, sizeof(btScalar)) == 0 &&
         std::memcmp(&a->m_edgeV2V0Angle, &b->m_edgeV2V0Angle, sizeof(btScalar)) == 0;
}

// Each triangle's entry, worked out alone and in any order, is bit for bit the one the whole
// mesh's eager build writes (or absent where that has none).
TEST(LazyTriangleInfoMap, EntriesMatchTheWholeMeshBuildInAnyOrder) {
  std::vector<Case> cases = {{"bumpy grid", Bumpy(12), {1, 1, 1}},
                             {"scaled bumpy grid", Bumpy(7), {2.5f, 0.5f, 1.5f}},
                             {"fins, slivers and near matches", Fins(), {1, 1, 1}}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shape eagerShape(c.mesh, c.scale), lazyShape(c.mesh, c.scale), shuffledShape(c.mesh, c.scale);
    btTriangleInfoMap eager;
    btGenerateInternalEdgeInfo(eagerShape.shape.get(), &eager);
    ASSERT_GT(eager.size(), 0);

    LazyTriangleInfoMap lazy(*lazyShape.shape);
    EXPECT_EQ(lazyShape.shape->getTriangleInfoMap(), &lazy);
    EXPECT_EQ(lazy.size(), 0) << "nothing is worked out before it is asked for";
    lazy.PrepareAll();

    LazyTriangleInfoMap shuffled(*shuffledShape.shape);
    std::vector<int> order(static_cast<std::size_t>(c.mesh.triangles()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int t : order) {
      shuffled.Prepare(0, t);
      shuffled.Prepare(0, t);  // a second request changes nothing
    }

    EXPECT_EQ(lazy.size(), eager.size());
    EXPECT_EQ(shuffled.size(), eager.size());
    EXPECT_EQ(shuffled.prepared(), order.size());
    for (int t = 0; t < c.mesh.triangles(); ++t) {
      SCOPED_TRACE("triangle " + std::to_string(t));
      EXPECT_TRUE(Same(lazy.find(btHashInt(t)), eager.find(btHashInt(t))));
      EXPECT_TRUE(Same(shuffled.find(btHashInt(t)), eager.find(btHashInt(t))));
    }
  }
}

TEST(LazyTriangleInfoMap, IgnoresTrianglesOutsideTheMesh) {
  Mesh m = Bumpy(2);
  Shape s(m, {1, 1, 1});
  LazyTriangleInfoMap lazy(*s.shape);
  for (auto [part, triangle] : {std::pair{0, -1}, {0, m.triangles()}, {1, 0}, {-1, 0}})
    lazy.Prepare(part, triangle);
  EXPECT_EQ(lazy.prepared(), 0u);
  EXPECT_EQ(lazy.size(), 0);
}

}  // namespace
}  // namespace cranked::test
