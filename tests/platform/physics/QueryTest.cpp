#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace cranked::test {
namespace {

using platform::GameObject;
using platform::Physics;
using platform::RaycastHit;
using platform::Vector3;

// A flat grid of `cells` x `cells` squares, `size` metres each, at height y, split into two
// meshes' worth of triangles that share the seam vertices only by position (the collider
// welds them).
void FlatGrid(int cells, float size, float y, std::vector<Vector3>& v, std::vector<std::uint32_t>& idx) {
  const float half = static_cast<float>(cells) * size * 0.5f;
  for (int piece = 0; piece < 2; ++piece) {
    const std::uint32_t base = static_cast<std::uint32_t>(v.size());
    const int z0 = piece * cells / 2, z1 = (piece + 1) * cells / 2;
    for (int z = z0; z <= z1; ++z) {
      for (int x = 0; x <= cells; ++x) {
        v.push_back({static_cast<float>(x) * size - half, y, static_cast<float>(z) * size - half});
      }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z < z1 - z0; ++z) {
      for (int x = 0; x < cells; ++x) {
        const std::uint32_t a = base + static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
        idx.insert(idx.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
      }
    }
  }
}

TEST_F(PhysicsTest, RaycastDistanceIsExactAgainstBoxAndMesh) {
  Ground(0.0f);  // top face at y = 0
  GameObject& ramp = Object("ramp", {20, 0, 0});
  std::vector<Vector3> v;
  std::vector<std::uint32_t> idx;
  FlatGrid(10, 1.0f, 0.75f, v, idx);
  auto& mesh = ramp.AddComponent<platform::MeshCollider>();
  ASSERT_TRUE(mesh.SetMesh(v, idx));
  EXPECT_LT(mesh.mesh()->vertices.size(), v.size());  // the seam row was welded

  struct Case {
    Vector3 origin;
    float maxDistance;
    bool hit;
    float distance;
    const char* name;
  };
  const Case cases[] = {
      {{0.3f, 5.0f, 0.2f}, Physics::kInfinity, true, 5.0f, "ground"},
      {{-7.1f, 123.4f, 3.3f}, Physics::kInfinity, true, 123.4f, "ground"},
      {{0.3f, 5.0f, 0.2f}, 4.9f, false, 0, ""},
      {{20.37f, 3.0f, 1.61f}, Physics::kInfinity, true, 2.25f, "ramp"},
      {{20.0f, 3.0f, 0.0f}, 10.0f, true, 2.25f, "ramp"},  // on a welded vertex
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = Physics::Raycast(c.origin, {0, -1, 0}, hit, c.maxDistance);
    EXPECT_EQ(got, c.hit) << c.origin.x;
    if (!got || !c.hit) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.origin.x;
    EXPECT_NEAR(hit.point.y, c.origin.y - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject().name(), c.name);
  }
  // From below, the mesh's back faces are not hit; the ray goes on to nothing.
  EXPECT_FALSE(Physics::Raycast({20, 0.5f, 0}, {0, 1, 0}));
}

TEST_F(PhysicsTest, RaycastMasksLayersAndSkipsTriggersAndTheShapeItStartsIn) {
  Ground(0.0f);
  GameObject& shelf = Object("shelf", {0, 2, 0});
  auto& box = shelf.AddComponent<platform::BoxCollider>();
  box.SetSize({1, 0.2f, 1});
  GameObject& zone = Object("zone", {0, 4, 0});
  auto& trig = zone.AddComponent<platform::BoxCollider>();
  trig.SetIsTrigger(true);

  struct Case {
    int shelfLayer;
    platform::LayerMask mask;
    const char* expected;
  };
  const Case cases[] = {
      {0, Physics::kDefaultRaycastLayers, "shelf"},
      {8, Physics::kDefaultRaycastLayers, "shelf"},
      {8, ~(1u << 8), "ground"},
      {Physics::kIgnoreRaycastLayer, Physics::kDefaultRaycastLayers, "ground"},
      {Physics::kIgnoreRaycastLayer, Physics::kAllLayers, "shelf"},
  };
  for (const Case& c : cases) {
    shelf.SetLayer(c.shelfLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::kInfinity, c.mask));
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << c.shelfLayer;
  }
  // From inside a ball the ray leaves it without a hit and finds the ground below.
  platform::Rigidbody& ball = Ball("ball", {5, 2, 0}, 0.5f);
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ball.position(), {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ground");
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  ASSERT_TRUE(Physics::Raycast(ball.position() + Vector3{0, 3, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody.get(), &ball);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

  shelf.SetLayer(0);
  const auto all = Physics::RaycastAll({0, 10, 0}, {0, -1, 0});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_LT(all[0].distance, all[1].distance);
  const auto near = Physics::OverlapSphere({0, 0.1f, 0}, 0.3f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject().name(), "ground");
}

// The game's own ray test of a static mesh must find what Bullet's finds: the same nearest
// front face, at the same distance, with the same normal and triangle. The mesh has what
// riding surfaces have (a welded grid, long thin triangles on a diagonal, a ramp) and a wall
// standing on edge, turned and moved; the rays come from every side.
TEST_F(PhysicsTest, MeshRaysFindWhatBulletFinds) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse columns" : "dense columns");
    std::vector<Vector3> v;
    std::vector<std::uint32_t> idx;
    FlatGrid(8, 1.5f, 0.0f, v, idx);
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {  // a b c d counter-clockwise from the front
      const auto base = static_cast<std::uint32_t>(v.size());
      v.insert(v.end(), {a, b, c, d});
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (int i = 0; i < 30; ++i) {  // a strip 7 m wide of 0.4 m slivers, 37 degrees off the axes
      const float c = std::cos(0.65f), s = std::sin(0.65f), t0 = 0.4f * static_cast<float>(i), t1 = t0 + 0.4f;
      auto at = [&](float along, float across) {
        return Vector3(8 + along * s + across * c, 0.5f + 0.05f * along, along * c - across * s);
      };
      quad(at(t0, -3.5f), at(t1, -3.5f), at(t1, 3.5f), at(t0, 3.5f));  // facing up
    }
    quad({-6, 0, 8}, {-6, 2.5f, 14}, {6, 2.5f, 14}, {6, 0, 8});  // a ramp rising along +z
    quad({-6, 0, -8}, {-6, 3, -8}, {6, 3, -8}, {6, 0, -8});      // a wall facing -z
    GameObject& shape = Object("shape", {2, 1, -3});
    shape.transform().SetRotation(platform::rot(4.0f, 30.0f, -3.0f));
    // A pad 40 km off makes the columns sparse: the grid then sorts its lists instead of
    // counting them out.
    if (sparse) quad({40000, 0, 0}, {40000, 0, 1}, {40001, 0, 1}, {40001, 0, 0});
    ASSERT_TRUE(shape.AddComponent<platform::MeshCollider>().SetMesh(v, idx));
    Step();

    struct TriangleCallback : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      int triangle = -1;
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, world);
      }
    };
    std::uint32_t seed = 12345;
    auto uniform = [&](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const float length = 30.0f;
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
      const Vector3 from(uniform(-5, 12), uniform(-1, 6), uniform(-10, 12));
      Vector3 dir(uniform(-1, 1), uniform(-1, -0.05f), uniform(-1, 1));
      if (i % 3 == 0) dir = {uniform(-0.02f, 0.02f), -1, uniform(-0.02f, 0.02f)};  // as under a wheel
      if (i % 5 == 0)
        dir = {uniform(-0.5f, 0.5f), uniform(-0.2f, 0.2f), i % 2 ? 1.0f : -1.0f};  // at the wall
      dir = glm::normalize(dir);
      const btVector3 a(from.x, from.y, from.z), b = a + btVector3(dir.x, dir.y, dir.z) * length;
      TriangleCallback bullet(a, b);
      bullet.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
      physics().bulletWorld().rayTest(a, b, bullet);
      RaycastHit hit;
      const bool got = Physics::Raycast(from, dir, hit, length);
      ASSERT_EQ(got, bullet.hasHit()) << "ray " << i;
      if (!got) continue;
      ++hits;
      SCOPED_TRACE("ray " + std::to_string(i));
      EXPECT_NEAR(hit.distance, bullet.m_closestHitFraction * length, 1e-4f);
      const btVector3 n = bullet.m_hitNormalWorld;
      EXPECT_GT(glm::dot(hit.normal, Vector3(n.x(), n.y(), n.z())), 0.9999f);
      if (std::fabs(hit.distance - bullet.m_closestHitFraction * length) > 1e-5f) {
        EXPECT_EQ(hit.triangleIndex, bullet.triangle);  // a tie on a shared edge may name either
      }
    }
    EXPECT_GT(hits, 150);  // the rays do meet the mesh, from many sides
    shape.SetActive(false);
    Step();
  }
}

