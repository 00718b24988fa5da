// The start countdown, the end panel's music and where the big notices sit, in the real
// gameplay scene.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "RideScene.h"
#include "audio/AudioManager.h"
#include "bicycle/BicycleController.h"
#include "content/loaders/TrackData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "race/StartCountdown.h"

namespace cranked {
namespace {

constexpr float kFrame = test::TestWorld::kFrameTime;

bool MusicPlaying(const char* name) {
  for (const Sound& s : AudioManager::instance->sounds)
    if (s.name == name) return s.source && s.source->isPlaying();
  return false;
}

platform::UiRect RectOf(test::TestWorld& tw, const platform::Ref<platform::GameObject>& g) {
  return platform::UiSystem::Of(tw.world()).ReferenceRect(*g->GetComponent<platform::RectTransform>());
}

platform::Transform* Descendant(platform::Transform& t, std::string_view name) {
  for (platform::Transform* c : t.children()) {
    if (c->gameObject().name() == name) return c;
    if (platform::Transform* found = Descendant(*c, name)) return found;
  }
  return nullptr;
}

// Where a world point shows on the 1920x1080 reference canvas (y up).
platform::Vector2 OnCanvas(platform::Vector3 p) {
  const platform::Camera* cam = platform::Camera::main();
  const platform::Vector4 clip = cam->WorldToClip(p, 1920.0f / 1080.0f);
  return {(clip.x / clip.w + 1.0f) * 960.0f, (clip.y / clip.w + 1.0f) * 540.0f};
}

TEST(StartAndFinish, GoShowsWhenTheBicycleAnswersAndEachStepBeeps) {
  Ride ride(0, 1);
  auto& input = platform::InputSystem::Of(ride.tw().world());
  input.SetKey(platform::Key::W, true);  // pedalling all through the countdown
  ride.gm().SkipIntro();
  ASSERT_GE(ride.Until([&] { return Shown(ride.hud().StartCounter); }, 2.0f), 0.0f);
  auto& countdown = *ride.hud().StartCounter->GetComponent<StartCountdown>();
  BicycleController& bike = *ride.gm()._currentCycle;
  struct Step {
    std::string text;
    float at;
  };
  std::vector<Step> steps;
  int beeps = 0, goBeeps = 0;
  bool beeping = false, goBeeping = false;
  float t = 0.0f, goAt = -1.0f, movingAt = -1.0f, clockAt = -1.0f, controlsAt = -1.0f;
  const platform::Vector3 start = bike.transform().position();
  const platform::Vector3 ahead = bike.transform().forward();
  for (; t < 6.0f && Shown(ride.hud().StartCounter); t += kFrame) {
    const std::string text = countdown.label->text;
    if (steps.empty() || steps.back().text != text) steps.push_back({text, t});
    if (text == "GO!" && goAt < 0.0f) goAt = t;
    if (glm::dot(bike.transform().position() - start, ahead) > 0.2f && movingAt < 0.0f) movingAt = t;
    if (ride.clock()._timeStart && clockAt < 0.0f) clockAt = t;
    if (Shown(ride.hud().ControlButtons) && controlsAt < 0.0f) controlsAt = t;
    beeps += countdown.beep->isPlaying() && !beeping;
    goBeeps += countdown.goBeep->isPlaying() && !goBeeping;
    beeping = countdown.beep->isPlaying();
    goBeeping = countdown.goBeep->isPlaying();
    ride.tw().Frame();
  }
  const std::vector<std::string> expected{"READY", "3", "2", "1", "GO!"};
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].text, expected[i]);
    EXPECT_NEAR(steps[i].at, static_cast<float>(i), 2 * kFrame) << steps[i].text;
  }
  EXPECT_NEAR(clockAt, goAt, 2 * kFrame) << "the clock starts with GO!";
  EXPECT_NEAR(controlsAt, goAt, 2 * kFrame) << "the controls come back with GO!";
  ASSERT_GE(movingAt, 0.0f);
  EXPECT_GE(movingAt, goAt) << "the bicycle stays put before GO!";
  EXPECT_LT(movingAt - goAt, 0.6f) << "and rolls 20 cm as soon as GO! shows";
  EXPECT_NEAR(t, goAt + countdown.goSeconds, 2 * kFrame) << "GO! stays a second";
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(goBeeps, 1);
}

TEST(StartAndFinish, TheEndPanelHasItsOwnMusicUntilTheNextRide) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Ride ride(mode, 1);
    ride.gm().SkipIntro();
    ride.Run(5.5f);
    if (mode == 0)
      ride.gm().LevelComplete();
    else
      ride.gm().MegaModeComplete();
    ride.Run(1.0f);
    EXPECT_FALSE(ride.gm().Gameplaymusic->isPlaying()) << "the ride's music stops at the finish";
    EXPECT_FALSE(MusicPlaying("GameWinPanel"));
    const platform::Ref<platform::GameObject>& panel =
        mode == 0 ? ride.hud().LevelCompPanel : ride.hud()._megaModePanel;
    ASSERT_GE(ride.Until([&] { return Shown(panel); }, 12.0f), 0.0f);
    ride.Run(2 * kFrame);
    EXPECT_TRUE(MusicPlaying("GameWinPanel"));
    // Restart: the next ride starts without the panel's music (the audio manager survives).
    ride.gm().Restart();
    ASSERT_GE(ride.Until(
                  [&] {
                    return !MusicPlaying("GameWinPanel") && ride.gm().Gameplaymusic &&
                           ride.gm().Gameplaymusic->isPlaying();
                  },
                  10.0f),
              0.0f);
  }
}

