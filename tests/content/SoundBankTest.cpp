#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "content/synth/SoundBank.h"
#include "platform/core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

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

// A window's start: the bank is made in the background and nothing waits for it. Every clip
// asked for meanwhile comes at once, by name, one clip per sound however often it is asked
// for; each fills in as it is made, with the samples a bank made up front has, and the cache
// is kept for the next start.
TEST(SoundBankTest, ABankMadeInTheBackgroundHandsOutClipsThatFillInAsTheyAreMade) {
  const cranked::test::TempDir dir;
  SoundBank bank;
  bank.UseCache(dir.path());
  bank.Prefetch();
  ASSERT_TRUE(bank.arrivesLater());
  std::vector<platform::AudioClipRef> asked;
  for (const std::string& name : SoundBank::Names()) {
    asked.push_back(bank.Clip(name));
    ASSERT_NE(asked.back(), nullptr) << name;
    EXPECT_EQ(asked.back()->name(), name);
    EXPECT_EQ(bank.Clip(name), asked.back()) << name;
  }
  // The game thread reads them as its frames do while the bank's threads fill them (this is
  // what ThreadSanitizer watches).
  for (std::size_t ready = 0; ready < asked.size(); std::this_thread::yield()) {
    ready = 0;
    for (const auto& clip : asked) {
      if (clip->ready() && clip->length() > 0.0f) ++ready;
    }
  }
  bank.WaitForPrefetch();
  for (std::size_t i = 0; i < asked.size(); ++i)
    EXPECT_EQ(bank.Clip(SoundBank::Names()[i]), asked[i]) << "the clip handed out is the one filled";
  SoundBank upFront;
  for (const char* name : {"MainMenu", "Click", "Landing"})
    EXPECT_EQ(bank.Clip(name)->floatData(), upFront.Clip(name)->floatData()) << name;
  EXPECT_TRUE(std::filesystem::exists(dir / SoundBank::CacheFileName()));
}
