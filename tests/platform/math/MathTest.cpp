#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace platform {
namespace {

// Two quaternions are the same rotation when they turn the basis vectors alike (q and −q
// included).
void ExpectSameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
  for (Vector3 v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
    const Vector3 ra = a * v, rb = b * v;
    EXPECT_NEAR(glm::length(ra - rb), 0.0f, tol) << "basis (" << v.x << "," << v.y << "," << v.z << ")";
  }
}

void ExpectVec(Vector3 got, Vector3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(EulerAngles, KnownValues) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{-10, -20, -30}, {350, 340, 330}}, {{100, 0, -45}, {80, 180, 135}}, {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},       {{0, 360, 0}, {0, 0, 0}},        {{-90, 30, 0}, {270, 30, 0}},
      {{90, 0, 30}, {90, 330, 0}},  // gimbal lock: roll folds into yaw (yaw − roll kept)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rot(" << c.in.x << "," << c.in.y << "," << c.in.z << ")");
    ExpectVec(eul(rot(c.in)), c.out, 2e-3f);
  }
}

TEST(EulerAngles, RotBuildsYawTimesPitchTimesRoll) {
  const Quaternion q = rot(20, 30, 40);
  const Quaternion expected = AngleAxis(30, {0, 1, 0}) * AngleAxis(20, {1, 0, 0}) * AngleAxis(40, {0, 0, 1});
  ExpectSameRotation(q, expected, 1e-6f);
  // z axis after yaw 90 points along +x (left-handed y-up, z-forward: turning right).
  ExpectVec(rot(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0}, 1e-6f);
}

TEST(EulerAngles, RoundTripOfRandomRotationsAndGimbalLock) {
  std::mt19937 rng(12345);
  std::normal_distribution<float> n(0.0f, 1.0f);
  for (int i = 0; i < 2000; ++i) {
    const Quaternion q = glm::normalize(Quaternion(n(rng), n(rng), n(rng), n(rng)));
    const Vector3 e = eul(q);
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(e[k], 0.0f);
      ASSERT_LT(e[k], 360.0f);
    }
    ExpectSameRotation(rot(e), q);
    if (HasFailure()) FAIL() << "at sample " << i;
  }
  for (float pitch : {90.0f, -90.0f, 89.999f, -89.999f, 90.001f}) {
    for (float yaw : {0.0f, 37.0f, -120.0f}) {
      for (float roll : {0.0f, 15.0f, 200.0f}) {
        SCOPED_TRACE(testing::Message() << pitch << "," << yaw << "," << roll);
        const Quaternion q = rot(pitch, yaw, roll);
        ExpectSameRotation(rot(eul(q)), q, 2e-4f);
      }
    }
  }
}

TEST(EulerAngles, TinyNegativesWrapBelow360) {
  // The chosen rule: always within [0, 360).
  EXPECT_NEAR(eul(rot(-0.001f, 0, 0)).x, 359.999f, 1e-3f);
  EXPECT_NEAR(eul(rot(0, 0, -0.001f)).z, 359.999f, 1e-3f);
  const Vector3 signedZero = eul(Quaternion(1, 0, -0.0f, -0.0f));              // roll = −0 + −0
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(std::signbit(signedZero[k])) << k;  // no "-0"
  const Vector3 nearlyZero = eul(rot(0, -1e-6f, 0));
  EXPECT_TRUE(nearlyZero.y == 0.0f || (nearlyZero.y > 359.99f && nearlyZero.y < 360.0f));
}

TEST(Angles, DeltaAngleTable) {
  struct Case {
    float a, b, d;
  } cases[] = {
      {0, 90, 90},   {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
      {180, 0, 180}, {0, 540, 180}, {720, 0, 0},   {0, 181, -179}, {-30, 30, 60}, {1080, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DeltaAngle(c.a, c.b), c.d, 1e-4f) << c.a << " -> " << c.b;
  }
  EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);  // not wrapped
  EXPECT_NEAR(LerpAngle(10, 350, 2.0f), -10.0f, 1e-4f);  // t clamped
  EXPECT_NEAR(Repeat(-1, 360), 359, 1e-4f);
  EXPECT_NEAR(Repeat(725, 360), 5, 1e-4f);
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 50), 10, 1e-4f);
}

