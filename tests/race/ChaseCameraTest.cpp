/*
 * Moves a target by hand and reads back where the chase camera stands, where it looks and how wide
 * it sees. Chase sets up the world, camera and race controller, and ChaseBicycle adds a bicycle
 * for the tests that need speed or a landing. Race state reaches the camera through flags on the
 * GameManager, so a test sets a flag or moves the target, runs some frames and then compares. The
 * camera switch has a test of its own for the target and heights it hands to the camera.
 */
#include <gtest/gtest.h>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/BicycleCamera.h"
#include "race/GameManager.h"
#include "race/PerfectMouseLook.h"
#include "race/TPSCamSwitch.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::GameObject;
using platform::Vector3;

// A chase camera following a bare target, with a race controller for the race flags.
struct Chase {
  // Declared first, so the World exists before the constructor creates objects in it. The pointers
  // below refer to those objects and do not own them.
  test::TestWorld tw;
  GameManager* gm = nullptr;
  GameObject* target = nullptr;
  GameObject* cam = nullptr;
  BicycleCamera* chase = nullptr;
  PerfectMouseLook* look = nullptr;
  // Runs one frame at the end, so the camera has already started to follow when a test takes over.
  // Without withTarget the camera's target stays unset.
  explicit Chase(bool withTarget = true) {
    gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
    target = &GameObject::Create("Target");
    cam = &GameObject::Create("Camera");
    cam->transform().SetPosition({0.0f, 5.0f, -10.0f});
    auto& camera = cam->AddComponent<platform::Camera>();
    look = &cam->AddComponent<PerfectMouseLook>();
    look->autoRotate = true;
    chase = &cam->AddComponent<BicycleCamera>();
    chase->stuntCamera = true;  // no search for a bicycle: the test sets the target
    chase->_ThisCam = &camera;
    chase->distance = 10.0f;
    if (withTarget) chase->target = &target->transform();
    tw.Frame();
  }
  float fov() const { return cam->GetComponent<platform::Camera>()->fieldOfView; }
  float heading() const { return platform::eul(cam->transform().rotation()).y; }
};

TEST(ChaseCamera, FollowsBehindWidensInWaterAndLeavesAMissingTargetAlone) {
  {
    // This camera lives in its own block, so its World is gone before the next one is made.
    Chase c(false);
    const Vector3 before = c.cam->transform().position();
    c.tw.Seconds(0.5f);
    EXPECT_EQ(c.cam->transform().position(), before) << "no target: untouched";
  }
  Chase c;
  // The used distance starts short and grows to the set 10 m within the next second.
  EXPECT_LT(c.chase->usedDistanceNow(), 5.0f) << "starts close to the target";
  c.tw.Seconds(1.0f);
  EXPECT_NEAR(c.chase->usedDistanceNow(), 10.0f, 0.1f);
  EXPECT_NEAR(c.cam->transform().position().z, -10.0f, 0.2f) << "behind a target heading +z";
  EXPECT_EQ(c.fov(), 30.0f);
  const Vector3 before = c.cam->transform().position();
  c.gm->_isdidislodgedinWater = true;
  c.target->transform().SetPosition({2.0f, 0.0f, 3.0f});
  c.tw.Frames(5);
  EXPECT_EQ(c.fov(), 60.0f);
  EXPECT_NEAR(glm::length(c.cam->transform().position() - before), 0.0f, 1e-4f) << "frozen in place";
  // The camera looks at a point 1.5 m above the target, which now stands at (2, 0, 3). A dot
  // product of 0.99 allows about 8 degrees, as the camera still turns while its position is
  // frozen.
  const Vector3 toTarget = glm::normalize(Vector3(2.0f, 1.5f, 3.0f) - c.cam->transform().position());
  EXPECT_GT(glm::dot(c.cam->transform().forward(), toTarget), 0.99f) << "still looking at the target";
}

