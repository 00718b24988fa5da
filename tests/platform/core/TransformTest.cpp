#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
Quaternion Yaw(float deg) { return glm::angleAxis(glm::radians(deg), Vector3(0, 1, 0)); }
}  // namespace

TEST(Transform, ParentChainAndConversions) {
  cranked::test::TestWorld tw;
  GameObject& p = GameObject::Create("p");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetRotation(Yaw(90));
  p.transform().SetLocalScale({2, 2, 2});
  GameObject& c = GameObject::Create("c", &p.transform());
  c.transform().SetLocalPosition({0, 0, 1});
  // Forward of a parent yawed 90 degrees is +x; scale 2 doubles the offset.
  ExpectNear(c.transform().position(), {12, 0, 0});
  ExpectNear(p.transform().forward(), {1, 0, 0});
  ExpectNear(p.transform().InverseTransformPoint(c.transform().position()), {0, 0, 1});
  ExpectNear(p.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(p.transform().TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(p.transform().InverseTransformVector({2, 0, 0}), {0, 0, 1});
}

TEST(Transform, ReparentingKeepsOrDropsTheWorldPlacement) {
  cranked::test::TestWorld tw;
  GameObject& a = GameObject::Create("a");
  a.transform().SetPosition({5, 1, 0});
  a.transform().SetRotation(Yaw(30));
  GameObject& b = GameObject::Create("b");
  b.transform().SetPosition({1, 2, 3});
  b.transform().SetParent(&a.transform(), true);
  ExpectNear(b.transform().position(), {1, 2, 3});
  GameObject& c = GameObject::Create("c");
  c.transform().SetLocalPosition({1, 0, 0});
  c.transform().SetParent(&a.transform(), false);
  ExpectNear(c.transform().localPosition(), {1, 0, 0});
  EXPECT_EQ(a.transform().Find("b"), &b.transform());
  b.transform().SetParent(&b.transform());  // cycles are refused
  EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  cranked::test::TestWorld tw;
  GameObject& g = GameObject::Create("g");
  g.transform().SetPosition({0, 0, 0});
  g.transform().LookAt({3, 0, 0});
  ExpectNear(g.transform().forward(), {1, 0, 0});
  ExpectNear(g.transform().up(), {0, 1, 0});
  g.transform().LookAt({0, 5, 0});  // straight up still gives a valid rotation
  ExpectNear(g.transform().forward(), {0, 1, 0});
}
