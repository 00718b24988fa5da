#include "platform/physics/detail/MeshRayGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace cranked::test {
namespace {

using platform::TriangleMesh;
using platform::Vector3;
using platform::physics_detail::MeshRayGrid;

// A rolling land of `n` x `n` cells of `size` metres, two triangles a cell, facing up.
TriangleMesh Land(int n, float size) {
  TriangleMesh m;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      m.vertices.push_back(
          {static_cast<float>(x) * size,
           2.0f * std::sin(0.21f * static_cast<float>(x)) * std::cos(0.17f * static_cast<float>(z)),
           static_cast<float>(z) * size});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const auto a = static_cast<std::uint32_t>(z * (n + 1) + x), row = static_cast<std::uint32_t>(n + 1);
      m.indices.insert(m.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  return m;
}

// Two small pieces far apart: a grid far bigger than its triangles.
TriangleMesh Scattered() {
  TriangleMesh m;
  for (const float at : {0.0f, 5000.0f}) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(),
                      {{at, 0, at}, {at, 0, at + 3}, {at + 3, 0, at}, {at + 3, 0.5f, at + 3}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  return m;
}

bool SameHit(bool a, const MeshRayGrid::Hit& ha, bool b, const MeshRayGrid::Hit& hb) {
  if (a != b) return false;
  if (!a) return true;
  return ha.triangle == hb.triangle && std::memcmp(&ha.fraction, &hb.fraction, sizeof ha.fraction) == 0 &&
         ha.normal == hb.normal;
}

// Columns listed block by block as rays come give the hits of a grid listed all at once, and
// a ray lists only the blocks it crosses.
TEST(MeshRayGrid, ListingBlocksAsRaysComeHitsAsListingAllAtOnce) {
  struct Case {
    std::string name;
    TriangleMesh mesh;
    btVector3 scale;
    btScalar cell;
    bool lazy;  // blocks listed as rays come (a sparse grid is listed at once)
  };
  std::vector<Case> cases = {
      {"land, 1 m columns", Land(40, 1.0f), {1, 1, 1}, 1, true},
      {"scaled land, its own 10 m columns", Land(30, 10.0f), {1.5f, 1, 0.5f}, 10, true},
      {"scattered pieces", Scattered(), {1, 1, 1}, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshRayGrid lazy(c.mesh, c.scale, c.cell), all(c.mesh, c.scale, c.cell);
    all.BuildAll();
    EXPECT_EQ(all.blocksBuilt(), all.blockCount());
    if (c.lazy) {
      ASSERT_GT(lazy.blockCount(), 4u);
      EXPECT_EQ(lazy.blocksBuilt(), 0u) << "nothing is listed before a ray";
    }

    // Points on the mesh: the centres of its triangles.
    const auto centre = [&](std::size_t t) {
      btVector3 sum(0, 0, 0);
      for (int k = 0; k < 3; ++k) {
        const Vector3& v = c.mesh.vertices[c.mesh.indices[3 * t + static_cast<std::size_t>(k)]];
        sum += btVector3(v.x * c.scale.x(), v.y * c.scale.y(), v.z * c.scale.z());
      }
      return sum / 3;
    };
    // A short ray straight down lists one block (or two on a seam).
    const btVector3 middle = centre(c.mesh.triangleCount() / 2);
    MeshRayGrid::Hit h;
    EXPECT_TRUE(lazy.Cast(middle + btVector3(0, 5, 0), middle - btVector3(0, 5, 0), 1, h));
    if (c.lazy) {
      EXPECT_LE(lazy.blocksBuilt(), 2u);
    }

    // Down under wheels, slanting across many columns, from below (back faces pass), and
    // starting outside the grid.
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::size_t> pick(0, c.mesh.triangleCount() - 1);
    std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
    const auto inside = [&] { return centre(pick(rng)) + btVector3(jitter(rng), 0, jitter(rng)); };
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
      btVector3 from = inside(), to = from;
      switch (i % 4) {
        case 0:
          from += btVector3(0, 4, 0), to -= btVector3(0, 4, 0);
          break;
        case 1:
          from += btVector3(0, 6, 0), to = inside() - btVector3(0, 6, 0);
          break;
        case 2:
          from -= btVector3(0, 6, 0), to += btVector3(0, 6, 0);
          break;
        default:
          from = centre(0) - btVector3(30, -8, 30), to = inside() - btVector3(0, 8, 0);
          break;
      }
      const btScalar limit = i % 7 == 0 ? btScalar(0.4) : btScalar(1);
      MeshRayGrid::Hit a, b;
      const bool ha = lazy.Cast(from, to, limit, a), hb = all.Cast(from, to, limit, b);
      hits += ha;
      EXPECT_TRUE(SameHit(ha, a, hb, b)) << "ray " << i;
    }
    EXPECT_GT(hits, 50) << "most rays aim at the mesh";
  }
}

}  // namespace
}  // namespace cranked::test
