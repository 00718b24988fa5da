#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"
#include "rider/ReachBody.h"

using cranked::ReachBody;
using platform::Vector3;

namespace {

// A rider of average build, seated with the hips at kHips, bicycle space (z forward).
ReachBody Body() {
  ReachBody b;
  b.spineRoot = {0.0f, 0.1f, 0.0f};
  b.toShoulder = 0.35f;
  b.toNeck = 0.39f;
  b.shoulderX = 0.18f;
  b.arm = 0.6f;
  return b;
}
const Vector3 kHips{0.0f, 0.8f, -0.26f};

}  // namespace

TEST(ReachBody, TheBackLeansSoTheShouldersSitTheirReachFromTheGrip) {
  struct Case {
    const char* what;
    Vector3 grip;
    float lean;  // degrees from upright; < 0: any lean that puts the shoulders at their reach
  };
  const Case cases[] = {
      {"high bar close in", {-0.3f, 0.82f, 0.36f}, -1.0f},
      {"low bar far ahead", {-0.16f, 0.73f, 0.36f}, -1.0f},
      {"wide bar", {-0.34f, 0.84f, 0.45f}, -1.0f},
      {"right-hand grip", {0.3f, 0.82f, 0.36f}, -1.0f},
      {"out of reach ahead", {-0.3f, 0.6f, 2.0f}, ReachBody::kMaxLean},
      {"over the shoulders", {-0.2f, 1.9f, -0.2f}, ReachBody::kMinLean},
  };
  const ReachBody body = Body();
  const Vector3 root = kHips + body.spineRoot;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector3 target = body.ChestTarget(kHips, c.grip);
    const Vector3 back = target - root;
    EXPECT_NEAR(back.x, 0.0f, 1e-6f);  // the back leans forward, never sideways
    EXPECT_GT(glm::length(back), 0.9f * body.toNeck);
    EXPECT_LE(glm::length(back), body.toNeck);  // within the chest chain's reach
    const Vector3 along = glm::normalize(back);
    const float lean = std::atan2(along.z, along.y) / platform::kDeg2Rad;
    if (c.lean >= 0.0f) {
      EXPECT_NEAR(lean, c.lean, 0.01f);
      continue;
    }
    const Vector3 shoulder =
        root + body.toShoulder * along + Vector3(std::copysign(body.shoulderX, c.grip.x), 0.0f, 0.0f);
    EXPECT_NEAR(glm::length(c.grip - shoulder), ReachBody::kReach * body.arm, 1e-3f);
    // Of the two leans that fit, the upright one: the shoulders above the line from the
    // spine's root to the grip, not folded down under it.
    const Vector3 toGrip = c.grip - root;
    EXPECT_GT(along.y * toGrip.z - along.z * toGrip.y, 0.0f);
    EXPECT_GT(lean, ReachBody::kMinLean);
    EXPECT_LT(lean, ReachBody::kMaxLean);
  }
}
