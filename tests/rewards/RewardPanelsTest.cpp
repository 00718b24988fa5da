/*
 * Tests the spin, daily-reward and reward-box panels as the real builder makes them from the data
 * files. The fixture supplies what they lean on: a canvas, the menu label with its pulse, a
 * wallet, a clock and an audio manager. Tests press buttons by object name and let frames pass,
 * then read the panels, the wallet and the preferences, which the panels share. Other cases swap
 * in broken data files, count the ticks of the turning wheel and compare a rendered screenshot
 * with the prize colours.
 */
#include "content/scenes/RewardPanels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/RewardedAdManager.h"
#include "audio/AudioManager.h"
#include "content/loaders/DataPaths.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/WindowLoop.h"
#include "platform/render/WindowOptions.h"
#include "platform/system/DateTime.h"
#include "platform/system/LocalClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAnimator.h"
#include "platform/ui/UiSystem.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"
#include "rewards/DailyReward.h"
#include "rewards/RewardBox.h"
#include "rewards/SpinWheel.h"
#include "support/LogCapture.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using namespace cranked;

namespace {

// A menu canvas with its "SPIN NOW !" label, a wallet on "coins", a clock at a known time,
// and the reward panels built under the canvas.
struct PanelsFixture {
  test::TestWorld tw{11};
  CurrencyManager* wallet = nullptr;
  Label* spinNow = nullptr;
  SpriteAnimator* pulse = nullptr;
  AudioManager* audio = nullptr;
  RewardPanels panels;

  PanelsFixture() {
    LocalClock::Of(tw.world()).SetStart(DateTime(2026, 12, 24, 12, 0, 0));
    tw->BeginDefer();
    audio = &GameObject::Create("AudioManager").AddComponent<AudioManager>();
    // The order matters, since the tick test takes "Spin" as sounds[1]. The clips hold 200 samples
    // at 100 per second; at 2 seconds they outlast the gap between fast ticks, so a new tick cuts
    // into one still playing.
    for (const char* name : {"Click", "Spin"}) {
      Sound s;
      s.name = name;
      s.clip = AudioClip::FromFloat(name, std::vector<float>(200, 0.1f), 1, 100);  // 2 s
      audio->sounds.push_back(s);
    }
    wallet = &GameObject::Create("CurrencyManager").AddComponent<CurrencyManager>();
    // Uses the key that coin prizes name in their prefsValue, so wheel winnings and the wallet's
    // balance are the same stored number.
    wallet->_coinsPref = std::string(keys::kCoins);
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>().Stretch();
    GameObject& label = GameObject::Create("SpinNowText", &canvas.transform());
    label.AddComponent<RectTransform>();
    spinNow = &label.AddComponent<Label>();
    pulse = &label.AddComponent<SpriteAnimator>();
    panels = BuildRewardPanels(canvas.transform(), spinNow, pulse);
    tw->EndDefer();
    tw.Frame();
  }