// The yes-or-no ray answers as the nearest-hit one does, for every kind of thing a ray can
// meet, skip or be masked from: it only stops searching sooner.
TEST_F(PhysicsTest, AYesOrNoRayAnswersAsTheNearestHitDoes) {
  Ground(0.0f);
  std::vector<Vector3> v;
  std::vector<std::uint32_t> idx;
  FlatGrid(6, 1.0f, 0.6f, v, idx);
  GameObject& mesh = Object("mesh", {-4, 0, 2});
  ASSERT_TRUE(mesh.AddComponent<platform::MeshCollider>().SetMesh(v, idx));
  GameObject& shelf = Object("shelf", {3, 2, -2});
  shelf.SetLayer(8);
  shelf.AddComponent<platform::BoxCollider>().SetSize({3, 0.2f, 3});
  GameObject& trig = Object("trigger", {0, 3, 0});
  auto& trigBox = trig.AddComponent<platform::BoxCollider>();
  trigBox.SetSize({6, 2, 6});
  trigBox.SetIsTrigger(true);
  GameObject& hidden = Object("hidden", {-2, 1, -3});
  hidden.SetLayer(Physics::kIgnoreRaycastLayer);
  hidden.AddComponent<platform::BoxCollider>().SetSize({2, 2, 2});
  platform::Rigidbody& ball = Ball("ball", {1, 1.5f, 3}, 0.5f);
  ball.SetKinematic(true);
  Step();

  const platform::LayerMask masks[] = {Physics::kDefaultRaycastLayers, Physics::kAllLayers, ~(1u << 8),
                                       1u << 8};
  std::uint32_t seed = 777;
  auto uniform = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int yes = 0, no = 0;
  for (int i = 0; i < 400; ++i) {
    Vector3 from(uniform(-7, 7), uniform(-0.5f, 5), uniform(-7, 7));
    if (i % 7 == 0)
      from = ball.position() + Vector3(uniform(-0.2f, 0.2f), 0, uniform(-0.2f, 0.2f));  // inside the ball
    const Vector3 dir(uniform(-1, 1), uniform(-1, 0.3f), uniform(-1, 1));
    const float length = i % 3 == 0 ? Physics::kInfinity : uniform(0.1f, 4.0f);
    const platform::LayerMask mask = masks[i % 4];
    RaycastHit hit;
    const bool nearest = Physics::Raycast(from, dir, hit, length, mask);
    EXPECT_EQ(Physics::Raycast(from, dir, length, mask), nearest) << "ray " << i;
    (nearest ? yes : no)++;
  }
  EXPECT_GT(yes, 80);
  EXPECT_GT(no, 80);
}

