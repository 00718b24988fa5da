#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"

namespace cranked::test {
namespace {

using platform::ConfigurableJoint;
using platform::ConfigurableJointMotion;
using platform::Quaternion;
using platform::Rigidbody;
using platform::Vector3;

constexpr auto kLocked = ConfigurableJointMotion::Locked;
constexpr auto kFree = ConfigurableJointMotion::Free;

ConfigurableJoint& LockedJoint(Rigidbody& rb) {
  auto& j = rb.gameObject().AddComponent<ConfigurableJoint>();
  j.xMotion = j.yMotion = j.zMotion = kLocked;
  j.angularXMotion = j.angularYMotion = j.angularZMotion = kLocked;
  return j;
}

float AngleBetween(Quaternion a, Quaternion b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

// A linear drive is a spring-damper toward the target position, capped at its maximum
// force; the joint reports what it applied.
TEST_F(PhysicsTest, LinearDrivePullsTowardTheTargetAndReportsItsForce) {
  physics().SetGravity({0, 0, 0});
  struct Case {
    float maximumForce;
    float firstForceMin, firstForceMax;
  };
  for (const Case c : {Case{platform::Rigidbody::kUnlimited, 40.0f, 50.01f}, Case{10.0f, 9.0f, 10.001f}}) {
    Rigidbody& rb = Ball("slider", {0, 0, 0}, 0.2f, 1.0f);
    auto& j = LockedJoint(rb);
    j.xMotion = kFree;
    j.xDrive = {100.0f, 20.0f, c.maximumForce};
    j.targetPosition = {0.5f, 0, 0};
    Step();
    EXPECT_GT(j.currentForce().x, c.firstForceMin) << c.maximumForce;
    EXPECT_LT(j.currentForce().x, c.firstForceMax) << c.maximumForce;
    Step(250);
    EXPECT_NEAR(rb.position().x, 0.5f, 0.005f) << c.maximumForce;
    EXPECT_NEAR(rb.position().y, 0.0f, 1e-4f);
    EXPECT_LT(glm::length(j.currentForce()), 0.5f);
    platform::GameObject::Destroy(rb.gameObject());
    testWorld().Frame(0.0f);
  }
}

// The drive turns the joint into targetRotation's inverse (the body's joint frame seen from
// the connected frame); with swapped bodies the roles exchange, so the body itself turns
// into targetRotation relative to the connected body (a ragdoll bone following its
// animated local rotation).
TEST_F(PhysicsTest, AngularDrivesTurnTheBodyToTheTargetRotation) {
  physics().SetGravity({0, 0, 0});
  struct Case {
    platform::RotationDriveMode mode;
    Quaternion target;
    bool swap;
    float spring = 50.0f, damper = 2.0f, radius = 0.2f, mass = 3.0f;
  };
  const Quaternion tilt = glm::angleAxis(glm::radians(60.0f), glm::normalize(Vector3{0, 1, 1}));
  const Case cases[] = {
      {platform::RotationDriveMode::Slerp, tilt, false},
      {platform::RotationDriveMode::XYAndZ, glm::angleAxis(glm::radians(30.0f), Vector3{1, 0, 0}), false},
      {platform::RotationDriveMode::Slerp, tilt, true},
      // A ragdoll's stiff drive on a light hand (inertia 1e-3 kg·m²) stays stable.
      {platform::RotationDriveMode::Slerp, tilt, true, 1000.0f, 100.0f, 0.05f, 1.0f},
  };
  for (const Case& c : cases) {
    Rigidbody& parent = Ball("parent", {0, 0, 0}, 0.2f, 3.0f);
    parent.SetKinematic(true);
    Rigidbody& rb = Ball("limb", {0, -0.5f, 0}, c.radius, c.mass);
    rb.maxAngularVelocity = Rigidbody::kUnlimited;
    auto& j = LockedJoint(rb);
    j.SetConnectedBody(&parent);
    j.swapBodies = c.swap;
    j.angularXMotion = kFree;
    if (c.mode == platform::RotationDriveMode::Slerp) j.angularYMotion = j.angularZMotion = kFree;
    j.rotationDriveMode = c.mode;
    j.slerpDrive = {c.spring, c.damper};
    j.angularXDrive = {c.spring, c.damper};
    j.targetRotation = c.target;
    Step(250);
    const Quaternion expected = c.swap ? c.target : glm::inverse(c.target);
    EXPECT_LT(AngleBetween(rb.rotation(), expected), 1.0f) << static_cast<int>(c.mode) << c.swap << c.spring;
    EXPECT_LT(glm::length(rb.angularVelocity()), 0.01f);
    // It turns about its anchor, which stays where it was.
    EXPECT_NEAR(glm::length(rb.position() - Vector3{0, -0.5f, 0}), 0.0f, 1e-3f);
    platform::GameObject::Destroy(rb.gameObject());
    platform::GameObject::Destroy(parent.gameObject());
    testWorld().Frame(0.0f);
  }
}

TEST_F(PhysicsTest, LockedJointCarriesTheBodysWeight) {
  Rigidbody& rb = Ball("lamp", {0, 3, 0}, 0.2f, 2.0f);
  auto& j = LockedJoint(rb);
  Step(20);
  EXPECT_NEAR(j.currentForce().y, 2.0f * 9.81f, 0.3f);
  EXPECT_NEAR(rb.position().y, 3.0f, 1e-3f);
}

// A wheel on an axle joint under a box frame: dropped together onto the ground, the joint
// holds within a millimetre and the wheel turns freely about its axle.
TEST_F(PhysicsTest, AxleJointHoldsAWheelThroughALanding) {
  Ground();
  platform::GameObject& frameObj = Object("frame", {0, 1.3f, 0});
  frameObj.AddComponent<platform::BoxCollider>().SetSize({0.2f, 0.2f, 1.4f});
  auto& frame = frameObj.AddComponent<Rigidbody>();
  frame.SetMass(18.0f);
  frame.SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
  Rigidbody& front = Ball("front", {0, 0.83f, 0.52f}, 0.33f, 2.0f);
  Rigidbody& rear = Ball("rear", {0, 0.83f, -0.52f}, 0.33f, 2.0f);
  for (Rigidbody* wheel : {&front, &rear}) {
    wheel->maxAngularVelocity = Rigidbody::kUnlimited;
    auto& j = LockedJoint(*wheel);
    j.angularXMotion = kFree;
    j.SetConnectedBody(&frame);
  }
  Step(100);
  for (Rigidbody* wheel : {&front, &rear}) {
    auto* j = wheel->gameObject().GetComponent<ConfigurableJoint>();
    const Vector3 anchor = frame.transform().TransformPoint(j->connectedAnchor());
    EXPECT_LT(glm::length(anchor - wheel->position()), 0.001f);
    EXPECT_NEAR(wheel->position().y, 0.33f, 0.002f);
  }
  // Pushed along, both wheels roll on their axles (v = w r).
  for (Rigidbody* b : {&frame, &front, &rear}) b->SetVelocity({0, 0, 2});
  Step(25);
  EXPECT_GT(frame.velocity().z, 1.0f);
  EXPECT_NEAR(rear.angularVelocity().x * 0.33f, frame.velocity().z, 0.1f);
  EXPECT_NEAR(front.angularVelocity().x * 0.33f, frame.velocity().z, 0.1f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// The bicycle imposes its front wheel's heading every step and re-takes the joint's frame
// so the joint does not pull it back; the wheel keeps its heading and still rolls.
TEST_F(PhysicsTest, ReframedJointKeepsAnImposedHeading) {
  Ground();
  platform::GameObject& frameObj = Object("frame", {0, 0.9f, 0});
  frameObj.AddComponent<platform::BoxCollider>().SetSize({0.2f, 0.2f, 0.6f});
  auto& frame = frameObj.AddComponent<Rigidbody>();
  frame.SetMass(18.0f);
  frame.SetConstraints(platform::RigidbodyConstraints::FreezeRotation |
                       platform::RigidbodyConstraints::FreezePositionY);
  Rigidbody& wheel = Ball("front", {0, 0.33f, 0.6f}, 0.33f, 2.0f);
  wheel.maxAngularVelocity = Rigidbody::kUnlimited;
  auto& j = LockedJoint(wheel);
  j.angularXMotion = kFree;
  j.SetConnectedBody(&frame);
  for (Rigidbody* b : {&frame, &wheel}) b->SetVelocity({0, 0, 3});
  const Quaternion heading = glm::angleAxis(glm::radians(20.0f), Vector3{0, 1, 0});
  for (int i = 0; i < 50; ++i) {
    wheel.transform().SetRotation(frame.transform().rotation() * heading);
    j.SetAxis({1, 0, 0});
    Step();
  }
  // Yaw of the wheel's axle against the frame's.
  const Vector3 axle = wheel.rotation() * Vector3{1, 0, 0};
  const float yaw = glm::degrees(std::atan2(-axle.z, axle.x));
  EXPECT_NEAR(yaw, 20.0f, 1.0f);
  const Vector3 anchor = frame.transform().TransformPoint(j.connectedAnchor());
  EXPECT_LT(glm::length(anchor - wheel.position()), 0.002f);
  EXPECT_GT(frame.velocity().z, 1.0f);
  // Rolling: the spin about the axle carries the contact speed.
  EXPECT_GT(glm::dot(wheel.angularVelocity(), axle) * 0.33f, 1.0f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// The bicycle's arrangement: a frame whose centre of mass is shifted off its box, two sphere
// wheels on axle joints as children of the frame's object, riding a triangle mesh with the
// rear wheel driven. The joints hold within a millimetre and the wheels stay on the ground.
TEST_F(PhysicsTest, ShiftedFrameOnTwoJointedWheelsRidesAMesh) {
  std::vector<Vector3> v;
  std::vector<std::uint32_t> idx;
  constexpr int kCells = 40;
  for (int z = 0; z <= kCells; ++z) {
    for (int x = 0; x <= kCells; ++x)
      v.push_back({static_cast<float>(x) - 20.0f, 0.0f, static_cast<float>(z) - 20.0f});
  }
  for (std::uint32_t z = 0; z < kCells; ++z) {
    for (std::uint32_t x = 0; x < kCells; ++x) {
      const std::uint32_t a = z * (kCells + 1) + x, row = kCells + 1;
      idx.insert(idx.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  ASSERT_TRUE(Object("track", {0, 0, 0}).AddComponent<platform::MeshCollider>().SetMesh(v, idx));

  platform::GameObject& root = Object("bicycle", {0.3f, 0, -15});
  auto& box = root.AddComponent<platform::BoxCollider>();
  box.SetCenter({0, 0.75f, 0});
  box.SetSize({0.2f, 0.3f, 1.0f});
  auto& frame = root.AddComponent<Rigidbody>();
  frame.SetMass(18.0f);
  frame.SetCenterOfMass({0, 0.35f, 0});
  frame.SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
  frame.drag = 0.05f;
  std::vector<Rigidbody*> wheels;
  for (float z : {0.525f, -0.525f}) {
    platform::GameObject& w = Object(z > 0 ? "front" : "rear", {0, 0, 0}, &root.transform());
    w.transform().SetLocalPosition({0, 0.33f, z});
    w.AddComponent<platform::SphereCollider>().SetRadius(0.33f);
    auto& rb = w.AddComponent<Rigidbody>();
    rb.SetMass(2.0f);
    rb.maxAngularVelocity = Rigidbody::kUnlimited;
    auto& j = LockedJoint(rb);
    j.angularXMotion = kFree;
    j.SetConnectedBody(&frame);
    wheels.push_back(&rb);
  }
  for (Rigidbody* b : {&frame, wheels[0], wheels[1]}) b->SetVelocity({0, 0, 8});
  for (Rigidbody* w : wheels) w->SetAngularVelocity({8 / 0.33f, 0, 0});
  float worstJoint = 0, worstLift = 0;
  for (int i = 0; i < 150; ++i) {
    wheels[1]->AddTorque(root.transform().right() * 6.0f);
    Step();
    for (Rigidbody* w : wheels) {
      const auto* j = w->gameObject().GetComponent<ConfigurableJoint>();
      worstJoint = std::max(
          worstJoint, glm::length(root.transform().TransformPoint(j->connectedAnchor()) - w->position()));
      if (i > 5) worstLift = std::max(worstLift, std::fabs(w->position().y - 0.33f));
    }
  }
  EXPECT_LT(worstJoint, 0.001f);
  EXPECT_LT(worstLift, 0.001f);
  EXPECT_GT(frame.velocity().z, 7.5f);
  EXPECT_NEAR(frame.worldCenterOfMass().y, 0.35f, 0.002f);
  EXPECT_GT(root.transform().position().z, 5.0f);
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// A 2 kg body hanging on a joint that may slide along y: a hard limit holds it at the
// limit, a soft one lets it sink until the limit spring carries its weight, a drive alone
// holds it where its spring does.
TEST_F(PhysicsTest, LinearLimitAndDriveCarryAHangingBody) {
  struct Case {
    ConfigurableJointMotion motion;
    float limitSpring;
    float driveSpring;
    float expectedY;
  };
  const float weight = 2.0f * 9.81f;
  const Case cases[] = {
      {ConfigurableJointMotion::Limited, 0.0f, 0.0f, -0.01f},
      {ConfigurableJointMotion::Limited, 10000.0f, 0.0f, -0.01f - weight / 10000.0f},
      {ConfigurableJointMotion::Free, 0.0f, 1000.0f, -weight / 1000.0f},
      {ConfigurableJointMotion::Limited, 10000.0f, 1000.0f, -0.01f - (weight - 0.01f * 1000.0f) / 10000.0f},
  };
  for (const Case& c : cases) {
    Rigidbody& rb = Ball("fork", {0, 0, 0}, 0.1f, 2.0f);
    auto& j = LockedJoint(rb);
    j.yMotion = c.motion;
    j.linearLimit.limit = 0.01f;
    j.linearLimitSpring = {c.limitSpring, 500.0f};
    j.yDrive = {c.driveSpring, 100.0f, Rigidbody::kUnlimited};
    Step(150);
    EXPECT_NEAR(rb.position().y, c.expectedY, 2e-4f) << c.limitSpring << " " << c.driveSpring;
    platform::GameObject::Destroy(rb.gameObject());
    testWorld().Frame(0.0f);
  }
}

}  // namespace
}  // namespace cranked::test