  // A missing object is recorded as a failure and the root is returned, so the caller still gets a
  // valid reference and the test goes on.
  GameObject& Find(GameObject& root, const std::string& name) {
    if (Transform* found = Search(root.transform(), name)) return found->gameObject();
    ADD_FAILURE() << "no object " << name << " under " << root.name();
    return root;
  }
  // Depth first, starting with the object itself, and the first match wins. Active state is not
  // looked at, so objects in hidden panels are found too.
  static Transform* Search(Transform& t, const std::string& name) {
    if (t.gameObject().name() == name) return &t;
    for (std::size_t i = 0; i < t.childCount(); ++i) {
      if (Transform* f = Search(*t.GetChild(i), name)) return f;
    }
    return nullptr;
  }
  void Click(GameObject& root, const std::string& name) {
    auto* button = Find(root, name).GetComponent<Button>();
    // ASSERT leaves only this helper, not the test that called it; the test carries on without the
    // click.
    ASSERT_NE(button, nullptr) << name;
    button->Click();
  }
};

TEST(RewardPanels, EveryReferenceIsWired) {
  PanelsFixture f;
  ASSERT_TRUE(f.panels.spinPanel && f.panels.dailyRewardPanel && f.panels.rewardBoxPanel);
  ASSERT_TRUE(f.panels.spinManager && f.panels.dailyRewards);
  for (GameObject* p :
       {f.panels.spinPanel.get(), f.panels.dailyRewardPanel.get(), f.panels.rewardBoxPanel.get()}) {
    EXPECT_FALSE(p->ActiveSelf()) << p->name() << " is built hidden";
  }
  const SpinManager& m = *f.panels.spinManager;
  EXPECT_EQ(m.MainTimeTxt.get(), f.spinNow);
  EXPECT_EQ(m.TimeAnimator.get(), f.pulse);
  EXPECT_EQ(m._spinPanel.get(), f.panels.spinPanel.get());
  // The period is held in milliseconds: 24 hours are 86,400,000.
  EXPECT_FLOAT_EQ(m.TimeToOpen, 24.0f * 3600.0f * 1000.0f);
  const struct {
    const char* what;
    bool wired;
  } refs[] = {
      {"FreeSpinBtn", bool(m.FreeSpinBtn)}, {"AdSpinBtn", bool(m.AdSpinBtn)},
      {"SpinBtn", bool(m.SpinBtn)},         {"timeText", bool(m.timeText)},
      {"_spinWheel", bool(m._spinWheel)},   {"_notEnoughCoins", bool(m._notEnoughCoins)},
  };
  for (const auto& r : refs) EXPECT_TRUE(r.wired) << r.what;
  const SpinWheel& w = *m._spinWheel;
  // Prizes, sprites and texts are matched by index, one of each for the eight sectors.
  EXPECT_EQ(w.prize.size(), 8u);
  EXPECT_EQ(w._rewardSprites.size(), 8u);
  EXPECT_EQ(w._rewardTexts.size(), 8u);
  EXPECT_GE(w.animationCurves.size(), 3u);
  EXPECT_TRUE(w.rewardPanel && w.rewardPanelsprite && w.rewardPaneltext);

  const DailyRewardManager& d = *f.panels.dailyRewards;
  EXPECT_TRUE(d.TimeRemainingText && d.reaminigTime && d.ClaimBtn);
  // The daily manager must point at the very box in the reward-box panel, or a claim would open
  // something the player never sees.
  EXPECT_EQ(d._Rewardbox.get(), f.panels.rewardBoxPanel->GetComponent<RewardBox>());
  ASSERT_EQ(d._dailyRewards.size(), 7u);
  for (const auto& tile : d._dailyRewards) {
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->dayText && tile->rewardText && tile->xlock && tile->hint && tile->tickmark) << tile->id;
  }
  const RewardBox& b = *d._Rewardbox;
  EXPECT_TRUE(b.cardsFoundText && b.TotalCashText && b.TotalCashText2 && b.highlightCash && b.CoinsCard &&
              b.XpCard && b.CharacterCard && b.OkBtn);
}

