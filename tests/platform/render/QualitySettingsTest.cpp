/*
 * Checks the quality level as a setting that belongs to a run, and the table of levels behind it.
 * The first test sets levels in one world and then opens another to see the default return; the
 * second compares neighbouring levels field by field. Neither opens a window.
 */
#include "platform/render/QualitySettings.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

using platform::QualitySettings;

TEST(QualitySettings, RecordsLevelHeadlessPerWorld) {
  {
    cranked::test::TestWorld w;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);  // a fresh run starts on high
    struct Case {
      int set, expect;
    };
    // Level 3 can be chosen, but a number past the end falls back to 2, the starting level, not to
    // the last one. Negative numbers become 0.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{-3, 0}, Case{9, 2}}) {
      QualitySettings::SetQualityLevel(c.set);
      EXPECT_EQ(QualitySettings::GetQualityLevel(), c.expect) << "set " << c.set;
    }
    // Leaves a level other than the default behind, so the check in the next world can fail if
    // anything carries over.
    QualitySettings::SetQualityLevel(0);
    w.Frames(3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  }
  cranked::test::TestWorld next;
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "the level must not leak between runs";
}

// Low, Medium and High grow in cost; the fourth level is Low without any shadow map.
TEST(QualitySettings, LevelsNamedAndGrowInCostAndNoShadowsIsLowWithoutAShadowMap) {
  ASSERT_EQ(QualitySettings::names().size(), 4u);
  EXPECT_EQ(QualitySettings::names()[0], "Low");
  EXPECT_EQ(QualitySettings::names()[2], "High");
  EXPECT_EQ(QualitySettings::names()[QualitySettings::kNoShadowsLevel], "No shadows");
  // Stops before the level without shadows, which would break the rising order.
  for (int i = 1; i < QualitySettings::kNoShadowsLevel; ++i) {
    const auto& lo = QualitySettings::Level(i - 1);
    const auto& hi = QualitySettings::Level(i);
    EXPECT_LT(lo.shadowMapSize, hi.shadowMapSize);
    EXPECT_LT(lo.msaaSamples, hi.msaaSamples);
    EXPECT_LT(lo.drawDistance, hi.drawDistance);
    // Neighbouring levels may share a kernel size, so this one need not grow strictly.
    EXPECT_LE(lo.shadowTaps, hi.shadowTaps);
  }
  for (int i = 0; i < QualitySettings::kNoShadowsLevel; ++i) {
    EXPECT_TRUE(QualitySettings::Level(i).shadows) << QualitySettings::names()[i];
    // The scene shader is built for kernels of 1 to 3 lookups a side.
    EXPECT_GE(QualitySettings::Level(i).shadowTaps, 1) << QualitySettings::names()[i];
    EXPECT_LE(QualitySettings::Level(i).shadowTaps, 3) << QualitySettings::names()[i];
  }
  const auto& none = QualitySettings::Level(QualitySettings::kNoShadowsLevel);
  const auto& low = QualitySettings::Level(0);
  EXPECT_EQ(none.shadowMapSize, 0);
  EXPECT_FALSE(none.shadows);
  EXPECT_EQ(none.msaaSamples, low.msaaSamples);
  EXPECT_EQ(none.drawDistance, low.drawDistance);
}

}  // namespace
