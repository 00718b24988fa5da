// Wind zones push every collider inside that has a rigid body on its own object, once per
// collider and step, along world axes.
#include <gtest/gtest.h>

#include "content/templates/BicycleTemplates.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "props/AirEffect.h"
#include "support/BikeFixture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::GameObject;
using platform::Vector3;
using Dir = AirEffect::Direction;

// Without gravity a ball's velocity after the run comes from the zone alone. With colliderOnChild
// the spheres sit on a child object while the body stays on the parent.
platform::Rigidbody& Ball(const char* name, Vector3 at, int colliders, bool colliderOnChild) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(at);
  auto& b = g.AddComponent<platform::Rigidbody>();
  b.SetMass(2.0f);
  b.SetUseGravity(false);
  GameObject& holder = colliderOnChild ? GameObject::Create("Shape", &g.transform()) : g;
  for (int i = 0; i < colliders; ++i) holder.AddComponent<platform::SphereCollider>().SetRadius(0.2f);
  return b;
}

TEST(AirEffect, PushesOncePerColliderWithItsOwnBodyAlongWorldAxes) {
  struct Case {
    const char* what;
    Dir direction;
    bool upAndForward, upAndRight;
    float zoneYaw;
    // The zone's own rotation must not turn this vector: the row with a yaw of 90 still expects a
    // push of -5 along world x.
    Vector3 push;  // expected force on a body with one collider, N
  } cases[] = {
      {"upward", Dir::Upward, false, false, 0, {0, 10, 0}},
      {"upward with forward and right", Dir::Upward, true, true, 0, {5, 10, 5}},
      {"left, zone turned", Dir::Left, false, false, 90, {-5, 0, 0}},
      {"right", Dir::Right, false, false, 0, {5, 0, 0}},
      {"forward, zone turned", Dir::Forward, false, false, 45, {0, 0, 5}},
      {"backward", Dir::Backward, true, true, 0, {0, 0, -5}},
      {"none", Dir::None, true, true, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld tw;
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetRotation(platform::rot(0.0f, c.zoneYaw, 0.0f));
    auto& box = zone.AddComponent<platform::BoxCollider>();
    box.SetSize({10, 10, 10});
    box.SetIsTrigger(true);
    auto& air = zone.AddComponent<AirEffect>();
    air.direction = c.direction;
    air.UseUpAndForward = c.upAndForward;
    air.UseUpAndRight = c.upAndRight;
    // The box reaches 5 m from its centre, so the first three balls start inside and the one at x
    // = 20 never meets it.
    platform::Rigidbody& one = Ball("One", {-2, 0, 0}, 1, false);
    platform::Rigidbody& two = Ball("Two", {0, 0, 0}, 2, false);
    platform::Rigidbody& child = Ball("Child", {2, 0, 0}, 1, true);
    platform::Rigidbody& outside = Ball("Outside", {20, 0, 0}, 1, false);
    tw.Seconds(0.5f);  // overlaps begin after the first step; then each step pushes
    // 0.5 s holds 25 steps of 0.02 s, and the first makes the overlap without a push, which leaves
    // 24.
    const float steps = 0.5f / 0.02f - 1.0f;
    auto expectPush = [&](platform::Rigidbody& b, float times) {
      const Vector3 dv = b.velocity();
      // Speed gained is force times time over the mass of 2 kg. Pushed up by 10 N, One reaches 10
      // * 24 * 0.02 / 2 = 2.4 m/s, and Two, with two colliders, 4.8 m/s.
      const Vector3 want = c.push * times * (steps * 0.02f / 2.0f);
      // The margin grows with the expected speed and leaves room for one step more or less: 0.14
      // m/s at 2.4, where a step adds 0.1.
      EXPECT_NEAR(glm::length(dv - want), 0.0f, 0.02f + 0.05f * glm::length(want));
    };
    expectPush(one, 1.0f);
    expectPush(two, 2.0f);
    // Child is inside the zone, but the object that holds its collider has no body, so it must
    // stay at rest.
    expectPush(child, 0.0f);
    expectPush(outside, 0.0f);
  }
}

TEST(AirEffect, LiftsABicycleOnEachOfItsBodies) {
  test::BikeFixture f({.bike = 1, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kWind, 15.0f)});
  f.track().wind->direction = Dir::Upward;
  f.track().wind->upwardForce = 400.0f;  // more than the bicycle weighs
  f.Seconds(1.0f);
  // The frame and the front wheel are separate bodies, so both speeds are read.
  EXPECT_GT(f.body().velocity().y, 0.3f);
  EXPECT_GT(f.frontWheel().velocity().y, 0.3f);
}

}  // namespace
}  // namespace cranked