TEST(RewardPanels, FirstLaunchOffersTheFreeSpinAndTheWheelPaysItsPrize) {
  PanelsFixture f;
  SpinManager& m = *f.panels.spinManager;
  EXPECT_EQ(f.spinNow->text, "SPIN NOW !");
  EXPECT_TRUE(f.pulse->enabled());
  f.panels.spinManager->OpenSpinPanel();
  f.tw.Frame();
  EXPECT_TRUE(m.FreeSpinBtn->ActiveInHierarchy());
  EXPECT_FALSE(m.SpinBtn->ActiveSelf());
  // The sector labels come from the prize table.
  EXPECT_EQ(m._spinWheel->_rewardTexts[0]->text, "50 Coins");
  EXPECT_EQ(m._spinWheel->_rewardTexts[7]->text, " FREE BIKE");

  const std::int32_t coins = f.wallet->GetCoins();
  f.Click(*f.panels.spinPanel, "UseFreeSpin");
  SpinWheel& wheel = *m._spinWheel;
  ASSERT_TRUE(wheel.spinning);
  // Closing mid-spin would stop the wheel and lose the prize: the close is ignored.
  f.tw.Seconds(1.0f);
  f.Click(*f.panels.spinPanel, "CloseSpinPanel");
  EXPECT_TRUE(f.panels.spinPanel->ActiveSelf());
  // Comes on top of the second already run, and randomTime is read while the wheel turns, so the
  // wait fits the length drawn for this spin.
  f.tw.Seconds(wheel.randomTime * 1.5f + 0.3f);
  ASSERT_FALSE(wheel.spinning);
  EXPECT_TRUE(wheel.rewardPanel->ActiveInHierarchy());
  // The winner is random, so the expected text and payment are taken from the sector the wheel
  // reports. With addValue set, a value of 50 named "Coins" reads "50 Coins"; without it the name
  // stands alone.
  const Vorr_Reward& won = wheel.prize[static_cast<std::size_t>(wheel.itemNumber)];
  EXPECT_EQ(wheel.rewardPaneltext->text, (won.addValue ? std::to_string(won.value) + " " : "") + won._name);
  // Coins add to the balance held before the spin. Any other prize starts from an absent key in
  // this new world, so its stored number equals the prize value.
  if (won.prefsValue == keys::kCoins) {
    EXPECT_EQ(f.wallet->GetCoins(), coins + won.value);
  } else {
    EXPECT_EQ(PreferenceStore::ReadInt(won.prefsValue, 0), won.value);
  }
  // Spent: the paid and ad buttons replace the free one, the menu shows the countdown.
  f.tw.Frames(3);
  EXPECT_FALSE(m.FreeSpinBtn->ActiveSelf());
  EXPECT_TRUE(m.SpinBtn->ActiveSelf());
  EXPECT_TRUE(m.AdSpinBtn->ActiveSelf());
  EXPECT_EQ(f.spinNow->text.substr(0, 3), "23h");

  // The watch-ad button asks the scene's rewarded-ad manager for the free-spin reward; its
  // grant (the stored flag) brings the free spin back.
  auto& ads = GameObject::Create("RewardedAds").AddComponent<RewardedAdManager>();
  // Gives the new ad manager a frame to start before the button looks for it.
  f.tw.Frame();
  f.Click(*f.panels.spinPanel, "WatchAdForSpin");
  EXPECT_EQ(ads.rewardNum, 6);
  // Stands in for a finished ad: only the flag is written, and the panel has to notice it by
  // itself within the next frames.
  PreferenceStore::WriteInt(keys::kHasFreeSpin, 1);
  f.tw.Frames(3);
  EXPECT_TRUE(m.FreeSpinBtn->ActiveSelf());
  EXPECT_FALSE(m.AdSpinBtn->ActiveSelf());
  EXPECT_EQ(f.spinNow->text, "SPIN NOW !");
  // The same button that was ignored during the spin closes the panel now that the wheel is at
  // rest.
  f.Click(*f.panels.spinPanel, "CloseSpinPanel");
  EXPECT_FALSE(f.panels.spinPanel->ActiveSelf());
}

TEST(RewardPanels, ClaimingDayOneOpensTheBoxAndCreditsItsCoins) {
  PanelsFixture f;
  f.panels.dailyRewardPanel->SetActive(true);
  // The tiles follow the manager's availability a step late, so the panel needs a few frames
  // before hints and locks are right.
  f.tw.Frames(3);
  DailyRewardManager& d = *f.panels.dailyRewards;
  EXPECT_TRUE(d.ClaimBtn->ActiveSelf());
  EXPECT_FALSE(d.reaminigTime->ActiveSelf());
  EXPECT_TRUE(d._dailyRewards[0]->hint->ActiveSelf());
  EXPECT_TRUE(d._dailyRewards[3]->xlock->ActiveSelf());
  const std::int32_t coins = f.wallet->GetCoins();
  f.Click(*f.panels.dailyRewardPanel, "Claim");
  f.tw.Frame();
  ASSERT_TRUE(f.panels.rewardBoxPanel->ActiveSelf());
  RewardBox& box = *f.panels.rewardBoxPanel->GetComponent<RewardBox>();
  EXPECT_TRUE(box.CoinsCard->ActiveSelf());
  // Long enough for the count to 100 to finish and the OK button to appear.
  f.tw.Seconds(2.5f);
  EXPECT_EQ(f.wallet->GetCoins(), coins + 100);
  EXPECT_EQ(box.cardsFoundText->text, "100");
  EXPECT_TRUE(box.OkBtn->ActiveSelf());
  // The daily panel now counts down to day 2 and shows day 1 claimed.
  EXPECT_FALSE(d.ClaimBtn->ActiveSelf());
  EXPECT_TRUE(d.reaminigTime->ActiveSelf());
  EXPECT_EQ(d.TimeRemainingText->text.substr(0, 4), "23 H");
  f.tw.Frame();
  EXPECT_TRUE(d._dailyRewards[0]->tickmark->ActiveSelf());
  f.Click(*f.panels.rewardBoxPanel, "OK");
  EXPECT_FALSE(f.panels.rewardBoxPanel->ActiveSelf());
}

