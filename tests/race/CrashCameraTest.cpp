// The chase camera through a crash in the real gameplay scene: it keeps the thrown rider in
// view, then eases back to the bicycle when the rider respawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RideScene.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/BicycleCamera.h"

namespace cranked {
namespace {

using platform::Vector3;

constexpr float kFrame = test::TestWorld::kFrameTime;

// Degrees between where the camera looks and a point.
float OffAxis(const platform::Transform& cam, Vector3 p) {
  const Vector3 to = glm::normalize(p - cam.position());
  return glm::degrees(std::acos(std::clamp(glm::dot(cam.forward(), to), -1.0f, 1.0f)));
}

TEST(CrashCamera, FollowsTheThrownRiderThenEasesBackToTheBicycle) {
  struct Case {
    Vector3 fling;  // m/s added to the bicycle's velocity as the rider is thrown (right, up, ahead)
  };
  for (const Case& c : {Case{{0.0f, 3.0f, 6.0f}}, Case{{7.0f, 4.0f, 2.0f}}, Case{{-6.0f, 2.0f, 8.0f}}}) {
    SCOPED_TRACE(c.fling.x);
    Ride ride(0, 1);
    auto& input = platform::InputSystem::Of(ride.tw().world());
    ride.gm().SkipIntro();
    ASSERT_GE(ride.Until([&] { return ride.clock()._timeStart; }, 8.0f), 0.0f);
    input.SetKey(platform::Key::W, true);
    ride.Run(6.0f);  // some 40 m on: a respawn brings the bicycle back to the start
    input.SetKey(platform::Key::W, false);
    BicycleController& bike = *ride.gm()._currentCycle;
    auto& status = *bike.gameObject().GetComponent<BicycleStatus>();
    const platform::Transform& b = bike.transform();
    bike.rb->SetVelocity(bike.rb->velocity() + b.right() * c.fling.x + Vector3(0, c.fling.y, 0) +
                         b.forward() * c.fling.z);
    status.dislodged = true;
    ride.Run(2 * kFrame);
    ASSERT_TRUE(status.instantiatedRagdoll);
    const platform::Transform& cam = platform::Camera::main()->transform();
    auto* chase = cam.gameObject().GetComponent<BicycleCamera>();
    ASSERT_NE(chase->target.get(), nullptr);
    const Vector3 thrownAt = chase->target->position();
    float worst = 0.0f, nearest = 1e9f, farthest = 0.0f;
    for (float t = 0.0f; t < 3.0f; t += kFrame) {
      ride.tw().Frame();
      const Vector3 hips = chase->target->position();
      worst = std::max(worst, OffAxis(cam, hips));
      nearest = std::min(nearest, glm::length(hips - cam.position()));
      farthest = std::max(farthest, glm::length(hips - cam.position()));
    }
    EXPECT_GT(glm::length(chase->target->position() - thrownAt), 2.0f) << "the rider did fly";
    EXPECT_LT(worst, 12.0f) << "the thrown rider stays near the middle of the view";
    EXPECT_GT(nearest, 3.0f);
    EXPECT_LT(farthest, 16.0f);

    // Respawn: no cut, and soon the usual view behind the bicycle.
    input.HoldNamedButton("Respawn", true);
    ride.tw().Frame();
    input.HoldNamedButton("Respawn", false);
    ASSERT_FALSE(status.dislodged);
    ride.tw().Frame();
    ASSERT_GT(glm::length(thrownAt - b.position()), 25.0f) << "the bicycle is back at the start";
    EXPECT_GT(glm::length(cam.position() - b.position()), 25.0f) << "and the view has not cut there";
    const Vector3 from = cam.position();
    Vector3 last = from;
    float jump = 0.0f;
    for (float t = 0.0f; t < 1.5f; t += kFrame) {
      ride.tw().Frame();
      jump = std::max(jump, glm::length(cam.position() - last));
      last = cam.position();
    }
    EXPECT_LT(jump, 0.1f * glm::length(cam.position() - from))
        << "eased, not cut: a tenth of the way at most in a frame";
    const Vector3 toBike = b.position() - cam.position();
    EXPECT_NEAR(std::hypot(toBike.x, toBike.z), chase->distance, 1.0f) << "back at the chase distance";
    EXPECT_GT(glm::dot(glm::normalize(Vector3(toBike.x, 0, toBike.z)), b.forward()), 0.9f) << "behind it";
    EXPECT_LT(OffAxis(cam, b.position()), 8.0f);
  }
}

}  // namespace
}  // namespace cranked