// Rays meet a turned box on the face they enter through, at the exact distance, with that
// face's normal; from inside it they pass on as out of any convex shape.
TEST_F(PhysicsTest, RaysMeetATurnedBoxExactlyOnTheFaceTheyEnter) {
  Ground(-20.0f);
  GameObject& crate = Object("crate", {1, 3, -2});
  const platform::Quaternion turn = platform::rot(25.0f, 40.0f, -15.0f);
  crate.transform().SetRotation(turn);
  crate.AddComponent<platform::BoxCollider>().SetSize({2, 1, 4});
  Step();
  const platform::Transform& t = crate.transform();

  struct Case {
    Vector3 from, dir;  // in the crate's own axes
    float distance;     // 0: no hit on the crate
    Vector3 normal;     // in the crate's own axes
  };
  const float r2 = std::sqrt(2.0f);
  const Case cases[] = {
      {{0.3f, 5.0f, 0.2f}, {0, -1, 0}, 4.5f, {0, 1, 0}},
      {{5.0f, 0.1f, 1.0f}, {-1, 0, 0}, 4.0f, {1, 0, 0}},
      {{0.0f, 0.0f, -9.0f}, {0, 0, 1}, 7.0f, {0, 0, -1}},
      {{3.0f, 3.0f, 0.0f}, {-1 / r2, -1 / r2, 0}, 2.5f * r2, {0, 1, 0}},  // past the edge's x face
      {{0.0f, 0.6f, -9.0f}, {0, 0, 1}, 0, {}},                            // above the top, parallel
      {{0.5f, 0.0f, 1.0f}, {0, -1, 0}, 0, {}},                            // from inside
  };
  for (const Case& c : cases) {
    const Vector3 from = t.TransformPoint(c.from), dir = t.TransformDirection(c.dir);
    RaycastHit hit;
    const bool got = Physics::Raycast(from, dir, hit);
    const bool onCrate = got && hit.collider->gameObject().name() == "crate";
    ASSERT_EQ(onCrate, c.distance > 0) << c.from.x << "," << c.from.y << "," << c.from.z;
    if (!onCrate) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    const Vector3 n = t.TransformDirection(c.normal);
    EXPECT_NEAR(glm::dot(hit.normal, n), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(hit.point - (from + dir * c.distance)), 0.0f, 1e-5f);
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(Physics::RaycastAll(from, dir, c.distance + 0.01f).size(), 1u);
  }
}

