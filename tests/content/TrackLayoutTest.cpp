#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/loaders/TrackData.h"
#include "content/track/TrackLayout.h"
#include "platform/math/Math.h"

using namespace cranked;
using Kind = TrackPath::Marker::Kind;

namespace {

// Every line laid from a definition is continuous: each connected step is as long over the
// ground as the distance it adds, the heading never jumps, distances only grow, and the line
// ends on the run-out past the finish.
void ExpectContinuous(const TrackLayout& layout, const std::string& name) {
  ASSERT_FALSE(layout.points.empty()) << name;
  EXPECT_EQ(layout.points.front().distance, 0.0f) << name;
  for (std::size_t i = 1; i < layout.points.size(); ++i) {
    const TrackLayout::Point& a = layout.points[i - 1];
    const TrackLayout::Point& b = layout.points[i];
    const float step = b.distance - a.distance;
    ASSERT_GT(step, 0.0f) << name << " point " << i;
    const float ground = std::hypot(b.position.x - a.position.x, b.position.z - a.position.z);
    ASSERT_NEAR(ground, step, 2e-3f * std::max(1.0f, step)) << name << " point " << i;
    if (b.connected) {
      ASSERT_LT(std::abs(b.yaw - a.yaw), 10.0f) << name << " point " << i;
      ASSERT_LT(std::abs(b.position.y - a.position.y), step) << name << " point " << i;
    }
  }
}

TrackDefinition Parse(const std::string& pieces) {
  return ParseTrackDefinition(
      R"({"name": "t", "about": "a", "reward": 1, "width": 6, "pieces": [)" + pieces + "]}", "t.json");
}

}  // namespace

