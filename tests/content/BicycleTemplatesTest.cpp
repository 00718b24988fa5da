// What every bicycle template holds, and the set-up it gets when it wakes and on its first
// frame.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bicycle/SuspensionManager.h"
#include "content/templates/BicycleTemplates.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/BikeFixture.h"

namespace cranked {
namespace {

using platform::Vector3;
using test::BikeFixture;
using test::ShippedBicycles;

// Searches depth first below t, not t itself, and returns the first match, or null when there is
// none. With duplicate names, the one met first in child order wins.
platform::Transform* FindDeep(platform::Transform& t, const std::string& name) {
  for (platform::Transform* c : t.children()) {
    if (c->gameObject().name() == name) return c;
    if (auto* found = FindDeep(*c, name)) return found;
  }
  return nullptr;
}

// Builds each shipped bicycle and checks the parts that the controller, the rider's rig and the
// crash handling reach for, then that the set as a whole holds no two alike.
TEST(BicycleTemplates, EachHoldsItsPartsBodiesAndRiderTargets) {
  std::set<std::string> looks;
  for (int i = 0; i < static_cast<int>(ShippedBicycles().size()); ++i) {
    SCOPED_TRACE(ShippedBicycles()[static_cast<std::size_t>(i)].name);
    BikeFixture f({.bike = i});
    BicycleController& b = f.bike();
    platform::Transform& root = b.transform();
    EXPECT_NE(b.gameObject().GetComponent<platform::BoxCollider>(), nullptr);
    // Both wheels are separate bodies with their own collider and joint. The null check has to
    // stop the test, since the lines after it use the pointer.
    for (auto* wheel : {b.fPhysicsWheel.get(), b.rPhysicsWheel.get()}) {
      ASSERT_NE(wheel, nullptr);
      EXPECT_NE(wheel->GetComponent<platform::SphereCollider>(), nullptr);
      EXPECT_NE(wheel->GetComponent<platform::ConfigurableJoint>(), nullptr);
    }
    const CycleGeometry& g = b.cycleGeometry;
    for (auto* part : {g.handles.get(), g.lowerFork.get(), g.fWheelVisual.get(), g.RWheel.get(),
                       g.crank.get(), g.lPedal.get(), g.rPedal.get(), g.fGear.get(), g.rGear.get()})
      EXPECT_NE(part, nullptr);
    EXPECT_TRUE(g.RWheel->transform().IsChildOf(b.rPhysicsWheel->transform()));  // turns with it
    EXPECT_GT(g.fWheelVisual->transform().childCount(), 0u);
    // The rider's rig targets, where a rider would put hips, hands and feet.
    for (const char* name : {"HipIk", "ChestIk", "RightFootIk", "LeftFootIk", "LeftfootIdleIk", "RighthandIk",
                             "LeftHandIk", "HeadIk"}) {
      SCOPED_TRACE(name);
      ASSERT_NE(FindDeep(root, name), nullptr);
    }
    // Gives a target's place in the bicycle's own space, so spawn point and heading do not matter:
    // x is to the right, y up from the ground. It uses the search result unchecked, which is fine
    // only for names asserted in the loop above.
    const auto at = [&](const char* name) {
      return root.InverseTransformPoint(FindDeep(root, name)->position());
    };
    EXPECT_NEAR(at("LeftfootIdleIk").y, 0.0f, 0.01f);  // on the ground
    EXPECT_GT(at("RighthandIk").x, 0.1f);              // right grip
    EXPECT_LT(at("LeftHandIk").x, -0.1f);
    EXPECT_GT(at("HeadIk").y, at("ChestIk").y);
    EXPECT_GT(at("ChestIk").y, at("HipIk").y);
    // The pedals sit opposite each other, so the feet can be one crank circle apart, plus 0.4 m to
    // spare. A crank radius of 0.17 would allow 0.74 m.
    EXPECT_LT(glm::length(at("RightFootIk") - at("LeftFootIk")), 2.0f * f.def().crankRadius + 0.4f);
    // Seated rider and trigger handler wiring.
    EXPECT_TRUE(f.driver().seatedRider);
    EXPECT_TRUE(f.driver().seatedRider->transform().IsChildOf(root));
    EXPECT_TRUE(f.status().ragdollPrefab);
    // Primitive visuals, and no two bicycles alike.
    const auto renderers = b.gameObject().GetComponentsInChildren<platform::MeshRenderer>();
    EXPECT_GT(renderers.size(), 25u);
    // The look is a key of front wheel radius, tyre width and the red part of the frame colour.
    // Two bicycles equal in all three share one entry, and the count at the end comes out short.
    looks.insert(std::to_string(f.def().front.radius) + "/" + std::to_string(f.def().front.tyreWidth) + "/" +
                 std::to_string(f.def().frameColor.r));
  }
  EXPECT_EQ(looks.size(), ShippedBicycles().size());
}

// Spawns bicycles with pitch and roll and expects both gone while the heading stays. No frame runs
// before the angles are read, so the levelling must already happen as the bicycle wakes.
TEST(BicycleTemplates, AWokenBicycleIsLevelledToItsSpawnHeading) {
  struct Case {
    float x, y, z;
  } cases[] = {{20, 30, 0}, {0, 200, -35}, {-15, 90, 10}};
  for (const Case& c : cases) {
    test::TestWorld tw;
    BikeTestTrack::Build();
    platform::GameObject& root = tw->Instantiate(BicycleTemplate(ShippedBicycles()[0], {}),
                                                 {0.0f, 1.0f, 0.0f}, platform::rot(c.x, c.y, c.z));
    const Vector3 e = platform::eul(root.transform().rotation());
    // Angles are compared by their difference around the circle, because a level bicycle may read
    // 359.999 instead of 0, and a heading of 200 may come back as -160.
    EXPECT_NEAR(platform::DeltaAngle(0.0f, e.x), 0.0f, 1e-3f);
    EXPECT_NEAR(platform::DeltaAngle(0.0f, e.z), 0.0f, 1e-3f);
    EXPECT_NEAR(platform::DeltaAngle(c.y, e.y), 0.0f, 1e-3f);
  }
}

// The three bicycles cover no suspension, front only, and front and rear. The indices follow the
// order of the shipped file, so reordering it means choosing them again.
TEST(BicycleTemplates, SuspensionIsSetUpOnlyWhereEnabledAndItsVisualsFollow) {
  struct Case {
    int bike;
    bool front, rear;
  } cases[] = {{2, false, false}, {1, true, false}, {4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ShippedBicycles()[static_cast<std::size_t>(c.bike)].name);
    BikeFixture f({.bike = c.bike});
    auto* s = f.bike().gameObject().GetComponent<SuspensionManager>();
    // The manager is expected on each of them, even the one without suspension; the joints and not
    // the component show what is switched on.
    ASSERT_NE(s, nullptr);
    auto* fork = f.bike().fPhysicsWheel->GetComponent<platform::ConfigurableJoint>();
    if (c.front) {
      // With front suspension the fork may slide along y within a small limit, held by a stiff
      // limit spring, while the drive carries the spring rate from the bicycle's data. Without it
      // the axis has to stay locked.
      EXPECT_EQ(fork->yMotion, platform::ConfigurableJointMotion::Limited);
      EXPECT_FLOAT_EQ(fork->linearLimit.limit, 0.01f);
      EXPECT_FLOAT_EQ(fork->linearLimitSpring.spring, 10000.0f);
      EXPECT_FLOAT_EQ(fork->linearLimitSpring.damper, 500.0f);
      EXPECT_FLOAT_EQ(fork->yDrive.positionSpring, f.def().suspension.frontSpring);
      // An unlimited force lets the drive hold the bicycle with whatever the spring rate asks for;
      // a finite cap could let the fork sink under load.
      EXPECT_TRUE(std::isinf(fork->yDrive.maximumForce));
    } else {
      EXPECT_EQ(fork->yMotion, platform::ConfigurableJointMotion::Locked);
    }
    // The rear arm is set only where rear suspension is on, so the pointer itself tells the two
    // kinds apart.
    EXPECT_EQ(static_cast<bool>(s->rSuspension), c.rear);
    if (c.rear) {
      auto* arm = s->rSuspension->GetComponent<platform::ConfigurableJoint>();
      EXPECT_EQ(arm->angularXMotion, platform::ConfigurableJointMotion::Free);
      EXPECT_FLOAT_EQ(arm->angularXDrive.positionSpring, f.def().suspension.rearSpring);
    }
    // Riding over a kicker the front visual wheel stays on the front physics wheel where the
    // suspension moves it.
    f.Place({BikeTestTrack::kRamp, 0.0f, 20.0f}, 0.0f, 6.0f);
    // At 6 m/s this is up to 15 m of riding, enough for the fork to be worked before the positions
    // are compared.
    f.Seconds(2.5f);
    const Vector3 visual = f.bike().cycleGeometry.fWheelVisual->transform().position();
    const Vector3 wheel = f.bike().fPhysicsWheel->transform().position();
    if (c.front) {
      EXPECT_LT(glm::length(visual - wheel), 1e-4f);
    }
  }
}

// Puts two bicycles in one world and rides only the second. If the suspensions shared a target,
// the moving fork would drag the wheel of the standing bicycle along, or its own visual would be
// left behind.
TEST(BicycleTemplates, EachSuspensionFollowsItsOwnBicycle) {
  test::TestWorld tw;
  BikeTestTrack::Build();
  const auto& defs = ShippedBicycles();
  platform::GameObject& first = tw->Instantiate(BicycleTemplate(defs[0], {}), {0.0f, 0.0f, 0.0f});
  platform::GameObject& second =
      tw->Instantiate(BicycleTemplate(defs[4], {}), {BikeTestTrack::kRamp, 0.0f, 20.0f});
  second.GetComponent<platform::Rigidbody>()->SetVelocity({0.0f, 0.0f, 6.0f});
  tw.Seconds(2.5f);  // the second rides over the kicker, its fork working
  auto* bike = second.GetComponent<BicycleController>();
  EXPECT_LT(glm::length(bike->cycleGeometry.fWheelVisual->transform().position() -
                        bike->fPhysicsWheel->transform().position()),
            1e-4f);
  // Compared exactly, without a tolerance: the front visual of the standing bicycle must still be
  // where its data put it.
  EXPECT_EQ(first.GetComponent<BicycleController>()->cycleGeometry.fWheelVisual->transform().localPosition(),
            defs[0].front.anchor);
}

// Both gears are optional parts. With their references cleared the bicycle must still pull away
// and turn its cranks, so code that spins the gears has to allow for null.
TEST(BicycleTemplates, RidesWithoutChainringAndSprocket) {
  BikeFixture f({.bike = 0, .setUp = [](BicycleController& b) {
                   b.cycleGeometry.fGear = nullptr;
                   b.cycleGeometry.rGear = nullptr;
                 }});
  f.Key(platform::Key::W, true);
  f.Seconds(2.0f);
  EXPECT_GT(f.ForwardSpeed(), 3.0f);
  EXPECT_GT(f.bike().crankSpeed, 0.0f);
}

}  // namespace
}  // namespace cranked