// A body's colliders share one Bullet object; a ray must still see each collider whose
// layer its mask takes, and pass through the body when it takes none of them.
TEST_F(PhysicsTest, ARaySeesTheCollidersOfABodyThatAreOnItsLayers) {
  Ground(0.0f, 3);
  GameObject& cart = Object("cart", {0, 2, 0});
  cart.AddComponent<platform::BoxCollider>().SetSize({1, 0.2f, 1});
  GameObject& lamp = Object("lamp", {0, 3, 0}, &cart.transform());
  lamp.AddComponent<platform::SphereCollider>().SetRadius(0.25f);
  cart.AddComponent<platform::Rigidbody>().SetKinematic(true);
  Step();

  struct Case {
    int cartLayer, lampLayer;
    platform::LayerMask mask;
    const char* expected;
  };
  const Case cases[] = {
      {8, 0, Physics::kDefaultRaycastLayers, "lamp"},
      {8, 0, ~(1u << 0), "cart"},
      {8, 0, ~(1u << 8), "lamp"},
      {8, 0, ~((1u << 0) | (1u << 8)), "ground"},
      {8, 8, ~(1u << 8), "ground"},
      {8, 8, 1u << 8, "lamp"},
  };
  for (const Case& c : cases) {
    cart.SetLayer(c.cartLayer);
    lamp.SetLayer(c.lampLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::kInfinity, c.mask)) << c.expected;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected)
        << c.cartLayer << "/" << c.lampLayer << " mask " << c.mask;
  }
  // From the lamp's centre the ray leaves the lamp unseen and meets the cart below it, then
  // (the cart left out) the ground: the nearest hit whatever order the objects come in.
  lamp.SetLayer(0);
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers));
  EXPECT_EQ(hit.collider->gameObject().name(), "cart");
  EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, Physics::kInfinity, ~(1u << 8)));
  EXPECT_EQ(hit.collider->gameObject().name(), "ground");
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// The bump a sphere wheel gets from the triangle ahead on a triangle mesh: rolling at
// 8 m/s over 1 m cells and across a welded seam it stays within a millimetre of the ground.
TEST_F(PhysicsTest, SphereRollsAcrossAWeldedMeshWithoutBumps) {
  GameObject& track = Object("track", {0, 0, 0});
  std::vector<Vector3> v;
  std::vector<std::uint32_t> idx;
  FlatGrid(40, 1.0f, 0.0f, v, idx);
  ASSERT_TRUE(track.AddComponent<platform::MeshCollider>().SetMesh(v, idx));
  const float r = 0.33f;
  platform::Rigidbody& wheel = Ball("wheel", {0.25f, r, -18.0f}, r, 2.0f);
  wheel.maxAngularVelocity = platform::Rigidbody::kUnlimited;
  wheel.SetVelocity({0, 0, 8});
  wheel.SetAngularVelocity({8 / r, 0, 0});
  Step(5);
  float maxLift = 0;
  for (int i = 0; i < 150; ++i) {
    Step();
    maxLift = std::max(maxLift, wheel.position().y - r);
  }
  EXPECT_GT(wheel.position().z, 3.0f);  // crossed the seam at z = 0
  EXPECT_LT(maxLift, 0.001f) << maxLift;
}

}  // namespace
}  // namespace cranked::test

