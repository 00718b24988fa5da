#include "platform/math/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

TEST(Curve, ClampsOutsideTheKeys) {
  const Curve line = Curve::Linear(1, 0, 3, 10);
  struct Case {
    float t, v;
  } cases[] = {{-5, 0}, {1, 0}, {2, 5}, {2.5f, 7.5f}, {3, 10}, {100, 10}};
  for (const Case& c : cases) EXPECT_NEAR(line.Evaluate(c.t), c.v, 1e-5f) << "t=" << c.t;
  EXPECT_EQ(Curve().Evaluate(3), 0.0f);
  EXPECT_EQ(Curve::Constant(4).Evaluate(-100), 4.0f);
  EXPECT_EQ(Curve::Constant(4).Evaluate(100), 4.0f);
  EXPECT_EQ(Curve::Linear(2, 7, 2, 9).Evaluate(5), 7.0f);
  EXPECT_EQ(line.Evaluate(std::nanf("")), 0.0f);
}

TEST(Curve, HermiteSegments) {
  const Curve ease = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s² − 2s³
  // Out tangent 2 over a segment of length 2 between equal values: h10(½)·dt·m = ⅛·2·2.
  const Curve bump({Keyframe{2, 0, 0, 0}, Keyframe{0, 0, 0, 2}});  // given out of order
  EXPECT_EQ(bump.keys().front().time, 0.0f);
  EXPECT_NEAR(bump.Evaluate(1), 0.5f, 1e-6f);
  // The right key's in tangent: h11(½)·dt·m = −⅛·2·(−4).
  const Curve dip({Keyframe{0, 0, 0, 0}, Keyframe{2, 0, -4, 0}});
  EXPECT_NEAR(dip.Evaluate(1), 1.0f, 1e-6f);
  // An infinite tangent makes the segment a step.
  const float inf = std::numeric_limits<float>::infinity();
  const Curve step({Keyframe{0, 3, 0, inf}, Keyframe{1, 8, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.9f), 3.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 8.0f);
}

TEST(Curve, FromJsonBothForms) {
  const Curve points = Curve::FromJson(nlohmann::json::parse("[[3, 2], [0, 0], [1, 2]]"), "t");
  struct Case {
    float t, v;
  } cases[] = {{-1, 0}, {0.5f, 1}, {1, 2}, {2, 2}, {9, 2}};
  for (const Case& c : cases) EXPECT_NEAR(points.Evaluate(c.t), c.v, 1e-5f) << "t=" << c.t;

  const Curve keys =
      Curve::FromJson(nlohmann::json::parse(R"([{"t": 0, "v": 0, "out": 0}, {"t": 2, "v": 0, "in": -4},
                                {"t": 3, "v": 5}])"),
                      "t");
  EXPECT_NEAR(keys.Evaluate(1), 1.0f, 1e-6f);
  // Missing tangents take the straight-line slope to the neighbour: a line from 2 to 3.
  EXPECT_NEAR(keys.keys()[1].outTangent, 5.0f, 1e-6f);
  EXPECT_NEAR(keys.keys()[2].inTangent, 5.0f, 1e-6f);
  EXPECT_NEAR(keys.Evaluate(2.5f), 2.5f, 1e-5f);
}

TEST(Curve, FromJsonNamesTheBadElement) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"t": 1})", "bikes.json: torque: expected an array of keys, got object"},
      {"[]", "bikes.json: torque: a curve needs at least one key"},
      {"[[0, 1], 4]", "bikes.json: torque[1]: expected [time, value]"},
      {"[[0]]", "bikes.json: torque[0]: expected [time, value]"},
      {R"([[0, 1], [1, "a"]])", "bikes.json: torque[1][1]: expected a number, got string"},
      {R"([{"t": 0}])", "bikes.json: torque[0]: missing \"v\""},
      {R"([{"t": 0, "v": 1, "value": 2}])", "bikes.json: torque[0].value: unknown field"},
      {R"([{"t": 0, "v": 1, "in": null}])", "bikes.json: torque[0].in: expected a number"},
      {"[[0, 1e300]]", "bikes.json: torque[0][1]: number out of range"},
  };
  for (const Case& c : cases) {
    try {
      Curve::FromJson(nlohmann::json::parse(c.json), "bikes.json: torque");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace platform