// The open spin panel in a 1280x720 window, the wheel turned by one sector: the pointer at
// 12 o'clock shows sector 1, and each sector's wedge shows its prize colour all the way
// round.
// Broken data files: each panel says so on the log once, naming the file and the fault,
// and is built with a notice instead of its manager; the other panels still work.
TEST(RewardPanels, ABrokenDataFileLeavesItsPanelWithANotice) {
  // A null text means that file is copied unchanged from the real data. The first two cases are
  // well-formed JSON with unusable content, a prize table with a single entry of priority 0 and a
  // week of one day; the third does not parse at all.
  const struct {
    const char* prizes;
    const char* days;
    bool spin, daily;
    const char* logged;
  } cases[] = {
      {R"({"freeSpinPeriodHours": 24, "prizes": [{"name": "a", "value": 1, "prefsValue": "coins", "priority": 0}],
           "curves": [{"keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}]})",
       nullptr, false, true, "prizes.json"},
      {nullptr, R"({"days": [{"coins": 100}]})", true, false, "daily-rewards.json"},
      {"{ not json", nullptr, false, true, "prizes.json"},
  };
  // Looked up before the loop points CRANKED_DATA at a temporary directory, so the copies come
  // from the real files.
  const std::filesystem::path real = DataDirectory();
  for (const auto& c : cases) {
    const cranked::test::TempDir temp("reward-data");
    const std::filesystem::path dir = temp.path();
    const auto write = [&](const char* name, const char* text) {
      if (text) {
        std::ofstream(dir / name) << text;
      } else {
        std::filesystem::copy_file(real / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
      }
    };
    write("prizes.json", c.prizes);
    write("daily-rewards.json", c.days);
    ::setenv("CRANKED_DATA", dir.c_str(), 1);
    // Has to listen before the fixture exists, since the data files are read while the panels are
    // built. It stops only after the fixture is gone, so the single warning expected covers
    // building, three frames and teardown.
    cranked::test::LogCapture logged(cranked::test::LogCapture::Only::Warnings);
    const std::vector<std::string>& warnings = logged.lines();
    {
      PanelsFixture f;
      EXPECT_EQ(bool(f.panels.spinManager), c.spin) << c.logged;
      EXPECT_EQ(bool(f.panels.dailyRewards), c.daily) << c.logged;
      EXPECT_TRUE(f.panels.spinPanel && f.panels.dailyRewardPanel && f.panels.rewardBoxPanel);
      // The broken panel is the one whose manager is absent: the daily panel if the spin manager
      // was built, otherwise the spin panel.
      GameObject& broken = c.spin ? *f.panels.dailyRewardPanel : *f.panels.spinPanel;
      EXPECT_NE(f.Search(broken.transform(), "Notice"), nullptr);
      f.tw.Frames(3);
    }
    logged.Stop();
    ::unsetenv("CRANKED_DATA");
    // Checked after the variable is cleared, because a failed ASSERT ends the test at once and
    // would leave later tests reading the temporary directory.
    ASSERT_EQ(warnings.size(), 1u) << c.logged;
    EXPECT_NE(warnings[0].find(c.logged), std::string::npos) << warnings[0];
  }
}

// Each peg that passes the pointer ticks "Spin" once, slow or at a spin's top speed (about
// 540 degrees a second), counted as starts of the "Spin" source.
TEST(RewardPanels, EachPegPassingThePointerTicksOnce) {
  // A peg passes every 45 degrees: 1.5 a frame for 30 frames makes one tick, 9 a frame for 40
  // frames makes eight, and ten frames backwards through 90 degrees make two.
  const struct {
    float degreesPerFrame, turn;
    int ticks;
  } cases[] = {{1.5f, 45.0f, 1}, {9.0f, 360.0f, 8}, {-9.0f, -90.0f, 2}};
  for (const auto& c : cases) {
    PanelsFixture f;
    f.panels.spinManager->OpenSpinPanel();
    f.tw.Frame();
    Transform& wheel = f.panels.spinManager->_spinWheel->transform();
    const AudioSource& spin = *f.audio->sounds[1].source;
    int ticks = 0;
    bool wasPlaying = spin.isPlaying();
    float lastTime = spin.time();
    const int frames = static_cast<int>(std::lround(c.turn / c.degreesPerFrame));
    // The angle is computed from the frame number, not summed up, so rounding does not build up.
    // In the five extra frames std::min holds the wheel still, which would expose a tick at rest.
    for (int i = 1; i <= frames + 5; ++i) {
      wheel.SetLocalRotation(rot(0, 0, c.degreesPerFrame * static_cast<float>(std::min(i, frames))));
      f.tw.Frame();
      // A start shows in two ways: the source was silent before, or its play time jumped back. At
      // 9 degrees a frame the pegs come five frames apart, well inside the 2-second clip, so there
      // only the jump back reveals the new tick.
      if (spin.isPlaying() && (!wasPlaying || spin.time() < lastTime)) ++ticks;
      wasPlaying = spin.isPlaying();
      lastTime = spin.time();
    }
    EXPECT_EQ(ticks, c.ticks) << c.degreesPerFrame << " degrees a frame over " << c.turn;
  }
}

TEST(RewardPanels, TheOpenWheelShowsItsSectorColorsTurnedWithTheWheel) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  PanelsFixture f;
  f.panels.spinManager->OpenSpinPanel();
  SpinWheel& wheel = *f.panels.spinManager->_spinWheel;
  wheel.transform().SetLocalRotation(rot(0, 0, 45));
  // With CRANKED_SCREENSHOT_DIR set the picture goes there and is kept. The process id in the name
  // keeps parallel runs from overwriting each other's file.
  const char* keep = std::getenv("CRANKED_SCREENSHOT_DIR");
  const std::filesystem::path dir = keep ? keep : std::filesystem::temp_directory_path();
  const std::string path = (dir / ("cranked-spin-wheel-" + std::to_string(::getpid()) + ".png")).string();
  WindowOptions options;
  options.screenshotPath = path;
  options.screenshotAfter = 0.4f;
  ASSERT_EQ(RunWindowLoop(f.tw.world(), options), 0);
  const test::Picture picture(path);
  ASSERT_TRUE(picture.loaded()) << path;

  // The wheel's centre and a radius between the sector labels and the pegs, reference
  // pixels; the window shows the 1920x1080 canvas at two thirds.
  const auto* rect = wheel.gameObject().GetComponent<RectTransform>();
  const UiRect r = UiSystem::Of(f.tw.world()).ReferenceRect(*rect);
  const Vector2 center = r.center();
  const float radius = r.width() * 0.5f * 0.83f;
  // Compares with a 0xRRGGBB colour, allowing each channel to be off by 12 out of 255 for blending
  // and rounding.
  const auto near = [](test::Picture::Pixel p, unsigned hex) {
    return std::abs(p.r - int(hex >> 16)) <= 12 && std::abs(p.g - int((hex >> 8) & 0xFF)) <= 12 &&
           std::abs(p.b - int(hex & 0xFF)) <= 12;
  };
  for (std::size_t shown = 0; shown < 8; ++shown) {
    // Clockwise on screen from 12 o'clock: the pointer shows sector 1, then 2, ...
    const float a = static_cast<float>(shown) * 45.0f * platform::kPi / 180.0f;
    // Sine for x and cosine for y put 0 degrees at the top and run clockwise: shown = 2 is 90
    // degrees and lands to the right of the centre.
    const Vector2 at = center + Vector2{std::sin(a), std::cos(a)} * radius;
    // The 45-degree turn brought sector 1 to the top, hence the offset of one; at shown = 7 it
    // wraps round to sector 0.
    const std::size_t sector = (shown + 1) % 8;
    const Color c = wheel.prize[sector]._sp->tint;
    // Packs the tint from 0..1 floats into 0xRRGGBB; rounding avoids losing a step where a product
    // falls just below a whole number.
    const unsigned hex = (unsigned(std::lround(c.r * 255)) << 16) | (unsigned(std::lround(c.g * 255)) << 8) |
                         unsigned(std::lround(c.b * 255));
    // The picture is sampled in fractions from its top left, while canvas y grows upwards, so y is
    // flipped: 1080 becomes 0. Fractions also make the window's smaller size irrelevant.
    const auto p = picture.At(at.x / 1920.0f, 1.0f - at.y / 1080.0f);
    EXPECT_TRUE(near(p, hex)) << "sector " << sector << " at " << shown * 45 << " degrees: " << p.r << ","
                              << p.g << "," << p.b;
  }
  // After a failure the picture stays on disk for inspection, even in the temporary directory.
  if (!keep && !HasFailure()) std::filesystem::remove(path);
}

}  // namespace
