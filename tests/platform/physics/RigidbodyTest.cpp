#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/ForceMode.h"

namespace cranked::test {
namespace {

using platform::ForceMode;
using platform::Rigidbody;
using platform::Vector3;

struct ForceCase {
  ForceMode mode;
  float linear;   // expected speed after one step from a push of 10 on a 2 kg ball
  float angular;  // expected spin after one step from a twist of 1 (inertia 0.2 kg·m²)
};

// Forces act over the 0.02 s step; impulses and velocity changes at once. Torques alike
// with the inertia of a 2 kg sphere of radius 0.5 (0.4 m r² = 0.2).
TEST_F(PhysicsTest, ForceModesGiveTheirVelocityAfterOneStep) {
  const ForceCase cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kStep, 1.0f / 0.2f * kStep},
      {ForceMode::Acceleration, 10.0f * kStep, 1.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2.0f, 1.0f / 0.2f},
      {ForceMode::VelocityChange, 10.0f, 1.0f},
  };
  physics().SetGravity({0, 0, 0});
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& rb = Ball("ball", {0, 0, 0}, 0.5f, 2.0f);
    rb.maxAngularVelocity = Rigidbody::kUnlimited;
    EXPECT_NEAR(rb.inertiaTensor().x, 0.2f, 1e-5f);
    rb.AddForce({10, 0, 0}, c.mode);
    rb.AddTorque({0, 1, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb.velocity().x, c.linear, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().y, c.angular, 1e-4f);
    // A force is spent with its step.
    Step();
    EXPECT_NEAR(rb.velocity().x, c.linear, 1e-4f);
    platform::GameObject::Destroy(rb.gameObject());
    testWorld().Frame(0.0f);
  }
}

TEST_F(PhysicsTest, ForceAtPositionAlsoTurnsTheBody) {
  physics().SetGravity({0, 0, 0});
  Rigidbody& rb = Ball("ball", {0, 0, 0}, 0.5f, 2.0f);
  rb.AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(rb.velocity().z, 0.5f, 1e-4f);
  // Torque r x J = (1,0,0) x (0,0,1) = (0,-1,0) over inertia 0.2.
  EXPECT_NEAR(rb.angularVelocity().y, -5.0f, 1e-3f);
}

TEST_F(PhysicsTest, DragScalesVelocityEachStep) {
  physics().SetGravity({0, 0, 0});
  struct Case {
    float drag, angularDrag;
    int steps;
  };
  for (const Case c : {Case{2.0f, 5.0f, 1}, Case{2.0f, 5.0f, 3}, Case{80.0f, 60.0f, 1}}) {
    Rigidbody& rb = Ball("ball", {0, 0, 0});
    rb.drag = c.drag;
    rb.angularDrag = c.angularDrag;
    rb.SetVelocity({10, 0, 0});
    rb.SetAngularVelocity({0, 1, 0});
    Step(c.steps);
    const float lin = std::pow(std::max(0.0f, 1.0f - c.drag * kStep), static_cast<float>(c.steps));
    const float ang = std::pow(std::max(0.0f, 1.0f - c.angularDrag * kStep), static_cast<float>(c.steps));
    EXPECT_NEAR(rb.velocity().x, 10.0f * lin, 1e-4f) << c.drag;
    EXPECT_NEAR(rb.angularVelocity().y, ang, 1e-4f) << c.angularDrag;
    platform::GameObject::Destroy(rb.gameObject());
    testWorld().Frame(0.0f);
  }
}

TEST_F(PhysicsTest, MaxAngularVelocityClampsUnlessUnlimited) {
  physics().SetGravity({0, 0, 0});
  struct Case {
    float limit, expected;
  };
  for (const Case c : {Case{7.0f, 7.0f}, Case{3.0f, 3.0f}, Case{Rigidbody::kUnlimited, 20.0f}}) {
    Rigidbody& rb = Ball("ball", {0, 0, 0});
    rb.maxAngularVelocity = c.limit;
    rb.SetAngularVelocity({0, 0, 20});
    Step();
    EXPECT_NEAR(glm::length(rb.angularVelocity()), c.expected, 1e-3f);
    platform::GameObject::Destroy(rb.gameObject());
    testWorld().Frame(0.0f);
  }
}