TEST(StartAndFinish, BigNoticesKeepClearOfTheRiderAndTheClock) {
  Ride ride(0, 15);
  ride.gm().SkipIntro();
  ASSERT_GE(ride.Until([&] { return Shown(ride.hud().StartCounter); }, 2.0f), 0.0f);
  ride.Run(1.5f);  // the chase camera has settled behind the rider
  platform::Transform& bike = ride.gm()._currentCycle->transform();
  platform::Transform* head =
      Descendant(ride.gm()._currentCycle->_FollowObj->transform(), "mixamorig:HeadTop_End");
  ASSERT_NE(head, nullptr);
  const platform::Vector2 top = OnCanvas(head->position() + platform::Vector3(0.0f, 0.1f, 0.0f));
  const platform::Vector2 wheels = OnCanvas(bike.position());
  ASSERT_GT(top.y, wheels.y);
  for (const auto* notice : {&ride.hud().StartCounter, &ride.hud().LevelCompDialogues}) {
    const platform::UiRect r = RectOf(ride.tw(), *notice);
    EXPECT_GT(r.min.y, top.y) << (*notice)->name() << ": above the rider's head";
  }
  // The last level's banner and the clock.
  const platform::UiRect banner = RectOf(ride.tw(), ride.hud().AllLevelsCompPanel);
  const platform::UiRect clock =
      RectOf(ride.tw(), &ride.clock().mmText->gameObject().transform().parent()->parent()->gameObject());
  EXPECT_LT(banner.max.y, clock.min.y) << "the banner sits below the clock";
  const platform::UiRect box =
      RectOf(ride.tw(), &ride.hud().LevelCompPanel->transform().Find("Box")->gameObject());
  EXPECT_GT(banner.min.y, box.max.y) << "and above the end panel";
}

// The career's last level ends without NEXT: MENU and RETRY share the row evenly and the
// focus starts on RETRY, where another level's panel starts on NEXT.
TEST(StartAndFinish, TheLastLevelsPanelCentresMenuAndRetryAndFocusesRetry) {
  for (const int level : {CareerLevelCount() - 1, CareerLevelCount()}) {
    SCOPED_TRACE(level);
    const bool last = level == CareerLevelCount();
    Ride ride(0, level);
    ride.gm().LevelComplete();
    ASSERT_GE(ride.Until([&] { return Shown(ride.hud().LevelCompPanel); }, 12.0f), 0.0f);
    EXPECT_EQ(Shown(ride.hud().NextButton), !last);
    auto& input = platform::InputSystem::Of(ride.tw().world());
    input.SetKey(platform::Key::DownArrow, true);  // the first arrow only shows where the focus is
    ride.tw().Frame();
    input.SetKey(platform::Key::DownArrow, false);
    ride.tw().Frame();
    const platform::PointerTarget* focus = platform::UiSystem::Of(ride.tw().world()).navigator().focus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->gameObject().name(), last ? "Restart" : "NextLevel");
    platform::Transform& box = *ride.hud().LevelCompPanel->transform().Find("Box");
    const platform::UiRect b = RectOf(ride.tw(), &box.gameObject());
    const platform::UiRect menu = RectOf(ride.tw(), &box.Find("Home")->gameObject());
    const platform::UiRect retry = RectOf(ride.tw(), &box.Find("Restart")->gameObject());
    const float shown = last ? (menu.min.x + retry.max.x) * 0.5f
                             : (menu.min.x + RectOf(ride.tw(), ride.hud().NextButton).max.x) * 0.5f;
    EXPECT_NEAR(shown, b.center().x, 1.0f) << "the row of buttons shown is centred in the box";
  }
}

// The medal and REPLAY pills sit as far under the row above them as the text rows sit apart,
// on the career's panel and on the stunt track's (a row longer), and the reward offer over
// the middle of either stays clear of them and of the buttons at the foot.
TEST(StartAndFinish, BothEndPanelsSpaceTheMedalRowLikeTheirTextRows) {
  struct Case {
    int mode;
    const char* panel;
    const char* above;  // the value row over the pills
  };
  const Case cases[] = {{0, "LevelCompPanel", "LevelCompRewardText"}, {1, "MegaModePanel", "_compPanelText"}};
  std::vector<float> gaps;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Ride ride(c.mode, 1);
    const auto rect = [&](platform::Transform* t) {
      EXPECT_NE(t, nullptr);
      return t ? RectOf(ride.tw(), &t->gameObject()) : platform::UiRect{};
    };
    platform::Transform* canvas = ride.hud().RewardXBtns.front()->transform().parent();
    platform::Transform* box = Descendant(*canvas, c.panel)->Find("Box");
    ASSERT_NE(box, nullptr);
    const platform::UiRect above = rect(box->Find(c.above)), replay = rect(box->Find("Replay"));
    const platform::UiRect medal = rect(box->Find("Medal")), retry = rect(box->Find("Restart"));
    // Reference pixels, y up. The text rows' boxes nearly touch, their text well apart; the
    // pills fill their boxes, so they keep a gap of their own from the text row above.
    gaps.push_back(above.min.y - replay.max.y);
    EXPECT_GE(gaps.back(), 16.0f);
    EXPECT_FLOAT_EQ(medal.max.y, replay.max.y);
    for (const auto& offer : ride.hud().RewardXBtns) {
      const platform::UiRect o = RectOf(ride.tw(), offer);
      EXPECT_GE(replay.min.y - o.max.y, 24.0f) << offer->name() << " under REPLAY";
      EXPECT_GE(o.min.y - retry.max.y, 24.0f) << offer->name() << " over RETRY";
    }
  }
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_NEAR(gaps[0], gaps[1], 0.5f) << "the two panels space the pills alike";
}

}  // namespace
}  // namespace cranked
