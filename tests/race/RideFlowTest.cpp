/*
 * Plays whole rides in the gameplay scene and checks what the player sees, is paid and keeps in
 * the preferences. A test builds a Ride, which loads the scene and steps one frame, then sets
 * fields or calls methods on the live race controller, HUD and clock, and steps frames until the
 * outcome is due. Delays are measured by counting frames, so they are compared within a few
 * frames. Several tests write preferences or the selected level after the ride is built, because
 * building it sets the selection itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RideScene.h"
#include "ads/RewardAdPanels.h"
#include "ads/RewardedAdManager.h"
#include "app/Autopilot.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicyclePaint.h"
#include "content/loaders/TrackData.h"
#include "content/scenes/GameScenes.h"
#include "content/track/TrackBuilder.h"
#include "menu/LevelSelManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenes/SceneManager.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/LevelHandler.h"
#include "race/MegaStuntModeHandler.h"
#include "race/RaceTimeText.h"
#include "race/TimeManager.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::PreferenceStore;
using Prefs = PreferenceStore;

// Unit of the time tolerances: Until looks once per frame, so a measured delay can be off by a
// frame at either end.
constexpr float kFrame = test::TestWorld::kFrameTime;

// Follows a ride from the intro to the running clock, with the intro left alone, skipped or
// paused. The controls stay hidden until the countdown is over, and the clock must not start
// before that.
TEST(RideFlow, IntroThenCountdownThenTheClockRuns) {
  struct Case {
    int mode;
    float skipAt;    // game seconds into the intro; < 0 lets it run out
    float pauseFor;  // seconds of time scale 0 at 1 s into the intro
    float intro;     // expected intro length, game seconds
  };
  const Case cases[] = {{0, -1, 0, 12.0f}, {0, 3.0f, 0, 3.0f}, {0, -1, 5.0f, 12.0f}, {1, -1, 0, 44.0f}};
  for (const Case& c : cases) {
    Ride ride(c.mode, 1);
    EXPECT_EQ(ride.gm().RespawnChances, c.mode == 0 ? 3 : 6);
    EXPECT_TRUE(Shown(ride.hud().SkipButton));
    EXPECT_FALSE(Shown(ride.hud().ControlButtons));
    float paused = 0.0f;
    if (c.pauseFor > 0.0f) {
      ride.Run(1.0f);
      ride.hud().PauseBtn();
      // Frames keep being stepped here while the time scale is 0, so these seconds pass for the
      // test but must not use up any of the intro.
      ride.Run(c.pauseFor);
      EXPECT_FALSE(Shown(ride.hud().StartCounter));
      ride.hud().Resume();
      // Despite its name this holds the intro seconds already played before the measurement below:
      // 1 s here, then about 11 s more, gives the expected 12 s. The 5 s of pause are left out on
      // purpose.
      paused = 1.0f;
    }
    if (c.skipAt > 0.0f) {
      ride.Run(c.skipAt);
      ride.gm().SkipIntro();
      // Skipping at 3 s should bring the counter at once, so 3 plus almost nothing matches the
      // expected 3 s.
      paused = c.skipAt;
    }
    const float toCounter = ride.Until([&] { return Shown(ride.hud().StartCounter); }, 60.0f);
    ASSERT_GE(toCounter, 0.0f) << c.mode << " " << c.skipAt;
    EXPECT_NEAR(paused + toCounter, c.intro, 3 * kFrame) << c.mode << " " << c.skipAt << " " << c.pauseFor;
    EXPECT_FALSE(ride.clock()._timeStart);
    const float toClock = ride.Until([&] { return ride.clock()._timeStart; }, 10.0f);
    EXPECT_NEAR(toClock, 4.0f, 2 * kFrame);
    ride.Run(2 * kFrame);
    EXPECT_TRUE(Shown(ride.hud().ControlButtons));
    ride.Run(2.0f);
    // The clock has run through both Run calls since it started. Run steps at t = 0 as well as up
    // to its limit, so it may give one frame more than asked, which the tolerance absorbs.
    EXPECT_NEAR(ride.clock()._totalTime, 2.0f + 2 * kFrame, 2 * kFrame);
  }
}

TEST(RideFlow, BestTimesAreComparedToTheHundredthAndKeptBesideTheWholeSeconds) {
  // One level completed in turn: the first time is stored without badge; a time equal to the
  // hundredth changes nothing; faster by a few hundredths within the same whole second is a
  // new best.
  Ride ride(0, 1);
  struct Run {
    float seconds;
    int storedSeconds, storedMs;
    const char* storedText;
    bool badge;
  };
  // The best after each run carries over to the next row, so the order matters: 65.934 shares the
  // hundredth of the stored 65.93 and 65.99 is slower, so both leave 65930 ms in place, while 65.2
  // beats it within the same whole second.
  for (const Run& r : {Run{65.93f, 65, 65930, "1:05.93", false}, Run{65.934f, 65, 65930, "1:05.93", false},
                       Run{65.99f, 65, 65930, "1:05.93", false}, Run{65.2f, 65, 65200, "1:05.20", true},
                       Run{50.5f, 50, 50500, "0:50.50", true}}) {
    // The same ride is completed five times, so the badge is hidden by hand first; otherwise the
    // one shown for 65.2 would still be up when 50.5 is checked.
    ride.hud()._NewBestText->SetActive(false);
    ride.clock()._totalTime = r.seconds;
    ride.clock().SetLevelCompTime();
    EXPECT_EQ(ride.hud().LevelCompTime->text, RaceTimeText::Hundredths(r.seconds));
    EXPECT_EQ(Prefs::ReadInt(keys::LevelIntTime(0)), r.storedSeconds) << r.seconds;
    EXPECT_EQ(Prefs::ReadInt(keys::bestTimeMs(0)), r.storedMs) << r.seconds;
    EXPECT_EQ(Prefs::ReadString(keys::LevelTime(0)), r.storedText) << r.seconds;
    EXPECT_EQ(ride.hud()._NewBestText->ActiveSelf(), r.badge) << r.seconds;
  }
  // The running clock shows tenths, cut and not rounded: 65.97 reads 1 and 05.9, not 06.0.
  ride.clock()._totalTime = 65.97f;
  ride.clock().UpdateTime();
  EXPECT_EQ(ride.clock().mmText->text, "1");
  EXPECT_EQ(ride.clock().ssText->text, "05.9");
}

TEST(RideFlow, AnOlderSaveWithWholeSecondsOnlyIsBeatenBelowItsSecond) {
  // A save written before the finer key: "LevelIntTime" 65 and its text, no milliseconds.
  struct Case {
    float seconds;
    bool replaces;
  };
  // A stored 65 may stand for anything from 65.00 to 65.99, so a time within that second is not
  // taken as faster. 64.99 is below it whatever the lost fraction was.
  for (const Case& c : {Case{65.0f, false}, Case{65.5f, false}, Case{64.99f, true}}) {
    Ride ride(0, 1);
    Prefs::WriteInt(keys::LevelIntTime(0), 65);
    Prefs::WriteString(keys::LevelTime(0), "1:5 sec");
    ride.clock()._totalTime = c.seconds;
    ride.clock().SetLevelCompTime();
    EXPECT_EQ(ride.hud()._NewBestText->ActiveSelf(), c.replaces) << c.seconds;
    // The millisecond key appears only together with a new best. A ride that does not beat the old
    // save leaves it without one, and its old text stays as it was.
    EXPECT_EQ(Prefs::HasKey(keys::bestTimeMs(0)), c.replaces) << c.seconds;
    EXPECT_EQ(Prefs::ReadString(keys::LevelTime(0)), c.replaces ? "1:04.99" : "1:5 sec") << c.seconds;
    EXPECT_EQ(Prefs::ReadInt(keys::LevelIntTime(0)), c.replaces ? 64 : 65) << c.seconds;
  }
}

TEST(RideFlow, CompletionStoresFirstTimesAndAlwaysPays) {
  struct Case {
    int level;
    bool nextAlreadyUnlocked;
    bool stores;
  };
  // A next level unlocked earlier by a rewarded ad is not unlocked again, but the
  // completion still marks the level played and preselects the level after it.
  for (const Case& c : {Case{1, false, true}, Case{1, true, true}, Case{15, false, true}}) {
    Ride ride(0, 1);
    if (c.nextAlreadyUnlocked) Prefs::WriteInt(keys::lvlunlock(c.level), 1);
    Prefs::WriteInt(keys::kCurrentLevelToPlay, 1);
    // Changed after the scene was built for level 1, so the ride stays on that track while the
    // completion does its bookkeeping for this level.
    LevelSelManager::levelNumber = c.level;
    const std::int32_t before = ride.coins();
    ride.gm().LevelComplete();
    EXPECT_TRUE(ride.gm()._isGameCompleted);
    EXPECT_EQ(ride.coins(), before + 200) << "paid at the finish";
    EXPECT_TRUE(Shown(LevelHandler::Instance->Flameparticles));
    EXPECT_TRUE(Shown(ride.gm().WinConfetti));
    // This and the next Run bracket the 10 s delay: the panel must be hidden two frames before it
    // and visible just after it.
    ride.Run(10.0f - 2 * kFrame);
    EXPECT_FALSE(Shown(ride.hud().LevelCompPanel)) << "the end panel waits 10 s";
    ride.Run(3 * kFrame);
    EXPECT_TRUE(Shown(ride.hud().LevelCompPanel)) << c.level;
    EXPECT_EQ(ride.hud().LevelCompRewardText->text, "200");
    // The unlock key counts from zero like the others, so index `level` is the level after the one
    // completed, while `level - 1` below is the completed level itself.
    EXPECT_EQ(Prefs::ReadInt(keys::lvlunlock(c.level)), 1);
    EXPECT_EQ(Prefs::ReadInt(keys::lvlAlreadyPlayed(c.level - 1)), c.stores ? 1 : 0) << c.level;
    // Completion comes during the intro, before the clock has started, so only the presence of a
    // stored time is checked and not its value.
    EXPECT_FALSE(Prefs::ReadString(keys::LevelTime(c.level - 1), "").empty()) << c.level << ": the best time";
    // It was set to 1 before the finish and is expected to be 2 for level 15 as well, so the
    // result does not follow the number of the level completed.
    EXPECT_EQ(Prefs::ReadInt(keys::kCurrentLevelToPlay), c.stores ? 2 : 1) << c.level;
    EXPECT_EQ(Shown(ride.hud().AllLevelsCompPanel), c.level == CareerLevelCount());
    EXPECT_EQ(ride.hud().NextButton->ActiveSelf(), c.level != CareerLevelCount());
    int offers = 0;
    for (auto& b : ride.hud().RewardXBtns) offers += b->ActiveSelf() ? 1 : 0;
    // However many multiplier buttons the panel has, a completion offers just one of them.
    EXPECT_EQ(offers, 1);
  }
}

TEST(RideFlow, RewardedAdsMultiplyTheRewardOrGiveALife) {
  // Id 3 pays 2x and id 4 3x: the extra goes on top of the 200 the finish paid, at once and
  // flushed, so leaving the scene straight after keeps it; a second grant pays nothing.
  struct Case {
    int id;
    std::int32_t total;
    const char* shown;
  };
  for (const Case& c : {Case{3, 400, "400"}, Case{4, 600, "600"}}) {
    Ride ride(0, 1);
    const std::int32_t before = ride.coins();
    ride.gm().LevelComplete();
    ride.Run(10.5f);
    RewardAdPanels::instance->CheckAndGiveReward(c.id);
    // The total includes the 200 from the finish: for id 3 the ad adds another 200 to reach 400,
    // for id 4 it adds 400 to reach 600.
    EXPECT_EQ(ride.coins(), before + c.total) << c.id << ": paid in the same call";
    EXPECT_EQ(platform::PreferenceFile::Of(ride.tw().world()).pendingWrites(), 0u) << c.id;
    EXPECT_EQ(ride.hud().LevelCompRewardText->text, c.shown) << c.id;
    for (auto& b : ride.hud().RewardXBtns) EXPECT_FALSE(b->ActiveSelf());
    RewardAdPanels::instance->CheckAndGiveReward(c.id);
    // 7 - id is the other multiplier, 4 for 3 and 3 for 4, so neither the same offer nor the other
    // one can pay again.
    RewardAdPanels::instance->CheckAndGiveReward(7 - c.id);
    ride.Run(1.1f);
    EXPECT_EQ(ride.coins(), before + c.total) << c.id << ": once per ride";
    EXPECT_EQ(ride.hud().LevelCompRewardText->text, c.shown) << c.id;
  }
  // Id 7 during the out-of-respawns countdown: no failure, one chance, green counter.
  Ride ride(0, 1);
  ride.gm().RespawnChances = 0;
  ride.hud().ShowRespawnAdPanel();
  ride.Run(6.0f);
  EXPECT_TRUE(Shown(ride.hud().WatchAdToSpawnPanel));
  RewardAdPanels::instance->CheckAndGiveReward(7);
  // 6 s and 10 s together go past the 12.5 s at which an unanswered offer fails the ride, so a
  // countdown still running would show the failure panel here.
  ride.Run(10.0f);
  EXPECT_FALSE(Shown(ride.hud().LevelFailedPanel));
  EXPECT_FALSE(Shown(ride.hud().WatchAdToSpawnPanel));
  EXPECT_TRUE(Shown(ride.hud().FreeReSpawnPanel));
  EXPECT_EQ(ride.gm().RespawnChances, 1);
  EXPECT_EQ(ride.hud().RespawnChancesText->text, "1");
  EXPECT_EQ(ride.hud().RespawnChancesText->color, platform::Color(0, 1, 0, 1));
  EXPECT_TRUE(ride.hud()._respawnButton->enabled());
}

TEST(RideFlow, AnExtraLifeEarnedDuringTheOfferAlwaysContinuesTheRide) {
  // The rewarded ad (here 12 s, longer than the 10 s ring) is asked for early in the ring,
  // just before it runs out and in the grace second after it: the ring stands still while
  // the ad covers the screen, and the earned life always continues the ride.
  for (const float pressAt : {0.1f, 9.5f, 10.5f}) {
    Ride ride(0, 7);
    ride.gm().RespawnChances = 0;
    ride.hud().ShowRespawnAdPanel();
    // An unanswered offer fails after 12.5 s, of which the ring takes 10 and the grace second 1,
    // so the panel opens about 1.5 s after the notice. From 1.6 s on, a press at 9.5 comes at 11.1
    // s, just inside the ring, and one at 10.5 at 12.1 s, inside the grace second.
    ride.Run(1.6f);
    ASSERT_TRUE(Shown(ride.hud().WatchAdToSpawnPanel));
    ASSERT_TRUE(RewardedAdManager::instance->rewardedAd->IsLoaded());
    auto& network = platform::AdNetwork::Of(ride.tw().world());
    ASSERT_EQ(network.Configure("latency=12"), "");  // a headless ad stays up for the latency
    ride.Run(pressAt);
    // Read before the ad opens, to compare with the ring halfway through the ad. Six more seconds
    // of a 10 s ring would move it far beyond the 0.01 allowed.
    const float fill = ride.hud().AdFillTimerImg->fillAmount();
    RewardedAdManager::instance->ShowRewardedAd(7);
    ride.Run(6.0f);
    EXPECT_TRUE(RewardedAdManager::AdCoversScreen(ride.tw().world())) << pressAt;
    EXPECT_NEAR(ride.hud().AdFillTimerImg->fillAmount(), fill, 0.01f) << pressAt << ": the ring waits";
    // 6 s and 8 s outlast the 12 s ad, so by now it has closed and its reward has been given.
    ride.Run(8.0f);
    EXPECT_FALSE(RewardedAdManager::AdCoversScreen(ride.tw().world())) << pressAt;
    EXPECT_FALSE(Shown(ride.hud().LevelFailedPanel)) << pressAt;
    EXPECT_FALSE(Shown(ride.hud().WatchAdToSpawnPanel)) << pressAt;
    EXPECT_TRUE(Shown(ride.hud().FreeReSpawnPanel)) << pressAt;
    EXPECT_EQ(ride.gm().RespawnChances, 1) << pressAt;
  }
}

TEST(RideFlow, TheRideBicycleWearsTheChosenSkin) {
  // Skin 5 of the shop, on every bicycle: the paint set takes exactly the skin's colour.
  for (int cycle = 0; cycle < 6; ++cycle) {
    // The choice has to be made in this callback: the Ride constructor resets the selected bicycle
    // to 0, and the callback runs after that but before the scene's first frame.
    Ride ride(0, 1, 1, [cycle](GameManager&) {
      Prefs::WriteInt(keys::kSelectedSkin, 5);
      AppController::SelectedCycle = cycle;
    });
    ASSERT_TRUE(ride.gm()._currentCycle) << cycle;
    auto* paint = ride.gm()._currentCycle->gameObject().GetComponent<BicyclePaint>();
    ASSERT_NE(paint, nullptr);
    ASSERT_FALSE(paint->parts.empty());
    for (auto& part : paint->parts) {
      EXPECT_EQ(part->material()->color, platform::Color::Hex(0x1FB5AD))
          << cycle << " " << part->gameObject().name();
      // The mesh must bring no colour of its own, so that the material alone carries the skin's
      // colour.
      for (const platform::Color& c : part->sharedMesh->colors) EXPECT_EQ(c, platform::Color::White());
    }
  }
}

TEST(RideFlow, AnAdOverTheEndPanelHoldsItsButtons) {
  // While the multiplier's ad covers the screen, MENU, RETRY and NEXT (and its N key) do
  // nothing; once it closes they work again.
  Ride ride(0, 1);
  ride.gm().LevelComplete();
  ride.Run(10.5f);
  ASSERT_TRUE(Shown(ride.hud().LevelCompPanel));
  ASSERT_EQ(platform::AdNetwork::Of(ride.tw().world()).Configure("latency=5"), "");
  RewardedAdManager::instance->ShowRewardedAd(3);
  ride.Run(0.5f);
  ASSERT_TRUE(RewardedAdManager::AdCoversScreen(ride.tw().world()));
  auto& scenes = platform::SceneManager::Of(ride.tw().world());
  ride.gm().Home();
  ride.gm().Restart();
  ride.gm().NextLevel();
  EXPECT_FALSE(scenes.loading());
  // NextLevel has to refuse before it advances the level number, or the selection would move on
  // without a scene change.
  EXPECT_EQ(LevelSelManager::levelNumber, 1);
  // With the 0.5 s above this passes the ad's 5 s, so it closes and pays the 2x reward seen below.
  ride.Run(5.0f);
  EXPECT_FALSE(RewardedAdManager::AdCoversScreen(ride.tw().world()));
  EXPECT_EQ(ride.hud().LevelCompRewardText->text, "400");
  ride.gm().NextLevel();
  EXPECT_TRUE(scenes.loading());
  EXPECT_EQ(LevelSelManager::levelNumber, 2);
}

TEST(RideFlow, OutOfRespawnsFailsAfterTwelveAndAHalfSeconds) {
  Ride ride(0, 1);
  ride.gm().RespawnChances = 0;
  const std::int32_t before = ride.coins();
  ride.hud().ShowRespawnAdPanel();
  ride.hud().ShowRespawnAdPanel();  // a second notice does not restart the countdown
  const float failedAfter = ride.Until([&] { return Shown(ride.hud().LevelFailedPanel); }, 20.0f);
  // About 1.5 s until the offer opens, 10 s of ring and 1 s of grace make the 12.5 s.
  EXPECT_NEAR(failedAfter, 12.5f, 3 * kFrame);
  EXPECT_EQ(ride.coins(), before + 100);
  EXPECT_NEAR(ride.hud().AdFillTimerImg->fillAmount(), 0.0f, 0.01f);
  EXPECT_FALSE(ride.clock()._timeStart);
  EXPECT_EQ(ride.hud().levelFailTime->text, RaceTimeText::Hundredths(ride.clock()._totalTime));
  // The failure panel's multiplier doubles 100 to 200 on both reward labels.
  RewardAdPanels::instance->CheckAndGiveReward(3);
  ride.Run(1.1f);
  EXPECT_EQ(ride.coins(), before + 200);
  EXPECT_EQ(ride.hud().LvlFailRewardTxt->text, "200");
  EXPECT_EQ(ride.hud().LevelCompRewardText->text, "200");
}

// Sends the bicycle back three times, using up the three chances: to the start while no checkpoint
// has been passed, then to the checkpoint.
TEST(RideFlow, RespawnReturnsToTheLastCheckpointAndCountsDown) {
  Ride ride(0, 1);
  GameManager& gm = ride.gm();
  platform::Transform& bike = gm._currentCycle->transform();
  const platform::Vector3 spawn = gm._CycleSpawnPoint->position();
  platform::GameObject& cp = platform::GameObject::Create("CheckPoint");
  cp.transform().SetPosition({3.0f, 0.5f, 40.0f});
  struct Step {
    bool passCheckpoint;
    platform::Vector3 at;
    int left;
    const char* color;
  };
  // The last step passes no checkpoint and still returns to the earlier one, so a respawn does not
  // use the checkpoint up. The counter turns red only when the last chance is gone.
  for (const Step& s : {Step{false, spawn, 2, "green"}, Step{true, {3.0f, 0.5f, 40.0f}, 1, "green"},
                        Step{false, {3.0f, 0.5f, 40.0f}, 0, "red"}}) {
    if (s.passCheckpoint) gm.OnCheckPoint(cp.transform());
    // Moved away from both return places, so that ending up at the expected one can only come from
    // the respawn.
    bike.SetPosition({20.0f, 3.0f, 20.0f});
    gm.RespawnPlayer();
    EXPECT_NEAR(glm::length(bike.position() - s.at), 0.0f, 1e-4f) << s.left;
    EXPECT_EQ(gm.RespawnChances, s.left);
    // The body is held kinematic right after the move and must be released again, or physics could
    // no longer drive the bicycle.
    EXPECT_TRUE(gm._cycleRigid->isKinematic());
    EXPECT_EQ(ride.hud().RespawnChancesText->color,
              std::string(s.color) == "red" ? platform::Color(1, 0, 0, 1) : platform::Color(0, 1, 0, 1));
    ride.tw().Seconds(0.15f);
    EXPECT_FALSE(gm._cycleRigid->isKinematic()) << "released after 100 ms of wall-clock time";
  }
  EXPECT_FALSE(ride.hud()._respawnButton->enabled());
  // Only passing the checkpoint counts; the two returns to it add nothing.
  EXPECT_EQ(gm.checkpointsPassed, 1);
}

TEST(RideFlow, StuntProgressPercent) {
  Ride ride(1, 1);
  EXPECT_EQ(ride.hud()._progressText->text, "0%");
  EXPECT_EQ(ride.hud()._megaModeProgressSlider->value(), 0.0f);
  // The percentage is taken of 30 steps and cut: 29 of 30 is 96.67 and reads 96%, so 100% appears
  // only when all are done. The slider holds the steps themselves, not the percentage.
  for (const auto& [steps, text] : {std::pair{12, "40%"}, {29, "96%"}, {30, "100%"}}) {
    MegaStuntModeHandler::Instance->_curentCpNum = steps;
    ride.hud().SetProgressSlider();
    EXPECT_EQ(ride.hud()._progressText->text, text);
    EXPECT_EQ(ride.hud()._compPanelText->text, text);
    EXPECT_EQ(ride.hud()._megaModeProgressSlider->value(), static_cast<float>(steps));
  }
  // A failure at 12 steps pays 1200 and keeps the best percent.
  MegaStuntModeHandler::Instance->_curentCpNum = 12;
  ride.hud().SetProgressSlider();
  const std::int32_t before = ride.coins();
  ride.gm().ShowMegaModePanelOnFail();
  // 100 coins for each of the 12 steps reached.
  EXPECT_EQ(ride.coins(), before + 1200);
  EXPECT_EQ(Prefs::ReadFloat(keys::kCurrentProgressPercent), 40.0f);
  EXPECT_TRUE(Shown(ride.hud()._megaModePanel));
}

TEST(RideFlow, AMissingLevelFileGoesBackToTheMenu) {
  // Capturing starts before the ride is built, because the track already fails while the
  // constructor steps its first frame.
  cranked::test::LogCapture logged(cranked::test::LogCapture::Only::Warnings);
  const std::vector<std::string>& warnings = logged.lines();
  // The template is swapped before the first frame, as the track is built from it then; replacing
  // it later would leave a ride that had already started.
  Ride ride(0, 1, 1, [](GameManager& gm) { gm.Levels[0] = CareerLevelTemplate(99); });  // no such file
  EXPECT_TRUE(ride.gm().trackFailed());
  ride.Run(3.0f);
  logged.Stop();
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings[0].find("cannot start"), std::string::npos);
  EXPECT_EQ(platform::SceneManager::GetActiveSceneBuildIndex(), kMainMenuScene);
}

TEST(RideFlow, TheAutopilotFinishesLevelOne) {
  Ride ride(0, 1);
  Autopilot::AttachTo(ride.tw().world());
  const std::int32_t before = ride.coins();
  // The limit also has to cover the 12 s intro and the 4 s countdown, since nothing skips them
  // here.
  const float t = ride.Until([&] { return ride.gm()._isGameCompleted; }, 120.0f);
  ASSERT_GE(t, 0.0f) << "not finished in 120 s";
  EXPECT_GT(ride.clock()._totalTime, 5.0f);
  EXPECT_FALSE(ride.clock()._timeStart);
  ride.Run(10.2f);
  EXPECT_TRUE(Shown(ride.hud().LevelCompPanel));
  EXPECT_EQ(ride.coins(), before + 200);
  EXPECT_EQ(Prefs::ReadInt(keys::lvlunlock(1)), 1);
  // More than 10 s have passed since the finish, so this also shows that the clock stood still
  // from then on.
  EXPECT_EQ(ride.hud().LevelCompTime->text, RaceTimeText::Hundredths(ride.clock()._totalTime));
}

}  // namespace
}  // namespace cranked

namespace cranked {
namespace {

TEST(RideFlow, StuntTrackBestTimeFromTheFirstCompletionOnly) {
  Ride ride(1, 1);
  // A failure before any completion stores no time.
  ride.clock()._totalTime = 90.0f;
  MegaStuntModeHandler::Instance->_curentCpNum = 12;
  ride.hud().SetProgressSlider();
  ride.gm().ShowMegaModePanelOnFail();
  EXPECT_FALSE(PreferenceStore::HasKey(keys::kMegaIntTime));
  EXPECT_EQ(ride.hud()._megaStuntTime->text, "1:30.00");
  const auto& titles = MegaStuntModeHandler::Instance->TitleText;
  // The title for 12 of 30 steps may be any of four entries, so the check accepts each of them,
  // and only when the list is long enough to index.
  if (titles.size() >= 10) {
    const std::string shown = ride.hud()._MegaModeTitleTxt->text;
    EXPECT_TRUE(shown == titles[2] || shown == titles[3] || shown == titles[4] || shown == titles[5])
        << shown;
  }
  // Hidden again so that the later check proves the completion opened the panel, not the failure
  // before it.
  ride.hud()._megaModePanel->SetActive(false);

  const std::int32_t before = ride.coins();
  ride.clock()._totalTime = 187.4f;
  ride.gm().MegaModeComplete();
  EXPECT_EQ(ride.coins(), before + 5000);
  EXPECT_EQ(PreferenceStore::ReadInt(keys::kMegaModeCompleted), 1);
  // 187.4 s is kept three ways: cut to 187 whole seconds, as 187400 ms, and as the text for 3
  // minutes and 7.40 seconds.
  EXPECT_EQ(PreferenceStore::ReadInt(keys::kMegaIntTime), 187);
  EXPECT_EQ(PreferenceStore::ReadInt(keys::kMegaBestTimeMs), 187400);
  EXPECT_EQ(PreferenceStore::ReadString(keys::kMegaModeTime), "3:07.40");
  EXPECT_FALSE(ride.hud()._newBestForMegaMode->ActiveSelf()) << "no badge for a first time";
  ride.Run(10.1f);
  EXPECT_TRUE(Shown(ride.hud()._megaModePanel));
  EXPECT_EQ(ride.hud()._MegaModeTitleTxt->text, "COMPLETED");
  // A later unfinished ride leaves the best time alone.
  ride.clock()._totalTime = 20.0f;
  // 20 s would beat 187.4 s if it counted, which is what makes this check that an unfinished ride
  // stores no time.
  ride.gm().ShowMegaModePanelOnFail();
  EXPECT_EQ(PreferenceStore::ReadInt(keys::kMegaIntTime), 187);
  EXPECT_EQ(PreferenceStore::ReadInt(keys::kMegaBestTimeMs), 187400);
  EXPECT_EQ(PreferenceStore::ReadString(keys::kMegaModeTime), "3:07.40");
}

}  // namespace
}  // namespace cranked

namespace cranked {
namespace {

// Each press toggles the pause once. The key is released between presses so that the next one is a
// new press, and the second press shows that input still works at time scale 0.
TEST(RideFlow, EscapePausesAndResumesOnePressAtATime) {
  Ride ride(0, 1);
  auto& input = platform::InputSystem::Of(ride.tw().world());
  for (bool paused : {true, false, true}) {
    input.SetKey(platform::Key::Escape, true);
    ride.tw().Frame();
    input.SetKey(platform::Key::Escape, false);
    ride.tw().Frames(2);
    EXPECT_EQ(Shown(ride.hud().pausePanel), paused);
    EXPECT_EQ(platform::Time::timeScale(), paused ? 0.0f : 1.0f);
  }
}

}  // namespace
}  // namespace cranked