TEST(Scalars, LerpFamily) {
  EXPECT_FLOAT_EQ(Lerp(2, 4, 0.5f), 3);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 3), 4);
  EXPECT_FLOAT_EQ(Lerp(2, 4, -1), 2);
  EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 3), 8);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 9), 1);
  EXPECT_FLOAT_EQ(InverseLerp(2, 2, 9), 0);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3);
  EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(SmoothStep(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(PingPong(5, 2), 1);
  EXPECT_EQ(Sign(0), 1.0f);
  EXPECT_EQ(Sign(-0.1f), -1.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Approximately(0.0f, 1e-7f));
}

TEST(Scalars, RoundToIntHalvesToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {
      {0.5f, 0},  {1.5f, 2},  {2.5f, 2},    {3.5f, 4}, {-0.5f, 0},       {-1.5f, -2},       {-2.5f, -2},
      {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}, {NAN, 0},  {1e20f, INT_MAX}, {-1e20f, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(SmoothDamp, MatchesHandComputedSteps) {
  // Reference values computed by hand (in double) from the critically damped step.
  float x = 0, v = 0;
  const float steps[][2] = {{0.172634f, 3.275789f}, {0.610558f, 5.365396f}, {1.212049f, 6.590963f}};
  for (const auto& s : steps) {
    x = SmoothDamp(x, 10, v, 1.0f, kInfinity, 0.1f);
    EXPECT_NEAR(x, s[0], 1e-4f);
    EXPECT_NEAR(v, s[1], 1e-4f);
  }
  v = 0;
  EXPECT_NEAR(SmoothDamp(0, 10, v, 1.0f, 2.0f, 0.1f), 0.0345268f, 1e-5f);  // speed-limited
  EXPECT_NEAR(v, 0.655158f, 1e-5f);
  v = -3;
  EXPECT_NEAR(SmoothDamp(5, 0, v, 0.5f, kInfinity, 0.02f), 4.929872f, 1e-4f);
  EXPECT_NEAR(v, -4.025139f, 1e-4f);
}

TEST(SmoothDamp, NeverOvershootsAndSurvivesZeroStep) {
  float v = 100;
  EXPECT_EQ(SmoothDamp(9.99f, 10, v, 1.0f, kInfinity, 0.1f), 10.0f);
  EXPECT_EQ(v, 0.0f);
  v = 0;
  EXPECT_EQ(SmoothDamp(3, 3, v, 1.0f, kInfinity, 0.0f), 3.0f);
  EXPECT_EQ(v, 0.0f);
  v = 0;
  float x = 0;
  for (int i = 0; i < 500; ++i) {
    x = SmoothDamp(x, -4, v, 0.3f, kInfinity, 0.02f);
    ASSERT_GE(x, -4.0f);
  }
  EXPECT_NEAR(x, -4.0f, 1e-4f);
}

TEST(SmoothDamp, AngleGoesTheShortWayUnwrapped) {
  float v = 0, a = 350;
  for (int i = 0; i < 400; ++i) a = SmoothDampAngle(a, 10, v, 0.2f, kInfinity, 0.02f);
  EXPECT_NEAR(a, 370.0f, 1e-3f);
}

TEST(SmoothDamp, VectorClampsLengthAndStopsAtTarget) {
  // Along one axis the vector form equals the float form.
  Vector3 vv(0);
  float v = 0;
  const Vector3 out = SmoothDamp(Vector3(0), Vector3(0, 0, 10), vv, 1.0f, kInfinity, 0.1f);
  EXPECT_NEAR(out.z, SmoothDamp(0, 10, v, 1.0f, kInfinity, 0.1f), 1e-6f);
  EXPECT_NEAR(vv.z, v, 1e-5f);
  // The change (3, 4) is limited to length maxSpeed * smoothTime = 2 along its direction.
  vv = Vector3(0);
  const Vector3 limited = SmoothDamp(Vector3(0), Vector3(3, 4, 0), vv, 1.0f, 2.0f, 0.1f);
  EXPECT_NEAR(limited.x / limited.y, 0.75f, 1e-5f);
  EXPECT_NEAR(glm::length(limited), 0.0345268f, 1e-5f);
  vv = Vector3(0, 100, 0);
  EXPECT_EQ(SmoothDamp(Vector3(0, 9.99f, 0), Vector3(0, 10, 0), vv, 1.0f, kInfinity, 0.1f),
            Vector3(0, 10, 0));
  EXPECT_EQ(vv, Vector3(0));
}

TEST(Rotations, NlerpTakesTheShorterWay) {
  const Quaternion q90 = AngleAxis(90, {0, 1, 0});
  const Quaternion half = Nlerp(kIdentityRotation, -q90, 0.5f);
  ExpectSameRotation(half, AngleAxis(45, {0, 1, 0}), 1e-5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);
  ExpectSameRotation(Nlerp(kIdentityRotation, q90, 7.0f), q90, 1e-6f);
  ExpectSameRotation(Nlerp(kIdentityRotation, q90, -1.0f), kIdentityRotation, 1e-6f);
  ExpectSameRotation(Slerp(kIdentityRotation, -q90, 0.5f), AngleAxis(45, {0, 1, 0}), 1e-5f);
  ExpectSameRotation(Slerp(kIdentityRotation, AngleAxis(120, {1, 0, 0}), 0.25f), AngleAxis(30, {1, 0, 0}),
                     1e-5f);
  EXPECT_NEAR(Angle(kIdentityRotation, AngleAxis(120, {1, 0, 0})), 120.0f, 1e-3f);
  EXPECT_NEAR(Angle(q90, -q90), 0.0f, 1e-6f);
  ExpectSameRotation(RotateTowards(kIdentityRotation, q90, 30), AngleAxis(30, {0, 1, 0}), 1e-5f);
  ExpectSameRotation(RotateTowards(kIdentityRotation, q90, 300), q90, 1e-6f);
}

TEST(Rotations, AngleAxisNormalisesAndIgnoresZeroAxis) {
  ExpectSameRotation(AngleAxis(90, {0, 0, 5}), rot(0, 0, 90), 1e-6f);
  EXPECT_EQ(AngleAxis(90, {0, 0, 0}), kIdentityRotation);
}

TEST(Rotations, FromToIncludingOppositeVectors) {
  const Vector3 pairs[][2] = {
      {{1, 0, 0}, {0, 1, 0}},         {{0, 0, 2}, {0, 3, 3}},  {{1, 0, 0}, {-1, 0, 0}},
      {{0, 1, 0}, {0, -1, 0}},        {{0, 0, 1}, {0, 0, -1}}, {{1, 1, 1}, {-2, -2, -2}},
      {{0.3f, -2, 1}, {0.3f, -2, 1}},
  };
  for (const auto& p : pairs) {
    const Quaternion q = FromToRotation(p[0], p[1]);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    ExpectVec(q * glm::normalize(p[0]), glm::normalize(p[1]), 1e-5f);
  }
  // Shortest arc: 90° between perpendicular directions, 180° for opposite ones.
  EXPECT_NEAR(Angle(kIdentityRotation, FromToRotation({1, 0, 0}, {0, 1, 0})), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(kIdentityRotation, FromToRotation({1, 0, 0}, {-1, 0, 0})), 180.0f, 1e-3f);
  EXPECT_EQ(FromToRotation({0, 0, 0}, {1, 0, 0}), kIdentityRotation);
}

TEST(Rotations, LookRotation) {
  ExpectSameRotation(LookRotation({0, 0, 1}, {0, 1, 0}), kIdentityRotation, 1e-6f);
  EXPECT_EQ(LookRotation({0, 0, 0}, {0, 1, 0}), kIdentityRotation);
  const Quaternion right = LookRotation({5, 0, 0}, {0, 1, 0});
  ExpectVec(right * Vector3(0, 0, 1), {1, 0, 0}, 1e-6f);
  ExpectVec(right * Vector3(0, 1, 0), {0, 1, 0}, 1e-6f);
  // Up not perpendicular: y is as close to up as the forward allows.
  const Quaternion tilted = LookRotation({0, 1, 1}, {0, 1, 0});
  ExpectVec(tilted * Vector3(0, 1, 0), glm::normalize(Vector3(0, 1, -1)), 1e-5f);
  // Up parallel to forward: still points the z axis along forward.
  ExpectVec(LookRotation({0, 2, 0}, {0, 1, 0}) * Vector3(0, 0, 1), {0, 1, 0}, 1e-5f);
}

TEST(Vectors, AnglesAndProjections) {
  EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(0, 0, 3)), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
  EXPECT_EQ(Angle(Vector3(0), Vector3(1, 0, 0)), 0.0f);
  ExpectVec(ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3});
  ExpectVec(ClampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0});
  ExpectVec(MoveTowards(Vector3(0), Vector3(0, 0, 10), 4), {0, 0, 4});
  ExpectVec(Lerp(Vector3(0), Vector3(2), 9.0f), Vector3(2));
}

}  // namespace
}  // namespace platform