#include "platform/physics/HeightfieldCollider.h"

namespace cranked::test {
namespace {

TEST_F(PhysicsTest, HeightfieldIsHitAtItsSampledHeight) {
  platform::GameObject& hill = Object("hill", {-30, 0, -30});
  auto& hf = hill.AddComponent<platform::HeightfieldCollider>();
  std::vector<float> h;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 6; ++c) h.push_back(0.3f * static_cast<float>(c) + 0.1f * static_cast<float>(r * r));
  }
  ASSERT_TRUE(hf.SetHeights(6, 5, 2.0f, h));
  for (const Vector3 local : {Vector3{1.3f, 0, 2.7f}, Vector3{7.9f, 0, 5.2f}, Vector3{4.0f, 0, 4.0f}}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3{-30, 10, -30} + local, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, hf.SampleHeight(local.x, local.z), 1e-3f) << local.x;
    EXPECT_EQ(hit.collider.get(), &hf);
  }
  // A wrong grid is refused and the old one kept.
  EXPECT_FALSE(hf.SetHeights(6, 5, 2.0f, std::vector<float>(7, 0.0f)));
  EXPECT_FALSE(hf.SetHeights(1, 5, 2.0f, std::vector<float>(5, 0.0f)));
  EXPECT_EQ(hf.columns(), 6);
}

TEST(TriangleMeshTest, WeldingRefusesBrokenArraysAndDropsDegenerateTriangles) {
  using platform::TriangleMesh;
  const std::vector<Vector3> quad = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
  struct Case {
    std::vector<std::uint32_t> indices;
    bool ok;
    std::size_t vertices, triangles;
  };
  const Case cases[] = {
      {{0, 2, 1, 3, 4, 5}, true, 4, 2},  // two triangles sharing an edge by position
      {{0, 2, 1, 1, 3, 2}, true, 4, 1},  // the second collapses (1 and 3 coincide)
      {{0, 2}, false, 0, 0},
      {{0, 2, 9}, false, 0, 0},
  };
  for (const Case& c : cases) {
    TriangleMesh m;
    std::string error;
    EXPECT_EQ(TriangleMesh::Welded(quad, c.indices, m, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
  }
}

}  // namespace
}  // namespace cranked::test

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"

