#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace cranked::test {
namespace {

using platform::GameObject;
using platform::Rigidbody;
using platform::Vector3;

std::vector<std::string> Drain(PhysicsRecorder& r) {
  std::vector<std::string> out;
  out.swap(r.events);
  return out;
}

// A ball crossing a trigger volume: enter once, a stay for each step inside, exit once;
// both the trigger's object and the ball's object hear about it.
TEST_F(PhysicsTest, TriggerEnterStayExitFollowTheOverlap) {
  physics().SetGravity({0, 0, 0});
  GameObject& zone = Object("zone", {0, 0, 0});
  auto& box = zone.AddComponent<platform::BoxCollider>();
  box.SetSize({1, 1, 1});
  box.SetIsTrigger(true);
  auto& zoneRec = zone.AddComponent<PhysicsRecorder>();
  Rigidbody& ball = Ball("ball", {-2, 0, 0}, 0.25f);
  auto& ballRec = ball.gameObject().AddComponent<PhysicsRecorder>();
  ball.SetVelocity({10, 0, 0});  // 0.2 m per step: inside from x = -0.75 to 0.75

  std::vector<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    Step();
    for (auto& e : Drain(zoneRec)) seen.push_back(e);
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "enter:ball");
  EXPECT_EQ(seen.back(), "exit:ball");
  const auto stays = std::count(seen.begin(), seen.end(), "stay:ball");
  EXPECT_EQ(stays + 2, static_cast<long>(seen.size()));
  EXPECT_GE(stays, 5);
  EXPECT_LE(stays, 9);
  EXPECT_EQ(ballRec.events.front(), "enter:zone");
  EXPECT_EQ(ballRec.events.back(), "exit:zone");
  // A trigger never pushes.
  EXPECT_NEAR(ball.velocity().x, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, DisablingOrDestroyingEndsOverlapsWithAnExit) {
  physics().SetGravity({0, 0, 0});
  GameObject& zone = Object("zone", {0, 0, 0});
  auto& box = zone.AddComponent<platform::BoxCollider>();
  box.SetSize({2, 2, 2});
  box.SetIsTrigger(true);
  auto& zoneRec = zone.AddComponent<PhysicsRecorder>();
  Rigidbody& ball = Ball("ball", {0, 0, 0}, 0.25f);
  auto& ballRec = ball.gameObject().AddComponent<PhysicsRecorder>();
  Step();
  EXPECT_EQ(Drain(zoneRec), (std::vector<std::string>{"enter:ball"}));

  box.SetEnabled(false);  // the exit comes at once, to both sides
  EXPECT_EQ(Drain(zoneRec), (std::vector<std::string>{"exit:ball"}));
  EXPECT_EQ(Drain(ballRec), (std::vector<std::string>{"enter:zone", "exit:zone"}));
  Step(3);
  EXPECT_TRUE(zoneRec.events.empty());

  box.SetEnabled(true);
  Step();
  EXPECT_EQ(Drain(zoneRec), (std::vector<std::string>{"enter:ball"}));

  ball.gameObject().SetActive(false);
  EXPECT_EQ(Drain(zoneRec), (std::vector<std::string>{"exit:ball"}));
  ball.gameObject().SetActive(true);
  Step();
  EXPECT_EQ(Drain(zoneRec), (std::vector<std::string>{"enter:ball"}));

  GameObject::Destroy(ball.gameObject());
  testWorld().Frame(0.0f);
  EXPECT_EQ(Drain(zoneRec), (std::vector<std::string>{"exit:ball"}));
  Step(2);
  EXPECT_TRUE(zoneRec.events.empty());
}

// A dropped ball reports one collision enter, however long it then rests, with the
// approach speed as relative velocity (other minus this: upward for the ball).
TEST_F(PhysicsTest, CollisionEnterOnceWithRelativeVelocity) {
  Ground();
  auto& groundRec = GameObject::Find("ground")->AddComponent<PhysicsRecorder>();
  Rigidbody& ball = Ball("ball", {0, 1.5f, 0}, 0.5f);  // falls 1 m
  auto& ballRec = ball.gameObject().AddComponent<PhysicsRecorder>();
  Step(100);
  ASSERT_EQ(ballRec.collisions.size(), 1u);
  ASSERT_EQ(groundRec.collisions.size(), 1u);
  const float impact = std::sqrt(2.0f * 9.81f * 1.0f);
  const platform::Collision& c = ballRec.collisions[0];
  EXPECT_NEAR(c.relativeVelocity.y, impact, 0.1f);
  EXPECT_EQ(c.gameObject->name(), "ground");
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.02f);
  EXPECT_GT(c.impulse.y, 0.0f);
  const platform::Collision& g = groundRec.collisions[0];
  EXPECT_NEAR(g.relativeVelocity.y, -impact, 0.1f);
  EXPECT_EQ(g.rigidbody, &ball);
  EXPECT_NEAR(g.GetContact(0).normal.y, -1.0f, 1e-3f);
  // It rests on the surface.
  EXPECT_NEAR(ball.position().y, 0.5f, 0.005f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThrough) {
  Ground(0.0f, 9);
  Rigidbody& ball = Ball("ball", {0, 1, 0});
  ball.gameObject().SetLayer(8);
  platform::Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(9, 8));
  Step(40);
  EXPECT_LT(ball.position().y, -1.0f);
  // Undone while overlapping: it collides again.
  platform::Physics::IgnoreLayerCollision(8, 9, false);
  ball.transform().SetPosition({0, 1, 0});
  ball.SetVelocity({0, 0, 0});
  Step(60);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// Friction is the product of the two materials' static values; editing a shared material
// changes contacts that already exist.
TEST_F(PhysicsTest, SharedMaterialFrictionActsAndCanBeEditedInContact) {
  auto ice = std::make_shared<platform::PhysicMaterial>();
  ice->staticFriction = ice->dynamicFriction = 0.0f;
  auto groundMat = std::make_shared<platform::PhysicMaterial>();
  groundMat->staticFriction = 1.0f;
  Ground().SetMaterial(groundMat);
  platform::GameObject& g = Object("crate", {0, 0.25f, 0});
  auto& box = g.AddComponent<platform::BoxCollider>();
  box.SetSize({0.5f, 0.5f, 0.5f});
  box.SetMaterial(ice);
  auto& rb = g.AddComponent<platform::Rigidbody>();
  rb.angularDrag = 0;
  Step(10);
  rb.SetVelocity({3, 0, 0});
  Step(25);
  EXPECT_NEAR(rb.velocity().x, 3.0f, 0.05f);
  ice->staticFriction = 0.8f;  // now it grips: 0.8 g decelerates it within half a second
  Step(25);
  EXPECT_NEAR(rb.velocity().x, 0.0f, 0.05f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// A trigger on a child of a body rides with it and reports to both the child's and the
// body's object; the body's solid colliders still collide.
TEST_F(PhysicsTest, TriggerOnABodyFollowsIt) {
  physics().SetGravity({0, 0, 0});
  platform::GameObject& wall = Object("wall", {0, 0, 3});
  wall.AddComponent<platform::BoxCollider>().SetSize({4, 4, 0.2f});
  Rigidbody& cart = Ball("cart", {0, 0, 0}, 0.2f);
  auto& cartRec = cart.gameObject().AddComponent<PhysicsRecorder>();
  platform::GameObject& sensor = Object("sensor", {0, 0, 1}, &cart.transform());
  auto& s = sensor.AddComponent<platform::SphereCollider>();
  s.SetRadius(0.3f);
  s.SetIsTrigger(true);
  auto& sensorRec = sensor.AddComponent<PhysicsRecorder>();
  EXPECT_EQ(s.attachedRigidbody(), &cart);
  cart.SetVelocity({0, 0, 2});
  Step(80);  // the sensor reaches the wall when the cart is at 1.6 m, the cart itself at 2.7 m
  ASSERT_FALSE(sensorRec.events.empty());
  EXPECT_EQ(sensorRec.events.front(), "enter:wall");
  EXPECT_EQ(cartRec.events.front(), "enter:wall");
  EXPECT_NE(std::find(cartRec.events.begin(), cartRec.events.end(), "collision:wall"), cartRec.events.end());
  EXPECT_LT(cart.position().z, 2.8f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// A checkpoint that switches itself off when reached, from inside the callback.
class OneShot : public PhysicsRecorder {
 public:
  void OnTriggerEnter(platform::Collider& c) override {
    PhysicsRecorder::OnTriggerEnter(c);
    gameObject().GetComponent<platform::BoxCollider>()->SetEnabled(false);
  }
};

TEST_F(PhysicsTest, ACallbackMayDisableItsOwnTrigger) {
  physics().SetGravity({0, 0, 0});
  platform::GameObject& gate = Object("gate", {0, 0, 0});
  auto& box = gate.AddComponent<platform::BoxCollider>();
  box.SetSize({2, 2, 0.5f});
  box.SetIsTrigger(true);
  auto& rec = gate.AddComponent<OneShot>();
  Rigidbody& a = Ball("a", {-0.5f, 0, 0}, 0.2f);
  Rigidbody& b = Ball("b", {0.5f, 0, 0}, 0.2f);
  auto& bRec = b.gameObject().AddComponent<PhysicsRecorder>();
  (void)a;
  Step(5);
  // Both balls entered in the same step; the first delivery switched the gate off. The gate
  // hears that enter and its exit; the other ball, never announced, hears nothing.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"enter:a", "exit:a"}));
  EXPECT_TRUE(bRec.events.empty());
  EXPECT_FALSE(box.enabled());
}

}  // namespace
}  // namespace cranked::test