TEST(TrackLayout, PiecesLayEndToEndWithTheirLengthsRisesTurnsAndGaps) {
  const TrackLayout layout = TrackLayout::Lay(Parse(R"(
      {"type": "straight", "length": 20},
      {"type": "ramp", "length": 16, "rise": 3},
      {"type": "checkpoint"},
      {"type": "curve", "angle": 90, "radius": 20},
      {"type": "gap", "length": 6, "rise": -1},
      {"type": "hurdle", "height": 0.3},
      {"type": "wind", "length": 12, "force": 50},
      {"type": "straight", "length": 10},
      {"type": "finish"})"));
  ExpectContinuous(layout, "fixture");
  const float curve = 20.0f * platform::kPi / 2.0f;
  const float finish = 20.0f + 16.0f + curve + 6.0f + 10.0f;
  EXPECT_NEAR(layout.points.back().distance, finish + kTrackRunOut, 1e-3f);

  // The ramp climbs its rise and the curve turns a quarter, staying at that height.
  const TrackLayout::Point& end = layout.points.back();
  EXPECT_NEAR(end.yaw, 90.0f, 1e-3f);
  EXPECT_NEAR(end.position.y, 3.0f - 1.0f, 1e-4f);
  // A quarter turn of radius 20 after 36 m heading +z ends 20 m to the right and 20 m on.
  const TrackLayout::Point* afterCurve = nullptr;
  for (const auto& p : layout.points) {
    if (!afterCurve && p.distance >= 36.0f + curve - 1e-3f) afterCurve = &p;
  }
  ASSERT_NE(afterCurve, nullptr);
  EXPECT_NEAR(afterCurve->position.x, 20.0f, 0.05f);
  EXPECT_NEAR(afterCurve->position.z, 36.0f + 20.0f, 0.05f);

  // The gap: exactly one point starts the surface again, at its far side.
  int farSides = 0;
  for (const auto& p : layout.points) {
    if (p.connected) continue;
    ++farSides;
    EXPECT_NEAR(p.distance, 36.0f + curve + 6.0f, 1e-3f);
    EXPECT_TRUE(p.surface);
  }
  EXPECT_EQ(farSides, 1);

  // Markers where the line reaches them, in order; the wind zone lays no line of its own.
  struct Expected {
    Kind kind;
    float distance;
  };
  const Expected markers[] = {{Kind::Checkpoint, 36.0f},
                              {Kind::Gap, 36.0f + curve},
                              {Kind::Hurdle, 36.0f + curve + 6.0f},
                              {Kind::Finish, finish}};
  ASSERT_EQ(layout.markers.size(), std::size(markers));
  for (std::size_t i = 0; i < std::size(markers); ++i) {
    EXPECT_EQ(layout.markers[i].kind, markers[i].kind) << "marker " << i;
    EXPECT_NEAR(layout.markers[i].at.distance, markers[i].distance, 1e-3f) << "marker " << i;
  }
  EXPECT_NEAR(layout.markers[1].length, 6.0f, 1e-6f);
  EXPECT_NEAR(layout.markers[2].height, 0.3f, 1e-6f);
  ASSERT_EQ(layout.winds.size(), 1u);
  EXPECT_NEAR(layout.winds[0].at.distance, 36.0f + curve + 6.0f, 1e-3f);
}

TEST(TrackLayout, ASharpCrestIsRoundedWithoutBreakingTheLine) {
  // A kicker's steep lip straight into a flat top: the kink is rounded into a parabola,
  // so the height near it lies below both straight tangents and the line stays continuous.
  const TrackLayout layout = TrackLayout::Lay(Parse(R"(
      {"type": "straight", "length": 10},
      {"type": "kicker", "length": 4, "rise": 1},
      {"type": "straight", "length": 10},
      {"type": "finish"})"));
  ExpectContinuous(layout, "crest");
  for (const auto& p : layout.points) {
    if (std::abs(p.distance - 14.0f) < 0.8f) {
      EXPECT_LT(p.position.y, 1.0f) << p.distance;
    }
    if (std::abs(p.distance - 14.0f) < 1e-3f) {
      EXPECT_LT(p.position.y, 1.0f - 0.05f);
    }
    if (p.distance > 15.0f) {
      EXPECT_NEAR(p.position.y, 1.0f, 1e-5f) << p.distance;
    }
  }
}

TEST(TrackLayout, TheRampProfileIsLevelAtBothEndsAndClimbsSmoothly) {
  for (float rise : {3.0f, -3.0f}) {
    SCOPED_TRACE(rise);
    EXPECT_FLOAT_EQ(RampProfile(0.0f, rise), 0.0f);
    EXPECT_FLOAT_EQ(RampProfile(1.0f, rise), 1.0f);
    const float h = 1e-3f;
    EXPECT_NEAR(RampProfile(h, rise) / h, 0.0f, 0.01f);                  // level at the start
    EXPECT_NEAR((1.0f - RampProfile(1.0f - h, rise)) / h, 0.0f, 0.01f);  // and at the end
    float last = 0.0f, lastSlope = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
      const float t = static_cast<float>(i) / 1000.0f;
      const float v = RampProfile(t, rise);
      const float slope = (v - last) * 1000.0f;
      ASSERT_GE(v, last) << t;
      ASSERT_LT(std::abs(slope - lastSlope), 0.05f) << t;  // no kink where the bends meet
      last = v;
      lastSlope = slope;
    }
  }
}

TEST(TrackLayout, EveryShippedTrackIsContinuousAndItsMarkersLieOnIt) {
  for (int level = 1; level <= CareerLevelCount() + 1; ++level) {
    const TrackDefinition def =
        LoadTrackDefinition(level <= CareerLevelCount() ? CareerLevelFile(level) : StuntTrackFile());
    const TrackLayout layout = TrackLayout::Lay(def);
    ExpectContinuous(layout, def.file);
    float last = 0.0f;
    for (const auto& m : layout.markers) {
      EXPECT_GE(m.at.distance, last) << def.file;
      EXPECT_LE(m.at.distance + m.length, layout.points.back().distance - kTrackRunOut + 1e-3f) << def.file;
      last = m.at.distance;
    }
    ASSERT_FALSE(layout.markers.empty()) << def.file;
    EXPECT_EQ(layout.markers.back().kind, Kind::Finish) << def.file;
  }
}