namespace cranked::test {
namespace {

// Shape sizes, axes and object scale, read back by rays from above and from the side.
TEST_F(PhysicsTest, ShapesHaveTheirSizeAlongTheirAxis) {
  struct Case {
    const char* kind;
    int direction;
    Vector3 scale;
    float top;   // highest y
    float side;  // largest x
  };
  const Case cases[] = {
      {"capsule", 1, {1, 1, 1}, 1.0f, 0.25f},  // radius 0.25, height 2 along y
      {"capsule", 0, {1, 1, 1}, 0.25f, 1.0f},
      {"capsule", 2, {1, 1, 1}, 0.25f, 0.25f},
      {"cylinder", 1, {1, 1, 1}, 1.0f, 0.25f},
      {"cylinder", 0, {1, 1, 1}, 0.25f, 1.0f},
      {"box", 0, {2, 3, 1}, 0.3f * 3 / 2, 0.4f * 2 / 2},  // size (0.4, 0.3, 0.5), scaled
      {"sphere", 0, {1, 3, 1}, 0.2f * 3, 0.2f * 3},       // largest scale component
  };
  float x = 0;
  for (const Case& c : cases) {
    x += 10;
    GameObject& g = Object(c.kind, {x, 5, 0});
    g.transform().SetLocalScale(c.scale);
    const std::string kind = c.kind;
    if (kind == "capsule") {
      auto& s = g.AddComponent<platform::CapsuleCollider>();
      s.SetRadius(0.25f);
      s.SetHeight(2.0f);
      s.SetDirection(c.direction);
    } else if (kind == "cylinder") {
      auto& s = g.AddComponent<platform::CylinderCollider>();
      s.SetRadius(0.25f);
      s.SetHeight(2.0f);
      s.SetDirection(c.direction);
    } else if (kind == "box") {
      g.AddComponent<platform::BoxCollider>().SetSize({0.4f, 0.3f, 0.5f});
    } else {
      g.AddComponent<platform::SphereCollider>().SetRadius(0.2f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 20, 0}, {0, -1, 0}, hit)) << kind << c.direction;
    EXPECT_NEAR(hit.point.y, 5 + c.top, 2e-3f) << kind << c.direction;
    ASSERT_TRUE(Physics::Raycast({x + 5, 5, 0}, {-1, 0, 0}, hit)) << kind << c.direction;
    EXPECT_NEAR(hit.point.x, x + c.side, 2e-3f) << kind << c.direction;
  }
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// Static colliders follow their objects (and their objects' parents) from the next step.
TEST_F(PhysicsTest, MovedStaticCollidersAreFoundWhereTheyWentAfterAStep) {
  GameObject& group = Object("group", {0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    GameObject& prop =
        Object("prop" + std::to_string(i), {static_cast<float>(i) * 3, 0, 0}, &group.transform());
    prop.AddComponent<platform::BoxCollider>();  // 1 m cube, top at 0.5
  }
  RaycastHit hit;
  auto topAt = [&](float x) { return Physics::Raycast({x, 10, 0}, {0, -1, 0}, hit) ? hit.point.y : -100.0f; };
  EXPECT_NEAR(topAt(3), 0.5f, 1e-3f);
  GameObject::Find("prop1")->transform().SetLocalPosition({3, 2, 0});
  Step();
  EXPECT_NEAR(topAt(3), 2.5f, 1e-3f);
  EXPECT_NEAR(topAt(6), 0.5f, 1e-3f);
  group.transform().SetPosition({0, 1, 0});
  Step();
  EXPECT_NEAR(topAt(0), 1.5f, 1e-3f);
  EXPECT_NEAR(topAt(3), 3.5f, 1e-3f);
  EXPECT_NEAR(topAt(6), 1.5f, 1e-3f);
}

}  // namespace
}  // namespace cranked::test

#include <functional>

namespace cranked::test {
namespace {

// A static collider hears of every move that reaches it, however its chain of parents was
// moved, read or left unread before, and stops following once it has left the world.
TEST(StaticColliderTest, FollowsEveryMoveOfItsChainFromTheNextStep) {
  using platform::Transform;
  struct Chain {
    Transform* a;     // root
    Transform* b;     // a's child
    Transform* prop;  // b's child: a 1 m box, top at 0.5 where it starts
    Transform* lift;  // another root, 4 m up
  };
  struct Case {
    const char* name;
    bool secondCollider;  // the prop also carries a box 1 m higher
    std::function<void(Chain&)> first;
    float top1;  // after one step (-100: the ray misses)
    std::function<void(Chain&)> then;
    float top2;  // after another step
  };
  const platform::Quaternion flip = platform::AngleAxis(180.0f, {1, 0, 0});
  const Case cases[] = {
      {"own move", false,
       [](Chain& c) {
         c.prop->SetLocalPosition({0, 2, 0});
       },
       2.5f,
       [](Chain& c) {
         c.prop->SetLocalPosition({0, 1, 0});
       },
       1.5f},
      {"parent, then grandparent", false,
       [](Chain& c) {
         c.b->SetLocalPosition({0, 1, 0});
       },
       1.5f,
       [](Chain& c) {
         c.a->SetPosition({0, 2, 0});
       },
       3.5f},
      {"grandparent twice with nothing read between", false,
       [](Chain& c) {
         c.a->SetPosition({0, 1, 0});
         c.a->SetPosition({0, 3, 0});
       },
       3.5f,
       [](Chain& c) {
         c.b->SetLocalPosition({0, -1, 0});
       },
       2.5f},
      {"parent moved, prop read, grandparent moved", false,
       [](Chain& c) {
         c.b->SetLocalPosition({0, 1, 0});
         (void)c.prop->position();
         c.a->SetPosition({0, 1, 0});
       },
       2.5f,
       [](Chain& c) {
         c.a->SetPosition({0, 0, 0});
       },
       1.5f},
      {"parent moved unread, then the prop itself", false,
       [](Chain& c) {
         c.b->SetLocalPosition({0, 1, 0});
         c.prop->SetLocalPosition({0, 1, 0});
       },
       2.5f,
       [](Chain& c) {
         c.b->SetLocalPosition({0, 0, 0});
       },
       1.5f},
      {"ancestor turns", false,
       [](Chain& c) {
         c.b->SetLocalPosition({0, 2, 0});
       },
       2.5f, [flip](Chain& c) { c.a->SetRotation(flip); }, -1.5f},
      {"reparented under a raised root", false, [](Chain& c) { c.prop->SetParent(c.lift, false); }, 4.5f,
       [](Chain& c) {
         c.lift->SetPosition({0, 1, 0});
       },
       1.5f},
      {"moved while switched off", false,
       [](Chain& c) {
         c.prop->gameObject().SetActive(false);
         c.prop->SetLocalPosition({0, 2, 0});
         c.prop->gameObject().SetActive(true);
       },
       2.5f,
       [](Chain& c) {
         c.a->SetPosition({0, 1, 0});
       },
       3.5f},
      {"moved, then switched off before the step", false,
       [](Chain& c) {
         c.b->SetLocalPosition({0, 2, 0});
         c.prop->gameObject().SetActive(false);
       },
       -100.0f,
       [](Chain& c) {
         c.prop->gameObject().SetActive(true);
         c.a->SetPosition({0, 1, 0});
       },
       3.5f},
      {"second collider of the object leaves", true,
       [](Chain& c) {
         std::vector<platform::BoxCollider*> boxes;
         c.prop->gameObject().GetComponents(boxes);
         boxes[1]->SetEnabled(false);
         c.prop->SetLocalPosition({0, 2, 0});
       },
       2.5f,
       [](Chain& c) {
         c.a->SetPosition({0, 1, 0});
       },
       3.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestWorld tw;
    platform::World& w = tw.world();
    Chain c{};
    c.a = &w.CreateObject("a").transform();
    c.b = &w.CreateObject("b", c.a).transform();
    platform::GameObject& prop = w.CreateObject("prop", c.b);
    c.prop = &prop.transform();
    c.lift = &w.CreateObject("lift").transform();
    c.lift->SetPosition({0, 4, 0});
    prop.AddComponent<platform::BoxCollider>();
    if (k.secondCollider) prop.AddComponent<platform::BoxCollider>().SetCenter({0, 1, 0});
    auto& physics = platform::PhysicsWorld::Of(w);
    auto topAt = [&] {
      RaycastHit hit;
      return Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit) ? hit.point.y : -100.0f;
    };
    physics.PhysicsStep(0.02f);
    ASSERT_NEAR(topAt(), k.secondCollider ? 1.5f : 0.5f, 1e-3f);
    k.first(c);
    physics.PhysicsStep(0.02f);
    EXPECT_NEAR(topAt(), k.top1, 1e-3f);
    k.then(c);
    physics.PhysicsStep(0.02f);
    EXPECT_NEAR(topAt(), k.top2, 1e-3f);
  }
}

}  // namespace
}  // namespace cranked::test
