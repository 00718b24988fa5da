// A box set is one static object standing for many boxes: everything that meets it must
// meet each box as a lone BoxCollider of the same pose would.
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxSetCollider.h"
#include "platform/physics/Physics.h"
#include "support/LogCapture.h"

namespace cranked::test {
namespace {

using platform::GameObject;
using platform::OrientedBox;
using platform::Physics;
using platform::RaycastHit;
using platform::Vector3;

// A fence of turned posts with gaps between them, a low wall and a tilted plank.
std::vector<OrientedBox> Fence() {
  std::vector<OrientedBox> boxes;
  for (int i = 0; i < 5; ++i)
    boxes.push_back({{static_cast<float>(i) * 1.5f, 0.5f, 0.0f},
                     platform::rot(0.0f, 20.0f * i, 0.0f),
                     {0.3f, 1.0f, 0.3f}});
  boxes.push_back({{3.0f, 0.25f, 3.0f}, platform::rot(0.0f, 0.0f, 0.0f), {6.0f, 0.5f, 0.4f}});
  boxes.push_back({{3.0f, 0.6f, -3.0f}, platform::rot(15.0f, 30.0f, -10.0f), {4.0f, 0.1f, 1.0f}});
  return boxes;
}

TEST_F(PhysicsTest, ABoxSetMeetsRaysAndBodiesAsItsBoxesWouldOneByOne) {
  Ground(-5.0f);
  // The same fence twice, 40 m apart: as one box set, and as lone boxes.
  const Vector3 setAt{20.0f, 0.0f, 0.0f}, loneAt{-20.0f, 0.0f, 0.0f};
  GameObject& set = Object("set", setAt);
  set.AddComponent<platform::BoxSetCollider>().SetBoxes(Fence());
  for (const OrientedBox& b : Fence()) {
    GameObject& g = Object("lone", loneAt + b.center);
    g.transform().SetRotation(b.rotation);
    g.AddComponent<platform::BoxCollider>().SetSize(b.size);
  }
  Step();

  // Rays at every box from all round it, a little off its centre: the same hit, or none
  // (a neighbour in the way of one is in the way of the other), in both.
  int hits = 0, ray = 0;
  for (const OrientedBox& b : Fence()) {
    for (int i = 0; i < 24; ++i, ++ray) {
      const float a = static_cast<float>(i) * 0.9f;
      const Vector3 target = b.center + 0.2f * Vector3{std::sin(a * 3.0f), std::cos(a * 2.0f), std::sin(a)};
      const Vector3 from = b.center + 4.0f * Vector3{std::cos(a), 0.6f * std::sin(a * 1.7f), std::sin(a)};
      const Vector3 dir = glm::normalize(target - from);
      RaycastHit s, l;
      const bool gotSet = Physics::Raycast(setAt + from, dir, s, 12.0f);
      const bool gotLone = Physics::Raycast(loneAt + from, dir, l, 12.0f);
      const bool onSet = gotSet && s.collider->gameObject().name() == "set";
      const bool onLone = gotLone && l.collider->gameObject().name() == "lone";
      ASSERT_EQ(onSet, onLone) << "ray " << ray;
      if (!onSet) continue;
      ++hits;
      EXPECT_NEAR(s.distance, l.distance, 1e-4f) << "ray " << ray;
      EXPECT_NEAR(glm::dot(s.normal, l.normal), 1.0f, 1e-5f) << "ray " << ray;
      EXPECT_EQ(s.triangleIndex, -1);
      EXPECT_EQ(s.rigidbody, nullptr);
    }
  }
  EXPECT_GT(hits, ray / 2);
  // Every box a long ray crosses is listed, each as the set.
  EXPECT_EQ(Physics::RaycastAll(setAt + Vector3{-1.0f, 0.5f, 0.0f}, {1, 0, 0}, 10.0f).size(),
            Physics::RaycastAll(loneAt + Vector3{-1.0f, 0.5f, 0.0f}, {1, 0, 0}, 10.0f).size());

  // A ball dropped on a post, on the wall and on the plank comes to rest as it does on a
  // lone box, and its collision names the set.
  for (Vector3 over : {Vector3{1.5f, 2.0f, 0.0f}, Vector3{4.0f, 2.0f, 3.0f}, Vector3{3.0f, 2.5f, -3.0f}}) {
    platform::Rigidbody& onSet = Ball("ball", setAt + over, 0.2f);
    platform::Rigidbody& onLone = Ball("ball", loneAt + over, 0.2f);
    auto& heard = onSet.gameObject().AddComponent<PhysicsRecorder>();
    Step(40);
    EXPECT_NEAR(onSet.transform().position().y, onLone.transform().position().y, 1e-3f);
    EXPECT_NEAR(onSet.transform().position().x - setAt.x, onLone.transform().position().x - loneAt.x, 1e-3f);
    ASSERT_FALSE(heard.events.empty());
    EXPECT_EQ(heard.events.front(), "collision:set");
    platform::GameObject::Destroy(onSet.gameObject());
    platform::GameObject::Destroy(onLone.gameObject());
    testWorld().Frame();
  }
}

TEST_F(PhysicsTest, ABoxSetUnderABodyStaysStaticAndSaysSo) {
  LogCapture log(LogCapture::Only::Warnings);
  platform::Rigidbody& body = Ball("cart", {3, 5, 0});
  GameObject& rack = Object("rack", {0, 5, 0}, &body.transform());
  rack.AddComponent<platform::BoxSetCollider>().SetBoxes({{{0, 0, 0}, {1, 0, 0, 0}, {2, 0.2f, 2}}});
  Step(10);
  EXPECT_TRUE(
      log.Contains("box set collider on rack is under a rigid body; it collides as a static box set"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "rack");
  // Not part of the cart's body, it follows its object (by the step after each move) as a
  // static collider does.
  EXPECT_GT(hit.distance, 20.0f - 5.1f + 0.05f);
  EXPECT_LT(hit.distance, 20.0f - (rack.transform().position().y + 0.1f) + 1e-4f);
}

}  // namespace
}  // namespace cranked::test
