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
  for (const Case c : {Case{platform::Rigidbody::kUnlimited, 35.0f, 50.0f}, Case{10.0f, 9.0f, 10.001f}}) {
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

TEST_F(PhysicsTest, AngularDrivesTurnTheBodyToTheTargetRotation) {
  physics().SetGravity({0, 0, 0});
  struct Case {
    platform::RotationDriveMode mode;
    Quaternion target;
  };
  const Case cases[] = {
      {platform::RotationDriveMode::Slerp, glm::angleAxis(glm::radians(60.0f), glm::normalize(Vector3{0, 1, 1}))},
      {platform::RotationDriveMode::XYAndZ, glm::angleAxis(glm::radians(30.0f), Vector3{1, 0, 0})},
  };
  for (const Case& c : cases) {
    Rigidbody& rb = Ball("limb", {0, 0, 0}, 0.2f, 3.0f);
    auto& j = LockedJoint(rb);
    j.angularXMotion = kFree;
    if (c.mode == platform::RotationDriveMode::Slerp) j.angularYMotion = j.angularZMotion = kFree;
    j.rotationDriveMode = c.mode;
    j.slerpDrive = {50.0f, 2.0f};
    j.angularXDrive = {50.0f, 2.0f};
    j.targetRotation = c.target;
    Step(250);
    // The joint turns into the inverse of targetRotation.
    EXPECT_LT(AngleBetween(rb.rotation(), glm::inverse(c.target)), 1.0f) << static_cast<int>(c.mode);
    EXPECT_NEAR(glm::length(rb.position()), 0.0f, 1e-3f);
    platform::GameObject::Destroy(rb.gameObject());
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
  frame.SetConstraints(platform::RigidbodyConstraints::FreezeRotation | platform::RigidbodyConstraints::FreezePositionY);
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