// The comfort presets scale the height the camera switch asks for; the field of view is the
// riding one the comfort settings give, and a fall into water still widens to at least 60.
TEST(ChaseCamera, RidesAtTheComfortHeightAndFieldOfView) {
  struct Case {
    float heightScale, ridingFov, waterFov;
  };
  // Water asks for at least 60 degrees: 30 and 36 are raised to 60, while a riding view of 70 is
  // already wider and stays.
  for (const Case k : {Case{1.0f, 30.0f, 60.0f}, Case{0.8f, 36.0f, 60.0f}, Case{1.6f, 70.0f, 70.0f}}) {
    SCOPED_TRACE(k.heightScale);
    Chase c;
    c.chase->heightScale = k.heightScale;
    c.chase->ridingFov = k.ridingFov;
    c.tw.Seconds(3.0f);
    // The target stands at height 0, so the camera's y can be compared directly with the scaled
    // height. The 3 seconds before give it time to settle.
    EXPECT_NEAR(c.cam->transform().position().y, c.chase->height * k.heightScale, 0.05f);
    EXPECT_EQ(c.fov(), k.ridingFov);
    c.gm->_isdidislodgedinWater = true;
    c.tw.Frame();
    EXPECT_EQ(c.fov(), k.waterFov);
  }
}

TEST(ChaseCamera, SwingsBehindTheTargetUnlessAStuntSectionHoldsTheHeading) {
  for (bool stunt : {false, true}) {
    Chase c;
    c.tw.Seconds(1.0f);
    c.gm->_performStunt = stunt;
    c.target->transform().SetRotation(platform::rot(0.0f, 90.0f, 0.0f));
    c.tw.Seconds(2.0f);
    const float h = c.heading();
    if (stunt) {
      // DeltaAngle wraps around the circle, so a heading of 359 counts as 1 degree away from 0,
      // not 359.
      EXPECT_NEAR(platform::DeltaAngle(h, 0.0f), 0.0f, 2.0f);
    } else {
      EXPECT_NEAR(platform::DeltaAngle(h, 90.0f), 0.0f, 2.0f);
    }
    // Height is left out: the distance is measured on the ground plane, around a target at the
    // origin. A swing to the side must keep the radius, not cut across.
    EXPECT_NEAR(glm::length(Vector3(c.cam->transform().position().x, 0, c.cam->transform().position().z)),
                10.0f, 0.3f)
        << "still at the used distance";
  }
}

TEST(CameraSwitch, FollowsRiderWalkerOrRagdollHips) {
  test::TestWorld tw;
  auto& gm = GameObject::Create("GameManager").AddComponent<GameManager>();
  GameObject& bike = GameObject::Create("Bike");
  gm._currentCycle = &bike.AddComponent<BicycleController>();
  auto& status = bike.AddComponent<BicycleStatus>();
  GameObject& rider = GameObject::Create("Rider");
  GameObject& walker = GameObject::Create("Walker");
  walker.SetActive(false);
  GameObject& cam = GameObject::Create("Camera");
  auto& chase = cam.AddComponent<BicycleCamera>();
  chase.stuntCamera = true;
  auto& sw = cam.AddComponent<TPSCamSwitch>();
  sw.bicycleCamera = &chase;
  sw.cyclist = &rider;
  sw.bicycleStatus = &status;
  // The switch hands its choice to the camera while a frame runs, so each change below needs a
  // frame before it is checked.
  tw.Frame();
  // Without a walking character: rider, and a crash without a ragdoll stays on the rider.
  EXPECT_EQ(chase.target.get(), &rider.transform());
  status.dislodged = true;
  tw.Frame();
  EXPECT_EQ(chase.target.get(), &rider.transform());
  // With a ragdoll: its hips, however deep.
  GameObject& ragdoll = GameObject::Create("Ragdoll");
  // The hips hang below an armature, not directly below the ragdoll, so a search of direct
  // children would miss them.
  GameObject& hips =
      GameObject::Create("mixamorig:Hips", &GameObject::Create("Armature", &ragdoll.transform()).transform());
  status.instantiatedRagdoll = &ragdoll;
  // The walker was not assigned until here, so the steps above ran as a scene without one. It is
  // still inactive, which keeps the ragdoll as the target.
  sw.externalCharacter = &walker;
  tw.Frame();
  EXPECT_EQ(chase.target.get(), &hips.transform());
  EXPECT_EQ(chase.height, 5.0f);
  gm._isdidislodgedinWater = true;
  tw.Frame();
  // In water the camera comes down from 5 to 1.5 while it keeps following the hips.
  EXPECT_EQ(chase.height, 1.5f);
  // A walking rider: the walker, from 3 up, looking 1 above it.
  status.dislodged = false;
  walker.SetActive(true);
  tw.Frame();
  EXPECT_EQ(chase.target.get(), &walker.transform());
  // The water flag is still set from the step above, so this also shows that the lower height for
  // water does not apply to a walker.
  EXPECT_EQ(chase.height, 3.0f);
  EXPECT_EQ(chase.lookAtHeight, 1.0f);
}

