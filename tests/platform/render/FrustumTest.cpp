#include "platform/render/Frustum.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace platform;

// From the origin down -z, 90 degrees each way (so the view's half-width at depth d is d),
// near 1 m, far 100 m.
Frustum Square() {
  return Frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                 glm::lookAt(Vector3(0.0f), Vector3(0, 0, -1), Vector3(0, 1, 0)));
}

TEST(Frustum, ClippedExtentIsThePartOfTheBoxInView) {
  const Frustum frustum = Square();
  // World x, y as they are; and world (z, x), as a light looking along another axis sees it.
  Matrix4 zx(0.0f);
  zx[2][0] = 1.0f;
  zx[0][1] = 1.0f;
  zx[3][3] = 1.0f;
  struct Case {
    const char* what;
    Bounds box;
    Matrix4 to;
    bool inside;
    Vector2 lo, hi;
  };
  const Case cases[] = {
      {"wholly in view", {{-1, -1, -20}, {1, 1, -10}}, Matrix4(1.0f), true, {-1, -1}, {1, 1}},
      {"wholly in view, seen along z", {{-1, -1, -20}, {1, 1, -10}}, zx, true, {-20, -1}, {-10, 1}},
      {"behind the eye", {{-1, -1, 5}, {1, 1, 10}}, Matrix4(1.0f), false, {}, {}},
      {"beyond the far plane", {{-1, -1, -300}, {1, 1, -200}}, Matrix4(1.0f), false, {}, {}},
      {"beside the view", {{30, -1, -20}, {40, 1, -10}}, Matrix4(1.0f), false, {}, {}},
      // Wider than the view and through the eye: the view's cross-section 50 m out.
      {"around the eye", {{-1000, -1000, -50}, {1000, 1000, 50}}, Matrix4(1.0f), true, {-50, -50}, {50, 50}},
      {"around the eye, seen along z",
       {{-1000, -1000, -50}, {1000, 1000, 50}},
       zx,
       true,
       {-50, -50},
       {-1, 50}},
      // Only its inner edge reaches into view, from 20 m out onwards.
      {"half in view", {{20, -1, -100}, {200, 1, -10}}, Matrix4(1.0f), true, {20, -1}, {100, 1}},
      {"around the whole view",
       {{-1000, -1000, -1000}, {1000, 1000, 1000}},
       Matrix4(1.0f),
       true,
       {-100, -100},
       {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector2 lo(7.0f), hi(7.0f);
    ASSERT_EQ(frustum.ClippedExtent(c.box, c.to, lo, hi), c.inside);
    if (!c.inside) {
      EXPECT_EQ(lo, Vector2(7.0f)) << "left alone";
      continue;
    }
    // Never short of the true extent by more than float rounding (a fifth of a millimetre at
    // 100 m), and no more than the slack beyond it.
    for (int a = 0; a < 2; ++a) {
      EXPECT_LE(lo[a], c.lo[a] + 1e-3f);
      EXPECT_GE(lo[a], c.lo[a] - 0.01f);
      EXPECT_GE(hi[a], c.hi[a] - 1e-3f);
      EXPECT_LE(hi[a], c.hi[a] + 0.01f);
    }
  }
}

TEST(Frustum, OverlapsAllButBoxesWhollyBeyondOnePlane) {
  const Frustum frustum = Square();
  EXPECT_TRUE(frustum.Overlaps({{-1, -1, -20}, {1, 1, -10}}));
  EXPECT_TRUE(frustum.Overlaps({{-1000, -1000, -50}, {1000, 1000, 50}}));
  EXPECT_TRUE(frustum.Overlaps({{20, -1, -100}, {200, 1, -10}}));
  EXPECT_FALSE(frustum.Overlaps({{-1, -1, 5}, {1, 1, 10}}));
  EXPECT_FALSE(frustum.Overlaps({{-1, -1, -300}, {1, 1, -200}}));
  EXPECT_FALSE(frustum.Overlaps({{30, -1, -20}, {40, 1, -10}}));
}

}  // namespace