TEST_F(PhysicsTest, CenterOfMassShiftKeepsTheTransformAndAddsParallelAxisInertia) {
  physics().SetGravity({0, 0, 0});
  platform::GameObject& g = Object("frame", {1, 2, 3});
  g.transform().SetRotation(glm::angleAxis(0.5f, Vector3{0, 1, 0}));
  g.AddComponent<platform::BoxCollider>().SetSize({1, 1, 1});
  auto& rb = g.AddComponent<Rigidbody>();
  rb.SetMass(1.0f);
  const Vector3 pos = g.transform().position();
  const auto rot = g.transform().rotation();
  rb.SetCenterOfMass({0, 0.5f, 0});
  Step();
  EXPECT_NEAR(glm::length(g.transform().position() - pos), 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(g.transform().rotation(), rot)), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - (pos + rot * Vector3{0, 0.5f, 0})), 0.0f, 1e-5f);
  // Box inertia 1/6 per axis, plus m d² = 0.25 about the axes perpendicular to the shift.
  const Vector3 I = rb.inertiaTensor();
  EXPECT_NEAR(I.x + I.y + I.z, 3.0f / 6.0f + 0.5f, 1e-4f);
  EXPECT_NEAR(std::min({I.x, I.y, I.z}), 1.0f / 6.0f, 1e-4f);
  // Spinning turns the object about the new centre: that point stays put.
  const Vector3 com = rb.worldCenterOfMass();
  rb.SetAngularVelocity({0, 0, 2});
  Step(10);
  EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - com), 0.0f, 1e-4f);
  EXPECT_GT(glm::length(g.transform().position() - pos), 0.05f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreGravityAndForcesAndFollowMoves) {
  Rigidbody& rb = Ball("lift", {0, 5, 0});
  rb.SetKinematic(true);
  rb.AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_NEAR(rb.transform().position().y, 5.0f, 1e-5f);
  rb.MovePosition({2, 5, 0});
  Step();
  EXPECT_NEAR(rb.transform().position().x, 2.0f, 1e-5f);
  rb.SetKinematic(false);
  Step(10);
  EXPECT_LT(rb.transform().position().y, 4.9f);
}

TEST_F(PhysicsTest, MovingTheObjectMovesTheBodyAndKeepsItsVelocity) {
  physics().SetGravity({0, 0, 0});
  platform::GameObject& root = Object("bicycle", {0, 0, 0});
  Rigidbody& rb = Ball("wheel", {0, 1, 0});
  rb.transform().SetParent(&root.transform());
  rb.SetVelocity({1, 0, 0});
  Step();
  rb.transform().SetPosition({5, 1, 0});
  Step();
  EXPECT_NEAR(rb.position().x, 5.0f + kStep, 1e-4f);
  // Moving an ancestor moves the body too (respawning a bicycle by its root).
  root.transform().SetPosition({0, 10, 0});
  Step();
  EXPECT_NEAR(rb.position().y, 11.0f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
  // Teleporting a parent's body leaves a child's body where it is.
  root.AddComponent<platform::BoxCollider>();
  auto& parentBody = root.AddComponent<Rigidbody>();
  const Vector3 wheelAt = rb.position();
  parentBody.SetPosition({0, 20, 0});
  parentBody.SetRotation(glm::angleAxis(0.3f, Vector3{0, 0, 1}));
  EXPECT_NEAR(parentBody.position().y, 20.0f, 1e-5f);
  Step();
  EXPECT_NEAR(root.transform().position().y, 20.0f, 1e-5f);
  EXPECT_NEAR(glm::length(rb.position() - wheelAt - Vector3{kStep, 0, 0}), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// Colliders join the nearest body above them whenever either wakes, and fall back to
// static when the body goes.
TEST_F(PhysicsTest, CollidersFollowTheirBodyThroughItsLife) {
  Ground();
  platform::GameObject& crate = Object("crate", {0, 3, 0});
  auto& box = crate.AddComponent<platform::BoxCollider>();  // before the body
  platform::GameObject& lid = Object("lid", {0, 3.6f, 0}, &crate.transform());
  auto& lidBall = lid.AddComponent<platform::SphereCollider>();
  lidBall.SetRadius(0.1f);
  auto& rb = crate.AddComponent<Rigidbody>();
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  EXPECT_EQ(lidBall.attachedRigidbody(), &rb);
  EXPECT_GT(rb.centerOfMass().y, 0.0f);  // the lid's volume pulls the centroid up
  Step(100);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(lid.transform().position().y, 1.1f, 0.01f);

  platform::GameObject::Destroy(rb);
  testWorld().Frame(0.0f);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  Rigidbody& ball = Ball("ball", {-0.3f, 3, 0.3f}, 0.2f);  // beside the lid
  Step(100);
  EXPECT_NEAR(ball.position().y, 1.2f, 0.01f);  // resting on the now static crate
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);

  // A body and its child colliders destroyed together leave nothing behind.
  auto& rb2 = crate.AddComponent<Rigidbody>();
  EXPECT_EQ(lidBall.attachedRigidbody(), &rb2);
  platform::GameObject::Destroy(crate);
  testWorld().Frame(0.0f);
  Step(100);
  EXPECT_LT(ball.position().y, 0.25f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// A body whose only collider is switched off (a thrown rider's bicycle wheels) keeps
// moving as a bare mass, and collides again once it is back on.
TEST_F(PhysicsTest, BodyWithoutCollidersStillMoves) {
  Ground();
  Rigidbody& rb = Ball("wheel", {0, 2, 0}, 0.5f, 2.0f);
  auto* sphere = rb.gameObject().GetComponent<platform::SphereCollider>();
  sphere->SetEnabled(false);
  EXPECT_NEAR(rb.mass(), 2.0f, 1e-6f);
  Step(25);  // 0.5 s
  EXPECT_NEAR(rb.position().y, 2.0f - 0.5f * 9.81f * 0.25f, 0.05f);
  rb.transform().SetPosition({0, 2, 0});
  rb.SetVelocity({0, 0, 0});
  sphere->SetEnabled(true);
  Step(100);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace cranked::test
