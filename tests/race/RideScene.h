#pragma once
#include <cmath>
#include <cstdint>
#include <functional>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "content/scenes/GameScenes.h"
#include "menu/LevelSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "player/CurrencyManager.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/RideWatchdog.h"
#include "race/TimeManager.h"
#include "race/TrackPath.h"
#include "support/TestWorld.h"

namespace cranked {

inline bool Shown(const platform::Ref<platform::GameObject>& g) { return g && g->ActiveInHierarchy(); }

// The real gameplay scene, loaded directly with a ride selection.
class Ride {
 public:
  // `beforeStart` may change the scene's race controller before its first frame.
  Ride(int mode, int level, std::uint64_t seed = 1, const std::function<void(GameManager&)>& beforeStart = {})
      : tw_(seed) {
    AppController::SelectedMode = mode;
    AppController::SelectedCycle = 0;
    AppController::SelectedCharacter = 0;
    LevelSelManager::levelNumber = level;
    auto& scenes = platform::SceneManager::Of(tw_.world());
    RegisterGameScenes(scenes);
    scenes.LoadNow(kGameplayScene);
    if (beforeStart) beforeStart(*GameManager::instance);
    tw_.Frame();
  }
  test::TestWorld& tw() { return tw_; }
  GameManager& gm() { return *GameManager::instance; }
  GameUIManager& hud() { return *GameUIManager::Instance; }
  TimeManager& clock() { return *TimeManager::Instance; }
  std::int32_t coins() const { return CurrencyManager::instance->GetCoins(); }
  // Game seconds until `done` holds (checked once per frame), or -1 past `limit`.
  float Until(const std::function<bool()>& done, float limit) {
    for (float t = 0.0f; t <= limit; t += test::TestWorld::kFrameTime) {
      if (done()) return t;
      tw_.Frame();
    }
    return -1.0f;
  }
  void Run(float seconds) {
    Until([] { return false; }, seconds);
  }

 private:
  test::TestWorld tw_;
};

// A career level whose clock runs (intro skipped, countdown over), with the bicycle at its
// start.
struct Riding {
  explicit Riding(int level, int chances = 3) : ride(0, level) {
    ride.gm().SkipIntro();
    EXPECT_GE(ride.Until([&] { return ride.clock()._timeStart; }, 10.0f), 0.0f);
    ride.gm().RespawnChances = chances;
    ride.hud().UpdateRespawnText(chances);
  }
  BicycleController& bike() { return *ride.gm()._currentCycle; }
  BicycleStatus& status() { return *bike().gameObject().GetComponent<BicycleStatus>(); }
  RideWatchdog& watchdog() { return *ride.gm().gameObject().GetComponent<RideWatchdog>(); }
  TrackPath& path() { return *ride.tw().world().FindObjectOfType<TrackPath>(); }
  void Key(platform::Key key, bool down) { platform::InputSystem::Of(ride.tw().world()).SetKey(key, down); }
  // Puts the bicycle on the line at `distance`, heading along it turned by `turn` degrees,
  // shifted `side` metres to the right and moving forward at `speed`.
  void Put(float distance, float turn, float side, float speed) {
    const TrackPath::Sample s = path().At(distance);
    const platform::Vector3 f = path().WorldDirection(s.forward);
    const platform::Vector3 right(f.z, 0.0f, -f.x);
    const float yaw = std::atan2(f.x, f.z) * platform::kRad2Deg + turn;
    platform::Transform& t = bike().transform();
    t.SetPositionAndRotation(path().WorldPosition(s) + right * side + platform::Vector3(0.0f, 0.05f, 0.0f),
                             platform::rot(0.0f, yaw, 0.0f));
    for (platform::Rigidbody* b : bike().gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
      b->SetVelocity(t.forward() * speed);
      b->SetAngularVelocity(platform::Vector3(0.0f));
    }
  }
  float StartDistance() { return path().samples[path().Nearest(bike().transform().position())].distance; }
  Ride ride;
};

}  // namespace cranked
