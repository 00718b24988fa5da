#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/synth/SoundBank.h"
#include "platform/core/Log.h"
#include "support/LogCapture.h"

using cranked::SoundBank;

namespace {
bool Known(const std::string& name) {
  const auto& n = SoundBank::Names();
  return std::find(n.begin(), n.end(), name) != n.end();
}
}  // namespace

TEST(SoundBankTest, EveryListNamesASoundOfTheBank) {
  for (const char* name : {"Click",    "MainMenu",      "GamePlay",    "GamePlay1",     "GameWinPanel",
                           "Spin",     "Pedalling",     "Freewheel",   "TyreHitFront",  "TyreHitRear",
                           "FrameHit", "Checkpoint",    "Splash",      "LevelComplete", "Respawn",
                           "Cheer",    "CountdownBeep", "CountdownGo", "Wind",          "Landing"}) {
    EXPECT_TRUE(Known(name)) << name;
  }
  for (const auto* list :
       {&SoundBank::HurtCries(false), &SoundBank::HurtCries(true), &SoundBank::CelebrationCries(false),
        &SoundBank::CelebrationCries(true), &SoundBank::SitLines(), &SoundBank::BoostLines()}) {
    EXPECT_GE(list->size(), 2u);
    for (const auto& name : *list) EXPECT_TRUE(Known(name)) << name;
  }
  for (const char* loop :
       {"MainMenu", "GamePlay", "GamePlay1", "GameWinPanel", "Pedalling", "Freewheel", "Wind"}) {
    EXPECT_TRUE(SoundBank::Loops(loop)) << loop;
  }
  EXPECT_FALSE(SoundBank::Loops("Click"));
}

// Short sounds of each kind of recipe: audible, below full scale, identical run to run.
TEST(SoundBankTest, SoundsAreAudibleUnclippedAndDeterministic) {
  SoundBank a, b;
  for (const char* name : {"Click", "Spin", "Freewheel", "TyreHitFront", "FrameHit", "HurtFemale1", "Boost3",
                           "CountdownBeep", "Wind", "Landing"}) {
    auto clip = a.Clip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->frequency(), SoundBank::kSampleRate);
    EXPECT_EQ(clip->channels(), 1);
    const auto& s = clip->floatData();
    float peak = 0.0f;
    double energy = 0.0;
    for (float x : s) {
      peak = std::max(peak, std::fabs(x));
      energy += static_cast<double>(x) * x;
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02) << name;
    EXPECT_LT(peak, 0.95f) << name;
    EXPECT_EQ(s, b.Clip(name)->floatData()) << name;
    EXPECT_EQ(a.Clip(name), clip) << "made once";
  }
}

// A loop joins without a click: the step from its last sample to its first is of the size
// of the steps inside it (a few times their root mean square at most).
TEST(SoundBankTest, LoopsJoinWithoutAStep) {
  SoundBank bank;
  for (const char* name : {"Wind", "Pedalling", "Freewheel"}) {
    const auto& s = bank.Clip(name)->floatData();
    ASSERT_GT(s.size(), 2u) << name;
    double squares = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) squares += std::pow(static_cast<double>(s[i] - s[i - 1]), 2.0);
    const double rms = std::sqrt(squares / static_cast<double>(s.size() - 1));
    EXPECT_LE(std::fabs(s.front() - s.back()), 4.0 * rms) << name;
  }
}

TEST(SoundBankTest, AnUnknownNameGivesNothingAndOneWarning) {
  cranked::test::LogCapture logged;
  const std::vector<std::string>& lines = logged.lines();
  SoundBank bank;
  EXPECT_EQ(bank.Clip("click"), nullptr);
  logged.Stop();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'click'"), std::string::npos);
}