// The chase camera with a bicycle for the race controller: a bare frame body moving at a
// set speed, its controller off, the camera following it.
struct ChaseBicycle : Chase {
  BicycleController* bike = nullptr;
  platform::Rigidbody* body = nullptr;
  ChaseBicycle() {
    tw->BeginDefer();
    bike = &target->AddComponent<BicycleController>();
    // Disabled before the deferred block ends, so the controller does not ride the body itself.
    // Speed and isAirborne then stay as the test sets them.
    bike->SetEnabled(false);
    tw->EndDefer();
    body = &target->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    bike->rb = body;
    gm->_currentCycle = bike;
    tw.Frame();
  }
  // motionEffects is static and outlives the World. Without this reset, a case that switched it
  // off would change the tests that run after it.
  ~ChaseBicycle() { BicycleCamera::motionEffects = true; }
};

TEST(ChaseCamera, TheViewWidensALittleWithSpeedUnlessMotionEffectsAreOff) {
  struct Case {
    float speed;  // m/s
    bool effects;
    float fov;  // degrees after 3 s
  };
  // The view widens between 6 and 12 m/s, by one degree for each m/s: 9 m/s gives 30 + 3 = 33.
  // Above 12 it stays at 36, as the row for 20 m/s shows.
  for (const Case& c : {Case{0, true, 30}, Case{6, true, 30}, Case{9, true, 33}, Case{12, true, 36},
                        Case{20, true, 36}, Case{12, false, 30}}) {
    ChaseBicycle b;
    BicycleCamera::motionEffects = c.effects;
    b.body->SetVelocity({0.0f, 0.0f, c.speed});
    b.tw.Seconds(3.0f);
    EXPECT_NEAR(b.fov(), c.fov, 0.1f) << c.speed << (c.effects ? "" : " without effects");
  }
  ChaseBicycle b;
  b.body->SetVelocity({0.0f, 0.0f, 12.0f});
  b.gm->_isdidislodgedinWater = true;
  b.tw.Seconds(1.0f);
  // The speed of 12 m/s would add 6 degrees on land, but in water nothing is added to the 60.
  EXPECT_EQ(b.fov(), 60.0f) << "in water the view is the water's";
}

TEST(ChaseCamera, ALandingDipsTheViewByTheDropAndBack) {
  struct Case {
    float drop;  // m
    bool effects;
    float deepest;  // m the view goes down
  };
  // The dip is a tenth of the drop, up to 0.5 m: 2 m gives 0.2, and 8 m gives 0.5 instead of 0.8.
  // A drop of 0.2 m is too small to dip the view at all.
  for (const Case& c :
       {Case{2.0f, true, 0.2f}, Case{8.0f, true, 0.5f}, Case{0.2f, true, 0.0f}, Case{2.0f, false, 0.0f}}) {
    ChaseBicycle b;
    BicycleCamera::motionEffects = c.effects;
    // Stages a fall without physics: half a second in the air at the drop height, then back on the
    // ground at 0 before the next frame runs.
    b.bike->isAirborne = true;
    b.target->transform().SetPosition({0.0f, c.drop, 0.0f});
    b.tw.Seconds(0.5f);
    b.bike->isAirborne = false;
    b.target->transform().SetPosition({0.0f, 0.0f, 0.0f});
    float deepest = 0.0f, at = 0.0f;
    // Samples frame by frame for longer than the dip lasts. dipNow is negative while the view is
    // down, so the smallest value is the deepest point.
    for (float t = 0.0f; t < 0.6f; t += test::TestWorld::kFrameTime) {
      b.tw.Frame();
      if (b.chase->dipNow() < deepest) {
        deepest = b.chase->dipNow();
        at = t;
      }
    }
    EXPECT_NEAR(-deepest, c.deepest, 0.01f) << c.drop;
    if (c.deepest > 0.0f) {
      // The lowest point belongs half-way through landingDipTime, which tells a smooth dip from a
      // sudden drop that fades out.
      EXPECT_NEAR(at, 0.5f * b.chase->landingDipTime, 0.03f) << "down, then back up";
    }
    EXPECT_EQ(b.chase->dipNow(), 0.0f) << "over within the dip's time";
  }
}

}  // namespace
}  // namespace cranked
