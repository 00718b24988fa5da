#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "race/RideScene.h"

namespace cranked {
namespace {

SDL_Event Device(Uint32 type, SDL_JoystickID which) {
  SDL_Event e{};
  e.type = type;
  e.cdevice.which = which;
  return e;
}

// A pad plugged in or pulled out pauses a running ride (not the intro, not a paused ride),
// and the first checkpoint taps the rumble.
TEST(PadWatch, PluggingOrPullingAPadPausesTheRideAndCheckpointsRumble) {
  Ride ride(0, 1);
  auto& input = platform::InputSystem::Of(ride.tw().world());
  input.HandleEvent(Device(SDL_CONTROLLERDEVICEADDED, 3));  // during the intro: no pause
  ride.Run(0.2f);
  EXPECT_FALSE(Shown(ride.hud().pausePanel));
  ride.gm().SkipIntro();
  ASSERT_GE(ride.Until([&] { return ride.clock()._timeStart; }, 10.0f), 0.0f);
  ride.Run(0.2f);
  input.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 3));
  ride.tw().Frame();
  ride.tw().Frame();
  EXPECT_TRUE(Shown(ride.hud().pausePanel));
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
  ride.hud().Resume();
  input.HandleEvent(Device(SDL_CONTROLLERDEVICEADDED, 4));
  ride.tw().Frame();
  ride.tw().Frame();
  EXPECT_TRUE(Shown(ride.hud().pausePanel));
  ride.hud().Resume();

  const int before = input.lastRumble().count;
  ride.gm().checkpointsPassed += 1;  // as a checkpoint trigger counts it
  ride.tw().Frame();
  EXPECT_EQ(input.lastRumble().count, before + 1);
  EXPECT_GT(input.lastRumble().seconds, 0.0f);
}

}  // namespace
}  // namespace cranked

#include "platform/prefs/PreferenceStore.h"
#include "props/MeshBurst.h"
#include "race/BicycleCamera.h"

namespace cranked {
namespace {

// With reduced motion on, the ride skips the intro fly-over (the countdown comes at once),
// the chase camera's speed widening and landing dip are off, and the finish's confetti and
// flames are fewer.
TEST(ReducedMotion, TheRideSkipsTheFlyOverAndTheCameraEffects) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    test::TestWorld tw(1);
    platform::PreferenceStore::WriteInt("ReducedMotion", reduced ? 1 : 0);
    AppController::SelectedMode = 0;
    AppController::SelectedCycle = AppController::SelectedCharacter = 0;
    LevelSelManager::levelNumber = 1;
    auto& scenes = platform::SceneManager::Of(tw.world());
    RegisterGameScenes(scenes);
    scenes.LoadNow(kGameplayScene);
    tw.Frame();
    auto* camera = platform::GameObject::Find("MainCamera")->GetComponent<BicycleCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->motionEffects, !reduced);
    const GameManager& gm = *GameManager::instance;
    ASSERT_TRUE(gm.WinConfetti);
    EXPECT_EQ(gm.WinConfetti->GetComponent<MeshBurst>()->count, reduced ? 20 : 60);
    int flames = 0;
    for (const MeshBurst* burst : tw.world().FindObjectsOfType<MeshBurst>(true)) {
      if (!burst->loop) continue;  // the finish's flame jets are the looping bursts
      EXPECT_EQ(burst->count, reduced ? 12 : 40) << burst->gameObject().name();
      ++flames;
    }
    EXPECT_EQ(flames, 2);
    float t = 0.0f;
    for (; t < 20.0f && !TimeManager::Instance->_timeStart; t += test::TestWorld::kFrameTime) tw.Frame();
    if (reduced) {
      EXPECT_LT(t, 6.0f);  // the 4 s countdown only
    } else {
      EXPECT_GT(t, 12.0f);  // the 12 s fly-over first
    }
  }
}

}  // namespace
}  // namespace cranked
